#pragma once
// A small restaurant for the runs that work the front desk through the desk driver.
#include "data/sql.h"
#include "frontdeskfixture.h"
#include "members/services/membercards.h"
#include <QSqlQuery>

namespace Desk {
// Two halls of `tables` tables, a catalogue, three waiters and members with cards: four usable
// ones holding a top-up (their balances follow it) and one reported lost.
inline void restaurant(TestEnv& env, int tables)
{
    env.loginAs("admin");
    for (const QString hall : {QStringLiteral("大厅"), QStringLiteral("二楼")}) {
        Fx::hall(env, hall);
        for (int i = 1; i <= tables / 2; ++i)
            Fx::table(env, QString("%1%2").arg(hall == QStringLiteral("大厅") ? "A" : "B").arg(i, 2, 10, QChar('0')),
                      hall);
    }
    const QList<std::pair<QString, double>> goods{{QStringLiteral("北京烤鸭"), 128},  {QStringLiteral("宫保鸡丁"), 38.5},
                                                 {QStringLiteral("清蒸鲈鱼"), 88.8}, {QStringLiteral("米饭"), 2},
                                                 {QStringLiteral("啤酒"), 12.35},    {QStringLiteral("果盘"), 45.05}};
    for (int i = 0; i < goods.size(); ++i)
        Fx::good(env, QString("G%1").arg(i + 1, 2, 10, QChar('0')), goods[i].first, goods[i].second, 1000);
    for (const QString& name : {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")})
        QVERIFY(env.exec("insert into t_employee(F_Code,F_Name) values(?,?)", {name.toUtf8().toHex().left(6), name}));
    for (int i = 1; i <= 5; ++i) {
        const QString card = QString("HY%1").arg(i, 3, 10, QChar('0'));
        Fx::member(env, card, QStringLiteral("会员%1").arg(i), "1380000000" + QString::number(i),
                   i == 5 ? QStringLiteral("不可用") : QStringLiteral("可  用"));
        Fx::topUp(env, card, 500 * i);
        QVERIFY(env.exec("update t_member set F_beginJE = ? where F_hycode = ?", {500 * i, card}));
    }
}

// The flag of the test program's child that serves guests through the desk driver until it is
// killed: "<program> --serve-until-killed <database file> <journal mode or default> <seed>
// [operator]". It prints "ready", then "settled <order>" and "topup" after each commit.
inline constexpr char kServeFlag[] = "--serve-until-killed";

inline int number(const QString& sql, const QVariantList& params = {})
{
    return Sql::integer(sql, params).valueOr(-1);
}

// What must hold after any crash, read on the shared connection; each broken rule with what
// breaks it. announced: the orders whose settlement was reported committed.
inline QStringList brokenRules(const QStringList& announced, int announcedTopUps, int topUpsBefore)
{
    QStringList broken;
    const QString integrity = databaseIntegrity();
    if (integrity != QLatin1String("ok"))
        broken << "integrity_check: " + integrity;
    const QList<std::pair<const char*, const char*>> rules{
        {"archived order without its settlement",
         "select count(*) from t_kaiDanDold o where not exists (select 1 from t_jieZ j where j.F_KDcode = o.F_KDcode)"},
        {"settlement without its archived order",
         "select count(*) from t_jieZ j where not exists (select 1 from t_kaiDanDold o where o.F_KDcode = j.F_KDcode)"},
        {"archived order without archived lines",
         "select count(*) from t_kaiDanDold o where not exists "
         "(select 1 from t_kaiDanDetailold d where d.F_KDcode = o.F_KDcode)"},
        {"archived order still live", "select count(*) from t_kaiDanD where F_KDcode in (select F_KDcode from t_kaiDanDold)"},
        {"archived order's lines still live",
         "select count(*) from t_kaiDanDetail where F_KDcode in (select F_KDcode from t_kaiDanDold)"},
        {"live order marked settled", "select count(*) from t_kaiDanD where F_status <> 0"},
        {"archived order not marked settled", "select count(*) from t_kaiDanDold where F_status <> 1 or F_JZcode is null"},
        {"occupied table without a live order",
         "select count(*) from t_czInfo c where F_status = 2 and not exists "
         "(select 1 from t_kaiDanD k where k.F_CZcode = c.F_CZcode and k.F_status = 0)"},
        {"live order on a table not occupied",
         "select count(*) from t_kaiDanD k join t_czInfo c on c.F_CZcode = k.F_CZcode where c.F_status <> 2"},
        {"table with two open orders",
         "select count(*) from (select F_CZcode from t_kaiDanD where F_status = 0 group by F_CZcode having count(*) > 1) as d"},
        {"order settled twice", "select count(*) from (select F_KDcode from t_jieZ group by F_KDcode having count(*) > 1) as d"},
    };
    for (const auto& [rule, sql] : rules)
        if (const int n = number(sql); n != 0)
            broken << QString("%1: %2").arg(rule).arg(n);
    QSqlQuery members;
    Sql::run(members, "select F_hycode, F_beginJE from t_member where F_hycode <> ''");
    while (members.next()) {
        const QString card = members.value(0).toString();
        const double byRule = MemberCards::balanceOf(card).valueOr(-1e9);
        if (qAbs(members.value(1).toDouble() - byRule) > 0.00005)
            broken << QString("balance of %1 is %2, the rule gives %3").arg(card).arg(members.value(1).toDouble()).arg(byRule);
    }
    for (const QString& kd : announced)
        if (number("select count(*) from t_kaiDanDold where F_KDcode = ?", {kd}) != 1)
            broken << "committed settlement lost: " + kd;
    if (number("select count(*) from t_xuFeiRec") < topUpsBefore + announcedTopUps)
        broken << "committed top-up lost";
    return broken;
}
}
