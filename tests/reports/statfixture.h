#pragma once
#include "data/sqlpagemodel.h"
#include "reports/services/statreports.h"
#include "testenv.h"
#include <QStringList>
#include <QTest>

// Orders and consumption lines written straight into the tables, as checkout leaves them:
// a settled order sits in the archive with its settlement columns; an open one in the live
// table without them.
struct OrderRow {
    QString kd;
    QString settled;   // settlement time; empty: an open order (no settlement columns)
    double paid = 0;   // F_YSprice
    QString opened = QStringLiteral("2026-03-10 11:00:00");
    QString table = QStringLiteral("A01");
    QString hall = QStringLiteral("大厅");
    QString waiter = QStringLiteral("张三");
    QString collector = QStringLiteral("李四");
    QString payKind = QStringLiteral("现金");
    QString guest = QStringLiteral("王先生");
    QString phone = QStringLiteral("13800000000");
    QString member;
    QString jz;        // settlement number; "JZ" + kd when empty and settled
    bool live = false; // in t_kaiDanD instead of the archive
};

struct LineRow {
    QString kd;
    QString date = QStringLiteral("2026-03-10 11:10:00");
    QString code = QStringLiteral("RC001");
    QString name = QStringLiteral("北京烤鸭");
    QString unit = QStringLiteral("份");
    double qty = 1;
    double price = 10;
    QString table = QStringLiteral("A01");
    QString hall = QStringLiteral("大厅");
    QString guest = QStringLiteral("王先生");
    QString phone = QStringLiteral("13800000000");
    QString enteredBy = QStringLiteral("收银甲");
    QString memo;
    bool live = false;
};

inline void addOrder(TestEnv& env, const OrderRow& o)
{
    static int id = 1000;
    const bool settled = !o.settled.isEmpty();
    const QString table = o.live ? "t_kaiDanD" : "t_kaiDanDold";
    const QVariant none;
    QVERIFY(env.exec("insert into " + table
                         + "(F_ID,F_KDcode,F_CTname,F_CZcode,F_ZDXFprice,F_KHname,F_KHphone,F_KHnum,F_FWemp,F_KDtime,"
                           "F_YDcode,F_IFhuiY,F_HYcode,F_memo1,F_status,F_operEmp,F_JZcode,F_JZtime,F_XFtype,F_AddJF,"
                           "F_XFprice,F_MLprice,F_YSprice,F_memo2,F_JZstatus,F_SKtype,F_SKemp) "
                           "values(?,?,?,?,'0',?,?,4,?,?,'',?,?,'',?,'admin',?,?,?,?,?,?,?,'',?,?,?)",
                     {++id, o.kd, o.hall, o.table, o.guest, o.phone, o.waiter, o.opened, o.member.isEmpty() ? 0 : 1,
                      o.member, settled ? 1 : 0, settled ? QVariant(o.jz.isEmpty() ? "JZ" + o.kd : o.jz) : none,
                      settled ? QVariant(o.settled) : none, settled ? QVariant("1") : none,
                      settled ? QVariant(0.0) : none, settled ? QVariant(o.paid) : none,
                      settled ? QVariant(0.0) : none, settled ? QVariant(o.paid) : none,
                      settled ? QVariant(1) : none, settled ? QVariant(o.payKind) : none,
                      settled ? QVariant(o.collector) : none}));
}

inline void addLine(TestEnv& env, const LineRow& l)
{
    static int id = 5000;
    const QString table = l.live ? "t_kaiDanDetail" : "t_kaiDanDetailold";
    QVERIFY(env.exec("insert into " + table
                         + "(F_ID,F_KDcode,F_czCode,F_ctName,F_KHname,F_KHphone,F_goodCode,F_goodName,F_unit,F_rate,"
                           "F_amount,F_price,F_totalprice,F_memo1,F_date,F_flag,F_YWemp) "
                           "values(?,?,?,?,?,?,?,?,?,1,?,?,?,?,?,1,?)",
                     {++id, l.kd, l.table, l.hall, l.guest, l.phone, l.code, l.name, l.unit, l.qty, l.price,
                      l.qty * l.price, l.memo, l.date, l.enteredBy}));
}

// Every value of one column of the model, in row order.
inline QStringList columnTexts(const SqlPageModel& m, const QString& field)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.value(r, field).toString();
    return out;
}

// "key=amount" per row, joined with ';': amounts as the shortest text of the number.
inline QString keyedAmounts(const SqlPageModel& m, const QString& key, const QString& amount)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.value(r, key).toString() + '=' + QString::number(m.value(r, amount).toDouble());
    return out.join(';');
}

// The column that tells a report's rows apart: the day, the table or collector, the item, or
// the order number.
inline QString keyOf(StatReports::Report r)
{
    switch (r) {
    case StatReports::Report::DailyTotals:
        return "F_XFdate";
    case StatReports::Report::TableTotals:
    case StatReports::Report::StaffTotals:
        return "F_CZcode";
    case StatReports::Report::ItemTotals:
        return "F_goodName";
    default:
        return "F_KDcode";
    }
}
