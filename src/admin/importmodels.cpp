/*
 * Implements the import wizard's grid models: a read-only view over a SheetTable held elsewhere,
 * the editable field-to-heading mapping with its combo-box delegate, and the editable preview
 * rows. SheetTableModel keeps only a pointer, so its owner must call setTable before freeing the
 * table, while the other two models hold their own copies of their lists. Each wholesale
 * replacement goes through a model reset so attached views refresh.
 */
#include "admin/importmodels.h"
#include <QComboBox>
#include <algorithm>

void SheetTableModel::setTable(const SheetTable* table)
{
    beginResetModel();
    m_table = table;
    endResetModel();
}

int SheetTableModel::rowCount(const QModelIndex& parent) const
{
    // A null table shows as an empty grid.
    return parent.isValid() || !m_table ? 0 : int(m_table->rows.size());
}

int SheetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_table ? 0 : int(m_table->headings.size());
}

QVariant SheetTableModel::data(const QModelIndex& index, int role) const
{
    if (!m_table || !index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    // value() at both levels returns a default for an index out of range, so a short row shows
    // blank cells instead of reading past its end.
    return m_table->rows.value(index.row()).value(index.column());
}

QVariant SheetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_table)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return m_table->headings.value(section);
    return section + 2; // the sheet's own row numbers: the headings are row 1
}

void MappingModel::setMapping(const QList<ImportMapping>& mapping)
{
    beginResetModel();
    m_mapping = mapping;
    endResetModel();
}

int MappingModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_mapping.size()); }
int MappingModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant MappingModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // Column 0 is the field title and column 1 the chosen heading; both roles give the same text,
    // so the delegate starts from what is shown.
    const ImportMapping& m = m_mapping[index.row()];
    return index.column() == 0 ? m.title : m.heading;
}

bool MappingModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only the heading column is written; titles come from the loaded mapping and stay fixed.
    if (!index.isValid() || index.column() != 1 || role != Qt::EditRole)
        return false;
    m_mapping[index.row()].heading = value.toString();
    emit dataChanged(index, index);
    return true;
}

QVariant MappingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return section == 0 ? QStringLiteral("源字段名") : QStringLiteral("对应的Excel字段");
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags MappingModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Marking only column 1 editable matches the rule in setData.
    if (index.column() == 1)
        f |= Qt::ItemIsEditable;
    return f;
}

QWidget* HeadingDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* box = new QComboBox(parent);
    box->setObjectName("cbbHeading");
    // The leading blank item is how a user clears a mapping, as the help text on the mapping page
    // asks.
    box->addItem(QString());
    box->addItems(m_headings);
    return box;
}

void HeadingDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = static_cast<QComboBox*>(editor);
    // The trimmed heading is matched without regard to case; when it is not found (-1), the blank
    // item is selected, so a stored heading missing from this sheet shows as empty.
    const int i = box->findText(index.data(Qt::EditRole).toString().trimmed(), Qt::MatchFixedString);
    box->setCurrentIndex(qMax(0, i));
}

void HeadingDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // The combo's text, which may be blank, is written through setData, which accepts it only for
    // column 1.
    model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
}

void ImportPreviewModel::setColumns(const QList<ImportMapping>& mapping)
{
    beginResetModel();
    m_columns = mapping;
    // Changing the columns drops the rows, since their values are laid out by column.
    m_rows.clear();
    endResetModel();
}

void ImportPreviewModel::setRows(QList<ImportRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void ImportPreviewModel::removeRowList(QList<int> rows)
{
    // Sorting in descending order and removing duplicates keeps the row numbers still to be
    // removed valid after each removal: [2, 5, 2] removes 5 and then 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // More than 64 rows use one reset instead of a pair of signals per row.
    if (rows.size() > 64) { // many rows: rebuild at once
        beginResetModel();
        for (int r : rows)
            if (r >= 0 && r < m_rows.size())
                m_rows.removeAt(r);
        endResetModel();
        return;
    }
    for (int r : rows) {
        // Numbers outside the current rows are skipped.
        if (r < 0 || r >= m_rows.size())
            continue;
        beginRemoveRows({}, r, r);
        m_rows.removeAt(r);
        endRemoveRows();
    }
}

int ImportPreviewModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int ImportPreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ImportPreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_rows[index.row()].values.value(index.column());
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

bool ImportPreviewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    QStringList& values = m_rows[index.row()].values;
    // Short rows are padded so any column can be set; a row of 3 values edited in column 5 grows
    // to 6.
    if (values.size() <= index.column())
        values.resize(index.column() + 1);
    values[index.column()] = value.toString();
    emit dataChanged(index, index);
    return true;
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole)
            return m_columns.value(section).title;
        if (role == Qt::ToolTipRole)
            return m_columns.value(section).column;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
    } else if (role == Qt::DisplayRole) {
        // Rows are labelled with their sheetRow, so deleting rows does not renumber the rest; past
        // the rows the label falls back to section + 1.
        return section < m_rows.size() ? m_rows[section].sheetRow : section + 1;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ImportPreviewModel::flags(const QModelIndex& index) const
{
    // Every cell is editable, whichever mapping column it belongs to.
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}
