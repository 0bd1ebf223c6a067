/*
 * Describes the daily-totals statistics screen as a StatScreenSpec and hands it to StatScreen,
 * which builds and runs the whole screen. The spec picks the DailyTotals report, six filter
 * fields, a day column footed by the total caption and an amount column footed by its sum.
 */
#include "reports/yingyetotaltj.h"

namespace {
StatScreenSpec screenSpec()
{
    StatScreenSpec s;
    s.report = StatReports::Report::DailyTotals;
    s.objectName = QStringLiteral("frmYingYeTotalTJ");
    s.caption = QStringLiteral("日营业额汇总统计");
    s.periodLabel = QStringLiteral("营业日期：");
    s.fields = {
        StatField::Staff, StatField::Table, StatField::Hall, StatField::Order, StatField::GuestName, StatField::Member};
    s.columns = {StatColumn("F_XFdate", QStringLiteral("营业时间"), 120, "yyyy-MM-dd", StatFooter::Total),
        StatColumn("F_XFtotal", QStringLiteral("营业金额"), 120, "0.00##", StatFooter::Sum)};
    s.layoutKey = QStringLiteral("YingYeTotalTJ");
    s.saveKey = QStringLiteral("yingyetotaltj");
    s.templateName = QStringLiteral("frYingYeTotalTJ");
    s.sheetName = QStringLiteral("日营业额汇总统计列表");
    s.chart = StatChart::ByDay;
    s.chartTitle = QStringLiteral("日营业额汇总柱状图");
    // The chart reads its values from the same field the grid sums, so the bars and the footer
    // agree.
    s.chartValueField = QStringLiteral("F_XFtotal");
    return s;
}
}

TfrmYingYeTotalTJ::TfrmYingYeTotalTJ(QWidget* parent)
    : StatScreen(screenSpec(), parent)
{
}
