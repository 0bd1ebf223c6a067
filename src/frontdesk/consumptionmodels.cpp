/*
 * Holds an order's consumption lines as a table model for a grid, and tracks which lines were
 * edited and which stored lines were removed, so changes() can report the inserts, updates and
 * deletes to write. setLines replaces everything and clears that tracking. appendLine adds a line,
 * removeLine records a stored line's id before dropping it, and dropLine drops without recording.
 * Edits arrive through setData, which accepts the unit text and non-negative numbers within the
 * Money limits, recomputes the line total from price and quantity, and marks the row dirty through
 * changed().
 */
#include "frontdesk/consumptionmodels.h"
#include "data/money.h"

// ---------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------

namespace {
// The order matches fields() entry for entry, so a column's header is its field name; cCount is
// the number of columns, 17.
enum Column {
    cID, cKDcode, cCzCode, cCtName, cKHname, cKHphone, cGoodCode, cGoodName, cUnit, cPrice, cAmount, cRate,
    cTotal, cMemo, cDate, cFlag, cYWemp, cCount
};
}

const QStringList& ConsumptionLinesModel::fields()
{
    static const QStringList f = {"F_ID",      "F_KDcode",   "F_czCode", "F_ctName", "F_KHname",     "F_KHphone",
                                  "F_goodCode", "F_goodName", "F_unit",   "F_price",  "F_amount",     "F_rate",
                                  "F_totalprice", "F_memo1",  "F_date",   "F_flag",   "F_YWemp"};
    return f;
}

ConsumptionLinesModel::ConsumptionLinesModel(QObject* parent) : QAbstractTableModel(parent) {}

void ConsumptionLinesModel::setLines(const QList<OrderLine>& lines)
{
    beginResetModel();
    m_lines = lines;
    // The dirty flags run parallel to m_lines, one per row, and all start false; the deleted ids
    // are dropped because the new lines replace the old state.
    m_dirty = QList<bool>(lines.size(), false);
    m_deleted.clear();
    endResetModel();
}

void ConsumptionLinesModel::appendLine(const OrderLine& line)
{
    beginInsertRows({}, int(m_lines.size()), int(m_lines.size()));
    m_lines << line;
    m_dirty << false;
    endInsertRows();
}

void ConsumptionLinesModel::removeLine(int row)
{
    if (row < 0 || row >= m_lines.size())
        return;
    // Only stored lines are recorded for deletion; a line never written just disappears, so
    // changes() never deletes a row the store does not hold.
    if (m_lines[row].stored())
        m_deleted << m_lines[row].id;
    dropLine(row);
}

// Unlike removeLine, this records nothing, so the dropped line leaves no trace in changes().
void ConsumptionLinesModel::dropLine(int row)
{
    if (row < 0 || row >= m_lines.size())
        return;
    beginRemoveRows({}, row, row);
    m_lines.removeAt(row);
    m_dirty.removeAt(row);
    endRemoveRows();
}

void ConsumptionLinesModel::changed(int row)
{
    // Callers pass a row already in range. The whole row is signalled because a price or quantity
    // edit also changes the total column.
    m_dirty[row] = true;
    emit dataChanged(index(row, 0), index(row, cCount - 1));
}

void ConsumptionLinesModel::giveAway(int row)
{
    if (row < 0 || row >= m_lines.size())
        return;
    // The quantity stays, and price and total become 0, so the line remains but costs nothing.
    m_lines[row].price = 0;
    m_lines[row].totalPrice = 0;
    changed(row);
}

void ConsumptionLinesModel::setNote(int row, const QString& note)
{
    if (row < 0 || row >= m_lines.size())
        return;
    m_lines[row].memo1 = note;
    changed(row);
}

Consumption::Changes ConsumptionLinesModel::changes() const
{
    Consumption::Changes c;
    // A line not yet stored is an insert whatever its dirty flag; a stored line is an update only
    // once edited.
    for (int i = 0; i < m_lines.size(); ++i) {
        if (!m_lines[i].stored())
            c.inserts << m_lines[i];
        else if (m_dirty[i])
            c.updates << m_lines[i];
    }
    c.deletes = m_deleted;
    return c;
}

int ConsumptionLinesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_lines.size()); }
int ConsumptionLinesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cCount; }

QVariant ConsumptionLinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const OrderLine& l = m_lines[index.row()];
    switch (index.column()) {
    // An id of 0 or less shows as an empty cell.
    case cID: return l.id > 0 ? QVariant(l.id) : QVariant();
    case cKDcode: return l.kdCode;
    case cCzCode: return l.czCode;
    case cCtName: return l.ctName;
    case cKHname: return l.khName;
    case cKHphone: return l.khPhone;
    case cGoodCode: return l.goodCode;
    case cGoodName: return l.goodName;
    case cUnit: return l.unit;
    case cPrice: return l.price;
    case cAmount: return l.amount;
    case cRate: return l.rate;
    case cTotal: return l.totalPrice;
    case cMemo: return l.memo1;
    case cDate: return l.date.toString("yyyy-MM-dd HH:mm:ss");
    // The flag is 1 for a stored line and empty for a new one.
    case cFlag: return l.stored() ? QVariant(1) : QVariant();
    case cYWemp: return l.ywEmp;
    default: return {};
    }
}

bool ConsumptionLinesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Checking flags limits writes to the five editable columns; every other column is refused.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    OrderLine& l = m_lines[index.row()];
    if (index.column() == cUnit) {
        l.unit = value.toString().trimmed();
        changed(index.row());
        return true;
    }
    // Numbers only: text, a negative or a value over its limit (an amount of money, or a
    // quantity for the quantity and the discount) is refused and the cell keeps its value; so
    // is a unit price or quantity whose line amount would pass the limit of an amount.
    bool ok = false;
    // Text such as "abc" fails the conversion, and NaN fails the n >= 0 test, so both are refused.
    const double n = value.toString().trimmed().toDouble(&ok);
    const bool money = index.column() == cPrice || index.column() == cTotal;
    if (!ok || !(n >= 0) || n > (money ? Money::kMaxAmount : Money::kMaxQuantity))
        return false;
    // With price 12.5 and quantity 3, the total becomes 37.5, computed from the rounded values.
    const double v = Money::round4(n);
    switch (index.column()) {
    case cPrice:
        if (v * l.amount > Money::kMaxAmount)
            return false;
        l.price = v;
        l.totalPrice = Money::round4(l.price * l.amount);
        break;
    case cAmount:
        if (l.price * v > Money::kMaxAmount)
            return false;
        l.amount = v;
        l.totalPrice = Money::round4(l.price * l.amount);
        break;
    case cRate:
        l.rate = v;
        break;
    case cTotal:
        // A total entered directly leaves price and quantity as they are, so it need not equal
        // their product.
        l.totalPrice = v;
        break;
    default:
        return false;
    }
    changed(index.row());
    return true;
}

QVariant ConsumptionLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < cCount)
        return fields()[section];
    return {};
}

Qt::ItemFlags ConsumptionLinesModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    switch (index.column()) {
    case cUnit:
    case cPrice:
    case cAmount:
    case cRate:
    case cTotal:
        f |= Qt::ItemIsEditable;
        break;
    default:
        break;
    }
    return f;
}
