/*
 * Qt Test cases for the table checkout dialog TfrmCanZhuoJZedit and the payment window TFrmFKman
 * it opens. Each test method builds a TestEnv, seeds one open order through fixture, opens the
 * dialog and drives it with clicks and typed keys. Fx::whenShown registers a callback that runs
 * once the payment window appears, so it is set up before the bbJieZ click that opens that window.
 * Assertions check the widgets, the prompts recorded in env.prompts, and the rows written to
 * t_jieZ, t_kaiDanDold, t_kaiDanDetailold and LogRec. The *_data methods supply rows that the
 * same-named test reads back with QFETCH.
 */
#include "widgets/buttonedit.h"
#include "data/clock.h"
#include "widgets/datagrid.h"
#include "data/money.h"
#include "widgets/numberedit.h"
#include "widgets/prompts.h"
#include "widgets/radiogroup.h"
#include "output/reportlayer.h"
#include "frontdesk/canzhuojzedit.h"
#include "data/session.h"
#include "frontdesk/fkman.h"
#include "frontdesk/services/consumption.h"
#include "data/database.h"
#include "data/numberformat.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include "frontdeskfixture.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {
// T1 with the open order of member HY001: 38 x 1 and 10.1 x 3 = 68.3.
void fixture(TestEnv& env)
{
    env.loginAs("admin");
    // Pins the clock so that the settle time and the generated codes are predictable, and the
    // settle time can be compared as text.
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(20, 15, 30)));
    Fx::table(env, "T1", QStringLiteral("大厅"), 2);
    Fx::order(env, "KD202403001", "T1", QStringLiteral("大厅"), QStringLiteral("王五"), "HY001");
    Fx::line(env, "KD202403001", "T1", "G01", 38, 1);
    Fx::line(env, "KD202403001", "T1", "G02", 10.1, 3);
    Fx::member(env, "HY001", QStringLiteral("王五"), "138", QStringLiteral("可  用"), 100, 10);
    // The balance is forced to 500 after the top-up, so ceBeginJE is expected to show exactly 500
    // whatever topUp itself writes.
    Fx::topUp(env, "HY001", 500);
    QVERIFY(env.exec("update t_member set F_beginJE = 500 where F_hycode = 'HY001'"));
    // This cashier is the name that paymentWindow types into cbbSKemp and later expects in the
    // stored F_SKemp.
    QVERIFY(env.exec(QStringLiteral("insert into t_employee(F_Code,F_Name,F_Flag) values('001','小李',0)")));
    // Selects the table whose open order the dialog loads when it is constructed.
    CurTable().sCurCZcode = "T1";
}

// Sends real key clicks to the ratio combo's line edit so that its key filtering runs, which
// setEditText would skip; the keys are expected to be ASCII because toLatin1 is used.
void typeRatio(TfrmCanZhuoJZedit& s, const QString& keys)
{
    for (const QChar c : keys)
        QTest::keyClick(s.cbbXFtype->lineEdit(), c.toLatin1());
}
}

class TestCheckout : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheLatestOrder()
    {
        TestEnv env;
        fixture(env);
        // An earlier settlement coded ...004 already exists, so the dialog is expected to propose
        // the next number, ...005.
        QVERIFY(env.exec("insert into t_jieZ(F_JZcode,F_JZdate,F_YSprice) values('JZ202403004','2024-03-01 10:00:00',1)"));
        TfrmCanZhuoJZedit s;
        s.show();
        shot(&s, "canzhuojzedit");
        QCOMPARE(s.windowTitle(), QStringLiteral("客房收银结帐"));
        QCOMPARE(s.lblJZcode->text(), QString("JZ202403005"));
        QCOMPARE(s.edtKDcode->text() + "|" + s.edtKDtime->text() + "|" + s.edtJZtime->text(),
                 QString("KD202403001|2024-03-05 12:00:00|2024-03-05 20:15:30"));
        // 38 x 1 + 10.1 x 3 = 38 + 30.3 = 68.3.
        QCOMPARE(s.total(), 68.3);
        QCOMPARE(s.ceXFprice->text(), QString("68.30"));
        QCOMPARE(s.amountDue(), 68.3);
        QCOMPARE(s.DBGridEh1->recordCount(), 2);
        // The amount column footer sums the quantities, 1 + 3 = 4.
        QCOMPARE(s.DBGridEh1->footerText(s.DBGridEh1->columnIndex("F_amount")), QString("4"));
        QVERIFY(s.cbIFhuiY->isChecked());
        QCOMPARE(s.cbeHYcode->text(), QString("HY001"));
        QCOMPARE(s.edtName->text() + s.edtJibie->text(), QStringLiteral("王五金卡会员"));
        QCOMPARE(s.ceBeginJE->value(), 500.0);
        QCOMPARE(s.rceRate->value(), 0.9);
        QCOMPARE(s.cbbSKtype->currentText(), QStringLiteral("现金"));
    }

    // The member box, the payment choice and the ratio keys.
    void memberPaymentAndRatioRules()
    {
        TestEnv env;
        fixture(env);
        TfrmCanZhuoJZedit s;
        s.show();
        QVERIFY(s.rgJZstatus->isEnabled() && s.cbbXFtype->isEnabled());
        // Button 1 settles from the card balance, so the payment kind is cleared and both the kind
        // and the cashier are disabled.
        s.rgJZstatus->button(1)->click();
        QVERIFY(s.cbbSKtype->currentText().isEmpty() && !s.cbbSKtype->isEnabled() && !s.cbbSKemp->isEnabled());
        // Dropping the member clears the code and forces settlement back to pay-now (index 0),
        // which in turn disables the status and ratio controls and restores cash.
        s.cbIFhuiY->setChecked(false);
        QVERIFY(s.cbeHYcode->text().isEmpty() && s.cbeHYcode->isReadOnly());
        QCOMPARE(s.rgJZstatus->itemIndex(), 0);
        QVERIFY(!s.rgJZstatus->isEnabled() && !s.cbbXFtype->isEnabled());
        QCOMPARE(s.cbbSKtype->currentText(), QStringLiteral("现金"));
        QVERIFY(s.cbbSKemp->isEnabled());
        s.cbIFhuiY->setChecked(true);

        // Digits only and never a leading 0; the points follow the total / ratio.
        typeRatio(s, "0a5");
        QCOMPARE(s.cbbXFtype->currentText(), QString("5"));
        QCOMPARE(s.points(), 13.66);
        // "5" followed by "0" gives 50, and the points become 68.3 / 50 = 1.366.
        typeRatio(s, "0");
        QCOMPARE(s.cbbXFtype->currentText(), QString("50"));
        QCOMPARE(s.points(), 1.366);
        // The first backspace brings the ratio back to 5 (13.66); the second one empties it, and
        // an empty ratio leaves the points as they were.
        QTest::keyClick(s.cbbXFtype->lineEdit(), Qt::Key_Backspace);
        QTest::keyClick(s.cbbXFtype->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(s.cbbXFtype->currentText(), QString());
        QCOMPARE(s.points(), 13.66); // back at 5, and an empty ratio keeps the points
        // A waiver of 0.3 brings the amount due to 68.3 - 0.3 = 68.0.
        s.ceMLprice->setValue(0.3);
        QCOMPARE(s.amountDue(), 68.0);
    }

    void paymentWindow_data()
    {
        QTest::addColumn<double>("waived");
        QTest::addColumn<double>("handed");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("change");
        // The amount due is 68.0 and 100 is handed over, so the change is 100 - 68.0 = 32.0.
        QTest::newRow("cash with change") << 0.3 << 100.0 << QStringLiteral("客户付款：") << 32.0;
        // Nothing is typed, so the window's initial values are the ones accepted, with no change.
        QTest::newRow("accepted without typing") << 0.0 << 0.0 << QStringLiteral("客户付款：") << 0.0;
        // A waiver of 100 makes the amount due 68.3 - 100 = -31.7; the label switches to the
        // refund text, and the change is 10 - (-31.7) = 41.7.
        QTest::newRow("waiver above the total") << 100.0 << 10.0 << QStringLiteral("退客户款：") << 41.7;
    }

    void paymentWindow()
    {
        QFETCH(double, waived);
        QFETCH(double, handed);
        QFETCH(QString, label);
        QFETCH(double, change);
        TestEnv env;
        fixture(env);
        TfrmCanZhuoJZedit s;
        s.show();
        s.ceMLprice->setValue(waived);
        s.cbbSKemp->setEditText(QStringLiteral("小李"));
        Fx::whenShown<TFrmFKman>([&](TFrmFKman* pay) {
            QCOMPARE(pay->windowTitle(), QStringLiteral("收费窗口"));
            shot(pay, "fkman");
            QCOMPARE(pay->lblHeading->text(), QStringLiteral("现金支付窗口"));
            QCOMPARE(pay->lblKHZFprice->text(), label);
            // The payment window receives the amount due after the waiver.
            QCOMPARE(pay->ceXFtotal->value(), s.amountDue());
            // A zero in the data row means the field is left untouched rather than typed as "0".
            if (handed != 0)
                typeText(pay->ceKHZFprice, QString::number(handed));
            QCOMPARE(pay->ceZLprice->value(), change);
            s.bbJieZ->click(); // a second click while the payment window is up does nothing
            // OK is clicked twice; the single t_jieZ row asserted below shows that the second
            // click writes nothing.
            pay->bbOK->click();
            pay->bbOK->click();
        });
        s.bbJieZ->click();
        QCOMPARE(s.result(), int(QDialog::Accepted));
        QCOMPARE(env.count("t_jieZ"), 1);
        QCOMPARE(env.value("select F_KHZFprice from t_jieZ").toDouble(), handed);
        QCOMPARE(env.value("select F_ZLprice from t_jieZ").toDouble(), change);
        QCOMPARE(env.value("select F_SKtype || F_SKemp from t_jieZ").toString(), QStringLiteral("现金小李"));
        QCOMPARE(env.count("LogRec", "F_OperType = ?", {QStringLiteral("增加餐桌结帐记录！")}), 1);
        // Once the dialog has been accepted, a further bbJieZ click must not add another
        // settlement row.
        s.bbJieZ->click(); // settled: nothing more
        QCOMPARE(env.count("t_jieZ"), 1);
    }

    void badAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("waived");
        // The letters are rejected and the field stays at 0.
        QTest::newRow("letters") << "abc" << 0.0;
        // The minus sign is dropped, which leaves 5.
        QTest::newRow("minus sign") << "-5" << 5.0;
        // Digits past eight integer places are refused, so 17 typed digits give 12345678; the
        // amount due then becomes negative.
        QTest::newRow("huge: up to the limit of an amount") << "12345678901234567" << 12345678.0;
        // A fifth decimal is refused, which leaves 0.1234.
        QTest::newRow("five decimals") << "0.12345" << 0.1234;
        // The "e" is dropped, so "1e3" reads as 13.
        QTest::newRow("exponent") << "1e3" << 13.0;
    }

    // Typed amounts hold digits only; whatever is typed, the settlement stores what is shown.
    void badAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(double, waived);
        TestEnv env;
        fixture(env);
        TfrmCanZhuoJZedit s;
        s.show();
        s.ceMLprice->setFocus();
        typeText(s.ceMLprice, typed);
        QCOMPARE(s.ceMLprice->value(), waived);
        Fx::whenShown<TFrmFKman>([](TFrmFKman* pay) {
            // "x" is dropped and the fifth decimal refused, which gives 9.9999.
            typeText(pay->ceKHZFprice, "x9.99999");
            QCOMPARE(pay->ceKHZFprice->value(), 9.9999);
            pay->bbOK->click();
        });
        s.bbJieZ->click();
        // The stored amount due is the total less what the field shows, rounded to four decimals.
        QCOMPARE(env.value("select F_YSprice from t_jieZ").toDouble(), Money::round4(68.3 - waived));
        QCOMPARE(env.value("select F_KHZFprice from t_jieZ").toDouble(), 9.9999);
    }

    // A lost card cannot pay from its balance; paying now needs a payment kind; a cancelled
    // payment window writes nothing.
    void refusedSettlements()
    {
        TestEnv env;
        fixture(env);
        // Every member is made unusable, so the fixture's HY001 card cannot pay.
        QVERIFY(env.exec(QStringLiteral("update t_member set F_HYstatus = '不可用'")));
        TfrmCanZhuoJZedit s;
        s.show();
        s.rgJZstatus->button(1)->click();
        // No whenShown callback is set up, so the test relies on the refusal prompt (kind 2) being
        // shown before any payment window.
        s.bbJieZ->click(); // no payment window may open
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("会员卡 \"HY001\" 不可用（已挂失或不存在），不能用卡上余额付款！")});
        QCOMPARE(env.prompts.messages.first().kind, 2);
        // Going back to pay-now does not restore the payment kind that button 1 cleared, so the
        // next click is refused for an empty kind.
        s.rgJZstatus->button(0)->click();
        s.bbJieZ->click();
        QCOMPARE(env.prompts.texts().last(), QStringLiteral("收款方式不能为空！"));
        s.cbbSKtype->setEditText(QStringLiteral("微信"));
        // Closing the payment window cancels the settlement: the dialog stays open and the order's
        // open row is left as it was.
        Fx::whenShown<TFrmFKman>([](TFrmFKman* pay) { pay->bbClose->click(); });
        s.bbJieZ->click();
        QVERIFY(s.isVisible());
        QCOMPARE(env.count("t_jieZ"), 0);
        QCOMPARE(env.count("t_kaiDanD"), 1);
        Fx::whenShown<TFrmFKman>([](TFrmFKman* pay) { pay->bbOK->click(); });
        s.bbJieZ->click(); // a lost card still earns points when the guest pays now
        // The concatenation checks three fields at once: the member code is kept, F_JZflag is 0
        // (pay now) and the kind is the one typed.
        QCOMPARE(env.value("select F_HyCode || F_JZflag || F_SKtype from t_jieZ").toString(), QStringLiteral("HY0010微信"));
        // A pay-now settlement leaves the card balance untouched.
        QCOMPARE(env.value("select F_beginJE from t_member").toDouble(), 500.0);
    }

    // A failing settlement keeps the screen open for a retry.
    void failureKeepsTheScreenOpen()
    {
        TestEnv env;
        fixture(env);
        TfrmCanZhuoJZedit s;
        s.show();
        // Makes writes to t_kaiDanDold fail; the trigger-like faults named fault_<op>_t_kaiDanDold
        // are removed below.
        Fx::breakWrites(env, "t_kaiDanDold");
        Fx::whenShown<TFrmFKman>([](TFrmFKman* pay) {
            typeText(pay->ceKHZFprice, "100");
            pay->bbOK->click();
        });
        s.bbJieZ->click();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("保存失败，请检测数据库连接！")});
        QVERIFY(s.isVisible() && s.bbJieZ->isEnabled());
        // No t_jieZ row remains, so the failed write does not leave a partial settlement.
        QCOMPARE(env.count("t_jieZ"), 0);
        for (const char* op : {"insert", "update", "delete"})
            QVERIFY(env.dropFault(QString("fault_%1_t_kaiDanDold").arg(op), "t_kaiDanDold"));
        Fx::whenShown<TFrmFKman>([](TFrmFKman* pay) {
            QCOMPARE(pay->ceKHZFprice->value(), 0.0); // a new payment window starts afresh
            typeText(pay->ceKHZFprice, "100");
            pay->bbOK->click();
        });
        s.bbJieZ->click();
        QCOMPARE(s.result(), int(QDialog::Accepted));
        QCOMPARE(env.count("t_kaiDanDold"), 1);
    }

    void changedLinesAreNotSettled_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<double>("newTotal");
        QTest::addColumn<int>("lines");
        // A line of 38 is added: 68.3 + 38 = 106.3, with 3 lines.
        QTest::newRow("a dish added on another terminal") << "add" << 106.3 << 3;
        // G02 is removed: 68.3 - 30.3 = 38.0, with 1 line.
        QTest::newRow("a dish deleted on another terminal") << "delete" << 38.0 << 1;
        // T2's 12.5 line is moved in: 68.3 + 12.5 = 80.8, with 3 lines.
        QTest::newRow("a dish moved in from another order") << "move" << 80.8 << 3;
    }

    // The lines changed after the screen read them: nothing is written, the cashier is told
    // and the screen shows the new total, which the next "结帐" settles.
    void changedLinesAreNotSettled()
    {
        QFETCH(QString, change);
        QFETCH(double, newTotal);
        QFETCH(int, lines);
        TestEnv env;
        fixture(env);
        Fx::table(env, "T2", QStringLiteral("大厅"));
        Fx::order(env, "KD202403002", "T2", QStringLiteral("大厅"));
        Fx::line(env, "KD202403002", "T2", "G09", 12.5, 1);
        TfrmCanZhuoJZedit s;
        s.show();
        QCOMPARE(s.total(), 68.3);
        if (change == "move") {
            // Another window of this terminal moves a line in.
            const OrderLine moved = Orders::lines("T2", "KD202403002").valueOr({}).value(0);
            QCOMPARE(int(Consumption::moveLine(moved, "KD202403001", Clock::now()).status),
                     int(Consumption::MoveStatus::Moved));
        } else {
            // A cloned connection writes outside the dialog's connection, standing in for a second
            // terminal.
            QSqlDatabase other = QSqlDatabase::cloneDatabase(Db::connection(), "other-terminal");
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY(change == "add"
                        ? q.exec("insert into t_kaiDanDetail(F_KDcode,F_czCode,F_goodCode,F_goodName,F_price,F_amount,"
                                 "F_rate,F_totalprice) values('KD202403001','T1','G03','G03',38,1,1,38)")
                        : q.exec("delete from t_kaiDanDetail where F_goodCode = 'G02'"));
            other.close();
        }
        // The clone's name is released in both branches so a later test can add it again.
        QSqlDatabase::removeDatabase("other-terminal");
        Fx::whenShown<TFrmFKman>([](TFrmFKman* pay) {
            typeText(pay->ceKHZFprice, "200");
            pay->bbOK->click();
        });
        s.bbJieZ->click();
        QCOMPARE(env.prompts.texts(),
                 QStringList{QStringLiteral("开单单号 \"KD202403001\"的消费项目已经改变（消费金额合计 68.30 变为 %1），"
                                            "请核对后重新结帐！")
                                 .arg(FormatFloat("0.00##", newTotal))});
        QVERIFY(s.isVisible() && s.bbJieZ->isEnabled());
        QCOMPARE(env.count("t_jieZ") + env.count("t_kaiDanDold") + env.count("t_kaiDanDetailold"), 0);
        // The refused attempt leaves the order open (F_status 0).
        QCOMPARE(env.count("t_kaiDanD", "F_KDcode = 'KD202403001' and F_status = 0"), 1);
        QCOMPARE(s.total(), newTotal);
        QCOMPARE(s.amountDue(), newTotal);
        QCOMPARE(s.DBGridEh1->recordCount(), lines);

        Fx::whenShown<TFrmFKman>([](TFrmFKman* pay) {
            typeText(pay->ceKHZFprice, "200");
            pay->bbOK->click();
        });
        // The second attempt settles the reloaded total, and all three tables agree on it.
        s.bbJieZ->click();
        QCOMPARE(s.result(), int(QDialog::Accepted));
        QCOMPARE(env.value("select F_YSprice from t_jieZ").toDouble(), newTotal);
        QCOMPARE(env.value("select F_XFprice from t_kaiDanDold").toDouble(), newTotal);
        QCOMPARE(env.value("select sum(F_totalprice) from t_kaiDanDetailold").toDouble(), newTotal);
    }

    // Less handed over than is due is asked about: "no" goes back to the payment window with
    // the amount typed, "yes" settles and logs the shortfall. A card payment is not asked.
    void shortPayment()
    {
        TestEnv env;
        fixture(env);
        {
            TfrmCanZhuoJZedit s;
            s.show();
            // The answers are queued in order: No to the first shortfall question, then Yes to the
            // second.
            env.prompts.answers << Answer::No << Answer::Yes;
            int windows = 0;
            Fx::whenShown<TFrmFKman>([&](TFrmFKman* pay) {
                ++windows;
                typeText(pay->ceKHZFprice, "20");
                // Registered inside the first callback so that it catches the window reopened
                // after "No", which keeps the typed 20.
                Fx::whenShown<TFrmFKman>([&](TFrmFKman* again) {
                    ++windows;
                    QCOMPARE(again->ceKHZFprice->value(), 20.0);
                    // 20 - 68.3 = -48.3.
                    QCOMPARE(again->ceZLprice->value(), -48.3);
                    again->bbOK->click();
                });
                pay->bbOK->click();
            });
            s.bbJieZ->click();
            QCOMPARE(windows, 2);
            const QString question = QStringLiteral("顾客支付金额不足，确定结帐吗？");
            QCOMPARE(env.prompts.texts(), QStringList({question, question}));
            QCOMPARE(env.prompts.kindOf(question), 1);
            QCOMPARE(s.result(), int(QDialog::Accepted));
            QCOMPARE(env.value("select F_KHZFprice || '|' || F_ZLprice from t_jieZ").toString(), QString("20.0|-48.3"));
            // The logged line names the first settlement code, with due 68.30, paid 20.00 and
            // short 48.30.
            QCOMPARE(env.count("LogRec", "F_OperType = ?",
                               {QStringLiteral("结帐单号 JZ202403001 顾客支付金额不足：应收 68.30，客户付款 20.00，少收 48.30！")}),
                     1);
        }

        env.prompts.messages.clear();
        // A second open order for the same member on T1, settled from the card balance.
        Fx::order(env, "KD202403002", "T1", QStringLiteral("大厅"), QStringLiteral("王五"), "HY001");
        Fx::line(env, "KD202403002", "T1", "G01", 38, 1);
        TfrmCanZhuoJZedit card;
        card.show();
        card.rgJZstatus->button(1)->click();
        Fx::whenShown<TFrmFKman>([](TFrmFKman* pay) { pay->bbOK->click(); });
        card.bbJieZ->click();
        QCOMPARE(card.result(), int(QDialog::Accepted));
        QCOMPARE(env.prompts.texts(), QStringList());
        // The card settlement asks nothing and logs no shortfall, so only the earlier log row
        // matches.
        QCOMPARE(env.count("LogRec", "F_OperType like ?", {QStringLiteral("%不足%")}), 1);
    }

    // The bill names the cash handed over as the payment window does, and marks a line given
    // away.
    void billLabelsAndGifts()
    {
        TestEnv env;
        fixture(env);
        // Installs the shipped bill template so that the printed HTML comes from it.
        QVERIFY(SaveReportTemplate("frJieZhangBill", ShippedReportTemplate("frJieZhangBill")));
        // A zero price makes G02 the given-away line.
        QVERIFY(env.exec("update t_kaiDanDetail set F_price = 0, F_totalprice = 0 where F_goodCode = 'G02'"));
        QString printed;
        // Captures the HTML sent to direct printing instead of printing it.
        SetDirectPrintObserver([&](const QString&, const QString& html) { printed = html; });
        TfrmCanZhuoJZedit s;
        s.show();
        Fx::whenShown<TFrmFKman>([](TFrmFKman* pay) {
            typeText(pay->ceKHZFprice, "50");
            pay->bbOK->click();
        });
        s.bbJieZ->click();
        // The observer captures a local by reference, so it is removed before that local goes out
        // of scope.
        SetDirectPrintObserver(nullptr);
        QCOMPARE(s.result(), int(QDialog::Accepted));
        QVERIFY2(printed.contains(QStringLiteral("客户付款：")) && !printed.contains(QStringLiteral("实收金额")),
                 qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("G02名（赠送）")) && !printed.contains(QStringLiteral("G01名（赠送）")),
                 qPrintable(printed));
    }
};

HEWU_TEST(TestCheckout)
#include "test_checkout.moc"
