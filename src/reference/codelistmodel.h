#pragma once
#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariant>

// The entries of one code list (t_code rows of one F_type) held in memory: additions,
// changes and deletions are collected and written together by submitAll(), in one
// transaction, or thrown away by revertAll().
class CodeListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CodeListModel(QObject* parent = nullptr);

    // Reads the list; false (with the open failure shown) when the query fails.
    bool load(const QString& listKey);
    QString listKey() const { return m_key; }

    int appendEmptyRow();
    bool isUntouchedNewRow(int row) const;
    void removeEntry(int row);  // marks the row's stored entry for deletion
    void setListKeyOnAll();     // every row joins the current list
    bool hasPendingChanges() const;
    // Writes every pending change in one transaction. On failure nothing is written, the
    // changes stay pending and *error holds the database's message.
    bool submitAll(QString* error = nullptr);
    void revertAll();

    QString name(int row) const { return m_rows.value(row).name; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        QVariant id;     // null for a row not yet stored
        QString type;
        QString name;
        QString storedType;
        QString storedName;
        bool typed = false; // a new row the user has typed into
    };
    QString m_key;
    QList<Row> m_rows;        // rows shown
    QList<Row> m_storedRows;  // rows as last read or written, for revertAll
    QList<QVariant> m_deleted;
};
