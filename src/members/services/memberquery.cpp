/*
 * Builds the member-list statements as SQL text paired with bound parameters. Each builder starts
 * from a base select whose first condition lets every further condition begin with "and". It
 * appends one clause per filled filter and pushes that clause's values into params in the same
 * order as its placeholders, then closes with an order by. The helpers add LIKE, date-range and
 * birthday clauses. The file also supplies the box texts and the values the category panel lists.
 */
#include "members/services/memberquery.h"
#include "data/likepattern.h"
#include <QSqlQuery>

namespace MemberQuery {

namespace {
// Appended when withdrawn members are to be hidden: only rows whose F_useFlag is 0 remain.
const char* const kWithdrawnHidden = "and F_useFlag = 0 ";

// "and <column> like ? ESCAPE" with the pattern.
void addLike(MemberStatement& s, const char* column, const QString& pattern)
{
    // The clause and its pattern are added together so placeholders and params stay paired.
    s.sql += QStringLiteral("and %1 like ?").arg(column) + Like::kEscape;
    s.params << pattern;
}

void addRange(MemberStatement& s, const char* column, const DateRange& r)
{
    if (!r.active())
        return;
    // A missing end is replaced by a far-off bound, so one clause shape covers open and closed
    // ranges. The first ten characters of the column are compared as yyyy-MM-dd text, whose string
    // order matches date order.
    const QString from = r.fromSet ? r.from.toString("yyyy-MM-dd") : QStringLiteral("1900-08-14");
    const QString to = r.toSet ? r.to.toString("yyyy-MM-dd") : QStringLiteral("3000-08-14");
    s.sql += QStringLiteral("and (substr(%1, 1, 10) >= ? and substr(%1, 1, 10) <= ?) ").arg(column);
    s.params << from << to;
}

void addBirthdayRange(MemberStatement& s, const DateRange& r)
{
    if (!r.active())
        return;
    // Only month and day are compared, taken as characters 6–10 of F_birthday.
    const QString from = r.fromSet ? r.from.toString("MM-dd") : QStringLiteral("01-01");
    const QString to = r.toSet ? r.to.toString("MM-dd") : QStringLiteral("12-31");
    // Members without a birthday hold the unset day, whose month and day must not count.
    s.sql += QStringLiteral("and F_birthday >= '1901-08-14' ");
    // When the start comes before the end (for example March to June), both bounds must hold. A
    // December start with a January end gives from > to, so "or" matches days at or after the
    // start or at or before the end, wrapping over the new year.
    if (from <= to)
        s.sql += QStringLiteral("and (substr(F_birthday, 6, 5) >= ? and substr(F_birthday, 6, 5) <= ?) ");
    else
        s.sql += QStringLiteral("and (substr(F_birthday, 6, 5) >= ? or substr(F_birthday, 6, 5) <= ?) ");
    s.params << from << to;
}
}

QStringList searchTypeNames()
{
    return {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("电话"), QStringLiteral("备注")};
}

QStringList panelTypeNames()
{
    return {QStringLiteral("会员级别"), QStringLiteral("办卡类型"), QStringLiteral("性    别"), QStringLiteral("民    族")};
}

MemberStatement quickSearch(const QuickSearch& search)
{
    MemberStatement s{QStringLiteral("select * from t_member where (1=1) "), {}};
    const QString text = search.text.trimmed();
    // NoSearch and any other value add no text condition, so the list shows every row that passes
    // the other filters.
    switch (search.type) {
    case ByCard:
        addLike(s, "F_HYcode", Like::contains(text));
        break;
    case ByName:
        addLike(s, "F_name", Like::contains(text));
        break;
    case ByPhone:
        // One parenthesized pair of LIKEs, so the "or" cannot escape the surrounding "and"
        // conditions; the same pattern is bound twice, once per placeholder.
        s.sql += QStringLiteral("and (F_movePhone like ?") + Like::kEscape + QStringLiteral("or F_homePhone like ?")
            + Like::kEscape + ") ";
        s.params << Like::contains(text) << Like::contains(text);
        break;
    case ByNote:
        addLike(s, "F_unit", Like::contains(text));
        break;
    default:
        break;
    }
    if (!search.panelAll) {
        // The array order follows PanelType; a panelType outside 0..3 adds no condition instead of
        // indexing past the array.
        static const char* const columns[] = {"F_jibie", "F_IFnew", "F_sex", "F_minZu"};
        if (search.panelType >= 0 && search.panelType < 4) {
            s.sql += QStringLiteral("and %1 = ? ").arg(columns[search.panelType]);
            s.params << search.panelValue;
        }
    }
    if (!search.includeWithdrawn)
        s.sql += kWithdrawnHidden;
    s.sql += QStringLiteral("order by F_ID");
    return s;
}

SqlValue<QStringList> panelValues(int panelType)
{
    // The sex panel is a fixed list and runs no query.
    if (panelType == PanelSex)
        return QStringList{QStringLiteral("男"), QStringLiteral("女")};
    // The sex slot is null because that type is answered above; out-of-range types give an empty
    // list.
    static const char* const columns[] = {"F_jibie", "F_IFnew", nullptr, "F_minzu"};
    if (panelType < 0 || panelType > 3 || !columns[panelType])
        return QStringList{};
    const QString column = columns[panelType];
    // Blank values are left out, and each distinct value appears once.
    return Sql::rows<QString>(
        QStringLiteral("select distinct %1 as F_name from t_Member where (%1 <> '') group by %1").arg(column), {},
        [](const QSqlQuery& q) { return q.value(0).toString(); });
}

MemberStatement advancedSearch(const MemberCriteria& c, bool includeWithdrawn)
{
    MemberStatement s{QStringLiteral("select * from t_member where (1=1) "), {}};
    // Both lambdas trim the box text and add nothing for an empty box. contains matches anywhere
    // in the column; prefix matches only at its start.
    auto contains = [&s](const char* column, const QString& value) {
        if (!value.trimmed().isEmpty())
            addLike(s, column, Like::contains(value.trimmed()));
    };
    auto prefix = [&s](const char* column, const QString& value) {
        if (!value.trimmed().isEmpty())
            addLike(s, column, Like::prefix(value.trimmed()));
    };
    contains("F_name", c.name);
    prefix("F_sex", c.sex);
    prefix("F_movephone", c.movePhone);
    prefix("F_type", c.type);
    prefix("F_minzu", c.minzu);
    contains("F_unit", c.unit);
    prefix("F_postcode", c.postcode);
    contains("F_address", c.address);
    prefix("F_homephone", c.homePhone);
    contains("F_email", c.email);
    prefix("F_hycode", c.card);
    prefix("F_jibie", c.level);
    if (!c.kind.trimmed().isEmpty()) {
        // The card kind is matched exactly, not with LIKE.
        s.sql += QStringLiteral("and F_IFnew = ? ");
        s.params << c.kind.trimmed();
    }
    addRange(s, "F_fromDate", c.issued);
    addRange(s, "F_toDate", c.expires);
    addBirthdayRange(s, c.birthday);
    if (!includeWithdrawn)
        s.sql += kWithdrawnHidden;
    s.sql += QStringLiteral("order by F_ID");
    return s;
}

MemberStatement picker(const QString& kind, const QString& level, const QString& text)
{
    // Withdrawn members are excluded in the base condition, with no switch to include them.
    MemberStatement s{QStringLiteral("select * from t_member where F_useFlag = 0 "), {}};
    if (!kind.trimmed().isEmpty())
        addLike(s, "F_IFnew", Like::prefix(kind.trimmed()));
    if (!level.trimmed().isEmpty())
        addLike(s, "F_jibie", Like::prefix(level.trimmed()));
    const QString x = text.trimmed();
    if (!x.isEmpty()) {
        QStringList parts;
        // One LIKE per column joined with "or" inside parentheses; the same contains-pattern is
        // pushed once per column, six times in all.
        for (const char* column : {"F_HYcode", "F_name", "F_movePhone", "F_homePhone", "F_unit", "F_address"}) {
            parts << QStringLiteral("%1 like ?").arg(column) + Like::kEscape;
            s.params << Like::contains(x);
        }
        s.sql += "and (" + parts.join("or ") + ") ";
    }
    s.sql += QStringLiteral("order by F_HYcode");
    return s;
}

MemberStatement cardHistory(const QString& card)
{
    const QString key = card.trimmed();
    if (key.isEmpty())
        return {QStringLiteral("select * from t_xuFeiRec where 1 = 0"), {}};
    return {QStringLiteral("select * from t_xuFeiRec where F_HYcode = ? order by F_ID"), {key}};
}

}
