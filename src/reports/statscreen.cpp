/*
 * Shows one business statistics report as a dialog: a tool bar, a filter panel built from the
 * spec's fields, a grid over a paged SQL model, an optional chart beside the grid, and a status
 * bar. runQuery gathers the filters and has StatReports read the rows on a worker connection, or
 * on this thread when no worker connection opens. Then, in one transaction and in steps the
 * progress dialog can stop, it empties and refills the report's scratch table and opens the shown
 * rows in the model. Only after the commit are the grid, the navigation buttons, the record count
 * and the chart updated. Printing, design, export and the chart all read the same model.
 */
#include "reports/statscreen.h"
#include "data/clock.h"
#include "data/database.h"
#include "data/numberformat.h"
#include "data/session.h"
#include "data/sqlpagemodel.h"
#include "output/gridexport.h"
#include "reference/services/codelists.h"
#include "reference/services/employees.h"
#include "reference/services/halls.h"
#include "widgets/barlist.h"
#include "widgets/dataservices.h"
#include "widgets/datecheckedit.h"
#include "widgets/entertab.h"
#include "widgets/listkeys.h"
#include "widgets/liststatusbar.h"
#include "widgets/longwork.h"
#include "widgets/prompts.h"
#include "widgets/toolicons.h"
#include "widgets/windowhelpers.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateTimeAxis>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QThreadPool>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QtCharts/QChartView>
#include <algorithm>
#include <cmath>

namespace {
// The pick lists of the drop-down filters.
SqlValue<QStringList> employees() { return Employees::workingNames(); }
SqlValue<QStringList> halls() { return Halls::names(); }
SqlValue<QStringList> payKinds() { return CodeLists::names("sktype"); }
// Markers on the points of a line stay apart up to this many points.
constexpr int kMarkedPoints = 80;

// Amounts on charts as the screens show money: thousands grouped, two to four decimals, never
// rounded to a whole number nor written in scientific notation.
QString chartAmount(double value)
{
    const QString format = Login().AmountFormat.trimmed().isEmpty() ? QStringLiteral(",0.00##") : Login().AmountFormat;
    return FormatFloat(format, value);
}

// The widget's object name, its label as UTF-8 bytes (turned into a QString where the label is
// made), and the function giving the drop-down's pick list; a null function makes the field a
// plain line edit.
struct FieldInfo {
    const char* objectName;
    const char* label;
    SqlValue<QStringList> (*pickList)(); // a drop-down with this list, or an edit
};

// GuestName and GuestInfo share the object name "edtKHname" and differ only in their label, so a
// spec carries one of them. Collector leaves the switch and gets the final return, as would any
// value the switch does not name.
FieldInfo infoOf(StatField field)
{
    switch (field) {
    case StatField::Staff:
        return {"cbbFWemp", "服务人员：", employees};
    case StatField::Table:
        return {"edtCZcode", "餐桌编号：", nullptr};
    case StatField::Hall:
        return {"cbbCTname", "餐    厅：", halls};
    case StatField::Order:
        return {"edtKDcode", "开单单号：", nullptr};
    case StatField::GuestName:
        return {"edtKHname", "宾客姓名：", nullptr};
    case StatField::GuestInfo:
        return {"edtKHname", "宾客信息：", nullptr};
    case StatField::Member:
        return {"edtHYcode", "会员编号：", nullptr};
    case StatField::Item:
        return {"edtGoodName", "项目名称：", nullptr};
    case StatField::Settlement:
        return {"edtJZcode", "结帐单号：", nullptr};
    case StatField::PayKind:
        return {"cbbSKtype", "收款方式：", payKinds};
    case StatField::Collector:
        break;
    }
    return {"cbbSKemp", "收 款 人：", employees};
}

// The first rows of a long result: enough for the designer's live preview, which renders
// every row it is given.
class FirstRows : public QIdentityProxyModel {
public:
    // Forwards every index to the source unchanged and only caps the row count: a source of 12000
    // rows shows 500 here, and a source of 30 rows shows all 30.
    FirstRows(QAbstractItemModel* source, int rows, QObject* parent) : QIdentityProxyModel(parent), m_rows(rows)
    {
        setSourceModel(source);
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return std::min(m_rows, QIdentityProxyModel::rowCount(parent));
    }

private:
    int m_rows;
};
// The cap FirstRows is given for the report designer's preview.
constexpr int kDesignRows = 500;

// A date picker with the given object name, wide enough to show its date.
DateCheckEdit* makePicker(QWidget* parent, const QString& name)
{
    auto* p = new DateCheckEdit(parent);
    p->setObjectName(name);
    p->setMinimumWidth(130);
    return p;
}
}

// Total puts the fixed text "合  计" in the column's footer with footer type 1. Sum sets footer type
// 2. Any other footer keeps what GridColumn::make gave.
GridColumn StatColumn(const char* field, const QString& caption, int width, const QString& format, StatFooter footer)
{
    GridColumn c = GridColumn::make(field, caption, width, format);
    if (footer == StatFooter::Total) {
        c.footerType = 1;
        c.footerValue = QStringLiteral("合  计");
    } else if (footer == StatFooter::Sum) {
        c.footerType = 2;
    }
    return c;
}

// The model is a child of the dialog, so it lives as long as the window and the grid that shows
// it.
StatScreen::StatScreen(const StatScreenSpec& spec, QWidget* parent)
    : QDialog(parent), m_spec(spec), m_model(new SqlPageModel(this))
{
    setObjectName(spec.objectName);
    setWindowTitle(spec.caption);
    resize(1100, 660);

    auto* bar = new QToolBar(this);
    bar->setObjectName("ToolBar1");
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(22, 22));
    auto place = [bar](QToolButton* b) { bar->addWidget(b); };
    place(tbQuery = addTool("tbQuery", QStringLiteral("查询"), QStyle::SP_FileDialogContentsView));
    bar->addSeparator();
    place(tbFirst = addTool("tbFirst", QStringLiteral("首项"), QStyle::SP_MediaSkipBackward));
    place(tbPrior = addTool("tbPrior", QStringLiteral("前项"), QStyle::SP_MediaSeekBackward));
    place(tbNext = addTool("tbNext", QStringLiteral("后项"), QStyle::SP_MediaSeekForward));
    place(tbLast = addTool("tbLast", QStringLiteral("末项"), QStyle::SP_MediaSkipForward));
    bar->addSeparator();
    place(tbPrint = addTool("tbPrint", QStringLiteral("打印"), QStyle::SP_FileIcon));
    place(tbSet = addTool("tbSet", QStringLiteral("设置"), QStyle::SP_FileDialogInfoView));
    tbSet->setIcon(toolIcon(ToolIcon::ReportDesign));
    place(tbExpert = addTool("tbExpert", QStringLiteral("导出"), QStyle::SP_DialogSaveButton));
    bar->addSeparator();
    place(tbExit = addTool("tbExit", QStringLiteral("退出"), QStyle::SP_DialogCloseButton));

    // A click on the main part of 打印 prints format one (see the clicked connection below); the
    // arrow opens this menu with both formats.
    auto* printMenu = new QMenu(tbPrint);
    printMenu->setObjectName("pmPrint");
    actPrintFormat1 = printMenu->addAction(QStringLiteral("打印格式一"));
    actPrintFormat1->setObjectName("actPrintFormat1");
    actPrintFormat2 = printMenu->addAction(QStringLiteral("打印格式二"));
    actPrintFormat2->setObjectName("actPrintFormat2");
    tbPrint->setMenu(printMenu);
    tbPrint->setPopupMode(QToolButton::MenuButtonPopup);
    tbPrint->setMinimumWidth(60);

    connect(tbQuery, &QToolButton::clicked, this, &StatScreen::runQuery);
    connect(tbFirst, &QToolButton::clicked, this, &StatScreen::moveFirst);
    connect(tbPrior, &QToolButton::clicked, this, &StatScreen::movePrior);
    connect(tbNext, &QToolButton::clicked, this, &StatScreen::moveNext);
    connect(tbLast, &QToolButton::clicked, this, &StatScreen::moveLast);
    connect(tbPrint, &QToolButton::clicked, this, &StatScreen::printFormat1);
    connect(actPrintFormat1, &QAction::triggered, this, &StatScreen::printFormat1);
    connect(actPrintFormat2, &QAction::triggered, this, &StatScreen::printFormat2);
    connect(tbSet, &QToolButton::clicked, this, &StatScreen::design);
    connect(tbExpert, &QToolButton::clicked, this, &StatScreen::exportSheet);
    // 退出 closes the dialog as rejected.
    connect(tbExit, &QToolButton::clicked, this, &QDialog::reject);

    // Must run before the dates are set below and before any query: it creates the date pickers
    // and fills m_fieldWidgets, which filters() reads.
    QWidget* filterPanel = buildFilterPanel();

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName("DBGridEh1");
    DBGridEh1->setBuiltInColumns(spec.columns);
    DBGridEh1->setSourceModel(m_model);
    DBGridEh1->setTitleSorting(true);
    // The chart is rebuilt after each title sort, from the model's rows as they then stand.
    connect(DBGridEh1, &DataGrid::titleSorted, this, &StatScreen::fillChart);

    QWidget* body = DBGridEh1;
    if (spec.chart != StatChart::None) {
        auto* split = new QSplitter(Qt::Horizontal, this);
        split->setObjectName("Splitter1");
        split->setChildrenCollapsible(false);
        split->addWidget(DBGridEh1);
        if (spec.chart == StatChart::Labelled) {
            // A bar per row, each as high as its label needs: many rows make the chart taller
            // than the screen, and it scrolls. The chart draws only the rows in view, so
            // thousands of them cost no more than a screenful.
            auto* scroll = new QScrollArea(split);
            scroll->setObjectName("DBChart1Scroll");
            scroll->setWidgetResizable(true);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroll->setMinimumWidth(320);
            // DBChart1 holds whichever chart widget is made. fillChart looks at m_barChart and
            // m_lineChart to choose how to draw, and does nothing when neither is set.
            m_barChart = new BarListChart(scroll);
            m_barChart->setTitle(spec.chartTitle);
            DBChart1 = m_barChart;
            scroll->setWidget(m_barChart);
            split->addWidget(scroll);
        } else {
            m_lineChart = new QChartView(split);
            m_lineChart->setRenderHint(QPainter::Antialiasing);
            m_lineChart->setMinimumWidth(320);
            DBChart1 = m_lineChart;
            split->addWidget(m_lineChart);
        }
        DBChart1->setObjectName("DBChart1");
        split->setStretchFactor(0, 2);
        split->setStretchFactor(1, 3);
        // Drawn once with the still-empty model, so the chart area shows its axes and title before
        // the first query.
        fillChart();
        body = split;
    }

    // Four panels; runQuery writes the record count into panel 2.
    m_status = new ListStatusBar({{80}, {160}, {160}, {0, 1, ProgramPanelText()}}, this);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(4);
    lay->addWidget(bar);
    lay->addWidget(filterPanel);
    lay->addWidget(body, 1);
    lay->addWidget(m_status);

    // Opening: the period from the first of this month to now, unticked; the stored layout;
    // nothing to move through, print or export until the first query.
    const QDate firstDay(Clock::today().year(), Clock::today().month(), 1);
    // The second pair exists only when the spec has a settlement period, so a null from-picker
    // skips it. Both ends start unticked, so no period limits a query until one is ticked.
    for (auto [from, to] : {std::pair{dtpFromDate, dtpToDate}, std::pair{dtpFromDate1, dtpToDate1}}) {
        if (!from)
            continue;
        from->setDate(firstDay);
        to->setDateTime(Clock::now());
        from->setChecked(false);
        to->setChecked(false);
    }
    // The stored column layout is read under layoutKey, and the grid's layout name is set to
    // saveKey; the two keys may differ.
    LoadGridLayout(DBGridEh1, spec.layoutKey);
    DBGridEh1->setLayoutName(spec.saveKey);
    // The splitter exists only with a chart. Example: visible columns of 80, 120 and 100 give 300,
    // plus the frames, the row header, a scroll bar and 16 pixels of slack. The result is capped
    // at 3/5 of the 1100-pixel width set above, so never more than 660.
    if (auto* split = findChild<QSplitter*>("Splitter1")) {
        // the grid as wide as its columns, the chart beside it takes the rest
        int gridWidth = 2 * DBGridEh1->frameWidth() + DBGridEh1->verticalHeader()->width()
            + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 16;
        for (const GridColumn& c : DBGridEh1->currentColumns())
            gridWidth += c.visible ? c.width : 0;
        gridWidth = std::min(gridWidth, width() * 3 / 5);
        split->setSizes({gridWidth, width() - gridWidth});
    }
    // Navigation stays off until a query has rows to move through.
    EnableListNavigation(this, false);

    // Enter moves focus like Tab. Key presses in the children come to eventFilter.
    InstallEnterAsTab(this);
    WatchScreenKeys(this, this);
}

// `icon` is a QStyle::StandardPixmap passed as an int and cast back here.
QToolButton* StatScreen::addTool(const QString& name, const QString& text, int icon)
{
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    b->setIcon(style()->standardIcon(QStyle::StandardPixmap(icon)));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setMinimumWidth(48);
    return b;
}

// Row 0 holds the period pickers and spans all nine grid columns. Each field then takes a label
// and an input, four pairs to a row: the sixth field (i = 5) goes to row 2, columns 2 and 3. The
// include-open box takes the next free pair slot.
QWidget* StatScreen::buildFilterPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName("Panel1");
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(10, 4, 10, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);

    auto periodRow = [&](const QString& label, DateCheckEdit* from, DateCheckEdit* to) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(new QLabel(label, panel));
        row->addWidget(new QLabel(QStringLiteral("自"), panel));
        row->addWidget(from);
        row->addWidget(new QLabel(QStringLiteral("至"), panel));
        row->addWidget(to);
        return row;
    };
    dtpFromDate = makePicker(panel, "dtpFromDate");
    dtpToDate = makePicker(panel, "dtpToDate");
    auto* periods = periodRow(m_spec.periodLabel, dtpFromDate, dtpToDate);
    // Without a settlement label, dtpFromDate1 and dtpToDate1 stay null; filters() and the
    // constructor test for that.
    if (!m_spec.settledLabel.isEmpty()) {
        dtpFromDate1 = makePicker(panel, "dtpFromDate1");
        dtpToDate1 = makePicker(panel, "dtpToDate1");
        periods->addSpacing(24);
        periods->addLayout(periodRow(m_spec.settledLabel, dtpFromDate1, dtpToDate1));
    }
    periods->addStretch(1);
    constexpr int kPairsPerRow = 4;
    grid->addLayout(periods, 0, 0, 1, 2 * kPairsPerRow + 1);

    int i = 0;
    for (StatField field : m_spec.fields) {
        const FieldInfo info = infoOf(field);
        auto* label = new QLabel(QString::fromUtf8(info.label), panel);
        QWidget* input = addField(field);
        label->setBuddy(input);
        const int row = 1 + i / kPairsPerRow, column = 2 * (i % kPairsPerRow);
        grid->addWidget(label, row, column);
        grid->addWidget(input, row, column + 1);
        ++i;
    }
    if (m_spec.includeOpenBox) {
        cbIncludeOpen = new QCheckBox(QStringLiteral("包含未结帐"), panel);
        cbIncludeOpen->setObjectName("cbIncludeOpen");
        const int row = 1 + i / kPairsPerRow, column = 2 * (i % kPairsPerRow);
        grid->addWidget(cbIncludeOpen, row, column, 1, 2);
        // Ticking or unticking reruns the query at once; the toggled state itself is read later in
        // filters().
        connect(cbIncludeOpen, &QCheckBox::toggled, this, [this] { runQuery(); });
    }
    for (int c = 1; c < 2 * kPairsPerRow; c += 2)
        grid->setColumnStretch(c, 1);
    grid->setColumnStretch(2 * kPairsPerRow, 0);
    return panel;
}

// Drop-downs are editable, and text typed into them is never added to the list. The list is
// reloaded from its pick-list function whenever the box takes focus. Each widget is recorded under
// its field so fieldText can find it.
QWidget* StatScreen::addField(StatField field)
{
    const FieldInfo info = infoOf(field);
    QWidget* w;
    if (info.pickList) {
        auto* combo = new QComboBox(this);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        DmShow::RefillComboOnFocus(combo, info.pickList, DmShow::kDbFailed);
        w = combo;
    } else {
        w = new QLineEdit(this);
    }
    w->setObjectName(info.objectName);
    w->setMinimumWidth(120);
    m_fieldWidgets.insert(int(field), w);
    return w;
}

// A field the spec lacks has no widget: the lookup gives null, both casts fail, and the text is
// empty. A drop-down gives its current text, which can be typed text not in the list.
QString StatScreen::fieldText(StatField field) const
{
    QWidget* w = m_fieldWidgets.value(int(field));
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    return {};
}

// Without a second period, `settled` keeps its default, both ends unticked.
StatReports::Filters StatScreen::filters() const
{
    StatReports::Filters f;
    f.period = {dtpFromDate->isChecked(), dtpFromDate->date(), dtpToDate->isChecked(), dtpToDate->date()};
    if (dtpFromDate1)
        f.settled = {dtpFromDate1->isChecked(), dtpFromDate1->date(), dtpToDate1->isChecked(), dtpToDate1->date()};
    f.staff = fieldText(StatField::Staff);
    f.table = fieldText(StatField::Table);
    f.hall = fieldText(StatField::Hall);
    f.order = fieldText(StatField::Order);
    // Only one of the two guest fields is on a screen; whichever is present fills `guest`.
    f.guest = m_fieldWidgets.contains(int(StatField::GuestName)) ? fieldText(StatField::GuestName)
                                                                  : fieldText(StatField::GuestInfo);
    f.member = fieldText(StatField::Member);
    f.item = fieldText(StatField::Item);
    f.settlement = fieldText(StatField::Settlement);
    f.payKind = fieldText(StatField::PayKind);
    f.collector = fieldText(StatField::Collector);
    // False when the screen has no include-open box.
    f.includeOpen = cbIncludeOpen && cbIncludeOpen->isChecked();
    return f;
}

// Only the main period is named on prints and exports, never the settlement period.
QString StatScreen::periodText() const { return DmShow::DateRangeText(dtpFromDate, dtpToDate, QString()); }

QString StatScreen::panelText(int panel) const { return m_status->text(panel); }

// Returns false when the query is stopped or fails. A stop shows nothing; a failure is logged and
// shown as a message. A failure inside show() gets the open-failed message, and every other
// failure gets the database-failed one.
bool StatScreen::runQuery()
{
    QString error;
    const StatReports::Report report = m_spec.report;
    const StatReports::Filters f = filters();
    auto failed = [&](bool opening) {
        qWarning("%s: %s", qPrintable(m_spec.objectName), qPrintable(error));
        ShowMess(opening ? DmShow::kOpenFailed : DmShow::kDbFailed, MessageKind::Error);
        return false;
    };
    // The rows are read on a worker with a connection of its own while a progress dialog names
    // the work and can stop it; writing them into the scratch table and opening the first page
    // run here, in steps, in one transaction: a stopped or failed query changes nothing shown.
    SteppedWork work(this, QStringLiteral("正在查询“%1”，请稍候…").arg(windowTitle()));
    StatReports::Prepared prepared;
    bool read = false;
    bool aside = false;
    // The worker's connection spec is taken here, on the window's thread, before the work moves
    // aside.
    const Db::WorkerSpec spec = Db::workerSpec();
    // When no worker connection can be made, `aside` stays false and the rows are read below on
    // this thread instead, without a stop flag. `read`, `error` and `prepared` are shared with the
    // worker by reference.
    work.runAside(QStringLiteral("读取数据"), [&](WorkProgress& progress) {
        Db::WorkerConnection connection(spec);
        if (!connection.ok())
            return; // read here instead
        aside = true;
        // the reader looks at the dialog's 取消 between rows
        read = StatReports::prepare(report, f, &prepared, &error, progress.cancelFlag());
    });
    // Stopped while reading: the model and the scratch table are as they were.
    if (work.cancelled())
        return false;
    if (!aside)
        read = StatReports::prepare(report, f, &prepared, &error);
    if (!read)
        return failed(false);
    // Must come before the scratch table is emptied, since the model may be reading on from that
    // table.
    m_model->closeCursor(); // the scratch table may be what the model reads on from
    // Every return before the commit below leaves this transaction uncommitted.
    Transaction t;
    if (!t.active())
        return failed(false);
    const qsizetype rows = prepared.scratchRows.size();
    constexpr qsizetype kStepRows = 1000;
    // The table is emptied 5000 rows at a time, with a step before each batch, so the dialog can
    // stop even a long deletion. The loop ends once emptyScratch reports nothing left.
    for (bool empty = false; !empty;) {
        if (!work.step(0, 0, QStringLiteral("整理结果")))
            return false;
        if (!StatReports::emptyScratch(report, 5 * kStepRows, &empty, &error))
            return failed(false);
    }
    // Rows are written 1000 at a time, with progress shown as from/rows. Example: 2500 rows are
    // written in three steps, from 0, 1000 and 2000.
    for (qsizetype from = 0; from < rows; from += kStepRows) {
        if (!work.step(from, rows, QStringLiteral("写入结果")))
            return false;
        if (!StatReports::writeScratch(report, prepared, from, kStepRows, &error))
            return failed(false);
        // rows written are let go of here, step by step, not all at once at the end
        for (qsizetype k = from; k < std::min(rows, from + kStepRows); ++k)
            prepared.scratchRows[k] = QVariantList();
    }
    if (!StatReports::show(report, f, prepared, m_model, &error))
        return failed(true);
    // show() has already opened rows that the failed commit does not keep, so the model is emptied
    // rather than left on them.
    if (!t.commit()) {
        m_model->clear();
        return failed(false);
    }
    // A new result arrives in the query's own order, so any title sort mark from the previous
    // result is cleared.
    DBGridEh1->clearTitleSort();
    const int count = m_model->rowCount();
    // row numbers as wide as the largest one
    DBGridEh1->verticalHeader()->setFixedWidth(
        std::max(28, DBGridEh1->fontMetrics().horizontalAdvance(QString::number(count)) + 12));
    // Over a long list the rows follow the scroll bar when it is let go, not at every step of
    // a drag: a far jump reads its page once.
    DBGridEh1->verticalScrollBar()->setTracking(count <= SqlPageModel::kCachedPages * SqlPageModel::kPageRows);
    DBGridEh1->refresh();
    DBGridEh1->setCurrentRecord(0);
    m_status->setText(2, QStringLiteral("记录数/") + QString::number(count));
    EnableListNavigation(this, true);
    fillChart();
    // Half a million emptied rows' list, let go of on another thread: freeing it here held the
    // window up to 0.3 s after a long report.
    QThreadPool::globalInstance()->start([rows = std::move(prepared.scratchRows)]() mutable { rows = {}; });
    return true;
}

// The button states are set for standing on the first row: only 后项 and 末项 stay on.
void StatScreen::moveFirst()
{
    DBGridEh1->setCurrentRecord(0);
    tbFirst->setEnabled(false);
    tbPrior->setEnabled(false);
    tbNext->setEnabled(true);
    tbLast->setEnabled(true);
}

void StatScreen::moveLast()
{
    DBGridEh1->setCurrentRecord(DBGridEh1->recordCount() - 1);
    tbFirst->setEnabled(true);
    tbPrior->setEnabled(true);
    tbNext->setEnabled(false);
    tbLast->setEnabled(false);
}

// On the first row nothing moves; 首项 and 前项 are only disabled. 后项 and 末项 are enabled either way.
void StatScreen::movePrior()
{
    const int row = DBGridEh1->currentRecord();
    if (row > 0) {
        DBGridEh1->setCurrentRecord(row - 1);
    } else {
        tbFirst->setEnabled(false);
        tbPrior->setEnabled(false);
    }
    tbNext->setEnabled(true);
    tbLast->setEnabled(true);
}

// Mirrors movePrior: on the last row only 后项 and 末项 are disabled, and 首项 and 前项 are enabled.
void StatScreen::moveNext()
{
    const int row = DBGridEh1->currentRecord();
    if (row + 1 < DBGridEh1->recordCount()) {
        DBGridEh1->setCurrentRecord(row + 1);
    } else {
        tbNext->setEnabled(false);
        tbLast->setEnabled(false);
    }
    tbFirst->setEnabled(true);
    tbPrior->setEnabled(true);
}

// The template's memoDate receives the period text, and sCurKHname the login's company name.
ReportVariables StatScreen::reportVariables() const
{
    return {{"memoDate", periodText()}, {"sCurKHname", Login().CompanyName}};
}

// Format one fills the spec's report template from the model; format two prints the grid as shown,
// with the period text.
void StatScreen::printFormat1() { PrintReport(m_spec.templateName, m_model, reportVariables()); }

void StatScreen::printFormat2() { PrintGrid(DBGridEh1, m_spec.caption, 0, QStringLiteral("date"), periodText()); }

// The proxy lives on the stack, so it exists only for the duration of the DesignReport call.
void StatScreen::design()
{
    FirstRows rows(m_model, kDesignRows, nullptr);
    DesignReport(m_spec.templateName, &rows);
}

// The sheet is written from the grid under the spec's sheet name, with the period text.
void StatScreen::exportSheet() { ExportToExcel(DBGridEh1, m_spec.sheetName, true, periodText()); }

// Each call builds a whole new chart from the model's rows and swaps it into the view. By row, x
// is the row number from 1. By day, x is the start of the row's day in milliseconds since the
// epoch, and a row without a readable date is skipped. Its hover text is skipped with it, so
// pointTexts stays index for index with the series' points.
void StatScreen::fillChart()
{
    if (m_barChart) {
        fillLabelledChart();
        return;
    }
    if (!m_lineChart)
        return;
    auto* chart = new QChart;
    chart->setTitle(m_spec.chartTitle);
    QFont titleFont = chart->titleFont();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->legend()->hide();
    chart->setMargins(QMargins(4, 4, 8, 4));

    auto* series = new QLineSeries(chart);
    QStringList pointTexts; // what hovering over each point shows
    const int n = m_model->rowCount();
    const int valueColumn = m_model->fieldIndex(m_spec.chartValueField);
    const int dateColumn = m_model->fieldIndex(QStringLiteral("F_XFdate"));
    // Both bounds start at 0, so the value axis always includes zero: amounts from 50 to 120 give
    // a range of 0 to 120.
    double low = 0, high = 0;
    QDateTime first, last;
    for (int r = 0; r < n; ++r) {
        const double y = m_model->value(r, valueColumn).toDouble();
        double x = r + 1;
        if (m_spec.chart == StatChart::ByDay) {
            // Only the first ten characters are read, in the form yyyy-MM-dd, so any time part is
            // ignored.
            const QDate day = QDate::fromString(m_model->value(r, dateColumn).toString().left(10), "yyyy-MM-dd");
            if (!day.isValid())
                continue;
            const QDateTime moment = day.startOfDay();
            if (!first.isValid() || moment < first)
                first = moment;
            if (!last.isValid() || moment > last)
                last = moment;
            x = double(moment.toMSecsSinceEpoch());
        }
        series->append(x, y);
        pointTexts << (m_spec.chart == StatChart::ByDay ? QDateTime::fromMSecsSinceEpoch(qint64(x)).toString("yyyy-MM-dd")
                                                         : QStringLiteral("第%1行").arg(r + 1))
                + QStringLiteral("：") + chartAmount(y);
        low = std::min(low, y);
        high = std::max(high, y);
    }
    // markers on the points while they stand apart; the amount of any point shows when the
    // mouse rests on it
    series->setPointsVisible(series->count() <= kMarkedPoints);
    // The tooltip picks the point nearest the mouse along x alone. The texts are captured by
    // value, so each chart keeps its own.
    connect(series, &QLineSeries::hovered, this, [series, pointTexts](const QPointF& at, bool entered) {
        if (!entered) {
            QToolTip::hideText();
            return;
        }
        int nearest = -1;
        double best = 0;
        const QList<QPointF> points = series->points();
        for (int i = 0; i < points.size(); ++i) {
            const double d = std::fabs(points[i].x() - at.x());
            if (nearest < 0 || d < best) {
                nearest = i;
                best = d;
            }
        }
        if (nearest >= 0 && nearest < pointTexts.size())
            QToolTip::showText(QCursor::pos(), pointTexts[nearest]);
    });
    chart->addSeries(series);

    auto* values = new QValueAxis(chart);
    // All amounts 0 give low = high = 0, which would be an empty range; it becomes 0 to 1.
    values->setRange(low, high > low ? high : low + 1);
    values->applyNiceNumbers();
    // A span of 100 or more is labelled without decimals, a smaller span with two.
    values->setLabelFormat(high - low >= 100 ? QStringLiteral("%.0f") : QStringLiteral("%.2f"));
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
    if (m_spec.chart == StatChart::ByDay) {
        auto* days = new QDateTimeAxis(chart);
        // No dated row puts the axis on today. A single day d is widened to run from d−1 to d+1,
        // so the range is never empty.
        if (!first.isValid())
            first = last = Clock::today().startOfDay();
        if (first == last) {
            first = first.addDays(-1);
            last = last.addDays(1);
        }
        days->setRange(first, last);
        // Over 92 days the labels show year and month. Below six days there is one tick per day: a
        // three-day span gives 4 ticks. Six days or more give 7 ticks.
        days->setFormat(first.daysTo(last) > 92 ? QStringLiteral("yyyy-MM") : QStringLiteral("MM-dd"));
        days->setTickCount(first.daysTo(last) < 6 ? int(first.daysTo(last)) + 1 : 7);
        days->setLabelsAngle(-45);
        chart->addAxis(days, Qt::AlignBottom);
        series->attachAxis(days);
    } else {
        auto* rows = new QValueAxis(chart);
        const int points = int(series->count());
        // The axis runs from 1 to at least 2. Up to 11 points get one tick each, so 5 points give
        // ticks 1 to 5; more points get rounded tick spacing.
        rows->setRange(1, std::max(2, points));
        if (points > 11)
            rows->applyNiceNumbers();
        else
            rows->setTickCount(std::max(2, points));
        rows->setLabelFormat(QStringLiteral("%d"));
        chart->addAxis(rows, Qt::AlignBottom);
        series->attachAxis(rows);
    }
    // The view gives up the old chart when the new one is set, so it is deleted here, after the
    // swap.
    QChart* old = m_lineChart->chart();
    m_lineChart->setChart(chart);
    delete old;
}

void StatScreen::fillLabelledChart()
{
    // One bar per row, the row's name and its amount beside it on the left: every row can be
    // read however many there are and however large the amounts. The first row is at the top.
    const int n = m_model->rowCount();
    // The label column is F_CZcode, trimmed. Rows keep the model's order, so after a title sort
    // the bars follow the grid.
    const int valueColumn = m_model->fieldIndex(m_spec.chartValueField);
    const int keyColumn = m_model->fieldIndex(QStringLiteral("F_CZcode"));
    QStringList names;
    QList<double> amounts;
    names.reserve(n);
    amounts.reserve(n);
    for (int r = 0; r < n; ++r) {
        const double y = m_model->value(r, valueColumn).toDouble();
        names << m_model->value(r, keyColumn).toString().trimmed() + QStringLiteral("：") + chartAmount(y);
        amounts << y;
    }
    m_barChart->setRows(names, amounts);
}

// `target` is not used. The key is matched against the list buttons, and HandleListKey decides
// whether it was handled.
bool StatScreen::handleKey(QObject* target, QKeyEvent* e)
{
    ListKeyButtons keys;
    keys.first = tbFirst;
    keys.prior = tbPrior;
    keys.next = tbNext;
    keys.last = tbLast;
    keys.exit = tbExit;
    keys.query = tbQuery;
    return HandleListKey(e, keys);
}

// Catches key presses in the watched children that IsScreenKey accepts for this screen; anything
// else goes on to QDialog.
bool StatScreen::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (IsScreenKey(this, watched, key) && handleKey(watched, key))
            return true;
    }
    return QDialog::eventFilter(watched, e);
}

// Keys the list does not handle fall through to QDialog, which treats Escape as reject.
void StatScreen::keyPressEvent(QKeyEvent* e)
{
    if (!handleKey(this, e))
        QDialog::keyPressEvent(e);
}
