/*
 * Drives one complete front-desk scenario through the real windows, then checks the database rows,
 * the printed bill and the prompts it leaves behind. Before each step, at() pins the clock so that
 * codes and timestamps are predictable. Fixtures create a hall, two tables, three goods, a member
 * with a top-up and an employee. They also create a settlement from the previous day and an open
 * neighbour order at A02. Each dialog is driven by a whenShown handler, registered before the
 * board button, key, tool button or command that opens it, and nested when one dialog opens
 * another.
 */
#include "app/mainwindow.h"
#include "app/operlogin.h"
#include "widgets/buttonedit.h"
#include "data/clock.h"
#include "widgets/datagrid.h"
#include "widgets/numberedit.h"
#include "widgets/radiogroup.h"
#include "output/reportlayer.h"
#include "data/session.h"
#include "frontdesk/addxiaofeiedit.h"
#include "frontdesk/canzhuojzedit.h"
#include "frontdesk/canzhuostatus.h"
#include "frontdesk/cykaidanedit.h"
#include "frontdesk/cyyudingedit.h"
#include "frontdesk/dlgjiaobanedit.h"
#include "frontdesk/dlgxmzhuant.h"
#include "frontdesk/fkman.h"
#include "frontdesk/services/orders.h"
#include "frontdeskfixture.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QTimeEdit>
#include <QToolButton>
#include "partyroad.h"

namespace {
// Pins Clock to the fixed test day at h:m:s, so the 18:30:00 opening and 20:15:30 settlement
// stamps asserted at the end come out exact.
void at(int h, int m, int s = 0) { Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(h, m, s))); }

// Returns the full text of the first board item whose first space-separated word equals code, such
// as "A01 预订" for A01. If no table matches, it returns an empty string.
QString iconText(QWidget* board, const QString& code)
{
    auto* lv = board->findChild<QListWidget*>("lvRoom");
    for (int i = 0; i < lv->count(); ++i)
        if (lv->item(i)->text().section(' ', 0, 0) == code)
            return lv->item(i)->text();
    return {};
}

// Makes the matching item current. If nothing matches, the selection is left unchanged. With
// duplicate codes the last one wins, because the loop doesn't stop at the first match.
void selectTable(QWidget* board, const QString& code)
{
    auto* lv = board->findChild<QListWidget*>("lvRoom");
    for (int i = 0; i < lv->count(); ++i)
        if (lv->item(i)->text().section(' ', 0, 0) == code)
            lv->setCurrentItem(lv->item(i));
}

// Selects the catalogue row with this code, sets the quantity and presses add. If no row matches,
// whatever row was already current is added instead.
void pickCatalogue(TfrmAddXiaoFeiEdit* s, const QString& code, double quantity)
{
    for (int r = 0; r < s->DBGridEh1->recordCount(); ++r)
        if (s->DBGridEh1->value(r, "F_code").toString() == code)
            s->DBGridEh1->setCurrentRecord(r);
    s->rceAmount->setValue(quantity);
    s->bbAdd->click();
}

// Makes the consumption line for this good current, so that the following give-away or move button
// acts on it. The selection is left unchanged when the good is absent.
void pickLine(TfrmAddXiaoFeiEdit* s, const QString& good)
{
    for (int r = 0; r < s->DBGridEh2->recordCount(); ++r)
        if (s->DBGridEh2->value(r, "F_goodCode").toString() == good)
            s->DBGridEh2->setCurrentRecord(r);
}

// Returns the first column of the first result row as text, so a whole concatenated row can be
// compared as one string.
QString row(TestEnv& env, const QString& sql) { return env.value(sql).toString(); }
}

// The road of one party: reserved, seated from the board, served, a dish moved to another
// table and one given away, settled from the member's card with a waiver and points, and the
// takings handed over at the end of the shift.
void RunPartyRoad()
{
    TestEnv env;
    at(16, 0);
    {
        TfrmOperLogin login(0);
        login.show();
        login.cbbOperName->setEditText("admin");
        login.btnOk->click();
    }
    Fx::hall(env, QStringLiteral("大厅"));
    Fx::table(env, "A01", QStringLiteral("大厅"), 0, 200);
    Fx::table(env, "A02", QStringLiteral("大厅"), 0, 100);
    Fx::good(env, "G01", QStringLiteral("宫保鸡丁"), 38, 20);
    Fx::good(env, "G02", QStringLiteral("青岛啤酒"), 10.1, 100, QStringLiteral("瓶"));
    Fx::good(env, "G03", QStringLiteral("米饭"), 2, 50);
    Fx::member(env, "HY001", QStringLiteral("王五"), "13811112222", QStringLiteral("可  用"), 100, 10);
    Fx::topUp(env, "HY001", 500);
    // Forces the card balance to exactly 500. Checkout expects this value in ceBeginJE, and it
    // drops to 470 after the 30 is paid.
    QVERIFY(env.exec("update t_member set F_beginJE = 500 where F_hycode = 'HY001'"));
    QVERIFY(env.exec(QStringLiteral("insert into t_employee(F_Code,F_Name,F_Flag) values('001','小李',0)")));
    // yesterday's takings of the same cashier and the party at the next table
    QVERIFY(env.exec("insert into t_jieZ(F_JZcode,F_JZdate,F_CZcode,F_YSprice,F_JZflag,F_HyCode,F_operEmp) "
                     "values('JZ202403001','2024-03-04 21:00:00','A02',88,0,'','admin')"));
    // The neighbour order takes the first code from Orders::nextCode, KD202403001. That makes the
    // party's order KD202403002 and gives the moved dish a destination at A02.
    Order neighbour;
    neighbour.kdCode = Orders::nextCode().valueOr({});
    neighbour.czCode = "A02";
    neighbour.ctName = QStringLiteral("大厅");
    neighbour.khName = QStringLiteral("李四");
    QCOMPARE(int(Orders::save(neighbour).status), int(Orders::SaveStatus::Saved));
    SaveReportTemplate("frJieZhangBill", ShippedReportTemplate("frJieZhangBill"));
    // An empty default printer name and the observer route the bill into the captured list. Each
    // HTML page is reduced to plain text so its content can be searched.
    SetDefaultPrinterLookup([] { return QString(); });
    QStringList printed;
    SetDirectPrintObserver([&](const QString&, const QString& html) {
        QTextDocument doc;
        doc.setHtml(html);
        printed << doc.toPlainText();
    });

    TFrmMain main;
    main.show();
    auto* board = main.findChild<TfrmCanZhuoStatus*>("frmCanZhuoStatus");
    QVERIFY(board);
    // A01 stays selected on the board, and both the reservation button and the Enter key below act
    // on it.
    selectTable(board, "A01");

    // 1. The reservation, for the table selected on the board.
    at(17, 0);
    Fx::whenShown<TfrmCYyudingEdit>([](TfrmCYyudingEdit* e) {
        QCOMPARE(e->cbeCZcode->text(), QString("A01"));
        QVERIFY(e->cbeCZcode->isLocked());
        e->cbIFhuiY->setChecked(true);
        typeText(e->cbeHYcode, "HY001");
        QTest::keyClick(e->cbeHYcode, Qt::Key_Return);
        QCOMPARE(e->edtKHname->text(), QStringLiteral("王五"));
        e->dtpDDtime->setTime(QTime(18, 30));
        // The quote and percent sign check that the memo is stored verbatim, as asserted later in
        // t_YuDingDold.
        e->Memo1->setPlainText(QStringLiteral("靠窗'留位 100%"));
        e->Button1->click();
    });
    board->findChild<QPushButton*>("bbYuDing")->click();
    QCOMPARE(iconText(board, "A01"), QStringLiteral("A01 预订"));

    // 2. The party arrives: Enter on the reserved table opens it from the reservation, and
    //    the consumption screen follows at once.
    at(18, 30);
    Fx::whenShown<TfrmCyKaiDanEdit>([](TfrmCyKaiDanEdit* e) {
        QCOMPARE(e->cbeYDcode->text(), QString("YD202403001"));
        QCOMPARE(e->edtKHname->text(), QStringLiteral("王五"));
        QCOMPARE(e->ceZDXFprice->value(), 200.0);
        e->cbIFhuiY->setChecked(true);
        typeText(e->cbeHYcode, "HY001");
        QTest::keyClick(e->cbeHYcode, Qt::Key_Return);
        e->rceKHnum->setValue(4);
        e->cbbFWemp->setEditText(QStringLiteral("小李"));
        Fx::whenShown<TfrmAddXiaoFeiEdit>([](TfrmAddXiaoFeiEdit* s) {
            // The code is KD202403002 because KD202403001 already went to the neighbour.
            QCOMPARE(s->edtKDcode->text(), QString("KD202403002"));
            pickCatalogue(s, "G01", 1);
            pickCatalogue(s, "G02", 3);
            pickCatalogue(s, "G03", 2);
            s->bbSave->click();
        });
        e->btnOK->click();
    });
    // Enter on the reserved, selected A01 opens the order from reservation YD202403001. Its
    // handler saves three lines through the nested consumption dialog.
    QTest::keyClick(board->findChild<QListWidget*>("lvRoom"), Qt::Key_Return);
    QCOMPARE(iconText(board, "A01"), QStringLiteral("A01 占用"));
    // There is one grid row per good picked: G01, G02 and G03.
    QCOMPARE(board->findChild<DataGrid*>("DBGridEh1")->recordCount(), 3);

    // 3. More consumption through the main window: the rice is on the house, the chicken
    //    goes to the next table.
    at(19, 0);
    Fx::whenShown<TfrmAddXiaoFeiEdit>([](TfrmAddXiaoFeiEdit* s) {
        pickLine(s, "G03");
        // The rice is given away. After the confirmation prompt it stays on the order at price 0,
        // as the detail rows show later.
        s->sbZS->click();
        pickLine(s, "G01");
        Fx::whenShown<TDlgXMzhuanT>([](TDlgXMzhuanT* d) {
            typeText(d->cbeKDcode1, "KD202403001");
            QTest::keyClick(d->cbeKDcode1, Qt::Key_Return);
            QCOMPARE(d->edtCZcode1->text(), QString("A02"));
            d->bbOK->click();
        });
        // Moving G01 to KD202403001 takes it off this order, so the grid drops to two rows and the
        // dish is billed at A02.
        s->sbZT->click();
        s->bbSave->click();
    });
    main.findChild<QToolButton*>("ToolButton3")->click();
    QCOMPARE(board->findChild<DataGrid*>("DBGridEh1")->recordCount(), 2);

    // 4. Checkout through the main window: from the card, 0.3 waived, a point per 10.
    at(20, 15, 30);
    Fx::whenShown<TfrmCanZhuoJZedit>([](TfrmCanZhuoJZedit* c) {
        QVERIFY(c->cbIFhuiY->isChecked());
        QCOMPARE(c->cbeHYcode->text(), QString("HY001"));
        QCOMPARE(c->ceBeginJE->value(), 500.0);
        // The total of 30.3 is G02 alone, 10.1 × 3, because G03 is now free and G01 left with the
        // move.
        QCOMPARE(c->total(), 30.3);
        c->ceMLprice->setFocus();
        typeText(c->ceMLprice, "0.3");
        typeText(c->cbbXFtype->lineEdit(), "10");
        c->rgJZstatus->button(1)->click();
        c->Memo2->setPlainText(QStringLiteral("开发票"));
        // The amount due is 30.3 − 0.3 = 30.0.
        QCOMPARE(c->amountDue(), 30.0);
        // Points are computed on consumption before the waiver, 30.3 / 10 = 3.03, using the 10
        // typed into cbbXFtype.
        QCOMPARE(c->points(), 3.03);
        Fx::whenShown<TFrmFKman>([](TFrmFKman* pay) {
            QCOMPARE(pay->lblKHZFprice->text(), QStringLiteral("客户付款："));
            QCOMPARE(pay->ceXFtotal->value(), 30.0);
            pay->bbOK->click();
        });
        c->bbJieZ->click();
    });
    // Checkout settles A01. The later assertions show the reservation, the order and its lines
    // moved into the "old" tables and the table icon freed.
    main.command("N40")->trigger();
    QCOMPARE(iconText(board, "A01"), QStringLiteral("A01 空桌"));

    // 5. The shift is handed over and the next operator logs in.
    at(22, 0);
    Fx::whenShown<TdlgJiaoBanEdit>([](TdlgJiaoBanEdit* d) {
        QCOMPARE(d->lblFromDate->text(), QString("2000-01-01 00:00:01"));
        // 118 = the 88 settled by admin the day before plus today's 30.
        QCOMPARE(d->ceEnterPrice->value(), 118.0);
        d->cbbBanCI->setEditText(QStringLiteral("晚班"));
        typeText(d->ceSJprice, "100");
        // The handover ends with a fresh login, answered here. It accounts for the second
        // login-success log row.
        Fx::whenShown<TfrmOperLogin>([](TfrmOperLogin* login) {
            login->cbbOperName->setEditText("admin");
            login->btnOk->click();
        });
        d->bbOK->click();
    });
    main.command("Action112")->trigger();

    // Every row the road leaves behind.
    QCOMPARE(row(env, "select group_concat(F_CZcode || ':' || F_status) from (select * from t_czInfo order by F_ID) as c"), QString("A01:0,A02:2"));
    QCOMPARE(env.count("t_YuDingD"), 0);
    QCOMPARE(row(env, "select F_YDcode || '|' || F_CZcode || '|' || F_status || '|' || F_KHname || '|' || F_KHphone "
                      "|| '|' || F_DDtime || '|' || F_IFhuiY || '|' || F_HYcode || '|' || F_memo1 from t_YuDingDold"),
             QStringLiteral("YD202403001|A01|2|王五|13811112222|2024-03-05 18:30:00|1|HY001|靠窗'留位 100%"));
    // Only the neighbour's order remains open; the party's order is now in t_kaiDanDold.
    QCOMPARE(row(env, "select group_concat(F_KDcode) from t_kaiDanD"), QString("KD202403001"));
    QCOMPARE(row(env, "select F_KDcode || '|' || F_czCode || '|' || F_KHname || '|' || F_goodName || '|' || "
                      "F_price || '|' || coalesce(F_memo1,'') || '|' || F_flag from t_kaiDanDetail"),
             QStringLiteral("KD202403001|A02|李四|宫保鸡丁|38.0||1"));
    QCOMPARE(row(env, "select F_KDcode || '|' || F_CZcode || '|' || F_KDtime || '|' || F_YDcode || '|' || F_IFhuiY "
                      "|| '|' || F_HYcode || '|' || F_KHnum || '|' || F_FWemp || '|' || F_status || '|' || "
                      "F_JZcode || '|' || F_JZtime || '|' || F_XFtype || '|' || F_JZstatus || '|' || F_SKtype || "
                      "'|' || F_memo2 || '|' || F_operEmp from t_kaiDanDold"),
             QStringLiteral("KD202403002|A01|2024-03-05 18:30:00|YD202403001|1|HY001|4|小李|1|JZ202403002|"
                            "2024-03-05 20:15:30|10|2||开发票|admin"));
    // F_XFprice keeps the pre-waiver 30.3, while F_YSprice two lines below holds the 30.0 actually
    // due.
    QCOMPARE(env.value("select F_XFprice from t_kaiDanDold").toDouble(), 30.3);
    QCOMPARE(env.value("select F_MLprice from t_kaiDanDold").toDouble(), 0.3);
    QCOMPARE(env.value("select F_YSprice from t_kaiDanDold").toDouble(), 30.0);
    QCOMPARE(env.value("select F_AddJF from t_kaiDanDold").toDouble(), 3.03);
    QCOMPARE(row(env, "select group_concat(F_goodName || ':' || F_price || 'x' || F_amount || '=' || F_totalprice "
                      "|| ':' || F_flag, ' ; ') from (select * from t_kaiDanDetailold order by F_ID) as d"),
             QStringLiteral("青岛啤酒:10.1x3.0=30.3:1 ; 米饭:0.0x2.0=0.0:1"));
    QCOMPARE(row(env, "select F_JZcode || '|' || F_JZdate || '|' || F_CZcode || '|' || F_KDcode || '|' || F_KHname "
                      "|| '|' || F_SKtype || '|' || F_HyCode || '|' || F_JZflag || '|' || F_memo1 || '|' || "
                      "F_operEmp from t_jieZ where F_KDcode = 'KD202403002'"),
             QStringLiteral("JZ202403002|2024-03-05 20:15:30|A01|KD202403002|王五||HY001|1|开发票|admin"));
    // One comparison covers four columns. The 30 is the amount due and 3030 is 3.03 × 1000 points,
    // so customer payment and change must sum to zero.
    QCOMPARE(env.value("select F_YSprice + F_AddJF * 1000 + F_KHZFprice + F_ZLprice from t_jieZ "
                       "where F_KDcode = 'KD202403002'")
                 .toDouble(),
             30.0 + 3030.0);
    // 470 = 500 − 30 paid from the card.
    QCOMPARE(env.value("select F_beginJE from t_member").toDouble(), 470.0);
    // 130 and 13.03 are the 100 and 10 given to Fx::member plus this bill's 30 and 3.03.
    QCOMPARE(env.value("select F_hyXF from t_member").toDouble(), 130.0);
    QCOMPARE(env.value("select F_hyJF from t_member").toDouble(), 13.03);

    QCOMPARE(printed.size(), 1);
    const QString bill = printed.first();
    for (const QString& part : {QStringLiteral("禾梧餐厅"), QStringLiteral("结 帐 单"), QStringLiteral("餐桌：A01"),
                                QStringLiteral("单号：KD202403002"), QStringLiteral("宾客：王五"),
                                QStringLiteral("青岛啤酒"), QStringLiteral("米饭"), QStringLiteral("消费金额："),
                                QStringLiteral("30.30"), QStringLiteral("抹零金额："), QStringLiteral("0.30"),
                                QStringLiteral("应收金额："), QStringLiteral("30.00"), QStringLiteral("备注：开发票")})
        QVERIFY2(bill.contains(part), qPrintable(part + " not in\n" + bill));
    // The moved dish must not appear on the A01 bill.
    QVERIFY(!bill.contains(QStringLiteral("宫保鸡丁")));
    // Exactly one print file is written under data/prints.
    QCOMPARE(QDir(env.dir() + "data/prints").entryList(QDir::Files).size(), 1);

    // endPrice 18 = beginPrice 0 + 118 taken − 100 handed in.
    QCOMPARE(row(env, "select F_fromDate || '|' || F_toDate || '|' || F_beginPrice || '|' || F_enterPrice || '|' || "
                      "F_SJprice || '|' || F_endPrice || '|' || F_banCI || '|' || F_JBemp from JiaoBanR"),
             QStringLiteral("2000-01-01 00:00:01|2024-03-05 22:00:00|0.0|118.0|100.0|18.0|晚班|admin"));
    // Operator log rows are excluded, leaving one entry per business step in time order.
    QCOMPARE(row(env, "select group_concat(F_OperType, ',') from (select F_OperType from LogRec where F_OperType "
                      "not like '操作员%' order by F_OperDate) as l"),
             QStringLiteral("增加餐桌预订记录！,增加餐桌开单记录！,增加餐桌结帐记录！,员工交班！"));
    QCOMPARE(env.count("LogRec", "F_OperType = ?", {QStringLiteral("操作员登录成功！")}), 2);
    const QStringList messages{QStringLiteral("真的要删除转赠项目名称 \"米饭\"的给餐桌\"A01\"吗？"),
                               QStringLiteral("项目\"宫保鸡丁\"转桌成功！")};
    // The comparison is against an exact list, so any extra prompt fails the test. The list holds
    // the give-away confirmation and the move notice.
    QCOMPARE(env.prompts.texts(), messages);
    // Clears both hooks so later scenarios don't call this test's lambdas, whose captured list
    // goes out of scope on return.
    SetDirectPrintObserver(nullptr);
    SetDefaultPrinterLookup(nullptr);
}
