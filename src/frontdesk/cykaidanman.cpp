/*
 * Defines the list of live orders as a FrontListScreen driven by a spec. The spec names the
 * database table and its date column, the saved layout and report names, the export sheet, the
 * search and side filter fields, and the grid columns. New and edit go through the opening editor,
 * with the screen itself as the editor's cursor. Delete asks a question built from the current
 * row, then removes the order by id through Orders::remove.
 */
#include "frontdesk/cykaidanman.h"
#include "frontdesk/services/orders.h"
#include "frontdesk/cykaidanedit.h"
#include "widgets/windowhelpers.h"

namespace {
FrontListSpec orderListSpec()
{
    // Fills the spec the base screen uses for its query, filters, printing and export.
    FrontListSpec s;
    s.objectName = "frmCyKaiDanMan";
    s.caption = QStringLiteral("餐桌开单管理");
    s.table = "t_kaiDanD";
    s.dateField = "F_KDtime";
    s.layoutName = "cyKaiDanMan";
    s.reportName = "frCyKaiDanMan";
    s.exportSheet = QStringLiteral("餐桌开单统计表");
    // Caption-to-field pairs offered as search choices; the caption is shown and the field is
    // searched.
    s.searchTypes = {{QStringLiteral("餐桌编号"), "F_CZcode"}, {QStringLiteral("宾客姓名"), "F_KHname"},
                     {QStringLiteral("联系电话"), "F_KHphone"}, {QStringLiteral("会员编号"), "F_HYcode"},
                     {QStringLiteral("预订单号"), "F_YDcode"}, {QStringLiteral("备    注"), "F_memo1"}};
    // The side filter lists group rows by these fields.
    s.sideTypes = {{QStringLiteral("餐    厅"), "F_CTname"},
                   {QStringLiteral("服务人员"), "F_FWemp"},
                   {QStringLiteral("会员编号"), "F_HYcode"}};
    // Each column gives the field, caption and width, then flags and a display format. F_IFhuiY
    // and F_status use "=code:word" lists, so a stored status of 1 shows as 已结帐.
    s.columns = {
        {"F_KDcode", QStringLiteral("开单单号"), 110, true, true, {}, {}, 0, 1},
        {"F_CTname", QStringLiteral("餐厅"), 100, true, true, {}, {}, 0, 0},
        {"F_CZcode", QStringLiteral("餐桌编号"), 80, true, true, {}, {}, 0, 1},
        {"F_ZDXFprice", QStringLiteral("最低消费"), 80, true, true, "0.00##", {}, 0, 2},
        {"F_KHname", QStringLiteral("宾客姓名"), 90, true, true, {}, {}, 0, 0},
        {"F_KHphone", QStringLiteral("联系电话"), 110, true, true, {}, {}, 0, 0},
        {"F_KHnum", QStringLiteral("就餐人数"), 70, true, true, {}, {}, 0, 2},
        {"F_FWemp", QStringLiteral("服务人员"), 80, true, true, {}, {}, 0, 1},
        {"F_KDtime", QStringLiteral("开单时间"), 130, true, true, "yyyy-MM-dd hh:nn", {}, 0, 1},
        {"F_YDcode", QStringLiteral("预订单号"), 110, true, true, {}, {}, 0, 1},
        {"F_IFhuiY", QStringLiteral("是否会员"), 70, true, true, QStringLiteral("=0:否;1:是"), {}, 0, 1},
        {"F_HYcode", QStringLiteral("会员编号"), 100, true, true, {}, {}, 0, 1},
        {"F_memo1", QStringLiteral("备注"), 150, true, true, {}, {}, 0, 0},
        {"F_status", QStringLiteral("状态"), 60, true, true, QStringLiteral("=0:已开单;1:已结帐;2:已取消"), {}, 0, 1},
        {"F_operEmp", QStringLiteral("操作员"), 70, true, true, {}, {}, 0, 1},
    };
    return s;
}
}

// The spec is built fresh for each screen and handed to the base constructor.
TfrmCyKaiDanMan::TfrmCyKaiDanMan(QWidget* parent) : FrontListScreen(orderListSpec(), parent) {}

// Passing this screen as the cursor lets Edit load the row selected in the grid; the editor's
// result is not used here.
void TfrmCyKaiDanMan::runEditor(int mode) { TfrmCyKaiDanEdit::run(this, mode, this); }

QString TfrmCyKaiDanMan::deleteQuestion() const
{
    // The question names the record by the current row's F_YDcode value.
    return QStringLiteral("真的要删除预定编号 \"%1\" 的客房档案记录吗？").arg(DBGridEh1->value("F_YDcode").toString());
}

// Returns the Orders status to the base screen, which handles the result of the delete.
SqlStatus TfrmCyKaiDanMan::removeRecord(int id) { return Orders::remove(id); }

void OpenCyKaiDanMan(QWidget* parent)
{
    // The screen lives on the stack and runs modally over the main window.
    TfrmCyKaiDanMan screen(parent);
    DispFormPos(&screen, FormPlacement::OverMainWindow);
    screen.exec();
}
