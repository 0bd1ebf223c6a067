/*
 * Configures the shared CanZhuoPicker as an open-order picker: the spec selects the Orders list, a
 * service-staff prefix combo as second filter, a sortable column set, no add button, and a query
 * when the dialog opens. The constructor narrows the list by the caller's leaveOut order before
 * openList runs, and fillPick copies the current row's order code, guest name and phone into the
 * pick. PickOrder wraps construction, the modal run and the chosen() result, and passes the
 * caller's mode through to the dialog.
 */
#include "frontdesk/dlgcanzhuokdxz.h"

namespace {
CanZhuoPickerSpec orderSpec()
{
    CanZhuoPickerSpec s;
    s.objectName = "dlgCanZhuoKDxz";
    s.caption = QStringLiteral("餐桌开单选择");
    s.layoutName = "dlgCanZhuoKDxz";
    s.list = PickerLists::Orders;
    s.second = CanZhuoPickerSpec::PrefixCombo;
    s.secondName = "cbbFWemp";
    s.secondLabel = QStringLiteral("服务人员：");
    s.searchLabel = QStringLiteral("请输入开单单号、餐桌编号、宾客姓名或联系电话：");
    s.queryAtOpen = true;
    s.sortable = true;
    s.addButtonVisible = false;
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
        {"F_IFhuiY", QStringLiteral("是否会员"), 70, true, true, "=0:否;1:是", {}, 0, 1},
        {"F_HYcode", QStringLiteral("会员编号"), 100, true, true, {}, {}, 0, 1},
        {"F_memo1", QStringLiteral("备注"), 150, true, true, {}, {}, 0, 0},
        {"F_status", QStringLiteral("状态"), 60, true, true, {}, {}, 0, 1},
        {"F_operEmp", QStringLiteral("操作员"), 70, true, true, {}, {}, 0, 1},
    };
    return s;
}
}

TDlgCanZhuoKDxz::TDlgCanZhuoKDxz(QWidget* parent, const QString& leaveOut, int mode)
    : CanZhuoPicker(orderSpec(), parent), m_mode(mode)
{
    // A blank or whitespace-only leaveOut excludes nothing; the filter is set before openList so
    // the first query already leaves that order out.
    if (!leaveOut.trimmed().isEmpty())
        modeFilters().leaveOut = leaveOut.trimmed();
    openList();
}

void TDlgCanZhuoKDxz::fillPick(CanZhuoPick* out) const
{
    // Reads the grid's current row; only these three fields are written here.
    out->kdCode = DBGridEh1->value("F_KDcode").toString();
    out->khName = DBGridEh1->value("F_KHname").toString();
    out->khPhone = DBGridEh1->value("F_KHphone").toString();
}

bool TDlgCanZhuoKDxz::PickOrder(QWidget* parent, const QString& leaveOut, int mode, CanZhuoPick* out)
{
    TDlgCanZhuoKDxz dlg(parent, leaveOut, mode);
    // The result of exec is ignored; chosen alone decides whether a row was picked and whether out
    // is written.
    dlg.exec();
    return dlg.chosen(out);
}
