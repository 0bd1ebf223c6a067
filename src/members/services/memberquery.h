#pragma once
#include "data/sql.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The statements of the member lists. Typed values are bound, LIKE patterns escaped.
struct MemberStatement {
    QString sql;
    QVariantList params;
};

namespace MemberQuery {

// Quick search types of the member list, in the order of its box.
enum SearchType { NoSearch = -1, ByCard = 0, ByName = 1, ByPhone = 2, ByNote = 3 };
// Types of the category panel, in the order of its box.
enum PanelType { PanelLevel = 0, PanelKind = 1, PanelSex = 2, PanelMinzu = 3 };

QStringList searchTypeNames();  // "编号", "姓名", "电话", "备注"
QStringList panelTypeNames();   // "会员级别", "办卡类型", "性    别", "民    族"

struct QuickSearch {
    int type = NoSearch;
    QString text;
    int panelType = PanelLevel;
    bool panelAll = true;   // the panel's first row "全部": no condition
    QString panelValue;
    bool includeWithdrawn = false;
};
MemberStatement quickSearch(const QuickSearch& search);

// The values the category panel lists for a type (after its "全部" row).
SqlValue<QStringList> panelValues(int panelType);

// A range of the member query dialog; an end not set is open.
struct DateRange {
    bool fromSet = false;
    QDate from;
    bool toSet = false;
    QDate to;
    bool active() const { return fromSet || toSet; }
};

// The boxes of the member query dialog; empty boxes add no condition.
struct MemberCriteria {
    QString name, sex, movePhone, type, minzu, unit, postcode, address, homePhone, email, card, level, kind;
    DateRange issued;   // F_fromDate
    DateRange expires;  // F_toDate
    DateRange birthday; // by month and day; wraps over the new year when the end comes first
};
MemberStatement advancedSearch(const MemberCriteria& criteria, bool includeWithdrawn);

// The member picker: usable members (not withdrawn) filtered by card kind, level and a text
// found in the card number, name, telephones, company or address; by card number.
MemberStatement picker(const QString& kind, const QString& level, const QString& text);

// The card history of one card (top-ups and transfers); nothing for an empty card number.
MemberStatement cardHistory(const QString& card);

}
