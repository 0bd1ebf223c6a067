#pragma once
#include "data/sql.h"
#include <QDateTime>
#include <QString>
#include <QStringList>

class QSqlQueryModel;

// The work log (LogRec) and the shift handover records (JiaoBanR) as the work log viewer
// lists them.
namespace WorkLog {

struct LogFilter {
    bool fromChecked = false;
    QDateTime from;
    bool toChecked = false;
    QDateTime to;
    QString operatorName; // anywhere in F_EmpName; blank: every operator
};

struct ShiftFilter {
    bool fromChecked = false;
    QDateTime from;  // handover time F_toDate from
    bool toChecked = false;
    QDateTime to;
    QString employee; // F_JBemp begins with it; blank: everyone
    QString shift;    // F_banCI begins with it; blank: every shift
};

// Opens the work-log rows in date order.
SqlStatus openLog(QSqlQueryModel* model, const LogFilter& filter);
// Opens the handover records in F_ID order.
SqlStatus openShifts(QSqlQueryModel* model, const ShiftFilter& filter);
// Deletes every work-log row, whatever a filter shows.
SqlStatus clear();

// Choices of the filters: the operators named in the log, the shift names of the code list,
// the employees named in the handover records.
SqlValue<QStringList> operatorNames();
SqlValue<QStringList> shiftNames();
SqlValue<QStringList> shiftEmployees();
}
