#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>

class QComboBox;
class QSqlQuery;
class QSqlQueryModel;
class QTreeWidget;
class QTreeWidgetItem;
class DateCheckEdit;

// The data services every screen uses. Statements carry '?' placeholders and the values
// are bound, never joined into the text. All run on the shared connection.
namespace Dm {

bool ExecSql(const QString& sql, const QVariantList& params = {});
bool DeleteById(const QString& table, int id);
QString LookupText(const QString& sql, const QVariantList& params = {});
int LookupInt(const QString& sql, const QVariantList& params = {});
double LookupFloat(const QString& sql, const QVariantList& params = {});
// Opens a screen's query with the new statement (all rows fetched).
bool OpenQuery(QSqlQueryModel* model, const QString& sql, const QVariantList& params = {});
bool OpenQuery(QSqlQuery& query, const QString& sql, const QVariantList& params = {});
// Prepares and runs a statement without any message; for callers that report themselves.
bool Run(QSqlQuery& query, const QString& sql, const QVariantList& params = {});

void FillCombo(const QString& sql, QComboBox* combo, const QVariantList& params = {});
void SelectComboText(const QString& text, QComboBox* combo);

void WriteLog(const QString& text);
bool HasLimit(const QString& code);
// The administrator holds every permission; any other operator needs the granted row.
bool Allowed(const QString& code);

QString NumberFormat(int decimals, int style);
// query: "Select Max(<field>) ... Where <field> Like ?" with params; see NextDocCodeFor.
QString NextDocCode(const QString& query, const QVariantList& params, const QString& prefix, int digits = 3);
// The next document number "<prefix>yyyymm<serial>" of the current month. The serial follows
// the month's greatest serial found in the code column of all the tables given (a live table
// and its archive, so a number is never given twice in a month), compared by value: the
// longer serial is the greater, then the text. Serials start at 001 every month, keep three
// digits up to 999 and then go on with 1000, 1001, ... Codes whose serial holds anything but
// digits are not counted. Empty when the tables cannot be read.
QString NextDocCodeFor(const QStringList& tables, const QString& field, const QString& prefix);
QString NextDocCodeFor(const QString& table, const QString& field, const QString& prefix);
// The serial after this one: "041" -> "042", "999" -> "1000", "" -> "001".
QString NextSerial(const QString& serial);
QString NextCode(const QString& query, int digits = 3, const QVariantList& params = {});
bool IsAllDigits(const QString& text);
QString DateRangeText(const DateCheckEdit* from, const DateCheckEdit* to, const QString& caption);
QString DateRangeText(const QDate& from, bool fromChecked, const QDate& to, bool toChecked,
                      const QString& caption);

// Category code tree (t_treecode).
enum TreeRoles { RoleLength = 0x0101, RoleCode, RoleName, RoleLikeCode };
void LoadCodeTree(QTreeWidget* tree, const QString& rootCaption, const QString& flag);
QString CodeTreePath(const QTreeWidgetItem* node, int mode);
// mode 1: a new sibling of the node with that code, 2: a new child of it (the root passes "").
// Empty when the parent already has a child 999 (a segment has three digits).
QString NextTreeCode(const QString& code, const QString& flag, int mode);

// "1" + tail + 1 without the leading "1": "000" -> "001", "041" -> "042", "999" -> "000".
QString IncrementDigits(const QString& tail);

extern const char* const kDbFailed;       // "操作失败，请检查数据连接... "
extern const char* const kDeleteFailed;   // "删除操作失败，请检查数据连接... "
extern const char* const kOpenFailed;     // "打开操作失败，请检查数据连接... "
extern const char* const kSaveFailed;     // "保存失败，请检测数据库连接！"
}
