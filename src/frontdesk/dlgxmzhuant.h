#pragma once
#include "frontdesk/services/orders.h"
#include <QDialog>

class ButtonEdit;
class QLineEdit;
class QPushButton;

// "项目转台": the open order a consumption line moves to. The target is typed (and looked up
// among the open orders) or chosen in the open-order picker.
class TDlgXMzhuanT : public QDialog {
    Q_OBJECT
public:
    TDlgXMzhuanT(const Order& source, QWidget* parent = nullptr);

    // Shows the dialog over the main window; true when closed by "保存" with an open target
    // order, whose number, table, guest and telephone *out then holds.
    static bool choose(QWidget* parent, const Order& source, Order* out);
    // The refusal of an order number that is no open order.
    static QString notOpenText(const QString& code);

    // The target order as the dialog shows it (number, table, guest, telephone).
    Order target() const;
    // Enter in the target box: the typed order fills the target group, or is refused.
    bool lookupTyped();
    void pick();
    void saveClicked();

    QLineEdit* edtCZcode;
    QLineEdit* edtKHname;
    QLineEdit* edtKDcode;
    QLineEdit* edtKHphone;
    ButtonEdit* cbeKDcode1;
    QLineEdit* edtCZcode1;
    QLineEdit* edtKHname1;
    QLineEdit* edtKHphone1;
    QPushButton* bbOK;
    QPushButton* bbCancel;

private:
    void fill(const Order& t);
    QString m_filledFor; // the order number the target group was filled for
};
