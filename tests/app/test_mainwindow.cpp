/*
 * Tests the main window TFrmMain: where every menu command and toolbar button sits and how they
 * share state, who may run the administration screens, the exit confirmation and backup offer, the
 * daily automatic backup, database compaction, the table board's commands, the MDI window menu,
 * outside programs, and the about and login dialogs. Commands are looked up by object name through
 * command() and can be rewired with setCommand. Because a modal dialog blocks in its own event
 * loop, each test queues its handling first, with a zero-interval QTimer or whenShown, and only
 * then triggers the command. Messages shown to the user are recorded in env.prompts, which also
 * supplies the queued answers to questions, file dialogs and password prompts.
 */
#include "testenv.h"
#include "admin/aboutinfo.h"
#include "admin/backup.h"
#include "admin/databack.h"
#include "admin/rzlistgl.h"
#include "admin/services/backupfiles.h"
#include "app/appcontrol.h"
#include "app/mainwindow.h"
#include "app/operlogin.h"
#include "widgets/prompts.h"
#include "widgets/windowhelpers.h"
#include "data/apppaths.h"
#include "data/clock.h"
#include "data/helperlib.h"
#include "data/configini.h"
#include "data/database.h"
#include "data/session.h"
#include "data/serverdump.h"
#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {
// Stands in for the table status board: the two buttons the main window presses.
class FakeBoard : public QWidget {
    Q_OBJECT
public:
    // The object names match the ones the main window looks up on the board; clicks are counted so
    // a test can tell whether the window pressed each button.
    FakeBoard()
    {
        setObjectName("frmCanZhuoStatus");
        setWindowTitle(QStringLiteral("餐桌管理"));
        resize(400, 300);
        add = new QPushButton(QStringLiteral("增加消费"), this);
        add->setObjectName("bbAddXF");
        pay = new QPushButton(QStringLiteral("顾客结单"), this);
        pay->setObjectName("bbJZtuiF");
        // Moved down so the two buttons do not overlap.
        pay->move(0, 40);
        connect(add, &QPushButton::clicked, [this] { ++adds; });
        connect(pay, &QPushButton::clicked, [this] { ++pays; });
    }
    QPushButton* add;
    QPushButton* pay;
    int adds = 0;
    int pays = 0;
};

// A second child type, so the window menu and the tiling have two sub-windows to work on; its
// title is the one listed as "&2 other".
class OtherChild : public QWidget {
    Q_OBJECT
public:
    OtherChild() { setWindowTitle("other"); resize(300, 200); }
};

// The objectName of each modal window that opens while run() runs; each is closed at once.
QStringList windowsOpenedBy(const std::function<void()>& run)
{
    // The timer has interval 0, so it fires on every pass of any event loop, including the exec
    // loop of a modal dialog that run() opens; each modal found is recorded and closed so run()
    // can return.
    QStringList opened;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened << modal->objectName();
            modal->close();
        }
    });
    watch.start();
    run();
    // One more pass catches a window that opened just as run() returned; the timer stops when it
    // goes out of scope.
    QCoreApplication::processEvents();
    return opened;
}

// Logs in through the login window that the next action opens.
void answerLogin(const QString& name, const QString& password)
{
    // name and password are captured by value because the callback runs later, after this function
    // has returned.
    whenShown<TfrmOperLogin>([name, password](TfrmOperLogin* login) {
        login->cbbOperName->setEditText(name);
        login->edtPassWord->setText(password);
        login->btnOk->click();
    });
}

QMenu* topMenu(TFrmMain& w, const QString& title)
{
    // Only top-level entries that carry a menu are compared, by their exact text; returns null
    // when none matches.
    for (QAction* a : w.menuBar()->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}
}

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the menu title, the menu item's object name, the name of its separate action
    // (empty when it has none), the caption, and whether the item must start enabled.
    void menuCommands_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("enabled");
        const QString sys = QStringLiteral("系统管理"), basic = QStringLiteral("基本资料"),
                      work = QStringLiteral("业务管理"), rep = QStringLiteral("报表中心"),
                      win = QStringLiteral("窗体"), tools = QStringLiteral("辅助功能");
        const QList<std::tuple<QString, const char*, const char*, QString, bool>> rows = {
            {sys, "N1", "Action101", QStringLiteral("企业信息资料"), true},
            {sys, "N4", "Action102", QStringLiteral("更改用户密码"), true},
            {sys, "N66", "Action103", QStringLiteral("用户权限管理"), true},
            {sys, "N33", "Action106", QStringLiteral("数据备份恢复"), true},
            {sys, "N34", "Action107", QStringLiteral("系统数据清理"), true},
            {sys, "N62", "Action110", QStringLiteral("压缩修复数据"), true},
            {QStringLiteral("Excel导数据"), "N61", "Action108", QStringLiteral("导入员工档案"), true},
            {QStringLiteral("Excel导数据"), "N57", "Action109", QStringLiteral("导入客房档案"), true},
            {sys, "N2", "Action104", QStringLiteral("工作日志管理"), true},
            {sys, "N67", "Action112", QStringLiteral("员工交班管理"), false},
            {sys, "N68", "Action113", QStringLiteral("会员级别设置"), false},
            {sys, "N5", "", QStringLiteral("退出系统"), true},
            {basic, "N16", "Action201", QStringLiteral("员工档案管理"), false},
            {basic, "N6", "Action202", QStringLiteral("房台信息设置"), false},
            {basic, "N17", "Action203", QStringLiteral("会员档案管理"), false},
            {basic, "N12", "Action204", QStringLiteral("菜品服务管理"), false},
            {basic, "N41", "Action205", QStringLiteral("选项..."), false},
            {work, "N11", "Action301", QStringLiteral("桌态显示"), false},
            {work, "N14", "Action302", QStringLiteral("餐桌预订"), false},
            {work, "N29", "Action303", QStringLiteral("餐桌开单"), false},
            {work, "N30", "Action304", QStringLiteral("增加消费"), false},
            {work, "N40", "Action305", QStringLiteral("顾客结单"), false},
            {rep, "N10", "Action401", QStringLiteral("日营业明细表"), false},
            {rep, "N15", "Action402", QStringLiteral("日营业汇总表"), false},
            {rep, "N18", "Action403", QStringLiteral("餐桌营业明细表"), false},
            {rep, "N19", "Action404", QStringLiteral("餐桌营业汇总表"), false},
            {rep, "N20", "Action405", QStringLiteral("商品销售明细表"), false},
            {rep, "N31", "Action406", QStringLiteral("商品销售汇总表"), false},
            {rep, "N35", "Action407", QStringLiteral("服务员收款明细表"), false},
            {rep, "N3", "Action408", QStringLiteral("服务员收款汇总表"), false},
            {win, "vw1", "", QStringLiteral("重叠"), true},
            {win, "vw2", "", QStringLiteral("横向重排"), true},
            {win, "vw3", "", QStringLiteral("纵向重排"), true},
            {win, "vw4", "", QStringLiteral("切换"), true},
            {win, "vw5", "", QStringLiteral("关闭"), true},
            {win, "vw6", "", QStringLiteral("全部关闭"), true},
            {tools, "N59", "", QStringLiteral("升级工具"), true},
            {tools, "SQL1", "", QStringLiteral("SQL 执行"), true},
            {tools, "N24", "", QStringLiteral("计算器"), true},
            {tools, "N25", "", QStringLiteral("记事本"), true},
            {tools, "N8", "", QStringLiteral("软件帮助"), true},
            {tools, "N7", "", QStringLiteral("关于我们"), true},
            {tools, "N27", "", QStringLiteral("访问我们的网站"), true},
        };
        // The item name doubles as the row name, so a failing row reports the menu item.
        for (const auto& [menu, item, action, caption, enabled] : rows)
            QTest::newRow(item) << menu << QString(item) << QString(action) << caption << enabled;
    }

    // Every menu item sits in its menu with its caption; later screens' commands start disabled.
    void menuCommands()
    {
        QFETCH(QString, menu);
        QFETCH(QString, item);
        QFETCH(QString, action);
        QFETCH(QString, caption);
        QFETCH(bool, enabled);
        TestEnv env;
        env.loginAs("admin");
        TFrmMain w;
        // command() finds the item by object name; a null result means the item does not exist.
        QAction* menuItem = w.command(item);
        QVERIFY(menuItem);
        QCOMPARE(menuItem->text(), caption);
        QMenu* owner = nullptr;
        // Every QMenu is searched, so items in submenus such as the Excel import one are found
        // too.
        for (QMenu* m : w.findChildren<QMenu*>())
            if (m->actions().contains(menuItem))
                owner = m;
        QVERIFY(owner);
        QCOMPARE(owner->title(), menu);
        // When a separate action exists, the menu item and the action show the same caption and
        // command() returns that same QAction for its name.
        if (!action.isEmpty()) {
            QAction* a = w.findChild<QAction*>(action);
            QVERIFY(a);
            QCOMPARE(a->text(), caption);
            QCOMPARE(w.command(action), a);
        }
        // Screens of other parts of the program are wired in commands.cpp; only check the
        // commands this window carries out itself.
        if (enabled)
            QVERIFY(menuItem->isEnabled());
    }

    void toolBar()
    {
        TestEnv env;
        TFrmMain w;
        auto* bar = w.findChild<QToolBar*>("ToolBar1");
        QVERIFY(bar);
        // Icons of 32 pixels on buttons of 63 by 53, with the text below the icon.
        QCOMPARE(bar->iconSize(), QSize(32, 32));
        QStringList order;
        for (QAction* a : bar->actions()) {
            if (a->isSeparator()) {
                order << "|";
                continue;
            }
            auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a));
            QVERIFY(b);
            QCOMPARE(b->size(), QSize(63, 53));
            QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            QVERIFY(!b->icon().isNull());
            // A disabled button shows a grey picture of its own, whatever the desktop's style.
            const QImage off = b->icon().pixmap(32, QIcon::Disabled).toImage();
            // A disabled pixmap is registered in the icon itself, so the desktop style does not
            // generate its own.
            QVERIFY(!b->icon().availableSizes(QIcon::Disabled).isEmpty());
            for (int y = 0; y < off.height(); y += 3)
                for (int x = 0; x < off.width(); x += 3) {
                    const QRgb p = off.pixel(x, y);
                    QVERIFY(qAlpha(p) == 0 || (qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)));
                }
            // Separators appear as "|" so the expected string also checks where the groups split.
            order << b->objectName() + ":" + b->text();
        }
        QCOMPARE(order.join(' '),
                 QStringLiteral("ToolButton1:重新登录 ToolButton7:桌态显示 | ToolButton2:餐桌预订 "
                                "ToolButton8:餐桌开单 ToolButton3:增加消费 ToolButton5:顾客结单 | "
                                "ToolButton6:交班管理 ToolButton12:帮助 | ToolButton10:关闭"));
        // A button follows its command's state.
        auto* reserve = w.findChild<QToolButton*>("ToolButton2");
        QVERIFY(reserve->isEnabled());
        // N14 and ToolButton2 both follow Action302, so disabling the command greys both of them.
        w.command("Action302")->setEnabled(false);
        QVERIFY(!reserve->isEnabled());
        QVERIFY(!w.command("N14")->isEnabled());
        // Giving the command a new handler enables it again, together with the button and menu
        // item.
        w.setCommand("Action302", [] {});
        QVERIFY(reserve->isEnabled());
        QVERIFY(w.command("N14")->isEnabled());
    }

    // Each row gives the command, the object name and title of the screen it opens, and the log
    // entry written afterwards; an empty log means none is written.
    void administrationScreens_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("log");
        QTest::newRow("enterprise") << "Action101" << "FrmUserInfo" << QStringLiteral("宾馆信息设置") << QStringLiteral("宾馆档案管理！");
        QTest::newRow("password") << "Action102" << "frmModPass" << QStringLiteral("更改当前用户密码") << "";
        QTest::newRow("operators") << "Action103" << "frmOperGl" << QStringLiteral("操作员权限管理") << "";
        QTest::newRow("backup") << "Action106" << "FrmDataBack" << QStringLiteral("系统备份及恢复") << "";
        QTest::newRow("clearing") << "Action107" << "FrmDataClear" << QStringLiteral("数据清理") << QStringLiteral("系统资料清理！");
        QTest::newRow("import employees") << "Action108" << "frmExcelImport" << QStringLiteral("Excel 数据导入") << QStringLiteral("导入员工资料！");
        // The two import commands open the same window and differ only in the log entry they
        // write.
        QTest::newRow("import tables") << "Action109" << "frmExcelImport" << QStringLiteral("Excel 数据导入") << QStringLiteral("导入餐桌档案信息！");
        QTest::newRow("work log") << "Action104" << "frmRZlistGL" << QStringLiteral("工作日志管理") << QStringLiteral("操作员日志管理！");
        QTest::newRow("console") << "SQL1" << "DlgZhiXingSQL" << QStringLiteral("项目备注") << "";
    }

    // Each administration command opens its screen modally, and logs after it has closed.
    void administrationScreens()
    {
        QFETCH(QString, command);
        QFETCH(QString, window);
        QFETCH(QString, caption);
        QFETCH(QString, log);
        TestEnv env;
        env.loginAs("admin");
        TFrmMain w;
        QString opened, title;
        // Queued before the trigger, the timer fires inside the modal dialog's event loop, records
        // it and closes it so trigger() returns.
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = modal->objectName();
                title = modal->windowTitle();
                modal->close();
            }
        });
        w.command(command)->trigger();
        QCOMPARE(opened, window);
        QCOMPARE(title, caption);
        // Exactly one entry with that operation type, or none for rows with no log text.
        QCOMPARE(env.count("LogRec", "F_OperType = ?", {log}), log.isEmpty() ? 0 : 1);
    }

    // An operator without rights: the administration commands' menu items are disabled, and
    // neither triggering them, nor Enter on them in the open menu, nor their command forced on
    // opens a screen or writes a log entry. Everything else stays open, the toolbar included.
    // A change of operator (relogin, or a login inside a command such as the shift handover)
    // recomputes it.
    void administrationForAdministratorOnly()
    {
        TestEnv env;
        // An operator named clerk, without administrator rights.
        env.exec("insert into OperList(F_Name,F_PassWord,F_flag,F_clFlag,F_carS) values('clerk','',0,0,'')");
        env.loginAs("clerk");
        TFrmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Each pair is a menu item and the command behind it; SQL1 is both.
        const QList<QPair<QString, QString>> adminOnly = {{"N1", "Action101"}, {"N66", "Action103"}, {"N34", "Action107"},
                                                          {"N61", "Action108"}, {"N57", "Action109"}, {"SQL1", "SQL1"}};
        auto enabledItems = [&] {
            QStringList on;
            for (const auto& [item, command] : adminOnly)
                if (w.command(item)->isEnabled())
                    on << item;
            return on;
        };
        QCOMPARE(enabledItems(), QStringList());
        // After all three ways of trying, the log must not have grown.
        const int logRows = env.count("LogRec");
        for (const auto& [item, command] : adminOnly) {
            QAction* menuItem = w.command(item);
            QVERIFY(windowsOpenedBy([&] { menuItem->trigger(); }).isEmpty());
            QMenu* menu = nullptr;
            for (QMenu* m : w.findChildren<QMenu*>())
                if (m->actions().contains(menuItem))
                    menu = m;
            QVERIFY(menu);
            // Return on the active item of the open menu is a second route past the disabled
            // state.
            QVERIFY(windowsOpenedBy([&] {
                        menu->popup(w.mapToGlobal(QPoint(20, 20)));
                        menu->setActiveAction(menuItem);
                        QTest::keyClick(menu, Qt::Key_Return);
                        menu->close();
                    }).isEmpty());
            // Enabling the command by force must still open nothing: the refusal lies in the
            // command itself, not only in the disabled item.
            QAction* forced = w.command(command);
            forced->setEnabled(true);
            QVERIFY2(windowsOpenedBy([&] { forced->trigger(); }).isEmpty(), qPrintable(command));
            forced->setEnabled(false);
        }
        QCOMPARE(env.count("LogRec"), logRows);
        // The other administration and business items stay enabled for this operator.
        for (const char* open : {"N4", "N33", "N2", "N62", "N67", "N16", "N17", "N11"})
            QVERIFY2(w.command(open)->isEnabled(), open);
        // Only buttons with an object name are checked, which leaves out unnamed tool buttons the
        // bar makes for itself.
        for (QToolButton* b : w.findChild<QToolBar*>("ToolBar1")->findChildren<QToolButton*>())
            if (!b->objectName().isEmpty())
                QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));

        // The backup screen keeps its backup and disables the restore; the work log keeps its
        // query and export and disables 清除.
        bool shown = false;
        // A password answer is queued; if restore() asked for it, the queue would be empty
        // afterwards.
        env.prompts.textAnswers << QString(TFrmDataBack::kRestorePassword);
        whenShown<TFrmDataBack>([&](TFrmDataBack* s) {
            shown = true;
            QVERIFY(s->BackData->isEnabled());
            QVERIFY(!s->RecoverData->isEnabled());
            s->restore(); // past the disabled button: the password is not even asked
            s->close();
        });
        w.command("N33")->trigger();
        QVERIFY(shown);
        QCOMPARE(env.prompts.textAnswers.size(), 1);
        env.prompts.textAnswers.clear();

        // A log row gives the query something to show, so the export button has data to act on.
        env.exec("insert into LogRec(F_EmpName,F_OperType,F_OperDate,F_OperTime) values('clerk','x','2024-03-05 10:00:00','10:00:00')");
        const int kept = env.count("LogRec");
        shown = false;
        whenShown<TfrmRZlistGL>([&](TfrmRZlistGL* s) {
            shown = true;
            s->query();
            QVERIFY(s->tbExpert->isEnabled());
            QVERIFY(!s->tbDel->isEnabled());
            s->clearLog(); // past the disabled button: nothing is asked or deleted
            s->close();
        });
        w.command("N2")->trigger();
        QVERIFY(shown);
        // Opening the log viewer writes its own entry, so exactly one row is added and clearLog()
        // deleted nothing.
        QCOMPARE(env.count("LogRec"), kept + 1); // and the viewer's own entry
        QVERIFY(env.prompts.messages.isEmpty());

        // Relogin as the administrator enables them; a command that logs the clerk in again
        // (as the shift handover does) disables them.
        answerLogin(" Admin ", "");
        w.findChild<QToolButton*>("ToolButton1")->click();
        QCOMPARE(Login().OperName, QString("Admin"));
        QCOMPARE(enabledItems().size(), adminOnly.size());
        // This handler stands in for the handover, logging in again in ChangeOperator mode.
        w.setCommand("Action112", [&w] { TfrmOperLogin::RunLogin(TfrmOperLogin::ChangeOperator, &w); });
        answerLogin("clerk", "");
        w.findChild<QToolButton*>("ToolButton6")->click();
        QCOMPARE(Login().OperName, QString("clerk"));
        // Logging back in as the clerk disables every administration item again.
        QCOMPARE(enabledItems(), QStringList());
    }

    // The backup screen's setting reaches the main window at once; after a restore the board
    // shows the restored data.
    void backupScreenTellsMainWindow()
    {
        TestEnv env;
        env.loginAs("admin");
        const QString backup = env.dir() + "dp20240305.back";
        // The backup file is made before the window, so the restore below has a file to read.
        QVERIFY(BackupDatabaseTo(backup));
        TFrmMain w;
        FakeBoard* board = nullptr;
        // The factory stores the board when show() creates it, so the refresh button can be added
        // to it afterwards.
        w.setBoardFactory([&] { return board = new FakeBoard; });
        w.show();
        // The window presses a button of this object name after a restore; the counter shows it
        // did.
        auto* refresh = new QPushButton(QStringLiteral("房态刷新"), board);
        refresh->setObjectName("bbRefRoom");
        int refreshed = 0;
        connect(refresh, &QPushButton::clicked, [&] { ++refreshed; });
        // All of this runs inside the backup screen's modal loop: the backup setting is saved
        // first, then the answers for the restore are queued before its button is clicked.
        QTimer::singleShot(0, [&] {
            QWidget* screen = QApplication::activeModalWidget();
            QVERIFY(screen && screen->objectName() == "FrmDataBack");
            screen->findChild<QLineEdit*>("edtBackPath")->setText(env.dir());
            screen->findChild<QRadioButton*>("RadioGroup1_3")->click();
            clickButton(screen, "Button1");
            env.prompts.textAnswers << "482957";
            env.prompts.fileAnswers << backup;
            env.prompts.answers << 1 << 2; // continue; no restart
            clickButton(screen, "RecoverData");
            screen->close();
        });
        w.command("Action106")->trigger();
        // The choice made on the screen reaches BackupOnClose as soon as the screen returns,
        // without a restart.
        QCOMPARE(w.BackupOnClose, 3);
        QCOMPARE(refreshed, 1);
        QVERIFY(env.prompts.has(QStringLiteral("数据恢复成功,重新启动当前程序吗？")));
        // After the restore the database connection is open again.
        QVERIFY(Db::isOpen());
    }

    // The command runs first; its log entry is written after the screen closed.
    void setCommandRunsThenLogs()
    {
        TestEnv env;
        env.loginAs("admin");
        TFrmMain w;
        int runs = 0;
        int logRowsDuringRun = -1;
        // The handler counts the log entries while it runs; finding 0 proves the entry is written
        // only after it returns.
        w.setCommand("Action101", [&] {
            ++runs;
            logRowsDuringRun = env.count("LogRec", "F_OperType = ?", {QStringLiteral("宾馆档案管理！")});
        }, QStringLiteral("宾馆档案管理！"));
        // The menu item N1 reaches the handler given to Action101.
        w.command("N1")->trigger(); // through the menu item
        QCOMPARE(runs, 1);
        QCOMPARE(logRowsDuringRun, 0);
        QCOMPARE(env.count("LogRec", "F_OperType = ? and F_EmpName = 'admin'", {QStringLiteral("宾馆档案管理！")}), 1);

        // openModal places, runs and deletes the dialog
        QPointer<QDialog> dlg = new QDialog(&w);
        QTimer::singleShot(0, [&] {
            QVERIFY(QApplication::activeModalWidget() == dlg);
            dlg->accept();
        });
        QCOMPARE(TFrmMain::openModal(dlg, 1), int(QDialog::Accepted));
        // The QPointer turns null because openModal deletes the dialog after it returns.
        QVERIFY(dlg.isNull());
    }

    // From the rows: ibak 0 never offers a backup, 1 offers it every day, 2 on Mondays, 3 on the
    // first of the month, and an unknown value never; exitAnswer 1 confirms the exit and
    // backupAnswer 1 accepts the backup.
    void closeOffersBackup_data()
    {
        QTest::addColumn<int>("ibak");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("exitAnswer");
        QTest::addColumn<int>("backupAnswer");
        QTest::addColumn<bool>("asked");
        const QDate monday(2024, 3, 4), tuesday(2024, 3, 5), first(2024, 5, 1) /* a Wednesday */;
        QTest::newRow("ibak 0 Monday") << 0 << monday << 1 << 1 << false;
        QTest::newRow("ibak 1 Tuesday") << 1 << tuesday << 1 << 1 << true;
        QTest::newRow("ibak 1 declined backup") << 1 << tuesday << 1 << 2 << true;
        QTest::newRow("ibak 2 Monday") << 2 << monday << 1 << 1 << true;
        QTest::newRow("ibak 2 Tuesday") << 2 << tuesday << 1 << 1 << false;
        QTest::newRow("ibak 3 first of month") << 3 << first << 1 << 1 << true;
        QTest::newRow("ibak 3 second of month") << 3 << first.addDays(1) << 1 << 1 << false;
        QTest::newRow("ibak 3 Monday not first") << 3 << monday << 1 << 1 << false;
        QTest::newRow("ibak 7 unknown") << 7 << first << 1 << 1 << false;
        // When the exit is declined the window stays open and no backup is offered.
        QTest::newRow("exit declined") << 1 << tuesday << 2 << 1 << false;
    }

    void closeOffersBackup()
    {
        QFETCH(int, ibak);
        QFETCH(QDate, day);
        QFETCH(int, exitAnswer);
        QFETCH(int, backupAnswer);
        QFETCH(bool, asked);
        TestEnv env;
        env.loginAs("admin");
        const QString folder = env.dir() + "bak";
        QDir().mkpath(folder);
        env.exec("update SysInfo set F_BakPath = ?", {folder});
        ConfigIni::shared().writeInteger("config", "ibak", ibak);
        // The fixed clock decides the weekday and day of the month the close checks, and the day
        // in the backup file's name.
        Clock::setFixed(QDateTime(day, QTime(22, 30)));
        TFrmMain w;
        w.show();
        // The window takes the setting from config.ini when it is created.
        QCOMPARE(w.BackupOnClose, ibak);
        // The exit confirmation takes the first queued answer and the backup offer the second.
        env.prompts.answers << exitAnswer << backupAnswer;
        w.close();

        const QString confirm = QStringLiteral("真的要退出“禾梧餐饮管理软件 ”软件吗？");
        const QString offer = QStringLiteral("软件关闭，要备份当前数据吗？");
        QCOMPARE(env.prompts.texts().value(0), confirm);
        // The confirmation is a question of kind 1.
        QCOMPARE(env.prompts.kindOf(confirm), 1);
        QCOMPARE(env.prompts.has(offer), asked);
        QCOMPARE(w.isVisible(), exitAnswer != 1);
        // The backup file is named "dp" plus the day as yyyyMMdd plus ".back", in the configured
        // folder.
        const bool backedUp = QFile::exists(folder + "/dp" + day.toString("yyyyMMdd") + ".back");
        QCOMPARE(backedUp, asked && backupAnswer == 1);
        // The confirmation alone, or the confirmation and the offer.
        QCOMPARE(env.prompts.messages.size(), asked ? 2 : 1);
    }

    // One backup a day: created on the first call, left alone (silently) afterwards, and a
    // complete database holding the rows at the time of the first call.
    void autoBackupOncePerDay()
    {
        TestEnv env;
        env.loginAs("admin");
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(18, 0)));
        const QString folder = env.dir() + "backups/daily/"; // trailing separator, missing parents
        // The stored path has blanks around it; the question below quotes it trimmed, so the
        // blanks are dropped before use.
        env.exec("update SysInfo set F_BakPath = ?", {"  " + folder + " "});
        for (int i = 0; i < 3; ++i)
            env.exec("insert into LogRec(F_EmpName,F_OperType,F_OperDate) values('admin',?,'2024-03-05 10:00:00')",
                     {QString("entry %1").arg(i)});
        const int logRows = env.count("LogRec");
        const int tables = env.count("t_CZinfo");

        // The first call asks whether to create the folder, creates it with its parents and writes
        // the day's file.
        QVERIFY(AutoBackup());
        const QString ask = QStringLiteral("当前目录") + folder + QStringLiteral(" 不存在，是否创建！");
        QCOMPARE(env.prompts.texts(), QStringList{ask});
        // cleanPath drops the trailing separator before the file name is appended.
        const QString file = QDir::cleanPath(folder) + "/dp20240305.back";
        QVERIFY(QFile::exists(file));
        QCOMPARE(rowsIn(file, "LogRec"), logRows);
        QCOMPARE(rowsIn(file, "t_CZinfo"), tables);
        // The file is a full database of the kind in use: a dump on the server, a database file
        // otherwise.
        QVERIFY(TestEnv::onServer() ? ServerDump::isSystemDump(file) : Db::isSystemDatabase(file));
        // Only the backup is left in the folder, with no hidden or temporary file beside it.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"dp20240305.back"});

        // the same day again: nothing copied, nothing said
        env.prompts.messages.clear();
        env.exec("insert into LogRec(F_EmpName,F_OperType,F_OperDate) values('admin','later','2024-03-05 19:00:00')");
        QVERIFY(AutoBackup());
        QVERIFY(env.prompts.messages.isEmpty());
        // The row inserted after the first backup is not in the file, so the second call did not
        // copy again.
        QCOMPARE(rowsIn(file, "LogRec"), logRows);

        // the next day gets its own file
        Clock::setFixed(QDateTime(QDate(2024, 3, 6), QTime(9, 0)));
        QVERIFY(AutoBackup());
        // The new day's file holds the later row too, one more than the first file.
        QCOMPARE(rowsIn(QDir::cleanPath(folder) + "/dp20240306.back", "LogRec"), logRows + 1);
    }

    // Each row gives the backup folder, the answer to the creation question, the expected last
    // message with %1 for the path, and its kind; an empty message means only the question is
    // shown.
    void autoBackupFailures_data()
    {
        QTest::addColumn<QString>("folder"); // relative to the program folder unless absolute
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("kind");
        QTest::newRow("creation declined") << "nowhere/sub" << 2 << QString() << -1;
        // "afile" is created as a plain file, so no folder can be made beneath it.
        QTest::newRow("folder is a file") << "afile/sub" << 1
                                          << QStringLiteral("目录%1 创建失败,请检测路径是否合法!") << 3;
        // The absolute /proc folder exists but takes no new file.
        QTest::newRow("cannot write") << "/proc" << 1 << QStringLiteral("数据备份失败！") << 3;
        // An empty backup path fails with the general failure message.
        QTest::newRow("no folder set") << "" << 1 << QStringLiteral("数据备份失败！") << 3;
    }

    void autoBackupFailures()
    {
        QFETCH(QString, folder);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(int, kind);
        TestEnv env;
        QFile blocker(env.dir() + "afile");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Empty and absolute paths are kept as they are; others are placed under the test folder.
        const QString path = folder.isEmpty() || folder.startsWith('/') ? folder : env.dir() + folder;
        env.exec("update SysInfo set F_BakPath = ?", {path});
        env.prompts.answers << answer;
        QVERIFY(!AutoBackup());
        if (message.isEmpty()) {
            QCOMPARE(env.prompts.messages.size(), 1); // only the question
            QVERIFY(!QDir(path).exists());
        } else {
            const QString text = message.contains("%1") ? message.arg(path) : message;
            QCOMPARE(env.prompts.messages.last().text, text);
            QCOMPARE(env.prompts.messages.last().kind, kind);
        }
        // no temporary file is left behind
        const QStringList leftovers = QDir(env.dir()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden);
        QVERIFY(leftovers.isEmpty());
    }

    // Compaction minimises the children, reopens the connection and logs after reopening;
    // "桌态显示" brings the board back.
    void compaction()
    {
        TestEnv env;
        env.loginAs("admin");
        TFrmMain w;
        FakeBoard* board = nullptr;
        w.setBoardFactory([&] { return board = new FakeBoard; });
        w.show();
        // show() creates the board through the factory.
        QVERIFY(board);
        QCOMPARE(w.board(), board);
        QMdiSubWindow* sub = w.subWindowOf(board);
        QVERIFY(sub && !sub->isMinimized());
        QVERIFY(sub->isMaximized()); // the board fills the frame at first
        // The spy counts how often the window reports that the connection was reopened.
        QSignalSpy reopened(&w, &TFrmMain::connectionReopened);

        w.command("N62")->trigger();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("压缩数据库成功！")});
        // Success is reported as a message of kind 0.
        QCOMPARE(env.prompts.messages.first().kind, 0);
        QVERIFY(Db::isOpen());
        // The connection comes back to the database it was on: the server, or the file.
        QCOMPARE(Db::isServer(), TestEnv::onServer());
        if (!TestEnv::onServer())
            QCOMPARE(Db::path(), env.dbPath());
        // The entry is written once, after the connection was reopened.
        QCOMPARE(env.count("LogRec", "F_OperType = ?", {QStringLiteral("压缩数据库！")}), 1);
        QCOMPARE(reopened.count(), 1);
        // Compaction minimises the board's sub-window instead of closing it.
        QVERIFY(sub->isMinimized());
        QCOMPARE(w.subWindowOf(board), sub); // minimised, not destroyed

        w.command("Action301")->trigger();
        QVERIFY(!sub->isMinimized());
        // "桌态显示" restores the existing sub-window to its maximised state and creates no second
        // board.
        QVERIFY(sub->isMaximized()); // back at the size it had
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        QCOMPARE(w.mdiArea()->activeSubWindow(), sub);
    }

    // Compaction works on the open database, also when config.ini names another file than the
    // default place: that file shrinks and stays open; nothing is made at the default place.
    // A file that fails the integrity check is reported and the connection still comes back.
    void compactionOfTheOpenFile()
    {
        SKIP_ON_SERVER("the files compacted here are SQLite's; the server's compaction is tested above");
        TestEnv env;
        env.loginAs("admin");
        // The folder name holds a blank and non-ASCII characters, so the path must pass through
        // compaction unchanged.
        const QString other = env.dir() + QStringLiteral("其他 目录/other.mdb");
        QVERIFY(QDir().mkpath(env.dir() + QStringLiteral("其他 目录")));
        QVERIFY(QFile::copy(env.dbPath(), other));
        Db::writeFileTarget(ConfigIni::shared(), other);
        QVERIFY(Db::open(Db::configuredTarget(ConfigIni::shared()).path));
        // With the default file removed, any file created at the default place would show in the
        // check below.
        QVERIFY(QFile::remove(env.dbPath()));
        // 200 rows of 2000 characters put about 400,000 bytes into the table; dropping it leaves
        // that much free space in the file.
        env.exec("create table bulk(a)");
        for (int i = 0; i < 200; ++i)
            env.exec("insert into bulk values(?)", {QString(2000, QChar('x'))});
        env.exec("drop table bulk");
        Db::close(); // the log written back, so the file holds the dropped pages
        const qint64 before = QFileInfo(other).size();

        TFrmMain w;
        w.command("Action110")->trigger();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("压缩数据库成功！")});
        QVERIFY(Db::isOpen());
        QCOMPARE(Db::path(), other);
        QVERIFY(!QFileInfo::exists(env.dbPath()));
        Db::close();
        // The file must be less than half its size before compaction; the message shows both
        // sizes.
        QVERIFY2(QFileInfo(other).size() < before / 2,
                 qPrintable(QString("%1 -> %2").arg(before).arg(QFileInfo(other).size())));
        // Reopening the file shows the log entry written after the compaction.
        QVERIFY(Db::open(other));
        QCOMPARE(env.count("LogRec", "F_OperType = ?", {QStringLiteral("压缩数据库！")}), 1);

        // an index that no longer matches its table: refused and said so
        env.exec("create table t(a,b)");
        env.exec("create index ti on t(a)");
        env.exec("insert into t values(1,'x'),(2,'y'),(3,'z')");
        env.exec("PRAGMA writable_schema=ON");
        env.exec("update sqlite_master set sql='CREATE INDEX ti ON t(b)' where name='ti'");
        env.exec("PRAGMA writable_schema=OFF");
        Db::close();
        env.prompts.messages.clear();
        w.command("Action110")->trigger();
        QCOMPARE(env.prompts.texts(), QStringList{QStringLiteral("压缩数据库失败！")});
        // The failure is reported as a message of kind 3.
        QCOMPARE(env.prompts.messages.first().kind, 3);
        QVERIFY(Db::isOpen());
        QCOMPARE(Db::path(), other);
        // The connection comes back to the same file and a log entry is still written, the second
        // one.
        QCOMPARE(env.count("LogRec", "F_OperType = ?", {QStringLiteral("压缩数据库！")}), 2);
    }

    // Only status 2, the occupied table, gets one press of each button, unless the buttons are
    // disabled; every other status gets none.
    void boardCommands_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("buttonsEnabled");
        QTest::addColumn<bool>("buttonsHidden");
        QTest::addColumn<int>("presses");
        QTest::newRow("free") << 0 << true << false << 0;
        QTest::newRow("reserved") << 1 << true << false << 0;
        QTest::newRow("out of service") << 3 << true << false << 0;
        QTest::newRow("nothing selected") << -1 << true << false << 0;
        QTest::newRow("occupied") << 2 << true << false << 1;
        QTest::newRow("occupied, board action disabled") << 2 << false << false << 0;
        // hiding (no permission) does not disable: the command still reaches an enabled action
        QTest::newRow("occupied, board action hidden") << 2 << true << true << 1;
    }

    // "增加消费" and "顾客结单" press the board's buttons only for an occupied table.
    void boardCommands()
    {
        QFETCH(int, status);
        QFETCH(bool, buttonsEnabled);
        QFETCH(bool, buttonsHidden);
        QFETCH(int, presses);
        TestEnv env;
        TFrmMain w;
        FakeBoard* board = nullptr;
        w.setBoardFactory([&] { return board = new FakeBoard; });
        // The board's commands are enabled first, so the test reaches their status check.
        w.enableBoardCommands(true);
        w.show();
        QVERIFY(w.command("Action304")->isEnabled() && w.command("Action305")->isEnabled());
        for (QPushButton* b : {board->add, board->pay}) {
            b->setEnabled(buttonsEnabled);
            b->setHidden(buttonsHidden);
        }
        CurTable().iCurCZstatus = status;
        // The toolbar button reaches the add command and the menu item N40 the pay command; each
        // press is counted on the fake board.
        w.findChild<QToolButton*>("ToolButton3")->click();
        w.command("N40")->trigger();
        QCOMPARE(board->adds, presses);
        QCOMPARE(board->pays, presses);
        // A refusal happens silently, with no message.
        QVERIFY(env.prompts.messages.isEmpty());
    }

    // Closing a child only minimises it; the tiles fill the area in rows or columns.
    void windowMenu()
    {
        TestEnv env;
        TFrmMain w;
        w.resize(1022, 738);
        FakeBoard* board = nullptr;
        w.setBoardFactory([&] { return board = new FakeBoard; });
        w.show();
        OtherChild* other = w.showChildWindow<OtherChild>();
        QVERIFY(other);
        // Asking again for a window of the same type brings the existing one forward.
        QCOMPARE(w.showChildWindow<OtherChild>(), other); // brought forward, not duplicated
        QCOMPARE(w.mdiArea()->subWindowList().size(), 2);
        QMdiSubWindow* boardSub = w.subWindowOf(board);
        QMdiSubWindow* otherSub = w.subWindowOf(other);
        const QRect area = w.mdiArea()->viewport()->rect();

        // Rows: each sub-window spans the full width, and their heights add up to the area's
        // height without overlap.
        w.command("vw2")->trigger(); // rows
        QCOMPARE(boardSub->geometry().width(), area.width());
        QCOMPARE(otherSub->geometry().width(), area.width());
        QCOMPARE(boardSub->geometry().height() + otherSub->geometry().height(), area.height());
        QVERIFY(!boardSub->geometry().intersects(otherSub->geometry()));

        // Columns: each spans the full height, and their widths add up to the area's width.
        w.command("vw3")->trigger(); // columns
        QCOMPARE(boardSub->geometry().height(), area.height());
        QCOMPARE(boardSub->geometry().width() + otherSub->geometry().width(), area.width());
        QVERIFY(!boardSub->geometry().intersects(otherSub->geometry()));

        w.mdiArea()->setActiveSubWindow(otherSub);
        // Closing the active child only minimises it, and leaves the board alone.
        w.command("vw5")->trigger();
        QVERIFY(otherSub->isMinimized());
        QVERIFY(!boardSub->isMinimized());
        // Closing all minimises every child; both sub-windows remain and the board is kept.
        w.command("vw6")->trigger();
        QVERIFY(boardSub->isMinimized());
        QCOMPARE(w.mdiArea()->subWindowList().size(), 2);
        QCOMPARE(w.board(), board);

        // the window menu lists the open children after its own items
        QMenu* menu = topMenu(w, QStringLiteral("窗体"));
        QVERIFY(menu);
        // Emitting aboutToShow builds the list of children without opening the menu on screen.
        emit menu->aboutToShow();
        QStringList listed;
        for (QAction* a : menu->actions())
            if (a->isCheckable())
                listed << a->text();
        // The children are listed in creation order as checkable entries numbered "&1", "&2"
        // before their titles.
        QCOMPARE(listed, (QStringList{QStringLiteral("&1 餐桌管理"), "&2 other"}));
    }

    void outsidePrograms()
    {
        TestEnv env;
        TFrmMain w;
        w.command("N24")->trigger();
        w.command("N25")->trigger();
        // Each tool is started from a list of known programs; any one of them is accepted.
        QCOMPARE(env.prompts.started.size(), 2);
        QVERIFY(QStringList({"gnome-calculator", "kcalc", "galculator", "xcalc", "mate-calc"})
                    .contains(env.prompts.started[0]));
        QVERIFY(QStringList({"gedit", "mousepad", "kate", "xed", "pluma", "gnome-text-editor", "kwrite"})
                    .contains(env.prompts.started[1]));

        // help: the bare name while the program folder has no help file
        w.command("N8")->trigger();
        // With no help file in the program folder, only the bare name is handed to the desktop.
        QCOMPARE(env.prompts.opened.last(), QString("help.html"));
        QFile help(env.dir() + "help.html");
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        w.findChild<QToolButton*>("ToolButton12")->click();
        // Once the file exists, the toolbar button opens it by full path.
        QCOMPARE(env.prompts.opened.last(), env.dir() + "help.html");
        w.command("N27")->trigger();
        // The website command opens the help file as a file URL with the "#about" anchor.
        QCOMPARE(env.prompts.opened.last(), QUrl::fromLocalFile(env.dir() + "help.html").toString() + "#about");
        QVERIFY(env.prompts.messages.isEmpty());

        // The update program is started and the program ends only when it exists.
        QVERIFY(!AppControl::exitRequested());
        // With no UpGrade program in the folder, nothing is started and the program does not end.
        w.command("N59")->trigger();
        QVERIFY(!AppControl::exitRequested());
        QVERIFY(!env.prompts.started.contains(env.dir() + "UpGrade"));
        QCOMPARE(env.prompts.messages.size(), 1);
        // The warning names the full path that was looked for.
        QVERIFY(env.prompts.messages[0].text.contains(env.dir() + "UpGrade"));
        QCOMPARE(env.prompts.messages[0].kind, int(MessageKind::Warning));
        QFile upgrade(env.dir() + "UpGrade");
        QVERIFY(upgrade.open(QIODevice::WriteOnly));
        upgrade.close();
        w.command("N59")->trigger();
        // Once the file exists it is started and the program asks to end.
        QCOMPARE(env.prompts.started.last(), env.dir() + "UpGrade");
        QVERIFY(AppControl::exitRequested());
        // QApplication::exit outside the event loop leaves the request pending, and every later
        // exec() of a dialog would return at once: let an application loop take it.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        // The exit request is cleared so later tests start without it.
        AppControl::reset();
    }

    // A desktop without the program for a file, an address or a tool: the user is told what
    // could not be opened instead of seeing nothing happen.
    void outsideProgramsMissing()
    {
        TestEnv env;
        TFrmMain w;
        // Opening files and starting programs now fail, so each command must say so.
        env.prompts.programsOpen = false;
        env.prompts.programsStart = false;
        QFile help(env.dir() + "help.html");
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        for (const char* command : {"N24", "N25", "N8", "N27", "N59"})
            w.command(command)->trigger();
        const QStringList texts = env.prompts.texts();
        // One warning for each of the five commands, in the order they were triggered.
        QCOMPARE(texts.size(), 5);
        QVERIFY(texts[0].contains(QStringLiteral("计算器")));
        QVERIFY(texts[1].contains(QStringLiteral("记事本")));
        QCOMPARE(texts[2], QStringLiteral("无法打开“%1”：系统中没有可以打开它的程序！").arg(env.dir() + "help.html"));
        QCOMPARE(texts[3], texts[2]); // the web page is the help file's about part
        QVERIFY(texts[4].contains(QStringLiteral("升级程序")));
        for (const auto& m : env.prompts.messages)
            QCOMPARE(m.kind, int(MessageKind::Warning));
        // The failed start of the update program does not end the program.
        QVERIFY(!AppControl::exitRequested());
    }

    void aboutBox()
    {
        TestEnv env;
        TFrmMain w;
        w.show();
        w.move(w.pos() + QPoint(200, 150)); // the box is centred on the screen, not on the main window
        QString caption, place;
        QPoint offCentre;
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<TfrmAboutInfo*>(QApplication::activeModalWidget());
            QVERIFY(about);
            // Title and first label are joined so one comparison checks both.
            caption = about->windowTitle() + "|" + about->Label1->text();
            place = about->lblDataPlace->text();
            offCentre = about->geometry().center() - about->screen()->availableGeometry().center();
            // A click on the link in the about box opens help.
            emit about->lblWeb->linkActivated("help");
            clickButton(about, "btnOk");
        });
        w.command("N7")->trigger();
        QCOMPARE(caption, QStringLiteral("关于我们|禾梧餐饮管理软件 v1.82(企业版) "));
        // Which layout runs and where its data is.
        QVERIFY2(place.startsWith(QStringLiteral("运行方式：便携版")) && place.contains(env.dir()), qPrintable(place));
        // The box must be centred on the screen's available area, within 4 pixels added over both
        // directions.
        QVERIFY2(offCentre.manhattanLength() <= 4, qPrintable(QString("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
        // The help was opened with the bare name, since the test folder has no help file.
        QCOMPARE(env.prompts.opened, QStringList{"help.html"});
        // No about box remains as a child of the window after it closed.
        QVERIFY(w.findChildren<TfrmAboutInfo*>().isEmpty());
    }

    // "重新登录" opens the login window in mode 1; cancelling keeps the operator.
    void relogin()
    {
        TestEnv env;
        env.loginAs("admin");
        TFrmMain w;
        w.show();
        w.move(w.pos() + QPoint(200, 150)); // the login is centred on the screen, not on the main window
        bool seen = false;
        QPoint offCentre;
        QTimer::singleShot(0, [&] {
            auto* login = qobject_cast<TfrmOperLogin*>(QApplication::activeModalWidget());
            seen = login != nullptr;
            if (login) {
                offCentre = login->geometry().center() - login->screen()->availableGeometry().center();
                // Cancelling the login keeps the current operator and does not end the program.
                clickButton(login, "btnCancel");
            }
        });
        w.findChild<QToolButton*>("ToolButton1")->click();
        QVERIFY(seen);
        QVERIFY2(offCentre.manhattanLength() <= 4, qPrintable(QString("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
        QCOMPARE(Login().OperName, QString("admin"));
        QVERIFY(!AppControl::exitRequested());
        // Status panel 1 shows the operator after a leading blank.
        QCOMPARE(w.panelText(1), QString(" admin"));
    }

    // The login after a shift handover changes the operator as "重新登录" does: the status
    // bar names the new operator.
    void handoverLoginShowsTheNewOperator()
    {
        TestEnv env;
        env.loginAs("admin");
        // A second operator with an empty password stored through SavePass, to log in as after the
        // handover.
        QVERIFY(env.exec("insert into OperList(F_Name,F_PassWord,F_flag,F_clFlag,F_carS) values(?,?,0,0,'')",
                         {QStringLiteral("沈勇"), SavePass(QString())}));
        TFrmMain w;
        w.show();
        QCOMPARE(w.panelText(1), QString(" admin"));
        bool handedOver = false, loggedIn = false;
        QTimer::singleShot(0, [&] {
            QWidget* handover = QApplication::activeModalWidget();
            // The first modal is expected to be the handover dialog; anything else is left alone
            // and the asserts below fail.
            if (!handover || handover->objectName() != "dlgJiaoBanEdit")
                return;
            handover->findChild<QComboBox*>("cbbBanCI")->setEditText(QStringLiteral("早班"));
            // Queued before bbOK is clicked, this timer fires inside the login dialog that the
            // handover opens.
            QTimer::singleShot(0, [&] {
                auto* login = qobject_cast<TfrmOperLogin*>(QApplication::activeModalWidget());
                if (!login)
                    return;
                login->cbbOperName->setEditText(QStringLiteral("沈勇"));
                clickButton(login, "btnOk");
                loggedIn = true;
            });
            clickButton(handover, "bbOK");
            handedOver = true;
        });
        w.command("Action112")->trigger();
        QVERIFY(handedOver && loggedIn);
        QCOMPARE(Login().OperName, QStringLiteral("沈勇"));
        QCOMPARE(w.panelText(1), QStringLiteral(" 沈勇"));
        // The handover record names the operator who handed over.
        QCOMPARE(env.count("JiaoBanR", "F_JBemp = 'admin'"), 1);
    }

    void showingSetsCaptionAndPanels()
    {
        TestEnv env;
        env.loginAs("admin");
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10)));
        TFrmMain w;
        // Before show() the title has no version and no child caption.
        QCOMPARE(w.windowTitle(), QStringLiteral("禾梧餐饮娱乐管理软件(企业版)"));
        w.show();
        // With the board maximised inside the frame, the child's caption follows in brackets.
        QCOMPARE(w.windowTitle(), QStringLiteral("禾梧餐饮管理软件 v1.82(企业版)  - [餐桌管理]"));
        QCOMPARE(w.panelText(0), QStringLiteral(" 当前用户"));
        QCOMPARE(w.panelText(1), QString(" admin"));
        // Panel 3 shows the fixed clock as yyyy-MM-dd HH:mm:ss after a leading blank.
        QCOMPARE(w.panelText(3), QString(" 2024-03-05 08:09:10"));

        // Screenshots of the window, the about box and a menu are saved only when the screenshot
        // variable names a folder.
        if (!qEnvironmentVariableIsEmpty("HEWU_SHOT")) {
            w.setBoardFactory([] { return new FakeBoard; });
            QTest::qWait(50);
            w.grab().save(qEnvironmentVariable("HEWU_SHOT") + "/mainwindow.png");
            auto* about = new TfrmAboutInfo(&w);
            about->show();
            QTest::qWait(50);
            about->grab().save(qEnvironmentVariable("HEWU_SHOT") + "/about.png");
            QMenu* m = topMenu(w, QStringLiteral("系统管理"));
            m->popup(w.mapToGlobal(QPoint(10, 30)));
            QTest::qWait(50);
            m->grab().save(qEnvironmentVariable("HEWU_SHOT") + "/menu.png");
        }
    }

    void windowHelpers_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("kind");
        // Extensions compare case-insensitively: bmp is 1, jpg and jpeg are 2, gif is 3, anything
        // else 0.
        QTest::newRow("bmp") << "a/photo.BMP" << 1;
        QTest::newRow("jpg") << "photo.jpg" << 2;
        QTest::newRow("jpeg") << "photo.JPEG" << 2;
        QTest::newRow("gif") << "photo.gif" << 3;
        QTest::newRow("png") << "photo.png" << 0;
        // A name with no full stop has no extension, even when it reads "jpg".
        QTest::newRow("no extension") << "jpg" << 0;
    }

    void windowHelpers()
    {
        QFETCH(QString, file);
        QFETCH(int, kind);
        QCOMPARE(PictureKind(file), kind);
    }

    void listNavigationStopsAtMissingButton()
    {
        QWidget w;
        // The buttons are created without tbLast.
        QStringList names = {"tbFirst", "tbPrior", "tbNext", "tbPrint", "tbSet"}; // no tbLast
        for (const QString& n : names) {
            auto* b = new QToolButton(&w);
            b->setObjectName(n);
        }
        // Disabling navigation still reaches the first three buttons, and tbPrint and tbSet keep
        // their state.
        EnableListNavigation(&w, false);
        for (const char* n : {"tbFirst", "tbPrior", "tbNext"})
            QVERIFY(!w.findChild<QToolButton*>(n)->isEnabled());
        for (const char* n : {"tbPrint", "tbSet"})
            QVERIFY(w.findChild<QToolButton*>(n)->isEnabled());
    }
};

HEWU_TEST(TestMainWindow)
#include "test_mainwindow.moc"
