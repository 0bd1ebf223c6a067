/*
 * A small note editor for one consumption line. edit shows the item name read-only next to the
 * current note, and writes the edited text back only when the dialog closes by "保存". The note
 * argument is both input and output; cancelling leaves it untouched.
 */
#include "frontdesk/dlgxmmem.h"
#include "widgets/buttonedit.h"
#include "widgets/windowhelpers.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TdlgXMmem::TdlgXMmem(QWidget* parent) : QDialog(parent)
{
    setObjectName("dlgXMmem");
    setWindowTitle(QStringLiteral("项目备注"));
    edtXMname = new QLineEdit(this);
    edtXMname->setObjectName("edtXMname");
    SetDisplayOnly(edtXMname);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setTabChangesFocus(true);
    bbOK = new QPushButton(QStringLiteral("保存"), this);
    bbOK->setObjectName("bbOK");
    bbCancel = new QPushButton(QStringLiteral("取消"), this);
    bbCancel->setObjectName("bbCancel");
    bbOK->setAutoDefault(false);
    bbCancel->setAutoDefault(false);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("项    目："), this), 0, 0);
    grid->addWidget(edtXMname, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("备    注："), this), 1, 0, Qt::AlignTop);
    grid->addWidget(Memo1, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbOK);
    buttons->addWidget(bbCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addLayout(buttons);
    resize(380, 220);
    connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TdlgXMmem::edit(QWidget* parent, const QString& item, QString* note)
{
    TdlgXMmem dlg(parent);
    dlg.edtXMname->setText(item);
    // *note is read before the dialog opens, so note must point to a string.
    dlg.Memo1->setPlainText(*note);
    DispFormPos(&dlg, FormPlacement::OverMainWindow);
    dlg.Memo1->setFocus();
    if (dlg.exec() != QDialog::Accepted)
        return false;
    *note = dlg.Memo1->toPlainText();
    return true;
}
