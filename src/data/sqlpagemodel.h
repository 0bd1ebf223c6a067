#pragma once
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <optional>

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
// sums come from the database; rows are read in pages when the view asks for them (forward
// from a statement kept open, from the far end in reverse order, or by rowid), and only the
// most recently used pages are kept, so memory stays the same however far the user scrolls.
// Sorting by a column reads the result again in that order.
class SqlPageModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageRows = 100;
    static constexpr int kCachedPages = 80;

    explicit SqlPageModel(QObject* parent = nullptr);

    // Runs the totals and reads the first page. On a database failure returns false and leaves
    // the model as it was (lastError() says why).
    bool open(const PagedQuery& query);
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

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Reads the rows again ordered by the column, then by the result's own order; a negative
    // column returns to the result's own order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    using Row = QList<QVariant>;
    struct Page {
        QList<Row> rows;
        quint64 used = 0;
    };

    const Row* rowAt(int row) const;
    bool loadPage(int page) const;
    bool readRows(QSqlQuery& q, int count, QList<Row>* out) const;
    bool run(QSqlQuery& q, const QString& sql, const QVariantList& params) const;
    // Runs the rows' statement so that its first row is the row at that place.
    bool openCursorAt(qint64 row, QSqlQuery& q) const;
    QString orderText(bool reversed) const;
    QString rowsSelect() const;
    bool byRowid() const;
    void storePage(int page, QList<Row> rows) const;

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
    mutable int m_pageReads = 0;
    mutable QString m_error;
};
