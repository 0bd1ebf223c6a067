#pragma once
#include <QString>
#include <QWidget>
#include <functional>

class DataGrid;
class QFrame;
struct SqlStatus;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSqlQueryModel;
class QTabBar;
class QTableWidget;
class QToolButton;

// Which of the five board actions a table state allows.
struct BoardActionStates {
    bool yuDing = false;  // "餐桌预订"
    bool ruZhu = false;   // "餐桌开单"
    bool addXF = false;   // "增加消费"
    bool jzTuiF = false;  // "顾客结单"
    bool ggRoomS = false; // "更改桌态"
    bool operator==(const BoardActionStates&) const = default;
};
BoardActionStates actionStateFor(int status);

// What a key or a double click on the icon list starts for the selected table's state.
enum class BoardCommand { None, OpenTable, AddConsumption, ChangeState };
BoardCommand enterCommandFor(int status);       // Enter: 0, 1 open; 2 consumption; else nothing
BoardCommand doubleClickCommandFor(int status); // 0, 1 open; 2 consumption; 3, 4, 5 state
// Editor mode of the opening editor: EditorMode::FromReservation unless the table is free
// (EditorMode::NewForBoardTable).
int openingModeFor(int status);
// The occupancy rate row value, "0.##" of occupied / total * 100; empty when total is 0.
QString occupancyRateText(int occupied, int total);

// The screens the board's actions open. Each creates its screen with the board as parent,
// places it, runs it modally and frees it; true means the screen returned OK. While a
// screen is not installed its action stays disabled and Enter does nothing for it.
struct BoardScreens {
    std::function<bool(QWidget* board)> reserve;             // reservation editor, new for sCurCZcode
    std::function<bool(QWidget* board, int mode)> openTable; // opening editor in an EditorMode
    std::function<bool(QWidget* board)> addConsumption;      // consumption screen on sCurKDcode
    std::function<bool(QWidget* board)> checkout;            // checkout; true for modal result 1
};

// The front desk's table status board: the tables of one hall as state icons, counts,
// details of the selected table with its consumption, and the five front-desk actions.
// It is an MDI child of the main window and lives for the whole run; closing it only
// minimises its sub-window. It writes the session's current-table context CurTable(); its
// statements run through the front-desk services.
class TfrmCanZhuoStatus : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCanZhuoStatus(QWidget* parent = nullptr, BoardScreens screens = {});
    ~TfrmCanZhuoStatus() override;

    // The screens the actions open (see BoardScreens).
    const BoardScreens& screens() const { return m_screens; }
    void setScreens(BoardScreens screens);

    QString currentHall() const;
    // Reads the hall's tables; false (the icons left as they were) when the read failed.
    bool LoadTables(const QString& hall);
    void Count();
    void ShowDetails();
    // Reopens the consumption grid on the selected table's order kdCode.
    void LoadConsumption(const QString& kdCode);
    // After an action returned OK: the selected table takes the new state.
    void SetSelectedState(int status);
    void QuickFind();
    void Refresh(); // "房态刷新"
    // Another terminal changed tables or orders: reloads the hall's tables and the counts,
    // keeping the selected table selected, and the selected table's details, lines and
    // actions follow it.
    void FollowChanges();

    // The main window's "增加消费" / "顾客结单": press bbAddXF / bbJZtuiF when the selected
    // table is occupied and the action is enabled. True when the button was pressed.
    bool pressAddConsumption();
    bool pressCheckout();
    // The enabled flag of action i (0 "餐桌预订" .. 4 "更改桌态", 5 "换台", 6 "并台"); hiding
    // leaves it alone.
    bool isActionEnabled(int i) const;

    QAction* Action1; // "餐桌预订"
    QAction* Action2; // "餐桌开单"
    QAction* Action3; // "增加消费"
    QAction* Action4; // "顾客结单"
    QAction* Action5; // "更改桌态"
    QAction* Action6; // "换台": the party moves to a free table (permission "304")
    QAction* Action7; // "并台": another open order joins this table's (permission "304")

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildUi();
    bool fillTabs(); // false when the halls could not be read: the tabs stay
    void fillTabs(const QStringList& halls);
    // A read failed: the board keeps what it shows and says why (see pnlServerLost).
    // Otherwise the failure is shown with message (DmShow::kOpenFailed when none is given).
    void loadFailed(const SqlStatus& status, const char* message = nullptr);
    void applyPermissions();
    void enableActions(int status);
    void selectItem(QListWidgetItem* item);
    void closeConsumption();
    // Reads the table the context names afresh: when its state or its latest order changed
    // (settled, opened or freed on another terminal) the context, the consumption grid, the
    // details and the enabled actions follow; an occupied table's lines and total are reloaded
    // either way. True when the state or the order changed.
    bool followCurrentTable();
    QString latestOrder(const QString& czCode) const;
    QList<QAction*> actionList() const;
    QList<QPushButton*> buttonList() const;
    void runAction(int i); // when enabled
    void runDoubleClick();
    void runEnter();
    void doReserve();
    void doOpenTable();
    void doAddConsumption();
    void doCheckout();
    void doChangeState();
    void doChangeTable();
    void doMerge();
    // Shows the table with that code selected: its hall's tab, then its icon. False when no
    // tab holds it (the context then still follows the table it names).
    bool showTable(const QString& code);

    QTabBar* TCroom;
    QLabel* lblNoHall;
    QFrame* pnlServerLost; // "the server cannot be reached", with bbRetry
    QLabel* lblServerLost;
    QPushButton* bbRetry;
    QListWidget* lvRoom;
    QCheckBox* cbFT[4];
    QLabel* Image[4];
    QLabel* pRoomType;
    QLabel* Panel6;
    QCheckBox* cbTotal;
    QTableWidget* vleRoomList;
    QTableWidget* vleRoomTotal;
    QLineEdit* edtKS;
    QToolButton* sbFind;
    QPushButton* bbYuDing;
    QPushButton* bbRuZhu;
    QPushButton* bbAddXF;
    QPushButton* bbJZtuiF;
    QPushButton* bbGGroomS;
    QPushButton* bbHuanTai; // "换台"
    QPushButton* bbBingTai; // "并台"
    QPushButton* bbRefRoom;
    QLabel* lblRoomN;
    DataGrid* DBGridEh1;
    QSqlQueryModel* m_consumption;
    QPlainTextEdit* memYD;
    QMenu* m_listMenu;
    BoardScreens m_screens;
    static constexpr int kActions = 7;
    bool m_enabled[kActions] = {};
    bool m_shown = false;
};

// Creates the board for the main window to host in its MDI area (see the class comment).
QWidget* CreateCanZhuoStatus();
