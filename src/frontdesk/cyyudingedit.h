#pragma once
#include "frontdesk/frontdoceditor.h"

class ButtonEdit;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
struct Reservation;

// "餐桌预订": the reservation editor. Modes: 0 new from the list, 1 edit the list's current
// row, 3 new for the table selected on the board.
class TfrmCYyudingEdit : public FrontDocEditor {
    Q_OBJECT
public:
    TfrmCYyudingEdit(RecordCursor* cursor, int mode, QWidget* parent = nullptr);

    // Shows the editor modally (placement 1); true when it closed by a save.
    static bool run(QWidget* parent, int mode, RecordCursor* cursor = nullptr);

    QString code() const;
    void clearFields();

    QLabel* lblYDcode;
    QDateEdit* dtpYDdate;
    QTimeEdit* dtpYDtime;
    QDateEdit* dtpDDdate;
    QTimeEdit* dtpDDtime;
    QDateEdit* dtpBLdate;
    QTimeEdit* dtpBLtime;
    QPushButton* Button1;
    QPushButton* Button2;

    // The form as a reservation (the identity is the caller's) and back.
    Reservation toRecord() const;
    void fromRecord(const Reservation& reservation);

protected:
    void loadRecord(int id) override;
    bool doSave() override;
    void startNext() override;

private:
    void setCode(const QString& code);
    void tableEnter();
    void pickTable();
};
