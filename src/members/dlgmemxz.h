#pragma once
#include "members/services/memberrecord.h"
#include <QDialog>
#include <QPointer>

class DataGrid;
class NumberEdit;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;

// "会员选择": the member picker of the reservation editor, the table opening and checkout.
class TdlgMemXz : public QDialog {
    Q_OBJECT
public:
    // Who calls, and so which of the caller's boxes a choice fills.
    enum Mode { ReservationMode = 1, OpeningMode = 2, CheckoutMode = 3 };

    // The caller's boxes. Reservation and opening: guestName (F_name), phone (F_movePhone) and
    // card (F_HYcode). Checkout: the member tab (memberCard, guestName, level, rate, balance,
    // points, consumption) and the member card box (card). Boxes left null are not filled.
    struct Boxes {
        QPointer<QLineEdit> guestName;
        QPointer<QLineEdit> phone;
        QPointer<QLineEdit> card;
        QPointer<QLineEdit> memberCard;
        QPointer<QLineEdit> level;
        QPointer<NumberEdit> rate;
        QPointer<NumberEdit> balance;
        QPointer<NumberEdit> points;
        QPointer<NumberEdit> consumption;
    };

    TdlgMemXz(int mode, const Boxes& boxes, QWidget* parent = nullptr);

    // Runs the picker; returns the chosen card number, or `card` when nothing was chosen.
    // On a choice the caller's boxes are filled and *chosen (when given) holds the member.
    static QString choose(QWidget* parent, const QString& card, int mode, const Boxes& boxes = {},
                          MemberRecord* chosen = nullptr);

    void runQuery();
    // Takes the current row: fills the boxes and closes with OK.
    void takeCurrent();
    const MemberRecord& chosen() const { return m_chosen; }
    int mode() const { return m_mode; }

    QComboBox* cbbIFnew;
    QComboBox* cbbJibie;
    QLineEdit* edtQryCode;
    QPushButton* bbQuery;
    DataGrid* DBGridEh1;
    QPushButton* bbOk;
    QPushButton* bbClose;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fillBoxes();

    int m_mode;
    Boxes m_boxes;
    QSqlQueryModel* m_model;
    MemberRecord m_chosen;
    bool m_opened = false;
};
