#pragma once
#include "data/sql.h"
#include <QDateTime>
#include <QList>
#include <QString>

class WorkProgress;

// Emptying chosen groups of business data in one step, before a site goes live or to drop old
// data. Nothing can be undone except by restoring a backup.
namespace DataClearing {

// The groups in the order their statements run.
enum Group : int {
    Employees,     // 员工档案资料
    HallsTables,   // 房台信息设置
    Members,       // 会员档案资料
    Catalogue,     // 商品服务设置
    WorkLog,       // 工作日志记录
    Shifts,        // 员工交班管理
    Reservations,  // 餐桌预订管理
    OpenOrders,    // 餐桌开单收款
    Settlements,   // 餐桌结帐管理
    CodeLists,     // 选项...
    History,       // 清理历史资料: archived orders up to the cut-off
    GroupCount
};

// The group's caption, as its tick box shows it.
QString caption(Group group);
// The statements of a group, in order.
QStringList statements(Group group);

// Runs the statements of every chosen group, in group order, in one transaction: either every
// chosen group is emptied or nothing changes. History removes archived orders settled up to
// cutOff and archived order lines dated up to it. Choosing nothing succeeds. With progress,
// each statement is a step of it.
SqlStatus clear(const QList<Group>& groups, const QDateTime& cutOff, WorkProgress* progress = nullptr);
}
