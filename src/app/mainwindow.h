#pragma once
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>

class QAction;
class QDialog;
class ListStatusBar;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;

// The program's frame: an MDI parent with menus, toolbar, status bar and clock.
//
// Commands are QActions named "Action101" ... "Action408"; the menu items (N1, N4, ...) and the
// toolbar buttons (ToolButton1, ...) follow the enabled state of their command. A command
// without a screen stays disabled until setCommand() gives it one (see commands.cpp).
//
// The administration commands (administratorCommands()) are enabled for the administrator
// only: for any other operator their menu items are disabled and triggering them does nothing.
// What is enabled follows the operator: recomputed when the window is shown, after a change of
// operator and after every command (a shift handover may log in someone else).
class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget* parent = nullptr);
    ~TFrmMain() override;

    QMdiArea* mdiArea() const { return m_mdi; }
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);
    int BackupOnClose = 0;

    // --- commands -----------------------------------------------------------------------
    // The command or menu item with that objectName ("Action101", "N59", ...), or nullptr.
    QAction* command(const QString& name) const;
    // Gives a command its work and enables it. When triggered, run() is called and, after it
    // returned (the screen has closed), logText is written to the work log when not empty.
    void setCommand(const QString& actionName, std::function<void()> run, const QString& logText = {});
    // The commands only the administrator may use: operators and permissions, data clearing,
    // the two imports, the enterprise information and the SQL console.
    static const QStringList& administratorCommands();
    // Enables the administration commands exactly when the operator logged in is the
    // administrator (and the command has its work).
    void applyOperatorRights();
    // Places the dialog (a FormPlacement, or KeepPlacement to leave it where it is), shows it
    // modally and deletes it. Returns the dialog's result.
    static constexpr int KeepPlacement = -1;
    static int openModal(QDialog* dialog, int placement);

    // --- child windows ------------------------------------------------------------------
    // Brings forward the first child window whose widget matches, or creates one with create()
    // and shows it as a child window. Returns the child's widget (nullptr when create gives none).
    QWidget* showChildWindow(const std::function<bool(const QWidget*)>& matches,
                             const std::function<QWidget*()>& create);
    // The same for a widget class: an existing child of exactly class T, or a new T.
    template <class T>
    T* showChildWindow(const std::function<T*()>& create = [] { return new T; })
    {
        static_assert(QtPrivate::HasQ_OBJECT_Macro<T>::Value, "the class is told apart by its Q_OBJECT meta-object");
        return static_cast<T*>(showChildWindow(
            [](const QWidget* w) { return w->metaObject() == &T::staticMetaObject; },
            [&create]() -> QWidget* { return create(); }));
    }
    QMdiSubWindow* subWindowOf(const QWidget* child) const;

    // The table status board: created by this factory (objectName "frmCanZhuoStatus").
    // Setting it enables "桌态显示", "增加消费" and "顾客结单".
    void setBoardFactory(std::function<QWidget*()> factory);
    // "增加消费" and "顾客结单" act through the board's buttons; enabled once the consumption
    // and checkout screens are wired to the board.
    void enableBoardCommands(bool on);
    // The board while it exists; its sub-window in this window's MDI area owns it.
    QWidget* board() const { return m_board; }

    // The change-of-operator login over parent (this window when none). Every change of
    // operator goes through here ("重新登录", the login after a shift handover): after a
    // successful login the status bar shows the new operator. True when the operator changed.
    bool changeOperator(QWidget* parent = nullptr);

    // Window menu.
    void cascadeChildren();
    void tileChildrenHorizontally(); // one row per child, each the full width
    void tileChildrenVertically();   // one column per child, each the full height

    // True when the close of the program on day offers a backup for this ibak setting.
    static bool shouldOfferBackup(int ibak, const QDate& day);

    // Outside programs: the first of the candidates found on PATH, else the last candidate.
    static QString findProgram(const QStringList& candidates);

signals:
    // The shared connection was closed and opened again (compaction, a restore); the board
    // reloads, screens opened later read the data anew.
    void connectionReopened();

public slots:
    void showBoard();          // Action301
    void addConsumption();     // Action304
    void checkoutTable();      // Action305
    void compactDatabase();    // Action110
    void relogin();            // ToolButton1
    void runUpgrade();         // N59
    // Ends the program at once, without the exit question or the backup offer (after a
    // restore the user chose to start the program again).
    void endProgram();
    void openHelp();           // N8
    void showAbout();          // N7
    void openWebPage();        // N27

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private slots:
    void Timer1Timer();

private:
    QAction* addCommand(QMenu* menu, const QString& itemName, const QString& actionName,
                        const QString& caption, const QString& icon = {});
    void buildMenus();
    void buildToolBar();
    void runCommand(const QString& actionName);
    void pressBoardButton(const QString& buttonName);
    void updateWindowMenu();
    void tileChildren(bool rows);

    QMdiArea* m_mdi;
    ListStatusBar* m_status;
    QTimer* Timer1;
    QToolBar* ToolBar1 = nullptr;
    QMenu* m_windowMenu = nullptr;
    QList<QAction*> m_windowMenuFixed;
    bool m_shown = false;
    bool m_ending = false; // the program ends without asking (update tool)
    struct Command {
        std::function<void()> run;
        QString logText;
    };
    QHash<QString, Command> m_commands;
    QHash<QString, QAction*> m_actions; // commands and menu items by objectName
    std::function<QWidget*()> m_boardFactory;
    QPointer<QWidget> m_board;
};

// Gives the commands of the later screens their work; called once by the main window.
void wireCommands(TFrmMain* mainWindow);
