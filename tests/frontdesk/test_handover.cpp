#include "data/clock.h"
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
    // The first shift starts in 2000 with nothing taken over; each later one starts where the
    // operator's last ended and takes over its balance. A shift holds its start and not its
    // end: a settlement stamped at the handover second is in the next shift only. Card
    // payments count like cash; another operator's settlements are theirs.
    void chainOfShifts()
    {
        TestEnv env;
        env.loginAs("admin");
        QVERIFY(env.exec("update OperList set F_Name = 'admin'"));
        settlement(env, "JZ199912001", "1999-12-31 23:59:59", 1000);
        settlement(env, "JZ200001001", "2000-01-01 00:00:01", 0.1);
        settlement(env, "JZ202403001", "2024-03-05 12:00:00", 100.2, 1);
        settlement(env, "JZ202403002", "2024-03-05 14:00:00", 50);
        settlement(env, "JZ202403003", "2024-03-05 14:00:01", 7);
        settlement(env, "JZ202403004", "2024-03-05 13:00:00", 900, 0, QStringLiteral("收银乙"));
        int logins = 0;
        const auto login = [&](QWidget*) { ++logins; };

        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 0, 0)));
        {
            TdlgJiaoBanEdit dlg(nullptr, login);
            dlg.show();
            QCOMPARE(dlg.windowTitle(), QStringLiteral("员工交班管理"));
            QCOMPARE(dlg.lblFromDate->text() + "|" + dlg.lblToDate->text(), QString("2000-01-01 00:00:01|2024-03-05 14:00:00"));
            QCOMPARE(dlg.ceBeginPrice->value(), 0.0);
            QCOMPARE(dlg.ceEnterPrice->value(), 100.3);
            QCOMPARE(dlg.edtJBemp->text(), QString("admin"));
            QCOMPARE(dlg.ceEndPrice->value(), 100.3); // nothing handed in, nothing added
            typeText(dlg.ceSJprice, "100");
            typeText(dlg.ceBCprice, "20.05");
            QCOMPARE(dlg.ceEndPrice->value(), 20.35);
            dlg.bbOK->click();
            QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("班次名称不能为空！")});
            QCOMPARE(logins, 0);
            dlg.cbbBanCI->setEditText(QStringLiteral("早班"));
            dlg.Memo1->setPlainText(QStringLiteral("钱箱'少5%\n角"));
            dlg.bbOK->click();
            QVERIFY(!dlg.isVisible());
        }
        QCOMPARE(logins, 1);
        QCOMPARE(env.value("select F_fromDate || '|' || F_toDate || '|' || F_beginPrice || '|' || F_enterPrice || '|' || "
                           "F_SJprice || '|' || F_BCprice || '|' || F_endPrice || '|' || F_banCI || '|' || F_JBemp || "
                           "'|' || F_memo1 from JiaoBanR")
                     .toString(),
                 QStringLiteral("2000-01-01 00:00:01|2024-03-05 14:00:00|0.0|100.3|100.0|20.05|20.35|早班|admin|"
                                "钱箱'少5%\n角"));
        QCOMPARE(env.count("LogRec", "F_OperType = ?", {QStringLiteral("员工交班！")}), 1);

        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(22, 0, 0)));
        TdlgJiaoBanEdit next(nullptr, login);
        QCOMPARE(next.lblFromDate->text(), QString("2024-03-05 14:00:00"));
        QCOMPARE(next.ceBeginPrice->value(), 20.35);
        QCOMPARE(next.ceEnterPrice->value(), 57.0); // 50 at the handover second and 7 after
        next.bbCancel->click();
        QCOMPARE(env.count("JiaoBanR"), 1);

        // The other operator's first shift holds their own settlement only.
        Login().OperName = QStringLiteral("收银乙");
        TdlgJiaoBanEdit other(nullptr, login);
        QCOMPARE(other.lblFromDate->text(), QString("2000-01-01 00:00:01"));
        QCOMPARE(other.ceBeginPrice->value(), 0.0);
        QCOMPARE(other.ceEnterPrice->value(), 900.0);
        QCOMPARE(other.edtJBemp->text(), QStringLiteral("收银乙"));
    }

    // A handover confirmed when the operator's shift was handed over meanwhile (on another
    // terminal) is refused: the same settlements would be counted twice.
    void handoverOfAShiftHandedOverMeanwhile()
    {
        TestEnv env;
        env.loginAs("admin");
        settlement(env, "JZ202403001", "2024-03-05 12:00:00", 80);
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 0, 0)));
        TdlgJiaoBanEdit dlg(nullptr, [](QWidget*) {});
        dlg.show();
        dlg.cbbBanCI->setEditText(QStringLiteral("早班"));
        QVERIFY(env.exec("insert into JiaoBanR(F_fromDate,F_toDate,F_enterPrice,F_endPrice,F_banCI,F_JBemp) "
                         "values('2000-01-01 00:00:01','2024-03-05 13:59:00',80,80,'早班','admin')"));
        dlg.bbOK->click();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("员工 \"admin\"的当班已经交班，不能重复交班！")});
        QVERIFY(dlg.isVisible());
        QCOMPARE(env.count("JiaoBanR"), 1);
        QCOMPARE(env.count("LogRec", "F_OperType = ?", {QStringLiteral("员工交班！")}), 0);
    }

    // The takings are read through a range of the index on the settlement time.
    void takingsReadARange()
    {
        SKIP_ON_SERVER("the plan read here is SQLite's; the server plans for itself");
        TestEnv env;
        QSqlQuery q(Db::connection());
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
