/*
 * A fixed-size modal chooser: a list on the left, with OK and Cancel stacked at the top right that
 * end the dialog by accept() or reject(). The caller fills CheckListBox1 and reads it back.
 */
#include "widgets/dispfieldxz.h"
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFrmDispFieldXZ::TFrmDispFieldXZ(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("FrmDispFieldXZ");
    setWindowTitle(QStringLiteral("字段列表"));
    setFixedSize(294, 365);
    auto* lay = new QHBoxLayout(this);
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName("CheckListBox1");
    lay->addWidget(CheckListBox1, 1);
    auto* buttons = new QVBoxLayout;
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnOk->setObjectName("btnOk");
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName("btnCancel");
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    lay->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}
