#pragma once
#include "data/sql.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

// The data services every screen uses, without widgets and without messages: each returns
// what became of its statement (data/sql.h) and the screen decides what the user sees. The
// services that show the standard failure messages and fill widgets are the screens' side of
// the same names, in widgets/dataservices.h.
namespace Dm {

// Runs a statement without any message; for callers that report themselves (Sql::run gives
// the reason as well).
inline bool Run(QSqlQuery& query, const QString& sql, const QVariantList& params = {})
{
    return bool(Sql::run(query, sql, params));
}

// One work-log row for the logged-in operator at Clock::now(). Callers that log after their
// work ignore a failure; a service that logs inside its transaction fails with it.
SqlStatus WriteLog(const QString& text);

// Style 1: "0." + decimals × '#'. Styles 2 and 3: ",0." + decimals characters, the first two
// '0' and the rest '#'. Any other style: "".
QString NumberFormat(int decimals, int style);
// "1" + tail + 1 without the leading "1": "000" -> "001", "041" -> "042", "999" -> "000".
QString IncrementDigits(const QString& tail);
// Every character is one of 0 to 9 (an empty text gives true).
bool IsAllDigits(const QString& text);
// "<caption>日期：自 <from> 至 <to>" with "统计" for a blank caption and "启用系统" /
// "记帐最后一天" for an unticked date.
QString DateRangeText(const QDate& from, bool fromChecked, const QDate& to, bool toChecked,
                      const QString& caption);
}

// Permissions of the logged-in operator (OperLimit rows naming Limits entries).
namespace Permissions {
// The operator has been granted the permission with that code (a Permission code).
SqlValue<bool> granted(const QString& code);
// The administrator holds every permission; any other operator needs the granted row.
SqlValue<bool> allowed(const QString& code);
}

// Document and record numbers: the greatest code so far with its last digits counted up.
namespace Numbering {
// The serial after this one: "041" -> "042", "999" -> "1000", "" -> "001". The width is
// kept until every digit is a nine; then the serial grows by a digit instead of wrapping.
QString nextSerial(const QString& serial);
// query: "Select Max(<field>) ... Where <field> Like ?" with params, giving the last code; its
// last `digits` characters are the serial, counted up by nextSerial. Without a code so far the
// head is prefix + yyyyMM of Clock::today() and the serial starts at 1. Document numbers of
// the front desk take nextDocCodeFor, which compares serials by value and reads the archive.
SqlValue<QString> nextDocCode(const QString& query, const QVariantList& params, const QString& prefix,
                              int digits = 3);
// The next document number "<prefix>yyyyMM<serial>" of the current month for a table's code
// column. The serial follows the month's greatest serial in the table and in its archive
// (Archive::tableFor: a reservation or order number is never given twice in a month, even
// after checkout archived the first one), compared by value: the longer serial is the
// greater, then the text. Serials start at 001 every month, keep three digits up to 999 and
// go on with 1000, 1001, ... Codes whose serial holds anything but digits are not counted.
SqlValue<QString> nextDocCodeFor(const QString& table, const QString& field, const QString& prefix);
// True when the document number belongs to a row of the table other than the one with F_ID
// exceptId, or to a row of its archive.
SqlValue<bool> docCodeTaken(const QString& table, const QString& field, const QString& code, int exceptId = 0);
// As nextDocCode, with an empty head when there is no code so far ("001" first).
SqlValue<QString> nextCode(const QString& query, int digits = 3, const QVariantList& params = {});
// Inserts a row under the document number *code inside the caller's transaction. When the
// unique index refuses the number (another terminal stored it first) the insert is undone
// alone, as a savepoint, and retried under the table's next number (nextDocCodeFor), which
// then becomes *code. A failure that is no collision, or collisions that do not stop, fail.
SqlStatus insertUnderFreeCode(const QString& table, const QString& field, const QString& prefix, QString* code,
                              const std::function<SqlStatus(const QString& code)>& insert);
}

// Rows named by their identity.
namespace Records {
// Deletes the row of the table with that F_ID. The table name comes from the program, never
// from input.
SqlStatus removeById(const QString& table, int id);
}
