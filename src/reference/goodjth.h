/*
 * Declares the stock booking dialog opened from the item list, with its display fields, direction
 * choice, quantity and memo inputs, and the row values it copies when it is constructed.
 */
#pragma once
#include "reference/catalogkeys.h"

class NumberEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TfrmGoodSet;

// "商品进 (退) 货": books stock received or returned for the list's current item.
class TDLGgoodJTH : public CatalogDialog {
    Q_OBJECT
public:
    explicit TDLGgoodJTH(TfrmGoodSet* list);

    QLineEdit* edtCode;
    QLineEdit* edtName;
    QLineEdit* edtSpec;
    QLineEdit* edtAddress;
    QLineEdit* edtUnit;
    QLineEdit* edtPrice1;
    QLineEdit* edtPrice2;
    QLineEdit* edtAmount;
    QRadioButton* rbIn;
    QRadioButton* rbOut;
    QLabel* lblQty;
    NumberEdit* ceQty;
    QLineEdit* edtMemo;
    QPushButton* bbOk;
    QPushButton* bbCancel;

public slots:
    void bbOkClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool refuse(const QString& text, int kind);

    // The list whose current row is booked; bbOkClick requeries it after a successful booking.
    TfrmGoodSet* m_list;
    int m_id = 0;
    QString m_code;
    double m_stock = 0;
    double m_price1 = 0;
    double m_price2 = 0;
};
