#pragma once
#include <QDialog>

class NumberEdit;
class QLabel;
class QPushButton;

// "收费窗口": the cash taken for a settlement. Change = handed over - amount due; a negative
// amount due is money given back, and the handed-over box reads "退客户款：".
class TFrmFKman : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFKman(double amountDue, QWidget* parent = nullptr);

    // Shows the window (placement 1), the handed-over box starting at *handedOver (0 for a new
    // payment, the amount typed before when the cashier comes back to it); true when
    // accepted, with the amounts of the payment.
    static bool pay(QWidget* parent, double amountDue, double* handedOver, double* change);

    double handedOver() const;
    double change() const;

    QLabel* lblHeading;
    QLabel* lblKHZFprice;
    NumberEdit* ceXFtotal;
    NumberEdit* ceKHZFprice;
    NumberEdit* ceZLprice;
    QPushButton* bbOK;
    QPushButton* bbClose;
};
