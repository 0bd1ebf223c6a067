/*
 * Configures the shared CanZhuoPicker as a table picker over the Tables list, with a state radio
 * as second filter and an add button. The constructor's mode picks the state filter: the
 * reservation editor and table changes see free tables only with the radio locked, the opening
 * editor sees free and reserved tables. The add button opens the table setup screen and queries
 * again so a table set up there appears. PickTable returns the chosen table's code, or the
 * caller's initial text when nothing was chosen.
 */
#include "frontdesk/dlgcanzhuoxz.h"
#include "data/tablestate.h"
#include "widgets/radiogroup.h"
#include "reference/fangtaiset.h"
#include <QPushButton>

namespace {
CanZhuoPickerSpec tableSpec()
{
    CanZhuoPickerSpec s;
    s.objectName = "dlgCanZhuoXz";
    s.caption = QStringLiteral("餐桌选择");
    s.layoutName = "dlgCanZhuoXz";
    s.list = PickerLists::Tables;
    // Listed by name, as the halls were always offered here.
    s.hallOrder = Halls::ByName;
    s.second = CanZhuoPickerSpec::StateRadio;
    s.secondName = "rgStatus";
    s.searchLabel = QStringLiteral("请输入餐桌编号、备注：");
    s.queryAtOpen = true;
    s.sortable = false;
    s.addButtonVisible = true;
    s.columns = {
        {"F_CTname", QStringLiteral("餐厅"), 110, true, true, {}, {}, 0, 0},
        {"F_CZcode", QStringLiteral("餐桌编号"), 80, true, true, {}, {}, 0, 1},
        {"F_num", QStringLiteral("容纳人数"), 80, true, true, {}, {}, 0, 2},
        {"F_price", QStringLiteral("最低消费"), 90, true, true, "0.00##", {}, 0, 2},
        {"F_mem", QStringLiteral("备注"), 160, true, true, {}, {}, 0, 0},
        {"F_status", QStringLiteral("状态"), 60, true, true, {}, {}, 0, 1},
    };
    return s;
}
}

TDlgCanZhuoXz::TDlgCanZhuoXz(QWidget* parent, int mode) : CanZhuoPicker(tableSpec(), parent), m_mode(mode)
{
    // Modes other than ForReservation and ForTableChange, ForOpening included, take the else
    // branch.
    if (mode == ForReservation || mode == ForTableChange) {
        modeFilters().states = {int(TableState::Free)};
        // The radio is set to match the filter and disabled, so the list cannot be widened past
        // free tables.
        rgStatus->setItemIndex(1);
        rgStatus->setEnabled(false);
    } else {
        modeFilters().states = {int(TableState::Free), int(TableState::Reserved)};
        rgStatus->setItemIndex(0);
    }
    // a table missing from the list can be set up on the spot
    connect(bbAddCZ, &QPushButton::clicked, this, [this] {
        OpenFangTaiSet(this);
        // Queries again once the setup screen returns, so tables added or changed there show up.
        runQuery();
    });
    openList();
}

QString TDlgCanZhuoXz::PickTable(QWidget* parent, const QString& initial, int mode, CanZhuoPick* out)
{
    TDlgCanZhuoXz dlg(parent, mode);
    dlg.exec();
    CanZhuoPick pick;
    // Without a choice the initial text comes back unchanged, so the caller's box keeps its value
    // and out is left as it was.
    if (!dlg.chosen(&pick))
        return initial;
    if (out)
        *out = pick;
    return pick.czCode;
}
