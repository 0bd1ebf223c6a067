/*
 * Checks the shift handover dialog TdlgJiaoBanEdit and the handover service it uses. Each slot
 * inserts settlements with the helper below, fixes the clock with Clock::setFixed, and opens the
 * dialog with a login callback that counts its calls. The checks cover the computed period,
 * opening balance, takings and end balance, and the JiaoBanR and LogRec rows written when the
 * handover is confirmed. They also check refusal when a handover was saved meanwhile, and that
 * SQLite reads the takings sum through an index range. The bJBperOper setting switches between a
 * single chain of shifts and a chain per operator.
 */
#include "data/clock.h"
#include "data/configini.h"
#include "data/numberformat.h"
#include "data/database.h"
#include "data/session.h"
#include "widgets/numberedit.h"
#include "frontdesk/dlgjiaobanedit.h"
#include "frontdesk/services/handovers.h"
#include "frontdeskfixture.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>

namespace {
// fromCard goes into F_JZflag, the member code is always empty, and the operator defaults to
// admin.
void settlement(TestEnv& env, const QString& code, const QString& when, double amount, int fromCard = 0,
                const QString& oper = "admin")
{
    QVERIFY(env.exec("insert into t_jieZ(F_JZcode,F_JZdate,F_YSprice,F_JZflag,F_HyCode,F_operEmp) values(?,?,?,?,'',?)",
                     {code, when, amount, fromCard, oper}));
}
}

class TestHandover : public QObject {
    Q_OBJECT
private slots:
    void chainOfShifts_data()
    {
        QTest::addColumn<bool>("perOperator");
        QTest::addColumn<double>("firstTakings");
        QTest::addColumn<double>("firstEnd");
        QTest::addColumn<QString>("otherFrom");
        QTest::addColumn<double>("otherBegin");
        QTest::addColumn<double>("otherTakings");
        // One drawer: every settlement counts, whoever took it, and the next operator's
        // shift starts where admin's ended, with its balance.
        QTest::newRow("one chain") << false << 1000.3 << 920.35 << "2024-03-05 14:00:00" << 920.35 << 57.0;
        // Each counter its own drawer: another operator's settlements are theirs.
        QTest::newRow("a chain per operator") << true << 100.3 << 20.35 << "2000-01-01 00:00:01" << 0.0 << 900.0;
    }

    // The first shift starts in 2000 with nothing taken over; each later one starts where the
    // last ended and takes over its balance. A shift holds its start and not its end: a
    // settlement stamped at the handover second is in the next shift only. Card payments
    // count like cash.
    void chainOfShifts()
    {
        QFETCH(bool, perOperator);
        QFETCH(double, firstTakings);
        QFETCH(double, firstEnd);
        QFETCH(QString, otherFrom);
        QFETCH(double, otherBegin);
        QFETCH(double, otherTakings);
        TestEnv env;
        env.loginAs("admin");
        if (perOperator)
            QVERIFY(ConfigIni::shared().writeBool("config", "bJBperOper", true));
        QVERIFY(env.exec("update OperList set F_Name = 'admin'"));
        // Counted for admin's first shift, from 00:00:01 to before 14:00:00: 0.1 + 100.2 (card) +
        // 900 (收银乙, one chain only) = 1000.3, or 100.3 per operator. The 1999 settlement is before
        // the start and the 14:00:00 one is at the end.
        settlement(env, "JZ199912001", "1999-12-31 23:59:59", 1000);
        settlement(env, "JZ200001001", "2000-01-01 00:00:01", 0.1);
        settlement(env, "JZ202403001", "2024-03-05 12:00:00", 100.2, 1);
        settlement(env, "JZ202403002", "2024-03-05 14:00:00", 50);
        settlement(env, "JZ202403003", "2024-03-05 14:00:01", 7);
        settlement(env, "JZ202403004", "2024-03-05 13:00:00", 900, 0, QStringLiteral("收银乙"));
        int logins = 0;
        // The callback runs once for each confirmed handover, so logins counts handovers that went
        // through.
        const auto login = [&](QWidget*) { ++logins; };

        // The fixed clock becomes the end of the shift shown in lblToDate.
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 0, 0)));
        {
            TdlgJiaoBanEdit dlg(nullptr, login);
            dlg.show();
            shot(&dlg, "dlgjiaobanedit");
            QCOMPARE(dlg.windowTitle(), QStringLiteral("员工交班管理"));
            QCOMPARE(dlg.lblFromDate->text() + "|" + dlg.lblToDate->text(), QString("2000-01-01 00:00:01|2024-03-05 14:00:00"));
            QCOMPARE(dlg.ceBeginPrice->value(), 0.0);
            QCOMPARE(dlg.ceEnterPrice->value(), firstTakings);
            QCOMPARE(dlg.edtJBemp->text(), QString("admin"));
            QCOMPARE(dlg.ceEndPrice->value(), firstTakings); // nothing handed in, nothing added
            typeText(dlg.ceSJprice, "100");
            typeText(dlg.ceBCprice, "20.05");
            // End balance = takings − handed in + added: 1000.3 − 100 + 20.05 = 920.35, or 100.3 −
            // 100 + 20.05 = 20.35 per operator.
            QCOMPARE(dlg.ceEndPrice->value(), firstEnd);
            // Confirming without a shift name gives only a prompt: the dialog stays open and the
            // callback does not run.
            dlg.bbOK->click();
            QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("班次名称不能为空！")});
            QCOMPARE(logins, 0);
            dlg.cbbBanCI->setEditText(QStringLiteral("早班"));
            // The memo holds a quote, a percent sign and a newline, which must come back unchanged
            // in the stored row.
            dlg.Memo1->setPlainText(QStringLiteral("钱箱'少5%\n角"));
            dlg.bbOK->click();
            QVERIFY(!dlg.isVisible());
        }
        QCOMPARE(logins, 1);
        // Amounts are formatted with PlainNumber so that they compare with the concatenation the
        // database produces.
        QCOMPARE(env.value("select F_fromDate || '|' || F_toDate || '|' || F_beginPrice || '|' || F_enterPrice || '|' || "
                           "F_SJprice || '|' || F_BCprice || '|' || F_endPrice || '|' || F_banCI || '|' || F_JBemp || "
                           "'|' || F_memo1 from JiaoBanR")
                     .toString(),
                 QStringLiteral("2000-01-01 00:00:01|2024-03-05 14:00:00|0.0|%1|100.0|20.05|%2|早班|admin|"
                                "钱箱'少5%\n角")
                     .arg(PlainNumber(firstTakings), PlainNumber(firstEnd)));
        QCOMPARE(env.count("LogRec", "F_OperType = ?", {QStringLiteral("员工交班！")}), 1);

        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(22, 0, 0)));
        // The next shift starts at the previous end time and takes over 920.35 or 20.35 as its
        // opening balance.
        TdlgJiaoBanEdit next(nullptr, login);
        QCOMPARE(next.lblFromDate->text(), QString("2024-03-05 14:00:00"));
        QCOMPARE(next.ceBeginPrice->value(), firstEnd);
        QCOMPARE(next.ceEnterPrice->value(), 57.0); // 50 at the handover second and 7 after
        // Cancel writes nothing, so JiaoBanR still holds one row.
        next.bbCancel->click();
        QCOMPARE(env.count("JiaoBanR"), 1);

        // With one chain, 收银乙 continues from 14:00:00 with 57 taken. With a chain per operator,
        // their chain has no handover yet, so it starts at 2000-01-01 00:00:01 with 0 carried over
        // and their own 900.
        Login().OperName = QStringLiteral("收银乙");
        TdlgJiaoBanEdit other(nullptr, login);
        QCOMPARE(other.lblFromDate->text(), otherFrom);
        QCOMPARE(other.ceBeginPrice->value(), otherBegin);
        QCOMPARE(other.ceEnterPrice->value(), otherTakings);
        QCOMPARE(other.edtJBemp->text(), QStringLiteral("收银乙"));
    }

    void handoverOfAShiftHandedOverMeanwhile_data()
    {
        QTest::addColumn<bool>("perOperator");
        QTest::addColumn<QString>("meanwhileBy");
        QTest::addColumn<QString>("message");
        // With one chain, a handover by any operator ends the current shift. With a chain per
        // operator, only admin's own handover does.
        QTest::newRow("one chain") << false << QStringLiteral("沈勇")
                                   << QStringLiteral("当班已经由员工 \"沈勇\"交班，本班数据已重新读取，请核对后再交班！");
        QTest::newRow("a chain per operator") << true << "admin"
                                              << QStringLiteral("员工 \"admin\"的当班已经交班，不能重复交班！");
    }

    // A handover confirmed when the shift was handed over meanwhile (on another terminal) is
    // refused: the same settlements would be counted twice. The dialog reads the shift again
    // from that handover, and confirming again hands over from there.
    void handoverOfAShiftHandedOverMeanwhile()
    {
        QFETCH(bool, perOperator);
        QFETCH(QString, meanwhileBy);
        QFETCH(QString, message);
        TestEnv env;
        env.loginAs("admin");
        if (perOperator)
            QVERIFY(ConfigIni::shared().writeBool("config", "bJBperOper", true));
        // The dialog opened at 14:00 counts 80 + 5 = 85.
        settlement(env, "JZ202403001", "2024-03-05 12:00:00", 80);
        settlement(env, "JZ202403002", "2024-03-05 13:59:30", 5);
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 0, 0)));
        TdlgJiaoBanEdit dlg(nullptr, [](QWidget*) {});
        dlg.show();
        QCOMPARE(dlg.ceEnterPrice->value(), 85.0);
        dlg.cbbBanCI->setEditText(QStringLiteral("早班"));
        // This row is written after the dialog has read its shift, as if another terminal had
        // handed over at 13:59:00 with 575.5 left.
        QVERIFY(env.exec("insert into JiaoBanR(F_fromDate,F_toDate,F_enterPrice,F_endPrice,F_banCI,F_JBemp) "
                         "values('2000-01-01 00:00:01','2024-03-05 13:59:00',80,575.5,'早班',?)",
                         {meanwhileBy}));
        dlg.bbOK->click();
        QCOMPARE(env.prompts.texts(), QStringList{message});
        QVERIFY(dlg.isVisible());
        QCOMPARE(env.count("JiaoBanR"), 1);
        QCOMPARE(env.count("LogRec", "F_OperType = ?", {QStringLiteral("员工交班！")}), 0);
        // After the refusal the shift is read again from 13:59:00, with 575.5 carried over and
        // only the 5 settled at 13:59:30 as takings.
        QCOMPARE(dlg.lblFromDate->text(), QString("2024-03-05 13:59:00"));
        QCOMPARE(dlg.ceBeginPrice->value(), 575.5);
        QCOMPARE(dlg.ceEnterPrice->value(), 5.0);
        // The second confirmation passes, because no handover came in since the shift was read
        // again.
        dlg.bbOK->click();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(env.value("select F_fromDate || '|' || F_beginPrice || '|' || F_enterPrice || '|' || F_JBemp from JiaoBanR "
                           "order by F_ID desc limit 1").toString(),
                 QString("2024-03-05 13:59:00|575.5|5.0|admin"));
    }

    // The takings are read through a range of the index on the settlement time.
    void takingsReadARange()
    {
        SKIP_ON_SERVER("the plan read here is SQLite's; the server plans for itself");
        TestEnv env;
        QSqlQuery q(Db::connection());
        // Column 3 of SQLite's EXPLAIN QUERY PLAN output is the detail text. The check asks for a
        // covering index used with a range on F_JZdate.
        QVERIFY(q.exec("explain query plan select sum(F_YSprice) from t_jieZ where F_JZdate >= '2024-01-01 00:00:00' "
                       "and F_JZdate <= '2024-01-02 00:00:00'"));
        QStringList plan;
        while (q.next())
            plan << q.value(3).toString();
        QVERIFY2(plan.join(' ').contains("USING COVERING INDEX") && plan.join(' ').contains("F_JZdate>? AND F_JZdate<?"),
                 qPrintable(plan.join(' ')));
    }
};

HEWU_TEST(TestHandover)
#include "test_handover.moc"
