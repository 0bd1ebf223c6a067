/*
 * Wraps the data layer's calls so that screens get plain results. Each wrapper passes the call's
 * status or value through Report or ValueOr, which shows an error box on failure and yields false,
 * an empty string, zero or an empty list. FillCombo loads a combo box with a leading empty entry.
 * RefillComboOnFocus attaches a ComboRefill filter that reloads the list when the box gains focus
 * from elsewhere and keeps the text shown. SelectComboText then picks an entry by trimmed,
 * case-insensitive text.
 */
#include "widgets/dataservices.h"
#include "widgets/datecheckedit.h"
#include "widgets/prompts.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace DmShow {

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

// The database text is trimmed before the test, so whitespace-only text counts as none: message
// "M" with " x\n" gives "M\nx", and with "  " gives "M".
QString FailureText(const QString& message, const QString& databaseText)
{
    const QString text = databaseText.trimmed();
    return text.isEmpty() ? message : message + QLatin1Char('\n') + text;
}

// Uses the default message kDbFailed, unlike the delete and open wrappers, which pass their own.
bool ExecSql(const QString& sql, const QVariantList& params) { return Report(Sql::exec(sql, params)); }

bool DeleteById(const QString& table, int id)
{
    return Report(Records::removeById(table, id), kDeleteFailed);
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

// Clearing first means each call replaces the list rather than appending to it. Blankness is
// tested on the trimmed text, but the entry is added untrimmed and duplicates stay: {"A", " ", "
// B"} gives "", "A", " B".
void FillCombo(QComboBox* combo, const QStringList& entries)
{
    combo->clear();
    combo->addItem(QString());
    for (const QString& text : entries)
        if (!text.trimmed().isEmpty())
            combo->addItem(text);
}

void FillCombo(QComboBox* combo, const SqlValue<QStringList>& entries)
{
    FillCombo(combo, ValueOr(entries, QStringList()));
}

namespace {
// Lives as the box's child, so it is destroyed with the box; message must stay valid that long, as
// the shared constants do. Each RefillComboOnFocus call adds another filter.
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
        // The box's signals are blocked while it is cleared and refilled, so screens listening for
        // index or text changes see no passing empty selection.
        const QSignalBlocker block(m_combo);
        const QString text = m_combo->currentText();
        FillCombo(m_combo, ValueOr(m_entries(), QStringList(), m_message));
        // MatchFixedString compares without case. With no match the box stays on the empty entry
        // added first, and an editable box still gets the old text back below.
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
    // sql and params are captured by value, since the query runs again at each later focus.
    RefillComboOnFocus(combo, [sql, params] { return Sql::texts(sql, params); }, kDbFailed);
}

void SelectComboText(const QString& text, QComboBox* combo)
{
    const QString wanted = text.trimmed();
    for (int i = 0; i < combo->count(); ++i) {
        // An empty text matches the empty entry that FillCombo puts first, so passing it clears
        // the selection; the edit text takes the item's own untrimmed spelling.
        if (combo->itemText(i).trimmed().compare(wanted, Qt::CaseInsensitive) == 0) {
            combo->setCurrentIndex(i);
            if (combo->isEditable())
                combo->setEditText(combo->itemText(i));
            return;
        }
    }
}

// Both permission checks answer false when the lookup fails, after showing the error.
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
    return Dm::DateRangeText(from->date(), from->isChecked(), to->date(), to->isChecked(), caption);
}

} // namespace DmShow
