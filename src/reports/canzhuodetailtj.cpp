/*
 * Builds the settings of the table business detail report and hands them to StatScreen; the
 * constructor adds nothing of its own. The Report value TableDetails makes StatReports read every
 * order straight from the archive and live order tables, ordered by opening time. Its period is
 * tested on F_KDtime and its settlement period on F_JZtime. It is the one report whose clauses
 * drop orders without a settlement code, and only while includeOpen is off. With no sum fields,
 * its totals are only a row count.
 */
#include "reports/canzhuodetailtj.h"

namespace {
StatScreenSpec screenSpec()
{
    StatScreenSpec s;
    s.report = StatReports::Report::TableDetails;
    s.objectName = QStringLiteral("frmCanZhuoDetailTJ");
    s.caption = QStringLiteral("餐桌营业明细统计表");
    s.periodLabel = QStringLiteral("开单日期：");
    s.settledLabel = QStringLiteral("结帐日期：");
    s.fields = {StatField::Staff, StatField::Table, StatField::Hall, StatField::Order, StatField::GuestInfo,
        StatField::Settlement, StatField::PayKind, StatField::Collector};
    s.includeOpenBox = true;
    // The fields are the order tables' own column names, since the rows come unchanged from a
    // select * over both tables.
    s.columns = {StatColumn("F_KDcode", QStringLiteral("开单单号"), 110),
        StatColumn("F_CTname", QStringLiteral("餐厅"), 100), StatColumn("F_CZcode", QStringLiteral("餐桌编号"), 80),
        StatColumn("F_ZDXFprice", QStringLiteral("最低消费"), 80, "0.00##"),
        StatColumn("F_KHname", QStringLiteral("宾客姓名"), 90),
        StatColumn("F_KHphone", QStringLiteral("客户电话"), 110), StatColumn("F_KHnum", QStringLiteral("就餐人数"), 70),
        StatColumn("F_FWemp", QStringLiteral("服务人员"), 80),
        StatColumn("F_KDtime", QStringLiteral("开单时间"), 130, "yyyy-MM-dd hh:nn"),
        StatColumn("F_YDcode", QStringLiteral("预订单号"), 110),
        StatColumn("F_IFhuiY", QStringLiteral("是否会员"), 70, "=0:否;1:是"),
        StatColumn("F_HYcode", QStringLiteral("会员编号"), 100), StatColumn("F_memo1", QStringLiteral("备注"), 150),
        StatColumn("F_JZcode", QStringLiteral("结帐单号"), 110),
        StatColumn("F_JZtime", QStringLiteral("结帐时间"), 130, "yyyy-MM-dd hh:nn"),
        StatColumn("F_AddJF", QStringLiteral("增加积分"), 80, "0.##"),
        StatColumn("F_XFprice", QStringLiteral("消费金额"), 90, "0.00##"),
        StatColumn("F_MLprice", QStringLiteral("抹零金额"), 90, "0.00##"),
        StatColumn("F_YSprice", QStringLiteral("实收金额"), 90, "0.00##"),
        StatColumn("F_memo2", QStringLiteral("结帐备注"), 150), StatColumn("F_SKtype", QStringLiteral("收款类型"), 80),
        StatColumn("F_SKemp", QStringLiteral("收款人"), 80)};
    s.layoutKey = QStringLiteral("CanZhuoDetailTJ");
    s.saveKey = QStringLiteral("canzhuodetailtj");
    s.templateName = QStringLiteral("frCanZhuoDetailTJ");
    s.sheetName = QStringLiteral("餐桌营业额明细统计表");
    return s;
}
}

// screenSpec builds a fresh spec for each screen, so screens never share one.
TfrmCanZhuoDetailTJ::TfrmCanZhuoDetailTJ(QWidget* parent)
    : StatScreen(screenSpec(), parent)
{
}
