/*
 * Asks for a single text value with 确定 and 取消; the caller runs the dialog and reads value() after
 * it is accepted.
 */
#include "admin/dlgeditcurlist.h"
#include "widgets/dialogbuttons.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDLGeditCurList::TDLGeditCurList(QWidget* parent) : QDialog(parent)
{
    setObjectName("DLGeditCurList");
    setWindowTitle(QStringLiteral("批量修改当前列"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    edtCurValue = new QLineEdit(this);
    edtCurValue->setObjectName("edtCurValue");
    edtCurValue->setMinimumWidth(260);
    btnOk = NamedButton(this, "btnOk", QStringLiteral("确定"));
    // 确定 is the default button, so pressing Enter in the field accepts the dialog.
    btnOk->setDefault(true);
    btnCancel = NamedButton(this, "btnCancel", QStringLiteral("取消"));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(new QLabel(QStringLiteral("请输入要填写的字段值："), this));
    main->addWidget(edtCurValue);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);
}

// Returns the text untrimmed, so surrounding spaces are kept and an empty value can come back.
QString TDLGeditCurList::value() const { return edtCurValue->text(); }
