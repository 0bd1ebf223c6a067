/*
 * Maps each data group to its tick-box caption and to its delete statements, and clear runs the
 * statements of the chosen groups inside one transaction. Groups run in enum order, so the order
 * of the list passed in does not matter.
 */
#include "admin/services/dataclearing.h"
#include "data/database.h"
#include "data/workprogress.h"

namespace DataClearing {

QString caption(Group group)
{
    static const char* const captions[GroupCount] = {"员工档案资料", "房台信息设置", "会员档案资料", "商品服务设置",
                                                     "工作日志记录", "员工交班管理", "餐桌预订管理", "餐桌开单收款",
                                                     "餐桌结帐管理", "选项...", "清理历史资料"};
    // A group outside the range gets an empty caption.
    return group >= 0 && group < GroupCount ? QString::fromUtf8(captions[group]) : QString();
}

QStringList statements(Group group)
{
    switch (group) {
    case Employees:
        return {"delete from T_employee"};
    case HallsTables:
        return {"delete from t_CTinfo", "delete from t_CZinfo"};
    case Members:
        return {"delete from t_member", "delete from T_XuFeirec"};
    case Catalogue:
        return {"delete from t_goods", "delete from T_goodJHrec "};
    case WorkLog:
        return {"delete from LogREC"};
    case Shifts:
        return {"delete from JiaoBanR "};
    case Reservations:
        return {"delete from t_YuDingD "};
    case OpenOrders:
        return {"delete from t_kaidanD ", "delete from t_kaiDanDetail ", "delete from t_jieZ "};
    case Settlements:
        return {"delete from t_jieZ "};
    case CodeLists:
        return {"delete from t_code "};
    case History:
        // Both History statements compare against the cut-off, which clear binds as "yyyy-MM-dd
        // HH:mm:ss" text.
        return {"delete from t_kaidanDold where F_JZtime <= ?", "delete from t_kaidanDetailold where F_date <= ?"};
    default:
        return {};
    }
}

SqlStatus clear(const QList<Group>& groups, const QDateTime& cutOff, WorkProgress* progress)
{
    Transaction t;
    if (const SqlStatus began = t.began(); !began)
        return began;
    SqlStatus s;
    const QString moment = cutOff.toString("yyyy-MM-dd HH:mm:ss");
    // The total is counted first so that progress can show "step x of total"; choosing Members and
    // History gives 4 steps.
    int steps = 0;
    for (int g = 0; g < GroupCount; ++g)
        if (groups.contains(Group(g)))
            steps += int(statements(Group(g)).size());
    int step = 0;
    // Groups are visited by number, so a group listed twice still runs once. The outer loop also
    // stops once a statement has failed.
    for (int g = 0; g < GroupCount && s; ++g) {
        if (!groups.contains(Group(g)))
            continue;
        for (const QString& sql : statements(Group(g))) {
            if (progress)
                progress->beginStep(++step, steps, QStringLiteral("正在清除：") + caption(Group(g)));
            // Only History statements take a bound value; every other statement runs with no
            // parameters.
            s = Sql::exec(sql, g == History ? QVariantList{moment} : QVariantList{});
            if (!s)
                break;
        }
    }
    // A failed statement leaves s failing, and finish then ends the transaction with every group
    // unchanged.
    return t.finish(s);
}
}
