#pragma once
// Texts that break programs which join typed values into statement text, treat LIKE wildcards
// as wildcards, cut texts short or lose characters outside ASCII. One table for every test that
// pushes typed values through the program; each entry point is checked with all of them.
#include <QList>
#include <QString>
#include <QStringList>

class DataGrid;
class QWidget;
class TestEnv;

namespace HostileText {

struct Entry {
    const char* tag;
    QString text;
    bool typeable; // a user can type it into a text box (a NUL cannot be typed)
};

const QList<Entry>& all();

// Adds the column "typed" and one data row per text; typeableOnly leaves out what a keyboard
// cannot produce.
void addRows(bool typeableOnly = false);

// What a box that trims its text stores for the typed text.
inline QString trimmed(const QString& typed) { return typed.trimmed(); }

// Enters the text into a line edit, an editable drop-down or a plain text edit as a user does:
// typed key by key when short, pasted when long. Gives the text the box holds afterwards and
// fails the test unless that is the typed text (cut at the box's length limit).
QString enter(QWidget* box, const QString& typed);

// True when a stored value is the typed text, as typed or trimmed.
// On the server a NUL character is stored as the replacement character U+FFFD.
bool storedAsTyped(const QString& stored, const QString& typed);
// The typed text as the database gives it back (on the server a NUL is U+FFFD).
QString storedForm(const QString& typed);

// Fails the test unless each named column of the table's newest row (greatest F_ID) holds the
// typed text, as typed or trimmed.
void checkStored(TestEnv& env, const QString& table, const QStringList& columns, const QString& typed);

// The values of one field in the grid's rows, in order.
QStringList gridColumn(DataGrid* grid, const QString& field);

// Whether a LIKE search for the typed text can find it: SQLite reads a pattern only up to a NUL,
// so a text holding one is searched as a pattern that matches nothing (never everything).
// On the server the NUL is the replacement character in the pattern and in the row alike.
bool likeCanFind(const QString& typed);

// A text that holds none of the hostile characters and contains no hostile text: a row that a
// search for any of them must not find.
QString plain();
}
