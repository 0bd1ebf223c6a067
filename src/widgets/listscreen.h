#pragma once
#include "data/sql.h"
#include "widgets/datagrid.h"
#include "widgets/dialogbuttons.h"
#include "widgets/listkeys.h"
#include "widgets/liststatusbar.h"
#include "widgets/recordcursor.h"
#include "widgets/sidelist.h"
#include <QDialog>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QSize>

class QAbstractItemModel;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QSqlQueryModel;
class QToolButton;
class QVBoxLayout;

// A report a list prints (打印) and designs (设置) over its rows: the entry in the buttons'
// menus when the list has several, and the template.
struct ListReport {
    QString caption;
    QString templateName;
};

// Where the current row goes when the list is read again.
enum class ListReopen {
    First,               // the first row
    SameRow,             // the same row number (the first when there was none)
    SameRecord,          // the same record (F_ID), else the same row number
    SameRecordElseFirst, // the same record, else the first row
};

// What Enter does on the screen (its buttons always keep Enter).
enum class ListEnter {
    NextColumn, // the list's grids move to the next shown column; other fields pass the focus on
    NextField,  // fields pass the focus on; the grid opens the current record
    Own,        // the screen's own (its fields as Tab, see InstallEnterAsTab)
};

// What makes one list screen: the description its screen class fills in.
struct ListScreenSpec {
    QString objectName;
    QString caption;
    QSize size;
    // The toolbar ToolBar1; an empty list gives none (the screen lays out its own commands).
    QList<ToolBarItem> tools;
    QList<GridColumn> columns;
    QString layoutName; // the stored grid layout, loaded at the first showing
    QList<ListReport> reports;
    QString exportSheet;
    // The search: entries of the type box ComboBox1 (caption, what the service filters by)
    // beside the text Edit1; none gives neither.
    QList<QPair<QString, QString>> searches;
    // The side list pnlList with its types, and the button sbList that shows or hides it.
    QList<SideList::Type> sides;
    QString sideButton;
    QString sideTip;
    bool sideRefresh = false; // the side list's button "刷新列表"
    int sideWidth = 0;        // a fixed width; 0 for the side list's own
    QList<ListStatusBar::Panel> panels;
    int countPanel = 2;       // the status panel that shows the number of rows
    QString countText = QStringLiteral("记录数：");
    ListReopen reopen = ListReopen::SameRow;
    ListEnter enter = ListEnter::NextColumn;
    bool navigation = true;   // 首项 前项 后项 末项 move DBGridEh1's current row
    int spacing = 4;          // between the toolbar, panels, list and status bar
};

// The standard toolbar of a list: 新增 修改 删除 | 首项 前项 后项 末项 | 打印 设置 导出 | 退出, the
// export button named exportName.
QList<ToolBarItem> StandardListTools(const char* exportName);

// The screen every list is built on: the toolbar and the panels its class adds, the search
// and the side list its description asks for, the grid DBGridEh1 over the list's rows, and the
// status bar with the number of rows; the navigation over the grid, the keys, the first
// showing, reading the list again at a record, and the commands 新增 修改 删除 as the class
// runs its editor and its delete. Printing, design and export are connected by the output
// layer (ConnectListReports), which knows the report templates. It is the cursor its editors
// step through: their navigator moves the list's current row.
class ListScreen : public QDialog, public RecordCursor {
    Q_OBJECT
public:
    // model: the list's own query model (the screen takes it over); null for a plain one.
    ListScreen(const ListScreenSpec& spec, QWidget* parent, QSqlQueryModel* model = nullptr);

    const ListScreenSpec& listSpec() const { return m_spec; }
    QSqlQueryModel* model() const { return m_model; }
    // Reads the list with the current filters and places the current row (ListReopen).
    bool openList();
    // Reads the list again and moves to the row with that F_ID (the same row number when it is
    // no longer listed) / to the last row.
    void reopenAt(int id) override;
    void reopenAtLast();
    // Moves to the first row whose field holds value; false when none does.
    bool locate(const QString& field, const QString& value, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    int currentId() const override; // F_ID of the current row, 0 without one
    // The navigation over DBGridEh1's rows, the toolbar's buttons following.
    bool canMoveRecord(int step) const override;
    void moveRecord(int step) override;
    bool isEmpty() const;  // no current row
    QString panelText(int panel) const;
    ListStatusBar* statusBar() const { return m_status; }
    // The button of the toolbar with that name; null when the toolbar has none.
    QToolButton* tool(const QString& objectName) const { return m_tools.value(objectName); }

    virtual void newRecord();    // 新增: the editor in EditorMode::New
    virtual void editRecord();   // 修改: the editor on the current row, after the empty-list check
    virtual void deleteRecord(); // 删除: asked, deleted, read again at the same row number
    // The enabled flags of the navigation buttons after the rows or the current row changed.
    void updateNavigation();
    // The side list read again; no list read while it refills.
    void refillSides();

    // What printing and design hand the report: the data sets (none: the list's rows as the
    // one data set) and the variables.
    virtual QMap<QString, QAbstractItemModel*> reportDatasets() const { return {}; }
    virtual QMap<QString, QString> reportVariables() const { return {}; }

    // The standard toolbar's buttons (null when the toolbar has no such button).
    QToolButton* tbNew = nullptr;
    QToolButton* tbEdit = nullptr;
    QToolButton* tbDel = nullptr;
    QToolButton* tbFirst = nullptr;
    QToolButton* tbPrior = nullptr;
    QToolButton* tbNext = nullptr;
    QToolButton* tbLast = nullptr;
    QToolButton* tbPrint = nullptr;
    QToolButton* tbset = nullptr;
    QToolButton* tbExit = nullptr;
    QToolButton* exportButton = nullptr; // tbexport or tbExport
    // The search (with spec.searches) and the side list (with spec.sides).
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QToolButton* sbList = nullptr;
    SideList* sideList = nullptr;
    DataGrid* DBGridEh1;

protected:
    // Fills the model with the list's rows as the filters give them (a service's statement).
    virtual SqlStatus fillList(QSqlQueryModel* model) = 0;
    // Opens the editor in a mode (EditorMode::New or Edit).
    virtual void runEditor(int mode);
    // 删除's question about the current row; false when the user declines.
    virtual bool confirmDelete() { return false; }
    // Deletes the current record through the service; false after the failure was shown.
    virtual bool deleteCurrent(int id);
    // After a delete, before the list is read again.
    virtual void afterDelete() {}
    // After the list was read or the current row placed by the screen.
    virtual void listShown() { updateNavigation(); }
    // The text before the number of rows.
    virtual QString countText() const { return m_spec.countText; }
    // What the first showing does: the side list, the list, the stored layout, the first row.
    virtual void firstShown();

    // The buttons the keys press, and the keys (HandleListKey) before Enter's handling.
    virtual ListKeyButtons listKeys() const;
    virtual bool handleKey(QKeyEvent* e);

    // A panel under the toolbar (filters, the screen's own commands), in the order added.
    void addPanel(QWidget* panel);
    // The standard filter panel Panel1 holding row.
    QWidget* addFilterPanel(QHBoxLayout* row);
    // The body in place of the side list and the grid (the screen places DBGridEh1 itself).
    void setBody(QWidget* body);
    // The body with the side list beside widget (the grid in a splitter, a tab ...).
    void setListWidget(QWidget* widget);
    // A further grid where Enter moves to the next column (ListEnter::NextColumn).
    void addColumnGrid(DataGrid* grid) { m_columnGrids << grid; }
    // A control that keeps Enter for itself.
    void keepEnter(QWidget* w) { m_keepEnter << w; }
    bool isOpened() const { return m_opened; }

    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void placeRow(int formerRow, const QVariant& formerId);
    void nextColumn(DataGrid* grid);

    ListScreenSpec m_spec;
    QSqlQueryModel* m_model;
    QVBoxLayout* m_layout;
    QWidget* m_body = nullptr;
    QHBoxLayout* m_bodyRow = nullptr;
    ListStatusBar* m_status;
    QHash<QString, QToolButton*> m_tools;
    QList<DataGrid*> m_columnGrids;
    QList<QWidget*> m_keepEnter;
    int m_panelCount = 0;
    bool m_keysWatched = false;
    bool m_opened = false;
    bool m_refilling = false;
};
