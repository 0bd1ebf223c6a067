/*
 * Describes the item sales detail report to StatScreen. ItemDetails pages straight over the
 * archive and live order-line tables, ordered by F_date and then F_ID. It uses no scratch table
 * and no open-orders box.
 */
#include "reports/gooddetailtj.h"

namespace {
StatScreenSpec screenSpec()
{
    StatScreenSpec s;
    s.report = StatReports::Report::ItemDetails;
    s.objectName = QStringLiteral("frmGoodDetailTJ");
    s.caption = QStringLiteral("商品销售明细统计");
    s.periodLabel = QStringLiteral("消费日期：");
    // Here the staff filter tests F_YWemp, and the member filter looks up each line's order,
    // because lines carry no member card.
    s.fields = {StatField::Staff, StatField::Table, StatField::Hall, StatField::Order, StatField::GuestInfo,
        StatField::Member, StatField::Item};
    // The two Sum columns are F_amount and F_totalprice, the sum fields StatReports totals over
    // both tables for this report.
    s.columns = {StatColumn("F_KDcode", QStringLiteral("开单单号"), 110, {}, StatFooter::Total),
        StatColumn("F_czCode", QStringLiteral("餐桌编号"), 80),
        StatColumn("F_date", QStringLiteral("消费日期"), 130, "yyyy-MM-dd hh:nn"),
        StatColumn("F_KHname", QStringLiteral("客户姓名"), 90),
        StatColumn("F_KHphone", QStringLiteral("联系电话"), 110),
        StatColumn("F_goodCode", QStringLiteral("项目编号"), 90),
        StatColumn("F_goodName", QStringLiteral("项目名称"), 140), StatColumn("F_unit", QStringLiteral("单位"), 60),
        StatColumn("F_rate", QStringLiteral("折扣"), 60, "0.##"),
        StatColumn("F_amount", QStringLiteral("数量"), 70, "0.##", StatFooter::Sum),
        StatColumn("F_price", QStringLiteral("单价"), 80, "0.00##"),
        StatColumn("F_totalprice", QStringLiteral("金额"), 90, "0.00##", StatFooter::Sum),
        StatColumn("F_memo1", QStringLiteral("备注"), 150)};
    s.layoutKey = QStringLiteral("GoodDetailTJ");
    s.saveKey = QStringLiteral("gooddetailtj");
    s.templateName = QStringLiteral("frGoodDetailTJ");
    s.sheetName = QStringLiteral("商品销售明细统计表");
    return s;
}
}

TfrmGoodDetailTJ::TfrmGoodDetailTJ(QWidget* parent)
    : StatScreen(screenSpec(), parent)
{
}
