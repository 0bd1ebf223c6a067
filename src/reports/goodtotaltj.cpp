/*
 * Describes the item sales summary to StatScreen. ItemTotals groups the order lines of both tables
 * by code, name and unit, and all resulting rows are loaded at once.
 */
#include "reports/goodtotaltj.h"

namespace {
StatScreenSpec screenSpec()
{
    StatScreenSpec s;
    s.report = StatReports::Report::ItemTotals;
    s.objectName = QStringLiteral("frmGoodTotalTJ");
    s.caption = QStringLiteral("商品销售汇总统计");
    s.periodLabel = QStringLiteral("消费日期：");
    s.fields = {StatField::Staff, StatField::Table, StatField::Hall, StatField::Order, StatField::GuestInfo,
        StatField::Member, StatField::Item};
    // F_totalPrice, with a capital P, matches the alias the grouping query gives the amount; the
    // chart reads that column too.
    s.columns = {StatColumn("F_goodCode", QStringLiteral("项目编号"), 100, {}, StatFooter::Total),
        StatColumn("F_goodName", QStringLiteral("项目名称"), 160), StatColumn("F_unit", QStringLiteral("单位"), 60),
        StatColumn("F_amount", QStringLiteral("数量"), 80, "0.##", StatFooter::Sum),
        StatColumn("F_totalPrice", QStringLiteral("金额"), 100, "0.00##", StatFooter::Sum)};
    s.layoutKey = QStringLiteral("GoodTotalTJ");
    s.saveKey = QStringLiteral("goodtotaltj");
    s.templateName = QStringLiteral("frGoodTotalTJ");
    s.sheetName = QStringLiteral("商品销售汇总统计表");
    s.chart = StatChart::RowOrder;
    s.chartTitle = QStringLiteral("项目销售汇总柱状图");
    s.chartValueField = QStringLiteral("F_totalPrice");
    return s;
}
}

TfrmGoodTotalTJ::TfrmGoodTotalTJ(QWidget* parent)
    : StatScreen(screenSpec(), parent)
{
}
