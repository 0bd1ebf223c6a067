#pragma once
#include "admin/services/importer.h"
#include <QAbstractTableModel>
#include <QStyledItemDelegate>

// The models behind the import wizard's grids.

// A sheet as read: its headings as column titles, its rows read-only.
class SheetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setTable(const SheetTable* table); // nullptr: empty
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const SheetTable* m_table = nullptr;
};

// The mapping: "源字段名" (read-only) and "对应的Excel字段" (a heading of the sheet, or blank).
class MappingModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setMapping(const QList<ImportMapping>& mapping);
    const QList<ImportMapping>& mapping() const { return m_mapping; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<ImportMapping> m_mapping;
};

// Chooses a heading of the sheet (or none) in the mapping grid.
class HeadingDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setHeadings(const QStringList& headings) { m_headings = headings; }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    QStringList m_headings;
};

// The rows to import, one column per mapping row, editable; rows can be removed.
class ImportPreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setColumns(const QList<ImportMapping>& mapping);
    void setRows(QList<ImportRow> rows);
    const QList<ImportRow>& rows() const { return m_rows; }
    // Removes the rows with these numbers (any order).
    void removeRowList(QList<int> rows);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<ImportMapping> m_columns;
    QList<ImportRow> m_rows;
};
