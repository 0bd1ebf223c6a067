/*
 * Tests that the grid loads column layouts stored as cfg_Grid rows, lets the user pick columns in
 * the chooser dialog, and writes visibility and order back. Each test opens a fresh TestEnv,
 * stores layout rows with addRow and feeds a dataset() model into a DataGrid. It then calls
 * LoadGridLayout, ChooseGridColumns or SaveGridLayout and checks the grid model or the stored
 * rows. The chooser is modal, so a zero-delay timer is queued before ChooseGridColumns to drive
 * the dialog once its event loop is running.
 */
#include "data/datagrid.h"
#include "data/dispfieldxz.h"
#include "testenv.h"
#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

namespace {
// Two-row dataset with the fields the test layout names.
QStandardItemModel* dataset(QObject* parent)
{
    // The header labels equal the F_FieldName values that the layout rows use, which is how a
    // layout row finds its source column.
    auto* m = new QStandardItemModel(0, 3, parent);
    m->setHorizontalHeaderLabels({"F_code", "F_name", "F_price"});
    m->appendRow({new QStandardItem("A1"), new QStandardItem("甲"), new QStandardItem()});
    // Prices are stored as doubles in EditRole so that number formats and the footer sum apply:
    // 1234.5 + 10.0 = 1244.5.
    m->item(0, 2)->setData(1234.5, Qt::EditRole);
    m->appendRow({new QStandardItem("A2"), new QStandardItem("乙"), new QStandardItem()});
    m->item(1, 2)->setData(10.0, Qt::EditRole);
    return m;
}

// Width is fixed at 70, read-only at 1 and alignment at 0, and the bound values follow the
// placeholder order: layout, field, caption, visible, format, footer, footer type, order.
void addRow(TestEnv& env, const QString& layout, const QString& field, const QString& caption, int visible,
            int order, const QString& format = {}, int footerType = 0, const QString& footer = {})
{
    QVERIFY(env.exec("insert into cfg_Grid(F_name,F_FieldName,F_Caption,F_Width,F_Visible,F_ReadOnly,"
                     "F_DisplayFormat,F_FooterValue,F_FooterType,F_Alignment,F_Order) values(?,?,?,70,?,1,?,?,?,0,?)",
                     {layout, field, caption, visible, format, footer, footerType, order}));
}
}

class TestDataGrid : public QObject {
    Q_OBJECT
private slots:
    void hiddenColumnChosenThenSaved()
    {
        TestEnv env;
        // Per the checks below, footer type 1 shows the stored footer text as it is, and footer
        // type 2 on price shows the column total.
        addRow(env, "TestGrid", "F_code", "编号", 1, 0, {}, 1, "合  计");
        // Visible is 0, so column 1 starts hidden and is the one the chooser later ticks.
        addRow(env, "TestGrid", "F_name", "名称", 0, 1);
        addRow(env, "TestGrid", "F_price", "价格", 1, 2, ",0.00##", 2);
        DataGrid grid;
        grid.setSourceModel(dataset(&grid));
        // The rows were stored as "TestGrid", so finding them under "testgrid" shows that the
        // lookup ignores case.
        QVERIFY(LoadGridLayout(&grid, "testgrid")); // layout names ignore letter case
        QCOMPARE(grid.gridModel()->columnCount(), 3);
        QVERIFY(grid.isColumnHidden(1));
        // 1234.5 under ",0.00##" gets a thousands separator and two fixed decimals, and its
        // optional decimals are dropped, giving "1,234.50".
        QCOMPARE(grid.gridModel()->data(grid.gridModel()->index(0, 2)).toString(), QString("1,234.50"));
        QCOMPARE(grid.footerText(0), QString("合  计"));
        QCOMPARE(grid.footerText(2), QString("1,244.50"));

        // Tick the hidden column in the chooser, then save.
        QTimer::singleShot(0, [] {
            // The timer fires inside the dialog's modal loop, so the active modal widget is the
            // chooser; item 1 stands for the hidden F_name column.
            auto* dlg = qobject_cast<TFrmDispFieldXZ*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            QCOMPARE(dlg->CheckListBox1->item(1)->checkState(), Qt::Unchecked);
            dlg->CheckListBox1->item(1)->setCheckState(Qt::Checked);
            // OK applies the ticks to the grid; Cancel in the next test discards them.
            dlg->btnOk->click();
        });
        // This call blocks until the queued lambda closes the dialog.
        ChooseGridColumns(&grid);
        QVERIFY(!grid.isColumnHidden(1));
        SaveGridLayout(&grid, "TestGrid");
        // Saving writes the new visible flag back to the F_name row.
        QCOMPARE(env.value("select F_Visible from cfg_Grid where F_FieldName='F_name'").toInt(), 1);
    }

    void chooserCancelChangesNothing()
    {
        TestEnv env;
        DataGrid grid;
        // No layout is loaded, so the built-in columns are the ones the chooser lists.
        grid.setBuiltInColumns({{"F_code", "编号"}, {"F_name", "名称"}});
        grid.setSourceModel(dataset(&grid));
        QTimer::singleShot(0, [] {
            auto* dlg = qobject_cast<TFrmDispFieldXZ*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            dlg->CheckListBox1->item(0)->setCheckState(Qt::Unchecked);
            dlg->btnCancel->click();
        });
        ChooseGridColumns(&grid);
        // Column 0 was unticked before Cancel, yet it stays shown.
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
        // This changes only the visual position and leaves the logical index as it was; saving
        // stores visual order, so price becomes 0, code 1 and name 2.
        grid.horizontalHeader()->moveSection(2, 0); // price first
        SaveGridLayout(&grid, "moved");
        QCOMPARE(env.value("select F_Order from cfg_Grid where F_name='moved' and F_FieldName='F_price'").toInt(), 0);
        QCOMPARE(env.value("select F_Order from cfg_Grid where F_name='moved' and F_FieldName='F_code'").toInt(), 1);
        QCOMPARE(env.value("select F_Order from cfg_Grid where F_name='moved' and F_FieldName='F_name'").toInt(), 2);
        // Loading again shows the saved order.
        DataGrid again;
        again.setSourceModel(dataset(&again));
        LoadGridLayout(&again, "moved");
        // A reload builds its columns in F_Order order, so price comes first.
        QCOMPARE(again.gridModel()->columns().first().field, QString("F_price"));
    }

    void layoutWithoutRowsKeepsBuiltInColumnsAndSavesNothing()
    {
        TestEnv env;
        // The row count taken here proves that the save below adds no rows for a layout that has
        // none.
        const int before = env.count("cfg_Grid");
        DataGrid grid;
        grid.setBuiltInColumns({{"F_code", "编号"}, {"F_name", "名称"}});
        grid.setSourceModel(dataset(&grid));
        LoadGridLayout(&grid, "no-such-layout");
        // With no layout rows, the two built-in columns stay in place.
        QCOMPARE(grid.gridModel()->columnCount(), 2);
        SaveGridLayout(&grid, "no-such-layout");
        QCOMPARE(env.count("cfg_Grid"), before);
        QCOMPARE(env.count("cfg_Grid", "F_name = 'no-such-layout'"), 0);
    }

    void unknownFieldIsSkippedAndQuotedValuesAreSafe()
    {
        TestEnv env;
        // A caption holding a quote, a percent sign and a backslash must be written back
        // unchanged, which the bound save preserves.
        addRow(env, "odd", "F_code", "编号'%\\", 1, 0);
        // F_missing has no source column, so it is skipped and only one column loads.
        addRow(env, "odd", "F_missing", "缺少", 1, 1);
        DataGrid grid;
        grid.setSourceModel(dataset(&grid));
        LoadGridLayout(&grid, "odd");
        QCOMPARE(grid.gridModel()->columnCount(), 1);
        SaveGridLayout(&grid, "odd");
        QCOMPARE(env.value("select F_Caption from cfg_Grid where F_name='odd' and F_FieldName='F_code'").toString(),
                 QString("编号'%\\"));
        // No user message was raised while loading or saving.
        QVERIFY(env.prompts.messages.isEmpty());
    }

    void sortsAndBlanksUnsetDates()
    {
        TestEnv env;
        auto* m = new QStandardItemModel(0, 2);
        m->setHorizontalHeaderLabels({"F_date", "F_amount"});
        m->appendRow({new QStandardItem("1900-08-14 00:00:00"), new QStandardItem()});
        m->item(0, 1)->setData(5.0, Qt::EditRole);
        m->appendRow({new QStandardItem("2024-03-05 10:00:00"), new QStandardItem()});
        m->item(1, 1)->setData(40.0, Qt::EditRole);
        m->appendRow({new QStandardItem("2024-03-04 10:00:00"), new QStandardItem()});
        m->item(2, 1)->setData(100.0, Qt::EditRole);
        DataGrid grid;
        // The date column carries a yyyy-MM-dd format; the amount column has none.
        grid.setBuiltInColumns({{"F_date", "日期", 100, true, true, "yyyy-MM-dd"}, {"F_amount", "数量"}});
        grid.setSourceModel(m);
        // Row 0 holds the 1900 date, which displays as empty text.
        QCOMPARE(grid.gridModel()->data(grid.gridModel()->index(0, 0)).toString(), QString());
        grid.setSortable(true);
        // Descending by amount gives 100, 40, 5, and whole doubles show without decimals.
        grid.sortByColumn(1, Qt::DescendingOrder);
        QCOMPARE(grid.gridModel()->data(grid.gridModel()->index(0, 1)).toString(), QString("100"));
        QCOMPARE(grid.gridModel()->data(grid.gridModel()->index(2, 1)).toString(), QString("5"));
        delete m;
    }
};

HEWU_TEST(TestDataGrid)
#include "test_datagrid.moc"
