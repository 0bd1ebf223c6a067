/*
 * Tests the work-log screen TfrmRZlistGL against a TestEnv database that fill() seeds with four
 * LogRec rows and two JiaoBanR shift handovers. Most slots fix the Clock at 2024-03-05 18:00 so
 * the default date filters are predictable. Each slot builds a fresh environment, logs in as admin
 * and opens its own form. It then drives the filter widgets, tabs and tool buttons directly and
 * checks grid contents, the status panel, which buttons are enabled, and what env.prompts
 * recorded. The work-log tab shows nothing until tbQuery is clicked, while the shift tab fills as
 * soon as it is shown.
 */
#include "admin/rzlistgl.h"
#include "data/clock.h"
#include "testenv.h"
#include "widgets/datagrid.h"
#include "widgets/datecheckedit.h"
#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

namespace {
// Inserts one LogRec row through a parameterised statement; the timestamp is passed as text in
// "yyyy-MM-dd HH:mm:ss" form.
void log(const TestEnv& env, const QString& who, const QString& what, const QString& when)
{
    env.exec("insert into LogRec(F_EmpName,F_OperType,F_OperDate) values(?,?,?)", {who, what, when});
}

// Three log rows fall in March 2024 and one, li's, on 2024-02-20, so a filter starting on the
// month's first day drops only li. Both handovers are written here too.
void fill(const TestEnv& env)
{
    log(env, QStringLiteral("管理员"), QStringLiteral("操作员登录成功！"), "2024-03-01 08:00:00");
    log(env, "admin", QStringLiteral("压缩数据库！"), "2024-03-04 09:30:00");
    log(env, QStringLiteral("前台管理"), QStringLiteral("操作员登录成功！"), "2024-03-05 10:00:00");
    // The only row before March 1, which the "this month" row of logFilter expects to be left out.
    log(env, "li", QStringLiteral("操作员登录成功！"), "2024-02-20 10:00:00");
    // shift handovers as the front desk writes them
    env.exec("insert into JiaoBanR(F_fromDate,F_toDate,F_beginPrice,F_enterPrice,F_SJprice,F_BCprice,F_endPrice,"
             "F_banCI,F_JBemp,F_memo1) values('2024-03-04 08:00:00','2024-03-04 16:00:00',100,1250.5,1000,0,350.5,?,?,'')",
             {QStringLiteral("早班"), QStringLiteral("张三")});
    // The late shift by 李四 carries the memo "少收50" and ends at midnight starting the 5th; shiftTab
    // reads it back as row 1 and relies on that end date when filtering.
    env.exec("insert into JiaoBanR(F_fromDate,F_toDate,F_beginPrice,F_enterPrice,F_SJprice,F_BCprice,F_endPrice,"
             "F_banCI,F_JBemp,F_memo1) values('2024-03-04 16:00:00','2024-03-05 00:00:00',350.5,800,1000,0,150.5,?,?,?)",
             {QStringLiteral("晚班"), QStringLiteral("李四"), QStringLiteral("少收50")});
}
}

class TestRZlistGL : public QObject {
    Q_OBJECT
private slots:
    // Nothing is listed until "查询"; the filters start at the month's first day.
    void opensEmpty()
    {
        TestEnv env;
        env.loginAs("admin");
        // With the clock fixed at 2024-03-05 18:00, the defaults checked below are 2024-03-01
        // 00:00:01 as the start and 2024-03-05 23:59:59 as the end.
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(18, 0)));
        fill(env);
        TfrmRZlistGL w;
        // The seeded rows exist, yet the grid is empty because no query has run.
        QCOMPARE(w.DBGridEh1->recordCount(), 0);
        QCOMPARE(w.dtpFromDate->date(), QDate(2024, 3, 1));
        QCOMPARE(w.dtpFromTime->time(), QTime(0, 0, 1));
        QCOMPARE(w.dtpToDate1->date(), QDate(2024, 3, 5));
        QCOMPARE(w.dtpToTime1->time(), QTime(23, 59, 59));
        // Delete and export stay off until a query has run; logFilter checks that both turn on
        // afterwards.
        QVERIFY(!w.tbDel->isEnabled());
        QVERIFY(!w.tbExpert->isEnabled());
        QCOMPARE(w.DBGridEh1->gridModel()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("操作时间"));
    }

    // Each row gives whether the from and to date boxes are ticked, the operator text, and the
    // expected F_EmpName values. The expected lists run in F_OperDate order, e.g. li (02-20) comes
    // before 管理员 (03-01).
    void logFilter_data()
    {
        QTest::addColumn<bool>("from");
        QTest::addColumn<bool>("to");
        QTest::addColumn<QString>("oper");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("this month") << true << true << "" << QStringList{QStringLiteral("管理员"), "admin", QStringLiteral("前台管理")};
        QTest::newRow("no dates: everything") << false << false << "" << QStringList{"li", QStringLiteral("管理员"), "admin", QStringLiteral("前台管理")};
        // "管" matches 管理员 and the middle of 前台管理, so the operator text is matched anywhere in the
        // name, not only as a prefix.
        QTest::newRow("operator anywhere in the name") << false << false << QStringLiteral("管")
                                                       << QStringList{QStringLiteral("管理员"), QStringLiteral("前台管理")};
        // No name contains a percent sign, so the empty result shows the character is matched as
        // itself rather than as a wildcard that would match every row.
        QTest::newRow("percent typed literally") << false << false << "%" << QStringList{};
    }

    void logFilter()
    {
        QFETCH(bool, from);
        QFETCH(bool, to);
        QFETCH(QString, oper);
        QFETCH(QStringList, names);
        TestEnv env;
        env.loginAs("admin");
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(18, 0)));
        fill(env);
        TfrmRZlistGL w;
        w.dtpFromDate->setChecked(from);
        w.dtpToDate->setChecked(to);
        w.cbbEmpName->setEditText(oper);
        w.tbQuery->click();
        QStringList shown;
        for (int r = 0; r < w.DBGridEh1->recordCount(); ++r)
            shown << w.DBGridEh1->value(r, "F_EmpName").toString();
        QCOMPARE(shown, names);
        // Panel 2 reads "记录数/" plus the row count, e.g. "记录数/3" for the "this month" row.
        QCOMPARE(w.panelText(2), QStringLiteral("记录数/") + QString::number(names.size()));
        QVERIFY(w.tbDel->isEnabled());
        QVERIFY(w.tbExpert->isEnabled());
    }

    // Clearing deletes the whole log, whatever the filter shows, after the question.
    void clearWithFilter()
    {
        TestEnv env;
        env.loginAs("admin");
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(18, 0)));
        fill(env);
        TfrmRZlistGL w;
        w.cbbEmpName->setEditText("admin");
        w.tbQuery->click();
        QCOMPARE(w.DBGridEh1->recordCount(), 1);
        // The queued answer 2 turns the first question down, and all four rows remain. The second
        // click's question goes ahead and removes every row, not just the one the filter shows.
        env.prompts.answers << 2;
        w.tbDel->click();
        QCOMPARE(env.count("LogRec"), 4);
        w.tbDel->click();
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("真的要清除当前所有工作日志记录吗？"));
        QCOMPARE(env.count("LogRec"), 0);
        QCOMPARE(w.DBGridEh1->recordCount(), 0);
    }

    // The shift tab lists the handover records as soon as it is shown; its "清除" stays off.
    void shiftTab()
    {
        TestEnv env;
        env.loginAs("admin");
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(18, 0)));
        fill(env);
        TfrmRZlistGL w;
        // Switching to the shift tab loads both handovers with no query click.
        w.PageControl1->setCurrentIndex(1);
        QCOMPARE(w.DBGridEh2->recordCount(), 2);
        QCOMPARE(w.DBGridEh2->value(1, "F_memo1").toString(), QStringLiteral("少收50"));
        QCOMPARE(w.DBGridEh2->gridModel()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("交班金额"));
        QVERIFY(!w.tbDel->isEnabled());
        QCOMPARE(w.cbbBanCI->count(), 4); // blank + the three shifts
        // A partial shift name is enough: "晚" selects only the 晚班 handover.
        w.cbbBanCI->setEditText(QStringLiteral("晚"));
        w.tbQuery->click();
        QCOMPARE(w.DBGridEh2->recordCount(), 1);
        QCOMPARE(w.DBGridEh2->value("F_JBemp").toString(), QStringLiteral("李四"));
        w.cbbBanCI->setEditText(QString());
        w.cbbJBemp->setEditText(QStringLiteral("张"));
        // With "张" and an end date of 2024-03-04, only the early shift (ending 03-04 16:00)
        // matches.
        w.dtpToDate1->setDate(QDate(2024, 3, 4));
        w.tbQuery->click();
        QCOMPARE(w.DBGridEh2->recordCount(), 1);
        // Clearing the employee filter still leaves one row, because the end date keeps excluding
        // the late shift.
        w.cbbJBemp->setEditText(QString());
        w.tbQuery->click();
        QCOMPARE(w.DBGridEh2->recordCount(), 1); // the late shift was handed over on the 5th
        QVERIFY(!w.tbDel->isEnabled());
        // The delete button's state follows the tab: off on the shift tab, on again on the
        // work-log tab.
        w.PageControl1->setCurrentIndex(0);
        QVERIFY(w.tbDel->isEnabled());
    }

    // The filter boxes read their lists again when entered; an entry picked from them with the
    // mouse or the keys stays and filters.
    void picksFromTheFilterListsStick_data() { addPickByRows(); }
    // pickFromList picks an entry either with the mouse or with the keys, as the PickBy row says.
    void picksFromTheFilterListsStick()
    {
        QFETCH(PickBy, by);
        TestEnv env;
        env.loginAs("admin");
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(18, 0)));
        fill(env);
        TfrmRZlistGL w;
        w.show();
        // This row is written after the form is shown, so finding it in the list proves the box
        // re-reads its entries when entered.
        log(env, QStringLiteral("收银员"), QStringLiteral("操作员登录成功！"), "2024-03-05 11:00:00");
        pickFromList(w.cbbEmpName, QStringLiteral("收银员"), by); // written after the screen opened
        QCOMPARE(w.cbbEmpName->currentText(), QStringLiteral("收银员"));
        w.tbQuery->click();
        // 收银员 has exactly one log row, the one just added.
        QCOMPARE(w.DBGridEh1->recordCount(), 1);
        w.PageControl1->setCurrentIndex(1);
        // Both shift-tab boxes also re-read their lists, and a picked pair filters down to the
        // single late-shift handover.
        pickFromList(w.cbbBanCI, QStringLiteral("晚班"), by);
        pickFromList(w.cbbJBemp, QStringLiteral("李四"), by);
        QCOMPARE(w.cbbBanCI->currentText() + w.cbbJBemp->currentText(), QStringLiteral("晚班李四"));
        w.tbQuery->click();
        QCOMPARE(w.DBGridEh2->recordCount(), 1);
    }

    // A time picker is on exactly while its date box is ticked, on both tabs.
    void timesFollowTheirDates()
    {
        TestEnv env;
        env.loginAs("admin");
        TfrmRZlistGL w;
        w.show();
        // Each date box with its time picker: from and to on the work-log tab, then the ones
        // ending in 1 on the shift tab.
        const std::pair<DateCheckEdit*, QTimeEdit*> pairs[] = {{w.dtpFromDate, w.dtpFromTime},
                                                               {w.dtpToDate, w.dtpToTime},
                                                               {w.dtpFromDate1, w.dtpFromTime1},
                                                               {w.dtpToDate1, w.dtpToTime1}};
        for (const auto& [date, time] : pairs) {
            QCOMPARE(time->isEnabled(), date->isChecked());
            // Clicking the check box itself, not calling setChecked, goes through the widget's own
            // toggle path; the time picker must follow each change.
            date->checkBox()->click();
            QCOMPARE(time->isEnabled(), date->isChecked());
            // Takes a screenshot only once, for the work-log tab's from box while it is unticked.
            if (date == w.dtpFromDate)
                shot(&w, "worklog-from-unticked");
            date->checkBox()->click();
            QCOMPARE(time->isEnabled(), date->isChecked());
        }
    }

    // Navigation follows the position; print and export take the shown list.
    void navigationPrintExport()
    {
        TestEnv env;
        env.loginAs("admin");
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(18, 0)));
        fill(env);
        TfrmRZlistGL w;
        w.show();
        QTest::keyClick(w.cbbEmpName, Qt::Key_Q, Qt::ControlModifier); // "查询" from a filter box
        // The default month filter leaves three of the four log rows.
        QCOMPARE(w.DBGridEh1->recordCount(), 3);
        QCOMPARE(w.DBGridEh1->currentRecord(), 0);
        // At the first record, first and prior are off while next and last are on; the states
        // follow the position after each move.
        QVERIFY(!w.tbFirst->isEnabled() && !w.tbPrior->isEnabled());
        QVERIFY(w.tbNext->isEnabled() && w.tbLast->isEnabled());
        w.tbLast->click();
        QCOMPARE(w.DBGridEh1->currentRecord(), 2);
        QVERIFY(!w.tbNext->isEnabled() && w.tbPrior->isEnabled());
        // PageUp from the last of three records moves back one, to 1; Home then returns to 0.
        QTest::keyClick(&w, Qt::Key_PageUp);
        QCOMPARE(w.DBGridEh1->currentRecord(), 1);
        QTest::keyClick(&w, Qt::Key_Home);
        QCOMPARE(w.DBGridEh1->currentRecord(), 0);

        // Printing goes to a preview, which env.prompts records.
        w.tbPrint->click();
        QCOMPARE(env.prompts.previews.size(), 1);
        // The export name contains a space and Chinese characters. The queued answers are the file
        // name, filter choice 5 (which produces file + ".csv") and a reply of 2.
        const QString file = env.dir() + QStringLiteral("日志 导出");
        env.prompts.fileAnswers << file;
        env.prompts.filterAnswers << 5;
        env.prompts.answers << 2;
        w.tbExpert->click();
        // The save dialog opens in a folder named "工作日志列表".
        QCOMPARE(env.prompts.fileDialogDirs.last(), QStringLiteral("工作日志列表"));
        QFile csv(file + ".csv");
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(csv.readAll());
        QVERIFY(text.contains(QStringLiteral("前台管理")));
        // The export holds the shown rows, including 前台管理's time of 10:00:00.
        QVERIFY(text.contains("10:00:00"));

        // Escape inside the grid closes the whole form.
        QTest::keyClick(w.DBGridEh1, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }

    // Titles of the work-log grid sort it.
    void sorting()
    {
        TestEnv env;
        env.loginAs("admin");
        fill(env);
        TfrmRZlistGL w;
        // Only the from box is unticked; the clock is not fixed here, so the end date is the real
        // current day.
        w.dtpFromDate->setChecked(false);
        w.tbQuery->click();
        // Ascending on column 0 puts the Latin "admin" ahead of the Chinese names.
        w.DBGridEh1->sortByColumn(0, Qt::AscendingOrder);
        QCOMPARE(w.DBGridEh1->value(0, "F_EmpName").toString(), QString("admin"));
        // Sorting descending on column 2 brings 前台管理 to the top.
        w.DBGridEh1->sortByColumn(2, Qt::DescendingOrder);
        QCOMPARE(w.DBGridEh1->value(0, "F_EmpName").toString(), QStringLiteral("前台管理"));
    }
};

HEWU_TEST(TestRZlistGL)
#include "test_rzlistgl.moc"
