#pragma once
#include "data/sql.h"
#include "members/services/memberrecord.h"
#include <QString>

// Member records (t_member): loading, saving with the editor's checks, deleting with the
// member's related rows. No messages are shown; the screens turn the results into messages.
namespace MemberRecords {

// The member with that identity; no value when there is none.
SqlValue<MemberRecord> load(int id);
// Consumption, points and card balance of a member as they are stored now.
struct MemberFigures {
    double consumption = 0; // F_hyXF
    double points = 0;      // F_hyJF
    double balance = 0;     // F_beginJE
};
// The figures of the member with that identity as stored now (another terminal's top-up or
// checkout included); no value when there is no such member.
SqlValue<MemberFigures> figures(int id);
// The member holding this card number (withdrawn members included); no value when none does.
SqlValue<MemberRecord> findByCard(const QString& card);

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
    SqlStatus failure; // the database's failure when error is Database
    bool ok() const { return error == SaveError::None; }
};

// Checks in the editor's order (name, level, password rule, card number) and stores the member
// in one transaction. Texts are trimmed except the note; the operator is the one logged in.
// A new member (id 0) starts with balance 0; an edited one keeps its card number, balance and
// opening figures. Either way its points and consumption are recomputed from the opening figures and
// its settlements. The card number check runs inside the write transaction (the unique index
// backs it). Writes the work-log entry after the commit.
SaveResult save(const MemberRecord& member, const QString& passwordConfirmation);

// True when the card kind is the first or second entry of the card kind list ("ifnew"):
// such cards need the password and its confirmation to agree.
SqlValue<bool> passwordRequired(const QString& kind);

// Deletes the member; with a card number also its settlements, reservations and lodging
// records (top-ups and orders stay). A member without card number is deleted alone. One
// transaction; a member that is no longer there is no failure.
SqlStatus remove(int id);

}
