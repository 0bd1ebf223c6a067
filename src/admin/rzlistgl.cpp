/*
 * Work-log screen with two bottom tabs: the work log in the grid ListScreen provides (model()),
 * and shift handovers in DBGridEh2 over m_shifts. Each tab has its own filter box of date/time
 * ranges and editable choice boxes. query() fills only the shown tab's model and selects its first
 * record. It also records whether that tab has ever been queried successfully. updateButtons()
 * uses that flag together with the shown grid's row and count to enable navigation, print, export
 * and, for the administrator on the log tab, clearing. Changing tabs queries the newly shown tab.
 */
#include "admin/rzlistgl.h"
#include "admin/services/worklog.h"
#include "data/clock.h"
#include "data/session.h"
#include "output/gridexport.h"
#include "widgets/datagrid.h"
#include "widgets/datecheckedit.h"
#include "widgets/dataservices.h"
#include "widgets/entertab.h"
#include "widgets/formgrid.h"
#include "widgets/dialogbuttons.h"
#include "widgets/listkeys.h"
#include "widgets/prompts.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Editable with NoInsert, so typed text becomes the filter value through currentText() without
// being added to the list.
QComboBox* choiceBox(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(130);
    return box;
}

// Shows seconds so that the default bounds 00:00:01 and 23:59:59 can be seen and edited.
QTimeEdit* timeEdit(QWidget* parent, const char* name)
{
    auto* t = new QTimeEdit(parent);
    t->setObjectName(name);
    t->setDisplayFormat("HH:mm:ss");
    return t;
}

DateCheckEdit* dateEdit(QWidget* parent, const char* name)
{
    auto* d = new DateCheckEdit(parent);
    d->setObjectName(name);
    d->setMinimumWidth(130);
    return d;
}

// "自 <date> <time> 至 <date> <time>" in one row.
QHBoxLayout* dateRange(QWidget* parent, DateCheckEdit* fromDate, QTimeEdit* fromTime, DateCheckEdit* toDate,
                       QTimeEdit* toTime)
{
    // A time counts only with its date: unticking the date box turns its time off as well.
    for (const auto& [date, time] : {std::pair{fromDate, fromTime}, std::pair{toDate, toTime}}) {
        // The signal fires only on changes, so the next line sets the starting state from the
        // current tick.
        QObject::connect(date->checkBox(), &QCheckBox::toggled, time, &QWidget::setEnabled);
        time->setEnabled(date->isChecked());
    }
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("自"), parent));
    row->addWidget(fromDate);
    row->addWidget(fromTime);
    row->addSpacing(8);
    row->addWidget(new QLabel(QStringLiteral("至"), parent));
    row->addWidget(toDate);
    row->addWidget(toTime);
    row->addStretch(1);
    return row;
}

// Each tuple holds the field, caption, width and display format. An empty format leaves the column
// unformatted.
QList<GridColumn> columns(const QList<std::tuple<const char*, QString, int, QString>>& defs)
{
    QList<GridColumn> out;
    for (const auto& [field, caption, width, format] : defs) {
        GridColumn c;
        c.field = field;
        c.caption = caption;
        c.width = width;
        c.displayFormat = format;
        out << c;
    }
    return out;
}
}

namespace {
ListScreenSpec screenSpec()
{
    ListScreenSpec s;
    s.objectName = "frmRZlistGL";
    s.caption = QStringLiteral("工作日志管理");
    s.size = QSize(960, 580);
    s.tools = {{"tbQuery", QStringLiteral("查询"), QStyle::SP_FileDialogContentsView},
               {"tbDel", QStringLiteral("清除"), QStyle::SP_TrashIcon},
               {},
               {"tbFirst", QStringLiteral("首项"), QStyle::SP_MediaSkipBackward},
               {"tbPrior", QStringLiteral("前项"), QStyle::SP_MediaSeekBackward},
               {"tbNext", QStringLiteral("后项"), QStyle::SP_MediaSeekForward},
               {"tbLast", QStringLiteral("末项"), QStyle::SP_MediaSkipForward},
               {},
               {"tbPrint", QStringLiteral("打印"), QStyle::SP_FileDialogDetailedView},
               {"tbExpert", QStringLiteral("导出"), QStyle::SP_DialogSaveButton},
               {},
               {"tbExit", QStringLiteral("退出"), QStyle::SP_DialogCloseButton}};
    // F_OperDate is listed twice with different formats, so one stored value fills both the date
    // column and the time column.
    s.columns = columns({{"F_EmpName", QStringLiteral("操作员"), 90, {}},
                         {"F_OperType", QStringLiteral("操作类型"), 260, {}},
                         {"F_OperDate", QStringLiteral("操作日期"), 100, "yyyy-MM-dd"},
                         {"F_OperDate", QStringLiteral("操作时间"), 90, "hh:nn:ss"}});
    s.panels = {{80}, {120}, {140}, {0, 1, ProgramPanelText(), true}};
    s.countText = QStringLiteral("记录数/");
    s.enter = ListEnter::Own;
    // Navigation is handled by this class's own move handlers, which act on shownGrid().
    s.navigation = false; // on the shown tab's list
    s.spacing = 2;
    return s;
}
}

// The tools looked up by name here are stored in members. tbFirst, tbPrior, tbNext, tbLast,
// tbPrint, tbDel and tbExit are used as already set by ListScreen.
TfrmRZlistGL::TfrmRZlistGL(QWidget* parent) : ListScreen(screenSpec(), parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    tbQuery = tool("tbQuery");
    tbExpert = tool("tbExpert");
    connect(tbQuery, &QToolButton::clicked, this, &TfrmRZlistGL::query);
    connect(tbFirst, &QToolButton::clicked, this, &TfrmRZlistGL::moveFirst);
    connect(tbPrior, &QToolButton::clicked, this, &TfrmRZlistGL::movePrior);
    connect(tbNext, &QToolButton::clicked, this, &TfrmRZlistGL::moveNext);
    connect(tbLast, &QToolButton::clicked, this, &TfrmRZlistGL::moveLast);
    connect(tbPrint, &QToolButton::clicked, this, &TfrmRZlistGL::printList);
    connect(tbExpert, &QToolButton::clicked, this, &TfrmRZlistGL::exportList);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->setTabPosition(QTabWidget::South);

    // the work log
    auto* logPage = new QWidget;
    logPage->setObjectName("TabSheet1");
    auto* logFilter = new QGroupBox(logPage);
    dtpFromDate = dateEdit(logFilter, "dtpFromDate");
    dtpFromTime = timeEdit(logFilter, "dtpFromTime");
    dtpToDate = dateEdit(logFilter, "dtpToDate");
    dtpToTime = timeEdit(logFilter, "dtpToTime");
    cbbEmpName = choiceBox(logFilter, "cbbEmpName");
    auto* logGrid = new QGridLayout(logFilter);
    AddCaptioned(logGrid, 0, 0, QStringLiteral("操作日期："),
                 dateRange(logFilter, dtpFromDate, dtpFromTime, dtpToDate, dtpToTime), 1, {});
    auto* operRow = new QHBoxLayout;
    operRow->addWidget(cbbEmpName);
    operRow->addStretch(1);
    AddCaptioned(logGrid, 1, 0, QStringLiteral("操 作 员："), operRow, 1, {});
    // The layout names match the LoadGridLayout calls below, which restore each grid's saved
    // layout.
    DBGridEh1->setLayoutName("rzlistgl");
    DBGridEh1->setSortable(true);
    auto* logLayout = new QVBoxLayout(logPage);
    logLayout->addWidget(logFilter);
    logLayout->addWidget(DBGridEh1, 1);
    PageControl1->addTab(logPage, QStringLiteral(" 工作日志 "));

    // the shift handovers
    auto* shiftPage = new QWidget;
    shiftPage->setObjectName("TabSheet2");
    auto* shiftFilter = new QGroupBox(shiftPage);
    cbbBanCI = choiceBox(shiftFilter, "cbbBanCI");
    cbbJBemp = choiceBox(shiftFilter, "cbbJBemp");
    dtpFromDate1 = dateEdit(shiftFilter, "dtpFromDate1");
    dtpFromTime1 = timeEdit(shiftFilter, "dtpFromTime1");
    dtpToDate1 = dateEdit(shiftFilter, "dtpToDate1");
    dtpToTime1 = timeEdit(shiftFilter, "dtpToTime1");
    auto* shiftGrid = new QGridLayout(shiftFilter);
    auto* who = new QHBoxLayout;
    who->addWidget(cbbBanCI);
    who->addSpacing(16);
    who->addWidget(new QLabel(QStringLiteral("交班员工："), shiftFilter));
    who->addWidget(cbbJBemp);
    who->addStretch(1);
    AddCaptioned(shiftGrid, 0, 0, QStringLiteral("班次："), who, 1, {});
    AddCaptioned(shiftGrid, 1, 0, QStringLiteral("操作日期："),
                 dateRange(shiftFilter, dtpFromDate1, dtpFromTime1, dtpToDate1, dtpToTime1), 1, {});
    m_shifts = new QSqlQueryModel(this);
    DBGridEh2 = new DataGrid(shiftPage);
    DBGridEh2->setObjectName("DBGridEh2");
    DBGridEh2->setLayoutName("jblistgl");
    // Used for every money column of the shift grid.
    const QString money = ",0.00##;-,0.00##";
    DBGridEh2->setBuiltInColumns(columns({{"F_fromDate", QStringLiteral("开始日期"), 140, "yyyy-MM-dd hh:nn:ss"},
                                          {"F_toDate", QStringLiteral("交班日期"), 140, "yyyy-MM-dd hh:nn:ss"},
                                          {"F_beginPrice", QStringLiteral("前班余额"), 90, money},
                                          {"F_enterPrice", QStringLiteral("本班收入"), 90, money},
                                          {"F_SJprice", QStringLiteral("上交营业款"), 90, money},
                                          {"F_BCprice", QStringLiteral("补充营业款"), 90, money},
                                          {"F_endPrice", QStringLiteral("交班金额"), 90, money},
                                          {"F_banCI", QStringLiteral("班次"), 70, {}},
                                          {"F_JBemp", QStringLiteral("交班员工"), 80, {}},
                                          {"F_memo1", QStringLiteral("备注"), 150, {}}}));
    DBGridEh2->setSourceModel(m_shifts);
    auto* shiftLayout = new QVBoxLayout(shiftPage);
    shiftLayout->addWidget(shiftFilter);
    shiftLayout->addWidget(DBGridEh2, 1);
    PageControl1->addTab(shiftPage, QStringLiteral(" 交班日志 "));

    setBody(PageControl1);
    for (DataGrid* g : {DBGridEh1, DBGridEh2})
        g->horizontalHeader()->setStretchLastSection(true);

    // Both tabs start from the first day of the month to the end of today; nothing is queried
    // until "查询" or a change of tab.
    const QDate today = Clock::today();
    // On any day of the month, both tabs range from the 1st of that month at 00:00:01 to today at
    // 23:59:59.
    for (DateCheckEdit* d : {dtpFromDate, dtpFromDate1})
        d->setDate(QDate(today.year(), today.month(), 1));
    for (DateCheckEdit* d : {dtpToDate, dtpToDate1})
        d->setDate(today);
    for (QTimeEdit* t : {dtpFromTime, dtpFromTime1})
        t->setTime(QTime(0, 0, 1));
    for (QTimeEdit* t : {dtpToTime, dtpToTime1})
        t->setTime(QTime(23, 59, 59));
    // Called after the built-in columns exist, so the saved layouts apply to them.
    LoadGridLayout(DBGridEh1, "rzlistgl");
    LoadGridLayout(DBGridEh2, "jblistgl");
    // The filter boxes offer their lists at once and read them again each time they are entered.
    const std::pair<QComboBox*, SqlValue<QStringList> (*)()> choices[] = {
        {cbbEmpName, WorkLog::operatorNames}, {cbbBanCI, WorkLog::shiftNames}, {cbbJBemp, WorkLog::shiftEmployees}};
    for (const auto& [box, names] : choices) {
        DmShow::FillCombo(box, DmShow::ValueOr(names(), QStringList()));
        // No entry is preselected, so each filter starts blank.
        box->setCurrentIndex(-1);
        DmShow::RefillComboOnFocus(box, names);
    }
    // The tab index carried by the signal is ignored. query() reads the shown tab itself, which is
    // already the new one.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmRZlistGL::query);
    connect(DBGridEh1, &DataGrid::recordChanged, this, &TfrmRZlistGL::updateButtons);
    connect(DBGridEh2, &DataGrid::recordChanged, this, &TfrmRZlistGL::updateButtons);
    InstallEnterAsTab(this);
    // Nothing has been queried yet, so print, export and clear start disabled.
    updateButtons();
}


// Index 0 is the work log because its tab was added first.
bool TfrmRZlistGL::logTabShown() const { return PageControl1->currentIndex() == 0; }
DataGrid* TfrmRZlistGL::shownGrid() const { return logTabShown() ? DBGridEh1 : DBGridEh2; }

// Each date is combined with its time. The ticks go in separate flags, so WorkLog decides whether
// an unticked bound applies. An empty operator text is passed as it is.
SqlStatus TfrmRZlistGL::fillList(QSqlQueryModel* model)
{
    WorkLog::LogFilter f;
    f.fromChecked = dtpFromDate->isChecked();
    f.from = QDateTime(dtpFromDate->date(), dtpFromTime->time());
    f.toChecked = dtpToDate->isChecked();
    f.to = QDateTime(dtpToDate->date(), dtpToTime->time());
    f.operatorName = cbbEmpName->currentText();
    return WorkLog::openLog(model, f);
}

// Each queried flag stays true once a query has succeeded, even if a later query on that tab
// fails.
void TfrmRZlistGL::query()
{
    SqlStatus s;
    if (logTabShown()) {
        s = fillList(model());
        m_logQueried = m_logQueried || s.ok;
    } else {
        WorkLog::ShiftFilter f;
        f.fromChecked = dtpFromDate1->isChecked();
        f.from = QDateTime(dtpFromDate1->date(), dtpFromTime1->time());
        f.toChecked = dtpToDate1->isChecked();
        f.to = QDateTime(dtpToDate1->date(), dtpToTime1->time());
        f.employee = cbbJBemp->currentText();
        f.shift = cbbBanCI->currentText();
        s = WorkLog::openShifts(m_shifts, f);
        m_shiftsQueried = m_shiftsQueried || s.ok;
    }
    // Any failure is reported before the shown grid is refreshed, counted and given its first
    // record.
    DmShow::Report(s, DmShow::kOpenFailed);
    DataGrid* grid = shownGrid();
    grid->refresh();
    if (grid->recordCount() > 0)
        grid->setCurrentRecord(0);
    // The count panel shows the count text followed by the record count, such as "记录数/25".
    statusBar()->setText(listSpec().countPanel, countText() + QString::number(grid->recordCount()));
    updateButtons();
}

void TfrmRZlistGL::clearLog()
{
    // Returns silently for a non-administrator, on the shift tab or when the log grid is empty.
    if (!Login().isAdministrator() || !logTabShown() || DBGridEh1->recordCount() == 0)
        return;
    if (ShowMess(QStringLiteral("真的要清除当前所有工作日志记录吗？"), MessageKind::Confirmation) != Answer::Yes)
        return;
    // The log is queried again whether or not the clear succeeded, so the grid shows what is now
    // stored.
    DmShow::Report(WorkLog::clear());
    query();
}

void TfrmRZlistGL::printList()
{
    DataGrid* grid = shownGrid();
    // Printing an empty grid is skipped. Export has no such check.
    if (grid->recordCount() == 0)
        return;
    PrintGrid(grid, logTabShown() ? QStringLiteral("工作日志列表") : QStringLiteral("交班日志列表"), 1, "date", QString());
}

void TfrmRZlistGL::exportList()
{
    ExportToFile(shownGrid(), logTabShown() ? QStringLiteral("工作日志列表") : QStringLiteral("交班日志列表"), 1);
}

void TfrmRZlistGL::moveFirst() { move(RecordStep::First); }
void TfrmRZlistGL::movePrior() { move(RecordStep::Prior); }
void TfrmRZlistGL::moveNext() { move(RecordStep::Next); }
void TfrmRZlistGL::moveLast() { move(RecordStep::Last); }

// step takes RecordStep values. The buttons are updated again because the current row may have
// changed.
void TfrmRZlistGL::move(int step)
{
    shownGrid()->moveRecord(step);
    updateButtons();
}

void TfrmRZlistGL::updateButtons()
{
    DataGrid* grid = shownGrid();
    const int count = grid->recordCount();
    const int row = grid->currentRecord();
    // Print and export depend only on whether the shown tab was ever queried successfully, not on
    // its row count.
    const bool queried = logTabShown() ? m_logQueried : m_shiftsQueried;
    // With 5 records, row 0 enables only next and last, and row 4 enables only first and prior. A
    // single record disables all four buttons.
    tbFirst->setEnabled(count > 0 && row > 0);
    tbPrior->setEnabled(count > 0 && row > 0);
    tbNext->setEnabled(count > 0 && row < count - 1);
    tbLast->setEnabled(count > 0 && row < count - 1);
    // Shift records are never cleared here; only the work log is, by the administrator alone.
    tbDel->setEnabled(Login().isAdministrator() && logTabShown() && m_logQueried);
    tbPrint->setEnabled(queried);
    tbExpert->setEnabled(queried);
}

// Maps the navigation, exit and query keys to their tool buttons.
ListKeyButtons TfrmRZlistGL::listKeys() const
{
    ListKeyButtons keys;
    keys.first = tbFirst;
    keys.prior = tbPrior;
    keys.next = tbNext;
    keys.last = tbLast;
    keys.exit = tbExit;
    keys.query = tbQuery;
    return keys;
}
