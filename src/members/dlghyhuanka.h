#pragma once
#include "members/services/memberrecord.h"
#include <QDialog>

class CardInfoGroup;
class QLabel;
class QLineEdit;
class QPushButton;

// "会员换卡": gives the member a card with a new number; the card's history follows it.
class TDLGhyHuanKa : public QDialog {
    Q_OBJECT
public:
    explicit TDLGhyHuanKa(const MemberRecord& member, QWidget* parent = nullptr);

    QString newCard() const;

    CardInfoGroup* GroupBox1;
    QLineEdit* edtOLDpsword;
    QLineEdit* edtNewHyCode;
    QLineEdit* edtPSword1;
    QLineEdit* edtPSword2;
    QPushButton* bbOk;
    QPushButton* bbCancel;

public slots:
    void confirm();

private:
    MemberRecord m_member;
    bool m_busy = false;
};
