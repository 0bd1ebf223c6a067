#pragma once
#include <functional>
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <atomic>
#include <map>
#include <optional>
#include <vector>

class WorkProgress;

// One term of a result's order: a column name or an expression.
struct SortTerm {
    QString expr;
    bool descending = false;
};

// A result that a list reads page by page instead of loading every row.
struct PagedQuery {
    // The rows, without ORDER BY. `order` must be a total order (end with a unique column), so
    // that reading from either end of the result gives the same sequence.
    QString select;
    QVariantList params;
    QList<SortTerm> order;
    // Instead of `select`: a table filled in display order, its rowids 1..n being that order,
    // read with the column list `columns` (all columns when empty).
    QString table;
    QString columns;
    // One row: the number of rows, then the sums of `sumFields` in that order.
    QString totalsSql;
    QVariantList totalsParams;
    QStringList sumFields;
    // A small result (a grouped summary): read every row at once; the totals come from them.
    bool loadAll = false;
};

// A table model over a result that may hold millions of rows. The row count and the column
// sums come from the database; rows are read in pages when the view asks for them, and only
// the most recently used pages are kept, so memory stays the same however far the user scrolls.
//
// Reading on from one page to the next continues a statement kept open. A jump seeks by key:
// the model knows the order's values at the last row of every page it read and at every
// kMarkRows-th row ("marks"), so a jump starts right after the nearest known row before it and
// steps over fewer than kMarkRows rows. Marks are taken in short steps while the event loop is
// idle after open() or sort(), and as a jump needs them; an order that no index serves (each
// step would sort every row) takes none, and a jump there sorts only the rows after the
// nearest known one, keeping the block it reads. A scratch table in display order is read by
// rowid. Sorting by a column reads the rows again in that order, by key as well.
class SqlPageModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageRows = 100;
    static constexpr int kCachedPages = 80;
    static constexpr int kMarkRows = 1000;

    explicit SqlPageModel(QObject* parent = nullptr);

    // What open() needs from a query before its first page: the number of rows and the sums,
    // or every row of a small result. Read by prepare() on any thread's connection, so that
    // the long part of opening a large result can run on a worker.
    struct Prepared {
        qint64 count = 0;
        QList<double> sums;        // in the order of the query's sumFields
        bool allRows = false;      // rows holds every row, in the query's order
        QStringList fields;
        QList<QList<QVariant>> rows; // or the first page, when firstPage
        bool firstPage = false;
        QList<QVariant> lastKey;     // the order's values at the first page's last row
        // The marks of a long result in its own order, taken with the first page: every jump
        // then seeks from a known row at once.
        std::map<qint64, QList<QVariant>> marks;
        qint64 markedTo = -1;
        bool marksDone = false;
    };
    // On the server a result with values to bind is not planned (see sortNeedsReading()): one
    // longer than this has a column's order read aside.
    static constexpr qint64 kServerSortAsideRows = 50000;
    // A result of at most this many rows is read whole by prepare().
    static constexpr int kPreparedRows = 2000;
    // Runs the query's totals, and reads every row when the result is small or loadAll, else
    // the first page and its marks, on the calling thread's connection; stops early (false, no
    // error) once *stop is set. A scratch table (`table`) gets its count and sums from whoever filled it.
    static bool prepare(const PagedQuery& query, Prepared* out, QString* error = nullptr,
                        const std::atomic<bool>* stop = nullptr);

    // Runs the totals (or takes them from `prepared`) and reads the first page. On a database
    // failure returns false and leaves the model as it was (lastError() says why).
    bool open(const PagedQuery& query, const Prepared* prepared = nullptr);
    void clear();
    // Finishes the statement kept open for reading on (before the rows' tables are rewritten);
    // the next page needed opens it again.
    void closeCursor();

    QStringList fieldNames() const { return m_fields; }
    int fieldIndex(const QString& name) const; // ignoring case; -1 when absent
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& field) const { return value(row, fieldIndex(field)); }
    // Sum of a column over every row, from the database; nullopt for an unknown field or a failure.
    std::optional<double> sum(const QString& field) const;
    QString lastError() const { return m_error; }
    // Statements run to read pages since the last open (the benchmark reports it).
    int pageReads() const { return m_pageReads; }
    int cachedPages() const { return int(m_pages.size()); }
    // True when no further marks will be taken: every kMarkRows-th row's values are known, or
    // the order is not served by an index (or the result needs none).
    bool marksComplete() const { return !m_keyset || m_marksDone; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Reads the rows again ordered by the column, then by the result's own order; a negative
    // column returns to the result's own order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Sorting a large result by a column no index serves sorts every row before the first page
    // shows, and again at every jump. Such an order is read once instead, on a worker: the rows'
    // identities in that order (readSortedIds), after which a page reads its rows by identity.
    // True when sort(column, order) would need that: the result is a paged statement larger
    // than kPreparedRows, its rows have an identity (the last term of its own order, a unique
    // whole number), and the database plans a sort of every row.
    bool sortNeedsReading(int column, Qt::SortOrder order) const;
    struct SortedIds {
        QString field;
        bool descending = false;
        qint64 expected = 0; // rows the result had, for the progress
        std::vector<qint64> ids;
        bool unique = true;
    };
    // Reads the identities of every row of `query` ordered by the field and then by the
    // result's own order, on the calling thread's connection. False when stopped (the progress
    // was cancelled) or on a failure (*error). When two rows share an identity, `unique` is
    // false: the rows cannot be found by it, and sort() serves that order instead.
    static bool readSortedIds(const PagedQuery& query, SortedIds* out, QString* error = nullptr,
                              WorkProgress* progress = nullptr);
    PagedQuery query() const { return m_query; }
    // A scratch table (SQLite's temporary table of this connection, which no worker sees) has
    // its order read here instead: the field's values with the rowids, in steps of 20,000 rows
    // (step is told rows read of rows; false from it stops, and so does a failure, *error);
    // then sorted anywhere, a worker included, into the rowids in that order.
    struct ScratchKeys {
        QString field;
        std::vector<std::pair<QVariant, qint64>> keys;
    };
    bool readScratchKeys(ScratchKeys* out, const std::function<bool(qint64 done, qint64 total)>& step,
                         QString* error = nullptr) const;
    static void sortScratchKeys(ScratchKeys* keys, SortedIds* out);
    // Stops taking marks while the event loop idles, for long work behind a dialog that may make
    // them of no use (reading another order); true when marks were being taken.
    // resumeMarking() goes on from where they stopped.
    bool pauseMarking();
    void resumeMarking();
    // Shows the rows in the order read by readSortedIds (of this model's current query).
    void sortByIds(SortedIds sorted);

private:
    using Row = QList<QVariant>;
    using Key = QList<QVariant>;
    struct Page {
        QList<Row> rows;
        quint64 used = 0;
    };

    const Row* rowAt(int row) const;
    bool loadPage(int page) const;
    // Reads up to count rows (all when negative); the order's key columns that follow the
    // row's own are dropped, the last row's kept in *lastKey.
    bool readRows(QSqlQuery& q, int count, QList<Row>* out, Key* lastKey = nullptr) const;
    bool run(QSqlQuery& q, const QString& sql, const QVariantList& params) const;
    // Runs the rows' statement so that its first row is the row at that place; seeking by key
    // it returns `rows` rows at most.
    bool openCursorAt(qint64 row, qint64 rows, QSqlQuery& q) const;
    QString orderText(bool reversed) const;
    QString rowsSelect() const;
    bool byRowid() const;
    bool keysetOrder() const; // whether the order's values can be read back and sought
    void closePageReader() const;
    // Reads on with the page statement; notes the values of the last row read.
    bool readOn(qint64 count, QList<Row>* out) const;
    void storePage(int page, QList<Row> rows) const;

    // Seeking by key.
    QString keysSelect(bool withRows) const; // the order's values as k0.., after the row's columns
    QString afterKey(const Key& key, QVariantList* params) const; // rows after that one, in order
    // The statement of the rows (withRows) or only the keys after the known row `from` (-1: from
    // the first row), in order.
    QString seekSql(qint64 from, bool withRows, QVariantList* params) const;
    // Takes marks until the row `target` is within kMarkRows of one, or until the time is up
    // (budgetMs < 0: no limit). False on a database failure.
    bool extendMarks(qint64 target, int budgetMs) const;
    void startMarking();
    bool ownOrder() const; // the result's own order, not a column's
    void resetKeys();
    static QString identityTerm(const PagedQuery& query);
    bool loadPageByIds(int page) const;

    PagedQuery m_query;
    QList<SortTerm> m_order; // the result's own order, or a column first after sort()
    QStringList m_fields;
    qint64 m_rowCount = 0;
    mutable QHash<QString, double> m_sums; // lower-case field -> sum
    QList<Row> m_all;                      // loadAll: every row
    mutable QHash<int, Page> m_pages;
    mutable quint64 m_useClock = 0;
    mutable QSqlQuery m_cursor; // forward reader kept open between pages
    mutable qint64 m_cursorRow = -1; // row the cursor returns next; -1 when closed
    mutable qint64 m_cursorEnd = -1; // row after its last when limited; -1: reads to the end
    mutable int m_pageReads = 0;
    mutable QString m_error;

    bool m_keyset = false;             // rows are found by their order's values
    mutable std::map<qint64, Key> m_keys; // row -> its order's values
    mutable qint64 m_markedTo = -1;    // the last mark taken (a row kMarkRows * n - 1)
    mutable bool m_marksDone = false;
    mutable QTimer m_marker;           // takes marks while the event loop is idle
    std::vector<qint64> m_sortedIds;   // after sortByIds(): every row's identity, in display order
};

