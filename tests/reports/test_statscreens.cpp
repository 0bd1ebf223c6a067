#include "app/mainwindow.h"
#include "data/clock.h"
#include "widgets/datecheckedit.h"
#include "output/gridexport.h"
#include "output/reportlayer.h"
#include "data/session.h"
#include "reports/canzhuodetailtj.h"
#include "reports/canzhuototaltj.h"
#include "reports/fwempdetailtj.h"
#include "reports/fwemptotaltj.h"
#include "reports/gooddetailtj.h"
#include "reports/goodtotaltj.h"
#include "reports/yingyedetailtj.h"
#include "reports/yingyetotaltj.h"
#include "progresswatch.h"
#include "statfixture.h"
#include "widgets/barlist.h"
#include "widgets/longwork.h"
#include <QAction>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QRegularExpression>
#include <QMenu>
#include <QElapsedTimer>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <memory>

namespace {
// The family, with what each member shows on the fixture of business() when nothing is typed.
struct Member {
    std::function<StatScreen*()> make;
    const char* objectName;
    const char* caption;
    const char* action;     // main window command
    const char* period;     // label of the first period pair
    const char* sumField;   // a column with a footer sum ("" for none)
    int rows;
    const char* sum;
};
const QList<Member>& family()
{
    static const QList<Member> m = {
        {[] { return new TfrmYingYeTotalTJ; }, "frmYingYeTotalTJ", "日营业额汇总统计", "Action402", "营业日期：",
         "F_XFtotal", 2, "60.75"},
        {[] { return new TfrmYingYeDetailTJ; }, "frmYingYeDetailTJ", "日营业额明细统计", "Action401", "营业日期：",
         "F_YSprice", 4, "60.75"},
        {[] { return new TfrmCanZhuoTotalTJ; }, "frmCanZhuoTotalTJ", "餐桌营业额汇总统计", "Action404", "营业日期：",
         "F_XFtotal", 2, "60.75"},
        {[] { return new TfrmCanZhuoDetailTJ; }, "frmCanZhuoDetailTJ", "餐桌营业明细统计表", "Action403", "开单日期：",
         "", 3, ""},
        {[] { return new TfrmGoodTotalTJ; }, "frmGoodTotalTJ", "商品销售汇总统计", "Action406", "消费日期：",
         "F_totalPrice", 3, "68.75"},
        {[] { return new TfrmGoodDetailTJ; }, "frmGoodDetailTJ", "商品销售明细统计", "Action405", "消费日期：",
         "F_totalprice", 4, "68.75"},
        {[] { return new TfrmFWempTotalTJ; }, "frmFWempTotalTJ", "服务人员收款汇总统计", "Action408", "营业日期：",
         "F_XFtotal", 2, "60.75"},
        {[] { return new TfrmFWempDetailTJ; }, "frmFWempDetailTJ", "服务人员收款明细统计", "Action407", "营业日期：",
         "F_YSprice", 4, "60.75"},
    };
    return m;
}

void addMembers()
{
    QTest::addColumn<int>("member");
    for (int i = 0; i < family().size(); ++i)
        QTest::newRow(family()[i].objectName) << i;
}

// Three settled orders on two days, tables and collectors, and an open one with a line.
void business(TestEnv& env)
{
    addOrder(env, {.kd = "K1", .settled = "2026-03-09 12:00:00", .paid = 10.5, .opened = "2026-03-09 11:00:00"});
    addOrder(env, {.kd = "K2", .settled = "2026-03-10 12:00:00", .paid = 20, .table = "B02", .collector = "王五"});
    addOrder(env, {.kd = "K3", .settled = "2026-03-10 13:00:00", .paid = 30.25});
    addOrder(env, {.kd = "K4", .opened = "2026-03-12 18:00:00", .live = true});
    addLine(env, {.kd = "K1", .date = "2026-03-09 11:10:00", .qty = 2, .price = 5.25});
    addLine(env, {.kd = "K2", .code = "RC002", .name = QStringLiteral("清蒸鲈鱼"), .price = 20, .memo = "b"});
    addLine(env, {.kd = "K3", .date = "2026-03-10 12:10:00", .price = 30.25, .memo = "a"});
    addLine(env, {.kd = "K4", .date = "2026-03-12 18:10:00", .code = "RC003", .name = QStringLiteral("米饭"), .price = 8,
                  .live = true});
}

QStringList labels(QWidget* w)
{
    QStringList out;
    for (QLabel* l : w->findChildren<QLabel*>())
        out << l->text();
    return out;
}

void clickTitle(DataGrid* grid, int section)
{
    QHeaderView* h = grid->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(section) + 5, 5));
}

QStringList shownTexts(DataGrid* grid, const QString& field)
{
    QStringList out;
    const int column = grid->columnIndex(field);
    for (int r = 0; r < grid->recordCount(); ++r)
        out << grid->gridModel()->displayText(r, column);
    return out;
}
}

class TestStatScreens : public QObject {
    Q_OBJECT
private slots:
    // Opening: caption, period pickers unticked from the first of the month to today, the
    // stored layout, nothing to move through, print or export, and no query yet.
    void opening_data() { addMembers(); }
    void opening()
    {
        QFETCH(int, member);
        const Member& m = family()[member];
        TestEnv env;
        Clock::setFixed(QDateTime(QDate(2026, 3, 15), QTime(10, 30)));
        std::unique_ptr<StatScreen> s(m.make());
        QCOMPARE(s->objectName(), QString(m.objectName));
        QCOMPARE(s->windowTitle(), QString::fromUtf8(m.caption));
        QVERIFY(labels(s.get()).contains(QString::fromUtf8(m.period)));
        QList<DateCheckEdit*> pickers{s->dtpFromDate, s->dtpToDate};
        if (s->dtpFromDate1)
            pickers << s->dtpFromDate1 << s->dtpToDate1;
        QCOMPARE(pickers.size(), member == 3 ? 4 : 2);
        for (int i = 0; i < pickers.size(); ++i) {
            QVERIFY(!pickers[i]->isChecked());
            QCOMPARE(pickers[i]->date(), i % 2 ? QDate(2026, 3, 15) : QDate(2026, 3, 1));
        }
        for (const char* name : {"tbFirst", "tbPrior", "tbNext", "tbLast", "tbPrint", "tbSet", "tbExpert"})
            QVERIFY2(!s->findChild<QToolButton*>(name)->isEnabled(), name);
        QVERIFY(s->tbQuery->isEnabled() && s->tbExit->isEnabled());
        QCOMPARE(s->panelText(2), QString());
        QCOMPARE(s->panelText(3), QStringLiteral("禾梧餐饮娱乐管理软件  "));
        QCOMPARE(s->model()->rowCount(), 0);
        // the delivered layout, saved under the screen's key
        const QString key = s->spec().layoutKey;
        QCOMPARE(s->DBGridEh1->gridModel()->columnCount(), env.count("cfg_Grid", "F_name = ?", {key}));
        QCOMPARE(s->DBGridEh1->layoutName().toLower(), key.toLower());
        const bool totals = QString(m.objectName).contains("Total");
        QCOMPARE(s->DBChart1 != nullptr, totals);
        QCOMPARE(s->cbIncludeOpen != nullptr, member == 2 || member == 3 || member >= 6);
    }

    // "查询" (Ctrl+Q) shows the rows, the footer sums, "记录数/<n>" and the chart, and enables
    // the navigation, print, design and export buttons.
    void query_data() { addMembers(); }
    void query()
    {
        QFETCH(int, member);
        const Member& m = family()[member];
        TestEnv env;
        business(env);
        std::unique_ptr<StatScreen> s(m.make());
        s->show();
        QTest::keyClick(s.get(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(s->DBGridEh1->recordCount(), m.rows);
        QCOMPARE(s->panelText(2), QStringLiteral("记录数/%1").arg(m.rows));
        if (*m.sumField)
            QCOMPARE(s->DBGridEh1->footerText(s->DBGridEh1->columnIndex(m.sumField)), QString(m.sum));
        for (const char* name : {"tbFirst", "tbPrior", "tbNext", "tbLast", "tbPrint", "tbSet", "tbExpert"})
            QVERIFY2(s->findChild<QToolButton*>(name)->isEnabled(), name);
        if (auto* bars = qobject_cast<BarListChart*>(s->DBChart1)) {
            QCOMPARE(bars->rowCount(), m.rows);
            QVERIFY(!bars->title().isEmpty());
        } else if (s->DBChart1) {
            QChart* chart = qobject_cast<QChartView*>(s->DBChart1)->chart();
            const auto series = chart->series();
            QCOMPARE(series.size(), 1);
            QCOMPARE(qobject_cast<QLineSeries*>(series[0])->count(), m.rows);
            QVERIFY(!chart->title().isEmpty());
        }
    }

    void labelledChart_data()
    {
        QTest::addColumn<bool>("staff");
        QTest::newRow("table totals") << false;
        QTest::newRow("staff totals") << true;
    }

    // The charts whose rows are labelled: with 48 rows and amounts up to tens of millions,
    // every row still carries its name and its amount in the screens' money format (no whole
    // numbers, no scientific notation), each on a bar of its own, the first row at the top;
    // the chart grows with its rows and scrolls.
    void labelledChart()
    {
        QFETCH(bool, staff);
        TestEnv env;
        QList<double> amounts;
        for (int i = 0; i < 48; ++i) {
            const double paid = i == 0 ? 126948.5 : i == 1 ? 20613000 : i == 2 ? 0.125 : 100 + i * 10.25;
            amounts << paid;
            const QString key = QString("T%1").arg(i + 1, 2, 10, QChar('0'));
            addOrder(env, {.kd = "K" + key, .settled = "2026-03-10 12:00:00", .paid = paid, .table = key,
                           .collector = QStringLiteral("员工") + key});
        }
        std::unique_ptr<StatScreen> s(staff ? static_cast<StatScreen*>(new TfrmFWempTotalTJ)
                                            : static_cast<StatScreen*>(new TfrmCanZhuoTotalTJ));
        s->resize(1100, 640);
        s->show();
        QVERIFY(s->runQuery());
        QCOMPARE(s->DBGridEh1->recordCount(), 48);
        auto* chart = qobject_cast<BarListChart*>(s->DBChart1);
        QVERIFY(chart);
        QCOMPARE(chart->objectName(), QStringLiteral("DBChart1"));
        // the rows as the grid shows them, each with its amount
        auto followsGrid = [&] {
            QCOMPARE(chart->rowCount(), 48);
            for (int r = 0; r < 48; ++r) {
                const QString key = s->model()->value(r, s->model()->fieldIndex("F_CZcode")).toString();
                const QString text = chart->label(r);
                QVERIFY2(text.startsWith(key + QStringLiteral("：")), qPrintable(text));
                QVERIFY2(!text.contains('e', Qt::CaseInsensitive), qPrintable(text));
                QCOMPARE(chart->value(r), s->model()->value(r, s->model()->fieldIndex("F_XFtotal")).toDouble());
            }
        };
        followsGrid();
        if (QTest::currentTestFailed())
            return;
        QStringList names;
        for (int r = 0; r < chart->rowCount(); ++r)
            names << chart->label(r);
        const QString prefix = staff ? QStringLiteral("员工") : QString();
        for (const QString& wanted : {prefix + QStringLiteral("T01：126,948.50"), prefix + QStringLiteral("T02：20,613,000.00"),
                                      prefix + QStringLiteral("T03：0.125"), prefix + QStringLiteral("T48：581.75")})
            QVERIFY2(names.contains(wanted), qPrintable(wanted + " in " + names.join(" | ")));
        // room for every bar, in a chart that scrolls
        QVERIFY(chart->minimumHeight() >= 48 * 20);
        auto* scroll = s->findChild<QScrollArea*>("DBChart1Scroll");
        QVERIFY(scroll);
        QCOMPARE(scroll->widget(), chart);
        QApplication::processEvents();
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        if (!qEnvironmentVariableIsEmpty("HEWU_SHOT"))
            s->grab().save(qEnvironmentVariable("HEWU_SHOT") + (staff ? "/staffchart.png" : "/tablechart.png"));
        // a click on the amount's title sorts the grid, and the chart follows it
        clickTitle(s->DBGridEh1, s->DBGridEh1->columnIndex("F_XFtotal"));
        QCOMPARE(chart->value(0), 0.125);
        followsGrid();
    }

    // Home, End, Page Up and Page Down press the navigation buttons; "前项" at the first row
    // (and "后项" at the last) turns itself off.
    void navigation()
    {
        TestEnv env;
        business(env);
        TfrmYingYeDetailTJ s;
        s.show();
        s.runQuery();
        DataGrid* g = s.DBGridEh1;
        auto state = [&] {
            return QString("%1:%2%3%4%5").arg(g->currentRecord()).arg(s.tbFirst->isEnabled()).arg(s.tbPrior->isEnabled())
                .arg(s.tbNext->isEnabled()).arg(s.tbLast->isEnabled());
        };
        const QList<QPair<Qt::Key, QString>> steps = {
            {Qt::Key_End, "3:1100"},    {Qt::Key_PageDown, "3:1100"}, {Qt::Key_PageUp, "2:1111"},
            {Qt::Key_Home, "0:0011"},   {Qt::Key_PageDown, "1:1111"}, {Qt::Key_PageUp, "0:1111"},
            {Qt::Key_PageUp, "0:0011"}, {Qt::Key_PageUp, "0:0011"},
        };
        for (const auto& [key, expected] : steps) {
            QTest::keyClick(g, key);
            QCOMPARE(state(), expected);
        }
    }

    // The table details show unsettled orders only while "包含未结帐" is ticked; ticking it
    // runs the query again.
    void includeUnsettled()
    {
        TestEnv env;
        business(env);
        TfrmCanZhuoDetailTJ s;
        s.show();
        s.runQuery();
        QCOMPARE(s.panelText(2), QStringLiteral("记录数/3"));
        s.cbIncludeOpen->click();
        QCOMPARE(s.panelText(2), QStringLiteral("记录数/4"));
        QCOMPARE(shownTexts(s.DBGridEh1, "F_KDcode").last(), QString("K4"));
        s.cbIncludeOpen->click();
        QCOMPARE(s.DBGridEh1->recordCount(), 3);
    }

    // A click on a title sorts ascending, the next one descending; a memo column only moves
    // the mark.
    void sortByTitle()
    {
        TestEnv env;
        business(env);
        TfrmGoodDetailTJ s;
        s.show();
        s.runQuery();
        DataGrid* g = s.DBGridEh1;
        const int amount = g->columnIndex("F_totalprice");
        clickTitle(g, amount);
        QCOMPARE(shownTexts(g, "F_totalprice"), (QStringList{"8.00", "10.50", "20.00", "30.25"}));
        QCOMPARE(g->horizontalHeader()->sortIndicatorSection(), amount);
        clickTitle(g, amount);
        QCOMPARE(shownTexts(g, "F_totalprice"), (QStringList{"30.25", "20.00", "10.50", "8.00"}));
        const int memo = g->columnIndex("F_memo1");
        clickTitle(g, memo);
        QCOMPARE(g->horizontalHeader()->sortIndicatorSection(), memo);
        QCOMPARE(shownTexts(g, "F_totalprice"), (QStringList{"30.25", "20.00", "10.50", "8.00"}));
        QCOMPARE(g->footerText(amount), QString("68.75"));
    }

    // 查询 reads behind the progress dialog, which names the report; 取消 there leaves the rows
    // shown before and the scratch table as it was, and the next 查询 shows the new rows.
    void queryShowsProgressAndStops_data()
    {
        QTest::addColumn<int>("member");
        QTest::newRow("scratch table") << 1;
        QTest::newRow("grouped") << 4;
        QTest::newRow("direct") << 5;
    }
    void queryShowsProgressAndStops()
    {
        QFETCH(int, member);
        const Member& m = family()[member];
        TestEnv env;
        business(env);
        std::unique_ptr<StatScreen> s(m.make());
        s->show();
        DialogAtOnce pace;
        {
            ProgressWatch watch(ProgressWatch::Watch, 0);
            QVERIFY(s->runQuery());
            QVERIFY2(watch.sawStartingWith(QStringLiteral("正在查询“%1”").arg(QString::fromUtf8(m.caption))),
                     qPrintable(watch.labels.join('|')));
        }
        QCOMPARE(s->model()->rowCount(), m.rows);
        addOrder(env, {.kd = "K5", .settled = "2026-03-11 12:00:00", .paid = 7, .opened = "2026-03-11 11:00:00"});
        addLine(env, {.kd = "K5", .date = "2026-03-11 11:10:00", .code = "RC009", .name = QStringLiteral("汤"), .price = 7});
        {
            ProgressWatch watch(ProgressWatch::Stop, 0);
            QVERIFY(!s->runQuery());
            QVERIFY(watch.stopped);
        }
        QCOMPARE(s->model()->rowCount(), m.rows);
        QCOMPARE(s->panelText(2), QStringLiteral("记录数/%1").arg(m.rows));
        const QString scratch = StatReports::scratchTableOf(s->spec().report);
        if (!scratch.isEmpty())
            QCOMPARE(env.count(scratch), m.rows);
        QVERIFY(env.prompts.errorBoxes.isEmpty());
        QVERIFY(s->runQuery());
        QCOMPARE(s->model()->rowCount(), m.rows + 1);
    }

    // The export and both print formats carry the period text; the first format gives the
    // template the enterprise name as well.
    void exportAndPrintCarryThePeriod()
    {
        TestEnv env;
        env.loginAs("admin");
        business(env);
        TfrmYingYeTotalTJ s;
        s.show();
        s.dtpFromDate->setChecked(true);
        s.dtpFromDate->setDate(QDate(2026, 3, 1));
        s.runQuery();
        const QString period = QStringLiteral("统计日期：自 2026年03月01日 至 记帐最后一天");
        QCOMPARE(s.periodText(), period);

        s.tbExpert->click();
        QCOMPARE(env.prompts.opened.size(), 1);
        const QString book = env.prompts.opened.first();
        QVERIFY(QString::fromUtf8(unzipEntry(book, "xl/worksheets/sheet1.xml")).contains(period));
        QVERIFY(QString::fromUtf8(unzipEntry(book, "xl/workbook.xml")).contains(QStringLiteral("日营业额汇总统计列表")));
        QDir(QFileInfo(book).absolutePath()).removeRecursively();

        const QString html = RenderReportHtml(ShippedReportTemplate("frYingYeTotalTJ"), s.model(), s.reportVariables());
        QVERIFY(html.contains(period));
        QVERIFY(html.contains(Login().CompanyName) && !Login().CompanyName.isEmpty());
        QVERIFY(html.contains("50.25"));
        env.prompts.previewPdfFolder = env.dir();
        s.actPrintFormat1->trigger();
        QCOMPARE(env.prompts.previews.size(), 1);
        QVERIFY(QFileInfo(env.dir() + "1.pdf").size() > 0);

        s.actPrintFormat2->trigger();
        QCOMPARE(env.prompts.previews.last(), QStringLiteral("日营业额汇总统计"));
        const GridPrintContent kept = BuildGridPrint(s.DBGridEh1, QString(), -1, QString(), QString());
        QCOMPARE(kept.headerLeft, period);
        QVERIFY(kept.footerRight.startsWith(QStringLiteral("打印日期：")));
        QCOMPARE(kept.rows.size(), 2);
    }

    // The drop-downs fill with the active employees when they get the focus, keeping the text
    // typed into them.
    void dropDownsRefillOnFocus()
    {
        TestEnv env;
        QVERIFY(env.exec("insert into t_employee(F_Code,F_Name,F_Flag) values('001','张三',0),('002','李四',1),"
                         "('003','王五',0)"));
        TfrmFWempDetailTJ s;
        s.show();
        QApplication::setActiveWindow(&s);
        auto* staff = s.findChild<QComboBox*>("cbbFWemp");
        staff->setEditText(QStringLiteral("张"));
        staff->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(staff->count(), 3);
        QCOMPARE(staff->itemText(1), QStringLiteral("张三"));
        QCOMPARE(staff->itemText(2), QStringLiteral("王五"));
        QCOMPARE(staff->currentText(), QStringLiteral("张"));
    }

    // An entry picked from a filter drop-down, with the mouse through the pop-up or with the
    // keys, stays in the box although its list is read again when the box is entered.
    void picksFromTheDropDownsStick_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<PickBy>("by");
        for (int i = 0; i < family().size(); ++i) {
            QTest::addRow("%s mouse", family()[i].objectName) << i << PickBy::Mouse;
            QTest::addRow("%s keys", family()[i].objectName) << i << PickBy::Keyboard;
        }
    }
    void picksFromTheDropDownsStick()
    {
        QFETCH(int, member);
        QFETCH(PickBy, by);
        TestEnv env;
        QVERIFY(env.exec("insert into t_employee(F_Code,F_Name,F_Flag) values('001','张三',0),('003','王五',0)"));
        QVERIFY(env.exec("insert into t_ctInfo(F_name,F_num) values('大厅',0),('包间',0)"));
        const QMap<QString, QString> entries = {{"cbbFWemp", QStringLiteral("王五")},
                                                {"cbbSKemp", QStringLiteral("王五")},
                                                {"cbbCTname", QStringLiteral("包间")},
                                                {"cbbSKtype", QStringLiteral("微信")}};
        std::unique_ptr<StatScreen> s(family()[member].make());
        s->show();
        const QList<QComboBox*> boxes = s->findChildren<QComboBox*>(QRegularExpression("^cbb"));
        if (boxes.isEmpty())
            QSKIP("no drop-down on this screen");
        for (QComboBox* box : boxes) {
            QVERIFY2(entries.contains(box->objectName()), qPrintable(box->objectName()));
            pickFromList(box, entries[box->objectName()], by);
            QCOMPARE(box->currentText(), entries[box->objectName()]);
        }
    }

    // Esc on the open "打印" menu closes the menu alone; the screen stays, and closing the
    // screen later leaves no menu behind.
    void printMenuKeepsItsKeys_data() { addMembers(); }
    void printMenuKeepsItsKeys()
    {
        QFETCH(int, member);
        TestEnv env;
        std::unique_ptr<StatScreen> s(family()[member].make());
        s->show();
        QApplication::setActiveWindow(s.get());
        QVERIFY(QTest::qWaitForWindowActive(s.get()));
        QMenu* menu = s->tbPrint->menu();
        QVERIFY(menu);
        bool menuWasUp = false;
        QTimer::singleShot(0, [&] {
            menuWasUp = menu->isVisible();
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        QTimer::singleShot(3000, menu, &QMenu::close); // ends the test if Esc left the menu up
        s->tbPrint->showMenu();
        QVERIFY(menuWasUp);
        QVERIFY(s->isVisible());
        QVERIFY(!menu->isVisible());

        QTimer::singleShot(0, s.get(), &QDialog::reject);
        QTimer::singleShot(3000, menu, &QMenu::close);
        QElapsedTimer shown;
        shown.start();
        s->tbPrint->showMenu();
        QVERIFY(shown.elapsed() < 2000); // the menu went with the screen
        QVERIFY(!s->isVisible() && !menu->isVisible());
    }

    // The main window's report commands open their screens.
    void commands_data() { addMembers(); }
    void commands()
    {
        QFETCH(int, member);
        const Member& m = family()[member];
        TestEnv env;
        TFrmMain w;
        QString opened;
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = modal->objectName();
                static_cast<QDialog*>(modal)->reject();
            }
        });
        QAction* action = w.command(m.action);
        QVERIFY(action && action->isEnabled());
        action->trigger();
        QCOMPARE(opened, QString(m.objectName));
    }
};

HEWU_TEST(TestStatScreens)
#include "test_statscreens.moc"
