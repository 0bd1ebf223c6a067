#pragma once
#include "frontdesk/services/consumption.h"
#include <QDialog>

class ButtonEdit;
class QLineEdit;
class QPushButton;

// "项目转台": the open order a consumption line moves to. The target is typed (and looked up
// among the open orders) or chosen in the open-order picker.
class TDlgXMzhuanT : public QDialog {
    Q_OBJECT
public:
    TDlgXMzhuanT(const OrderHeader& source, QWidget* parent = nullptr);

    // Shows the dialog (placement 1); true when closed by "保存" with an open target order.
    static bool choose(QWidget* parent, const OrderHeader& source, MoveTarget* out);
    // The refusal of an order number that is no open order.
    static QString notOpenText(const QString& code);

    MoveTarget target() const;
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
    void fill(const MoveTarget& t);
    QString m_filledFor; // the order number the target group was filled for
};
