/*
 * Inline helpers that write member-test rows straight into the database through env.exec,
 * bypassing the services. member inserts a card with fixed defaults and returns its new identity;
 * topUp and settlement add recharge and settlement rows for a card; balance reads a member's
 * stored balance.
 */
#pragma once
#include "testenv.h"
#include <QTest>

// Rows the member tests start from, written straight into the database.
namespace Fixture {

// A member; returns its identity.
inline int member(TestEnv& env, const QString& card, const QString& name, const QString& password = {},
                  const QString& status = QStringLiteral("可  用"), int withdrawn = 0)
{
    // The three date columns share one fixed value, and all counters and the opening balance start
    // at zero.
    env.exec("insert into t_member(F_hycode,F_name,F_PSword,F_HYstatus,F_useFlag,F_jibie,F_rate,F_IFnew,F_sex,"
             "F_birthday,F_fromDate,F_toDate,F_beginXF,F_beginJF,F_hyXF,F_hyJF,F_beginJE) "
             "values(?,?,?,?,?,?,1,?,?,'1900-08-14','1900-08-14','1900-08-14',0,0,0,0,0)",
             {card, name, password, status, withdrawn, QStringLiteral("普通会员"), QStringLiteral("储值卡"),
              QStringLiteral("男")});
    // The highest F_ID is taken to be the row just inserted.
    return env.value("select max(F_ID) from t_member").toInt();
}

inline void topUp(TestEnv& env, const QString& card, double paid, double added)
{
    env.exec("insert into t_xuFeiRec(F_HYcode,F_editDate,F_JFprice,F_YHprice,F_OperName) "
             "values(?,'2024-03-01 10:00:00',?,?,'admin')",
             {card, paid, added});
}

// A settlement of the card: fromCard = paid from the card balance.
inline void settlement(TestEnv& env, const QString& card, double amount, double points, bool fromCard)
{
    // The static counter lives across calls and tests in the process, so settlement codes end in
    // 001, 002 and so on without repeating.
    static int serial = 0;
    env.exec("insert into t_jieZ(F_JZcode,F_JZdate,F_HyCode,F_YSprice,F_AddJF,F_JZflag) "
             "values(?,'2024-03-02 12:00:00',?,?,?,?)",
             {QStringLiteral("JZ202403%1").arg(++serial, 3, 10, QChar('0')), card, amount, points, fromCard ? 1 : 0});
}

inline double balance(TestEnv& env, int id)
{
    // Reads F_beginJE, the column member() starts at 0.
    return env.value("select F_beginJE from t_member where F_ID = ?", {id}).toDouble();
}
}
