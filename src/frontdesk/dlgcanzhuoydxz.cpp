/*
 * Configures the shared CanZhuoPicker as a reservation picker over the Reservations list, with a
 * reservation-code prefix box as second filter and a sortable column set; the list is not queried
 * when the dialog opens. fillPick copies the current row's reservation code, guest name and phone
 * into the pick and looks up the table's minimum consumption. PickReservation wraps construction,
 * the modal run and the chosen() result, returning the table code or the caller's initial text.
 */
#include "frontdesk/dlgcanzhuoydxz.h"
#include "reference/services/halls.h"
#include "widgets/dataservices.h"

namespace {
CanZhuoPickerSpec reservationSpec()
{
    const QString dt = "yyyy-MM-dd hh:nn";
    CanZhuoPickerSpec s;
    s.objectName = "dlgCanZhuoYdXz";
    s.caption = QStringLiteral("餐桌预定选择");
    s.layoutName = "dlgCanZhuoYdXz";
    s.list = PickerLists::Reservations;
    s.second = CanZhuoPickerSpec::PrefixEdit;
    s.secondName = "edtYDcode";
    s.secondLabel = QStringLiteral("预订编号：");
    s.searchLabel = QStringLiteral("请输入餐桌编号、宾客姓名、联系电话或宾客留言：");
    // No query at open, so the list stays empty until the user searches.
    s.queryAtOpen = false;
    s.sortable = true;
    s.columns = {
        {"F_YDcode", QStringLiteral("预订编号"), 110, true, true, {}, {}, 0, 1},
        {"F_CTname", QStringLiteral("餐厅"), 100, true, true, {}, {}, 0, 0},
        {"F_CZcode", QStringLiteral("餐桌编号"), 80, true, true, {}, {}, 0, 1},
        {"F_YDtime", QStringLiteral("预订时间"), 130, true, true, dt, {}, 0, 1},
        {"F_DDtime", QStringLiteral("预抵时间"), 130, true, true, dt, {}, 0, 1},
        {"F_BLtime", QStringLiteral("保留时间"), 130, true, true, dt, {}, 0, 1},
        {"F_status", QStringLiteral("状态"), 60, true, true, {}, {}, 0, 1},
        {"F_KHname", QStringLiteral("宾客姓名"), 90, true, true, {}, {}, 0, 0},
        {"F_KHphone", QStringLiteral("联系电话"), 110, true, true, {}, {}, 0, 0},
        {"F_memo1", QStringLiteral("宾客留言"), 150, true, true, {}, {}, 0, 0},
        {"F_operEmp", QStringLiteral("操作员"), 70, true, true, {}, {}, 0, 1},
        {"F_HYcode", QStringLiteral("会员卡号"), 100, true, true, {}, {}, 0, 1},
    };
    return s;
}
}

TDlgCanZhuoYdXz::TDlgCanZhuoYdXz(QWidget* parent, int mode) : CanZhuoPicker(reservationSpec(), parent), m_mode(mode)
{
    // The mode is only stored; the list and filters come from the spec alone.
    openList();
}

void TDlgCanZhuoYdXz::fillPick(CanZhuoPick* out) const
{
    out->ydCode = DBGridEh1->value("F_YDcode").toString();
    out->khName = DBGridEh1->value("F_KHname").toString();
    out->khPhone = DBGridEh1->value("F_KHphone").toString();
    // The table code and hall are read from out itself, not from the grid, so they must already be
    // in out when this runs; a lookup without a value gives 0.0.
    out->minPrice = DmShow::ValueOr(DiningTables::minCharge(out->czCode, out->ctName), 0.0);
}

QString TDlgCanZhuoYdXz::PickReservation(QWidget* parent, const QString& initial, int mode, CanZhuoPick* out)
{
    TDlgCanZhuoYdXz dlg(parent, mode);
    dlg.exec();
    CanZhuoPick pick;
    // Without a choice the initial text comes back unchanged and out is left as it was.
    if (!dlg.chosen(&pick))
        return initial;
    if (out)
        *out = pick;
    return pick.czCode;
}
