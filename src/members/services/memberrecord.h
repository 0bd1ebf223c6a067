#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>

namespace Members {

// Card states (t_member.F_HYstatus).
inline const QString kUsable = QStringLiteral("可  用");
inline const QString kUnusable = QStringLiteral("不可用");

// Dates the user leaves unset are stored as this day; any day before kFirstSetDate means none.
inline const QDate kUnsetDate{1900, 8, 14};
inline const QDate kFirstSetDate{1901, 8, 14};

// A stored date text as a date: invalid for the unset day, anything earlier and no date at all.
QDate dateFromStored(const QVariant& stored);
// The text a date is stored as: "yyyy-MM-dd", or the unset day for an invalid date.
QString storedDate(const QDate& date);

}

// One member (t_member) as the screens show and the services store it.
struct MemberRecord {
    int id = 0;
    QString card;       // F_hycode
    QString name;
    QString sex;
    QString movePhone;
    QString homePhone;
    QDate birthday;     // invalid: unset
    QString type;       // member class: a category path
    QString unit;
    QString address;
    QString postcode;
    QString minzu;
    QString email;
    QString zjName;
    QString zjCode;
    QString level;      // F_jibie
    double rate = 1;
    QString kind;       // F_IFnew, card kind
    QDate fromDate;     // card issued
    QDate toDate;       // card expires
    double beginXF = 0; // opening consumption
    double beginJF = 0; // opening points
    double consumption = 0; // F_hyXF
    double points = 0;      // F_hyJF
    double balance = 0;     // F_beginJE
    QString memo;
    QString password;   // F_PSword
    QString status = Members::kUsable;
    QString imagePath;  // file name only
    QByteArray image;   // F_empImage
    QString operName;
    bool withdrawn = false; // F_useFlag

    bool isUsable() const { return status != Members::kUnusable; }
};
