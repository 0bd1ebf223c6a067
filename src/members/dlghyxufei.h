#pragma once
#include "members/services/memberrecord.h"
#include <QDialog>

class CardInfoGroup;
class NumberEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// "会员续费": tops up the member's card.
class TDLGhyXuFei : public QDialog {
    Q_OBJECT
public:
    explicit TDLGhyXuFei(const MemberRecord& member, QWidget* parent = nullptr);

    CardInfoGroup* GroupBox1;
    QLabel* lblHYcode;
    QLabel* lblName;
    QLabel* lblBeginJE;
    NumberEdit* cePrice;
    NumberEdit* ceAddPrice;
    QPlainTextEdit* Memo1;
    QPushButton* bbOk;
    QPushButton* bbCancel;

public slots:
    // Books the top-up; a second press while (or after) it runs books nothing more.
    void confirm();

private:
    MemberRecord m_member;
    bool m_busy = false;
};
