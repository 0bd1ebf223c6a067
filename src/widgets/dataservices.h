#pragma once
#include "data/datamodule.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>

class QComboBox;
class QSqlQuery;
class QSqlQueryModel;
class DateCheckEdit;

// The data services as screens use them: the same names as the data module's, run through the
// runner, and on a database failure they show the standard message (kind Error) and give the
// neutral result (false, "", 0). Services and code that must tell a failure from "no row" call
// the runner (data/sql.h) or the data services (data/datamodule.h) directly.
namespace DmShow {

extern const char* const kDbFailed;     // "操作失败，请检查数据连接... "
extern const char* const kDeleteFailed; // "删除操作失败，请检查数据连接... "
extern const char* const kOpenFailed;   // "打开操作失败，请检查数据连接... "
extern const char* const kSaveFailed;   // "保存失败，请检测数据库连接！"

// Shows message (kind Error) when the statement failed; returns whether it ran.
bool Report(const SqlStatus& status, const char* message = kDbFailed);
// Where the database's own text is shown, the system's message comes first and the database's
// text follows on a line of its own: message alone when the failure carries no text.
QString FailureText(const QString& message, const QString& databaseText);
// The value, or neutral after showing the failure; neutral too for "no row".
template <class T>
T ValueOr(const SqlValue<T>& result, const T& neutral, const char* message = kDbFailed)
{
    Report(result, message);
    return result.valueOr(neutral);
}

bool ExecSql(const QString& sql, const QVariantList& params = {});
bool DeleteById(const QString& table, int id);
QString LookupText(const QString& sql, const QVariantList& params = {});
int LookupInt(const QString& sql, const QVariantList& params = {});
double LookupFloat(const QString& sql, const QVariantList& params = {});
// Opens a screen's query with the new statement (all rows fetched).
bool OpenQuery(QSqlQueryModel* model, const QString& sql, const QVariantList& params = {});
bool OpenQuery(QSqlQuery& query, const QString& sql, const QVariantList& params = {});

// Pick lists: an empty entry first, then the first column of each row unless it is blank.
void FillCombo(const QString& sql, QComboBox* combo, const QVariantList& params = {});
// The same from a service's list of entries.
void FillCombo(QComboBox* combo, const QStringList& entries);
// The same from a service's pick list; a failure shows the standard message (kDbFailed).
void FillCombo(QComboBox* combo, const SqlValue<QStringList>& entries);
// The box's pick list is filled again from entries (a failure shown with message) each time the
// user enters the box from another field or window (not when its own list closes). The text in
// the box stays, so what was typed or picked is kept, and an entry picked from the list sticks.
void RefillComboOnFocus(QComboBox* combo, std::function<SqlValue<QStringList>()> entries,
                        const char* message = kOpenFailed);
// The same with the first column of the statement's rows (a failure shown as kDbFailed).
void RefillComboOnFocus(QComboBox* combo, const QString& sql, const QVariantList& params = {});
// Selects the first entry equal to text (both trimmed, letter case ignored); no match keeps
// the selection.
void SelectComboText(const QString& text, QComboBox* combo);

bool HasLimit(const QString& code);
// The administrator holds every permission; any other operator needs the granted row.
bool Allowed(const QString& code);

// The numbering services of data/datamodule.h (Numbering): see there.
QString NextDocCode(const QString& query, const QVariantList& params, const QString& prefix, int digits = 3);
// The next document number of the month over the table and its archive, past 999 by value.
QString NextDocCodeFor(const QString& table, const QString& field, const QString& prefix);
QString NextCode(const QString& query, int digits = 3, const QVariantList& params = {});
QString DateRangeText(const DateCheckEdit* from, const DateCheckEdit* to, const QString& caption);

}
