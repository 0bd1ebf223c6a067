/*
 * Runs the member archive list with its search, side categories, the current member's card history
 * and the card operations. The screen gives the list base a MemberListModel, so the list is filled
 * through fillList and its count caption through countText. A quick search built from the panel
 * controls is used unless advanced criteria are set. Each change of the current member reloads the
 * figure labels and the history grid from the database. Card operations reload the member by id,
 * run their dialog and then reopen the list at that member. m_loading silences currentChanged and
 * the search-text handler while the list or side panel is refilled.
 */
#include "members/hycltman.h"
#include "data/codes.h"
#include "data/numberformat.h"
#include "members/dlgempcx.h"
#include "members/dlghyhuanka.h"
#include "members/dlghypsd.h"
#include "members/dlghypsd1.h"
#include "members/dlghyxufei.h"
#include "members/dlghyzhuanz.h"
#include "members/hycltedit.h"
#include "members/services/membercards.h"
#include "members/services/memberrecords.h"
#include "output/listreports.h"
#include "output/reportlayer.h"
#include "widgets/datagrid.h"
#include "widgets/dataservices.h"
#include "widgets/prompts.h"
#include "widgets/windowhelpers.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The member list: cards reported lost are drawn red on grey.
class MemberListModel : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;
    // Only the colour roles are changed. The status column is found by field name, so a query
    // without F_HYstatus (indexOf gives -1) keeps the default colours. Rows whose status equals
    // Members::kUnusable get red text on a grey background; every other role and row goes to the
    // base model.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if ((role == Qt::ForegroundRole || role == Qt::BackgroundRole) && index.isValid()) {
            const int column = record().indexOf("F_HYstatus");
            if (column >= 0
                && QSqlQueryModel::data(this->index(index.row(), column), Qt::EditRole).toString() == Members::kUnusable)
                return role == Qt::ForegroundRole ? QColor(Qt::red) : QColor(0xc0, 0xc0, 0xc0);
        }
        return QSqlQueryModel::data(index, role);
    }
};

// Fills one GridColumn. Format and footer text default to empty and footer type to 0, so a plain
// column needs only field, caption and width.
GridColumn column(const char* field, const QString& caption, int width, const QString& format = {}, int footer = 0,
                  const QString& footerText = {})
{
    GridColumn c;
    c.field = field;
    c.caption = caption;
    c.width = width;
    c.displayFormat = format;
    c.footerType = footer;
    c.footerValue = footerText;
    return c;
}

// The card column carries the footer text, and the figure columns use footer type 2. Dates show as
// yyyy-MM-dd, and money and points columns have their own display formats.
QList<GridColumn> memberColumns()
{
    return {column("F_hycode", QStringLiteral("会员卡号"), 100, {}, 1, QStringLiteral("合  计")),
            column("F_name", QStringLiteral("姓名"), 80),
            column("F_sex", QStringLiteral("性别"), 50),
            column("F_movephone", QStringLiteral("手机"), 110),
            column("F_homephone", QStringLiteral("电话"), 110),
            column("F_birthday", QStringLiteral("出生日期"), 90, "yyyy-MM-dd"),
            column("F_type", QStringLiteral("会员分类"), 120),
            column("F_unit", QStringLiteral("单位名称"), 140),
            column("F_address", QStringLiteral("居住地址"), 160),
            column("F_postcode", QStringLiteral("邮编电话"), 80),
            column("F_minzu", QStringLiteral("民族"), 60),
            column("F_email", QStringLiteral("电子信箱"), 140),
            column("F_jibie", QStringLiteral("会员级别"), 80),
            column("F_IFnew", QStringLiteral("办卡类型"), 80),
            column("F_fromDate", QStringLiteral("办卡日期"), 90, "yyyy-MM-dd"),
            column("F_toDate", QStringLiteral("到期日期"), 90, "yyyy-MM-dd"),
            column("F_OperName", QStringLiteral("操作员"), 70),
            column("F_HYstatus", QStringLiteral("会员状态"), 70),
            column("F_beginJF", QStringLiteral("初始积分"), 80, "0.##", 2),
            column("F_hyJF", QStringLiteral("会员积分"), 80, "0.##", 2),
            column("F_beginXF", QStringLiteral("初始消费"), 90, {}, 2),
            column("F_hyXF", QStringLiteral("会员消费"), 90, "0.00##", 2),
            column("F_beginJE", QStringLiteral("卡内余额"), 90, "0.00##", 2),
            column("F_mem", QStringLiteral("其他积分"), 120)};
}

// The history grid follows the same pattern as the member grid: the card column holds the footer
// text and both amount columns use footer type 2.
QList<GridColumn> historyColumns()
{
    return {column("F_HYcode", QStringLiteral("会员卡号"), 100, {}, 1, QStringLiteral("合  计")),
            column("F_editDate", QStringLiteral("日期"), 140),
            column("F_JFprice", QStringLiteral("交费金额"), 90, "0.00##", 2),
            column("F_YHprice", QStringLiteral("增加金额"), 90, "0.00##", 2),
            column("F_OperName", QStringLiteral("操作员"), 70),
            column("F_memo1", QStringLiteral("备注"), 220)};
}

// countText shows kRecordCount for a quick search and kMemberCount while advanced criteria are
// active.
const QString kRecordCount = QStringLiteral("记录数：");
const QString kMemberCount = QStringLiteral("会员总数：");

// The screen description is handed to the list base, which builds the standard tools, reports,
// search types and side lists from it.
ListScreenSpec screenSpec()
{
    ListScreenSpec s;
    s.objectName = "frmHYcltMan";
    s.caption = QStringLiteral("会员档案资料管理");
    s.size = QSize(1120, 700);
    s.tools = StandardListTools("tbExport");
    s.columns = memberColumns();
    s.layoutName = "HYcltGL";
    s.reports = {{QStringLiteral("会员档案表格"), "frHYcltMan"}, {QStringLiteral("会员档案列表"), "frHYcltMan1"}};
    s.exportSheet = QStringLiteral("洗衣店会员统计列表");
    // Each search type is listed with an empty second value, in the order MemberQuery gives, so
    // ComboBox1's index is the type passed in quickSearch.
    for (const QString& caption : MemberQuery::searchTypeNames())
        s.searches << qMakePair(caption, QString());
    const QStringList panelNames = MemberQuery::panelTypeNames();
    for (int i = 0; i < panelNames.size(); ++i)
        s.sides << SideList::Type{panelNames[i], [i] { return MemberQuery::panelValues(i); }, panelNames[i].simplified()};
    s.sideButton = QStringLiteral("分类");
    s.sideTip = QStringLiteral("显示或隐藏分类列表");
    s.sideWidth = 170;
    // Panel 0 is 160 wide and is the count panel (countPanel = 0). Panel 1 stretches and shows the
    // program text.
    s.panels = {{160, 0, QString(), false, 6}, {0, 1, ProgramPanelText(), false, 6}};
    s.countPanel = 0;
    s.reopen = ListReopen::SameRecordElseFirst;
    s.enter = ListEnter::NextColumn;
    return s;
}
}

// The list model given to the base is a MemberListModel, so lost cards are coloured. The history
// model is parented to the screen.
TfrmHYcltMan::TfrmHYcltMan(QWidget* parent)
    : ListScreen(screenSpec(), parent, new MemberListModel)
    , m_history(new QSqlQueryModel(this))
{
    // card actions
    auto cardAction = [this](const char* name, const QString& text, Qt::Key key, void (TfrmHYcltMan::*slot)()) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        a->setShortcut(QKeySequence(key));
        a->setShortcutContext(Qt::WidgetShortcut); // the screen's own key handling runs it
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // F3 to F6 are also caught in handleKey, which checks visibility before triggering.
    actCZ = cardAction("actCZ", QStringLiteral("会员充值"), Qt::Key_F3, &TfrmHYcltMan::topUp);
    actGS = cardAction("actGS", QStringLiteral("会员卡挂失"), Qt::Key_F4, &TfrmHYcltMan::reportLoss);
    actHK = cardAction("actHK", QStringLiteral("会员换卡"), Qt::Key_F5, &TfrmHYcltMan::changeCard);
    actZZ = cardAction("actZZ", QStringLiteral("会员卡转帐"), Qt::Key_F6, &TfrmHYcltMan::transfer);
    ConnectListReports(this);

    // query panel
    ComboBox1->setMinimumWidth(90);
    Edit1->setMinimumWidth(160);
    cbFlag = new QCheckBox(QStringLiteral("包含已停用"), this);
    cbFlag->setObjectName("cbFlag");
    sbGJ = new QPushButton(QStringLiteral("高级查找(F2)"), this);
    sbGJ->setObjectName("sbGJ");
    sbGJ->setCheckable(true);
    btnCZ = new QPushButton(QStringLiteral("会员充值(F3)"), this);
    btnCZ->setObjectName("btnCZ");
    bbQT = new QPushButton(QStringLiteral("其他操作(F4)"), this);
    bbQT->setObjectName("bbQT");
    auto* other = new QMenu(this);
    other->setObjectName("pmOther");
    other->addActions({actGS, actHK, actZZ});
    bbQT->setMenu(other);
    for (QPushButton* b : {sbGJ, btnCZ, bbQT})
        b->setAutoDefault(false);
    // Changing the search type empties the text and reopens the list. The clear also fires the
    // text handler below, which drops any advanced criteria.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        Edit1->clear();
        openList();
    });
    // Typing returns to the quick search. The m_loading guard keeps text set during a refill from
    // requerying.
    connect(Edit1, &QLineEdit::textChanged, this, [this] {
        if (m_loading)
            return;
        setAdvanced(std::nullopt);
        openList();
    });
    connect(cbFlag, &QCheckBox::clicked, this, &TfrmHYcltMan::openList);
    connect(sbGJ, &QPushButton::clicked, this, &TfrmHYcltMan::advancedSearch);
    // The button triggers the action, so it goes through the same visibility check in topUp as the
    // F3 key and the context menu.
    connect(btnCZ, &QPushButton::clicked, actCZ, &QAction::trigger);

    auto* query = new QHBoxLayout;
    query->setContentsMargins(8, 2, 8, 2);
    query->addWidget(sbList);
    query->addSpacing(8);
    query->addWidget(new QLabel(QStringLiteral("查询类型："), this));
    query->addWidget(ComboBox1);
    query->addSpacing(8);
    query->addWidget(new QLabel(QStringLiteral("查询内容："), this));
    query->addWidget(Edit1);
    query->addSpacing(8);
    query->addWidget(cbFlag);
    query->addStretch();
    query->addWidget(sbGJ);
    query->addWidget(btnCZ);
    query->addWidget(bbQT);

    addFilterPanel(query);

    // category panel
    pnlList = sideList;
    cbbListType = sideList->cbbListType;
    vleList = sideList->vleList;

    // grids
    DBGridEh1->setContextActions({actCZ, actGS, actHK, actZZ});
    // Moving in the member grid refreshes the figures, the history and the loss action's caption.
    connect(DBGridEh1, &DataGrid::recordChanged, this, &TfrmHYcltMan::currentChanged);

    lblHyXF = new QLabel(this);
    lblHyXF->setObjectName("lblHyXF");
    lblHyJF = new QLabel(this);
    lblHyJF->setObjectName("lblHyJF");
    lblBeginJE = new QLabel(this);
    lblBeginJE->setObjectName("lblBeginJE");
    auto* figures = new QHBoxLayout;
    figures->setContentsMargins(4, 2, 4, 2);
    for (QLabel* l : {lblHyXF, lblHyJF, lblBeginJE}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setStyleSheet("color: #1f4e9c;");
        figures->addWidget(l);
        figures->addSpacing(24);
    }
    figures->addStretch();

    DBGridEh2 = new DataGrid(this);
    DBGridEh2->setObjectName("DBGridEh2");
    DBGridEh2->setBuiltInColumns(historyColumns());
    DBGridEh2->setSourceModel(m_history);

    auto* lower = new QWidget(this);
    auto* lowerLay = new QVBoxLayout(lower);
    lowerLay->setContentsMargins(0, 0, 0, 0);
    lowerLay->setSpacing(2);
    lowerLay->addLayout(figures);
    lowerLay->addWidget(DBGridEh2, 1);
    // Collapsing is disabled, so neither the member grid nor the history pane can be hidden. The
    // member grid takes three parts of the height to the history pane's one.
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(DBGridEh1);
    split->addWidget(lower);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);

    setListWidget(split);
    addColumnGrid(DBGridEh2);
    updateNavigation();
}

// Permissions are applied before the base shows the list, so hidden actions are already hidden
// when the grid first appears. The history grid keeps its layout under its own name, apart from
// the spec's layoutName.
void TfrmHYcltMan::firstShown()
{
    applyPermissions();
    ListScreen::firstShown();
    LoadGridLayout(DBGridEh2, "HYcltGL1");
}

// A hidden action also does nothing from its key or its menu, since topUp, reportLoss, changeCard
// and transfer each return early when their action is hidden. The other-operations button is shown
// while any one of its three menu actions is visible.
void TfrmHYcltMan::applyPermissions()
{
    actCZ->setVisible(DmShow::Allowed(Permission::CardTopUp));
    actGS->setVisible(DmShow::Allowed(Permission::CardLost));
    actHK->setVisible(DmShow::Allowed(Permission::CardReplace));
    actZZ->setVisible(DmShow::Allowed(Permission::CardTransfer));
    btnCZ->setVisible(actCZ->isVisible());
    bbQT->setVisible(actGS->isVisible() || actHK->isVisible() || actZZ->isVisible());
}

// ---- lists ---------------------------------------------------------------------------------

void TfrmHYcltMan::reloadPanel()
{
    // While the side lists are refilled, currentChanged and the search-text handler return early,
    // so no query runs for each intermediate selection.
    m_loading = true;
    refillSides();
    m_loading = false;
}

// panelValue is set only when a single side value is chosen. With all values selected it stays
// default.
MemberQuery::QuickSearch TfrmHYcltMan::quickSearch() const
{
    MemberQuery::QuickSearch s;
    s.type = ComboBox1->currentIndex();
    s.text = Edit1->text();
    s.panelType = sideList->typeIndex();
    s.panelAll = sideList->allSelected();
    if (!s.panelAll)
        s.panelValue = sideList->selectedValue();
    s.includeWithdrawn = cbFlag->isChecked();
    return s;
}

// Advanced criteria, once set, replace the quick search entirely. The withdrawn checkbox applies
// in both cases.
SqlStatus TfrmHYcltMan::fillList(QSqlQueryModel* model)
{
    const MemberStatement s = m_advanced ? MemberQuery::advancedSearch(*m_advanced, cbFlag->isChecked())
                                         : MemberQuery::quickSearch(quickSearch());
    // Grid record changes during the fill are ignored. listShown calls currentChanged directly
    // instead.
    m_loading = true;
    const SqlStatus status = Sql::fill(model, s.sql, s.params);
    m_loading = false;
    return status;
}

QString TfrmHYcltMan::countText() const { return m_advanced ? kMemberCount : kRecordCount; }

void TfrmHYcltMan::listShown() { currentChanged(); }

// With no current row this returns an empty card. The history query then gets an empty card
// number.
QString TfrmHYcltMan::currentCard() const
{
    return DBGridEh1->currentRecord() < 0 ? QString() : DBGridEh1->value("F_hycode").toString();
}

// The grid row may be stale, so the member is read again by id. Ids <= 0 mean no row. A read
// failure is reported here and returns false, and so does a member deleted since the list was
// read.
bool TfrmHYcltMan::currentMember(MemberRecord* member) const
{
    const int id = currentId();
    if (id <= 0)
        return false;
    const SqlValue<MemberRecord> found = MemberRecords::load(id);
    if (!DmShow::Report(found, DmShow::kOpenFailed) || !found.value)
        return false;
    *member = *found.value;
    return true;
}

// The labels start from the grid values, or 0 with no row. They are replaced by the stored figures
// when the member is still found. For example, a grid balance of 100 becomes 80 if another
// terminal charged 20 since the list was read.
void TfrmHYcltMan::currentChanged()
{
    if (m_loading)
        return;
    const bool any = DBGridEh1->currentRecord() >= 0;
    double xf = any ? DBGridEh1->value("F_hyXF").toDouble() : 0;
    double jf = any ? DBGridEh1->value("F_hyJF").toDouble() : 0;
    double je = any ? DBGridEh1->value("F_beginJE").toDouble() : 0;
    // The list was read earlier; another terminal's top-up or checkout since then shows in the
    // history below, so the figures are read again with it.
    if (const int id = any ? currentId() : 0; id > 0) {
        const SqlValue<MemberRecords::MemberFigures> now = MemberRecords::figures(id);
        if (now.found()) {
            xf = now.value->consumption;
            jf = now.value->points;
            je = now.value->balance;
        }
    }
    // The format strings give thousands separators, e.g. 12345.5 shows as 12,345.50 for money and
    // 12,345.5 for points.
    lblHyXF->setText(QStringLiteral("累计消费：%1元").arg(FormatFloat(",0.00;-,0.00", xf)));
    lblHyJF->setText(QStringLiteral("会员积分：%1 ").arg(FormatFloat(",0.##;-,0.##", jf)));
    lblBeginJE->setText(QStringLiteral("卡上余额：%1元").arg(FormatFloat(",0.00;-,0.00", je)));
    // The same action reports a loss or cancels it, so its caption follows the current row's
    // status.
    const bool lost = any && DBGridEh1->value("F_HYstatus").toString() == Members::kUnusable;
    actGS->setText(lost ? QStringLiteral("取消挂失") : QStringLiteral("会员卡挂失"));
    const MemberStatement history = MemberQuery::cardHistory(currentCard());
    DmShow::OpenQuery(m_history, history.sql, history.params);
    DBGridEh2->refresh();
    updateNavigation();
}

// ---- advanced search -------------------------------------------------------------------------

void TfrmHYcltMan::setAdvanced(std::optional<MemberQuery::MemberCriteria> criteria)
{
    // While criteria are set, the checkable button stays pressed and red, so the operator can see
    // the advanced search is on.
    m_advanced = std::move(criteria);
    sbGJ->setChecked(m_advanced.has_value());
    sbGJ->setStyleSheet(m_advanced ? "color: red;" : QString());
}

// The button is checkable, so a click has already toggled it. Each path below calls setAdvanced to
// put the checked state back in line with m_advanced.
void TfrmHYcltMan::advancedSearch()
{
    if (m_advanced) {
        // Pressed again: back to the quick search.
        setAdvanced(std::nullopt);
        openList();
        return;
    }
    TDlgEmpCX dlg(this);
    DispFormPos(&dlg, FormPlacement::OverMainWindow);
    // A cancelled dialog leaves the quick search in force but does not reopen the list, so the
    // list still shows the previous results.
    if (dlg.exec() != QDialog::Accepted) {
        setAdvanced(std::nullopt);
        return;
    }
    setAdvanced(dlg.criteria());
    openList();
}

// ---- records ---------------------------------------------------------------------------------

void TfrmHYcltMan::runEditor(int mode)
{
    // The screen itself serves as the editor's cursor, so the navigator and save reread go through
    // this list.
    TfrmHYcltEdit editor(this, TfrmHYcltEdit::Mode(mode), this);
    DispFormPos(&editor, FormPlacement::OverMainWindow);
    editor.exec();
}

// The member's password is asked before the editor opens. A failed check or a vanished member
// opens nothing.
void TfrmHYcltMan::editRecord()
{
    MemberRecord member;
    if (!currentMember(&member))
        return;
    if (!TDLGhyPSD::ask(this, member))
        return;
    runEditor(TfrmHYcltEdit::EditMode);
}

// Only a Yes answer deletes. The question names the current card number.
bool TfrmHYcltMan::confirmDelete()
{
    const QString question = QStringLiteral("删除当前会员 \"%1\"，会删除当前会员\n的所有相关资料，真的要删除当前会员吗？")
                                 .arg(currentCard());
    return Prompts::instance().okCancelQuestion(question, QStringLiteral("系统提示")) == Answer::Yes;
}

bool TfrmHYcltMan::deleteCurrent(int id) { return DmShow::Report(MemberRecords::remove(id), DmShow::kSaveFailed); }

// The side panel is refilled after a delete, since its values may have come from the removed
// member.
void TfrmHYcltMan::afterDelete()
{
    ShowMess(QStringLiteral("删除会员资料成功！"), MessageKind::Information);
    reloadPanel();
}

// ---- card operations -----------------------------------------------------------------------

void TfrmHYcltMan::topUp()
{
    // Refuses lost cards and members without a card number before the dialog opens.
    MemberRecord member;
    if (!actCZ->isVisible() || !currentMember(&member))
        return;
    if (!member.isUsable()) {
        ShowMess(QStringLiteral("会员卡不可用，不能续费！"), MessageKind::Warning);
        return;
    }
    if (member.card.trimmed().isEmpty()) {
        ShowMess(QStringLiteral("当前会员没有会员卡号，不能续费！"), MessageKind::Information);
        return;
    }
    TDLGhyXuFei dlg(member, this);
    DispFormPos(&dlg, FormPlacement::OverMainWindow);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // After the top-up, the list reopens at the member and the last history row is selected.
    reopenAt(member.id);
    if (DBGridEh2->recordCount() > 0)
        DBGridEh2->setCurrentRecord(DBGridEh2->recordCount() - 1);
}

// One action toggles the loss state: a usable card is reported lost and a lost one is enabled
// again. setLost receives the opposite of the current state.
void TfrmHYcltMan::reportLoss()
{
    MemberRecord member;
    if (!actGS->isVisible() || !currentMember(&member))
        return;
    const bool lost = !member.isUsable();
    const QString question = lost ? QStringLiteral("真的要取消会员卡号为 \"%1\" 的挂失吗？").arg(member.card)
                                  : QStringLiteral("真的要挂失会员卡号为 \"%1\" 的卡吗？").arg(member.card);
    if (ShowMess(question, MessageKind::Confirmation) != Answer::Yes)
        return;
    // The password asked here uses TDLGhyPSD1, not the member password dialog used by edit and
    // transfer.
    if (!TDLGhyPSD1::ask(this, member))
        return;
    const MemberCards::CardResult r = MemberCards::setLost(member.id, !lost);
    // A member deleted since loading gets its own message. Other errors show the database failure
    // text.
    if (r.error == MemberCards::CardError::NotFound) {
        ShowMess(QStringLiteral("当前会员已不存在！"), MessageKind::Information);
        return;
    }
    if (!r.ok()) {
        ShowMess(DmShow::FailureText(QString::fromUtf8(DmShow::kSaveFailed), r.failure.error), MessageKind::Error);
        return;
    }
    reopenAt(member.id);
}

void TfrmHYcltMan::changeCard()
{
    MemberRecord member;
    if (!actHK->isVisible() || !currentMember(&member))
        return;
    // A lost card cannot be changed. MemberCards::changeCard repeats the check on its own read.
    if (!member.isUsable()) {
        ShowMess(QStringLiteral("会员卡不可用，不能换卡！"), MessageKind::Warning);
        return;
    }
    TDLGhyHuanKa dlg(member, this);
    DispFormPos(&dlg, FormPlacement::OverMainWindow);
    if (dlg.exec() != QDialog::Accepted)
        return;
    reopenAt(member.id);
}

void TfrmHYcltMan::transfer()
{
    MemberRecord member;
    // Unlike top-up and card change, an unusable card returns silently here, with no message.
    if (!actZZ->isVisible() || !currentMember(&member) || !member.isUsable())
        return;
    if (member.card.trimmed().isEmpty()) {
        ShowMess(QStringLiteral("当前会员没有会员卡号，不能转帐！"), MessageKind::Information);
        return;
    }
    if (!TDLGhyPSD::ask(this, member))
        return;
    TDLGhyZhuanZ dlg(member, this);
    DispFormPos(&dlg, FormPlacement::OverMainWindow);
    if (dlg.exec() != QDialog::Accepted)
        return;
    reopenAt(member.id);
}

// ---- printing --------------------------------------------------------------------------------

QMap<QString, QAbstractItemModel*> TfrmHYcltMan::reportDatasets() const
{
    // The member list is offered under two dataset names, and the card history as frxDDD.
    return {{QString::fromLatin1(kReportDataset), model()}, {QStringLiteral("frxDMM"), model()},
            {QStringLiteral("frxDDD"), m_history}};
}

// ---- keys ------------------------------------------------------------------------------------

bool TfrmHYcltMan::handleKey(QKeyEvent* e)
{
    // Only unmodified keys are handled here. F3 to F6 are consumed even when their action is
    // hidden, so they never reach the base handler. F2 clicks the checkable search button, so it
    // toggles exactly like a mouse click.
    if (e->modifiers() == Qt::NoModifier) {
        // The card actions' keys; a hidden action does nothing.
        const std::pair<int, QAction*> cardKeys[] = {
            {Qt::Key_F3, actCZ}, {Qt::Key_F4, actGS}, {Qt::Key_F5, actHK}, {Qt::Key_F6, actZZ}};
        for (const auto& [k, action] : cardKeys) {
            if (e->key() != k)
                continue;
            if (action->isVisible())
                action->trigger();
            return true;
        }
        if (e->key() == Qt::Key_F2) {
            sbGJ->click();
            return true;
        }
    }
    return ListScreen::handleKey(e);
}

// The screen is modal and lives on the stack, so the call returns only after it closes.
void OpenHYcltMan(QWidget* parent)
{
    TfrmHYcltMan screen(parent);
    DispFormPos(&screen, FormPlacement::OverMainWindow);
    screen.exec();
}
