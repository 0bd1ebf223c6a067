#pragma once
#include "frontdesk/services/consumption.h"
#include <QAbstractTableModel>

// The lines of the order with their pending changes: added lines (not stored), edited stored
// lines and the stored lines removed. Unit, unit price, quantity, discount and amount can be
// edited; a new unit price or quantity sets the amount to their product, the discount enters
// no amount.
class ConsumptionLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ConsumptionLinesModel(QObject* parent = nullptr);

    void setLines(const QList<OrderLine>& lines);
    const QList<OrderLine>& lines() const { return m_lines; }
    const OrderLine& line(int row) const { return m_lines[row]; }
    void appendLine(const OrderLine& line);
    // Removes the line; a stored one is remembered for deletion.
    void removeLine(int row);
    // Removes a line that is already gone from the database (moved to another order).
    void dropLine(int row);
    void giveAway(int row); // unit price and amount 0, the quantity stays
    void setNote(int row, const QString& note);
    Consumption::Changes changes() const;
    bool hasChanges() const { return !changes().isEmpty(); }

    static const QStringList& fields();
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void changed(int row);

    QList<OrderLine> m_lines;
    QList<bool> m_dirty;
    QList<int> m_deleted;
};
