#pragma once
#include "frontdesk/services/orders.h"
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

// "拆单": the cashier ticks the lines of the bill, or types part of a line's quantity, that go
// to a new bill on the same table (TableMoves::split); the checkout then settles that bill and
// the rest stays open on the table.
class TDlgChaiDan : public QDialog {
    Q_OBJECT
public:
    // Columns of the line list.
    enum Column { ColName, ColUnit, ColPrice, ColAmount, ColTotal, ColSplit, ColSplitTotal, ColCount };

    TDlgChaiDan(const QString& kdCode, const QString& czCode, QWidget* parent = nullptr);

    // Shows the dialog for the order; true when a new bill was split off, its number in *newCode.
    static bool run(QWidget* parent, const QString& kdCode, const QString& czCode, QString* newCode = nullptr);

    // Reads the order's lines afresh; nothing is ticked.
    void loadLines();
    // "确定": splits; true when the new bill was made (the dialog then closes).
    bool save();
    // The amount going to the new bill as the list stands.
    double splitTotal() const;

    QLineEdit* edtKDcode;
    QLineEdit* edtCZcode;
    QTableWidget* sgLines; // the first column is ticked for a line that goes; "拆出数量" is typed
    QLabel* lblSplitTotal; // "拆出金额："
    QLabel* lblRestTotal;  // "剩余金额："
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void itemChanged(QTableWidgetItem* item);
    void showTotals();
    QList<OrderLine> m_lines;
    QString m_newCode;
    bool m_filling = false;
};
