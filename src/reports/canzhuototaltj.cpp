/*
 * Describes the table receipts summary to StatScreen: TableTotals sums settled amounts per table
 * into tempTotal, whose columns F_CZcode and F_XFtotal are the two shown here.
 */
#include "reports/canzhuototaltj.h"

namespace {
StatScreenSpec screenSpec()
{
    StatScreenSpec s;
    s.report = StatReports::Report::TableTotals;
    s.objectName = QStringLiteral("frmCanZhuoTotalTJ");
    s.caption = QStringLiteral("餐桌营业额汇总统计");
    s.periodLabel = QStringLiteral("营业日期：");
    s.fields = {StatField::Staff, StatField::Table, StatField::Hall, StatField::GuestInfo, StatField::Member,
        StatField::Settlement};
    s.includeOpenBox = true;
    // F_XFtotal is this report's only sum field in StatReports, and the chart plots the same
    // column.
    s.columns = {StatColumn("F_CZcode", QStringLiteral("餐桌编号"), 120, {}, StatFooter::Total),
        StatColumn("F_XFtotal", QStringLiteral("消费合计"), 120, "0.00##", StatFooter::Sum)};
    s.layoutKey = QStringLiteral("CanZhuoTotalTJ");
    s.saveKey = QStringLiteral("CanZhuoTotaltj");
    s.templateName = QStringLiteral("frCanZhuoTotalTJ");
    s.sheetName = QStringLiteral("餐桌营业明细统计表");
    s.chart = StatChart::Labelled;
    s.chartTitle = QStringLiteral("餐桌营业额汇总柱状图");
    s.chartValueField = QStringLiteral("F_XFtotal");
    return s;
}
}

TfrmCanZhuoTotalTJ::TfrmCanZhuoTotalTJ(QWidget* parent)
    : StatScreen(screenSpec(), parent)
{
}
