#pragma once
#include "data/sql.h"
#include "data/sqlpagemodel.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <atomic>

class SqlPageModel;

// The business statistics: what was taken in a period per day, table, item and employee,
// each as totals and as details. Orders and lines are always read from the live table and
// its archive together.
namespace StatReports {

enum class Report {
    DailyTotals,  // one row per settlement day (tempTotal)
    DailyDetails, // one row per order, identical rows merged (tempDetail)
    TableTotals,  // one row per table code (tempTotal)
    TableDetails, // the orders themselves
    ItemTotals,   // one row per item code, name and unit
    ItemDetails,  // the consumption lines themselves
    StaffTotals,  // one row per collecting employee (tempTotal)
    StaffDetails, // as the daily details, filtered by waiter and opening time (tempDetail)
};
inline constexpr Report kAllReports[] = {Report::DailyTotals,  Report::DailyDetails, Report::TableTotals,
                                         Report::TableDetails, Report::ItemTotals,   Report::ItemDetails,
                                         Report::StaffTotals,  Report::StaffDetails};

// A period as picked: each end counts only when ticked, and both ends count whole days.
struct Period {
    bool fromOn = false;
    QDate from;
    bool toOn = false;
    QDate to;
};

// The filter texts as typed (blank ones are left out; the others are trimmed) and the ticks.
struct Filters {
    Period period;       // the period of the report's own time column
    Period settled;      // the table details' second period, on the settlement time
    QString staff;       // 服务人员
    QString table;       // 餐桌编号
    QString hall;        // 餐厅
    QString order;       // 开单单号
    QString guest;       // 宾客姓名 / 宾客信息
    QString member;      // 会员编号
    QString item;        // 项目名称
    QString settlement;  // 结帐单号
    QString payKind;     // 收款方式
    QString collector;   // 收款人
    bool includeOpen = false; // 包含未结帐: the table details list unsettled orders too
};

// The report's condition after "where (1=1) ", and its values.
struct Condition {
    QString text;
    QVariantList params;
};
Condition conditionOf(Report report, const Filters& filters);

// How the shown rows of a report are read. The scratch-table reports must have been filled
// (fill()) for it to show their rows.
PagedQuery queryOf(Report report, const Filters& filters);
// The columns that carry a sum in the footer.
QStringList sumFieldsOf(Report report);
// The scratch table a report fills (tempTotal / tempDetail), empty for the direct reports.
QString scratchTableOf(Report report);

// Empties the report's scratch table and writes the shown rows into it (flag 1): one row per
// group whose receipts are not 0, or per distinct order row with its amounts summed. The
// scratch tables are temporary tables of the connection. Call inside a transaction.
SqlStatus fill(Report report, const Filters& filters);

// What a report reads before it is shown. The reading is the long part of a report, and runs
// on any connection: a worker's, while the window stays alive.
struct Prepared {
    QList<QVariantList> scratchRows; // the scratch-table reports: the rows to write, in order
    SqlPageModel::Prepared shown;    // the direct reports: the shown rows' count and sums
};
// Reads the report in one read transaction of the calling thread's connection; stops early
// (false, no error) once *stop is set.
bool prepare(Report report, const Filters& filters, Prepared* out, QString* error = nullptr,
             const std::atomic<bool>* stop = nullptr);
// Deletes up to `rows` rows of the report's scratch table (all when negative), making it when
// missing; *empty tells whether none are left. A long table is emptied in steps so. Call
// inside a transaction.
bool emptyScratch(Report report, int rows, bool* empty, QString* error = nullptr);
// Writes `count` prepared rows from `from` into the report's emptied scratch table. Call
// inside a transaction.
bool writeScratch(Report report, const Prepared& prepared, qsizetype from, qsizetype count, QString* error = nullptr);
// Opens the prepared report's shown rows in the model (the scratch table written first).
bool show(Report report, const Filters& filters, const Prepared& prepared, SqlPageModel* model, QString* error = nullptr);

// Runs the report in one transaction and opens its shown rows in the model. On failure
// nothing changes (the model keeps its rows, the scratch table its content) and the step that
// failed is returned, with the reason in *error.
enum class Outcome { Shown, FillFailed, OpenFailed };
Outcome open(Report report, const Filters& filters, SqlPageModel* model, QString* error = nullptr);
}
