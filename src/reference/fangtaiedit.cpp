/*
 * Dialog that adds a hall or edits the owner's current hall; in edit mode it reads the values from
 * the owner's hall grid when it is built. save checks the name and sends a Hall record to
 * Halls::save. On success it reloads the owner's hall list, positioned on the saved name, and
 * closes. The seat count is never typed: it is only shown from the stored row and from the value
 * that save returns.
 */
#include "reference/fangtaiedit.h"
#include "reference/fangtaiset.h"
#include "reference/services/halls.h"
#include "widgets/datagrid.h"
#include "widgets/dataservices.h"
#include "widgets/entertab.h"
#include "widgets/prompts.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// A hall's name is also stored on each of its tables, whose hall column holds 12 characters.
constexpr int kHallNameLength = 12;
}

TfrmFangTaiEdit::TfrmFangTaiEdit(TfrmFangTaiSet* owner, int mode) : QDialog(owner), m_owner(owner), m_mode(mode)
{
    setObjectName("frmFangTaiEdit");
    setWindowTitle(mode == AddMode ? QStringLiteral("餐厅设置 - 新增") : QStringLiteral("餐厅设置 - 修改"));

    edtName = new QLineEdit(this);
    edtName->setObjectName("edtName");
    // Same limit as the hall column on the tables, so a name that fits here also fits there.
    edtName->setMaxLength(kHallNameLength);
    rceNum = new QSpinBox(this);
    rceNum->setObjectName("rceNum");
    rceNum->setRange(0, 99999999);
    // Seats are shown but can be neither typed nor focused, so the focus chain passes over this
    // field.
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
    star->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); // the row stays the edit's height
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
    main->addStretch(1);
    main->addLayout(buttons);
    resize(380, sizeHint().height());

    connect(bbOK, &QPushButton::clicked, this, &TfrmFangTaiEdit::save);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    InstallEnterAsTab(this);

    if (mode == EditMode) {
        DataGrid* halls = m_owner->DBGridEh1;
        edtName->setText(halls->value("F_name").toString());
        rceNum->setValue(halls->value("F_num").toInt());
        Mem->setPlainText(halls->value("F_mem").toString());
    }
    edtName->setFocus();
}

void TfrmFangTaiEdit::save()
{
    const QString name = edtName->text().trimmed();
    if (name.isEmpty()) {
        ShowMess(QStringLiteral("名称不能为空！"), MessageKind::Information);
        edtName->setFocus();
        return;
    }
    Hall hall;
    // Id 0 stands for a new hall; in edit mode the id is taken from the owner's current hall row.
    hall.id = m_mode == EditMode ? m_owner->DBGridEh1->value("F_ID").toInt() : 0;
    hall.name = name;
    hall.note = Mem->toPlainText().trimmed();
    const SqlValue<int> seats = Halls::save(hall);
    // Checked before the generic report, so a name clash gets its own message and leaves the
    // dialog open for a different name.
    if (seats.duplicate) {
        ShowMess(QStringLiteral("餐厅名称重复，请重新输入！"), MessageKind::Information);
        edtName->setFocus();
        return;
    }
    if (!DmShow::Report(seats, DmShow::kSaveFailed))
        return;
    // After a successful report, the seat count returned by save is shown.
    rceNum->setValue(*seats.value);
    // Reloads the hall list and selects the saved hall by its trimmed name; this also reloads that
    // hall's tables.
    m_owner->openHalls(name);
    accept();
}
