#pragma once
#include "members/services/memberrecord.h"
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "会员口令": asks for the card password before a member is edited or money is transferred
// from the card. The administrator may type his own password instead.
class TDLGhyPSD : public QDialog {
    Q_OBJECT
public:
    explicit TDLGhyPSD(const MemberRecord& member, QWidget* parent = nullptr);

    // Runs the dialog; true when the password was accepted.
    static bool ask(QWidget* parent, const MemberRecord& member);

    QLabel* lblHeading;
    QLabel* lblHint;
    QLabel* lblHYcode;
    QLabel* lblName;
    QLabel* lblPSword;
    QLineEdit* edtPSword;
    QPushButton* bbOk;
    QPushButton* bbCancel;

public slots:
    void confirm();

protected:
    // The loss report's dialog shares the check and differs in its texts.
    TDLGhyPSD(const MemberRecord& member, const QString& caption, const QString& passwordCaption, QWidget* parent);

private:
    QString m_password;
};
