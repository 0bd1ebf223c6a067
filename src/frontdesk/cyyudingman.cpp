/*
 * Builds the restaurant reservation list screen from a declarative spec over the t_YuDingD table
 * and plugs the reservation editor and delete into the shared FrontListScreen. The spec names the
 * date filter field, the search and side filter fields, the state radio and the grid columns, and
 * the base class drives the list from it. Edit requests go to TfrmCYyudingEdit::run with this
 * screen as the record cursor, the delete question names the current row's reservation code, and
 * deletes go through Reservations::remove.
 */
#include "frontdesk/cyyudingman.h"
#include "frontdesk/services/reservations.h"
#include "frontdesk/cyyudingedit.h"
#include "widgets/windowhelpers.h"

namespace {
FrontListSpec reservationListSpec()
{
    const QString dt = "yyyy-MM-dd hh:nn";
    FrontListSpec s;
    s.objectName = "frmCYyudingMan";
    s.caption = QStringLiteral("餐厅预订管理");
    s.table = "t_YuDingD";
    // The date range filters on the expected-arrival column F_DDtime, not on the booking time
    // F_YDtime.
    s.dateField = "F_DDtime";
    s.layoutName = "cyYuDingMan";
    s.reportName = "frCyYuDingMan";
    s.exportSheet = QStringLiteral("餐桌统计表");
    // Each search and side entry pairs the label shown in the filter with the column it searches.
    s.searchTypes = {{QStringLiteral("餐桌编号"), "F_CZcode"},
                     {QStringLiteral("宾客姓名"), "F_KHname"},
                     {QStringLiteral("联系电话"), "F_KHphone"},
                     {QStringLiteral("宾客留言"), "F_memo1"},
                     {QStringLiteral("操 作 员"), "F_operEmp"}};
    s.sideTypes = {{QStringLiteral("餐    厅"), "F_CTname"}, {QStringLiteral("会员编号"), "F_HYcode"}};
    s.stateRadio = true;
    s.columns = {
        {"F_YDcode", QStringLiteral("预订编号"), 110, true, true, {}, {}, 0, 1},
        {"F_CTname", QStringLiteral("餐厅"), 100, true, true, {}, {}, 0, 0},
        {"F_CZcode", QStringLiteral("餐桌编号"), 80, true, true, {}, {}, 0, 1},
        {"F_YDtime", QStringLiteral("预订时间"), 130, true, true, dt, {}, 0, 1},
        {"F_DDtime", QStringLiteral("预抵时间"), 130, true, true, dt, {}, 0, 1},
        {"F_BLtime", QStringLiteral("保留时间"), 130, true, true, dt, {}, 0, 1},
        {"F_status", QStringLiteral("状态"), 60, true, true, QStringLiteral("=1:已预订;2:已入住;3:已取消;4:已过期"), {}, 0, 1},
        {"F_KHname", QStringLiteral("宾客姓名"), 90, true, true, {}, {}, 0, 0},
        {"F_KHphone", QStringLiteral("联系电话"), 110, true, true, {}, {}, 0, 0},
        {"F_memo1", QStringLiteral("宾客留言"), 150, true, true, {}, {}, 0, 0},
        {"F_operEmp", QStringLiteral("操作员"), 70, true, true, {}, {}, 0, 1},
        {"F_IFhuiY", QStringLiteral("是否会员"), 70, true, true, QStringLiteral("=0:否;1:是"), {}, 0, 1},
        {"F_HYcode", QStringLiteral("会员卡号"), 100, true, true, {}, {}, 0, 1},
    };
    return s;
}
}

TfrmCYyudingMan::TfrmCYyudingMan(QWidget* parent) : FrontListScreen(reservationListSpec(), parent) {}

// The screen passes itself as the cursor, so the editor in mode 1 works on the row current in this
// list.
void TfrmCYyudingMan::runEditor(int mode) { TfrmCYyudingEdit::run(this, mode, this); }

QString TfrmCYyudingMan::deleteQuestion() const
{
    // The code is read from the grid's current row, so the question names the row the delete acts
    // on.
    return QStringLiteral("真的要删除预订编号 \"%1\" 的餐桌记录吗？").arg(DBGridEh1->value("F_YDcode").toString());
}

SqlStatus TfrmCYyudingMan::removeRecord(int id) { return Reservations::remove(id); }

void OpenCYyudingMan(QWidget* parent)
{
    // The screen lives on the stack and exec blocks until it closes, so it is destroyed when this
    // function returns.
    TfrmCYyudingMan screen(parent);
    DispFormPos(&screen, FormPlacement::ScreenCentre);
    screen.exec();
}
