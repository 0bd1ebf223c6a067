/*
 * Runs the dining-table board: hall tabs, an icon list filtered by four state boxes, a details
 * list, hall or global counts, and the consumption grid of an occupied table. The free functions
 * at the top decide, from the table state alone, which actions apply and what Enter and
 * double-click do. selectItem fills the shared CurTable() context (table code, state, latest
 * order), and enableActions turns that state plus the screen callbacks given in BoardScreens into
 * m_enabled. runAction checks m_enabled before it dispatches. A failed read leaves what is shown
 * in place; loadFailed either shows the server-lost panel or reports once. Database notifications
 * from other terminals reach FollowChanges, which reloads the list and keeps the selection.
 */
#include "frontdesk/canzhuostatus.h"
#include "data/codes.h"
#include "data/database.h"
#include "data/notifications.h"
#include "data/numberformat.h"
#include "data/session.h"
#include "frontdesk/dlgbingtai.h"
#include "frontdesk/dlgcanzhuostatus.h"
#include "frontdesk/dlghuantai.h"
#include "frontdesk/services/orders.h"
#include "frontdesk/services/reservations.h"
#include "frontdesk/services/tables.h"
#include "reference/services/halls.h"
#include "widgets/datagrid.h"
#include "widgets/dataservices.h"
#include "widgets/prompts.h"
#include "widgets/tableicons.h"
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQueryModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------------------
// Decisions that depend on the table state only.

BoardActionStates actionStateFor(int status)
{
    // Every flag starts false; each case turns on only the actions its state allows, and any state
    // not named here can only change state.
    BoardActionStates a;
    switch (status) {
    case TableState::Free:
        a.yuDing = a.ruZhu = a.ggRoomS = true;
        break;
    case TableState::Reserved:
        a.ruZhu = a.ggRoomS = true;
        break;
    case TableState::Occupied:
        a.addXF = a.jzTuiF = true;
        break;
    default:
        a.ggRoomS = true;
        break;
    }
    return a;
}

BoardCommand enterCommandFor(int status)
{
    // Enter opens a free or reserved table and adds consumption to an occupied one; any other
    // state does nothing.
    if (status == TableState::Free || status == TableState::Reserved)
        return BoardCommand::OpenTable;
    if (status == TableState::Occupied)
        return BoardCommand::AddConsumption;
    return BoardCommand::None;
}

BoardCommand doubleClickCommandFor(int status)
{
    // Double-click differs from Enter only for states 3 through 5, which go to the change-state
    // action; every other state takes Enter's command.
    if (status >= 3 && status <= 5)
        return BoardCommand::ChangeState;
    return enterCommandFor(status);
}

int openingModeFor(int status)
{
    // Any state other than Free, Reserved included, opens the order editor in its reservation
    // mode.
    return status != TableState::Free ? EditorMode::FromReservation : EditorMode::NewForBoardTable;
}

QString occupancyRateText(int occupied, int total)
{
    // A zero total gives an empty text instead of dividing by zero; e.g. 3 occupied of 8 gives
    // "37.5", 1 of 3 gives "33.33".
    if (total == 0)
        return {};
    return FormatFloat("0.##", double(occupied) / total * 100);
}

// ---------------------------------------------------------------------------------------

namespace {
// Item data roles that hold each tile's state and code, so the handlers need not parse the tile
// caption.
constexpr int StatusRole = Qt::UserRole;
constexpr int kValueRow = 19; // row height of the key = value lists
constexpr int CodeRole = Qt::UserRole + 1;

// A two-column key = value list with fixed column widths.
QTableWidget* makeValueList(QWidget* parent, const QString& name)
{
    // Every row is kValueRow high, which lets the callers size a list as rowCount * kValueRow plus
    // the frame.
    auto* v = new QTableWidget(0, 2, parent);
    v->setObjectName(name);
    v->horizontalHeader()->hide();
    v->verticalHeader()->hide();
    v->verticalHeader()->setMinimumSectionSize(kValueRow);
    v->verticalHeader()->setDefaultSectionSize(kValueRow);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setAlternatingRowColors(true);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setColumnWidth(0, 65);
    v->setColumnWidth(1, 160);
    v->setFocusPolicy(Qt::NoFocus);
    return v;
}

void addPair(QTableWidget* v, const QString& key, const QString& value)
{
    // Each pair is appended at the end, so callers clear the list (setRowCount(0)) before
    // refilling it.
    const int row = v->rowCount();
    v->insertRow(row);
    auto* k = new QTableWidgetItem(key);
    k->setForeground(QColor("#444444"));
    v->setItem(row, 0, k);
    v->setItem(row, 1, new QTableWidgetItem(value));
}

// A reservation time as the details show it; a missing reservation or time reads as the
// zero date 1899-12-30 00:00:00.
QString dateText(QDateTime t)
{
    if (!t.isValid())
        t = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    return FormatDateTime("yyyy-MM-dd hh:nn:ss", t);
}

QLabel* headerPanel(const QString& text, const QString& name, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setCursor(Qt::PointingHandCursor);
    l->setStyleSheet("QLabel { background: #dfe7f3; border: 1px solid #aab8cc; padding: 3px 6px;"
                     " font-weight: bold; color: #1d3f72; }");
    return l;
}
}

TfrmCanZhuoStatus::TfrmCanZhuoStatus(QWidget* parent, BoardScreens screens)
    : QWidget(parent), m_screens(std::move(screens))
{
    // A new board starts with an empty current-table context, so the enableActions call below
    // turns every action off.
    CurTable() = CurrentTable{};
    setObjectName("frmCanZhuoStatus");
    setWindowTitle(QStringLiteral("餐桌管理"));
    setWindowIcon(TableState::icon(TableState::Free));
    buildUi();
    fillTabs();
    enableActions(CurTable().iCurCZstatus);
    // Other terminals on the same server change tables too: the board follows them.
    connect(Db::notifier(), &Db::Notifier::tablesChanged, this, &TfrmCanZhuoStatus::FollowChanges);
}

TfrmCanZhuoStatus::~TfrmCanZhuoStatus() = default;

void TfrmCanZhuoStatus::setScreens(BoardScreens screens)
{
    // The enabled flags depend on which screen callbacks are set, so they are worked out again for
    // the current state.
    m_screens = std::move(screens);
    enableActions(CurTable().iCurCZstatus);
}

QWidget* CreateCanZhuoStatus() { return new TfrmCanZhuoStatus; }

void TfrmCanZhuoStatus::buildUi()
{
    resize(1000, 640);

    auto* headline = new QLabel(QStringLiteral("饭店餐饮管理软件桌态显示"), this);
    headline->setObjectName("lblHeadline");
    headline->setStyleSheet("QLabel { background: qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #1d3f72,"
                            " stop:1 #4a78b8); color: white; font-size: 15pt; font-weight: bold;"
                            " padding: 5px 12px; }");

    // Left column: details, counts, quick find.
    auto* left = new QWidget(this);
    left->setFixedWidth(264);
    pRoomType = headerPanel(QStringLiteral("餐桌类型："), "pRoomType", left);
    vleRoomList = makeValueList(left, "vleRoomList");
    Panel6 = headerPanel(QStringLiteral("餐桌总态："), "Panel6", left);
    cbTotal = new QCheckBox(QStringLiteral("所有餐厅"), Panel6);
    cbTotal->setObjectName("cbTotal");
    cbTotal->setChecked(true);
    cbTotal->setStyleSheet("QCheckBox { font-weight: normal; color: black; }");
    auto* p6 = new QHBoxLayout(Panel6);
    p6->setContentsMargins(90, 0, 4, 0);
    p6->addStretch();
    p6->addWidget(cbTotal);
    vleRoomTotal = makeValueList(left, "vleRoomTotal");
    // Exactly five rows high: Count writes at most five pairs (the rate only when there are
    // tables).
    vleRoomTotal->setFixedHeight(5 * kValueRow + 2 * vleRoomTotal->frameWidth());
    auto* findLabel = new QLabel(QStringLiteral("快速查找(F3)"), left);
    findLabel->setObjectName("lblFind");
    edtKS = new QLineEdit(left);
    edtKS->setObjectName("edtKS");
    edtKS->setPlaceholderText(QStringLiteral("餐桌编号"));
    sbFind = new QToolButton(left);
    sbFind->setObjectName("sbFind");
    sbFind->setText(QStringLiteral("查找"));
    sbFind->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(findLabel);
    findRow->addWidget(edtKS, 1);
    findRow->addWidget(sbFind);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(3);
    leftLayout->addWidget(pRoomType);
    leftLayout->addWidget(vleRoomList, 1);
    leftLayout->addSpacing(4);
    leftLayout->addWidget(Panel6);
    leftLayout->addWidget(vleRoomTotal);
    leftLayout->addSpacing(4);
    leftLayout->addLayout(findRow);

    // Centre: hall tabs, icon list, filters, buttons.
    TCroom = new QTabBar(this);
    TCroom->setObjectName("TCroom");
    TCroom->setExpanding(false);
    TCroom->setDocumentMode(true);
    lblNoHall = new QLabel(QStringLiteral("尚未设置餐厅：请在“基本资料 → 房台信息设置”中添加餐厅和餐桌。"), this);
    lblNoHall->setObjectName("lblNoHall");
    lblNoHall->setStyleSheet("QLabel { color: #9a5b00; padding: 4px; }");
    lblNoHall->hide();
    // A read that failed because the server cannot be reached leaves the picture as it was and
    // says so here, with a button that reads again.
    pnlServerLost = new QFrame(this);
    pnlServerLost->setObjectName("pnlServerLost");
    pnlServerLost->setStyleSheet("QFrame#pnlServerLost { background: #fdecea; border: 1px solid #e0a09a; }");
    lblServerLost = new QLabel(QStringLiteral("无法连接数据库服务器：显示的是上次读取的餐桌状态。"), pnlServerLost);
    lblServerLost->setObjectName("lblServerLost");
    lblServerLost->setStyleSheet("QLabel { color: #b00000; }");
    bbRetry = new QPushButton(QStringLiteral("重试"), pnlServerLost);
    bbRetry->setObjectName("bbRetry");
    bbRetry->setAutoDefault(false);
    auto* lostRow = new QHBoxLayout(pnlServerLost);
    lostRow->setContentsMargins(6, 2, 6, 2);
    lostRow->addWidget(lblServerLost, 1);
    lostRow->addWidget(bbRetry);
    pnlServerLost->hide();

    lvRoom = new QListWidget(this);
    lvRoom->setObjectName("lvRoom");
    lvRoom->setViewMode(QListView::IconMode);
    lvRoom->setIconSize(QSize(48, 48));
    lvRoom->setGridSize(QSize(88, 78));
    lvRoom->setMovement(QListView::Static);
    lvRoom->setResizeMode(QListView::Adjust);
    lvRoom->setWrapping(true);
    lvRoom->setUniformItemSizes(true);
    lvRoom->setWordWrap(false);
    lvRoom->setSelectionMode(QAbstractItemView::SingleSelection);
    lvRoom->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvRoom->setContextMenuPolicy(Qt::CustomContextMenu);
    {
        // The selected table stays marked when the focus moves elsewhere.
        QPalette pal = lvRoom->palette();
        pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     pal.color(QPalette::Active, QPalette::HighlightedText));
        lvRoom->setPalette(pal);
    }
    // The filter catches Enter on the list for runEnter.
    lvRoom->installEventFilter(this);

    auto* control = new QGroupBox(QStringLiteral(" 控制区 "), this);
    control->setObjectName("gbControl");
    auto* controlLayout = new QGridLayout(control);
    const QString filterWords[4] = {QStringLiteral("空桌"), QStringLiteral("预订"), QStringLiteral("占用"),
                                    QStringLiteral("停用")};
    // Image[i] and cbFT[i] share index i with table state i; a click on the image toggles the box
    // through eventFilter.
    for (int i = 0; i < 4; ++i) {
        Image[i] = new QLabel(control);
        Image[i]->setObjectName(QString("Image%1").arg(i + 1));
        Image[i]->setPixmap(TableState::pixmap(i, 32));
        Image[i]->setCursor(Qt::PointingHandCursor);
        Image[i]->installEventFilter(this);
        cbFT[i] = new QCheckBox(filterWords[i], control);
        cbFT[i]->setObjectName(QString("cbFT%1").arg(i + 1));
        cbFT[i]->setChecked(true);
        controlLayout->addWidget(Image[i], i, 0);
        controlLayout->addWidget(cbFT[i], i, 1);
    }
    controlLayout->setRowStretch(4, 1);

    // Actions and their buttons.
    auto makeAction = [this](const QString& name, const QString& text, int picture) {
        auto* a = new QAction(TableState::icon(picture), text, this);
        a->setObjectName(name);
        return a;
    };
    Action1 = makeAction("Action1", QStringLiteral("餐桌预订"), TableState::Reserved);
    Action2 = makeAction("Action2", QStringLiteral("餐桌开单"), TableState::Occupied);
    Action3 = makeAction("Action3", QStringLiteral("增加消费"), TableState::Occupied);
    Action4 = makeAction("Action4", QStringLiteral("顾客结单"), TableState::Free);
    Action5 = makeAction("Action5", QStringLiteral("更改桌态"), TableState::OutOfService);
    Action6 = makeAction("Action6", QStringLiteral("换台"), TableState::Occupied);
    Action7 = makeAction("Action7", QStringLiteral("并台"), TableState::Occupied);
    // A hidden QAction also reports itself disabled; the board keeps its own enabled flags so
    // that permissions only hide and the keys still reach a hidden action.
    auto bindButton = [this](const QString& name, QAction* a) {
        auto* b = new QPushButton(a->icon(), a->text(), this);
        b->setObjectName(name);
        b->setIconSize(QSize(20, 20));
        b->setAutoDefault(false);
        // TabFocus only: a click on a button leaves the keyboard focus on the table list.
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    };
    bbYuDing = bindButton("bbYuDing", Action1);
    bbRuZhu = bindButton("bbRuZhu", Action2);
    bbAddXF = bindButton("bbAddXF", Action3);
    bbJZtuiF = bindButton("bbJZtuiF", Action4);
    bbGGroomS = bindButton("bbGGroomS", Action5);
    bbHuanTai = bindButton("bbHuanTai", Action6);
    bbBingTai = bindButton("bbBingTai", Action7);
    bbRefRoom = new QPushButton(QStringLiteral("房态刷新"), this);
    bbRefRoom->setObjectName("bbRefRoom");
    bbRefRoom->setAutoDefault(false);
    bbRefRoom->setFocusPolicy(Qt::TabFocus);
    lblRoomN = new QLabel(this);
    lblRoomN->setObjectName("lblRoomN");
    lblRoomN->setStyleSheet("QLabel { color: #0033cc; }");

    m_listMenu = new QMenu(this);
    m_listMenu->setObjectName("pmRoom");
    // The context menu shares the QAction objects, so its entries take the same enabled and
    // visible flags as the buttons.
    m_listMenu->addActions({Action1, Action2, Action3, Action4, Action5, Action6, Action7});

    auto* listRow = new QHBoxLayout;
    listRow->setContentsMargins(0, 0, 0, 0);
    listRow->addWidget(lvRoom, 1);
    listRow->addWidget(control);
    auto* buttonRow = new QHBoxLayout;
    for (QPushButton* b : {bbYuDing, bbRuZhu, bbAddXF, bbJZtuiF, bbGGroomS, bbHuanTai, bbBingTai, bbRefRoom})
        buttonRow->addWidget(b);
    buttonRow->addSpacing(8);
    buttonRow->addWidget(lblRoomN);
    buttonRow->addStretch();
    auto* centre = new QWidget(this);
    auto* centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    centreLayout->setSpacing(3);
    centreLayout->addWidget(TCroom);
    centreLayout->addWidget(lblNoHall);
    centreLayout->addWidget(pnlServerLost);
    centreLayout->addLayout(listRow, 1);
    centreLayout->addLayout(buttonRow);

    auto* top = new QWidget(this);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(left);
    topLayout->addWidget(centre, 1);

    // Bottom: the consumption of an occupied table and the reservation message.
    auto* pages = new QTabWidget(this);
    pages->setObjectName("pcXF");
    auto* page = new QWidget(pages);
    DBGridEh1 = new DataGrid(page);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setLayoutName("canZhuoStatus");
    DBGridEh1->setBuiltInColumns({
        {"F_goodName", QStringLiteral("名称"), 140, true, true, {}, QStringLiteral("合  计"), 1, 0},
        {"F_unit", QStringLiteral("单位"), 60, true, true, {}, {}, 0, 1},
        {"F_price", QStringLiteral("单价"), 80, true, true, "0.00##", {}, 0, 2},
        {"F_amount", QStringLiteral("数量"), 70, true, true, "0.##", {}, 2, 2},
        {"F_rate", QStringLiteral("折扣"), 60, true, true, "0.##", {}, 0, 2},
        {"F_totalprice", QStringLiteral("金额"), 90, true, true, "0.00##", {}, 2, 2},
        {"F_date", QStringLiteral("消费时间"), 130, true, true, "yyyy-MM-dd hh:nn", {}, 0, 1},
        {"F_memo1", QStringLiteral("备注"), 150, true, true, {}, {}, 0, 0},
    });
    m_consumption = new QSqlQueryModel(this);
    closeConsumption();
    DBGridEh1->setSourceModel(m_consumption);
    memYD = new QPlainTextEdit(page);
    memYD->setObjectName("memYD");
    memYD->setReadOnly(true);
    memYD->setFixedWidth(200);
    memYD->setPlaceholderText(QStringLiteral("宾客留言"));
    memYD->hide();
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(2, 2, 2, 2);
    pageLayout->addWidget(DBGridEh1, 1);
    pageLayout->addWidget(memYD);
    pages->addTab(page, QStringLiteral(" 餐桌消费清单列表 "));

    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName("splitter");
    split->setChildrenCollapsible(false);
    split->addWidget(top);
    split->addWidget(pages);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setSizes({410, 190});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(headline);
    layout->addWidget(split, 1);

    // Wiring.
    connect(TCroom, &QTabBar::currentChanged, this, [this] {
        LoadTables(currentHall());
        Count();
    });
    for (QCheckBox* cb : cbFT)
        connect(cb, &QCheckBox::toggled, this, [this] { LoadTables(currentHall()); });
    connect(cbTotal, &QCheckBox::toggled, this, &TfrmCanZhuoStatus::Count);
    pRoomType->installEventFilter(this);
    Panel6->installEventFilter(this);
    connect(sbFind, &QToolButton::clicked, this, &TfrmCanZhuoStatus::QuickFind);
    connect(edtKS, &QLineEdit::returnPressed, this, &TfrmCanZhuoStatus::QuickFind);
    connect(bbRefRoom, &QPushButton::clicked, this, &TfrmCanZhuoStatus::Refresh);
    connect(bbRetry, &QPushButton::clicked, this, &TfrmCanZhuoStatus::Refresh);
    connect(lvRoom->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                // Selecting and deselecting run the same steps; the last event wins.
                const QItemSelection& last = selected.isEmpty() ? deselected : selected;
                if (last.isEmpty() || last.indexes().isEmpty())
                    return;
                // Only the first index of the last change is used; selectItem ignores a null item.
                selectItem(lvRoom->item(last.indexes().first().row()));
            });
    connect(lvRoom, &QListWidget::itemDoubleClicked, this, [this] { runDoubleClick(); });
    connect(lvRoom, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_listMenu->popup(lvRoom->viewport()->mapToGlobal(pos)); });
    connect(DBGridEh1, &QTableView::doubleClicked, this, [this] {
        // Double-clicking a consumption line adds consumption, but only under the same conditions
        // as the enabled action.
        if (CurTable().iCurCZstatus == TableState::Occupied && m_enabled[2])
            runAction(2);
    });
    const QList<QAction*> actions = actionList();
    const QList<QPushButton*> buttons = buttonList();
    // Index i ties action i, button i and case i of runAction together, so actionList, buttonList
    // and that switch must list them in the same order.
    for (int i = 0; i < kActions; ++i) {
        connect(actions[i], &QAction::triggered, this, [this, i] { runAction(i); });
        connect(buttons[i], &QPushButton::clicked, this, [this, i] { runAction(i); });
    }
}

bool TfrmCanZhuoStatus::fillTabs()
{
    const SqlValue<QStringList> halls = Halls::names();
    if (!halls) {
        loadFailed(halls);
        return false; // the tabs stay as they were: no hall was removed by a failed read
    }
    fillTabs(halls.valueOr(QStringList()));
    return true;
}

void TfrmCanZhuoStatus::fillTabs(const QStringList& halls)
{
    // Signals blocked so that removing and adding tabs does not fire currentChanged and reload
    // tables at each step; callers load the tables afterwards.
    const QSignalBlocker block(TCroom);
    while (TCroom->count() > 0)
        TCroom->removeTab(0);
    for (const QString& hall : halls)
        TCroom->addTab(hall);
    // The first hall becomes current; with no halls the bar hides and the "no hall" hint shows.
    TCroom->setCurrentIndex(TCroom->count() > 0 ? 0 : -1);
    TCroom->setVisible(TCroom->count() > 0);
    TCroom->updateGeometry(); // a hidden tab bar does not announce its new tabs to the layout
    lblNoHall->setVisible(TCroom->count() == 0);
    // A successful hall read means the server answered, so any server-lost notice goes.
    pnlServerLost->hide();
}

QString TfrmCanZhuoStatus::currentHall() const
{
    return TCroom->currentIndex() >= 0 ? TCroom->tabText(TCroom->currentIndex()) : QString();
}

void TfrmCanZhuoStatus::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Only the first showing loads; later show events (e.g. restoring from minimised) change
    // nothing.
    if (m_shown)
        return;
    m_shown = true;
    LoadTables(currentHall());
    applyPermissions();
    Count();
    if (lvRoom->count() > 0) {
        // Making the first tile current selects it, which fills the current-table context through
        // selectionChanged.
        lvRoom->setCurrentItem(lvRoom->item(0));
        lvRoom->setFocus();
    }
    // Stored grid columns are applied once the grid is on screen.
    LoadGridLayout(DBGridEh1, "canZhuoStatus");
}

void TfrmCanZhuoStatus::closeEvent(QCloseEvent* e)
{
    // The board lives for the whole run: closing only minimises its sub-window.
    e->ignore();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->showMinimized();
    else
        showMinimized();
}

QList<QAction*> TfrmCanZhuoStatus::actionList() const
{
    return {Action1, Action2, Action3, Action4, Action5, Action6, Action7};
}

QList<QPushButton*> TfrmCanZhuoStatus::buttonList() const
{
    return {bbYuDing, bbRuZhu, bbAddXF, bbJZtuiF, bbGGroomS, bbHuanTai, bbBingTai};
}

// Out-of-range indexes count as disabled, so runAction can be given any int.
bool TfrmCanZhuoStatus::isActionEnabled(int i) const { return i >= 0 && i < kActions && m_enabled[i]; }

void TfrmCanZhuoStatus::runAction(int i)
{
    // Triggers from hidden actions still arrive here, so this check alone decides what may run.
    if (!isActionEnabled(i))
        return;
    switch (i) {
    case 0:
        doReserve();
        break;
    case 1:
        doOpenTable();
        break;
    case 2:
        doAddConsumption();
        break;
    case 3:
        doCheckout();
        break;
    case 4:
        doChangeState();
        break;
    case 5:
        doChangeTable();
        break;
    // Index 6, the merge action.
    default:
        doMerge();
        break;
    }
}

void TfrmCanZhuoStatus::applyPermissions()
{
    // Moving a party and merging bills are governed like adding consumption.
    const bool addXF = DmShow::Allowed(Permission::AddConsumption);
    const bool allowed[kActions] = {DmShow::Allowed(Permission::Reserve), DmShow::Allowed(Permission::OpenTable), addXF,
                                    DmShow::Allowed(Permission::Checkout), true, addXF, addXF};
    const QList<QAction*> actions = actionList();
    const QList<QPushButton*> buttons = buttonList();
    for (int i = 0; i < kActions; ++i) {
        actions[i]->setVisible(allowed[i]);
        // Only visibility changes here; enableActions alone decides enabling.
        buttons[i]->setVisible(allowed[i]);
    }
}

void TfrmCanZhuoStatus::enableActions(int status)
{
    // Nothing to act on until a table has been selected.
    const BoardActionStates on = CurTable().sCurCZcode.isEmpty() ? BoardActionStates{} : actionStateFor(status);
    // An action needs both the state's permission and a screen callback. E.g. a Reserved table
    // gets open-table (when openTable is set) and change-state, nothing else.
    m_enabled[0] = on.yuDing && bool(m_screens.reserve);
    m_enabled[1] = on.ruZhu && bool(m_screens.openTable);
    m_enabled[2] = on.addXF && bool(m_screens.addConsumption);
    m_enabled[3] = on.jzTuiF && bool(m_screens.checkout);
    m_enabled[4] = on.ggRoomS;
    // A party at an occupied table can move or take another table's bill.
    m_enabled[5] = m_enabled[6] = !CurTable().sCurCZcode.isEmpty() && status == TableState::Occupied;
    const QList<QAction*> actions = actionList();
    const QList<QPushButton*> buttons = buttonList();
    for (int i = 0; i < kActions; ++i) {
        actions[i]->setEnabled(m_enabled[i]);
        buttons[i]->setEnabled(m_enabled[i]);
    }
}

bool TfrmCanZhuoStatus::LoadTables(const QString& hall)
{
    QList<TableTile> loaded;
    // With no hall tabs nothing is read and the list ends up empty with a count of 0.
    if (TCroom->count() > 0) {
        QList<int> states;
        // The checked boxes give the state list; box i stands for state i.
        for (int i = 0; i < 4; ++i)
            if (cbFT[i]->isChecked())
                states << i;
        const SqlValue<QList<TableTile>> tiles = Tables::load(hall, states);
        if (!tiles) {
            loadFailed(tiles);
            return false; // the icons stay as they were
        }
        loaded = *tiles.value;
        // A successful read means the server answered, so the lost-server notice is dropped.
        pnlServerLost->hide();
    }
    {
        // A reload leaves nothing selected and keeps the current-table context.
        const QSignalBlocker block(lvRoom->selectionModel());
        lvRoom->clear();
    }
    // Repaints are held while the tiles are added, then released in one go.
    lvRoom->setUpdatesEnabled(false);
    for (const TableTile& tile : loaded) {
        auto* item =
            new QListWidgetItem(TableState::icon(tile.status), tile.code + " " + TableState::captionWord(tile.status));
        item->setData(StatusRole, tile.status);
        item->setData(CodeRole, tile.code);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        lvRoom->addItem(item);
    }
    lvRoom->setUpdatesEnabled(true);
    lblRoomN->setText(QStringLiteral("共显示 %1 个餐桌").arg(loaded.size()));
    return true;
}

void TfrmCanZhuoStatus::loadFailed(const SqlStatus& status, const char* message)
{
    // The server gone (the read found the connection lost and could not connect again): the
    // panel says so instead of a message for every read, and the picture stays.
    if (Db::onServer() && !Db::isOpen()) {
        pnlServerLost->show();
        return;
    }
    // Callers without their own message get the generic open-failed text.
    DmShow::Report(status, message ? message : DmShow::kOpenFailed);
}

void TfrmCanZhuoStatus::Count()
{
    const SqlValue<TableCounts> counts =
        Tables::count(cbTotal->isChecked() ? std::nullopt : std::optional<QString>(currentHall()));
    if (!counts) {
        loadFailed(counts, DmShow::kDbFailed);
        return; // the last figures stay, never zeros that look real
    }
    // The rows are cleared only after a successful read, so a failure keeps the previous figures.
    vleRoomTotal->setRowCount(0);
    const TableCounts& c = *counts.value;
    addPair(vleRoomTotal, QStringLiteral("餐桌总数"), QString::number(c.total));
    addPair(vleRoomTotal, QStringLiteral("使 用 数"), QString::number(c.occupied));
    addPair(vleRoomTotal, QStringLiteral("预 订 数"), QString::number(c.reserved));
    addPair(vleRoomTotal, QStringLiteral("空 桌 数"), QString::number(c.free));
    // The rate row appears only when there are tables, leaving a four-row list for an empty hall.
    if (c.total != 0)
        addPair(vleRoomTotal, QStringLiteral("使 用 率"), occupancyRateText(c.occupied, c.total));
}

QString TfrmCanZhuoStatus::latestOrder(const QString& czCode) const
{
    // A failed or empty read gives an empty order code.
    return DmShow::ValueOr(Orders::latestCode(czCode), QString());
}

void TfrmCanZhuoStatus::selectItem(QListWidgetItem* item)
{
    if (!item)
        return;
    CurrentTable& cur = CurTable();
    cur.iCurCZstatus = item->data(StatusRole).toInt();
    cur.sCurCZstatus = TableState::captionWord(cur.iCurCZstatus);
    // The code is taken as the table row stores it; a failed read leaves it empty, which disables
    // every action.
    cur.sCurCZcode = DmShow::ValueOr(Tables::storedCode(item->data(CodeRole).toString()), QString());
    // Only an occupied table has an order whose lines are shown; for the others the grid is
    // emptied but sCurKDcode keeps its old value.
    if (cur.iCurCZstatus == TableState::Occupied) {
        cur.sCurKDcode = latestOrder(cur.sCurCZcode);
        LoadConsumption(cur.sCurKDcode);
    } else {
        closeConsumption();
    }
    enableActions(cur.iCurCZstatus);
    ShowDetails();
}

void TfrmCanZhuoStatus::closeConsumption()
{
    // Opens the model with the line columns but no rows, so the grid keeps its layout.
    DmShow::Report(Orders::openNoLines(m_consumption), DmShow::kOpenFailed);
    // buildUi calls this before the grid has its model, so refresh is skipped then.
    if (DBGridEh1->sourceModel())
        DBGridEh1->refresh();
}

void TfrmCanZhuoStatus::LoadConsumption(const QString& kdCode)
{
    const QString table = CurTable().sCurCZcode;
    // With no selected table nothing is read and the grid keeps whatever it showed.
    if (table.isEmpty())
        return;
    DmShow::Report(Orders::openLines(m_consumption, table, kdCode), DmShow::kOpenFailed);
    DBGridEh1->refresh();
}

void TfrmCanZhuoStatus::ShowDetails()
{
    const CurrentTable& cur = CurTable();
    memYD->hide();
    // Each state rebuilds the list from a fresh read; a failed read is reported and its empty
    // default fills the rows.
    switch (cur.iCurCZstatus) {
    case TableState::Free:
    case TableState::OutOfService: {
        const SqlValue<DiningTableRow> found = Tables::row(cur.sCurCZcode);
        DmShow::Report(found, DmShow::kOpenFailed);
        const DiningTableRow t = found.valueOr(DiningTableRow{});
        vleRoomList->setRowCount(0);
        addPair(vleRoomList, QStringLiteral("餐桌编号"), t.code);
        addPair(vleRoomList, QStringLiteral("餐    厅"), t.hall);
        addPair(vleRoomList, QStringLiteral("状    态"), cur.sCurCZstatus);
        addPair(vleRoomList, QStringLiteral("容纳人数"), t.seats);
        addPair(vleRoomList, QStringLiteral("最低消费"), t.minCharge);
        addPair(vleRoomList, QStringLiteral("备    注"), t.note);
        break;
    }
    case TableState::Reserved: {
        const SqlValue<Reservation> found = Reservations::firstForTable(cur.sCurCZcode);
        DmShow::Report(found, DmShow::kOpenFailed);
        const Reservation r = found.valueOr(Reservation{});
        vleRoomList->setRowCount(0);
        addPair(vleRoomList, QStringLiteral("预订编号"), r.ydCode);
        addPair(vleRoomList, QStringLiteral("餐桌编号"), r.czCode);
        addPair(vleRoomList, QStringLiteral("餐    厅"), r.ctName);
        addPair(vleRoomList, QStringLiteral("宾客姓名"), r.khName);
        addPair(vleRoomList, QStringLiteral("联系电话"), r.khPhone);
        addPair(vleRoomList, QStringLiteral("预订时间"), dateText(r.ydTime));
        addPair(vleRoomList, QStringLiteral("预抵时间"), dateText(r.ddTime));
        addPair(vleRoomList, QStringLiteral("保留时间"), dateText(r.blTime));
        addPair(vleRoomList, QStringLiteral("服务人员"), r.operEmp);
        // The guest-message pane shows only when the reservation note has more than whitespace; it
        // was hidden at the top.
        if (!r.memo1.trimmed().isEmpty()) {
            memYD->setPlainText(r.memo1);
            memYD->show();
        }
        break;
    }
    case TableState::Occupied: {
        // The order whose lines the consumption grid shows: the table's latest.
        const SqlValue<Order> found = Orders::latest(cur.sCurCZcode);
        DmShow::Report(found, DmShow::kOpenFailed);
        const Order o = found.valueOr(Order{});
        // The total comes from a separate read; a failure shows 0.
        const double total = DmShow::ValueOr(Orders::total(o.czCode, o.kdCode), 0.0);
        vleRoomList->setRowCount(0);
        addPair(vleRoomList, QStringLiteral("消费总额"), FormatFloat("0.00##", total));
        addPair(vleRoomList, QStringLiteral("开单编号"), o.kdCode);
        addPair(vleRoomList, QStringLiteral("餐桌编号"), o.czCode);
        addPair(vleRoomList, QStringLiteral("餐    厅"), o.ctName);
        // found() keeps a missing order from showing a minimum charge or head count of 0.
        addPair(vleRoomList, QStringLiteral("最低消费"), found.found() ? PlainNumber(o.zdxfPrice) : QString());
        addPair(vleRoomList, QStringLiteral("宾客姓名"), o.khName);
        addPair(vleRoomList, QStringLiteral("联系电话"), o.khPhone);
        addPair(vleRoomList, QStringLiteral("就餐人数"), found.found() ? QString::number(o.khNum) : QString());
        // The member rows appear only for a member order, so the row count varies by order.
        if (o.ifHuiY) {
            addPair(vleRoomList, QStringLiteral("是否会员"), QStringLiteral("是"));
            addPair(vleRoomList, QStringLiteral("会员编号"), o.hyCode);
        }
        addPair(vleRoomList, QStringLiteral("预订单号"), o.ydCode);
        addPair(vleRoomList, QStringLiteral("服务人员"), o.fwEmp);
        addPair(vleRoomList, QStringLiteral("备    注"), o.memo1);
        break;
    }
    default:
        break; // the list keeps what it shows
    }
    // Every detail shows: the list asks for the height of its rows, and the board's upper part
    // takes it from the consumption list below.
    vleRoomList->setMinimumHeight(vleRoomList->rowCount() * kValueRow + 2 * vleRoomList->frameWidth());
}

void TfrmCanZhuoStatus::SetSelectedState(int status)
{
    const QList<QListWidgetItem*> selected = lvRoom->selectedItems();
    // Acts on the selected tile only; with nothing selected, even the context keeps its old state.
    if (selected.isEmpty())
        return;
    QListWidgetItem* item = selected.first();
    CurrentTable& cur = CurTable();
    cur.iCurCZstatus = status;
    cur.sCurCZstatus = TableState::word(status);
    item->setData(StatusRole, status);
    item->setIcon(TableState::icon(status));
    item->setText(item->data(CodeRole).toString() + " " + cur.sCurCZstatus);
    // Becoming occupied loads the latest order's lines; any other state empties the grid.
    if (status == TableState::Occupied) {
        cur.sCurKDcode = latestOrder(cur.sCurCZcode);
        LoadConsumption(cur.sCurKDcode);
    } else {
        // A settled or freed table has no consumption to show.
        closeConsumption();
    }
    enableActions(status);
    // The state change moves the figures, so the counts are reread.
    Count();
    ShowDetails();
}

void TfrmCanZhuoStatus::QuickFind()
{
    const QString typed = edtKS->text().trimmed();
    // The trailing space keeps a code from matching a longer one: "A1" finds "A1 空桌" but not "A10
    // 空桌". It can still match the end of a code ("1" finds "A1 …"), and an empty entry finds the
    // first tile.
    const QString wanted = typed + " ";
    // Searches only the tiles now listed, i.e. the current hall with the active state boxes.
    for (int i = 0; i < lvRoom->count(); ++i) {
        QListWidgetItem* item = lvRoom->item(i);
        if (item->text().contains(wanted, Qt::CaseInsensitive)) {
            lvRoom->setCurrentItem(item);
            item->setSelected(true);
            lvRoom->scrollToItem(item);
            lvRoom->setFocus();
            return;
        }
    }
    ShowMess(QStringLiteral("餐厅 \"%1\" 餐桌编号 \"%2\" 不存在！").arg(currentHall(), typed), MessageKind::Information);
}

void TfrmCanZhuoStatus::Refresh()
{
    // Halls added, renamed or deleted since the board was made show up here too; the
    // current hall stays selected while it exists.
    // A read that fails changes nothing on the board: one message, or the panel that says the
    // server cannot be reached.
    const SqlValue<QStringList> read = Halls::names();
    if (!read) {
        loadFailed(read);
        return;
    }
    const QStringList halls = read.valueOr(QStringList());
    QStringList tabs;
    for (int i = 0; i < TCroom->count(); ++i)
        tabs << TCroom->tabText(i);
    // The tabs are rebuilt only when the hall list changed, so an unchanged board keeps its tab.
    if (halls != tabs) {
        const QString current = currentHall();
        fillTabs(halls);
        // fillTabs made index 0 current; the old hall is put back at its new index, and if it is
        // gone the first hall stays.
        const int keep = int(halls.indexOf(current));
        if (keep > 0) {
            // Blocked so the tab move does not load tables; the LoadTables call below does it
            // once.
            const QSignalBlocker block(TCroom);
            TCroom->setCurrentIndex(keep);
        }
    }
    // A failed table read stops here, before the counts and the details are touched.
    if (!LoadTables(currentHall()))
        return;
    // Tables added, moved or changed elsewhere are counted afresh too.
    Count();
    // The selected table's state, actions and details are brought up to date even when its tile
    // was filtered out.
    followCurrentTable();
}

bool TfrmCanZhuoStatus::followCurrentTable()
{
    CurrentTable& cur = CurTable();
    // No selected table, a failed read, or a missing row all return false and change nothing.
    if (cur.sCurCZcode.isEmpty())
        return false;
    const SqlValue<DiningTableRow> row = Tables::row(cur.sCurCZcode);
    if (!DmShow::Report(row, DmShow::kOpenFailed) || !row.found())
        return false;
    const int status = row.value->status;
    const QString order = status == TableState::Occupied ? latestOrder(cur.sCurCZcode) : QString();
    // Also counts as changed when the table stays occupied but its latest order code differs, e.g.
    // after a bill was split off on another terminal.
    const bool changed = status != cur.iCurCZstatus || (status == TableState::Occupied && order != cur.sCurKDcode);
    if (changed) {
        cur.iCurCZstatus = status;
        cur.sCurCZstatus = TableState::captionWord(status);
        if (status == TableState::Occupied)
            cur.sCurKDcode = order;
        enableActions(status);
        // Its icon, when the list shows it, tells the same.
        for (int i = 0; i < lvRoom->count(); ++i) {
            QListWidgetItem* item = lvRoom->item(i);
            // Codes are compared case-insensitively, the way the stored code and the tile code may
            // differ.
            if (item->data(CodeRole).toString().compare(cur.sCurCZcode, Qt::CaseInsensitive) == 0) {
                item->setData(StatusRole, status);
                item->setIcon(TableState::icon(status));
                item->setText(item->data(CodeRole).toString() + " " + cur.sCurCZstatus);
            }
        }
    }
    // An occupied table's lines and total are read afresh: other terminals add lines too.
    if (status == TableState::Occupied)
        LoadConsumption(cur.sCurKDcode);
    else if (changed)
        closeConsumption();
    // The details are redrawn when the state changed, and always for an occupied table, whose
    // total may have grown.
    if (changed || status == TableState::Occupied)
        ShowDetails();
    return changed;
}

void TfrmCanZhuoStatus::FollowChanges()
{
    if (!m_shown)
        return; // the first showing loads everything
    // The lost-server panel is showing, so a full Refresh runs instead.
    if (!pnlServerLost->isHidden()) {
        // Back after the server could not be reached: halls may have changed too.
        Refresh();
        return;
    }
    // The selected table stays selected, with its state, details and actions as they are now.
    const QListWidgetItem* current = lvRoom->currentItem();
    // The code is kept before LoadTables clears the list; a current item that is not selected does
    // not count.
    const QString code = current && current->isSelected() ? current->data(CodeRole).toString() : QString();
    if (!LoadTables(currentHall()))
        return;
    Count();
    for (int i = 0; !code.isEmpty() && i < lvRoom->count(); ++i) {
        if (lvRoom->item(i)->data(CodeRole).toString() == code) {
            lvRoom->setCurrentItem(lvRoom->item(i)); // selecting it reads the table afresh
            return;
        }
    }
    // Nothing selected (or the table left the list): the details and actions still follow
    // the table the context names.
    followCurrentTable();
}

bool TfrmCanZhuoStatus::pressAddConsumption()
{
    // The same conditions as the action; returns false without doing anything when they fail.
    if (CurTable().iCurCZstatus != TableState::Occupied || !m_enabled[2])
        return false;
    // Goes through the button's clicked signal, i.e. runAction(2) with its enabled check.
    bbAddXF->click();
    return true;
}

bool TfrmCanZhuoStatus::pressCheckout()
{
    if (CurTable().iCurCZstatus != TableState::Occupied || !m_enabled[3])
        return false;
    bbJZtuiF->click();
    return true;
}

bool TfrmCanZhuoStatus::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == lvRoom && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Enter on the list runs runEnter and is consumed, so the list does not handle it too.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            runEnter();
            return true;
        }
    }
    if (e->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 4; ++i)
            if (watched == Image[i]) {
                // A click on a state picture toggles its box, which reloads the tiles.
                cbFT[i]->toggle();
                return true;
            }
        if (watched == Panel6) {
            // A click on the counts header rereads the counts; on the type header, the details.
            Count();
            return true;
        }
        if (watched == pRoomType) {
            ShowDetails();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TfrmCanZhuoStatus::runDoubleClick()
{
    // Goes through runAction, so unlike Enter a double-click obeys the enabled flags.
    switch (doubleClickCommandFor(CurTable().iCurCZstatus)) {
    case BoardCommand::OpenTable:
        runAction(1);
        break;
    case BoardCommand::AddConsumption:
        runAction(2);
        break;
    case BoardCommand::ChangeState:
        runAction(4);
        break;
    case BoardCommand::None:
        break;
    }
}

void TfrmCanZhuoStatus::runEnter()
{
    // Enter reaches the screens whatever the actions' enabled or visible flags say.
    switch (enterCommandFor(CurTable().iCurCZstatus)) {
    case BoardCommand::OpenTable:
        doOpenTable();
        break;
    case BoardCommand::AddConsumption:
        doAddConsumption();
        break;
    default:
        break;
    }
}

void TfrmCanZhuoStatus::doReserve()
{
    // On success the tile and context become Reserved locally without rereading the table.
    if (m_screens.reserve && m_screens.reserve(this))
        SetSelectedState(TableState::Reserved);
}

void TfrmCanZhuoStatus::doOpenTable()
{
    if (!m_screens.openTable)
        return;
    // Opening mode follows the current state: a free table opens a new order, any other one opens
    // from the reservation.
    if (m_screens.openTable(this, openingModeFor(CurTable().iCurCZstatus))) {
        SetSelectedState(TableState::Occupied);
        // The context's order becomes the table's latest, i.e. the one just opened.
        CurTable().sCurKDcode = latestOrder(CurTable().sCurCZcode);
    }
}

void TfrmCanZhuoStatus::doAddConsumption()
{
    // The table may have been settled or freed elsewhere since the board last looked.
    if (followCurrentTable() && CurTable().iCurCZstatus != TableState::Occupied)
        return;
    if (m_screens.addConsumption && m_screens.addConsumption(this)) {
        // The grid and the details are reread only when the screen reports that lines were added.
        LoadConsumption(CurTable().sCurKDcode);
        ShowDetails(); // the total in the details follows the new lines
    }
}

void TfrmCanZhuoStatus::doCheckout()
{
    if (followCurrentTable() && CurTable().iCurCZstatus != TableState::Occupied)
        return;
    if (!m_screens.checkout || !m_screens.checkout(this))
        return;
    // The table is free unless another of its bills (one split off) is still open.
    const SqlValue<DiningTableRow> row = Tables::row(CurTable().sCurCZcode);
    // When the table row cannot be found the tile is shown as Free.
    SetSelectedState(row.found() ? row.value->status : int(TableState::Free));
}

void TfrmCanZhuoStatus::doChangeState()
{
    const int code = TDlgCanZhuoStatus::run(this);
    // -1 means no state was chosen; any other value becomes the selected tile's state.
    if (code != -1)
        SetSelectedState(code);
}

void TfrmCanZhuoStatus::doChangeTable()
{
    if (followCurrentTable() && CurTable().iCurCZstatus != TableState::Occupied)
        return;
    // The dialog fills in the code of the table the party moved to.
    QString target;
    if (!TDlgHuanTai::run(this, &target)) {
        followCurrentTable(); // a refusal may mean another terminal moved or settled the party
        return;
    }
    // The party sits at the new table: the board shows it there.
    if (!showTable(target))
        FollowChanges();
}

void TfrmCanZhuoStatus::doMerge()
{
    if (followCurrentTable() && CurTable().iCurCZstatus != TableState::Occupied)
        return;
    const bool merged = TDlgBingTai::run(this);
    // The other table may be free now and this one's lines and total have grown.
    if (merged)
        FollowChanges();
    else
        followCurrentTable();
}

bool TfrmCanZhuoStatus::showTable(const QString& code)
{
    const SqlValue<DiningTableRow> row = Tables::row(code);
    // An unknown code, or a failed read, leaves the board as it is.
    if (!row.found())
        return false;
    int tab = -1;
    for (int i = 0; i < TCroom->count(); ++i)
        if (TCroom->tabText(i) == row.value->hall)
            tab = i;
    if (tab < 0)
        return false;
    // Changing the tab fires currentChanged, which loads the tables and counts; on the same tab
    // that is done here.
    if (tab != TCroom->currentIndex())
        TCroom->setCurrentIndex(tab); // loads the hall's tables and counts
    else if (!LoadTables(currentHall()))
        return false;
    else
        Count();
    for (int i = 0; i < lvRoom->count(); ++i) {
        QListWidgetItem* item = lvRoom->item(i);
        // Making the tile current selects it, which reloads the context through selectionChanged.
        if (item->data(CodeRole).toString().compare(row.value->code, Qt::CaseInsensitive) == 0) {
            lvRoom->setCurrentItem(item);
            item->setSelected(true);
            lvRoom->scrollToItem(item);
            return true;
        }
    }
    return false; // a state filter hides it
}
