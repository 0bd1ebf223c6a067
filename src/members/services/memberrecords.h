#pragma once
#include "members/services/memberrecord.h"
#include <QString>

// Member records (t_member): loading, saving with the editor's checks, deleting with the
// member's related rows. No messages are shown; the screens turn the results into messages.
namespace MemberRecords {

enum class Load { Found, NotFound, Failed };
Load load(int id, MemberRecord* out, QString* error = nullptr);
// The member holding this card number (withdrawn members included).
Load findByCard(const QString& card, MemberRecord* out, QString* error = nullptr);

enum class SaveError {
    None,
    EmptyName,
    EmptyLevel,
    PasswordMismatch, // password and confirmation differ for a kind that needs a password
    DuplicateCard,    // another member holds the non-empty card number
    Database,
};
struct SaveResult {
    SaveError error = SaveError::None;
    int id = 0;        // the saved member
    QString dbError;
    bool ok() const { return error == SaveError::None; }
};

// Checks in the editor's order (name, level, password rule, card number) and stores the member
// in one transaction. Texts are trimmed except the note; the operator is the one logged in.
// A new member (id 0) starts with balance 0; an edited one keeps its balance and opening
// figures. Either way its points and consumption are recomputed from the opening figures and
// its settlements. Writes the work-log entry after the commit.
SaveResult save(const MemberRecord& member, const QString& passwordConfirmation);

// True when the card kind is the first or second entry of the card kind list ("ifnew"):
// such cards need the password and its confirmation to agree.
bool passwordRequired(const QString& kind);

// Deletes the member; with a card number also its settlements, reservations and lodging
// records (top-ups and orders stay). A member without card number is deleted alone.
bool remove(int id, QString* error = nullptr);

}
