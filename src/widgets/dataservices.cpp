#include "widgets/dataservices.h"
#include "widgets/datecheckedit.h"
#include "widgets/helperlib.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTreeWidget>

namespace Dm {

const char* const kDbFailed = "操作失败，请检查数据连接... ";
const char* const kDeleteFailed = "删除操作失败，请检查数据连接... ";
const char* const kOpenFailed = "打开操作失败，请检查数据连接... ";
const char* const kSaveFailed = "保存失败，请检测数据库连接！";

bool Report(const SqlStatus& status, const char* message)
{
    if (!status)
        ShowMess(QString::fromUtf8(message), MessageKind::Error);
    return bool(status);
}

QString FailureText(const QString& message, const QString& databaseText)
{
    const QString text = databaseText.trimmed();
    return text.isEmpty() ? message : message + QLatin1Char('\n') + text;
}

bool ExecSql(const QString& sql, const QVariantList& params) { return Report(Sql::exec(sql, params)); }

bool DeleteById(const QString& table, int id)
{
    // The table name comes from the program, never from input.
    return Report(Sql::exec("delete from " + table + " where F_ID = ?", {id}), kDeleteFailed);
}

QString LookupText(const QString& sql, const QVariantList& params)
{
    return ValueOr(Sql::text(sql, params), QString());
}

int LookupInt(const QString& sql, const QVariantList& params) { return ValueOr(Sql::integer(sql, params), 0); }

double LookupFloat(const QString& sql, const QVariantList& params)
{
    return ValueOr(Sql::number(sql, params), 0.0);
}

bool OpenQuery(QSqlQuery& query, const QString& sql, const QVariantList& params)
{
    return Report(Sql::run(query, sql, params), kOpenFailed);
}

bool OpenQuery(QSqlQueryModel* model, const QString& sql, const QVariantList& params)
{
    return Report(Sql::fill(model, sql, params), kOpenFailed);
}

void FillCombo(const QString& sql, QComboBox* combo, const QVariantList& params)
{
    FillCombo(combo, ValueOr(Sql::texts(sql, params), QStringList()));
}

void FillCombo(QComboBox* combo, const QStringList& entries)
{
    combo->clear();
    combo->addItem(QString());
    for (const QString& text : entries)
        if (!text.trimmed().isEmpty())
            combo->addItem(text);
}

namespace {
class ComboRefill : public QObject {
public:
    ComboRefill(QComboBox* combo, std::function<SqlValue<QStringList>()> entries, const char* message)
        : QObject(combo), m_combo(combo), m_entries(std::move(entries)), m_message(message)
    {
        combo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The focus coming back from the box's own list is no entry: a refill then would reset
        // the list under the entry being picked.
        if (watched == m_combo && event->type() == QEvent::FocusIn
            && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason
            && !m_combo->view()->isVisible())
            refill();
        return false;
    }

private:
    void refill()
    {
        const QSignalBlocker block(m_combo);
        const QString text = m_combo->currentText();
        FillCombo(m_combo, ValueOr(m_entries(), QStringList(), m_message));
        const int at = m_combo->findText(text, Qt::MatchFixedString);
        if (at >= 0)
            m_combo->setCurrentIndex(at);
        if (m_combo->isEditable())
            m_combo->setEditText(text);
    }

    QComboBox* m_combo;
    std::function<SqlValue<QStringList>()> m_entries;
    const char* m_message;
};
}

void RefillComboOnFocus(QComboBox* combo, std::function<SqlValue<QStringList>()> entries, const char* message)
{
    new ComboRefill(combo, std::move(entries), message);
}

void RefillComboOnFocus(QComboBox* combo, const QString& sql, const QVariantList& params)
{
    RefillComboOnFocus(combo, [sql, params] { return Sql::texts(sql, params); }, kDbFailed);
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

bool HasLimit(const QString& code) { return ValueOr(Permissions::granted(code), false); }

bool Allowed(const QString& code) { return ValueOr(Permissions::allowed(code), false); }

QString NextDocCode(const QString& query, const QVariantList& params, const QString& prefix, int digits)
{
    return ValueOr(Numbering::nextDocCode(query, params, prefix, digits), QString());
}

QString NextDocCodeFor(const QString& table, const QString& field, const QString& prefix)
{
    return ValueOr(Numbering::nextDocCodeFor(table, field, prefix), QString());
}

QString NextCode(const QString& query, int digits, const QVariantList& params)
{
    return ValueOr(Numbering::nextCode(query, digits, params), QString());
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
    const SqlValue<QList<CodeTree::Node>> nodes = CodeTree::nodes(flag);
    if (!Report(nodes))
        return;
    QTreeWidgetItem* last = root;
    int prevLength = 0;
    for (const CodeTree::Node& n : *nodes.value) {
        const int length = int(n.code.size());
        QTreeWidgetItem* node = makeNode(length, n.code, n.name, n.likeCode);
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
    return ValueOr(CodeTree::nextCode(code, flag, mode), QString());
}

} // namespace Dm
