#pragma once
// A small restaurant for the runs that work the front desk through the desk driver.
#include "frontdeskfixture.h"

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
}
