/*
 * Describes the per-collector receipts summary to StatScreen; StaffTotals groups settled amounts
 * by F_SKemp into tempTotal.
 */
#include "reports/fwemptotaltj.h"

namespace {
StatScreenSpec screenSpec()
{
    StatScreenSpec s;
    s.report = StatReports::Report::StaffTotals;
    s.objectName = QStringLiteral("frmFWempTotalTJ");
    s.caption = QStringLiteral("服务人员收款汇总统计");
    s.periodLabel = QStringLiteral("营业日期：");
    // For this report the staff filter matches F_SKemp by prefix.
    s.fields = {
        StatField::Staff, StatField::Table, StatField::Hall, StatField::Order, StatField::GuestInfo, StatField::Member};
    s.includeOpenBox = true;
    // tempTotal keeps the grouping key in F_CZcode for both totals reports, so this column shows
    // the collector under that field name.
    s.columns = {StatColumn("F_CZcode", QStringLiteral("服务人员"), 120, {}, StatFooter::Total),
        StatColumn("F_XFtotal", QStringLiteral("消费合计"), 120, "0.00##", StatFooter::Sum)};
    s.layoutKey = QStringLiteral("FWempTotalTJ");
    s.saveKey = QStringLiteral("fwemptotaltj");
    s.templateName = QStringLiteral("frFWempTotalTJ");
    s.sheetName = QStringLiteral("服务人员收款汇总统计表");
    s.chart = StatChart::Labelled;
    s.chartTitle = QStringLiteral("客房营业额汇总柱状图");
    s.chartValueField = QStringLiteral("F_XFtotal");
    return s;
}
}

TfrmFWempTotalTJ::TfrmFWempTotalTJ(QWidget* parent)
    : StatScreen(screenSpec(), parent)
{
}
