#pragma once
#include <QString>

class QWidget;

// The member chosen in the member picker.
struct MemberChoice {
    QString hyCode;
    QString name;
    QString movePhone;
};

// Opens the member picker in its mode (1 reservation editor, 2 opening editor, 3 checkout)
// with the card number of the caller's box; true when a member was chosen.
bool PickMember(QWidget* parent, const QString& current, int mode, MemberChoice* out);
