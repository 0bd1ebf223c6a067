/*
 * Runs a small modal dialog that asks for one line of text with OK and Cancel. AskNodeName sets
 * the title, centres the dialog, focuses the field and runs exec. OK goes through confirm, which
 * refuses text that is blank after trimming.
 */
#include "reference/dlgentercaption.h"
#include "widgets/prompts.h"
#include "widgets/windowhelpers.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDLGenterCaption::TDLGenterCaption(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("DLGenterCaption");
    auto* box = new QGroupBox(this);
    auto* label = new QLabel(QStringLiteral("节点名称"), box);
    edtCurValue = new QLineEdit(box);
    edtCurValue->setObjectName("edtCurValue");
    edtCurValue->setMinimumWidth(240);
    auto* row = new QHBoxLayout(box);
    row->addWidget(label);
    row->addWidget(edtCurValue, 1);

    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnOk->setObjectName("btnOk");
    // As the default button, OK is pressed by Enter in the field and so runs confirm.
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName("btnCancel");
    connect(btnOk, &QPushButton::clicked, this, &TDLGenterCaption::confirm);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(box);
    lay->addLayout(buttons);
    // Fixed at the hinted size, but at least 360 pixels wide.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

void TDLGenterCaption::confirm()
{
    // Only the check trims. The accepted text is returned as typed, e.g. "  a " keeps its spaces.
    if (edtCurValue->text().trimmed().isEmpty()) {
        ShowMess(QStringLiteral("类型名称不能为空！"), MessageKind::Information);
        edtCurValue->setFocus();
        return;
    }
    accept();
}

QString TDLGenterCaption::AskNodeName(const QString& caption)
{
    setWindowTitle(caption);
    DispFormPos(this, FormPlacement::ScreenCentre);
    edtCurValue->setFocus();
    // Cancel or closing gives an empty string. Since confirm refuses blank text, an empty result
    // always means the user backed out.
    return exec() == QDialog::Accepted ? edtCurValue->text() : QString();
}
