#include "data/database.h"
#include "data/sqlpagemodel.h"
#include "testenv.h"
#include <QSqlQuery>
#include <QTest>
#include <algorithm>
#include <random>

namespace {
constexpr int kRows = 9345; // more pages than the model keeps

// A table whose sort key repeats, so that only the key and the id together order it.
void makeTable(TestEnv& env, int rows = kRows)
{
    QVERIFY(env.exec("create table tt(id integer primary key, k integer, name text, amount double precision, "
                     "grp integer, price double precision)"));
    // grp: few values and some nulls; price: few values, thirds
    QVERIFY(env.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
                     "insert into tt(id,k,name,amount,grp,price) select i, (i * 7919) % 40, 'n' || i, i * 0.5, "
                     "case when i % 7 = 0 then null else i % 11 end, (i % 17) / 3.0 from n",
                     {rows}));
}

QList<int> idsInOrder(const QString& sql)
{
    QList<int> ids;
    QSqlQuery q(Db::connection());
    q.exec(sql);
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

PagedQuery pagedTt()
{
    PagedQuery p;
    p.select = "select id,k,name,amount from tt where id > ?";
    p.params = {0};
    p.order = {SortTerm{"k"}, SortTerm{"id"}};
    p.totalsSql = "select count(*), total(amount) from tt where id > ?";
    p.totalsParams = {0};
    p.sumFields = {"amount"};
    return p;
}
}

class TestSqlPageModel : public QObject {
    Q_OBJECT
private slots:
    // Whatever order the pages are asked for in (on, back from the end, jumping about),
    // every row is the one at that place of the ordered result, and few pages are kept.
    void readsRowsInAnyOrder_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("forward") << "forward";
        QTest::newRow("backward") << "backward";
        QTest::newRow("jumping") << "jumping";
    }
    void readsRowsInAnyOrder()
    {
        QFETCH(QString, pattern);
        TestEnv env;
        makeTable(env);
        const QList<int> expected = idsInOrder("select id from tt order by k, id");
        SqlPageModel m;
        QVERIFY(m.open(pagedTt()));
        QCOMPARE(m.rowCount(), kRows);
        QCOMPARE(m.fieldNames(), (QStringList{"id", "k", "name", "amount"}));
        QList<int> rows;
        for (int i = 0; i < kRows; ++i)
            rows << i;
        if (pattern == "backward")
            std::reverse(rows.begin(), rows.end());
        else if (pattern == "jumping") {
            std::shuffle(rows.begin(), rows.end(), std::mt19937(11));
            rows.resize(700);
        }
        for (int r : rows)
            QCOMPARE(m.value(r, 0).toInt(), expected[r]);
        QVERIFY(m.cachedPages() <= SqlPageModel::kCachedPages);
        if (pattern == "forward") // read on from page to page: no page read twice
            QVERIFY(m.pageReads() <= kRows / SqlPageModel::kPageRows);
    }

    // A jump anywhere, in the result's own order or sorted by a column either way (ties and
    // nulls included), gives the rows a plain query gives at that place, whether the marks
    // were taken while idle, as the jumps needed them, or with the first page.
    void jumpsGiveTheRowsAtThatPlace_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<bool>("idleMarks");
        QTest::addColumn<bool>("readOrder"); // the order read first, rows then found by id
        QTest::newRow("own order, marked while idle") << "" << false << true << false;
        QTest::newRow("own order, marked with the first page") << "first page" << false << false << false;
        QTest::newRow("own order, marked on demand") << "" << false << false << false;
        QTest::newRow("grp ascending") << "grp" << false << false << false;
        QTest::newRow("grp descending") << "grp" << true << false << false;
        QTest::newRow("price descending") << "price" << true << false << false;
        QTest::newRow("name ascending") << "name" << false << false << false;
        QTest::newRow("grp ascending, order read") << "grp" << false << false << true;
        QTest::newRow("price descending, order read") << "price" << true << false << true;
    }
    void jumpsGiveTheRowsAtThatPlace()
    {
        QFETCH(QString, column);
        QFETCH(bool, descending);
        QFETCH(bool, idleMarks);
        QFETCH(bool, readOrder);
        TestEnv env;
        makeTable(env);
        PagedQuery p = pagedTt();
        p.select = "select id,k,name,amount,grp,price from tt where id > ?";
        SqlPageModel m;
        if (column == "first page") {
            SqlPageModel::Prepared prepared;
            QVERIFY(SqlPageModel::prepare(p, &prepared));
            QVERIFY(m.open(p, &prepared));
            QVERIFY(m.marksComplete()); // no idle time was needed
            column.clear();
        } else {
            QVERIFY(m.open(p));
        }
        QList<int> expected;
        const Qt::SortOrder order = descending ? Qt::DescendingOrder : Qt::AscendingOrder;
        if (column.isEmpty()) {
            expected = idsInOrder("select id from tt order by k, id");
        } else {
            expected = idsInOrder("select id from tt order by " + column + (descending ? " desc" : "") + ", k, id");
            // no index serves these columns: the database would sort every row (the server's
            // plan is asked only when there are no values to bind)
            QCOMPARE(m.sortNeedsReading(m.fieldIndex(column), order), !Db::isServer());
            if (readOrder) {
                SqlPageModel::SortedIds sorted;
                sorted.field = column;
                sorted.descending = descending;
                QVERIFY(SqlPageModel::readSortedIds(m.query(), &sorted));
                QVERIFY(sorted.unique);
                m.sortByIds(std::move(sorted));
            } else {
                m.sort(m.fieldIndex(column), order);
            }
        }
        if (idleMarks)
            QTRY_VERIFY(m.marksComplete());
        QCOMPARE(m.rowCount(), kRows);
        for (int at : {kRows * 5 / 6, kRows / 6, kRows / 2, kRows - 1, 0, kRows * 2 / 3 + 17, kRows / 3 - 1, 4321}) {
            for (int r = std::max(0, at - 2); r <= std::min(kRows - 1, at + 2); ++r)
                QVERIFY2(m.value(r, "id").toInt() == expected[r], qPrintable(QString("row %1").arg(r)));
        }
        QVERIFY(m.marksComplete() || !idleMarks);
        // then reading on and back from a jump
        for (int r = kRows / 2 + 300; r < kRows / 2 + 650; ++r)
            QCOMPARE(m.value(r, "id").toInt(), expected[r]);
        for (int r = kRows / 4 + 99; r >= kRows / 4 - 250; --r)
            QCOMPARE(m.value(r, "id").toInt(), expected[r]);
    }

    // Sums come from the database; sorting by a column reads the rows again in that order
    // (ties in the result's own order); a scratch table is read by rowid.
    void sortsSumsAndReadsTablesByRowid()
    {
        TestEnv env;
        makeTable(env);
        SqlPageModel m;
        QVERIFY(m.open(pagedTt()));
        QCOMPARE(m.sum("amount").value_or(0), kRows * (kRows + 1) / 2 * 0.5);
        QCOMPARE(m.sum("id").value_or(0), double(kRows) * (kRows + 1) / 2); // asked for later
        QVERIFY(!m.sum("missing"));
        m.sort(1, Qt::DescendingOrder);
        const QList<int> desc = idsInOrder("select id from tt order by k desc, k, id");
        for (int r : {0, 1, 777, kRows - 1, 1500})
            QCOMPARE(m.value(r, "id").toInt(), desc[r]);

        // the order of an indexed column is read from its index
        QVERIFY(env.exec("create index tt_name on tt(name)"));
        PagedQuery all = pagedTt();
        all.select = "select id,k,name,amount from tt";
        all.params.clear();
        all.totalsParams.clear();
        all.totalsSql = "select count(*), total(amount) from tt";
        SqlPageModel indexed;
        QVERIFY(indexed.open(all));
        QVERIFY(!indexed.sortNeedsReading(indexed.fieldIndex("name"), Qt::AscendingOrder));
        QVERIFY(indexed.sortNeedsReading(indexed.fieldIndex("amount"), Qt::AscendingOrder));
        // rows sharing an identity cannot be found by it: the order is served by sort()
        PagedQuery twice = pagedTt();
        twice.select = "select id,k,name,amount from tt where id > ? union all select id,k,name,amount from tt where id < 3";
        SqlPageModel::SortedIds shared;
        shared.field = "amount";
        QVERIFY(SqlPageModel::readSortedIds(twice, &shared));
        QVERIFY(!shared.unique);

        QVERIFY(env.exec("create temp table scratch(k integer, amount double precision, name text, grp integer)"));
        QVERIFY(env.exec("insert into scratch select k, amount, name, grp from tt order by amount desc"));
        PagedQuery t;
        t.table = "scratch";
        t.order = {SortTerm{"rowid"}};
        t.totalsSql = "select count(*), total(amount) from scratch";
        t.sumFields = {"amount"};
        QVERIFY(m.open(t));
        QCOMPARE(m.rowCount(), kRows);
        QCOMPARE(m.value(0, "amount").toDouble(), kRows * 0.5);
        QCOMPARE(m.value(kRows - 1, "amount").toDouble(), 0.5);
        QCOMPARE(m.value(1200, "amount").toDouble(), (kRows - 1200) * 0.5);
        // A scratch table is the connection's own: no worker reads it. Its order by a column is
        // read here in steps and sorted apart, as SQLite orders it: nulls first, ties by rowid.
        QCOMPARE(m.sortNeedsReading(m.fieldIndex("k"), Qt::AscendingOrder), !Db::isServer());
        if (Db::isServer())
            return;
        SqlPageModel::ScratchKeys stopped;
        stopped.field = "k";
        QVERIFY(!m.readScratchKeys(&stopped, [](qint64, qint64) { return false; }));
        const QList<QPair<QString, bool>> orders{{"grp", false}, {"grp", true}, {"name", false}, {"k", true}};
        for (const auto& [field, descending] : orders) {
            SqlPageModel::ScratchKeys keys;
            keys.field = field;
            qint64 told = -1;
            QVERIFY(m.readScratchKeys(&keys, [&](qint64 done, qint64 total) {
                told = total;
                return done <= total;
            }));
            QCOMPARE(told, qint64(kRows));
            SqlPageModel::SortedIds sorted;
            sorted.field = field;
            sorted.descending = descending;
            SqlPageModel::sortScratchKeys(&keys, &sorted);
            m.sortByIds(std::move(sorted));
            QStringList expected;
            QSqlQuery q(Db::connection());
            QVERIFY(q.exec("select name from scratch order by " + field + (descending ? " desc" : "") + ", rowid"));
            while (q.next())
                expected << q.value(0).toString();
            for (int r : {0, 1, 777, 1500, 5000, kRows - 1})
                QCOMPARE(m.value(r, "name").toString(), expected.at(r));
        }
    }

    // A long filtered result sorted by a column no index serves has its order read aside on
    // either backend, though the server's plan of a statement with values is never asked.
    void longFilteredSortIsReadAside()
    {
        TestEnv env;
        const int rows = int(SqlPageModel::kServerSortAsideRows) + 10;
        makeTable(env, rows);
        SqlPageModel m;
        QVERIFY(m.open(pagedTt()));
        QCOMPARE(m.rowCount(), rows);
        QVERIFY(m.sortNeedsReading(m.fieldIndex("amount"), Qt::DescendingOrder));
        SqlPageModel::SortedIds sorted;
        sorted.field = "amount";
        sorted.descending = true;
        QVERIFY(SqlPageModel::readSortedIds(m.query(), &sorted));
        m.sortByIds(std::move(sorted));
        for (int r : {0, 1, rows / 2, rows - 1})
            QCOMPARE(m.value(r, "id").toInt(), rows - r);
    }

    // Marks taken while the window idles stop while other work holds it, and go on after.
    void markingPausesAndResumes()
    {
        TestEnv env;
        makeTable(env);
        SqlPageModel m;
        QVERIFY(m.open(pagedTt()));
        QVERIFY(!m.marksComplete());
        QVERIFY(m.pauseMarking());
        QTest::qWait(100);
        QVERIFY(!m.marksComplete());
        m.resumeMarking();
        QTRY_VERIFY(m.marksComplete());
        QVERIFY(!m.pauseMarking()); // nothing left to mark
    }

    // A failing statement leaves the rows shown before.
    void failureKeepsRows()
    {
        TestEnv env;
        makeTable(env);
        SqlPageModel m;
        QVERIFY(m.open(pagedTt()));
        PagedQuery bad = pagedTt();
        bad.select = "select * from nowhere";
        bad.totalsSql = "select count(*) from nowhere";
        QVERIFY(!m.open(bad));
        QVERIFY(!m.lastError().isEmpty());
        QCOMPARE(m.rowCount(), kRows);
        QCOMPARE(m.value(kRows - 1, "name").toString().left(1), QString("n"));
    }
};

HEWU_TEST(TestSqlPageModel)
#include "test_sqlpagemodel.moc"
