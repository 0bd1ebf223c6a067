#pragma once
#include "data/sqlpagemodel.h"
#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <functional>

class QAction;

// The moves of an editor's navigator over its list (DataGrid::moveRecord).
namespace RecordStep {
enum Step : int { First = -2, Prior = -1, Next = 1, Last = 2 };
}

// One column of a data grid as a stored layout describes it.
struct GridColumn {
    QString field;         // the dataset field it shows
    QString caption;       // title, always centred
    int width = 80;
    bool visible = true;
    bool readOnly = true;
    QString displayFormat; // cells and footer
    QString footerValue;   // footer text when footerType is 1
    int footerType = 0;    // 1 fixed text, 2 sum of the column, else none
    int alignment = -1;    // 0 left, 1 centre, 2 right; other values keep the default

    // A built-in column: field, title, width and display format.
    static GridColumn make(const QString& field, const QString& caption, int width, const QString& format = {})
    {
        GridColumn c;
        c.field = field;
        c.caption = caption;
        c.width = width;
        c.displayFormat = format;
        return c;
    }
};

class SqlPageModel;

// The grid's own model: the grid's columns over a source model's fields, formatted by
// each column's display format. Sorting reorders rows without touching the source, except
// over a paged source (SqlPageModel), which sorts and sums in the database itself.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source);
    QAbstractItemModel* sourceModel() const { return m_source; }
    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return m_columns; }
    GridColumn& column(int i) { return m_columns[i]; }
    int sourceColumnOf(const QString& field) const; // -1 when the source lacks the field
    int sourceRow(int row) const;
    int rowOf(int sourceRow) const;
    QVariant rawValue(int row, const QString& field) const;
    QString displayText(int row, int column) const;
    double sum(int column) const;
    void resort();
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // Reads the order of a paged source that no index serves (SqlPageModel::readSortedIds),
    // off the window's thread; false when it was stopped or failed, and the rows keep their order.
    using SortReader = std::function<bool(const PagedQuery&, SqlPageModel::SortedIds*)>;
    void setSortReader(SortReader reader) { m_sortReader = std::move(reader); }

    // The rows of the source. A paged source of millions of rows is shown in steps of half a
    // million rows that follow its reset one by one on the event loop: a view's row header
    // takes its first few million rows at once only in a pause of over 100 ms. Each step waits
    // for a timer, so the repaint a step causes and the next step never run back to back
    // without the window's own timers and input between them. rowCount() is what is shown so
    // far; showAll() shows the rest at once.
    int recordCount() const;
    void showAll();
    // Up to how many rows are shown at once, and the step beyond (tests make them small).
    static void setShowSteps(int atOnce = 1000000, int step = 500000);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void rebuild();
    void resolve();
    void showMore(int upTo);
    SqlPageModel* paged() const;

    QPointer<QAbstractItemModel> m_source;
    QList<GridColumn> m_columns;
    QList<int> m_sourceColumns;
    QList<int> m_order; // grid row -> source row
    int m_shown = -1;    // rows of a long paged source shown so far; -1: all
    QTimer m_nextStep;   // the next step of showing them
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    SortReader m_sortReader;
};

class GridFooter;

// The data grid every list of the program uses: columns from a named layout, a footer row
// (fixed text or column sum), sortable titles where a screen asks for it, and the context
// menu "显示字段列表" / "保存当前设置".
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    // Columns the grid is built with; used when the layout has no rows.
    void setBuiltInColumns(const QList<GridColumn>& columns);
    void setLayoutName(const QString& name) { m_layoutName = name; }
    QString layoutName() const { return m_layoutName; }
    void setSourceModel(QAbstractItemModel* source);
    QAbstractItemModel* sourceModel() const { return m_model->sourceModel(); }
    GridModel* gridModel() const { return m_model; }

    // Columns in their current on-screen order with current widths and visibility.
    QList<GridColumn> currentColumns() const;
    void applyColumns(const QList<GridColumn>& columns);
    int columnIndex(const QString& field) const; // logical index, -1 when absent
    bool isColumnVisible(int logical) const { return !isColumnHidden(logical); }

    int recordCount() const { return m_model->recordCount(); }
    int currentRecord() const; // grid row, -1 when none
    void setCurrentRecord(int row);
    // The navigator's moves (a RecordStep), kept within the rows.
    void moveRecord(int step);
    QVariant value(const QString& field) const; // raw value of the current record
    QVariant value(int row, const QString& field) const { return m_model->rawValue(row, field); }
    QString footerText(int logical) const;
    void setSortable(bool on);
    // A click on a title sorts the rows by that column, ascending at first and reversed by each
    // further click on the same title; a column whose field name contains "mem" only takes the
    // mark. Only the title clicked last carries a mark.
    void setTitleSorting(bool on);
    // Forgets the title sort (the rows of a new query come in the query's order).
    void clearTitleSort();
    void refresh(); // re-reads the footer after the source changed
    void setContextMenuEnabled(bool on) { m_menuEnabled = on; }
    // A screen's own commands, shown above the two layout entries of the context menu
    // (hidden actions are left out).
    void setContextActions(const QList<QAction*>& actions) { m_contextActions = actions; }

signals:
    void recordChanged(int row);
    void recordActivated(int row); // double click or Enter
    void titleSorted(int section);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void updateGeometries() override;

private:
    // Reads a long scratch table's order by a column (sorted->field) for GridModel::sort.
    bool readScratchOrder(SqlPageModel::SortedIds* sorted);

    void placeFooter();
    void sortByTitle(int section);

    GridModel* m_model;
    GridFooter* m_footer = nullptr;
    QList<GridColumn> m_builtIn;
    QString m_layoutName;
    bool m_menuEnabled = true;
    QList<QAction*> m_contextActions;
    QMetaObject::Connection m_titleSorting;
    int m_sortSection = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// Stored layouts (cfg_Grid).
bool LoadGridLayout(DataGrid* grid, const QString& layoutName);
void SaveGridLayout(DataGrid* grid, const QString& layoutName);
void ChooseGridColumns(DataGrid* grid);
