#include "data/datamodule.h"
#include "app/helperlib/helperlib.h"
#include "data/clock.h"
#include "data/database.h"
#include "data/datecheckedit.h"
#include "data/session.h"
#include <QComboBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTreeWidget>

namespace Dm {

const char* const kDbFailed = "操作失败，请检查数据连接... ";
const char* const kDeleteFailed = "删除操作失败，请检查数据连接... ";
const char* const kOpenFailed = "打开操作失败，请检查数据连接... ";
const char* const kSaveFailed = "保存失败，请检测数据库连接！";

bool Run(QSqlQuery& query, const QString& sql, const QVariantList& params)
{
    // A connection closed for compaction or a restore comes back on the next access.
    if (!Db::isOpen() && !Db::path().isEmpty())
        Db::open(Db::path());
    query = QSqlQuery(Db::connection());
    if (!Db::isOpen())
        return false;
    if (!query.prepare(sql)) {
        qWarning("SQL prepare failed: %s | %s", qPrintable(query.lastError().text()), qPrintable(sql));
        return false;
    }
    for (const QVariant& v : params)
        query.addBindValue(v);
    if (!query.exec()) {
        qWarning("SQL failed: %s | %s", qPrintable(query.lastError().text()), qPrintable(sql));
        return false;
    }
    return true;
}

bool ExecSql(const QString& sql, const QVariantList& params)
{
    QSqlQuery q;
    if (Run(q, sql, params))
        return true;
    ShowMess(kDbFailed, 3);
    return false;
}

bool DeleteById(const QString& table, int id)
{
    QSqlQuery q;
    // The table name comes from the program, never from input.
    if (Run(q, "delete from " + table + " where F_ID = ?", {id}))
        return true;
    ShowMess(kDeleteFailed, 3);
    return false;
}

namespace {
bool firstValue(const QString& sql, const QVariantList& params, QVariant* value)
{
    QSqlQuery q;
    if (!Run(q, sql, params)) {
        ShowMess(kDbFailed, 3);
        return false;
    }
    if (q.next())
        *value = q.value(0);
    return true;
}
}

QString LookupText(const QString& sql, const QVariantList& params)
{
    QVariant v;
    firstValue(sql, params, &v);
    return v.isNull() ? QString() : v.toString();
}

int LookupInt(const QString& sql, const QVariantList& params)
{
    QVariant v;
    firstValue(sql, params, &v);
    return v.isNull() ? 0 : v.toInt();
}

double LookupFloat(const QString& sql, const QVariantList& params)
{
    QVariant v;
    firstValue(sql, params, &v);
    return v.isNull() ? 0.0 : v.toDouble();
}

bool OpenQuery(QSqlQuery& query, const QString& sql, const QVariantList& params)
{
    if (Run(query, sql, params))
        return true;
    ShowMess(kOpenFailed, 3);
    return false;
}

bool OpenQuery(QSqlQueryModel* model, const QString& sql, const QVariantList& params)
{
    QSqlQuery q;
    if (!Run(q, sql, params)) {
        ShowMess(kOpenFailed, 3);
        return false;
    }
    model->setQuery(std::move(q));
    while (model->canFetchMore())
        model->fetchMore();
    return true;
}

void FillCombo(const QString& sql, QComboBox* combo, const QVariantList& params)
{
    combo->clear();
    combo->addItem(QString());
    QSqlQuery q;
    if (!Run(q, sql, params)) {
        ShowMess(kDbFailed, 3);
        return;
    }
    while (q.next()) {
        const QString text = q.value(0).toString();
        if (!text.trimmed().isEmpty())
            combo->addItem(text);
    }
}

void SelectComboText(const QString& text, QComboBox* combo)
{
    const QString wanted = text.trimmed();
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).trimmed().compare(wanted, Qt::CaseInsensitive) == 0) {
            combo->setCurrentIndex(i);
            if (combo->isEditable())
                combo->setEditText(combo->itemText(i));
            return;
        }
    }
}

void WriteLog(const QString& text)
{
    QSqlQuery q;
    Run(q, "insert into LogRec(F_EmpName,F_OperType,F_OperDate) values(?,?,?)",
        {Login().OperName, text, Clock::now().toString("yyyy-MM-dd HH:mm:ss")});
}

bool HasLimit(const QString& code)
{
    return LookupInt("Select o.F_ID from OperLimit as O left join Limits as l On O.F_lmtName = L.F_name "
                     "Where (O.F_OperName = ?) And (l.F_code = ?)",
                     {Login().OperName, code})
        > 0;
}

bool Allowed(const QString& code) { return Login().isAdministrator() || HasLimit(code); }

QString NumberFormat(int decimals, int style)
{
    if (style == 1)
        return "0." + QString(qMax(0, decimals), '#');
    if (style == 2 || style == 3) {
        QString tail;
        for (int i = 0; i < decimals; ++i)
            tail += i < 2 ? '0' : '#';
        return ",0." + tail;
    }
    return {};
}

QString IncrementDigits(const QString& tail)
{
    // Decimal text arithmetic so long tails never overflow an integer.
    QString digits = "1" + tail;
    int i = digits.size() - 1;
    while (i >= 0) {
        if (!digits[i].isDigit())
            break;
        if (digits[i] == '9') {
            digits[i] = '0';
            --i;
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            break;
        }
    }
    if (i < 0)
        digits.prepend('1');
    return digits.mid(1);
}

namespace {
QString nextFromLast(const QString& last, const QString& emptyHead, int digits)
{
    QString head, tail;
    if (!last.isEmpty()) {
        head = last.left(qMax(0, last.size() - digits));
        tail = last.right(digits);
    } else {
        head = emptyHead;
        tail = QString(digits, '0');
    }
    return head + IncrementDigits(tail);
}
}

QString NextDocCode(const QString& query, const QVariantList& params, const QString& prefix, int digits)
{
    const QString last = LookupText(query, params);
    return nextFromLast(last, prefix + Clock::today().toString("yyyyMM"), digits);
}

QString NextSerial(const QString& serial)
{
    if (serial.isEmpty())
        return QStringLiteral("001");
    const QString next = IncrementDigits(serial);
    // All nines carry into a new leading digit: 999 -> 1000 (0999 -> 1000 needs no new one).
    return next.count('0') == next.size() ? "1" + next : next;
}

QString NextDocCodeFor(const QStringList& tables, const QString& field, const QString& prefix)
{
    const QString month = prefix + Clock::today().toString("yyyyMM");
    // Table and column names come from the program; the month is bound.
    QStringList parts;
    QVariantList params;
    for (const QString& table : tables) {
        parts << "select " + field + " as c from " + table + " where " + field + " like ? and length(" + field
                + ") > ? and substr(" + field + ", ?) not glob '*[^0-9]*'";
        params << month + "%" << int(month.size()) << int(month.size()) + 1;
    }
    QSqlQuery q;
    if (!Run(q, "select c from (" + parts.join(" union all ") + ") order by length(c) desc, c desc limit 1", params))
        return {};
    const QString last = q.next() ? q.value(0).toString() : QString();
    return month + NextSerial(last.mid(month.size()));
}

QString NextDocCodeFor(const QString& table, const QString& field, const QString& prefix)
{
    return NextDocCodeFor(QStringList{table}, field, prefix);
}

QString NextCode(const QString& query, int digits, const QVariantList& params)
{
    return nextFromLast(LookupText(query, params), QString(), digits);
}

bool IsAllDigits(const QString& text)
{
    for (QChar c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

QString DateRangeText(const QDate& from, bool fromChecked, const QDate& to, bool toChecked,
                      const QString& caption)
{
    const QString cap = caption.trimmed().isEmpty() ? QStringLiteral("统计") : caption;
    const QString f = fromChecked ? from.toString("yyyy年MM月dd日") : QStringLiteral("启用系统");
    const QString t = toChecked ? to.toString("yyyy年MM月dd日") : QStringLiteral("记帐最后一天");
    return cap + QStringLiteral("日期：自 ") + f + QStringLiteral(" 至 ") + t;
}

QString DateRangeText(const DateCheckEdit* from, const DateCheckEdit* to, const QString& caption)
{
    return DateRangeText(from->date(), from->isChecked(), to->date(), to->isChecked(), caption);
}

namespace {
QTreeWidgetItem* makeNode(int length, const QString& code, const QString& name, const QString& like)
{
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setData(0, RoleLength, length);
    item->setData(0, RoleCode, code);
    item->setData(0, RoleName, name);
    item->setData(0, RoleLikeCode, like);
    return item;
}

void addSibling(QTreeWidget* tree, QTreeWidgetItem* of, QTreeWidgetItem* node)
{
    if (of->parent())
        of->parent()->addChild(node);
    else
        tree->addTopLevelItem(node);
}
}

void LoadCodeTree(QTreeWidget* tree, const QString& rootCaption, const QString& flag)
{
    tree->clear();
    QTreeWidgetItem* root = makeNode(0, "000", rootCaption, "\\\\");
    tree->addTopLevelItem(root);
    QSqlQuery q;
    if (!Run(q, "select F_code,F_name,F_likecode from t_treecode where F_flag = ? order by F_code", {flag})) {
        ShowMess(kDbFailed, 3);
        return;
    }
    QTreeWidgetItem* last = root;
    int prevLength = 0;
    while (q.next()) {
        const QString code = q.value(0).toString();
        const int length = code.size();
        QTreeWidgetItem* node = makeNode(length, code, q.value(1).toString(), q.value(2).toString());
        if (length > prevLength) {
            last->addChild(node);
        } else if (length == prevLength) {
            addSibling(tree, last, node);
        } else {
            QTreeWidgetItem* at = last;
            while (at->parent() && prevLength > length) {
                at = at->parent();
                prevLength = at->data(0, RoleLength).toInt();
            }
            // A row whose parent row is missing hangs under the nearest shorter node
            // instead of becoming a second top-level item beside the root.
            if (prevLength == length)
                addSibling(tree, at, node);
            else
                at->addChild(node);
        }
        if (length == 3)
            node->setExpanded(true);
        last = node;
        prevLength = length;
    }
    root->setExpanded(true);
}

QString CodeTreePath(const QTreeWidgetItem* node, int mode)
{
    const QTreeWidgetItem* start = mode == 1 ? node : (node ? node->parent() : nullptr);
    QStringList names;
    for (const QTreeWidgetItem* n = start; n && n->parent(); n = n->parent())
        names.prepend(n->data(0, RoleName).toString());
    QString path = "\\";
    for (const QString& name : names)
        path += "\\" + name;
    return path;
}

QString NextTreeCode(const QString& code, const QString& flag, int mode)
{
    // The parent's code: the sibling's code without its last segment, or the node's own code.
    const QString parent = mode == 1 ? code.left(qMax(0, code.size() - 3)) : code;
    // Only direct children count: grandchildren are longer, the parent itself shorter.
    const QString greatest = LookupText("select Max(F_code) from t_treecode where F_flag = ? "
                                        "and length(F_code) = ? and substr(F_code, 1, ?) = ?",
                                        {flag, parent.size() + 3, parent.size(), parent});
    if (greatest.size() < 3)
        return parent + QStringLiteral("001");
    const QString tail = IncrementDigits(greatest.right(3));
    // After 999 the segment would wrap to 000 and repeat a code in use: no code is left.
    if (tail == QLatin1String("000"))
        return {};
    return parent + tail;
}

} // namespace Dm
