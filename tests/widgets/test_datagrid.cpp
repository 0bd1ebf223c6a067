/*
 * Qt Test cases for DataGrid. Column layouts are read from cfg_Grid rows and written back by
 * LoadGridLayout and SaveGridLayout, and the column chooser dialog is driven from a timer. Title
 * clicks sort plain models and large paged SqlPageModel results, and long results come into the
 * view in steps. Each test builds its own TestEnv first, and the cfg_Grid rows or tables it needs
 * come from that environment. The helpers in the anonymous namespace build the two-row dataset,
 * add layout rows and click header titles. Modal dialogs are answered by a zero-delay single-shot
 * lambda, which is queued before the call that blocks in the dialog.
 */
#include "widgets/datagrid.h"
#include "data/database.h"
#include "widgets/dispfieldxz.h"
#include "data/sqlpagemodel.h"
#include "progresswatch.h"
#include "widgets/longwork.h"
#include "data/numberformat.h"
#include "testenv.h"
#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

namespace {

// While it lives, a long paged result comes into the grid in steps of `step` rows past the
// first `atOnce`, so a test needs no million rows to see it.
struct SmallShowSteps {
    // Changes a static GridModel setting, so it affects every grid until the destructor runs. Keep
    // each instance scoped inside one test.
    SmallShowSteps(int atOnce, int step) { GridModel::setShowSteps(atOnce, step); }
    // The call with no arguments restores the default steps. Because the destructor also runs when
    // a QVERIFY returns early, later tests are not affected.
    ~SmallShowSteps() { GridModel::setShowSteps(); }
};

// The grid over a paged source with sortable titles, shown.
void showSortable(DataGrid& grid, SqlPageModel* model, const QList<GridColumn>& columns)
{
    grid.setBuiltInColumns(columns);
    grid.setSourceModel(model);
    grid.setTitleSorting(true);
    // Gives the header enough width that each section can be hit by the click in clickGridTitle.
    grid.resize(400, 300);
    grid.show();
}

// A click on the title of a section, as the user gives it.
void clickGridTitle(DataGrid& grid, int section)
{
    QHeaderView* h = grid.horizontalHeader();
    // Clicks 10 pixels inside the section's left edge, at the header's vertical middle. For
    // example, with a 70-pixel section 0, a click on section 1 lands at x = 80. The section must
    // be visible and wider than 10 pixels.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(section) + 10, h->height() / 2));
}
// Two-row dataset with the fields the test layout names.
QStandardItemModel* dataset(QObject* parent)
{
    // The header labels match the cfg_Grid field names, so layout rows find their columns by these
    // names.
    auto* m = new QStandardItemModel(0, 3, parent);
    m->setHorizontalHeaderLabels({"F_code", "F_name", "F_price"});
    m->appendRow({new QStandardItem("A1"), new QStandardItem("甲"), new QStandardItem()});
    // Prices are stored as doubles, not text, so display formats and footer sums work on numbers.
    // The two prices, 1234.5 and 10, sum to 1244.5.
    m->item(0, 2)->setData(1234.5, Qt::EditRole);
    m->appendRow({new QStandardItem("A2"), new QStandardItem("乙"), new QStandardItem()});
    m->item(1, 2)->setData(10.0, Qt::EditRole);
    return m;
}

// Adds one cfg_Grid row with width 70, read-only 1 and alignment 0. The footer text and footer
// type default to empty and 0. A failing QVERIFY here returns only from this helper, but the test
// is still marked failed.
void addRow(TestEnv& env, const QString& layout, const QString& field, const QString& caption, int visible,
            int order, const QString& format = {}, int footerType = 0, const QString& footer = {})
{
    // The bound values follow the placeholders, so the footer text comes before the footer type
    // even though the parameters list them the other way round.
    QVERIFY(env.exec("insert into cfg_Grid(F_name,F_FieldName,F_Caption,F_Width,F_Visible,F_ReadOnly,"
                     "F_DisplayFormat,F_FooterValue,F_FooterType,F_Alignment,F_Order) values(?,?,?,70,?,1,?,?,?,0,?)",
                     {layout, field, caption, visible, format, footer, footerType, order}));
}
}

// Each private slot is one test. A slot ending in _data supplies rows to the slot of the same name
// without that suffix.
class TestDataGrid : public QObject {
    Q_OBJECT
private slots:
    void hiddenColumnChosenThenSaved()
    {
        TestEnv env;
        // Footer type 1 shows the footer text as given.
        addRow(env, "TestGrid", "F_code", "编号", 1, 0, {}, 1, "合  计");
        addRow(env, "TestGrid", "F_name", "名称", 0, 1);
        // Footer type 2 sums the column in its display format: 1234.5 + 10 gives "1,244.50".
        addRow(env, "TestGrid", "F_price", "价格", 1, 2, ",0.00##", 2);
        DataGrid grid;
        grid.setSourceModel(dataset(&grid));
        QVERIFY(LoadGridLayout(&grid, "testgrid")); // layout names ignore letter case
        QCOMPARE(grid.gridModel()->columnCount(), 3);
        QVERIFY(grid.isColumnHidden(1));
        // The format ",0.00##" adds a thousands separator and two fixed decimals, so 1234.5 is
        // shown as "1,234.50".
        QCOMPARE(grid.gridModel()->data(grid.gridModel()->index(0, 2)).toString(), QString("1,234.50"));
        QCOMPARE(grid.footerText(0), QString("合  计"));
        QCOMPARE(grid.footerText(2), QString("1,244.50"));

        // Tick the hidden column in the chooser, then save.
        QTimer::singleShot(0, [] {
            // The timer fires only once the chooser's modal loop is running, so the active modal
            // widget is the chooser. A QVERIFY here returns only from the lambda.
            auto* dlg = qobject_cast<TFrmDispFieldXZ*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            // Item 1 is F_name, the column with order 1. It starts unchecked because its layout
            // row has F_Visible 0.
            QCOMPARE(dlg->CheckListBox1->item(1)->checkState(), Qt::Unchecked);
            dlg->CheckListBox1->item(1)->setCheckState(Qt::Checked);
            dlg->btnOk->click();
        });
        // Blocks in the dialog until the queued lambda clicks OK.
        ChooseGridColumns(&grid);
        QVERIFY(!grid.isColumnHidden(1));
        SaveGridLayout(&grid, "TestGrid");
        QCOMPARE(env.value("select F_Visible from cfg_Grid where F_FieldName='F_name'").toInt(), 1);
    }

    // The last shown column fills the grid's width; a saved layout keeps its own width.
    void lastColumnFillsTheWidth()
    {
        TestEnv env;
        addRow(env, "wide", "F_code", "编号", 1, 0);
        addRow(env, "wide", "F_name", "名称", 1, 1);
        addRow(env, "wide", "F_price", "价格", 0, 2);
        DataGrid grid;
        grid.setSourceModel(dataset(&grid));
        LoadGridLayout(&grid, "wide");
        grid.resize(600, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QHeaderView* h = grid.horizontalHeader();
        // With F_price hidden, section 1 is the last shown column, so its right edge must reach
        // the viewport's width.
        QCOMPARE(h->sectionViewportPosition(1) + h->sectionSize(1), grid.viewport()->width());
        // Sections other than the last keep the 70-pixel width from their layout row.
        QCOMPARE(h->sectionSize(0), 70);
        SaveGridLayout(&grid, "wide");
        // The stretched last column saves its layout width of 70, not the width it was drawn with.
        QCOMPARE(env.value("select F_Width from cfg_Grid where F_name = 'wide' and F_FieldName = 'F_name'").toInt(), 70);
    }

    // With no layout loaded, the built-in columns are used. Cancel must drop the unchecking done
    // in the dialog.
    void chooserCancelChangesNothing()
    {
        TestEnv env;
        DataGrid grid;
        grid.setBuiltInColumns({{"F_code", "编号"}, {"F_name", "名称"}});
        grid.setSourceModel(dataset(&grid));
        QTimer::singleShot(0, [] {
            auto* dlg = qobject_cast<TFrmDispFieldXZ*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            dlg->CheckListBox1->item(0)->setCheckState(Qt::Unchecked);
            dlg->btnCancel->click();
        });
        ChooseGridColumns(&grid);
        QVERIFY(!grid.isColumnHidden(0));
    }

    void movedColumnsSaveNewOrder()
    {
        TestEnv env;
        addRow(env, "moved", "F_code", "编号", 1, 0);
        addRow(env, "moved", "F_name", "名称", 1, 1);
        addRow(env, "moved", "F_price", "价格", 1, 2);
        DataGrid grid;
        grid.setSourceModel(dataset(&grid));
        LoadGridLayout(&grid, "moved");
        // moveSection moves the visual position. The save writes F_Order from visual positions:
        // price 0, code 1, name 2.
        grid.horizontalHeader()->moveSection(2, 0); // price first
        SaveGridLayout(&grid, "moved");
        QCOMPARE(env.value("select F_Order from cfg_Grid where F_name='moved' and F_FieldName='F_price'").toInt(), 0);
        QCOMPARE(env.value("select F_Order from cfg_Grid where F_name='moved' and F_FieldName='F_code'").toInt(), 1);
        QCOMPARE(env.value("select F_Order from cfg_Grid where F_name='moved' and F_FieldName='F_name'").toInt(), 2);
        // Loading again shows the saved order.
        DataGrid again;
        again.setSourceModel(dataset(&again));
        LoadGridLayout(&again, "moved");
        // columns() lists the columns in the order saved for the layout.
        QCOMPARE(again.gridModel()->columns().first().field, QString("F_price"));
    }

    // A layout name with no cfg_Grid rows leaves the built-in columns in place. Saving it adds no
    // rows.
    void layoutWithoutRowsKeepsBuiltInColumnsAndSavesNothing()
    {
        TestEnv env;
        const int before = env.count("cfg_Grid");
        DataGrid grid;
        grid.setBuiltInColumns({{"F_code", "编号"}, {"F_name", "名称"}});
        grid.setSourceModel(dataset(&grid));
        LoadGridLayout(&grid, "no-such-layout");
        QCOMPARE(grid.gridModel()->columnCount(), 2);
        SaveGridLayout(&grid, "no-such-layout");
        QCOMPARE(env.count("cfg_Grid"), before);
        QCOMPARE(env.count("cfg_Grid", "F_name = 'no-such-layout'"), 0);
    }

    // Two cases are checked. F_missing has no column in the dataset, so only F_code is loaded. The
    // caption, which holds a quote, a percent sign and a backslash, must come back unchanged after
    // the save, with no message shown to the user.
    void unknownFieldIsSkippedAndQuotedValuesAreSafe()
    {
        TestEnv env;
        addRow(env, "odd", "F_code", "编号'%\\", 1, 0);
        addRow(env, "odd", "F_missing", "缺少", 1, 1);
        DataGrid grid;
        grid.setSourceModel(dataset(&grid));
        LoadGridLayout(&grid, "odd");
        QCOMPARE(grid.gridModel()->columnCount(), 1);
        SaveGridLayout(&grid, "odd");
        QCOMPARE(env.value("select F_Caption from cfg_Grid where F_name='odd' and F_FieldName='F_code'").toString(),
                 QString("编号'%\\"));
        // env.prompts collects the messages shown to the user, so an empty list means no error was
        // reported.
        QVERIFY(env.prompts.messages.isEmpty());
    }

    void sortsAndBlanksUnsetDates()
    {
        TestEnv env;
        // The model has no parent, so the test deletes it itself at the end.
        auto* m = new QStandardItemModel(0, 2);
        m->setHorizontalHeaderLabels({"F_date", "F_amount"});
        m->appendRow({new QStandardItem("1900-08-14 00:00:00"), new QStandardItem()});
        m->item(0, 1)->setData(5.0, Qt::EditRole);
        m->appendRow({new QStandardItem("2024-03-05 10:00:00"), new QStandardItem()});
        m->item(1, 1)->setData(40.0, Qt::EditRole);
        m->appendRow({new QStandardItem("2024-03-04 10:00:00"), new QStandardItem()});
        m->item(2, 1)->setData(100.0, Qt::EditRole);
        DataGrid grid;
        grid.setBuiltInColumns({{"F_date", "日期", 100, true, true, "yyyy-MM-dd"}, {"F_amount", "数量"}});
        grid.setSourceModel(m);
        // The test expects the 1900-08-14 value to show as an empty cell under the yyyy-MM-dd
        // format.
        QCOMPARE(grid.gridModel()->data(grid.gridModel()->index(0, 0)).toString(), QString());
        grid.setSortable(true);
        grid.sortByColumn(1, Qt::DescendingOrder);
        // Descending by amount gives 100, 40, 5. Whole numbers are shown without decimals.
        QCOMPARE(grid.gridModel()->data(grid.gridModel()->index(0, 1)).toString(), QString("100"));
        QCOMPARE(grid.gridModel()->data(grid.gridModel()->index(2, 1)).toString(), QString("5"));
        delete m;
    }

    // The rows are added in the amount order 40, 5, 100, so any other order seen later comes from
    // sorting.
    void sortableTitlesStartUnsortedThenToggle()
    {
        TestEnv env;
        auto* m = new QStandardItemModel(0, 2);
        m->setHorizontalHeaderLabels({"F_name", "F_amount"});
        for (auto [name, amount] : {std::pair{"乙", 40.0}, std::pair{"甲", 5.0}, std::pair{"丙", 100.0}}) {
            m->appendRow({new QStandardItem(QString::fromUtf8(name)), new QStandardItem()});
            m->item(m->rowCount() - 1, 1)->setData(amount, Qt::EditRole);
        }
        DataGrid grid;
        grid.setBuiltInColumns({{"F_name", "名称"}, {"F_amount", "数量"}});
        grid.setSourceModel(m);
        grid.setSortable(true);
        grid.resize(400, 200);
        grid.show();
        auto amountAt = [&](int row) { return grid.value(row, "F_amount").toDouble(); };
        // No mark and the query's order until a title is clicked.
        QCOMPARE(grid.horizontalHeader()->sortIndicatorSection(), -1);
        QCOMPARE(amountAt(0), 40.0);
        QCOMPARE(amountAt(2), 100.0);

        QHeaderView* h = grid.horizontalHeader();
        auto clickTitle = [&](int section) { clickGridTitle(grid, section); };
        // The first click on a title sorts ascending (5 first). A second click on the same title
        // switches to descending (100 first).
        clickTitle(1);
        QCOMPARE(h->sortIndicatorSection(), 1);
        QCOMPARE(h->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(amountAt(0), 5.0);
        clickTitle(1);
        QCOMPARE(h->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(amountAt(0), 100.0);
        // Another title after a descending one starts ascending again.
        clickTitle(0);
        QCOMPARE(h->sortIndicatorSection(), 0);
        QCOMPARE(h->sortIndicatorOrder(), Qt::AscendingOrder);
        // Re-reading the data keeps the chosen order.
        m->item(0, 1)->setData(1.0, Qt::EditRole);
        // Adding a row to the source must re-sort by the chosen title, name ascending. The check
        // compares only the first and last names.
        m->appendRow({new QStandardItem(QStringLiteral("丁")), new QStandardItem()});
        QCOMPARE(grid.recordCount(), 4);
        QVERIFY(QString::localeAwareCompare(grid.value(0, "F_name").toString(),
                                            grid.value(3, "F_name").toString()) <= 0);
        grid.hide();
        delete m;
    }

    // Over a large paged result, a title whose column no index serves reads the order behind
    // the progress dialog; 取消 there leaves the rows and the title's mark as they were.
    // Rows still to come into the view wait meanwhile.
    void largeSortReadsOrderBehindProgress()
    {
        TestEnv env;
        const int rows = 200000;
        QVERIFY(env.exec("create table big(id integer primary key, amount double precision)"));
        // Each amount is i·7919 mod 100003, so it lies between 0 and 100002. The test expects both
        // bounds to appear at the ends after sorting.
        QVERIFY(env.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
                         "insert into big(id, amount) select i, (i * 7919) % 100003 from n",
                         {rows}));
        PagedQuery q;
        q.select = "select id, amount from big";
        // Sorting by id is the query's own order, which the primary key's index serves.
        q.order = {SortTerm{"id"}};
        q.totalsSql = "select count(*) from big";
        SqlPageModel model;
        QVERIFY(model.open(q));
        DataGrid grid;
        showSortable(grid, &model, {{"id", "编号"}, {"amount", "金额"}});
        QHeaderView* h = grid.horizontalHeader();
        auto clickTitle = [&](int section) { clickGridTitle(grid, section); };
        {
            // Watch mode records the progress dialog's texts, while Stop mode cancels the dialog.
            ProgressWatch watch(ProgressWatch::Watch, 0);
            clickTitle(1);
            QVERIFY(watch.sawStartingWith(QStringLiteral("正在排序，请稍候…")));
        }
        QCOMPARE(h->sortIndicatorSection(), 1);
        // Ascending by amount gives 0 first and 100002 last. The middle row and its neighbours are
        // checked to be in order.
        QCOMPARE(grid.value(0, "amount").toDouble(), 0.0);
        QCOMPARE(grid.value(rows - 1, "amount").toDouble(), 100002.0);
        const double middle = grid.value(rows / 2, "amount").toDouble();
        QVERIFY(grid.value(rows / 2 - 1, "amount").toDouble() <= middle);
        QVERIFY(grid.value(rows / 2 + 1, "amount").toDouble() >= middle);
        {
            ProgressWatch watch(ProgressWatch::Stop, 0);
            clickTitle(1); // descending, stopped
            QVERIFY(watch.stopped);
        }
        // After the cancelled descending sort, the mark stays ascending on section 1 and the rows
        // keep their ascending order.
        QCOMPARE(h->sortIndicatorSection(), 1);
        QCOMPARE(h->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(grid.value(0, "amount").toDouble(), 0.0);
        clickTitle(0); // the own order's column: its index serves it, no dialog
        // Id 1 first shows the query's own order was restored without a dialog.
        QCOMPARE(grid.value(0, "id").toInt(), 1);

        // rows not yet shown wait while another order is read, and come in once it is stopped
        const SmallShowSteps steps(50000, 50000);
        // Reopening resets the model, so only the first 50000 of the 200000 rows are in the view.
        QVERIFY(model.open(q));
        GridModel* m = grid.gridModel();
        QCOMPARE(m->rowCount(), 50000);
        int shownWhileRead = -1;
        // Replaces the order reader with one that spins the event loop for 150 ms, records how
        // many rows are shown, and returns false, which the test treats as a stopped read.
        m->setSortReader([&](const PagedQuery&, SqlPageModel::SortedIds*) {
            QTest::qWait(150);
            shownWhileRead = m->rowCount();
            return false;
        });
        clickTitle(1);
        // No rows came in during the 150 ms wait, even though events were processed.
        QCOMPARE(shownWhileRead, 50000);
        // Once the read is stopped, the remaining steps resume and QTRY_COMPARE polls until all
        // 200000 rows are shown.
        QTRY_COMPARE(m->rowCount(), rows);
    }

    // A paged result of very many rows comes into the view in steps after its reset; counting
    // the rows, reading them, the last record and a later reset see the whole result at once.
    void longResultIsShownInSteps()
    {
        TestEnv env;
        QVERIFY(env.exec("create table big(id integer primary key)"));
        QVERIFY(env.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 2500) "
                         "insert into big(id) select i from n"));
        // With steps of 1000 rows past the first 1000, the 2500 rows are shown as 1000, then 2000,
        // then 2500.
        const SmallShowSteps steps(1000, 1000);
        auto query = [](int upTo) {
            PagedQuery q;
            q.select = QString("select id from big where id <= %1").arg(upTo);
            q.order = {SortTerm{"id"}};
            q.totalsSql = QString("select count(*) from big where id <= %1").arg(upTo);
            return q;
        };
        SqlPageModel model;
        QVERIFY(model.open(query(2500)));
        DataGrid grid;
        grid.setBuiltInColumns({{"id", "编号"}});
        grid.setSourceModel(&model);
        grid.resize(300, 300);
        grid.show();
        GridModel* m = grid.gridModel();
        // Right after the reset, only the first step is in the view.
        QCOMPARE(m->rowCount(), 1000);
        // recordCount and value() see the whole result, including row 2400, which is not yet
        // shown.
        QCOMPARE(grid.recordCount(), 2500);
        QCOMPARE(grid.value(2400, "id").toInt(), 2401);
        QTRY_COMPARE(m->rowCount(), 2500);
        // The vertical header must follow the shown row count.
        QCOMPARE(grid.verticalHeader()->count(), 2500);

        QVERIFY(model.open(query(2500)));
        QCOMPARE(m->rowCount(), 1000);
        // Moving to the last record brings in all 2500 rows at once, rather than waiting for the
        // steps.
        grid.moveRecord(RecordStep::Last);
        QCOMPARE(grid.currentRecord(), 2499);
        QCOMPARE(m->rowCount(), 2500);

        // a reset while the rows come in: the earlier result's steps stop
        QVERIFY(model.open(query(2500)));
        // Opening again at once stops the first reset's steps. The 1800-row result starts at 1000
        // and grows only to 1800.
        QVERIFY(model.open(query(1800)));
        QCOMPARE(m->rowCount(), 1000);
        QTRY_COMPARE(m->rowCount(), 1800);
        // The extra wait checks that no leftover step from the 2500-row result adds rows.
        QTest::qWait(50);
        QCOMPARE(m->rowCount(), 1800);
        QCOMPARE(grid.verticalHeader()->count(), 1800);
    }

    // A long scratch table (the connection's own temporary table) sorted by a title has its
    // order read in steps behind the dialog; 取消 there keeps the rows' order.
    void scratchTitleSortReadsOrderInSteps()
    {
        TestEnv env;
        // QSKIP ends the test here and reports it as skipped.
        if (Db::isServer())
            QSKIP("a scratch table on the server is sorted by the server");
        QVERIFY(env.exec("create temp table scratch(code text, amount double precision)"));
        // Every ninth amount is null, so 333 of the 3000 rows have no amount. Codes run from c1 to
        // c3000 in rowid order.
        QVERIFY(env.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
                         "insert into scratch(code, amount) select 'c' || i, case when i % 9 = 0 then null "
                         "else (i * 7919) % 1000 end from n"));
        PagedQuery q;
        q.table = "scratch";
        q.order = {SortTerm{"rowid"}};
        q.totalsSql = "select count(*) from scratch";
        SqlPageModel model;
        QVERIFY(model.open(q));
        DataGrid grid;
        showSortable(grid, &model, {{"code", "编号"}, {"amount", "金额"}});
        DialogAtOnce pace;
        QHeaderView* h = grid.horizontalHeader();
        auto clickTitle = [&](int section) { clickGridTitle(grid, section); };
        {
            ProgressWatch watch(ProgressWatch::Stop, 0);
            clickTitle(1);
            QVERIFY(watch.stopped);
        }
        // The cancelled first sort keeps the rowid order (c1 first) and sets no title mark.
        QCOMPARE(grid.value(0, "code").toString(), QString("c1"));
        QCOMPARE(h->sortIndicatorSection(), -1);
        {
            ProgressWatch watch(ProgressWatch::Watch, 0);
            clickTitle(1);
            QVERIFY(watch.sawStartingWith(QStringLiteral("正在排序，请稍候…")));
        }
        QSqlQuery sql(Db::connection());
        // SQLite places nulls first when sorting ascending, so rows 0 to 332 are the 333
        // null-amount rows. The checked rows 332 and 333 straddle that boundary, and rowid breaks
        // ties.
        QVERIFY(sql.exec("select code from scratch order by amount, rowid"));
        QStringList expected;
        while (sql.next())
            expected << sql.value(0).toString();
        for (int r : {0, 1, 332, 333, 1500, 2999})
            QCOMPARE(grid.value(r, "code").toString(), expected.at(r));
    }

    void readOnlyColumnsAndReadOnlyDatasets()
    {
        TestEnv env;
        GridColumn editable{"F_name", "名称"};
        // Columns are read-only unless readOnly is cleared, as the flags checked below show for
        // F_code.
        editable.readOnly = false;
        DataGrid grid;
        grid.setBuiltInColumns({{"F_code", "编号"}, editable});
        grid.setSourceModel(dataset(&grid));
        GridModel* gm = grid.gridModel();
        QVERIFY(!(gm->flags(gm->index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(gm->flags(gm->index(0, 1)) & Qt::ItemIsEditable);
        // setData refuses a read-only column and returns false.
        QVERIFY(!gm->setData(gm->index(0, 0), "X"));
        QVERIFY(gm->setData(gm->index(0, 1), QStringLiteral("丁")));
        QCOMPARE(grid.value(0, "F_name").toString(), QStringLiteral("丁"));

        // A query's rows take no edits: the column opens no editor either.
        QSqlQueryModel query;
        // QSqlQueryModel is a read-only model, so its cells cannot be edited.
        query.setQuery("select 'A' as F_code, 'B' as F_name", Db::connection());
        DataGrid fromQuery;
        fromQuery.setBuiltInColumns({{"F_code", "编号"}, editable});
        fromQuery.setSourceModel(&query);
        QVERIFY(fromQuery.recordCount() > 0);
        // Even a column marked editable gets no editable flag over this source.
        QVERIFY(!(fromQuery.gridModel()->flags(fromQuery.gridModel()->index(0, 1)) & Qt::ItemIsEditable));
    }

    void twoColumnsOfOneFieldSaveTheirOwnRows()
    {
        TestEnv env;
        // The work log shows F_OperDate twice: once as the date, once as the time.
        QVERIFY(env.count("cfg_Grid", "F_name = 'rzlistgl' and F_FieldName = 'F_OperDate'") == 2);
        auto* log = new QStandardItemModel(0, 3);
        log->setHorizontalHeaderLabels({"F_EmpName", "F_OperType", "F_OperDate"});
        log->appendRow({new QStandardItem("admin"), new QStandardItem("登录"),
                        new QStandardItem("2024-03-05 10:11:12")});
        DataGrid grid;
        grid.setSourceModel(log);
        LoadGridLayout(&grid, "rzlistgl");
        // Three source fields give four columns. Column 2 shows the date and column 3 the time.
        QCOMPARE(grid.gridModel()->columnCount(), 4);
        QCOMPARE(grid.gridModel()->data(grid.gridModel()->index(0, 2)).toString(), QString("2024-03-05"));
        QCOMPARE(grid.gridModel()->data(grid.gridModel()->index(0, 3)).toString(), QString("10:11:12"));
        // Moves the time column, logical index 3, to the front. setColumnWidth then changes the
        // date column's width, logical index 2.
        grid.horizontalHeader()->moveSection(3, 0); // time first
        grid.setColumnWidth(2, 123);
        SaveGridLayout(&grid, "rzlistgl");
        QVERIFY(env.prompts.messages.isEmpty());
        // The rows are found by caption because both share the field name.
        QCOMPARE(env.value("select F_DisplayFormat from cfg_Grid where F_name = 'rzlistgl' and F_Caption = '操作日期'")
                     .toString(),
                 QString("yyyy-MM-dd"));
        QCOMPARE(env.value("select F_Width from cfg_Grid where F_name = 'rzlistgl' and F_Caption = '操作日期'").toInt(),
                 123);
        QCOMPARE(env.value("select F_Order from cfg_Grid where F_name = 'rzlistgl' and F_Caption = '操作时间'").toInt(),
                 0);
        DataGrid again;
        again.setSourceModel(log);
        LoadGridLayout(&again, "rzlistgl");
        QCOMPARE(again.gridModel()->columns().first().caption, QString("操作时间"));
        // Reloaded in the saved order (time, name, type, date), the date column now sits at index
        // 3.
        QCOMPARE(again.gridModel()->data(again.gridModel()->index(0, 3)).toString(), QString("2024-03-05"));
        // log is shared by both grids and has no parent, so the test deletes it.
        delete log;
    }

    // Each data row pairs a delivered layout with the table or temporary table its fields come
    // from.
    void deliveredLayoutsNameTheirTablesFields_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("table");
        const QList<std::pair<const char*, const char*>> layouts = {
            {"empman", "t_employee"},          {"goodsetlist", "t_Goods"},       {"fangtaiset1", "t_ctInfo"},
            {"fangtaiset2", "t_czInfo"},       {"HYcltGL", "t_member"},          {"HYcltGL1", "t_xuFeiRec"},
            {"dlgMemXz", "t_member"},          {"canZhuoStatus", "t_kaiDanDetail"}, {"dlgCanZhuoXz", "t_czInfo"},
            {"dlgCanZhuoYdXz", "t_YuDingD"},   {"dlgCanZhuoKDxz", "t_kaiDanD"},  {"cyYuDingMan", "t_YuDingD"},
            {"cyKaiDanMan", "t_kaiDanD"},      {"AddXiaoFeiEdit", "t_Goods"},    {"AddXiaoFeiEdit1", "t_kaiDanDetail"},
            {"canZhuoJZedit", "t_kaiDanDetail"}, {"jblistgl", "JiaoBanR"},       {"rzlistgl", "LogRec"},
            {"YingYeDetailTJ", "tempDetail"},  {"YingYeTotalTJ", "tempTotal"},   {"CanZhuoDetailTJ", "t_kaiDanD"},
            {"CanZhuoTotalTJ", "tempTotal"},   {"GoodDetailTJ", "t_kaiDanDetail"}, {"GoodTotalTJ", "t_kaiDanDetail"},
            {"FWempDetailTJ", "tempDetail"},   {"FWempTotalTJ", "tempTotal"},
        };
        for (const auto& [layout, table] : layouts)
            QTest::newRow(layout) << QString(layout) << QString(table);
    }

    // Checks that every field in the layout exists in its table and that F_Order runs 0, 1, 2 and
    // so on, with no gaps or repeats.
    void deliveredLayoutsNameTheirTablesFields()
    {
        QFETCH(QString, layout);
        QFETCH(QString, table);
        TestEnv env;
        // The columns as a statement returns them, on either engine (temporary tables too).
        QSqlQuery q(Db::connection());
        // The condition 1 = 0 returns no rows, but record() still lists the statement's columns.
        QVERIFY(q.exec("select * from " + table + " where 1 = 0"));
        const QSqlRecord columns = q.record();
        QVERIFY(!columns.isEmpty());
        // The layout name comes from the fixed list in the _data slot and is placed into the SQL
        // text.
        QVERIFY(q.exec(QString("select F_FieldName, F_Order from cfg_Grid where F_name = '%1' order by F_Order")
                           .arg(layout)));
        int rows = 0;
        while (q.next()) {
            const QString field = q.value(0).toString();
            QVERIFY2(columns.indexOf(field) >= 0, qPrintable(field));
            QCOMPARE(q.value(1).toInt(), rows); // positions 0, 1, 2, ...
            ++rows;
        }
        QVERIFY(rows > 0);
    }

    // A state column's display format turns a code into its word. Code 0 gives an empty text.
    void stateColumnsShowTheirWords()
    {
        TestEnv env;
        auto format = [&](const char* layout) {
            return env.value("select F_DisplayFormat from cfg_Grid where F_name = ? and F_FieldName = 'F_status'",
                             {QString(layout)}).toString();
        };
        QCOMPARE(FormatValue(format("cyYuDingMan"), 2), QString("已入住"));
        QCOMPARE(FormatValue(format("cyYuDingMan"), 0), QString());
        QCOMPARE(FormatValue(format("cyKaiDanMan"), 1), QString("已结帐"));
        // the pickers show the code itself
        QCOMPARE(FormatValue(format("dlgCanZhuoYdXz"), 1), QString("1"));
    }
};

HEWU_TEST(TestDataGrid)
#include "test_datagrid.moc"
