/*
 * Describes the collector receipts detail report to StatScreen. StaffDetails goes through
 * tempDetail, where rows alike in every shown column are merged and their amounts added. The
 * period is tested on the orders' opening time F_KDtime.
 */
#include "reports/fwempdetailtj.h"

namespace {
StatScreenSpec screenSpec()
{
    StatScreenSpec s;
    s.report = StatReports::Report::StaffDetails;
    s.objectName = QStringLiteral("frmFWempDetailTJ");
    s.caption = QStringLiteral("服务人员收款明细统计");
    s.periodLabel = QStringLiteral("营业日期：");
    s.fields = {
        StatField::Staff, StatField::Table, StatField::Hall, StatField::Order, StatField::GuestInfo, StatField::Member};
    s.includeOpenBox = true;
    // The field names are those of tempDetail, where the settlement time is stored as F_JZdate;
    // F_YSprice is the report's sum field.
    s.columns = {StatColumn("F_SKemp", QStringLiteral("收款人"), 80),
        StatColumn("F_JZcode", QStringLiteral("结帐单号"), 110, {}, StatFooter::Total),
        StatColumn("F_JZdate", QStringLiteral("收款日期"), 130, "yyyy-MM-dd hh:nn"),
        StatColumn("F_CZcode", QStringLiteral("餐桌编号"), 80), StatColumn("F_KDcode", QStringLiteral("开单单号"), 110),
        StatColumn("F_KHname", QStringLiteral("客户姓名"), 90),
        StatColumn("F_KHphone", QStringLiteral("客户电话"), 110),
        StatColumn("F_SKtype", QStringLiteral("收款方式"), 80),
        StatColumn("F_YSprice", QStringLiteral("金额"), 90, "0.00##", StatFooter::Sum)};
    s.layoutKey = QStringLiteral("FWempDetailTJ");
    s.saveKey = QStringLiteral("FWempDetailTJ");
    s.templateName = QStringLiteral("frFWempDetailTJ");
    s.sheetName = QStringLiteral("服务人员收款明细统表");
    return s;
}
}

TfrmFWempDetailTJ::TfrmFWempDetailTJ(QWidget* parent)
    : StatScreen(screenSpec(), parent)
{
}
