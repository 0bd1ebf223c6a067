#include "admin/services/dataclearing.h"
#include "data/database.h"

namespace DataClearing {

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
        return {"delete from t_kaidanDold where F_JZtime <= ?", "delete from t_kaidanDetailold where F_date <= ?"};
    default:
        return {};
    }
}

SqlStatus clear(const QList<Group>& groups, const QDateTime& cutOff)
{
    Transaction t;
    if (const SqlStatus began = t.began(); !began)
        return began;
    SqlStatus s;
    const QString moment = cutOff.toString("yyyy-MM-dd HH:mm:ss");
    for (int g = 0; g < GroupCount && s; ++g) {
        if (!groups.contains(Group(g)))
            continue;
        for (const QString& sql : statements(Group(g))) {
            s = Sql::exec(sql, g == History ? QVariantList{moment} : QVariantList{});
            if (!s)
                break;
        }
    }
    return t.finish(s);
}
}
