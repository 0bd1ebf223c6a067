#pragma once
#include "frontdesk/frontdoceditor.h"

class ButtonEdit;
class NumberEdit;
struct Order;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "餐桌开单": the opening editor. Modes: 0 new from the list, 1 edit the list's current row,
// 3 new for the free table selected on the board, 4 new from the reservation of the reserved
// table selected on the board.
class TfrmCyKaiDanEdit : public FrontDocEditor {
    Q_OBJECT
public:
    TfrmCyKaiDanEdit(RecordCursor* cursor, int mode, QWidget* parent = nullptr);

    // Shows the editor modally (placement 1); true when it closed by a save.
    static bool run(QWidget* parent, int mode, RecordCursor* cursor = nullptr);

    QString code() const;
    void clearFields();
    // The order code stored by the last save.
    QString savedCode() const { return m_savedCode; }

    QLabel* lblKDcode;
    NumberEdit* ceZDXFprice;
    NumberEdit* rceKHnum;
    QComboBox* cbbFWemp;
    ButtonEdit* cbeYDcode;
    QCheckBox* cbKDadd;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // The form as an order (the identity is the caller's) and back.
    Order toRecord() const;
    void fromRecord(const Order& order);

protected:
    void loadRecord(int id) override;
    bool doSave() override;
    void startNext() override;

private:
    void setCode(const QString& code);
    void lockTable();
    // The minimum charge of the table (0 when there is no such table).
    double minCharge(const QString& table) const;
    void tableEnter();
    void reservationEnter();
    void pickTable();
    void pickReservation();

    QString m_savedCode;
};
