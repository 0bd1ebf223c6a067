#include "data/sqlpagemodel.h"
#include "data/database.h"
#include "data/sql.h"
#include "data/numberformat.h"
#include "data/workprogress.h"
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <limits>

namespace {
// Reading on with the open statement beats a new one unless the jump is longer than this.
constexpr int kSkipRows = 8 * SqlPageModel::kPageRows;
// Pages one jump reads.
constexpr int kJumpPages = 16;
// A mark taking longer than this means the order is not served by an index.
constexpr int kSlowMarkMs = 50;

QString quoted(const QString& identifier)
{
    QString inner = identifier;
    inner.replace('"', QLatin1String("\"\""));
    return '"' + inner + '"';
}

int compareValues(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    bool okA = false, okB = false;
    const double da = a.toDouble(&okA), db = b.toDouble(&okB);
    if ((IsNumericValue(a) || IsNumericValue(b)) && okA && okB)
        return da < db ? -1 : (da > db ? 1 : 0);
    return QString::localeAwareCompare(a.toString(), b.toString());
}

// The identities of a result's rows ordered by a field, then by the result's own order.
QString sortedIdsSql(const PagedQuery& q, const QString& identity, const QString& field, bool descending)
{
    QString order = quoted(field) + (descending ? QStringLiteral(" desc") : QString());
    for (const SortTerm& t : q.order)
        order += ", " + t.expr + (t.descending ? QStringLiteral(" desc") : QString());
    return "select paged." + identity + " from (" + q.select + ") as paged order by " + order;
}
}

SqlPageModel::SqlPageModel(QObject* parent) : QAbstractTableModel(parent)
{
    m_marker.setInterval(0);
    connect(&m_marker, &QTimer::timeout, this, [this] {
        // a few milliseconds at a time, so that the window stays responsive
        if (!extendMarks(m_rowCount - 1, 8) || m_marksDone)
            m_marker.stop();
    });
}

bool SqlPageModel::run(QSqlQuery& q, const QString& sql, const QVariantList& params) const
{
    q = QSqlQuery();
    q.setForwardOnly(true);
    const SqlStatus status = Sql::run(q, sql, params);
    if (!status)
        m_error = status.error + " | " + sql;
    return bool(status);
}

bool SqlPageModel::readRows(QSqlQuery& q, int count, QList<Row>* out, Key* lastKey) const
{
    const int keys = m_keyset ? int(m_order.size()) : 0;
    const int all = q.record().count();
    const int columns = all - keys;
    while ((count < 0 || out->size() < count) && q.next()) {
        Row row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << q.value(c);
        out->append(std::move(row));
        if (lastKey && keys > 0) {
            lastKey->clear();
            for (int c = columns; c < all; ++c)
                lastKey->append(q.value(c));
        }
    }
    if (q.lastError().isValid()) {
        m_error = q.lastError().text();
        return false;
    }
    return true;
}

QString SqlPageModel::rowsSelect() const
{
    if (m_query.table.isEmpty())
        return m_query.select;
    return "select " + (m_query.columns.isEmpty() ? QStringLiteral("*") : m_query.columns) + " from " + m_query.table;
}

QString SqlPageModel::orderText(bool reversed) const
{
    QStringList terms;
    // The order rows were written in: SQLite's rowid; on the server the row's place in the
    // table, which is that order for a table only ever inserted into (the reports' scratch
    // tables).
    const bool server = Db::isServer();
    for (const SortTerm& t : m_order)
        terms << (server && t.expr == QLatin1String("rowid") ? QStringLiteral("ctid") : t.expr)
                + ((t.descending != reversed) ? QLatin1String(" desc") : QLatin1String(""));
    return terms.join(QLatin1String(", "));
}

QString SqlPageModel::keysSelect(bool withRows) const
{
    QStringList keys;
    for (int i = 0; i < m_order.size(); ++i)
        keys << m_order[i].expr + " as hewu_k" + QString::number(i);
    if (!m_query.table.isEmpty())
        return "select " + (withRows ? (m_query.columns.isEmpty() ? QStringLiteral("*") : m_query.columns) + ", " : QString())
            + keys.join(", ") + " from " + m_query.table;
    return "select " + QString(withRows ? "paged.*, " : "") + keys.join(", ") + " from (" + m_query.select + ") as paged";
}

// The rows that come after the one with these values: after it in the first term, or equal in
// it and after it in the second, and so on. Nulls come first in an ascending order on SQLite
// and last on the server, as each orders them by default. A bound on the first term alone
// comes first, so that an index on it narrows the search.
QString SqlPageModel::afterKey(const Key& key, QVariantList* params) const
{
    const bool nullsLargest = Db::isServer();
    QStringList alternatives;
    QString equal;
    QVariantList equalParams;
    QString bound;
    QVariantList boundParams, alternativeParams;
    for (int i = 0; i < m_order.size() && i < key.size(); ++i) {
        const QString& t = m_order[i].expr;
        const QVariant& v = key[i];
        const bool larger = !m_order[i].descending; // "after" is larger
        QString after;
        QVariantList afterParams;
        if (v.isNull()) {
            if (nullsLargest != larger)
                after = t + " is not null";
        } else {
            const QString op = larger ? QStringLiteral(" > ?") : QStringLiteral(" < ?");
            after = nullsLargest == larger ? "(" + t + op + " or " + t + " is null)" : t + op;
            afterParams << v;
            if (i == 0 && nullsLargest != larger) {
                bound = t + (larger ? " >= ?" : " <= ?") + " and ";
                boundParams << v;
            }
        }
        if (!after.isEmpty()) {
            alternatives << "(" + equal + after + ")";
            alternativeParams += equalParams + afterParams;
        }
        equal += v.isNull() ? t + " is null and " : t + " = ? and ";
        if (!v.isNull())
            equalParams << v;
    }
    if (alternatives.isEmpty())
        return QStringLiteral("1 = 0");
    *params += boundParams + alternativeParams;
    return bound + "(" + alternatives.join(" or ") + ")";
}

QString SqlPageModel::seekSql(qint64 from, bool withRows, QVariantList* params) const
{
    *params = m_query.params;
    QString sql = keysSelect(withRows);
    if (from >= 0)
        sql += " where " + afterKey(m_keys.at(from), params);
    return sql + " order by " + orderText(false);
}

bool SqlPageModel::extendMarks(qint64 target, int budgetMs) const
{
    if (!m_keyset || m_marksDone)
        return true;
    QElapsedTimer clock;
    clock.start();
    const auto finished = [&] {
        if (m_markedTo + kMarkRows > m_rowCount - 1)
            m_marksDone = true;
        return m_marksDone || target - m_markedTo <= kMarkRows
            || (budgetMs >= 0 && clock.elapsed() >= budgetMs);
    };
    // Each mark is one short statement that steps over kMarkRows keys from the last one, when
    // an index serves the order. An order that needs a sort of every row takes no marks: a
    // jump then reads only its block, sorting the rows after the nearest known one.
    while (!finished()) {
        QElapsedTimer stepClock;
        stepClock.start();
        QVariantList params;
        const QString sql = seekSql(m_markedTo, false, &params) + " limit 1 offset ?";
        QSqlQuery q;
        if (!run(q, sql, params << kMarkRows - 1))
            return false;
        if (!q.next()) {
            if (q.lastError().isValid()) {
                m_error = q.lastError().text();
                return false;
            }
            m_marksDone = true;
            break;
        }
        Key key;
        for (int c = 0; c < m_order.size(); ++c)
            key << q.value(c);
        m_markedTo += kMarkRows;
        m_keys[m_markedTo] = std::move(key);
        if (stepClock.elapsed() > kSlowMarkMs && !ownOrder())
            m_marksDone = true;
    }
    return true;
}

bool SqlPageModel::ownOrder() const
{
    if (m_order.size() != m_query.order.size())
        return false;
    for (int i = 0; i < m_order.size(); ++i)
        if (m_order[i].expr != m_query.order[i].expr || m_order[i].descending != m_query.order[i].descending)
            return false;
    return true;
}

void SqlPageModel::startMarking()
{
    m_marker.stop();
    // The result's own order is served by an index; a column's order is marked once its first
    // rows showed that one is (see loadPage()).
    if (m_keyset && !m_marksDone && m_rowCount > kMarkRows && ownOrder())
        m_marker.start();
}

bool SqlPageModel::pauseMarking()
{
    const bool active = m_marker.isActive();
    m_marker.stop();
    return active;
}

void SqlPageModel::resumeMarking()
{
    if (m_keyset && !m_marksDone && m_rowCount > kMarkRows)
        m_marker.start();
}

void SqlPageModel::resetKeys()
{
    m_marker.stop();
    m_keys.clear();
    m_markedTo = -1;
    m_marksDone = false;
}

bool SqlPageModel::openCursorAt(qint64 row, qint64 rows, QSqlQuery& q) const
{
    if (byRowid()) // rowid n is row n - 1
        return run(q, rowsSelect() + " where rowid > ? order by rowid", {row});
    if (m_keyset) {
        // Seek right after the nearest row before this one whose values are known.
        auto known = [&] {
            auto it = m_keys.lower_bound(row);
            return it == m_keys.begin() ? qint64(-1) : std::prev(it)->first;
        };
        qint64 from = known();
        if (row - 1 - from > kMarkRows) {
            if (!extendMarks(row - 1, -1))
                return false;
            from = known();
        }
        // Limited when near a known row, so that an order needing a sort keeps only these rows
        // (and an index serves the first ones at once); reading on past them seeks again from
        // the last. Far from any known row a sort of everything after it beats keeping the
        // first of them.
        QVariantList params;
        const qint64 skip = row - 1 - from;
        const bool limited = rows > 0 && skip <= 2 * kMarkRows;
        QString sql = seekSql(from, true, &params);
        if (limited) {
            sql += " limit ? offset ?";
            params << rows << skip;
        } else if (skip > 0) {
            sql += Db::isServer() ? " offset ?" : " limit -1 offset ?";
            params << skip;
        }
        if (!run(q, sql, params))
            return false;
        m_cursorEnd = limited ? row + rows : -1;
        return true;
    }
    if (row == 0)
        return run(q, rowsSelect() + " order by " + orderText(false), m_query.params);
    return run(q, rowsSelect() + " order by " + orderText(false) + (Db::isServer() ? " offset ?" : " limit -1 offset ?"),
               m_query.params + QVariantList{row});
}

bool SqlPageModel::byRowid() const
{
    return !m_query.table.isEmpty() && m_order.size() == 1 && m_order[0].expr == QLatin1String("rowid")
        && !m_order[0].descending && !Db::isServer();
}

bool SqlPageModel::keysetOrder() const
{
    if (m_query.loadAll || m_order.isEmpty() || byRowid())
        return false;
    // the server's row places (ctid) are not read back as keys
    for (const SortTerm& t : m_order)
        if (t.expr == QLatin1String("rowid") && Db::isServer())
            return false;
    return true;
}

bool SqlPageModel::prepare(const PagedQuery& query, Prepared* out, QString* error, const std::atomic<bool>* stop)
{
    SqlPageModel reader; // only its statements, on this thread's connection
    reader.m_query = query;
    reader.m_order = query.order;
    *out = Prepared();
    auto failed = [&] {
        if (error)
            *error = reader.m_error;
        return false;
    };
    auto readAll = [&] {
        QSqlQuery q;
        const QString sql = reader.rowsSelect() + (reader.m_order.isEmpty() ? QString() : " order by " + reader.orderText(false));
        if (!reader.run(q, sql, query.params))
            return failed();
        const QSqlRecord rec = q.record();
        for (int c = 0; c < rec.count(); ++c)
            out->fields << rec.fieldName(c);
        while (q.next()) {
            if (stop && *stop)
                return false;
            Row row;
            row.reserve(rec.count());
            for (int c = 0; c < rec.count(); ++c)
                row << q.value(c);
            out->rows.append(std::move(row));
        }
        if (q.lastError().isValid()) {
            reader.m_error = q.lastError().text();
            return failed();
        }
        out->allRows = true;
        out->count = out->rows.size();
        return true;
    };
    if (query.loadAll)
        return readAll();
    QSqlQuery totals;
    if (!reader.run(totals, query.totalsSql, query.totalsParams))
        return failed();
    if (totals.next()) {
        out->count = totals.value(0).toLongLong();
        for (int i = 0; i < query.sumFields.size(); ++i)
            out->sums << totals.value(i + 1).toDouble();
    }
    totals.finish();
    if (stop && *stop)
        return false;
    // A few rows are read at once: then no page needs reading, however the rows are spread.
    if (out->count <= kPreparedRows && query.table.isEmpty())
        return readAll();
    reader.m_keyset = reader.keysetOrder();
    QSqlQuery first;
    if (!reader.openCursorAt(0, kJumpPages * kPageRows, first) || !reader.readRows(first, kPageRows, &out->rows, &out->lastKey))
        return failed();
    const QSqlRecord rec = first.record();
    const int columns = rec.count() - (reader.m_keyset ? int(reader.m_order.size()) : 0);
    for (int c = 0; c < columns; ++c)
        out->fields << rec.fieldName(c);
    out->firstPage = true;
    first.finish();
    // The marks a jump needs, taken here on the worker's time rather than while the window
    // idles: a jump right after opening would otherwise take them itself.
    if (reader.m_keyset && out->count > kMarkRows && !out->rows.isEmpty()) {
        reader.m_rowCount = out->count;
        while (!reader.m_marksDone) {
            if (stop && *stop)
                return false;
            if (!reader.extendMarks(out->count - 1, 50))
                return failed();
            if (out->count - 1 - reader.m_markedTo <= kMarkRows)
                break;
        }
        out->marks = std::move(reader.m_keys);
        out->markedTo = reader.m_markedTo;
        out->marksDone = reader.m_marksDone;
    }
    return true;
}

bool SqlPageModel::open(const PagedQuery& query, const Prepared* prepared)
{
    closeCursor();
    m_error.clear();
    const PagedQuery previous = m_query;
    const QList<SortTerm> previousOrder = m_order;
    const bool previousKeyset = m_keyset;
    m_query = query;
    m_order = query.order;
    std::vector<qint64>().swap(m_sortedIds);
    if (prepared && prepared->allRows)
        m_query.loadAll = true; // sorted and summed in memory from now on
    m_keyset = keysetOrder();
    auto restore = [&] {
        m_query = previous;
        m_order = previousOrder;
        m_keyset = previousKeyset;
        return false;
    };

    QSqlQuery first;
    QList<Row> rows;
    QStringList fields;
    Key lastKey;
    qint64 count = 0;
    QHash<QString, double> sums;
    if (prepared && prepared->allRows) {
        rows = prepared->rows;
        fields = prepared->fields;
        count = rows.size();
    } else if (m_query.loadAll) {
        const QString sql = rowsSelect() + (m_order.isEmpty() ? QString() : " order by " + orderText(false));
        if (!run(first, sql, query.params) || !readRows(first, -1, &rows))
            return restore();
        count = rows.size();
    } else {
        if (prepared) {
            count = prepared->count;
            for (int i = 0; i < query.sumFields.size() && i < prepared->sums.size(); ++i)
                sums.insert(query.sumFields[i].toLower(), prepared->sums[i]);
        } else {
            QSqlQuery totals;
            if (!run(totals, query.totalsSql, query.totalsParams))
                return restore();
            if (totals.next()) {
                count = totals.value(0).toLongLong();
                for (int i = 0; i < query.sumFields.size(); ++i)
                    sums.insert(query.sumFields[i].toLower(), totals.value(i + 1).toDouble());
            }
            totals.finish();
        }
        m_keys.clear(); // the first page is read from the start
        if (prepared && prepared->firstPage) {
            rows = prepared->rows;
            fields = prepared->fields;
            lastKey = prepared->lastKey;
            if (m_keyset) {
                m_keys = prepared->marks;
                m_markedTo = prepared->markedTo;
                m_marksDone = prepared->marksDone;
            }
        } else if (!openCursorAt(0, kJumpPages * kPageRows, first) || !readRows(first, kPageRows, &rows, &lastKey)) {
            return restore();
        }
    }
    if (fields.isEmpty()) {
        const QSqlRecord rec = first.record();
        const int columns = rec.count() - (m_keyset ? int(m_order.size()) : 0);
        for (int c = 0; c < columns; ++c)
            fields << rec.fieldName(c);
    }

    beginResetModel();
    m_fields = fields;
    m_rowCount = count;
    m_sums = sums;
    m_pages.clear();
    m_all.clear();
    m_pageReads = 0;
    if (m_query.loadAll) {
        m_all = std::move(rows);
    } else {
        if (m_keyset && !rows.isEmpty())
            m_keys[rows.size() - 1] = lastKey;
        storePage(0, std::move(rows));
        if (count > kPageRows && first.isActive()) {
            m_cursor = std::move(first);
            m_cursorRow = kPageRows;
        }
    }
    endResetModel();
    startMarking();
    return true;
}

void SqlPageModel::clear()
{
    closeCursor();
    beginResetModel();
    m_query = PagedQuery();
    m_order.clear();
    std::vector<qint64>().swap(m_sortedIds);
    m_keyset = false;
    m_fields.clear();
    m_rowCount = 0;
    m_sums.clear();
    m_all.clear();
    m_pages.clear();
    endResetModel();
}

void SqlPageModel::closeCursor()
{
    closePageReader();
    // the rows may change: the values known of them are forgotten
    resetKeys();
}

void SqlPageModel::closePageReader() const
{
    if (m_cursor.isActive())
        m_cursor.finish();
    m_cursor = QSqlQuery();
    m_cursorRow = -1;
    m_cursorEnd = -1;
}

int SqlPageModel::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void SqlPageModel::storePage(int page, QList<Row> rows) const
{
    if (m_pages.size() >= kCachedPages) {
        auto oldest = m_pages.begin();
        for (auto it = m_pages.begin(); it != m_pages.end(); ++it)
            if (it->used < oldest->used)
                oldest = it;
        m_pages.erase(oldest);
    }
    m_pages.insert(page, Page{std::move(rows), ++m_useClock});
}

bool SqlPageModel::readOn(qint64 count, QList<Row>* out) const
{
    Key last;
    if (!readRows(m_cursor, int(count), out, &last)) {
        closePageReader();
        return false;
    }
    m_cursorRow += out->size();
    if (m_keyset && !out->isEmpty())
        m_keys[m_cursorRow - 1] = std::move(last);
    return true;
}

bool SqlPageModel::loadPage(int page) const
{
    if (!m_sortedIds.empty())
        return loadPageByIds(page);
    const qint64 start = qint64(page) * kPageRows;
    const int n = int(std::min<qint64>(kPageRows, m_rowCount - start));
    if (n <= 0)
        return false;
    ++m_pageReads;
    QList<Row> rows;
    rows.reserve(n);
    QSqlQuery q;
    const bool reading = m_cursorRow >= 0 && m_cursorRow <= start && start - m_cursorRow <= kSkipRows
        && (m_cursorEnd < 0 || start + n <= m_cursorEnd);
    if (!reading && byRowid()) {
        // a table in display order starts reading anywhere at once
        closePageReader();
        if (!openCursorAt(start, -1, q))
            return false;
        m_cursor = std::move(q);
        m_cursorRow = start;
    }
    if (reading || byRowid()) {
        while (m_cursorRow < start && m_cursor.next())
            ++m_cursorRow;
        if (!readOn(n, &rows))
            return false;
        storePage(page, std::move(rows));
        return true;
    }
    // A jump reads a block of pages on the side the user is moving to, so that scrolling on
    // from there reads no more statements for a while.
    const int lastPage = int((m_rowCount - 1) / kPageRows);
    int first = page, last = page;
    if (m_pages.contains(page - 1) && !m_pages.contains(page + 1))
        last = std::min(lastPage, page + kJumpPages - 1);
    else if (m_pages.contains(page + 1) && !m_pages.contains(page - 1))
        first = std::max(0, page - kJumpPages + 1);
    else
        first = std::max(0, page - kJumpPages / 2), last = std::min(lastPage, page + kJumpPages / 2 - 1);
    const qint64 from = qint64(first) * kPageRows;
    const qint64 to = std::min<qint64>(m_rowCount, qint64(last + 1) * kPageRows); // rows [from, to)
    QList<Row> block;
    if (!m_keyset && m_rowCount - to < from) {
        // Without keys a statement steps over every row before the place it reads: nearer
        // the end it reads backwards from there.
        const QString sql = rowsSelect() + " order by " + orderText(true) + " limit ? offset ?";
        if (!run(q, sql, m_query.params + QVariantList{to - from, m_rowCount - to})
            || !readRows(q, int(to - from), &block))
            return false;
        std::reverse(block.begin(), block.end());
    } else {
        QElapsedTimer clock;
        clock.start();
        closePageReader();
        if (!openCursorAt(from, to - from, q))
            return false;
        m_cursor = std::move(q);
        m_cursorRow = from;
        if (!readOn(to - from, &block))
            return false;
        if (m_keyset && from == 0 && m_markedTo < 0 && !m_marksDone && !m_marker.isActive()) {
            // the first rows in a column's order: quick when an index serves it
            if (clock.elapsed() > kSlowMarkMs)
                m_marksDone = true;
            else if (m_rowCount > kMarkRows)
                m_marker.start();
        }
    }
    for (int p = first; p <= last; ++p) {
        const qint64 offset = qint64(p - first) * kPageRows;
        if (offset >= block.size())
            break;
        if (p != page && m_pages.contains(p))
            continue;
        storePage(p, block.mid(offset, kPageRows));
    }
    return m_pages.contains(page);
}

const SqlPageModel::Row* SqlPageModel::rowAt(int row) const
{
    if (row < 0 || row >= m_rowCount)
        return nullptr;
    if (m_query.loadAll)
        return row < m_all.size() ? &m_all[row] : nullptr;
    const int page = row / kPageRows;
    auto it = m_pages.find(page);
    if (it == m_pages.end()) {
        if (!loadPage(page))
            return nullptr;
        it = m_pages.find(page);
    }
    it->used = ++m_useClock;
    const int offset = row - page * kPageRows;
    return offset < it->rows.size() ? &it->rows[offset] : nullptr;
}

QVariant SqlPageModel::value(int row, int column) const
{
    if (column < 0 || column >= m_fields.size())
        return {};
    const Row* r = rowAt(row);
    return r && column < r->size() ? r->at(column) : QVariant();
}

std::optional<double> SqlPageModel::sum(const QString& field) const
{
    const int column = fieldIndex(field);
    if (column < 0)
        return std::nullopt;
    const QString key = field.toLower();
    if (auto it = m_sums.constFind(key); it != m_sums.constEnd())
        return *it;
    double total = 0;
    if (m_query.loadAll) {
        for (const Row& r : m_all)
            total += r.value(column).toDouble();
    } else {
        QSqlQuery q;
        if (!run(q, "select total(" + quoted(m_fields[column]) + ") from (" + rowsSelect() + ") as shown", m_query.params)
            || !q.next())
            return std::nullopt;
        total = q.value(0).toDouble();
    }
    m_sums.insert(key, total);
    return total;
}

int SqlPageModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(std::min<qint64>(m_rowCount, std::numeric_limits<int>::max()));
}

int SqlPageModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_fields.size()); }

QVariant SqlPageModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return value(index.row(), index.column());
}

QVariant SqlPageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_fields.size())
        return m_fields[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

void SqlPageModel::sort(int column, Qt::SortOrder order)
{
    if (column >= m_fields.size())
        return;
    const bool descending = order == Qt::DescendingOrder;
    if (m_query.loadAll) {
        if (column < 0)
            return;
        emit layoutAboutToBeChanged();
        std::stable_sort(m_all.begin(), m_all.end(), [&](const Row& a, const Row& b) {
            const int c = compareValues(a.value(column), b.value(column));
            return descending ? c > 0 : c < 0;
        });
        emit layoutChanged();
        return;
    }
    closePageReader();
    resetKeys();
    beginResetModel();
    std::vector<qint64>().swap(m_sortedIds);
    m_order = m_query.order;
    if (column >= 0)
        m_order.prepend(SortTerm{quoted(m_fields[column]), descending});
    m_keyset = keysetOrder();
    m_pages.clear();
    endResetModel();
    startMarking();
}

QString SqlPageModel::identityTerm(const PagedQuery& query)
{
    // A scratch table is the screen's own (a temporary table): a worker cannot read it.
    if (query.loadAll || !query.table.isEmpty())
        return {};
    if (query.order.isEmpty() || query.order.last().descending || query.order.last().expr == QLatin1String("rowid"))
        return {};
    static const QRegularExpression column(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return column.match(query.order.last().expr).hasMatch() ? query.order.last().expr : QString();
}

bool SqlPageModel::sortNeedsReading(int column, Qt::SortOrder order) const
{
    if (m_query.loadAll || column < 0 || column >= m_fields.size() || m_rowCount <= kPreparedRows)
        return false;
    // a long scratch table: every page of a sort by one of its columns would sort every row
    if (!m_query.table.isEmpty())
        return !Db::isServer();
    const QString identity = identityTerm(m_query);
    if (identity.isEmpty())
        return false;
    // The server prepares no EXPLAIN, and values are never written into statements: with
    // values to bind its plan is not asked, and a result long enough that a sort of it could
    // hold the window has the order read aside (where an index would have served, the read
    // costs a wait behind the dialog, never a frozen window).
    if (Db::isServer() && !m_query.params.isEmpty())
        return m_rowCount > kServerSortAsideRows;
    // planned as the first page's read is: the first rows of the order
    const QString sql = sortedIdsSql(m_query, identity, m_fields[column], order == Qt::DescendingOrder) + " limit "
        + QString::number(kJumpPages * kPageRows);
    QSqlQuery q;
    if (!run(q, (Db::isServer() ? "explain " : "explain query plan ") + sql, m_query.params))
        return false;
    // SQLite names a sort of every row "USE TEMP B-TREE FOR ORDER BY" (one of only the later
    // terms is cheap); the server shows a Sort node.
    static const QRegularExpression serverSort(QStringLiteral("(^|->)\\s*Sort\\s+\\("));
    while (q.next()) {
        const QString line = q.value(Db::isServer() ? 0 : 3).toString();
        if (Db::isServer() ? serverSort.match(line).hasMatch() : line.contains(QLatin1String("TEMP B-TREE FOR ORDER BY")))
            return true;
    }
    return false;
}

bool SqlPageModel::readSortedIds(const PagedQuery& query, SortedIds* out, QString* error, WorkProgress* progress)
{
    out->ids.clear();
    out->unique = true;
    const QString identity = identityTerm(query);
    if (identity.isEmpty()) {
        out->unique = false;
        return true;
    }
    QSqlQuery q;
    q.setForwardOnly(true);
    const QString sql = sortedIdsSql(query, identity, out->field, out->descending);
    const SqlStatus status = Sql::run(q, sql, query.params);
    if (!status) {
        if (error)
            *error = status.error + " | " + sql;
        return false;
    }
    if (progress)
        progress->beginStep(1, 2, QStringLiteral("排序"));
    out->ids.reserve(size_t(std::max<qint64>(0, out->expected)));
    while (q.next()) {
        if (out->ids.empty() && progress) { // the rows are sorted once the first arrives
            progress->beginStep(2, 2, QStringLiteral("读取顺序"));
            progress->setTotal(out->expected);
        }
        out->ids.push_back(q.value(0).toLongLong());
        if ((out->ids.size() & 0x3fff) == 0 && progress) {
            if (progress->cancelled())
                return false;
            progress->setDone(qint64(out->ids.size()));
        }
    }
    if (q.lastError().isValid()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    if (progress && progress->cancelled())
        return false;
    std::vector<qint64> sorted = out->ids;
    std::sort(sorted.begin(), sorted.end());
    out->unique = std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
    return true;
}

bool SqlPageModel::readScratchKeys(ScratchKeys* out, const std::function<bool(qint64, qint64)>& step,
                                   QString* error) const
{
    out->keys.clear();
    if (m_query.table.isEmpty() || Db::isServer())
        return false;
    const QString field = quoted(out->field);
    const QString sql = "select rowid, " + field + " from " + m_query.table + " where rowid > ? order by rowid limit ?";
    constexpr int kChunk = 20000;
    out->keys.reserve(size_t(std::max<qint64>(0, m_rowCount)));
    qint64 after = 0;
    for (;;) {
        if (step && !step(qint64(out->keys.size()), m_rowCount))
            return false;
        QSqlQuery q;
        q.setForwardOnly(true);
        const SqlStatus status = Sql::run(q, sql, {after, kChunk});
        if (!status) {
            if (error)
                *error = status.error;
            return false;
        }
        int read = 0;
        while (q.next()) {
            after = q.value(0).toLongLong();
            out->keys.push_back({q.value(1), after});
            ++read;
        }
        if (read < kChunk)
            return true;
    }
}

void SqlPageModel::sortScratchKeys(ScratchKeys* keys, SortedIds* out)
{
    // SQLite's order: nulls, then numbers, then text by its bytes; the rows' own order breaks ties
    struct Key {
        int kind = 0;
        double number = 0;
        QByteArray text;
        qint64 rowid = 0;
    };
    std::vector<Key> sorted;
    sorted.reserve(keys->keys.size());
    for (const auto& [value, rowid] : keys->keys) {
        Key k;
        k.rowid = rowid;
        if (value.isNull() || !value.isValid()) {
            k.kind = 0;
        } else if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
            k.kind = 2;
            k.text = value.toString().toUtf8();
        } else {
            k.kind = 1;
            k.number = value.toDouble();
        }
        sorted.push_back(std::move(k));
    }
    std::vector<std::pair<QVariant, qint64>>().swap(keys->keys);
    const bool descending = out->descending;
    std::sort(sorted.begin(), sorted.end(), [descending](const Key& a, const Key& b) {
        int c = a.kind - b.kind;
        if (c == 0 && a.kind == 1)
            c = a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
        else if (c == 0 && a.kind == 2)
            c = a.text.compare(b.text);
        if (c != 0)
            return descending ? c > 0 : c < 0;
        return a.rowid < b.rowid;
    });
    out->ids.clear();
    out->ids.reserve(sorted.size());
    for (const Key& k : sorted)
        out->ids.push_back(k.rowid);
    out->unique = true; // rowids
}

void SqlPageModel::sortByIds(SortedIds sorted)
{
    const int column = fieldIndex(sorted.field);
    if (column < 0 || !sorted.unique)
        return;
    closePageReader();
    resetKeys();
    beginResetModel();
    m_order = m_query.order;
    m_order.prepend(SortTerm{quoted(m_fields[column]), sorted.descending});
    m_keyset = false;
    m_pages.clear();
    m_sortedIds = std::move(sorted.ids);
    // rows written or removed since the count was taken are shown as the order found them
    m_rowCount = qint64(m_sortedIds.size());
    endResetModel();
}

bool SqlPageModel::loadPageByIds(int page) const
{
    const qint64 start = qint64(page) * kPageRows;
    const qint64 n = std::min<qint64>(kPageRows, qint64(m_sortedIds.size()) - start);
    if (n <= 0)
        return false;
    ++m_pageReads;
    const bool scratch = !m_query.table.isEmpty();
    const QString identity = scratch ? QStringLiteral("rowid") : identityTerm(m_query);
    QStringList marks;
    QVariantList ids;
    for (qint64 i = start; i < start + n; ++i) {
        marks << QStringLiteral("?");
        ids << m_sortedIds[size_t(i)];
    }
    const QString sql = scratch ? "select " + (m_query.columns.isEmpty() ? QStringLiteral("*") : m_query.columns)
                                      + ", rowid as hewu_id from " + m_query.table + " where rowid in ("
                                      + marks.join(',') + ")"
                                : "select paged.*, paged." + identity + " as hewu_id from (" + m_query.select
                                      + ") as paged where paged." + identity + " in (" + marks.join(',') + ")";
    QSqlQuery q;
    if (!run(q, sql, m_query.params + ids))
        return false;
    QHash<qint64, Row> byId;
    byId.reserve(int(n));
    const int columns = q.record().count() - 1;
    while (q.next()) {
        Row row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << q.value(c);
        byId.insert(q.value(columns).toLongLong(), std::move(row));
    }
    if (q.lastError().isValid()) {
        m_error = q.lastError().text();
        return false;
    }
    QList<Row> rows;
    rows.reserve(int(n));
    for (qint64 i = start; i < start + n; ++i) // a row removed since the order was read shows blank
        rows << byId.value(m_sortedIds[size_t(i)], Row(m_fields.size()));
    storePage(page, std::move(rows));
    return true;
}
