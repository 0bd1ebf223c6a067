#pragma once
#include <QAbstractTableModel>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class QSqlQuery;

// A read-only copy of a query's rows that a screen may change without touching the table:
// rows taken out or appended change the screen only (the consumption screen's catalogue, the
// lines a bill prints after they were archived). Field names are the horizontal titles.
class RecordListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordListModel(QObject* parent = nullptr);

    // Reads every row of the query.
    bool load(QSqlQuery& query);
    QVariant value(int row, const QString& field) const;
    void removeRecord(int row);
    // Appends a row holding these fields (the others empty).
    void appendRecord(const QVariantMap& fields);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
};
