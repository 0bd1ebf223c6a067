#pragma once
#include "members/services/membercards.h"
#include "members/services/memberrecord.h"
#include <QDialog>

class CardInfoGroup;
class NumberEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class RadioGroup;

// "会员转帐": moves money from the member's card to another card.
class TDLGhyZhuanZ : public QDialog {
    Q_OBJECT
public:
    // The entries of the amount choice (rgJE).
    enum AmountKind { WholeBalance = 0, GivenAmount = 1 };
    explicit TDLGhyZhuanZ(const MemberRecord& source, QWidget* parent = nullptr);

    QString targetCard() const { return m_target.card; }

    CardInfoGroup* GroupBox1;
    CardInfoGroup* GroupBox2;
    QLabel* lblHYcode2;
    QLabel* lblName2;
    QLabel* lblBeginJE2;
    QLabel* lblHyXF2;
    QLineEdit* edtQryHYcode;
    QPushButton* btnQuery;
    RadioGroup* rgJE;
    NumberEdit* cePrice;
    QPushButton* bbOk;
    QPushButton* bbCancel;

public slots:
    // Looks the typed card number up; one match becomes the target, several open a list.
    void search();
    void confirm();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void setTarget(const MemberCards::CardInfo& target);
    void amountKindChanged(int index);

    MemberRecord m_source;
    MemberCards::CardInfo m_target;
    bool m_busy = false;
};
