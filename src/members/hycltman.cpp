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
#include "output/gridexport.h"
#include "output/reportlayer.h"
#include "widgets/datagrid.h"
#include "widgets/dataservices.h"
#include "widgets/dialogbuttons.h"
#include "widgets/helperlib.h"
#include "widgets/listkeys.h"
#include "widgets/sidelist.h"
#include "widgets/prompts.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The member list: cards reported lost are drawn red on grey.
class MemberListModel : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;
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

QList<GridColumn> historyColumns()
{
    return {column("F_HYcode", QStringLiteral("会员卡号"), 100, {}, 1, QStringLiteral("合  计")),
            column("F_editDate", QStringLiteral("日期"), 140),
            column("F_JFprice", QStringLiteral("交费金额"), 90, "0.00##", 2),
            column("F_YHprice", QStringLiteral("增加金额"), 90, "0.00##", 2),
            column("F_OperName", QStringLiteral("操作员"), 70),
            column("F_memo1", QStringLiteral("备注"), 220)};
}

const QString kRecordCount = QStringLiteral("记录数：");
const QString kMemberCount = QStringLiteral("会员总数：");
}

TfrmHYcltMan::TfrmHYcltMan(QWidget* parent)
    : QDialog(parent)
    , m_model(new MemberListModel(this))
    , m_history(new QSqlQueryModel(this))
{
    setObjectName("frmHYcltMan");
    setWindowTitle(QStringLiteral("会员档案资料管理"));
    resize(1120, 700);

    // card actions
    auto cardAction = [this](const char* name, const QString& text, Qt::Key key, void (TfrmHYcltMan::*slot)()) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        a->setShortcut(QKeySequence(key));
        a->setShortcutContext(Qt::WidgetShortcut); // the screen's own key handling runs it
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    actCZ = cardAction("actCZ", QStringLiteral("会员充值"), Qt::Key_F3, &TfrmHYcltMan::topUp);
    actGS = cardAction("actGS", QStringLiteral("会员卡挂失"), Qt::Key_F4, &TfrmHYcltMan::reportLoss);
    actHK = cardAction("actHK", QStringLiteral("会员换卡"), Qt::Key_F5, &TfrmHYcltMan::changeCard);
    actZZ = cardAction("actZZ", QStringLiteral("会员卡转帐"), Qt::Key_F6, &TfrmHYcltMan::transfer);

    // toolbar
    QToolBar* bar = ListToolBar(this, "tbExport",
                                {tbNew, tbEdit, tbDel, tbFirst, tbPrior, tbNext, tbLast, tbPrint, tbset, tbExport, tbExit});

    const QList<QPair<QString, QString>> templates = {{QStringLiteral("会员档案表格"), "frHYcltMan"},
                                                      {QStringLiteral("会员档案列表"), "frHYcltMan1"}};
    auto* printMenu = new QMenu(this);
    printMenu->setObjectName("pmPrint");
    auto* designMenu = new QMenu(this);
    designMenu->setObjectName("pmDesign");
    for (const auto& [caption, name] : templates) {
        printMenu->addAction(caption, this, [this, name] { printReport(name); })->setObjectName("actPrint_" + name);
        designMenu->addAction(caption, this, [this, name] { designReport(name); })->setObjectName("actDesign_" + name);
    }
    tbPrint->setMenu(printMenu);
    tbset->setMenu(designMenu);
    for (QToolButton* b : {tbPrint, tbset}) {
        b->setPopupMode(QToolButton::InstantPopup);
        b->setMinimumWidth(56);
    }

    connect(tbNew, &QToolButton::clicked, this, &TfrmHYcltMan::newMember);
    connect(tbEdit, &QToolButton::clicked, this, &TfrmHYcltMan::editMember);
    connect(tbDel, &QToolButton::clicked, this, &TfrmHYcltMan::deleteMember);
    connect(tbExport, &QToolButton::clicked, this,
            [this] { ExportToExcel(DBGridEh1, QStringLiteral("洗衣店会员统计列表"), true); });
    connect(tbExit, &QToolButton::clicked, this, &QDialog::reject);

    // query panel
    sbList = new QToolButton(this);
    sbList->setObjectName("sbList");
    sbList->setCheckable(true);
    sbList->setChecked(true);
    sbList->setText(QStringLiteral("分类"));
    sbList->setToolTip(QStringLiteral("显示或隐藏分类列表"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->addItems(MemberQuery::searchTypeNames());
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setMinimumWidth(90);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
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
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        Edit1->clear();
        openList();
    });
    connect(Edit1, &QLineEdit::textChanged, this, [this] {
        if (m_loading)
            return;
        setAdvanced(std::nullopt);
        openList();
    });
    connect(cbFlag, &QCheckBox::clicked, this, &TfrmHYcltMan::openList);
    connect(sbGJ, &QPushButton::clicked, this, &TfrmHYcltMan::advancedSearch);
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

    // category panel
    QList<SideList::Type> panelTypes;
    const QStringList panelNames = MemberQuery::panelTypeNames();
    for (int i = 0; i < panelNames.size(); ++i)
        panelTypes << SideList::Type{panelNames[i], [i] { return MemberQuery::panelValues(i); },
                                     panelNames[i].simplified()};
    m_panel = new SideList(panelTypes, false, this);
    pnlList = m_panel;
    cbbListType = m_panel->cbbListType;
    vleList = m_panel->vleList;
    pnlList->setFixedWidth(170);
    connect(sbList, &QToolButton::toggled, pnlList, &QWidget::setVisible);
    // A new type refills the panel and runs the list; so does a click on a value.
    connect(m_panel, &SideList::selectionChanged, this, [this] {
        if (!m_loading)
            openList();
    });

    // grids
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setBuiltInColumns(memberColumns());
    DBGridEh1->setSourceModel(m_model);
    DBGridEh1->setContextActions({actCZ, actGS, actHK, actZZ});
    connect(DBGridEh1, &DataGrid::recordChanged, this, &TfrmHYcltMan::currentChanged);
    ConnectListNavigation(DBGridEh1, listKeys());
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] {
        if (tbEdit->isEnabled())
            editMember();
    });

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
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(DBGridEh1);
    split->addWidget(lower);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(4, 0, 4, 0);
    body->addWidget(pnlList);
    body->addWidget(split, 1);

    auto* status = new QStatusBar(this);
    status->setObjectName("StatusBar1");
    status->setSizeGripEnabled(false);
    for (int i = 0; i < 2; ++i) {
        m_panels[i] = new QLabel(status);
        m_panels[i]->setContentsMargins(6, 0, 6, 0);
        m_panels[i]->setMinimumWidth(i == 0 ? 160 : 0);
        status->addWidget(m_panels[i], i);
    }
    m_panels[1]->setText(QStringLiteral("禾梧餐饮娱乐管理软件  "));

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(4);
    lay->addWidget(bar);
    auto* queryBox = new QWidget(this);
    queryBox->setObjectName("Panel1");
    queryBox->setLayout(query);
    lay->addWidget(queryBox);
    lay->addLayout(body, 1);
    lay->addWidget(status);

    WatchScreenKeys(this, this);
    reloadPanel();
    updateNavigation();
}

void TfrmHYcltMan::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_opened)
        return;
    m_opened = true;
    applyPermissions();
    openList();
    LoadGridLayout(DBGridEh1, "HYcltGL");
    LoadGridLayout(DBGridEh2, "HYcltGL1");
    if (DBGridEh1->recordCount() > 0)
        DBGridEh1->setCurrentRecord(0);
    currentChanged();
}

void TfrmHYcltMan::applyPermissions()
{
    actCZ->setVisible(Dm::Allowed(Permission::CardTopUp));
    actGS->setVisible(Dm::Allowed(Permission::CardLost));
    actHK->setVisible(Dm::Allowed(Permission::CardReplace));
    actZZ->setVisible(Dm::Allowed(Permission::CardTransfer));
    btnCZ->setVisible(actCZ->isVisible());
    bbQT->setVisible(actGS->isVisible() || actHK->isVisible() || actZZ->isVisible());
}

// ---- lists ---------------------------------------------------------------------------------

void TfrmHYcltMan::reloadPanel()
{
    m_loading = true;
    m_panel->refill();
    m_loading = false;
}

MemberQuery::QuickSearch TfrmHYcltMan::quickSearch() const
{
    MemberQuery::QuickSearch s;
    s.type = ComboBox1->currentIndex();
    s.text = Edit1->text();
    s.panelType = m_panel->typeIndex();
    s.panelAll = m_panel->allSelected();
    if (!s.panelAll)
        s.panelValue = m_panel->selectedValue();
    s.includeWithdrawn = cbFlag->isChecked();
    return s;
}

bool TfrmHYcltMan::openList()
{
    const int id = currentId();
    const MemberStatement s = m_advanced ? MemberQuery::advancedSearch(*m_advanced, cbFlag->isChecked())
                                         : MemberQuery::quickSearch(quickSearch());
    m_loading = true;
    const bool ok = Dm::OpenQuery(m_model, s.sql, s.params);
    m_loading = false;
    DBGridEh1->refresh();
    int row = DBGridEh1->recordCount() > 0 ? 0 : -1;
    for (int r = 0; id > 0 && r < DBGridEh1->recordCount(); ++r)
        if (DBGridEh1->value(r, "F_ID").toInt() == id)
            row = r;
    DBGridEh1->setCurrentRecord(row);
    m_panels[0]->setText((m_advanced ? kMemberCount : kRecordCount) + QString::number(m_model->rowCount()));
    currentChanged();
    return ok;
}

void TfrmHYcltMan::reopenAt(int id)
{
    openList();
    for (int r = 0; r < DBGridEh1->recordCount(); ++r) {
        if (DBGridEh1->value(r, "F_ID").toInt() == id) {
            DBGridEh1->setCurrentRecord(r);
            break;
        }
    }
    currentChanged();
}

int TfrmHYcltMan::currentId() const
{
    return DBGridEh1->currentRecord() < 0 ? 0 : DBGridEh1->value("F_ID").toInt();
}

QString TfrmHYcltMan::currentCard() const
{
    return DBGridEh1->currentRecord() < 0 ? QString() : DBGridEh1->value("F_hycode").toString();
}

bool TfrmHYcltMan::currentMember(MemberRecord* member) const
{
    const int id = currentId();
    if (id <= 0)
        return false;
    const SqlValue<MemberRecord> found = MemberRecords::load(id);
    if (!Dm::Report(found, Dm::kOpenFailed) || !found.value)
        return false;
    *member = *found.value;
    return true;
}

QString TfrmHYcltMan::panelText(int panel) const
{
    return panel >= 0 && panel < 2 ? m_panels[panel]->text() : QString();
}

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
    lblHyXF->setText(QStringLiteral("累计消费：%1元").arg(FormatFloat(",0.00;-,0.00", xf)));
    lblHyJF->setText(QStringLiteral("会员积分：%1 ").arg(FormatFloat(",0.##;-,0.##", jf)));
    lblBeginJE->setText(QStringLiteral("卡上余额：%1元").arg(FormatFloat(",0.00;-,0.00", je)));
    const bool lost = any && DBGridEh1->value("F_HYstatus").toString() == Members::kUnusable;
    actGS->setText(lost ? QStringLiteral("取消挂失") : QStringLiteral("会员卡挂失"));
    const MemberStatement history = MemberQuery::cardHistory(currentCard());
    Dm::OpenQuery(m_history, history.sql, history.params);
    DBGridEh2->refresh();
    updateNavigation();
}

ListKeyButtons TfrmHYcltMan::listKeys() const
{
    return {tbNew, tbEdit, tbDel, tbFirst, tbPrior, tbNext, tbLast, tbExit};
}

void TfrmHYcltMan::updateNavigation() { UpdateListNavigation(DBGridEh1, listKeys()); }

// ---- advanced search -------------------------------------------------------------------------

void TfrmHYcltMan::setAdvanced(std::optional<MemberQuery::MemberCriteria> criteria)
{
    m_advanced = std::move(criteria);
    sbGJ->setChecked(m_advanced.has_value());
    sbGJ->setStyleSheet(m_advanced ? "color: red;" : QString());
}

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
    if (dlg.exec() != QDialog::Accepted) {
        setAdvanced(std::nullopt);
        return;
    }
    setAdvanced(dlg.criteria());
    openList();
}

// ---- records ---------------------------------------------------------------------------------

void TfrmHYcltMan::newMember()
{
    TfrmHYcltEdit editor(this, TfrmHYcltEdit::AddMode, this);
    DispFormPos(&editor, FormPlacement::OverMainWindow);
    editor.exec();
}

void TfrmHYcltMan::editMember()
{
    MemberRecord member;
    if (!currentMember(&member))
        return;
    if (!TDLGhyPSD::ask(this, member))
        return;
    TfrmHYcltEdit editor(this, TfrmHYcltEdit::EditMode, this);
    DispFormPos(&editor, FormPlacement::OverMainWindow);
    editor.exec();
}

void TfrmHYcltMan::deleteMember()
{
    const int id = currentId();
    if (id <= 0)
        return;
    const QString question = QStringLiteral("删除当前会员 \"%1\"，会删除当前会员\n的所有相关资料，真的要删除当前会员吗？")
                                 .arg(currentCard());
    if (Prompts::instance().okCancelQuestion(question, QStringLiteral("系统提示")) != Answer::Yes)
        return;
    const int row = DBGridEh1->currentRecord();
    if (!Dm::Report(MemberRecords::remove(id), Dm::kSaveFailed))
        return;
    ShowMess(QStringLiteral("删除会员资料成功！"), MessageKind::Information);
    reloadPanel();
    openList();
    if (DBGridEh1->recordCount() > 0)
        DBGridEh1->setCurrentRecord(qBound(0, row, DBGridEh1->recordCount() - 1));
}

// ---- card operations -----------------------------------------------------------------------

void TfrmHYcltMan::topUp()
{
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
    reopenAt(member.id);
    if (DBGridEh2->recordCount() > 0)
        DBGridEh2->setCurrentRecord(DBGridEh2->recordCount() - 1);
}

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
    if (!TDLGhyPSD1::ask(this, member))
        return;
    const MemberCards::CardResult r = MemberCards::setLost(member.id, !lost);
    if (r.error == MemberCards::CardError::NotFound) {
        ShowMess(QStringLiteral("当前会员已不存在！"), MessageKind::Information);
        return;
    }
    if (!r.ok()) {
        ShowMess(Dm::FailureText(QString::fromUtf8(Dm::kSaveFailed), r.failure.error), MessageKind::Error);
        return;
    }
    reopenAt(member.id);
}

void TfrmHYcltMan::changeCard()
{
    MemberRecord member;
    if (!actHK->isVisible() || !currentMember(&member))
        return;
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

void TfrmHYcltMan::printReport(const QString& templateName)
{
    PrintReport(templateName, ReportDatasets{{QString::fromLatin1(kReportDataset), m_model},
                                             {QStringLiteral("frxDMM"), m_model},
                                             {QStringLiteral("frxDDD"), m_history}});
}

void TfrmHYcltMan::designReport(const QString& templateName)
{
    DesignReport(templateName, ReportDatasets{{QString::fromLatin1(kReportDataset), m_model},
                                              {QStringLiteral("frxDMM"), m_model},
                                              {QStringLiteral("frxDDD"), m_history}});
}

// ---- keys ------------------------------------------------------------------------------------

bool TfrmHYcltMan::handleKey(QKeyEvent* e)
{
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
    return HandleListKey(e, listKeys());
}

bool TfrmHYcltMan::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (!IsScreenKey(this, watched, key))
            return QDialog::eventFilter(watched, e);
        if (handleKey(key))
            return true;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // In a grid Enter moves to the next column, from the last back to the first.
            for (DataGrid* grid : {DBGridEh1, DBGridEh2}) {
                if (watched != grid && watched != grid->viewport())
                    continue;
                const QModelIndex at = grid->currentIndex();
                if (!at.isValid())
                    return true;
                const int columns = grid->gridModel()->columnCount();
                int visual = grid->horizontalHeader()->visualIndex(at.column());
                for (int step = 0; step < columns; ++step) {
                    visual = (visual + 1) % columns;
                    const int logical = grid->horizontalHeader()->logicalIndex(visual);
                    if (!grid->isColumnHidden(logical)) {
                        grid->setCurrentIndex(grid->gridModel()->index(at.row(), logical));
                        break;
                    }
                }
                return true;
            }
            if (!qobject_cast<QAbstractButton*>(watched) && watched != vleList && watched != vleList->viewport()) {
                focusNextChild();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TfrmHYcltMan::keyPressEvent(QKeyEvent* e)
{
    if (!handleKey(e))
        QDialog::keyPressEvent(e);
}

void OpenHYcltMan(QWidget* parent)
{
    TfrmHYcltMan screen(parent);
    DispFormPos(&screen, FormPlacement::OverMainWindow);
    screen.exec();
}
