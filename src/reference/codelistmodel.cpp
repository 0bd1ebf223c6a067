/*
 * Keeps an editable in-memory copy of one code list and commits it in one batch. load fills the
 * rows and snapshots them. Edits, appended rows and removals touch only memory, with removed
 * stored ids collected apart. submitAll sends additions, changes and deletions through
 * CodeLists::write and, on success, makes memory the stored state; revertAll restores the
 * snapshot.
 */
#include "reference/codelistmodel.h"
#include "reference/services/codelists.h"
#include "widgets/dataservices.h"

namespace {
// Column order matches headerData's names and the switch in data, and ColumnCount must stay last.
enum Column { ColId, ColType, ColName, ColumnCount };
}

CodeListModel::CodeListModel(QObject* parent) : QAbstractTableModel(parent) {}

bool CodeListModel::load(const QString& listKey)
{
    const SqlValue<QList<CodeEntry>> stored = CodeLists::entries(listKey);
    // On failure the model is still reset and the key set; only the return value carries the
    // failure.
    DmShow::Report(stored, DmShow::kOpenFailed);
    beginResetModel();
    m_key = listKey;
    m_rows.clear();
    m_deleted.clear();
    for (const CodeEntry& e : stored.valueOr({})) {
        Row r;
        r.id = e.id;
        r.type = r.storedType = e.type;
        r.name = r.storedName = e.name;
        m_rows << r;
    }
    m_storedRows = m_rows;
    endResetModel();
    return bool(stored);
}

int CodeListModel::appendEmptyRow()
{
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows << Row{};
    endInsertRows();
    return row;
}

// A null id marks a row not yet stored. typed is set only by setData, so such a row was appended
// and never given a name.
bool CodeListModel::isUntouchedNewRow(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows[row].id.isNull() && !m_rows[row].typed;
}

void CodeListModel::removeEntry(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    const Row r = m_rows.takeAt(row);
    endRemoveRows();
    // Only stored rows need a delete; an unsaved row just disappears.
    if (!r.id.isNull())
        m_deleted << r.id;
}

// New rows get the type as well, and a stored row whose type differed now counts as changed.
void CodeListModel::setListKeyOnAll()
{
    for (Row& r : m_rows)
        r.type = m_key;
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, ColType), index(rowCount() - 1, ColType));
}

bool CodeListModel::hasPendingChanges() const
{
    if (!m_deleted.isEmpty())
        return true;
    for (const Row& r : m_rows)
        if (r.id.isNull() ? r.typed : (r.type != r.storedType || r.name != r.storedName))
            return true;
    return false;
}

bool CodeListModel::submitAll(QString* error)
{
    CodeListChanges changes;
    changes.deleted = m_deleted;
    QList<int> addedRows;
    for (int i = 0; i < m_rows.size(); ++i) {
        const Row& r = m_rows[i];
        if (r.id.isNull()) {
            // A row appended and never typed into is left out.
            if (r.typed) {
                changes.added << CodeEntry{QVariant(), r.type, r.name};
                addedRows << i;
            }
        } else if (r.type != r.storedType || r.name != r.storedName) {
            changes.changed << CodeEntry{r.id, r.type, r.name};
        }
    }
    const SqlValue<QList<QVariant>> written = CodeLists::write(changes);
    if (!written) {
        if (error)
            *error = written.error;
        return false;
    }
    // Ids go to added rows by position. With rows 2 and 5 added, result entry 0 goes to row 2 and
    // entry 1 to row 5. A missing entry gives an invalid id through QList::value.
    QList<QVariant> newIds(m_rows.size());
    for (int k = 0; k < addedRows.size(); ++k)
        newIds[addedRows[k]] = written.value->value(k);
    // Written: the memory copy becomes the stored state.
    beginResetModel();
    QList<Row> kept;
    for (int i = 0; i < m_rows.size(); ++i) {
        Row r = m_rows[i];
        if (r.id.isNull()) {
            // Untyped new rows are dropped, as they were left out of the write.
            if (!r.typed)
                continue;
            r.id = newIds[i];
        }
        r.storedType = r.type;
        r.storedName = r.name;
        r.typed = false;
        kept << r;
    }
    m_rows = kept;
    m_storedRows = m_rows;
    m_deleted.clear();
    endResetModel();
    return true;
}

void CodeListModel::revertAll()
{
    beginResetModel();
    // Deleted rows come back and appended rows vanish, since the snapshot is what load or the last
    // submit left.
    m_rows = m_storedRows;
    m_deleted.clear();
    endResetModel();
}

int CodeListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int CodeListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant CodeListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const Row& r = m_rows[index.row()];
    switch (index.column()) {
    case ColId:
        return r.id;
    case ColType:
        return r.type;
    default:
        return r.name;
    }
}

bool CodeListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() != ColName)
        return false;
    Row& r = m_rows[index.row()];
    // An unchanged value neither marks the row typed nor emits, so re-entering a new row's empty
    // name keeps it untouched.
    if (r.name == value.toString())
        return true;
    r.name = value.toString();
    r.typed = true;
    emit dataChanged(index, index);
    return true;
}

QVariant CodeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const names[] = {"F_ID", "F_type", "F_name"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(names[section]) : QVariant();
}

Qt::ItemFlags CodeListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.isValid() && index.column() == ColName)
        f |= Qt::ItemIsEditable;
    return f;
}
