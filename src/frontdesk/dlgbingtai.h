#pragma once
#include <QDialog>

class ButtonEdit;
class QLineEdit;
class QPushButton;

// "餐桌并台": another open order, chosen in the open-order picker (leaving out this order) or
// typed, joins the order of the board's occupied table: its lines come over and it is closed
// as merged (TableMoves::merge).
class TDlgBingTai : public QDialog {
    Q_OBJECT
public:
    explicit TDlgBingTai(QWidget* parent = nullptr);

    // Shows the dialog for the board's table; true when an order was merged into its order,
    // with the table that order was on in *freedTable.
    static bool run(QWidget* parent, QString* freedTable = nullptr);

    void pick();
    // Enter in the order box: the typed open order fills the group, or is refused.
    bool lookupTyped();
    // "确定": asks, then merges; true when merged (the dialog then closes).
    bool save();

    QLineEdit* edtCZcode;   // this table
    QLineEdit* edtKDcode;   // its order
    QLineEdit* edtKHname;
    QLineEdit* edtTotal;
    ButtonEdit* cbeKDcode1; // the order that joins
    QLineEdit* edtCZcode1;
    QLineEdit* edtKHname1;
    QLineEdit* edtTotal1;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void fill(const QString& kdCode, const QString& czCode, const QString& khName);
    QString m_filledFor;
    QString m_freed;
};
