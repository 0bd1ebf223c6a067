/*
 * TFrmMain is the MDI main window. buildMenus and buildToolBar create named QActions in m_actions,
 * and setCommand attaches a function and an optional log text to an existing one in m_commands.
 * runCommand checks administrator rights, runs the function, writes the log text and reapplies the
 * rights, since a command may change the operator. Child screens sit in frames that minimise
 * instead of closing. The table board comes from a factory and is shown maximised when the window
 * is first shown. The status bar shows the operator, a clock ticked each second by Timer1, and a
 * support text that is replaced while the server connection is lost. Closing asks for
 * confirmation, unless the program is ending, and may offer a backup according to the ibak
 * setting.
 */
#include "app/mainwindow.h"
#include "admin/aboutinfo.h"
#include "admin/backup.h"
#include "admin/services/backupfiles.h"
#include "app/appcontrol.h"
#include "app/commandicons.h"
#include "app/operlogin.h"
#include "data/appinfo.h"
#include "data/apppaths.h"
#include "data/clock.h"
#include "data/configini.h"
#include "data/database.h"
#include "data/notifications.h"
#include "widgets/dataservices.h"
#include "widgets/liststatusbar.h"
#include "widgets/prompts.h"
#include "data/session.h"
#include "data/tablestate.h"
#include "widgets/windowhelpers.h"
#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <memory>

namespace {
// Object name that identifies the board among the child windows; showBoard gives it to a board
// that has no name of its own.
const char* const kBoardName = "frmCanZhuoStatus";
const QString kSupportText = QStringLiteral("禾梧餐饮管理软件(企业版)  技术支持：软件供应商");
const QString kServerLostText = QStringLiteral("与数据库服务器的连接已断开，正在重新连接……");

// A child window of the main window: closing it only minimises it, so the table status board
// lives until the program ends.
class ChildSubWindow : public QMdiSubWindow {
public:
    using QMdiSubWindow::QMdiSubWindow;
    // A child minimised from full size comes back at full size, as MDI windows do.
    bool restoresMaximized() const { return m_restoreMaximized; }

protected:
    // Ignoring the close means closeActiveSubWindow and closeAllSubWindows only minimise the child
    // windows, and no child is deleted.
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();
        if (!isMinimized())
            showMinimized();
    }
    // A minimise from full size sets the flag. The OR keeps it set through later state changes
    // while the window stays minimised, and any state other than minimised clears it.
    void changeEvent(QEvent* e) override
    {
        if (e->type() == QEvent::WindowStateChange) {
            const auto old = static_cast<QWindowStateChangeEvent*>(e)->oldState();
            if (windowState() & Qt::WindowMinimized)
                m_restoreMaximized = m_restoreMaximized || (old & Qt::WindowMaximized);
            else
                m_restoreMaximized = false;
        }
        QMdiSubWindow::changeEvent(e);
    }

private:
    bool m_restoreMaximized = false;
};

// Starts one of the desktop's tools; when none is installed the user hears which was missing.
void startTool(const QString& program, const QString& what)
{
    // startProgram reporting failure is the only case the user hears about; the warning names the
    // program that was tried.
    if (!Prompts::instance().startProgram(program, {}))
        ShowMess(QStringLiteral("无法启动%1：系统中没有安装可用的程序（%2）！").arg(what, program), MessageKind::Warning);
}

void bringForward(QMdiArea* area, QMdiSubWindow* sub)
{
    auto* child = dynamic_cast<ChildSubWindow*>(sub);
    // A frame minimised from full size returns maximised, other minimised frames return to normal
    // size, and a hidden frame is shown.
    if (sub->isMinimized() && child && child->restoresMaximized())
        sub->showMaximized();
    else if (sub->isMinimized())
        sub->showNormal();
    else if (!sub->isVisible())
        sub->show();
    // The hosted widget may have been hidden on its own, apart from its frame.
    if (sub->widget() && sub->widget()->isHidden())
        sub->widget()->show();
    sub->raise();
    area->setActiveSubWindow(sub);
    if (sub->widget())
        sub->widget()->setFocus();
}
}

TFrmMain::TFrmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("FrmMain");
    setWindowTitle(QStringLiteral("禾梧餐饮娱乐管理软件(企业版)"));
    setWindowIcon(CommandIcon("board"));
    resize(1022, 738);
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName("mdiArea");
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);

    // Builds a fixed-width framed status panel, with optional caption text.
    const auto fixedPanel = [](int width, const QString& text = {}) {
        return ListStatusBar::Panel{.minWidth = width, .text = text, .fixed = true, .framed = true};
    };
    // Panels 0 and 2 are captions, 1 holds the operator, 3 the clock, and 4 stretches on the right
    // with the support text.
    m_status = new ListStatusBar({fixedPanel(120, QStringLiteral(" 当前用户")), fixedPanel(120),
                                  fixedPanel(120, QStringLiteral(" 当前日期时间")), fixedPanel(160),
                                  {.stretch = 1, .text = kSupportText, .right = true, .framed = true}},
                                 this);
    m_status->setSizeGripEnabled(true);
    setStatusBar(m_status);
    // On a server: while the connection is lost the last panel says so, until the notifier has
    // connected again.
    connect(Db::notifier(), &Db::Notifier::connectionChanged, this, [this](bool connected) {
        // Panel 4 shows the support text in the normal style while connected; on loss it switches
        // to the reconnect notice in bold dark red.
        m_status->setText(4, connected ? kSupportText : kServerLostText);
        m_status->panel(4)->setStyleSheet(connected ? QString() : QStringLiteral("color: #b00000; font-weight: bold;"));
    });

    // Started only in the first showEvent; Timer1Timer writes the time into panel 3.
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFrmMain::Timer1Timer);

    buildMenus();
    buildToolBar();

    // The commands this window carries out itself.
    setCommand("Action110", [this] { compactDatabase(); });
    setCommand("Action301", [this] { showBoard(); });
    setCommand("Action304", [this] { addConsumption(); });
    setCommand("Action305", [this] { checkoutTable(); });
    // setCommand has just enabled these as ordinary commands; they stay off until setBoardFactory
    // and enableBoardCommands turn them on.
    for (const char* boardCommand : {"Action301", "Action304", "Action305"})
        command(boardCommand)->setEnabled(false); // until the board exists
    setCommand("actLogin", [this] { relogin(); });
    setCommand("actClose", [this] { close(); });
    setCommand("N5", [this] { close(); });
    setCommand("N59", [this] { runUpgrade(); });
    setCommand("N24", [] {
        // findProgram returns the first installed candidate, or the first name when none is
        // installed, so the warning names that one.
        startTool(findProgram({"gnome-calculator", "kcalc", "galculator", "xcalc", "mate-calc"}),
                  QStringLiteral("计算器"));
    });
    setCommand("N25", [] {
        startTool(findProgram({"gedit", "mousepad", "kate", "xed", "pluma", "gnome-text-editor", "kwrite"}),
                  QStringLiteral("记事本（文本编辑器）"));
    });
    setCommand("N8", [this] { openHelp(); });
    setCommand("actHelp", [this] { openHelp(); });
    setCommand("N7", [this] { showAbout(); });
    setCommand("N27", [this] { openWebPage(); });
    // Runs after buildMenus, since setCommand only accepts names already in m_actions.
    wireCommands(this);
    // The board shows what the database holds after compaction or a restore.
    connect(this, &TFrmMain::connectionReopened, this, [this] {
        if (m_board)
            if (auto* refresh = m_board->findChild<QAbstractButton*>("bbRefRoom"))
                refresh->click();
    });

    ConfigIni::reopenShared();
    DispFormPos(this, FormPlacement::ScreenCentre);
}

TFrmMain::~TFrmMain() = default;

// ---------------------------------------------------------------------------------------------
// Menus and toolbar

QAction* TFrmMain::addCommand(QMenu* menu, const QString& itemName, const QString& actionName,
                              const QString& caption, const QString& icon)
{
    // The menu item is named and registered under itemName. Without an actionName the item is the
    // command itself, disabled until setCommand gives it something to run.
    QAction* item = menu->addAction(caption);
    item->setObjectName(itemName);
    if (!icon.isEmpty())
        item->setIcon(CommandIcon(icon));
    m_actions.insert(itemName, item);
    if (actionName.isEmpty()) {
        item->setEnabled(false);
        connect(item, &QAction::triggered, this, [this, itemName] { runCommand(itemName); });
        return item;
    }
    // The command itself; the menu item follows its enabled state and triggers it.
    auto* action = new QAction(caption, this);
    action->setObjectName(actionName);
    if (!icon.isEmpty())
        action->setIcon(item->icon());
    action->setEnabled(false);
    item->setEnabled(false);
    m_actions.insert(actionName, action);
    connect(action, &QAction::triggered, this, [this, actionName] { runCommand(actionName); });
    connect(item, &QAction::triggered, action, &QAction::trigger);
    connect(action, &QAction::changed, item, [item, action] { item->setEnabled(action->isEnabled()); });
    return action;
}

void TFrmMain::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu1");

    QMenu* sys = bar->addMenu(QStringLiteral("系统管理"));
    sys->setObjectName("mnuSystem");
    addCommand(sys, "N1", "Action101", QStringLiteral("企业信息资料"));
    addCommand(sys, "N4", "Action102", QStringLiteral("更改用户密码"));
    addCommand(sys, "N66", "Action103", QStringLiteral("用户权限管理"));
    sys->addSeparator();
    addCommand(sys, "N33", "Action106", QStringLiteral("数据备份恢复"), "backup");
    addCommand(sys, "N34", "Action107", QStringLiteral("系统数据清理"));
    addCommand(sys, "N62", "Action110", QStringLiteral("压缩修复数据"), "compact");
    QMenu* excel = sys->addMenu(QStringLiteral("Excel导数据"));
    excel->setObjectName("N64");
    addCommand(excel, "N61", "Action108", QStringLiteral("导入员工档案"));
    addCommand(excel, "N57", "Action109", QStringLiteral("导入客房档案"));
    sys->addSeparator();
    addCommand(sys, "N2", "Action104", QStringLiteral("工作日志管理"));
    addCommand(sys, "N67", "Action112", QStringLiteral("员工交班管理"), "shift");
    addCommand(sys, "N68", "Action113", QStringLiteral("会员级别设置"));
    sys->addSeparator();
    addCommand(sys, "N5", {}, QStringLiteral("退出系统"), "close");

    QMenu* basic = bar->addMenu(QStringLiteral("基本资料"));
    basic->setObjectName("mnuBasic");
    addCommand(basic, "N16", "Action201", QStringLiteral("员工档案管理"));
    addCommand(basic, "N6", "Action202", QStringLiteral("房台信息设置"));
    addCommand(basic, "N17", "Action203", QStringLiteral("会员档案管理"));
    addCommand(basic, "N12", "Action204", QStringLiteral("菜品服务管理"));
    basic->addSeparator();
    addCommand(basic, "N41", "Action205", QStringLiteral("选项..."));

    QMenu* work = bar->addMenu(QStringLiteral("业务管理"));
    work->setObjectName("mnuBusiness");
    addCommand(work, "N11", "Action301", QStringLiteral("桌态显示"), "board");
    work->addSeparator();
    addCommand(work, "N14", "Action302", QStringLiteral("餐桌预订"), "reserve");
    addCommand(work, "N29", "Action303", QStringLiteral("餐桌开单"), "open");
    addCommand(work, "N30", "Action304", QStringLiteral("增加消费"), "add");
    addCommand(work, "N40", "Action305", QStringLiteral("顾客结单"), "checkout");

    QMenu* reports = bar->addMenu(QStringLiteral("报表中心"));
    reports->setObjectName("mnuReports");
    addCommand(reports, "N10", "Action401", QStringLiteral("日营业明细表"), "report");
    addCommand(reports, "N15", "Action402", QStringLiteral("日营业汇总表"));
    reports->addSeparator();
    addCommand(reports, "N18", "Action403", QStringLiteral("餐桌营业明细表"));
    addCommand(reports, "N19", "Action404", QStringLiteral("餐桌营业汇总表"));
    reports->addSeparator();
    addCommand(reports, "N20", "Action405", QStringLiteral("商品销售明细表"));
    addCommand(reports, "N31", "Action406", QStringLiteral("商品销售汇总表"));
    reports->addSeparator();
    addCommand(reports, "N35", "Action407", QStringLiteral("服务员收款明细表"));
    addCommand(reports, "N3", "Action408", QStringLiteral("服务员收款汇总表"));

    m_windowMenu = bar->addMenu(QStringLiteral("窗体"));
    m_windowMenu->setObjectName("mnuWindow");
    // These window commands stay in the menu; updateWindowMenu removes only the entries that are
    // not recorded in m_windowMenuFixed.
    const struct {
        const char* name;
        QString caption;
        std::function<void()> run;
    } windowItems[] = {
        {"vw1", QStringLiteral("重叠"), [this] { cascadeChildren(); }},
        {"vw2", QStringLiteral("横向重排"), [this] { tileChildrenHorizontally(); }},
        {"vw3", QStringLiteral("纵向重排"), [this] { tileChildrenVertically(); }},
        {"vw4", QStringLiteral("切换"), [this] { m_mdi->activateNextSubWindow(); }},
        {"vw5", QStringLiteral("关闭"), [this] { m_mdi->closeActiveSubWindow(); }},
        {"vw6", QStringLiteral("全部关闭"), [this] { m_mdi->closeAllSubWindows(); }},
    };
    for (const auto& item : windowItems) {
        QAction* a = m_windowMenu->addAction(item.caption);
        a->setObjectName(item.name);
        m_actions.insert(item.name, a);
        m_windowMenuFixed << a;
        connect(a, &QAction::triggered, this, item.run);
    }
    // The list of open child windows is rebuilt each time the menu opens.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TFrmMain::updateWindowMenu);

    QMenu* tools = bar->addMenu(QStringLiteral("辅助功能"));
    tools->setObjectName("mnuTools");
    addCommand(tools, "N59", {}, QStringLiteral("升级工具"));
    addCommand(tools, "SQL1", {}, QStringLiteral("SQL 执行"));
    tools->addSeparator();
    addCommand(tools, "N24", {}, QStringLiteral("计算器"), "calc");
    addCommand(tools, "N25", {}, QStringLiteral("记事本"), "notepad");
    tools->addSeparator();
    addCommand(tools, "N8", {}, QStringLiteral("软件帮助"), "help");
    addCommand(tools, "N7", {}, QStringLiteral("关于我们"), "about");
    addCommand(tools, "N27", {}, QStringLiteral("访问我们的网站"), "web");

    // Commands only on the toolbar.
    for (const auto& [name, caption] : {std::pair{"actLogin", QStringLiteral("重新登录")},
                                        std::pair{"actHelp", QStringLiteral("帮助")},
                                        std::pair{"actClose", QStringLiteral("关闭")}}) {
        // Toolbar-only commands get a plain disabled action with no menu item; their toolbar
        // buttons find them through m_actions.
        auto* a = new QAction(caption, this);
        a->setObjectName(name);
        a->setEnabled(false);
        m_actions.insert(name, a);
        connect(a, &QAction::triggered, this, [this, n = QString(name)] { runCommand(n); });
    }
}

void TFrmMain::buildToolBar()
{
    ToolBar1 = addToolBar(QStringLiteral("工具栏"));
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(32, 32));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->toggleViewAction()->setVisible(false);
    // Together with the hidden toggle action, this stops the toolbar from being hidden through a
    // context menu.
    setContextMenuPolicy(Qt::NoContextMenu);

    const struct {
        const char* name; // nullptr: separator
        QString caption;
        const char* command;
        const char* icon;
    } buttons[] = {
        {"ToolButton1", QStringLiteral("重新登录"), "actLogin", "login"},
        {"ToolButton7", QStringLiteral("桌态显示"), "Action301", "board"},
        {nullptr, {}, nullptr, nullptr},
        {"ToolButton2", QStringLiteral("餐桌预订"), "Action302", "reserve"},
        {"ToolButton8", QStringLiteral("餐桌开单"), "Action303", "open"},
        {"ToolButton3", QStringLiteral("增加消费"), "Action304", "add"},
        {"ToolButton5", QStringLiteral("顾客结单"), "Action305", "checkout"},
        {nullptr, {}, nullptr, nullptr},
        {"ToolButton6", QStringLiteral("交班管理"), "Action112", "shift"},
        {"ToolButton12", QStringLiteral("帮助"), "actHelp", "help"},
        {nullptr, {}, nullptr, nullptr},
        {"ToolButton10", QStringLiteral("关闭"), "actClose", "close"},
    };
    // An entry with a null name adds a separator; every other entry's command must already exist,
    // which buildMenus sees to before this runs.
    for (const auto& b : buttons) {
        if (!b.name) {
            ToolBar1->addSeparator();
            continue;
        }
        QAction* target = command(b.command);
        auto* button = new QToolButton(ToolBar1);
        button->setObjectName(b.name);
        button->setText(b.caption);
        button->setToolTip(b.caption);
        button->setIcon(CommandIcon(b.icon));
        button->setIconSize(QSize(32, 32));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setFixedSize(63, 53);
        // The button starts with the command's enabled state and then follows every change of it,
        // so enabling a command also enables its button.
        button->setEnabled(target->isEnabled());
        connect(button, &QToolButton::clicked, target, &QAction::trigger);
        connect(target, &QAction::changed, button, [button, target] { button->setEnabled(target->isEnabled()); });
        ToolBar1->addWidget(button);
    }
}

QAction* TFrmMain::command(const QString& name) const { return m_actions.value(name); }

const QStringList& TFrmMain::administratorCommands()
{
    // Commands that only an administrator may run; applyOperatorRights, setCommand and runCommand
    // all check this list.
    static const QStringList names = {"Action101", "Action103", "Action107", "Action108", "Action109", "SQL1"};
    return names;
}

void TFrmMain::applyOperatorRights()
{
    const bool administrator = Login().isAdministrator();
    for (const QString& name : administratorCommands())
        if (QAction* action = command(name))
            action->setEnabled(administrator && m_commands.contains(name));
}

void TFrmMain::setCommand(const QString& actionName, std::function<void()> run, const QString& logText)
{
    QAction* action = command(actionName);
    if (!action) {
        // An unknown name is only warned about; no command is stored.
        qWarning("TFrmMain::setCommand: no command %s", qPrintable(actionName));
        return;
    }
    m_commands.insert(actionName, Command{std::move(run), logText});
    // Ordinary commands are enabled as soon as they get a function; administrator ones only while
    // the logged-in operator is an administrator.
    action->setEnabled(!administratorCommands().contains(actionName) || Login().isAdministrator());
}

void TFrmMain::runCommand(const QString& actionName)
{
    const auto it = m_commands.constFind(actionName);
    if (it == m_commands.constEnd())
        return;
    // Also when something triggers the command past its disabled menu item.
    if (administratorCommands().contains(actionName) && !Login().isAdministrator())
        return;
    const Command cmd = it.value(); // a copy: the command may replace itself while running
    if (cmd.run)
        cmd.run();
    // The log text is written after the function returns, whatever the screen did, and only when a
    // text was given.
    if (!cmd.logText.isEmpty())
        Dm::WriteLog(cmd.logText);
    // The command may have changed the operator (the shift handover logs the next one in).
    applyOperatorRights();
}

int TFrmMain::openModal(QDialog* dialog, int placement)
{
    // The dialog is owned here and deleted when exec returns; KeepPlacement leaves it where it is.
    // The return value is exec's result.
    std::unique_ptr<QDialog> owned(dialog);
    if (placement != KeepPlacement)
        DispFormPos(dialog, placement);
    return dialog->exec();
}

// ---------------------------------------------------------------------------------------------
// Status bar, showing, closing

QString TFrmMain::panelText(int panel) const { return m_status->text(panel); }
void TFrmMain::setPanelText(int panel, const QString& text) { m_status->setText(panel, text); }

void TFrmMain::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Rights are applied on every show; everything after the m_shown guard runs on the first show
    // only.
    applyOperatorRights(); // the start-up login has run by now
    if (m_shown)
        return;
    m_shown = true;
    // Dates are turned into text with explicit "yyyy-MM-dd" formats throughout the program,
    // so no desktop-wide date setting is changed here.
    setWindowTitle(AppInfo::softName() + AppInfo::softVersion());
    // The board opens only if a factory was set before the first show; a factory set later opens
    // it in setBoardFactory.
    if (m_boardFactory)
        showBoard();
    setPanelText(1, " " + Login().OperName);
    Timer1Timer();
    // ibak is read from the config section, and a missing key means 0, so no backup is offered.
    BackupOnClose = ConfigIni::shared().readInteger("config", "ibak", 0);
    Timer1->start();
}

void TFrmMain::Timer1Timer() { setPanelText(3, " " + Clock::now().toString("yyyy-MM-dd HH:mm:ss")); }

bool TFrmMain::shouldOfferBackup(int ibak, const QDate& day)
{
    // 1 offers a backup on every close, 2 only on Mondays, 3 only on the first day of a month, and
    // any other value never; for example, ibak 2 on a Tuesday gives false.
    switch (ibak) {
    case 1:
        return true;
    case 2:
        return day.dayOfWeek() == Qt::Monday;
    case 3:
        return day.day() == 1;
    default:
        return false;
    }
}

void TFrmMain::closeEvent(QCloseEvent* e)
{
    // Set by runUpgrade and endProgram: the window closes with no question and no backup offer.
    if (m_ending) {
        e->accept();
        return;
    }
    if (ShowMess(QStringLiteral("真的要退出“") + AppInfo::softName() + QStringLiteral("”软件吗？"),
                 MessageKind::Confirmation)
        != Answer::Yes) {
        e->ignore();
        return;
    }
    // A backup is offered only after the user has confirmed leaving the program.
    if (shouldOfferBackup(BackupOnClose, Clock::today())
        && ShowMess(QStringLiteral("软件关闭，要备份当前数据吗？"), MessageKind::Confirmation) == Answer::Yes)
        AutoBackup();
    e->accept();
}

// ---------------------------------------------------------------------------------------------
// Child windows

QMdiSubWindow* TFrmMain::subWindowOf(const QWidget* child) const
{
    for (QMdiSubWindow* sub : m_mdi->subWindowList())
        if (sub->widget() == child)
            return sub;
    return nullptr;
}

QWidget* TFrmMain::showChildWindow(const std::function<bool(const QWidget*)>& matches,
                                   const std::function<QWidget*()>& create)
{
    // An open child that matches is brought forward instead of being made twice, and that child is
    // returned.
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        if (sub->widget() && matches(sub->widget())) {
            bringForward(m_mdi, sub);
            return sub->widget();
        }
    }
    QWidget* child = create ? create() : nullptr;
    // A null factory, or a factory that returns null, makes nothing and returns nullptr.
    if (!child)
        return nullptr;
    // The maximised state and any chosen size are read from the child before it is put into a
    // frame.
    const bool maximized = child->windowState() & Qt::WindowMaximized;
    const bool sized = child->testAttribute(Qt::WA_Resized);
    const QSize size = child->size();
    auto* sub = new ChildSubWindow;
    sub->setWidget(child);
    sub->setWindowTitle(child->windowTitle());
    sub->setWindowIcon(child->windowIcon().isNull() ? windowIcon() : child->windowIcon());
    m_mdi->addSubWindow(sub);
    if (sized) // a child that chose its size keeps it, inside the frame and title bar
        sub->resize(size.grownBy(sub->contentsMargins()));
    if (maximized)
        sub->showMaximized();
    else
        sub->show();
    m_mdi->setActiveSubWindow(sub);
    return child;
}

void TFrmMain::setBoardFactory(std::function<QWidget*()> factory)
{
    m_boardFactory = std::move(factory);
    // The board command is enabled exactly while a factory is set; clearing the factory also turns
    // off the two commands that act through the board.
    command("Action301")->setEnabled(bool(m_boardFactory));
    if (!m_boardFactory)
        enableBoardCommands(false);
    // A factory set after the first show, while no board exists yet, opens the board at once.
    if (m_boardFactory && m_shown && !m_board)
        showBoard();
}

void TFrmMain::enableBoardCommands(bool on)
{
    // Both commands stay off without a factory, whatever on says.
    for (const char* name : {"Action304", "Action305"})
        command(name)->setEnabled(on && bool(m_boardFactory));
}

void TFrmMain::showBoard()
{
    if (!m_boardFactory)
        return;
    QWidget* b = showChildWindow([](const QWidget* w) { return w->objectName() == QLatin1String(kBoardName); },
                                 [this]() -> QWidget* {
                                     QWidget* w = m_boardFactory();
                                     if (w && w->objectName().isEmpty())
                                         w->setObjectName(kBoardName);
                                     return w;
                                 });
    // Only the first time a board appears is it maximised; later calls just bring it forward in
    // its current state.
    if (b && !m_board) {
        // The board is the working screen: it fills the frame when it first appears.
        if (QMdiSubWindow* sub = subWindowOf(b))
            sub->showMaximized();
    }
    if (b)
        m_board = b;
}

void TFrmMain::pressBoardButton(const QString& buttonName)
{
    QWidget* b = m_board;
    // Nothing happens without a board or when the current table's state is not Occupied.
    if (!b || CurTable().iCurCZstatus != TableState::Occupied)
        return;
    auto* button = b->findChild<QAbstractButton*>(buttonName);
    // The board hides the actions an operator may not use without disabling them; like Enter
    // on the board, the menu command reaches an enabled action even when it is hidden.
    if (!button || !button->isEnabled())
        return;
    button->click();
}

void TFrmMain::addConsumption() { pressBoardButton("bbAddXF"); }
void TFrmMain::checkoutTable() { pressBoardButton("bbJZtuiF"); }

void TFrmMain::cascadeChildren() { m_mdi->cascadeSubWindows(); }
void TFrmMain::tileChildrenHorizontally() { tileChildren(true); }
void TFrmMain::tileChildrenVertically() { tileChildren(false); }

void TFrmMain::tileChildren(bool rows)
{
    QList<QMdiSubWindow*> open;
    QRect area = m_mdi->viewport()->rect();
    // Minimised frames sit at the bottom of the area; the strip down to the highest of them is
    // kept free.
    int reserved = 0; // the strip of minimised windows along the bottom stays free
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        if (!sub->isVisible())
            continue;
        if (sub->isMinimized())
            reserved = qMax(reserved, area.bottom() - sub->geometry().top() + 1);
        else
            open << sub;
    }
    if (open.isEmpty())
        return;
    // Example: with a viewport 600 high and a minimised frame whose top is at 570, reserved is 30
    // and the bottom becomes 569. Three open windows in rows then start at 0, 190 and 380. The
    // area always keeps at least 40 pixels of height.
    area.setBottom(qMax(area.top() + 40, area.bottom() - reserved));
    const int n = int(open.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = open[i];
        // A maximised frame is set back to normal first so that the tile geometry applies to it.
        if (sub->isMaximized())
            sub->showNormal();
        QRect r;
        if (rows) {
            const int top = area.top() + area.height() * i / n;
            const int bottom = area.top() + area.height() * (i + 1) / n;
            r = QRect(area.left(), top, area.width(), bottom - top);
        } else {
            const int left = area.left() + area.width() * i / n;
            const int right = area.left() + area.width() * (i + 1) / n;
            r = QRect(left, area.top(), right - left, area.height());
        }
        sub->setGeometry(r);
    }
}

void TFrmMain::updateWindowMenu()
{
    // Entries left from the last opening are removed and deleted later, since the menu may still
    // refer to them while it is showing.
    for (QAction* a : m_windowMenu->actions())
        if (!m_windowMenuFixed.contains(a)) {
            m_windowMenu->removeAction(a);
            a->deleteLater();
        }
    const QList<QMdiSubWindow*> subs = m_mdi->subWindowList();
    if (subs.isEmpty())
        return;
    auto* sep = new QAction(m_windowMenu);
    sep->setSeparator(true);
    m_windowMenu->addAction(sep);
    int n = 0;
    for (QMdiSubWindow* sub : subs) {
        // Entries are numbered from 1 with an & mnemonic; the active window's entry is checked.
        auto* a = new QAction(QString("&%1 %2").arg(++n).arg(sub->windowTitle()), m_windowMenu);
        a->setCheckable(true);
        a->setChecked(sub == m_mdi->activeSubWindow());
        // The QPointer stops a window that was destroyed since the menu was built from being
        // brought forward.
        connect(a, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
            if (sub)
                bringForward(m_mdi, sub);
        });
        m_windowMenu->addAction(a);
    }
}

// ---------------------------------------------------------------------------------------------
// Commands carried out here

void TFrmMain::compactDatabase()
{
    // The file compacted is the open one, the same file backup and restore work on, also when
    // config.ini names another file than the default place.
    const QString openPath = CurrentDatabaseFile();
    // The path is taken before the connection is closed, so the same file is compacted and then
    // reopened.
    Db::close();
    // The child screens lose their connection; closing them here only minimises them.
    m_mdi->closeAllSubWindows(); // minimises them
    // The check and the rebuild take long on a big file: they run on a worker thread of their
    // own while the progress dialog keeps the window alive.
    const bool ok = RunCompaction(this, openPath);
    // The connection is opened again before the report and the log entry: the work log lives
    // in the database, so an entry written while it is closed would be lost.
    const bool reopened = Db::openAgain(openPath);
    if (ok)
        ShowMess(QStringLiteral("压缩数据库成功！"), MessageKind::Information);
    else
        ShowMess(QStringLiteral("压缩数据库失败！"), MessageKind::Error);
    // When reopening fails, the failure is reported, and no log entry or connectionReopened signal
    // follows.
    if (!reopened) {
        ShowMess(QString::fromUtf8(DmShow::kDbFailed), MessageKind::Error);
        return;
    }
    Dm::WriteLog(QStringLiteral("压缩数据库！"));
    emit connectionReopened();
}

void TFrmMain::relogin() { changeOperator(this); }

bool TFrmMain::changeOperator(QWidget* parent)
{
    // A cancelled or failed login returns false and leaves the rights and the status bar
    // unchanged.
    if (!TfrmOperLogin::RunLogin(TfrmOperLogin::ChangeOperator, parent ? parent : this))
        return false;
    // What the new operator may do, and the status bar shows who works now; the clock reads
    // midnight until its next tick.
    applyOperatorRights();
    setPanelText(1, " " + Login().OperName);
    setPanelText(3, " " + Clock::today().startOfDay().toString("yyyy-MM-dd HH:mm:ss"));
    return true;
}

QString TFrmMain::findProgram(const QStringList& candidates)
{
    // An empty candidate list gives an empty name.
    for (const QString& name : candidates)
        if (!QStandardPaths::findExecutable(name).isEmpty())
            return name;
    return candidates.value(0);
}

void TFrmMain::runUpgrade()
{
    // The till keeps running unless the update program really started.
    const QString program = AppPaths::programDir() + "UpGrade";
    // The program must exist as a file and start; otherwise the till keeps running and only a
    // warning is shown.
    if (!QFileInfo(program).isFile() || !Prompts::instance().startProgram(program, {})) {
        ShowMess(QStringLiteral("升级程序“%1”不存在或无法启动，本软件继续运行。").arg(QDir::toNativeSeparators(program)),
                 MessageKind::Warning);
        return;
    }
    // m_ending lets the closing window through without the exit question or the backup offer.
    m_ending = true;
    AppControl::requestExit();
}

void TFrmMain::endProgram()
{
    // Ends the program the same way as a started upgrade, with no exit question.
    m_ending = true;
    AppControl::requestExit();
}

void TFrmMain::openHelp() { OpenWithProgram(AppInfo::helpFilePath()); }

void TFrmMain::showAbout() { openModal(new TfrmAboutInfo(this), KeepPlacement); }

// The program has no web site of its own; the page about it is the help file's "about" part.
void TFrmMain::openWebPage()
{
    const QString help = AppInfo::helpFilePath();
    // A missing help file is passed on as a plain path, without the fragment.
    if (!QFileInfo::exists(help)) {
        OpenWithProgram(help);
        return;
    }
    QUrl url = QUrl::fromLocalFile(help);
    // The local file URL gets the "about" fragment, so the help file opens at that part.
    url.setFragment("about");
    OpenWithProgram(url.toString());
}
