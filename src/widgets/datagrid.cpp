/*
 * Shows a source model in a table whose columns are chosen by field name, with a painted footer of
 * totals and a context menu for choosing columns and saving the layout. GridModel sits between the
 * view and the source. It matches each GridColumn's field to a source column and keeps and sorts
 * its own row order for plain models. For a SqlPageModel it keeps the source's order, hands
 * sorting and sums to it, and reveals very large results in timed steps. DataGrid wires GridModel
 * to the view, GridFooter and the header signals; LoadGridLayout, SaveGridLayout and
 * ChooseGridColumns store, restore and pick the columns through it.
 */
#include "widgets/datagrid.h"
#include "data/gridlayouts.h"
#include "widgets/dataservices.h"
#include "widgets/dispfieldxz.h"
#include "data/numberformat.h"
#include "data/sqlpagemodel.h"
#include "widgets/longwork.h"
#include "widgets/prompts.h"
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>
#include <climits>

namespace {
Qt::Alignment alignmentOf(int code, Qt::Alignment fallback)
{
    // The codes 0, 1 and 2 stand for left, centre and right; any other code uses the fallback,
    // which callers choose from the value's type.
    switch (code) {
    case 0:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case 1:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case 2:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return fallback;
    }
}

int compareValues(const QVariant& a, const QVariant& b)
{
    // Nulls sort before everything else, and two nulls compare equal.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    bool okA = false, okB = false;
    double da = a.toDouble(&okA), db = b.toDouble(&okB);
    // Values are compared as numbers only when one of them is numeric and both convert; otherwise
    // they are compared as locale-aware text.
    if ((IsNumericValue(a) || IsNumericValue(b)) && okA && okB)
        return da < db ? -1 : (da > db ? 1 : 0);
    return QString::localeAwareCompare(a.toString(), b.toString());
}
}

// ---------------------------------------------------------------------------------------

namespace {
// These limits are shared by every GridModel, and setShowSteps changes them for all. A paged
// result with more rows than g_showAtOnce shows g_showStep rows first and then g_showStep more per
// step.
int g_showAtOnce = 1000000;
int g_showStep = 500000;
}

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent)
{
    // a timer, not a queued call: queued calls and the repaints they cause can follow one
    // another within one pass of the event loop, ahead of every timer
    m_nextStep.setSingleShot(true);
    // A zero interval fires after the pending events, so the window repaints and takes input
    // between steps.
    m_nextStep.setInterval(0);
    connect(&m_nextStep, &QTimer::timeout, this, [this] { showMore(m_shown + g_showStep); });
}

void GridModel::setShowSteps(int atOnce, int step)
{
    g_showAtOnce = atOnce;
    // The step is at least 1, so each showMore call makes progress.
    g_showStep = std::max(1, step);
}

void GridModel::setSourceModel(QAbstractItemModel* source)
{
    // The old source's signals are cut so that they no longer rebuild this model.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) {
        // Every structural change in the source triggers a full rebuild: the columns are matched
        // again and the order is reset.
        auto reset = [this] { rebuild(); };
        connect(m_source, &QAbstractItemModel::modelReset, this, reset);
        connect(m_source, &QAbstractItemModel::rowsInserted, this, reset);
        connect(m_source, &QAbstractItemModel::rowsRemoved, this, reset);
        connect(m_source, &QAbstractItemModel::layoutChanged, this, reset);
        connect(m_source, &QAbstractItemModel::dataChanged, this, [this] {
            // The changed source range is not mapped through the row order, so every cell is
            // reported changed.
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        });
    }
    rebuild();
}

void GridModel::setColumns(const QList<GridColumn>& columns)
{
    beginResetModel();
    m_columns = columns;
    // m_sourceColumns runs parallel to m_columns and holds -1 for a field the source lacks.
    resolve();
    endResetModel();
}

void GridModel::resolve()
{
    m_sourceColumns.clear();
    for (const GridColumn& c : m_columns)
        m_sourceColumns << sourceColumnOf(c.field);
}

int GridModel::sourceColumnOf(const QString& field) const
{
    // Fields are matched against the source's display headers, ignoring case; there is no match
    // without a source or with an empty field.
    if (!m_source || field.isEmpty())
        return -1;
    for (int i = 0; i < m_source->columnCount(); ++i)
        if (m_source->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString().compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

SqlPageModel* GridModel::paged() const { return qobject_cast<SqlPageModel*>(m_source.data()); }

void GridModel::rebuild()
{
    beginResetModel();
    resolve();
    m_order.clear();
    m_nextStep.stop();
    if (paged()) {
        // rows stay in the source's order: it sorts itself
        const int n = m_source->rowCount();
        // With the defaults, 1,200,000 rows show 500,000 at first, then 1,000,000, then all;
        // 800,000 rows are shown at once (-1).
        m_shown = n > g_showAtOnce ? g_showStep : -1;
        endResetModel();
        showMore(m_shown); // shows nothing more now: schedules the next step
        return;
    }
    m_shown = -1;
    const int n = m_source ? m_source->rowCount() : 0;
    m_order.reserve(n);
    // For plain models the order starts as the identity and is then re-sorted by the remembered
    // column.
    for (int i = 0; i < n; ++i)
        m_order << i;
    endResetModel();
    if (m_sortColumn >= 0)
        sort(m_sortColumn, m_sortOrder);
}

void GridModel::resort()
{
    if (m_sortColumn >= 0)
        sort(m_sortColumn, m_sortOrder);
}

void GridModel::showMore(int upTo)
{
    // m_shown of -1 means every row is already visible.
    if (m_shown < 0 || !m_source)
        return;
    const int n = m_source->rowCount();
    upTo = std::min(upTo, n);
    if (upTo > m_shown) {
        // The newly revealed rows are announced as inserted at the end, from the old count to upTo
        // - 1.
        beginInsertRows({}, m_shown, upTo - 1);
        m_shown = upTo;
        endInsertRows();
    }
    if (m_shown >= n) {
        // Once the end is reached, -1 makes rowCount fall back to recordCount and stops the
        // stepping.
        m_shown = -1;
        return;
    }
    m_nextStep.start();
}

void GridModel::showAll()
{
    // Jumps straight to the full row count; setCurrentRecord uses this to reach rows not yet
    // revealed.
    if (m_shown >= 0)
        showMore(INT_MAX);
}

int GridModel::recordCount() const
{
    if (!m_source)
        return 0;
    // Counts every record, including those not yet revealed, whereas rowCount reports only what
    // the view may show.
    return paged() ? m_source->rowCount() : int(m_order.size());
}

int GridModel::sourceRow(int row) const
{
    if (paged())
        return row >= 0 && row < recordCount() ? row : -1;
    return row >= 0 && row < m_order.size() ? m_order[row] : -1;
}

// For plain models this is a linear search through the order.
int GridModel::rowOf(int sourceRow) const { return paged() ? this->sourceRow(sourceRow) : m_order.indexOf(sourceRow); }

QVariant GridModel::rawValue(int row, const QString& field) const
{
    // The field is looked up on each call rather than through m_sourceColumns, so any source field
    // can be read, even one that no grid column shows.
    const int sc = sourceColumnOf(field);
    const int sr = sourceRow(row);
    if (sc < 0 || sr < 0)
        return {};
    return m_source->data(m_source->index(sr, sc), Qt::EditRole);
}

QString GridModel::displayText(int row, int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    const int sc = m_sourceColumns.value(column, -1);
    const int sr = sourceRow(row);
    if (sc < 0 || sr < 0)
        return {};
    const QVariant v = m_source->data(m_source->index(sr, sc), Qt::EditRole);
    const QString text = FormatValue(m_columns[column].displayFormat, v);
    // A text that IsUnsetDateText accepts, whether formatted or raw, is shown as an empty cell.
    return IsUnsetDateText(text) || IsUnsetDateText(v.toString()) ? QString() : text;
}

double GridModel::sum(int column) const
{
    const int sc = m_sourceColumns.value(column, -1);
    if (sc < 0)
        return 0;
    // A paged model computes its own sum, and value_or(0) covers the case where it has none. A
    // plain source is added up row by row, with non-numeric values counting as 0.
    if (SqlPageModel* p = paged())
        return p->sum(m_columns[column].field).value_or(0);
    double total = 0;
    for (int r = 0; r < m_source->rowCount(); ++r)
        total += m_source->data(m_source->index(r, sc), Qt::EditRole).toDouble();
    return total;
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // While rows are being revealed, the view sees only the rows shown so far.
    if (m_shown >= 0)
        return m_shown;
    return recordCount();
}
int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const GridColumn& c = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::EditRole:
        return rawValue(index.row(), c.field);
    case Qt::TextAlignmentRole: {
        const QVariant v = rawValue(index.row(), c.field);
        // Numbers default to right alignment and other values to left, unless the column's
        // alignment code says otherwise.
        return QVariant::fromValue(alignmentOf(c.alignment, IsNumericValue(v) ? Qt::AlignRight | Qt::AlignVCenter
                                                                          : Qt::AlignLeft | Qt::AlignVCenter));
    }
    default: {
        const int sc = m_sourceColumns.value(index.column(), -1);
        const int sr = sourceRow(index.row());
        if (sc < 0 || sr < 0)
            return {};
        // Any other role is passed through from the matching source cell.
        return m_source->data(m_source->index(sr, sc), role);
    }
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only EditRole writes to a writable column go through, and the source must accept them.
    if (!index.isValid() || role != Qt::EditRole || m_columns[index.column()].readOnly)
        return false;
    const int sc = m_sourceColumns.value(index.column(), -1);
    const int sr = sourceRow(index.row());
    if (sc < 0 || sr < 0)
        return false;
    if (!m_source->setData(m_source->index(sr, sc), value, Qt::EditRole))
        return false;
    emit dataChanged(index, index);
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()) {
        if (role == Qt::DisplayRole)
            return m_columns[section].caption;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignCenter);
        // a title without a sort mark sorts ascending on its first click
        if (role == Qt::InitialSortOrderRole)
            return int(Qt::AscendingOrder);
    }
    // Rows are numbered from 1 in the vertical header.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!index.isValid() || m_columns[index.column()].readOnly)
        return f;
    // editable only where the dataset itself takes changes (a query model does not)
    const int sc = m_sourceColumns.value(index.column(), -1);
    const int sr = sourceRow(index.row());
    if (sc >= 0 && sr >= 0 && (m_source->flags(m_source->index(sr, sc)) & Qt::ItemIsEditable))
        f |= Qt::ItemIsEditable;
    return f;
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    if (!m_source)
        return;
    if (SqlPageModel* p = paged()) {
        const bool valid = column >= 0 && column < m_columns.size();
        const int sc = valid ? m_sourceColumns.value(column, -1) : -1;
        // A valid column that has no field in the source leaves the order unchanged.
        if (valid && sc < 0)
            return;
        // When a reader is set and the paged model says this order must be read first, the ids are
        // read in the chosen order, and the reader may be cancelled.
        if (valid && m_sortReader && p->sortNeedsReading(sc, order)) {
            SqlPageModel::SortedIds sorted;
            sorted.field = p->fieldNames().value(sc);
            sorted.descending = order == Qt::DescendingOrder;
            sorted.expected = p->rowCount();
            // the marks of the order shown and its rows not yet shown are of no use once another
            // is read: neither is taken while the dialog runs
            const bool marking = p->pauseMarking();
            const bool showing = m_nextStep.isActive();
            m_nextStep.stop();
            // A failed or cancelled read restores marking and stepping and keeps the previous
            // sort.
            if (!m_sortReader(p->query(), &sorted)) {
                if (marking)
                    p->resumeMarking();
                if (showing)
                    m_nextStep.start();
                return;
            }
            // Only a unique result is applied by ids; otherwise the sort falls through to the
            // model's own sort.
            if (sorted.unique) {
                m_sortColumn = column;
                m_sortOrder = order;
                p->sortByIds(std::move(sorted));
                return;
            }
        }
        m_sortColumn = valid ? column : -1;
        m_sortOrder = order;
        p->sort(sc, order);
        return;
    }
    if (column < 0 || column >= m_columns.size()) {
        // no sort column: back to the dataset's own order
        if (m_sortColumn < 0)
            return;
        m_sortColumn = -1;
        emit layoutAboutToBeChanged();
        // Sorting the indexes ascending brings the rows back to the source's order.
        std::sort(m_order.begin(), m_order.end());
        emit layoutChanged();
        return;
    }
    m_sortColumn = column;
    m_sortOrder = order;
    const int sc = m_sourceColumns.value(column, -1);
    if (sc < 0)
        return;
    emit layoutAboutToBeChanged();
    // The stable sort keeps tied rows in their previous relative order, so sorting by a second
    // column keeps the first column's order within ties.
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        const int c = compareValues(m_source->data(m_source->index(a, sc), Qt::EditRole),
                                    m_source->data(m_source->index(b, sc), Qt::EditRole));
        // Descending uses c > 0 rather than a reversed list, so ties keep the same order in both
        // directions.
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    emit layoutChanged();
}

// ---------------------------------------------------------------------------------------

class GridFooter : public QWidget {
public:
    // A child of the grid, placed over the strip below the viewport by placeFooter.
    explicit GridFooter(DataGrid* grid) : QWidget(grid), m_grid(grid) { setObjectName("footer"); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        QHeaderView* h = m_grid->horizontalHeader();
        // The vertical header's width is added so that the footer cells line up with the header
        // sections.
        const int offset = m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0;
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(palette().color(QPalette::ButtonText));
        for (int logical = 0; logical < m_grid->gridModel()->columnCount(); ++logical) {
            if (h->isSectionHidden(logical))
                continue;
            const QString text = m_grid->footerText(logical);
            if (text.isEmpty())
                continue;
            // sectionViewportPosition follows horizontal scrolling and moved columns, so each
            // footer cell stays under its column.
            const int x = offset + h->sectionViewportPosition(logical);
            QRect cell(x + 3, 1, h->sectionSize(logical) - 6, height() - 1);
            const GridColumn& c = m_grid->gridModel()->columns()[logical];
            // Sums are right-aligned by default and fixed texts left-aligned, unless the column's
            // alignment code overrides this.
            p.drawText(cell, alignmentOf(c.alignment, c.footerType == 2 ? Qt::AlignRight | Qt::AlignVCenter
                                                                        : Qt::AlignLeft | Qt::AlignVCenter),
                       text);
        }
    }

private:
    DataGrid* m_grid;
};

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), m_model(new GridModel(this))
{
    m_footer = new GridFooter(this);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    // The row height is the font height plus 8, the same height placeFooter gives the footer.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setFixedWidth(28);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The last column takes the width the others leave, so no empty title strip remains.
    horizontalHeader()->setStretchLastSection(true);
    // The footer cells follow the header sections, so resizing, moving or scrolling repaints the
    // footer.
    connect(horizontalHeader(), &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(horizontalHeader(), &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    // After a reset the sums may differ, and listeners learn the current record, which is -1 when
    // nothing is current.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_footer->update();
        emit recordChanged(currentRecord());
    });
    connect(m_model, &QAbstractItemModel::dataChanged, m_footer, qOverload<>(&QWidget::update));
    // A scratch-table query (one with a table name) is ordered by readScratchOrder. Other queries
    // read their sorted ids as cancellable database work under a progress prompt.
    m_model->setSortReader([this](const PagedQuery& query, SqlPageModel::SortedIds* sorted) {
        if (!query.table.isEmpty())
            return readScratchOrder(sorted);
        QString error, connectionError;
        const bool done = RunDatabaseWork(
            this, QStringLiteral("正在排序，请稍候…"),
            [&](WorkProgress& progress) { return SqlPageModel::readSortedIds(query, sorted, &error, &progress); },
            LongWorkCancel::Yes, &connectionError);
        if (!done) {
            // An error is reported only when there is an error text, so a cancel stays silent.
            if (!error.isEmpty() || !connectionError.isEmpty())
                DmShow::Report(SqlStatus::failure(error.isEmpty() ? connectionError : error));
            // the title keeps showing the order the rows still have
            const QSignalBlocker quiet(horizontalHeader());
            // The blocker stops the indicator change from emitting sortIndicatorChanged, which
            // with view sorting enabled would start another sort.
            horizontalHeader()->setSortIndicator(m_model->sortColumn(), m_model->sortOrder());
        }
        return done;
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) { emit recordChanged(cur.isValid() ? cur.row() : -1); });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { emit recordActivated(i.row()); });
}

bool DataGrid::readScratchOrder(SqlPageModel::SortedIds* sorted)
{
    auto* source = qobject_cast<SqlPageModel*>(m_model->sourceModel());
    if (!source)
        return false;
    // The scratch table is this connection's own: its order's keys are read here, in steps
    // that let the window run, and sorted on a worker.
    SteppedWork work(this, QStringLiteral("正在排序，请稍候…"));
    SqlPageModel::ScratchKeys keys;
    keys.field = sorted->field;
    QString error;
    // The progress callback both advances the prompt and reports whether to go on.
    const bool read = source->readScratchKeys(
        &keys, [&](qint64 done, qint64 total) { return work.step(done, total, QStringLiteral("读取顺序")); },
        &error);
    if (read)
        work.runAside(QStringLiteral("排序"), [&] { SqlPageModel::sortScratchKeys(&keys, sorted); });
    // A failed read or a cancel puts the indicator back on the order the rows still have and
    // reports failure to the model.
    if (!read || work.cancelled()) {
        if (!error.isEmpty())
            DmShow::Report(SqlStatus::failure(error));
        const QSignalBlocker quiet(horizontalHeader());
        horizontalHeader()->setSortIndicator(m_model->sortColumn(), m_model->sortOrder());
        return false;
    }
    return true;
}

void DataGrid::setBuiltInColumns(const QList<GridColumn>& columns)
{
    m_builtIn = columns;
    applyColumns(columns);
}

void DataGrid::setSourceModel(QAbstractItemModel* source)
{
    m_model->setSourceModel(source);
    // The first row becomes current when there are rows and none is current yet.
    if (m_model->rowCount() > 0 && !currentIndex().isValid())
        setCurrentRecord(0);
    m_footer->update();
}

void DataGrid::applyColumns(const QList<GridColumn>& columns)
{
    QHeaderView* h = horizontalHeader();
    // back to logical order before the model changes its columns
    for (int logical = 0; logical < h->count(); ++logical) {
        const int visual = h->visualIndex(logical);
        // A column the user dragged from place 2 to place 0 is moved back, so that new column i
        // lands at place i.
        if (visual != logical)
            h->moveSection(visual, logical);
    }
    m_model->setColumns(columns);
    for (int i = 0; i < columns.size(); ++i) {
        // A width of zero or less falls back to 80 pixels.
        setColumnWidth(i, columns[i].width > 0 ? columns[i].width : 80);
        setColumnHidden(i, !columns[i].visible);
    }
    if (m_model->rowCount() > 0)
        setCurrentRecord(0);
    m_footer->update();
}

QList<GridColumn> DataGrid::currentColumns() const
{
    QList<GridColumn> out;
    QHeaderView* h = horizontalHeader();
    // The stretched last column is read at its own width, not at what the window leaves it.
    const bool stretch = h->stretchLastSection();
    h->setStretchLastSection(false);
    // Columns are read in visual order, so the saved layout keeps the user's rearrangement.
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        GridColumn c = m_model->columns()[logical];
        c.visible = !isColumnHidden(logical);
        // Hidden columns have zero width and keep their stored width.
        if (c.visible || h->sectionSize(logical) > 0)
            c.width = h->sectionSize(logical) > 0 ? h->sectionSize(logical) : c.width;
        out << c;
    }
    h->setStretchLastSection(stretch);
    return out;
}

int DataGrid::columnIndex(const QString& field) const
{
    const auto& cols = m_model->columns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DataGrid::currentRecord() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

void DataGrid::setCurrentRecord(int row)
{
    // A row that exists but is not yet revealed makes every row show first, so moving to the last
    // record works on large paged results.
    if (row >= m_model->rowCount() && row < m_model->recordCount())
        m_model->showAll();
    if (row < 0 || row >= m_model->rowCount()) {
        setCurrentIndex(QModelIndex());
        return;
    }
    int col = 0;
    // The cursor goes to the first visible column, or to the last column when every column is
    // hidden.
    while (col < m_model->columnCount() - 1 && isColumnHidden(col))
        ++col;
    setCurrentIndex(m_model->index(row, col));
}

void DataGrid::moveRecord(int step)
{
    const int count = recordCount();
    if (count == 0)
        return;
    // With no current record (-1), Prior and Next both go to row 0; any step other than First,
    // Prior and Next goes to the last record.
    const int row = currentRecord();
    switch (step) {
    case RecordStep::First:
        setCurrentRecord(0);
        break;
    case RecordStep::Prior:
        setCurrentRecord(qMax(0, row - 1));
        break;
    case RecordStep::Next:
        setCurrentRecord(qMin(count - 1, row + 1));
        break;
    default:
        setCurrentRecord(count - 1);
        break;
    }
}

// With no current record, rawValue finds no source row and returns an empty QVariant.
QVariant DataGrid::value(const QString& field) const { return m_model->rawValue(currentRecord(), field); }

QString DataGrid::footerText(int logical) const
{
    if (logical < 0 || logical >= m_model->columnCount())
        return {};
    const GridColumn& c = m_model->columns()[logical];
    // Footer type 1 shows a fixed text, type 2 the column's sum in the column's display format,
    // and any other type nothing.
    if (c.footerType == 1)
        return c.footerValue;
    if (c.footerType == 2)
        return FormatValue(c.displayFormat, m_model->sum(logical));
    return {};
}

void DataGrid::setSortable(bool on)
{
    // No mark before the first click: the rows keep the query's order until a title is clicked.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(on);
    horizontalHeader()->setSortIndicatorShown(on);
    horizontalHeader()->setSectionsClickable(true);
}

void DataGrid::setTitleSorting(bool on)
{
    // Dropping the earlier connection keeps repeated calls from sorting twice per click.
    disconnect(m_titleSorting);
    QHeaderView* h = horizontalHeader();
    h->setSectionsClickable(on);
    h->setSortIndicatorShown(on);
    clearTitleSort();
    if (on)
        m_titleSorting = connect(h, &QHeaderView::sectionClicked, this, &DataGrid::sortByTitle);
}

void DataGrid::clearTitleSort()
{
    m_sortSection = -1;
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void DataGrid::sortByTitle(int section)
{
    if (section < 0 || section >= m_model->columnCount())
        return;
    // The first click on a title sorts ascending, a second click on the same title sorts
    // descending, and a third sorts ascending again.
    const Qt::SortOrder order = section == m_sortSection && m_sortOrder == Qt::AscendingOrder
        ? Qt::DescendingOrder
        : Qt::AscendingOrder;
    const int previousSection = m_sortSection;
    const Qt::SortOrder previousOrder = m_sortOrder;
    m_sortSection = section;
    m_sortOrder = order;
    horizontalHeader()->setSortIndicator(section, order);
    // For fields containing "mem", only the indicator moves and the rows are not sorted.
    if (m_model->columns()[section].field.contains(QLatin1String("mem"), Qt::CaseInsensitive))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_model->sort(section, order);
    QApplication::restoreOverrideCursor();
    // The model did not take this order (the sort was cancelled or failed), so the previous
    // indicator and state come back.
    if (m_model->sortColumn() != section || m_model->sortOrder() != order) {
        // the sort was stopped: the rows keep their order
        m_sortSection = previousSection;
        m_sortOrder = previousOrder;
        const QSignalBlocker quiet(horizontalHeader());
        horizontalHeader()->setSortIndicator(previousSection, previousOrder);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // After a successful sort the first row becomes current.
    if (recordCount() > 0)
        setCurrentRecord(0);
    QApplication::restoreOverrideCursor();
    emit titleSorted(section);
}

void DataGrid::refresh()
{
    m_footer->update();
    viewport()->update();
}

void DataGrid::placeFooter()
{
    if (!m_footer)
        return;
    // The footer is as tall as a row.
    const int h = fontMetrics().height() + 8;
    const bool any = std::any_of(m_model->columns().begin(), m_model->columns().end(),
                                 [](const GridColumn& c) { return c.footerType == 1 || c.footerType == 2; });
    // The bottom margin leaves a strip for the footer; the left and top margins repeat the header
    // sizes because the four margins are set together. This runs after the base class's own
    // geometry update.
    setViewportMargins(verticalHeader()->isVisible() ? verticalHeader()->width() : 0,
                       horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0, 0, any ? h : 0);
    m_footer->setVisible(any);
    const QRect vp = viewport()->geometry();
    // The footer is placed right under the viewport, across the inner width of the frame.
    m_footer->setGeometry(frameWidth(), vp.bottom() + 1, width() - 2 * frameWidth(), h);
}

void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    placeFooter();
}

void DataGrid::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    placeFooter();
}

void DataGrid::keyPressEvent(QKeyEvent* e)
{
    // Enter activates the current row unless a cell is being edited; all other keys go to the
    // table.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && state() != QAbstractItemView::EditingState
        && currentRecord() >= 0) {
        emit recordActivated(currentRecord());
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void DataGrid::contextMenuEvent(QContextMenuEvent* e)
{
    if (!m_menuEnabled)
        return;
    QMenu menu(this);
    if (!m_contextActions.isEmpty()) {
        menu.addActions(m_contextActions);
        menu.addSeparator();
    }
    QAction* choose = menu.addAction(QStringLiteral("显示字段列表"));
    QAction* save = menu.addAction(QStringLiteral("保存当前设置"));
    // Saving needs a layout name, which LoadGridLayout sets.
    save->setEnabled(!m_layoutName.isEmpty());
    QAction* chosen = menu.exec(e->globalPos());
    if (chosen == choose)
        ChooseGridColumns(this);
    else if (chosen == save && ShowMess(QStringLiteral("真的要保存当前网格设置吗？"), MessageKind::Confirmation) == Answer::Yes)
        SaveGridLayout(this, m_layoutName);
}

// ---------------------------------------------------------------------------------------

bool LoadGridLayout(DataGrid* grid, const QString& layoutName)
{
    // The name is set even if loading fails, so the menu can still save under it.
    grid->setLayoutName(layoutName);
    const SqlValue<QList<GridColumnSetting>> stored = GridLayouts::load(layoutName);
    // A database failure shows an error and returns false, leaving the columns as they were.
    if (!stored) {
        ShowMess(DmShow::kDbFailed, MessageKind::Error);
        return false;
    }
    QList<GridColumn> columns;
    // Without source columns, the stored fields cannot be checked and every stored field is kept.
    const bool haveSource = grid->sourceModel() && grid->sourceModel()->columnCount() > 0;
    for (const GridColumnSetting& s : *stored.value) {
        if (s.field.isEmpty())
            continue;
        // A row naming a field the grid's dataset lacks is left out.
        if (haveSource && grid->gridModel()->sourceColumnOf(s.field) < 0)
            continue;
        GridColumn c;
        c.field = s.field;
        c.caption = s.caption;
        c.width = s.width;
        c.visible = s.visible;
        c.readOnly = s.readOnly;
        c.displayFormat = s.displayFormat;
        c.footerValue = s.footerValue;
        c.footerType = s.footerType;
        c.alignment = s.alignment;
        columns << c;
    }
    // An empty stored layout keeps the built-in columns and still counts as loaded.
    if (!columns.isEmpty())
        grid->applyColumns(columns);
    return true;
}

void SaveGridLayout(DataGrid* grid, const QString& layoutName)
{
    const QList<GridColumn> cols = grid->currentColumns();
    for (int i = 0; i < cols.size(); ++i) {
        const GridColumn& c = cols[i];
        GridColumnSetting s;
        s.field = c.field;
        s.caption = c.caption;
        s.width = c.width;
        s.visible = c.visible;
        s.readOnly = c.readOnly;
        s.displayFormat = c.displayFormat;
        s.footerValue = c.footerValue;
        // Alignment codes outside 0 to 2 are saved as 0, and footer types other than 1 or 2 as 0.
        s.alignment = c.alignment == 0 || c.alignment == 1 || c.alignment == 2 ? c.alignment : 0;
        s.footerType = c.footerType == 1 || c.footerType == 2 ? c.footerType : 0;
        // Two columns showing one field (the work log's date and time) are told apart by their
        // titles, which the grid never changes; otherwise the last one would overwrite both rows.
        const auto sameField = std::count_if(cols.begin(), cols.end(), [&](const GridColumn& o) {
            return o.field.compare(c.field, Qt::CaseInsensitive) == 0;
        });
        // Each column is saved at its visual position, and each save's outcome is reported on its
        // own.
        DmShow::Report(GridLayouts::saveColumn(layoutName, i, s, sameField > 1));
    }
}

void ChooseGridColumns(DataGrid* grid)
{
    TFrmDispFieldXZ dlg(grid->window());
    const QList<GridColumn>& cols = grid->gridModel()->columns();
    QHeaderView* h = grid->horizontalHeader();
    QList<int> logicalOf;
    // The list follows the visual order, and logicalOf maps each list row back to its model
    // column.
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        auto* item = new QListWidgetItem(cols[logical].caption, dlg.CheckListBox1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(grid->isColumnHidden(logical) ? Qt::Unchecked : Qt::Checked);
        logicalOf << logical;
    }
    if (dlg.exec() != QDialog::Accepted)
        return;
    for (int i = 0; i < logicalOf.size(); ++i) {
        const int logical = logicalOf[i];
        const bool show = dlg.CheckListBox1->item(i)->checkState() == Qt::Checked;
        grid->setColumnHidden(logical, !show);
        // A column shown again with zero width gets its stored width, or 80 pixels.
        if (show && grid->columnWidth(logical) <= 0)
            grid->setColumnWidth(logical, cols[logical].width > 0 ? cols[logical].width : 80);
        // The model's visible flag is kept in step with the view.
        grid->gridModel()->column(logical).visible = show;
    }
    // The footer and the cells are repainted to match the new columns.
    grid->refresh();
}
