/*
 * Exercises the data-clearing screen, and the clearing service behind it, against a test database
 * that fill() gives one row per table. Each case ticks check boxes or sets the history cut-off,
 * presses Button1, and then checks three things: the row counts per table, the prompts TestEnv
 * logged in order, and which rows survive. Answers queued in env.prompts.answers decide each
 * question. The last case first calls DataClearing::clear directly with a WorkProgress to check
 * its step counting, then watches the progress dialog the window shows.
 */
#include "admin/dataclear.h"
#include "admin/services/dataclearing.h"
#include "testenv.h"
#include "data/workprogress.h"
#include <QApplication>
#include <QProgressDialog>
#include <QTimer>
#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

namespace {
// One row in every table a group empties, and archived orders around the cut-off.
void fill(const TestEnv& env)
{
    // The two t_kaiDanDold rows lie one second apart around the end of 31 January, and the two
    // t_kaiDanDetailold rows lie on either side of midnight, so historyCutOff can show that a
    // cut-off of 23:59:59 removes the first of each pair and keeps the second.
    for (const char* sql :
         {"insert into t_employee(F_Code,F_Name) values('1','a')", "insert into t_ctInfo(F_name,F_num) values('h',0)",
          "insert into t_czInfo(F_CTname,F_CZcode,F_status) values('h','A1',0)",
          "insert into t_member(F_name,F_hycode) values('m','001')", "insert into t_xuFeiRec(F_HYcode) values('001')",
          "insert into t_Goods(F_code,F_name) values('g','g')", "insert into T_goodJHrec(F_GoodCode) values('g')",
          "insert into LogRec(F_EmpName,F_OperType,F_OperDate) values('a','b','2024-01-01 00:00:00')",
          "insert into JiaoBanR(F_JBemp) values('a')", "insert into t_YuDingD(F_YDcode) values('YD1')",
          "insert into t_YuDingDold(F_ID,F_YDcode) values(9,'YD0')", "insert into t_kaiDanD(F_KDcode) values('KD1')",
          "insert into t_kaiDanDetail(F_KDcode) values('KD1')", "insert into t_jieZ(F_JZcode) values('JZ1')",
          "insert into t_kaiDanDold(F_ID,F_KDcode,F_JZtime) values(1,'old','2024-01-31 23:59:59')",
          "insert into t_kaiDanDold(F_ID,F_KDcode,F_JZtime) values(2,'new','2024-02-01 00:00:00')",
          "insert into t_kaiDanDetailold(F_ID,F_KDcode,F_date) values(1,'old','2024-01-31 12:00:00')",
          "insert into t_kaiDanDetailold(F_ID,F_KDcode,F_date) values(2,'new','2024-02-01 08:00:00')"})
        QVERIFY2(env.exec(sql), sql);
}
}

class TestDataClear : public QObject {
    Q_OBJECT
private slots:
    void groups_data()
    {
        // Check boxes are named by objectName and found with findChild, so a renamed box turns
        // into a null pointer in groups().
        QTest::addColumn<QStringList>("boxes");
        // Every table listed here must end with zero rows, and every other checked table must keep
        // the one row fill() gave it.
        QTest::addColumn<QStringList>("emptied");
        QTest::newRow("nothing") << QStringList{} << QStringList{};
        QTest::newRow("employees") << QStringList{"CheckBox1"} << QStringList{"t_employee"};
        QTest::newRow("halls and tables") << QStringList{"CheckBox2"} << QStringList{"t_ctInfo", "t_czInfo"};
        // Both boxes are ticked together, so this row checks only their union of three tables, not
        // which box empties which.
        QTest::newRow("both checkout groups")
            << QStringList{"CheckBox8", "CheckBox9"} << QStringList{"t_kaiDanD", "t_kaiDanDetail", "t_jieZ"};
        QTest::newRow("members and log") << QStringList{"CheckBox3", "CheckBox5"}
                                         << QStringList{"t_member", "t_xuFeiRec", "LogRec"};
    }

    // Each ticked group empties its tables and nothing else; nothing ticked still succeeds.
    void groups()
    {
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, emptied);
        TestEnv env;
        fill(env);
        TFrmDataClear w;
        // The cut-off date editor starts disabled and stays so until cbLSclear is ticked (see
        // historyCutOff).
        QVERIFY(!w.dtpToDate->isEnabled());
        for (const QString& name : boxes)
            w.findChild<QCheckBox*>(name)->click();
        w.Button1->click();
        // No answer is queued, yet clearing goes ahead, so the confirmation is accepted by
        // default; compare tickAllAndDecline, which queues 2 to decline.
        QCOMPARE(env.prompts.texts(), (QStringList{QStringLiteral("数据清理，将删除所有列表框所选中的所有数据表的数据，") + "\n"
                                                      + QStringLiteral("建议您在清理之前，备份当前数据，真的要清除当前数据吗？"),
                                                  QStringLiteral("数据清理成功！")}));
        // Each table holds exactly one row from fill(), so "count is zero" matches "listed in
        // emptied" exactly; for the "employees" row, for example, only t_employee reaches 0 and
        // t_ctInfo keeps its 1.
        for (const QString& table : {"t_employee", "t_ctInfo", "t_czInfo", "t_member", "t_xuFeiRec", "t_Goods",
                                     "T_goodJHrec", "LogRec", "JiaoBanR", "t_YuDingD", "t_kaiDanD", "t_kaiDanDetail",
                                     "t_jieZ", "t_YuDingDold"})
            QCOMPARE(env.count(table) == 0, emptied.contains(table));
        // With the history box unticked, neither archived order is touched, whatever else is
        // cleared.
        QCOMPARE(env.count("t_kaiDanDold"), 2);
    }

    // The history cut-off removes archived orders up to the moment and keeps later ones.
    void historyCutOff()
    {
        TestEnv env;
        fill(env);
        TFrmDataClear w;
        // The editors open on this fixed moment rather than on the current time.
        QCOMPARE(w.dtpToDate->date(), QDate(2004, 7, 21));
        QCOMPARE(w.dtpToTime->time(), QTime(13, 17, 40));
        // Ticking cbLSclear enables both editors. The moment set next is inclusive: 'old' at
        // 23:59:59 on 31 January goes, 'new' at 00:00:00 on 1 February stays, and the detail rows
        // at 12:00 and 08:00 split the same way.
        w.cbLSclear->click();
        QVERIFY(w.dtpToDate->isEnabled() && w.dtpToTime->isEnabled());
        w.dtpToDate->setDate(QDate(2024, 1, 31));
        w.dtpToTime->setTime(QTime(23, 59, 59));
        w.Button1->click();
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("数据清理成功！"));
        QCOMPARE(env.value("select F_KDcode from t_kaiDanDold").toString(), QString("new"));
        QCOMPARE(env.count("t_kaiDanDold"), 1);
        QCOMPARE(env.value("select F_KDcode from t_kaiDanDetailold").toString(), QString("new"));
        QCOMPARE(env.count("t_kaiDanDetailold"), 1);
        // The history group alone leaves the current orders in t_kaiDanD alone.
        QCOMPARE(env.count("t_kaiDanD"), 1);
    }

    // "全选" ticks all eleven, "不选" none; declining the question clears nothing.
    void tickAllAndDecline()
    {
        TestEnv env;
        fill(env);
        TFrmDataClear w;
        w.Button3->click();
        // There are eleven check boxes in all, and Button3 ticks every one of them.
        QCOMPARE(w.findChildren<QCheckBox*>().size(), 11);
        for (QCheckBox* b : w.findChildren<QCheckBox*>())
            QVERIFY(b->isChecked());
        // Answer 2 declines the question; t_employee still holding its row shows nothing was
        // deleted, even with every group ticked.
        env.prompts.answers << 2;
        w.Button1->click();
        QCOMPARE(env.count("t_employee"), 1);
        w.Button4->click();
        for (QCheckBox* b : w.findChildren<QCheckBox*>())
            QVERIFY(!b->isChecked());
    }

    // One failing statement: everything rolls back and the failure is shown.
    void failureRollsBack()
    {
        TestEnv env;
        fill(env);
        // With JiaoBanR dropped, the statement for CheckBox6's group fails. CheckBox1 is ticked
        // alongside it, and t_employee keeping its row shows that the employee delete did not stay
        // either.
        env.exec("drop table JiaoBanR");
        TFrmDataClear w;
        w.CheckBox1->click();
        w.CheckBox6->click();
        w.Button1->click();
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("操作失败，请检查连接..."));
        QCOMPARE(env.prompts.messages.last().kind, 3);
        QCOMPARE(env.count("t_employee"), 1);
    }

    // The clearing runs on a worker behind the progress dialog, each statement a step named
    // after its group.
    void progressNamesTheGroups()
    {
        TestEnv env;
        fill(env);
        WorkProgress progress;
        // Members and History give four steps, two tables each as in groups(). s.step reaching
        // s.steps means every statement reported its step, and the text is that of the last one,
        // the history group.
        QVERIFY(DataClearing::clear({DataClearing::Members, DataClearing::History}, QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59)),
                                    &progress));
        const WorkProgress::Snapshot s = progress.snapshot();
        QCOMPARE(s.step, 4);
        QCOMPARE(s.steps, 4);
        QCOMPARE(s.text, QStringLiteral("正在清除：清理历史资料"));

        QStringList titles;
        QTimer look;
        look.setInterval(0);
        // A zero-interval timer fires only on event-loop passes. The dialog label is therefore
        // captured only if the window keeps handling events while the click runs, and only the
        // first visible label is kept.
        connect(&look, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "dlgLongWork" && w->isVisible() && titles.isEmpty())
                    titles << qobject_cast<QProgressDialog*>(w)->labelText();
        });
        look.start();
        TFrmDataClear w;
        w.CheckBox1->click();
        w.Button1->click();
        look.stop();
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("数据清理成功！"));
        QCOMPARE(env.count("t_employee"), 0);
        QCOMPARE(titles.size(), 1);
        // The dialog's label begins with the overall title, unlike the per-step text WorkProgress
        // carries.
        QVERIFY(titles[0].startsWith(QStringLiteral("正在清理数据")));
    }
};

HEWU_TEST(TestDataClear)
#include "test_dataclear.moc"
