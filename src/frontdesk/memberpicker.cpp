/*
 * Configures the generic picker as the member chooser and makes it reachable through PickMember.
 * memberSpec fills a CanZhuoPickerSpec whose hall slot is reused as the member-type filter and
 * whose second slot filters by level. MemberPicker loads the list as it is constructed, and
 * PickMember runs it modally and copies three columns of the chosen row into the caller's
 * MemberChoice.
 */
#include "frontdesk/memberpicker.h"
#include "frontdesk/canzhuopicker.h"

// The member picker "会员选择" as the front desk opens it: the usable members filtered by
// card kind, level and a text, chosen with "确定" or a double click. This one file is where
// the front desk reaches the member subsystem's picker.
namespace {
CanZhuoPickerSpec memberSpec()
{
    const QString d = "yyyy-mm-dd";
    CanZhuoPickerSpec s;
    s.objectName = "dlgMemXz";
    s.caption = QStringLiteral("会员选择");
    s.layoutName = "dlgMemXz";
    // Only rows with F_useFlag 0 are listed; the trailing space keeps this base apart from
    // whatever the picker appends to it.
    s.baseSql = "select * from t_member where F_useFlag = 0 ";
    // The hall slot filters on F_IFnew, with its choices read from the non-empty t_code rows of
    // type 'ifnew' in F_ID order.
    s.hallField = "F_IFnew";
    s.hallName = "cbbIFnew";
    s.hallLabel = QStringLiteral("按会员类型过滤：");
    s.hallListSql = "select F_name from t_code where F_name <> '' and F_type = 'ifnew' order by F_ID";
    // Level is a second combo of the prefix kind, filled from T_jibie in F_code order and matched
    // against F_jibie.
    s.second = CanZhuoPickerSpec::PrefixCombo;
    s.secondName = "cbbJibie";
    s.secondLabel = QStringLiteral("会员级别：");
    s.secondField = "F_jibie";
    s.secondListSql = "select F_name from T_jibie where (F_name <> '') order by F_code";
    s.searchLabel = QStringLiteral("请输入会员卡号、姓名、手机、电话、单位名称或居住地址：");
    // The typed text is matched against these six fields.
    s.searchFields = {"F_HYcode", "F_name", "F_movePhone", "F_homePhone", "F_unit", "F_address"};
    s.orderBy = " order by F_HYcode";
    s.sortable = true;
    s.columns = {
        {"F_hycode", QStringLiteral("会员卡号"), 100, true, true, {}, {}, 0, 1},
        {"F_name", QStringLiteral("姓名"), 80, true, true, {}, {}, 0, 0},
        {"F_sex", QStringLiteral("性别"), 40, true, true, {}, {}, 0, 1},
        {"F_movephone", QStringLiteral("手机"), 100, true, true, {}, {}, 0, 0},
        {"F_homephone", QStringLiteral("电话"), 100, true, true, {}, {}, 0, 0},
        {"F_birthday", QStringLiteral("出生日期"), 85, true, true, d, {}, 0, 1},
        {"F_type", QStringLiteral("会员分类"), 100, true, true, {}, {}, 0, 0},
        {"F_unit", QStringLiteral("单位名称"), 120, true, true, {}, {}, 0, 0},
        {"F_address", QStringLiteral("居住地址"), 140, true, true, {}, {}, 0, 0},
        {"F_postcode", QStringLiteral("邮编"), 60, true, true, {}, {}, 0, 1},
        {"F_minzu", QStringLiteral("民族"), 50, true, true, {}, {}, 0, 1},
        {"F_email", QStringLiteral("电子信箱"), 120, true, true, {}, {}, 0, 0},
        {"F_jibie", QStringLiteral("会员级别"), 80, true, true, {}, {}, 0, 1},
        {"F_IFnew", QStringLiteral("是否新卡"), 70, true, true, {}, {}, 0, 1},
        {"F_fromDate", QStringLiteral("办卡日期"), 85, true, true, d, {}, 0, 1},
        {"F_toDate", QStringLiteral("到期日期"), 85, true, true, d, {}, 0, 1},
        {"F_OperName", QStringLiteral("操作员"), 70, true, true, {}, {}, 0, 1},
        {"F_beginJE", QStringLiteral("卡内余额/剩余次数"), 120, true, true, "0.00##", {}, 0, 2},
        {"F_HYstatus", QStringLiteral("状态"), 60, true, true, {}, {}, 0, 1},
        {"F_hyJF", QStringLiteral("积分"), 60, true, true, "0.##", {}, 0, 2},
        {"F_beginJF", QStringLiteral("初始积分"), 60, true, true, "0.##", {}, 0, 2},
        {"F_mem", QStringLiteral("备注"), 120, true, true, {}, {}, 0, 0},
    };
    return s;
}

class MemberPicker : public CanZhuoPicker {
public:
    // Opening the list in the constructor means the rows are already there when exec shows the
    // dialog.
    explicit MemberPicker(QWidget* parent) : CanZhuoPicker(memberSpec(), parent) { openList(); }
};
}

bool PickMember(QWidget* parent, const QString& current, int mode, MemberChoice* out)
{
    Q_UNUSED(current);
    Q_UNUSED(mode); // every mode fills the card number, name and mobile telephone
    MemberPicker dlg(parent);
    dlg.exec();
    // Cancel, an empty list or no current row each return false and leave *out untouched.
    if (dlg.result() != QDialog::Accepted || dlg.DBGridEh1->recordCount() == 0 || dlg.DBGridEh1->currentRecord() < 0)
        return false;
    // Read from the grid's current row by field name, using the spellings the column list gives
    // for the card and mobile telephone.
    out->hyCode = dlg.DBGridEh1->value("F_hycode").toString();
    out->name = dlg.DBGridEh1->value("F_name").toString();
    out->movePhone = dlg.DBGridEh1->value("F_movephone").toString();
    return true;
}
