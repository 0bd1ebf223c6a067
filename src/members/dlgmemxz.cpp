/*
 * Member picker: two filter lists and a search text build a query whose rows fill the grid, and
 * the taken row is reloaded as a full member record and written into the caller's boxes. choose()
 * builds the dialog, runs it modally and returns the chosen card, or the card it was given. The
 * first show runs the query once, restores the saved grid layout and focuses the search box.
 * takeCurrent loads the member by F_ID, fillBoxes copies its fields into the boxes that m_mode
 * selects, and only then does the dialog accept.
 */
#include "members/dlgmemxz.h"
#include "members/services/memberlevels.h"
#include "members/services/memberquery.h"
#include "reference/services/codelists.h"
#include "members/services/memberrecords.h"
#include "widgets/datagrid.h"
#include "widgets/dataservices.h"
#include "widgets/dialogbuttons.h"
#include "widgets/formgrid.h"
#include "widgets/numberedit.h"
#include "widgets/windowhelpers.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QVBoxLayout>

namespace {
// Each column is bound by field name to a column of the picker query's result; F_ID, which
// takeCurrent reads, is not among them.
QList<GridColumn> builtInColumns()
{
    return {GridColumn::make("F_hycode", QStringLiteral("会员卡号"), 100),
            GridColumn::make("F_name", QStringLiteral("姓名"), 80),
            GridColumn::make("F_sex", QStringLiteral("性别"), 50),
            GridColumn::make("F_movephone", QStringLiteral("手机"), 110),
            GridColumn::make("F_homephone", QStringLiteral("电话"), 110),
            GridColumn::make("F_birthday", QStringLiteral("出生日期"), 90, "yyyy-MM-dd"),
            GridColumn::make("F_type", QStringLiteral("会员分类"), 120),
            GridColumn::make("F_unit", QStringLiteral("单位名称"), 140),
            GridColumn::make("F_address", QStringLiteral("居住地址"), 160),
            GridColumn::make("F_postcode", QStringLiteral("邮编"), 70),
            GridColumn::make("F_minzu", QStringLiteral("民族"), 60),
            GridColumn::make("F_email", QStringLiteral("电子信箱"), 140),
            GridColumn::make("F_jibie", QStringLiteral("会员级别"), 80),
            GridColumn::make("F_IFnew", QStringLiteral("是否新卡"), 80),
            GridColumn::make("F_fromDate", QStringLiteral("办卡日期"), 90, "yyyy-MM-dd"),
            GridColumn::make("F_toDate", QStringLiteral("到期日期"), 90, "yyyy-MM-dd"),
            GridColumn::make("F_OperName", QStringLiteral("操作员"), 70),
            GridColumn::make("F_beginJE", QStringLiteral("卡内余额/剩余次数"), 130, "0.00##"),
            GridColumn::make("F_HYstatus", QStringLiteral("会员状态"), 70),
            GridColumn::make("F_hyJF", QStringLiteral("会员积分"), 80, "0.##"),
            GridColumn::make("F_beginJF", QStringLiteral("初始积分"), 80, "0.##"),
            GridColumn::make("F_mem", QStringLiteral("备注"), 120)};
}

// Editable so a value can be typed; NoInsert keeps typed text from becoming a new list entry.
QComboBox* listBox(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(120);
    return c;
}
}

TdlgMemXz::TdlgMemXz(int mode, const Boxes& boxes, QWidget* parent)
    : QDialog(parent)
    , m_mode(mode)
    , m_boxes(boxes)
    , m_model(new QSqlQueryModel(this))
{
    setObjectName("dlgMemXz");
    setWindowTitle(QStringLiteral("会员选择"));

    cbbIFnew = listBox(this, "cbbIFnew");
    DmShow::FillCombo(cbbIFnew, CodeLists::names("ifnew"));
    cbbJibie = listBox(this, "cbbJibie");
    DmShow::FillCombo(cbbJibie, MemberLevels::names());
    // Index 0 is selected and then the edit text is blanked, so both filters start out empty and
    // the first query filters on empty texts.
    for (QComboBox* c : {cbbIFnew, cbbJibie}) {
        c->setCurrentIndex(0);
        c->setEditText(QString());
    }
    edtQryCode = new QLineEdit(this);
    edtQryCode->setObjectName("edtQryCode");
    bbQuery = NamedButton(this, "bbQuery", QStringLiteral("查询"));
    connect(bbQuery, &QPushButton::clicked, this, &TdlgMemXz::runQuery);
    // Enter in the text box runs the query.
    connect(edtQryCode, &QLineEdit::returnPressed, this, &TdlgMemXz::runQuery);

    auto* filters = new QGridLayout;
    AddCaptioned(filters, 0, 0, QStringLiteral("按会员类型过滤："), cbbIFnew, 1, {});
    AddCaptioned(filters, 0, 1, QStringLiteral("会员级别："), cbbJibie, 1, {});
    filters->addWidget(new QLabel(QStringLiteral("请输入会员卡号、姓名、手机、电话、单位名称或居住地址："), this), 1, 0, 1, 4);
    auto* text = new QHBoxLayout;
    text->addWidget(edtQryCode, 1);
    text->addWidget(bbQuery);
    filters->addLayout(text, 2, 0, 1, 4);
    StretchFields(filters, 2);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setBuiltInColumns(builtInColumns());
    DBGridEh1->setSourceModel(m_model);
    connect(DBGridEh1, &DataGrid::recordActivated, this, &TdlgMemXz::takeCurrent);

    bbOk = NamedButton(this, "bbOk", QStringLiteral("确定"));
    bbClose = NamedButton(this, "bbClose", QStringLiteral("关闭"));
    connect(bbOk, &QPushButton::clicked, this, &TdlgMemXz::takeCurrent);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(filters);
    lay->addWidget(DBGridEh1, 1);
    lay->addLayout(ButtonRow({}, {bbOk, bbClose}));
    resize(860, 520);
}

void TdlgMemXz::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // showEvent runs each time the dialog is shown; m_opened makes the query, layout restore and
    // focus happen on the first show only.
    if (m_opened)
        return;
    m_opened = true;
    runQuery();
    LoadGridLayout(DBGridEh1, "dlgMemXz");
    edtQryCode->setFocus();
}

void TdlgMemXz::runQuery()
{
    // The statement is built from the two filter texts and the search text, and its SQL and
    // parameters go to OpenQuery separately.
    const MemberStatement s = MemberQuery::picker(cbbIFnew->currentText(), cbbJibie->currentText(), edtQryCode->text());
    DmShow::OpenQuery(m_model, s.sql, s.params);
    DBGridEh1->refresh();
    // Making the first record current lets OK or Enter take a member straight after a search; with
    // no records nothing is set here.
    if (DBGridEh1->recordCount() > 0)
        DBGridEh1->setCurrentRecord(0);
}

void TdlgMemXz::takeCurrent()
{
    if (DBGridEh1->currentRecord() < 0)
        return;
    // The grid row holds only the picker columns, so the full record (rate, balance, points,
    // consumption) is loaded again by its F_ID.
    const int id = DBGridEh1->value("F_ID").toInt();
    const SqlValue<MemberRecord> member = MemberRecords::load(id);
    // A failed load is reported by Report; a load that finds no member returns quietly and the
    // dialog stays open.
    if (!DmShow::Report(member, DmShow::kOpenFailed) || !member.value)
        return;
    m_chosen = *member.value;
    fillBoxes();
    accept();
}

void TdlgMemXz::fillBoxes()
{
    // The boxes are QPointer, so a box left null or destroyed since the call reads as null and is
    // skipped.
    auto put = [](QLineEdit* box, const QString& text) {
        if (box)
            box->setText(text);
    };
    auto number = [](NumberEdit* box, double value) {
        if (box)
            box->setValue(value);
    };
    const MemberRecord& m = m_chosen;
    // Checkout writes the card number into both memberCard and card; any other mode fills only
    // name, mobile phone and card.
    if (m_mode == CheckoutMode) {
        put(m_boxes.memberCard, m.card);
        put(m_boxes.guestName, m.name);
        put(m_boxes.level, m.level);
        number(m_boxes.rate, m.rate);
        number(m_boxes.balance, m.balance);
        number(m_boxes.points, m.points);
        number(m_boxes.consumption, m.consumption);
        put(m_boxes.card, m.card);
        return;
    }
    put(m_boxes.guestName, m.name);
    put(m_boxes.phone, m.movePhone);
    put(m_boxes.card, m.card);
}

QString TdlgMemXz::choose(QWidget* parent, const QString& card, int mode, const Boxes& boxes, MemberRecord* chosen)
{
    TdlgMemXz dlg(mode, boxes, parent);
    DispFormPos(&dlg, FormPlacement::OverMainWindow);
    // Cancel or close returns the card passed in, so callers can assign the result straight back
    // to their card box.
    if (dlg.exec() != QDialog::Accepted)
        return card;
    if (chosen)
        *chosen = dlg.chosen();
    return dlg.chosen().card;
}
