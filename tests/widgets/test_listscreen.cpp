#include "widgets/listscreen.h"
#include "data/sql.h"
#include "testenv.h"
#include <QComboBox>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QTest>
#include <QToolButton>

Q_DECLARE_METATYPE(ListReopen)

namespace {
// A list of one code list's entries (t_code), with Edit1 leaving out the entries it names.
class CodeListScreen : public ListScreen {
public:
    explicit CodeListScreen(ListReopen reopen) : ListScreen(spec(reopen), nullptr) {}

    bool confirm = true;   // the answer to 删除's question
    bool deleteFails = false;

protected:
    SqlStatus fillList(QSqlQueryModel* model) override
    {
        return Sql::fill(model, "select * from t_code where F_type = 'lst' and F_name <> ? order by F_ID",
                         {Edit1->text()});
    }
    bool confirmDelete() override { return confirm; }
    bool deleteCurrent(int id) override
    {
        return !deleteFails && Sql::exec("delete from t_code where F_ID = ?", {id}).ok;
    }

private:
    static ListScreenSpec spec(ListReopen reopen)
    {
        ListScreenSpec s;
        s.objectName = "frmCodeList";
        s.caption = "codes";
        s.size = QSize(500, 300);
        s.tools = StandardListTools("tbexport");
        s.columns = {GridColumn::make("F_name", "名称", 80), GridColumn::make("F_type", "类别", 80)};
        s.searches = {{"名称", "F_name"}};
        s.panels = {{80}, {80}, {80}, {0, 1, ProgramPanelText()}};
        s.reopen = reopen;
        return s;
    }
};

void addEntries(TestEnv& env, const QStringList& names)
{
    for (const QString& name : names)
        QVERIFY(env.exec("insert into t_code(F_type, F_name) values('lst', ?)", {name}));
}

QString current(const ListScreen& list) { return list.DBGridEh1->value("F_name").toString(); }
}

class TestListScreen : public QObject {
    Q_OBJECT
private slots:
    // Reading the list again places the current row as its description says, whether the
    // current record is still listed or not.
    void reopenPlacesTheRow_data()
    {
        QTest::addColumn<ListReopen>("reopen");
        QTest::addColumn<QString>("leftOut");
        QTest::addColumn<QString>("expected");
        // d (the fourth row) is current; leaving out a moves it up, leaving out d drops it.
        QTest::newRow("first, listed") << ListReopen::First << "a" << "b";
        QTest::newRow("same row, listed") << ListReopen::SameRow << "a" << "e";
        QTest::newRow("same record, listed") << ListReopen::SameRecord << "a" << "d";
        QTest::newRow("same record else first, listed") << ListReopen::SameRecordElseFirst << "a" << "d";
        QTest::newRow("first, gone") << ListReopen::First << "d" << "a";
        QTest::newRow("same row, gone") << ListReopen::SameRow << "d" << "e";
        QTest::newRow("same record, gone") << ListReopen::SameRecord << "d" << "e";
        QTest::newRow("same record else first, gone") << ListReopen::SameRecordElseFirst << "d" << "a";
    }
    void reopenPlacesTheRow()
    {
        QFETCH(ListReopen, reopen);
        QFETCH(QString, leftOut);
        QFETCH(QString, expected);
        TestEnv env;
        addEntries(env, {"a", "b", "c", "d", "e"});
        CodeListScreen list(reopen);
        list.show();
        QCOMPARE(list.panelText(2), QStringLiteral("记录数：5"));
        QCOMPARE(list.panelText(3), ProgramPanelText());
        QVERIFY(list.locate("F_name", "d"));
        list.Edit1->setText(leftOut);
        QVERIFY(list.openList());
        QCOMPARE(current(list), expected);
        QCOMPARE(list.panelText(2), QStringLiteral("记录数：4"));
        // Reading again at a record moves to it; one no longer listed keeps the row number.
        const int idOfB = env.value("select F_ID from t_code where F_name = 'b'").toInt();
        list.reopenAt(idOfB);
        QCOMPARE(current(list), QString("b"));
        list.reopenAtLast();
        QCOMPARE(current(list), QString("e"));
        QVERIFY(!list.tbLast->isEnabled() && list.tbFirst->isEnabled());
    }

    // 删除 deletes only when the question is answered yes and reads the list again at the same
    // row number; a failed delete leaves the list as it was.
    void deleteKeepsTheRowNumber()
    {
        TestEnv env;
        addEntries(env, {"a", "b", "c"});
        CodeListScreen list(ListReopen::SameRow);
        list.show();
        list.locate("F_name", "b");
        list.confirm = false;
        list.tbDel->click();
        QCOMPARE(env.count("t_code", "F_type = 'lst'"), 3);
        list.confirm = true;
        list.deleteFails = true;
        list.tbDel->click();
        QCOMPARE(list.panelText(2), QStringLiteral("记录数：3"));
        list.deleteFails = false;
        QTest::keyClick(list.DBGridEh1, Qt::Key_Delete);
        QCOMPARE(env.count("t_code", "F_type = 'lst'"), 2);
        QCOMPARE(current(list), QString("c"));
        QCOMPARE(list.panelText(2), QStringLiteral("记录数：2"));
    }

    // The keys: Enter moves to the next column in the grid and to the next field elsewhere;
    // Page Down moves down the list; 修改 on an empty list says so.
    void keys()
    {
        TestEnv env;
        addEntries(env, {"a", "b"});
        CodeListScreen list(ListReopen::SameRow);
        list.show();
        list.DBGridEh1->setFocus();
        QCOMPARE(list.DBGridEh1->currentIndex().column(), 0);
        QTest::keyClick(list.DBGridEh1, Qt::Key_Return);
        QCOMPARE(list.DBGridEh1->currentIndex().column(), 1);
        QTest::keyClick(list.DBGridEh1, Qt::Key_Return);
        QCOMPARE(list.DBGridEh1->currentIndex().column(), 0);
        QTest::keyClick(list.DBGridEh1, Qt::Key_PageDown);
        QCOMPARE(current(list), QString("b"));

        list.ComboBox1->setFocus();
        QTest::keyClick(list.ComboBox1, Qt::Key_Return);
        QVERIFY(!list.ComboBox1->hasFocus());

        QVERIFY(env.exec("delete from t_code where F_type = 'lst'"));
        list.openList();
        QTest::keyClick(list.DBGridEh1, Qt::Key_E, Qt::ControlModifier);
        QVERIFY(!env.prompts.messages.isEmpty());
        QCOMPARE(env.prompts.messages.last().text, QStringLiteral("此表为空，没有记录需要修改！"));
    }
};

HEWU_TEST(TestListScreen)
#include "test_listscreen.moc"
