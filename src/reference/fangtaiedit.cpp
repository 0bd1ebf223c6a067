#include "reference/fangtaiedit.h"
#include "app/helperlib/helperlib.h"
#include "data/database.h"
#include "data/datagrid.h"
#include "data/datamodule.h"
#include "data/entertab.h"
#include "reference/fangtaiset.h"
#include "reference/hallseats.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
// A hall's name is also stored on each of its tables, whose hall column holds 12 characters.
constexpr int kHallNameLength = 12;
}

TfrmFangTaiEdit::TfrmFangTaiEdit(TfrmFangTaiSet* owner, int mode) : QDialog(owner), m_owner(owner), m_mode(mode)
{
    setObjectName("frmFangTaiEdit");
    setWindowTitle(mode == 1 ? QStringLiteral("餐厅设置 - 新增") : QStringLiteral("餐厅设置 - 修改"));

    edtName = new QLineEdit(this);
    edtName->setObjectName("edtName");
    edtName->setMaxLength(kHallNameLength);
    rceNum = new QSpinBox(this);
    rceNum->setObjectName("rceNum");
    rceNum->setRange(0, 99999999);
    rceNum->setReadOnly(true);
    rceNum->setFocusPolicy(Qt::NoFocus);
    rceNum->setButtonSymbols(QAbstractSpinBox::NoButtons);
    rceNum->setStyleSheet("QSpinBox { background: aqua; }");
    Mem = new QPlainTextEdit(this);
    Mem->setObjectName("Mem");
    Mem->setTabChangesFocus(true);
    Mem->setFixedHeight(80);
    bbOK = new QPushButton(QStringLiteral("确定"), this);
    bbOK->setObjectName("bbOK");
    bbCancel = new QPushButton(QStringLiteral("取消"), this);
    bbCancel->setObjectName("bbCancel");
    for (QPushButton* b : {bbOK, bbCancel}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
    }

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(edtName);
    auto* star = new QLabel("*", this);
    star->setStyleSheet("color: red;");
    nameRow->addWidget(star);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("名    称："), nameRow);
    form->addRow(QStringLiteral("容纳人数："), rceNum);
    form->addRow(QStringLiteral("备    注："), Mem);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbOK);
    buttons->addWidget(bbCancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(buttons);
    resize(380, 230);

    connect(bbOK, &QPushButton::clicked, this, &TfrmFangTaiEdit::save);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    InstallEnterAsTab(this);

    if (mode == 2) {
        DataGrid* halls = m_owner->DBGridEh1;
        edtName->setText(halls->value("F_name").toString());
        rceNum->setValue(halls->value("F_num").toInt());
        Mem->setPlainText(halls->value("F_mem").toString());
    }
    edtName->setFocus();
}

void TfrmFangTaiEdit::save()
{
    const int id = m_mode == 2 ? m_owner->DBGridEh1->value("F_ID").toInt() : 0;
    const QString name = edtName->text().trimmed();
    if (name.isEmpty()) {
        ShowMess(QStringLiteral("名称不能为空！"), 0);
        edtName->setFocus();
        return;
    }
    const int found = Dm::LookupInt("Select F_ID From t_ctInfo Where F_name = ?", {name});
    if (found > 0 && (m_mode == 1 || found != id)) {
        ShowMess(QStringLiteral("餐厅名称重复，请重新输入！"), 0);
        edtName->setFocus();
        return;
    }

    bool ok = false;
    {
        Transaction t;
        // Tables that already carry the name (left by a deleted or renamed hall) count at once.
        int seats = 0;
        ok = t.active() && HallSeats::sumOfTables(name, &seats);
        if (ok) {
            rceNum->setValue(seats);
            QSqlQuery q;
            const QString mem = Mem->toPlainText().trimmed();
            ok = m_mode == 1
                ? Dm::Run(q, "Insert into t_ctInfo(F_name,F_num,F_mem) Values(?,?,?)", {name, seats, mem})
                : Dm::Run(q, "Update t_ctInfo Set F_name = ?,F_num = ?, F_mem = ? Where F_ID = ?",
                          {name, seats, mem, id});
        }
        ok = ok && t.commit();
    }
    if (!ok) {
        ShowMess(Dm::kSaveFailed, 3);
        return;
    }
    m_owner->openHalls(name);
    accept();
}
