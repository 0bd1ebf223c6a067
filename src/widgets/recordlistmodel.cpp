/*
 * Holds a query's rows as a flat in-memory table that views show and screens trim or extend
 * without writing back. load copies every row once, and value, removeRecord and appendRecord then
 * work on that copy. Each change goes through the model's reset, remove or insert notifications,
 * so attached views follow it.
 */
#include "widgets/recordlistmodel.h"
#include "data/schema.h"
#include <QSqlQuery>
#include <QSqlRecord>

RecordListModel::RecordListModel(QObject* parent) : QAbstractTableModel(parent) {}

bool RecordListModel::load(QSqlQuery& query)
{
    // The reset brackets both the clearing and the refilling, so a view never sees old rows under
    // new columns.
    beginResetModel();
    m_fields.clear();
    m_rows.clear();
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        m_fields << Schema::declaredName(record.field(i));
    while (query.next()) {
        QVariantList row;
        // Values are read by column position, so each row lines up with m_fields as taken from the
        // query's record.
        for (int i = 0; i < m_fields.size(); ++i)
            row << query.value(i);
        m_rows << row;
    }
    endResetModel();
    return true;
}

QVariant RecordListModel::value(int row, const QString& field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    // Field lookup ignores case and takes the first match; an unknown field or a row out of range
    // gives an invalid QVariant.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return m_rows[row][i];
    return {};
}

void RecordListModel::removeRecord(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void RecordListModel::appendRecord(const QVariantMap& fields)
{
    QVariantList row;
    // For each column, the last map key equal to it (ignoring case) wins. Columns with no key stay
    // invalid, and keys matching no column are dropped.
    for (const QString& f : m_fields) {
        QVariant v;
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            if (it.key().compare(f, Qt::CaseInsensitive) == 0)
                v = it.value();
        row << v;
    }
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
    m_rows << row;
    endInsertRows();
}

// The model is flat: only the invisible root has rows and columns.
int RecordListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int RecordListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_fields.size()); }

QVariant RecordListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_rows[index.row()][index.column()];
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_fields.size())
        return m_fields[section];
    return {};
}
