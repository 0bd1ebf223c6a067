#pragma once
#include <QDialog>

class ButtonEdit;
class DataGrid;
class NumberEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class RadioGroup;
class ReceiptWidthBox;
class RecordListModel;

// "客房收银结帐": checkout of the latest order of the table selected on the board. Waiver,
// member card, payment way and points ratio, the payment window, then the settlement in one
// transaction and the bill printed straight to the printer.
class TfrmCanZhuoJZedit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCanZhuoJZedit(QWidget* parent = nullptr);

    // Shows the screen modally (placement 1); true (modal result 1) after a settlement.
    static bool run(QWidget* parent);

    double total() const;
    double amountDue() const;
    double points() const;
    bool settle(); // "结帐"
    // "拆单": part of the lines go to a new bill on the same table, which the screen then
    // shows for settling; the rest stays open. True when a bill was split off.
    bool splitBill();
    // Fills the member tab from the usable member with this card; false when there is none.
    bool loadMember(const QString& hyCode);
    QMap<QString, QString> billVariables() const;

    QLabel* lblJZcode;
    QLineEdit* edtCZcode;
    QLineEdit* edtKDcode;
    QLineEdit* edtKHname;
    QLineEdit* edtKHphone;
    QLineEdit* edtKDtime;
    QLineEdit* edtJZtime;
    QPlainTextEdit* Memo1;
    NumberEdit* ceXFprice;
    NumberEdit* ceMLprice;
    NumberEdit* ceYSprice;
    QCheckBox* cbIFhuiY;
    ButtonEdit* cbeHYcode;
    QComboBox* cbbXFtype;
    NumberEdit* rceAddJF;
    RadioGroup* rgJZstatus;
    QComboBox* cbbSKtype;
    QComboBox* cbbSKemp;
    QPlainTextEdit* Memo2;
    QLineEdit* edtOperEmp;
    QTabWidget* PageControl1;
    DataGrid* DBGridEh1;
    QLineEdit* edtHYcode;
    QLineEdit* edtName;
    QLineEdit* edtJibie;
    NumberEdit* rceRate;
    NumberEdit* ceBeginJE;
    NumberEdit* rceHyJf;
    NumberEdit* ceHyXf;
    QPushButton* bbJieZ;
    QPushButton* bbChaiDan; // "拆单"
    QPushButton* bbPrint;
    ReceiptWidthBox* cbbReceiptWidth; // roll width of the bill
    QPushButton* bbSet;
    QPushButton* bbExit;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildUi();
    void loadOrder();
    void loadLines();
    bool takePayment(bool fromCard, double* handedOver, double* change);
    void memberFlagChanged();
    void paymentChanged();
    void recompute();
    void memberEnter();
    void pickMember();
    bool doSettle();

    RecordListModel* m_lines;
    double m_handedOver = 0;
    double m_change = 0;
    bool m_busy = false;
    bool m_settled = false;
};
