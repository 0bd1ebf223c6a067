/*
 * Tests the code list editor TFrmCodeMan over t_code: opening its pages, adding, editing,
 * cancelling, deleting, input filtering and saving that fails midway. Each test drives the window
 * through its buttons and keys, then compares the grid against counts of t_code rows of the
 * current page's type. The helpers open a grid cell editor with its text selected, find the editor
 * of the current row, read a row's F_name, and press page buttons by object name; snapshot
 * serializes the whole table so a cancel can be shown to have written nothing.
 */
#include "widgets/datagrid.h"
#include "reference/codeman.h"
#include "testenv.h"
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {
// Every row of t_code in identity order, to compare the whole table before and after.
QString snapshot(const TestEnv& env)
{
    // The subquery orders by F_ID before group_concat joins id, type and name of every row, so any
    // insert, change or delete alters the string.
    return env.value("select group_concat(F_ID || ':' || F_type || ':' || F_name, '|') from "
                     "(select * from t_code order by F_ID) as c").toString();
}

// Opens the editor on column 0 of the row and selects its text, so typing replaces the old value;
// returns null when no line edit is open there.
QLineEdit* openCell(TFrmCodeMan& w, int row)
{
    DataGrid* g = w.grid();
    const QModelIndex idx = g->gridModel()->index(row, 0);
    g->setCurrentIndex(idx);
    g->edit(idx);
    auto* editor = qobject_cast<QLineEdit*>(g->indexWidget(idx));
    if (editor)
        editor->selectAll();
    return editor;
}

void choose(TFrmCodeMan& w, const char* page) { clickButton(&w, QString::fromLatin1(page)); }

// The open cell editor of the grid's current row.
QLineEdit* editorOf(TFrmCodeMan& w) { return qobject_cast<QLineEdit*>(w.grid()->indexWidget(w.grid()->currentIndex())); }

QString cell(TFrmCodeMan& w, int row) { return w.grid()->value(row, "F_name").toString(); }
}

class TestCodeMan : public QObject {
    Q_OBJECT
private slots:
    void opensOnDepartments()
    {
        TestEnv env;
        TFrmCodeMan w;
        w.show();
        shot(&w, "codeman");
        QCOMPARE(w.windowTitle(), QString("选项设置"));
        QCOMPARE(w.listKey(), QString("dept"));
        QCOMPARE(w.grid()->gridModel()->headerData(0, Qt::Horizontal).toString(), QString("部    门"));
        QCOMPARE(w.grid()->recordCount(), env.count("t_code", "F_type='dept'"));
        // While browsing, saving and cancelling are disabled and adding is allowed.
        QVERIFY(!w.tbSave->isEnabled() && !w.tbCancel->isEnabled() && w.tbNew->isEnabled());
        // Every page reads its own list.
        QStringList keys;
        // Each page's grid holds exactly the t_code rows whose type is that page's key.
        for (const auto& p : TFrmCodeMan::pages()) {
            choose(w, p.name);
            keys << w.listKey();
            QCOMPARE(w.grid()->recordCount(), env.count("t_code", "F_type=?", {w.listKey()}));
        }
        QCOMPARE(keys, QStringList({"dept", "empduty", "minzu", "goodtype", "unit", "khzjtype", "sktype", "xftype",
                                    "banci", "ifnew"}));
    }

    void addOnUnitPageStoresUnitKey()
    {
        TestEnv env;
        TFrmCodeMan w;
        w.show();
        choose(w, "tunit");
        QCOMPARE(w.grid()->gridModel()->headerData(0, Qt::Horizontal).toString(), QString("项目单位"));
        // Ctrl+A adds a row and enters editing.
        QTest::keyClick(w.grid(), Qt::Key_A, Qt::ControlModifier);
        QVERIFY(w.isEditing());
        // Page buttons are locked while editing, so unsaved rows cannot be left behind.
        clickButton(&w, "tdept");
        // The page button was ignored, so the unit page stays open.
        QCOMPARE(w.listKey(), QString("unit"));
        QLineEdit* editor = editorOf(w);
        QVERIFY(editor);
        typeText(editor, "斤");
        // Ctrl+S saves and ends editing, and the page buttons work again.
        QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!w.isEditing());
        QCOMPARE(env.count("t_code", "F_type='unit' and F_name='斤'"), 1);
        QVERIFY(w.findChild<QToolButton*>("tdept")->isEnabled());
    }

    void cancelThrowsAwayAddsAndEdits()
    {
        TestEnv env;
        const QString before = snapshot(env);
        TFrmCodeMan w;
        w.show();
        const int rows = w.grid()->recordCount();
        clickButton(&w, "tbNew");
        for (const char* name : {"甲", "乙", "丙"}) {
            auto* e = editorOf(w);
            QVERIFY(e);
            typeText(e, QString::fromUtf8(name));
            QTest::keyClick(e, Qt::Key_Down); // the next row
        }
        QCOMPARE(w.grid()->recordCount(), rows + 4); // three typed, one still blank
        // Besides the added rows, an existing row is changed so the cancel must undo both kinds of
        // edit.
        QLineEdit* changed = openCell(w, 0);
        QVERIFY(changed);
        typeText(changed, "改过的");
        QTest::keyClick(changed, Qt::Key_Return);
        QTRY_COMPARE(cell(w, 0), QString("改过的")); // the editor posts its row when the loop runs
        QTest::keyClick(w.grid(), Qt::Key_Escape); // Esc runs 取消 while editing
        QVERIFY(!w.isEditing());
        QVERIFY(w.isVisible());
        QCOMPARE(w.grid()->recordCount(), rows);
        // The first row shows its stored name again.
        QCOMPARE(cell(w, 0), QString("前厅部"));
        // The table is identical to before, row for row.
        QCOMPARE(snapshot(env), before);
    }

    void editSavesChangedRowsOnly()
    {
        TestEnv env;
        TFrmCodeMan w;
        w.show();
        clickButton(&w, "tbEdit");
        QLineEdit* e = openCell(w, 1);
        typeText(e, "后厨");
        clickButton(&w, "tbSave");
        // The count matching the grid shows the edit added no rows.
        QCOMPARE(env.count("t_code", "F_type='dept'"), w.grid()->recordCount());
        QCOMPARE(env.count("t_code", "F_type='dept' and F_name='后厨'"), 1);
        // Row 1 was renamed in place, so its old name no longer exists.
        QCOMPARE(env.count("t_code", "F_name='厨房部'"), 0);
    }

    void deleteIsWrittenAtOnce()
    {
        TestEnv env;
        TFrmCodeMan w;
        w.show();
        choose(w, "tbanci");
        const int before = env.count("t_code", "F_type='banci'");
        // The queued answer 2 declines the confirmation, so the count stays the same.
        env.prompts.answers.enqueue(2);
        clickButton(&w, "tbDel");
        QCOMPARE(env.prompts.messages.last().text, QString("真的要删除 \" 班    次 \"早班吗？"));
        QCOMPARE(env.prompts.messages.last().kind, 1);
        QCOMPARE(env.count("t_code", "F_type='banci'"), before);

        // The Delete key removes the current row, written to the table at once without pressing
        // save.
        QTest::keyClick(w.grid(), Qt::Key_Delete);
        QCOMPARE(env.count("t_code", "F_type='banci'"), before - 1);
        QCOMPARE(env.count("t_code", "F_name='早班'"), 0);
        QCOMPARE(w.grid()->recordCount(), before - 1);
    }

    void emptyListRefusesEditAndDelete()
    {
        TestEnv env;
        TFrmCodeMan w;
        w.show();
        choose(w, "tkhzjtype");
        // This page's list is empty in the test data.
        QCOMPARE(w.grid()->recordCount(), 0);
        clickButton(&w, "tbEdit");
        QCOMPARE(env.prompts.messages.last().text, QString("此表为空，没有记录需要修改！"));
        QCOMPARE(env.prompts.messages.last().kind, 3);
        QVERIFY(!w.isEditing());
        clickButton(&w, "tbDel");
        QCOMPARE(env.prompts.messages.last().text, QString("此表是空表，不需要删除！"));
        QCOMPARE(env.prompts.messages.last().kind, 0);
    }

    void pointsListTakesOnlyDigitsAndPoint()
    {
        TestEnv env;
        TFrmCodeMan w;
        w.show();
        choose(w, "txftype");
        clickButton(&w, "tbNew");
        QLineEdit* e = editorOf(w);
        QVERIFY(e);
        // Letters and other characters are dropped as typed, leaving only digits and the point.
        typeText(e, "1a2.b5元");
        QCOMPARE(e->text(), QString("12.5"));
        clickButton(&w, "tbSave");
        QCOMPARE(env.count("t_code", "F_type='xftype' and F_name='12.5'"), 1);
        // Other lists take any text.
        choose(w, "tdept");
        clickButton(&w, "tbNew");
        e = editorOf(w);
        typeText(e, "abc");
        QCOMPARE(e->text(), QString("abc"));
    }

    void oddTextIsStoredAsTyped()
    {
        TestEnv env;
        TFrmCodeMan w;
        w.show();
        choose(w, "tsktype");
        clickButton(&w, "tbNew");
        // Quotes, a percent sign and an underscore must be stored literally, not taken as SQL
        // quoting or LIKE wildcards.
        const QString odd = "O'Neil \"卡\" 100% _x";
        typeText(editorOf(w), odd);
        clickButton(&w, "tbSave");
        QCOMPARE(env.count("t_code", "F_type='sktype' and F_name=?", {odd}), 1);
        clickButton(&w, "tbRefresh");
        // After a refresh the new row is the grid's last.
        QCOMPARE(cell(w, w.grid()->recordCount() - 1), odd);
    }

    void failedSaveKeepsChangesAndWritesNothing()
    {
        TestEnv env;
        TFrmCodeMan w;
        w.show();
        clickButton(&w, "tbNew");
        typeText(editorOf(w), "新部门");
        typeText(openCell(w, 0), "新名字");
        // The insert fails after the update has run: neither may stay.
        QVERIFY(env.failWrites("no_insert", "insert", "t_code"));
        clickButton(&w, "tbSave");
        QCOMPARE(env.prompts.errorBoxes.size(), 1);
        QVERIFY(w.isEditing());
        // The grid keeps the unsaved edits and stays in editing, so the second save after
        // dropFault writes both rows.
        QCOMPARE(cell(w, 0), QString("新名字"));
        QCOMPARE(env.count("t_code", "F_name='新名字'"), 0);
        QCOMPARE(env.count("t_code", "F_name='前厅部'"), 1);
        QVERIFY(env.dropFault("no_insert", "t_code"));
        clickButton(&w, "tbSave");
        QCOMPARE(env.count("t_code", "F_name in ('新名字','新部门')"), 2);
    }

    void escClosesWhenBrowsing()
    {
        TestEnv env;
        TFrmCodeMan w;
        w.show();
        // Esc while browsing closes the window.
        QTest::keyClick(w.grid(), Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }
};

HEWU_TEST(TestCodeMan)
#include "test_codeman.moc"
