/*
 * Tests the Sql helpers' result types, the unique and lookup indexes the database keeps,
 * Archive::move, nested Transaction savepoints and Session::reset. Each test except the session
 * one opens a TestEnv. The index tests close and reopen the file with Db::close and Db::open so
 * that the work done on opening runs again on a changed file. SKIP_ON_SERVER guards the tests that
 * read sqlite_master.
 */
#include "data/archive.h"
#include "data/database.h"
#include "data/session.h"
#include "data/sql.h"
#include "testenv.h"
#include <QSqlQuery>
#include <QTest>

class TestRunner : public QObject {
    Q_OBJECT
private slots:
    // A failing statement is never mistaken for an empty result, and the runner shows nothing.
    void failureIsToldFromNoRow()
    {
        TestEnv env;
        // ok with no value means the query ran but matched no row.
        const SqlValue<int> none = Sql::integer("select F_ID from OperList where F_Name = ?", {"nobody"});
        QVERIFY(none.ok && !none.found());
        // An unknown column makes ok false and fills error; duplicate stays false because no
        // unique rule was hit.
        const SqlValue<int> failed = Sql::integer("select F_nothing from OperList");
        QVERIFY(!failed.ok && !failed.found());
        QVERIFY(!failed.error.isEmpty());
        QVERIFY(!failed.duplicate);
        // sum over no rows returns a single NULL row, which counts as not found, so valueOr
        // returns the -1 fallback.
        const SqlValue<double> sumOfNothing = Sql::number("select sum(F_price1) from t_Goods");
        QVERIFY(sumOfNothing.ok && !sumOfNothing.found());
        QCOMPARE(sumOfNothing.valueOr(-1), -1.0);
        // "ADMIN" finds "admin", so the operator name comparison ignores case.
        const SqlValue<QString> admin = Sql::text("select F_Name from OperList where F_Name = ?", {"ADMIN"});
        QVERIFY(admin.found());
        QCOMPARE(*admin.value, QString("admin"));
        QVERIFY(!Sql::exec("update no_table set x = 1"));
        QVariant id;
        // The third argument receives the new row's id, which must equal the highest F_ID
        // afterwards.
        QVERIFY(Sql::exec("insert into t_code(F_type,F_name) values(?,?)", {"x", "y"}, &id));
        QCOMPARE(id.toInt(), env.value("select max(F_ID) from t_code").toInt());
        // None of the failures above showed a message.
        QVERIFY(env.prompts.messages.isEmpty());
    }

    void uniqueRules_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("duplicate");
        // Each insert fills only the column under test; a row pairs two values with whether the
        // second must be refused.
        const QString hall = "insert into t_ctInfo(F_name) values(?)";
        const QString table = "insert into t_czInfo(F_CZcode) values(?)";
        const QString good = "insert into t_Goods(F_code) values(?)";
        const QString emp = "insert into t_employee(F_Code) values(?)";
        const QString oper = "insert into OperList(F_Name) values(?)";
        const QString member = "insert into t_member(F_hycode) values(?)";
        QTest::newRow("hall name") << hall << "大厅" << "大厅" << true;
        // Unique rules compare text without regard to case.
        QTest::newRow("hall name, other case") << hall << "Hall" << "HALL" << true;
        QTest::newRow("two halls") << hall << "大厅" << "包间" << false;
        QTest::newRow("table code") << table << "A1" << "a1" << true;
        QTest::newRow("catalogue code") << good << "001" << "001" << true;
        QTest::newRow("employee number") << emp << "007" << "007" << true;
        QTest::newRow("operator name") << oper << "Zhang" << "ZHANG" << true;
        QTest::newRow("member card") << member << "HY01" << "hy01" << true;
        // Empty card codes may repeat.
        QTest::newRow("members without card") << member << "" << "" << false;
        QTest::newRow("reservation number") << "insert into t_YuDingD(F_YDcode) values(?)" << "YD202403001"
                                            << "yd202403001" << true;
        QTest::newRow("order number") << "insert into t_kaiDanD(F_KDcode) values(?)" << "KD202403001" << "KD202403001"
                                      << true;
        QTest::newRow("settlement number") << "insert into t_jieZ(F_JZcode) values(?)" << "JZ202403001" << "JZ202403001"
                                           << true;
        // The archive table has no unique rule on order numbers, so the same number is stored
        // twice.
        QTest::newRow("archived orders keep theirs") << "insert into t_kaiDanDold(F_ID,F_KDcode) values(1,?)"
                                                     << "KD202403001" << "KD202403001" << false;
    }
    void uniqueRules()
    {
        QFETCH(QString, insert);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, duplicate);
        TestEnv env;
        QVERIFY(Sql::exec(insert, {first}));
        // A refused insert reports duplicate, not only a failed ok.
        const SqlStatus b = Sql::exec(insert, {second});
        QCOMPARE(b.ok, !duplicate);
        QCOMPARE(b.duplicate, duplicate);
    }

    // An older file gains the unique indexes when it is opened; one that holds duplicates
    // still opens, keeps the indexes it can have and names the values it holds twice.
    void olderFileGainsUniqueIndexes()
    {
        SKIP_ON_SERVER("an older SQLite file gains the indexes when opened");
        TestEnv env;
        auto uniqueIndexes = [&] {
            // Counts the indexes named ux_ in sqlite_master.
            return env.value("select count(*) from sqlite_master where type = 'index' and name like 'ux_%'").toInt();
        };
        const int all = uniqueIndexes();
        QCOMPARE(all, 9); // six reference rules and the three live document numbers
        QVERIFY(env.exec("drop index ux_ctinfo_name"));
        QVERIFY(env.exec("drop index ux_czinfo_code"));
        QVERIFY(env.exec("drop index ux_member_hycode"));
        QVERIFY(env.exec("drop index ux_kaidand_code"));
        QVERIFY(env.exec("drop index ux_jiez_code"));
        // These are five inserts holding two pairs of repeated hall names.
        for (const char* hall : {"大厅", "包间", "大厅", "雅座", "包间"})
            QVERIFY(env.exec("insert into t_ctInfo(F_name) values(?)", {QString::fromUtf8(hall)}));
        // HY1 and hy1 collide when case is ignored, while the two empty codes do not count.
        QVERIFY(env.exec("insert into t_member(F_hycode) values('HY1'),('hy1'),(''),('')"));
        QVERIFY(env.exec("insert into t_kaiDanD(F_KDcode) values('KD202403001'),('kd202403001'),('KD202403002')"));
        Db::close();
        QVERIFY(Db::open(env.dbPath()));
        // duplicateValues returns one text for each rule that cannot be applied: a label followed
        // by the repeated values.
        QCOMPARE(Db::duplicateValues(), (QStringList{"餐厅名称：包间、大厅", "会员卡号：HY1", "开单单号：KD202403001"}));
        // The hall, member and order indexes cannot be rebuilt; the table-code and settlement
        // indexes are rebuilt on open.
        QCOMPARE(uniqueIndexes(), all - 3); // the table codes and settlement numbers had no duplicates
        // Deleting the highest F_ID of each hall name removes one copy of each repeated name,
        // leaving one row per name.
        QVERIFY(env.exec("delete from t_ctInfo where F_ID in (select max(F_ID) from t_ctInfo group by F_name)"));
        QVERIFY(env.exec("delete from t_member where F_hycode = 'hy1'"));
        QVERIFY(env.exec("delete from t_kaiDanD where F_KDcode = 'kd202403001'"));
        Db::close();
        // Once the duplicates are gone, reopening restores all nine indexes.
        QVERIFY(Db::open(env.dbPath()));
        QVERIFY(Db::duplicateValues().isEmpty());
        QCOMPARE(uniqueIndexes(), all);
    }

    // A file whose lookup indexes were numbered by an earlier builder, or that lacks some,
    // has the named set after opening: the reports' range and item indexes included.
    void olderFileGainsLookupIndexes()
    {
        SKIP_ON_SERVER("an older SQLite file gains the indexes when opened");
        TestEnv env;
        auto names = [&] {
            // Joins the names of the ix indexes in name order, so two sets of indexes compare as
            // one string.
            return env.value("select group_concat(name, ' ') from (select name from sqlite_master "
                             "where type = 'index' and name like 'ix%' order by name)").toString();
        };
        const QString all = names();
        QVERIFY(all.contains("ix_t_kaidand_f_kdtime"));
        QVERIFY(env.exec("drop index ix_t_kaidand_f_kdtime"));
        QVERIFY(env.exec("drop index ix_t_jiez_f_jzdate_f_ysprice"));
        // ix_7 could be created, so it was not in the original set; the matching names after
        // reopening show it gives way to the named index on the same columns.
        QVERIFY(env.exec("create index ix_7 on t_jieZ(F_JZdate, F_YSprice)"));
        Db::close();
        QVERIFY(Db::open(env.dbPath()));
        QCOMPARE(names(), all);
    }

    // The archive move names its columns: an archive table whose columns stand in another
    // order still receives every value in its own column, with the live F_ID.
    void archiveMoveNamesColumns()
    {
        TestEnv env;
        // The archive table is rebuilt with its columns in a different order and F_ID last, so a
        // positional copy would misplace values.
        QVERIFY(env.exec("drop table t_YuDingDold"));
        QVERIFY(env.exec("create table t_YuDingDold (F_HYcode TEXT, F_IFhuiY INTEGER, F_operEmp TEXT, F_YWemp TEXT, "
                         "F_memo1 TEXT, F_KHlaiyuan TEXT, F_KHunit TEXT, F_KHZJcode TEXT, F_KHZJtype TEXT, "
                         "F_KHphone TEXT, F_KHname TEXT, F_status INTEGER, F_BLtime TEXT, F_DDtime TEXT, "
                         "F_YDtime TEXT, F_CZcode TEXT, F_CTname TEXT, F_YDcode TEXT, F_ID INTEGER)"));
        QVERIFY(env.exec("insert into t_YuDingD(F_YDcode,F_CTname,F_CZcode,F_status,F_KHname,F_KHphone,F_memo1) "
                         "values('YD202403001','大厅','12',1,'王先生','138','靠窗'),"
                         "('YD202403002','大厅','13',1,'李女士','139','')"));
        const int id = env.value("select F_ID from t_YuDingD where F_CZcode = '12'").toInt();
        {
            Transaction t;
            // finish commits when the move succeeds; the block ends the Transaction either way.
            QVERIFY(t.finish(Archive::move("t_YuDingD", "F_CZcode = ?", {"12"})));
        }
        QCOMPARE(env.count("t_YuDingD", "F_CZcode = '12'"), 0);
        QCOMPARE(env.count("t_YuDingD", "F_CZcode = '13'"), 1);
        QCOMPARE(env.count("t_YuDingDold", "F_ID = ? and F_YDcode = 'YD202403001' and F_CZcode = '12' and "
                                           "F_KHname = '王先生' and F_KHphone = '138' and F_memo1 = '靠窗'",
                           {id}),
                 1);
        // t_code has no archive table, so the move fails and leaves its rows in place.
        QVERIFY(!Archive::move("t_code", "1 = 1")); // a table without an archive
        QCOMPARE(env.count("t_code", "1 = 1") > 0, true);
    }

    // A transaction opened inside another is a savepoint of it: the inner one's commit keeps
    // its writes for the outer one, its rollback undoes only its own writes, and the outer
    // rollback undoes everything.
    void nestedTransactionIsASavepoint()
    {
        TestEnv env;
        // Each call adds one row tagged 'nest', so names() lists the surviving rows in insert
        // order.
        auto add = [](const char* name) { return Sql::exec("insert into t_code(F_type,F_name) values('nest',?)", {name}); };
        auto names = [] {
            QStringList out;
            QSqlQuery q;
            Sql::run(q, "select F_name from t_code where F_type = 'nest' order by F_ID");
            while (q.next())
                out << q.value(0).toString();
            return out;
        };
        {
            Transaction outer;
            // The outermost Transaction begins a real transaction, so it is not nested.
            QVERIFY(outer.began() && !outer.nested());
            QVERIFY(add("a"));
            {
                Transaction kept;
                QVERIFY(kept.began() && kept.nested());
                QVERIFY(add("b"));
                {
                    // deeper ends without finish, so its savepoint rolls back and only "c" is
                    // removed.
                    Transaction deeper;
                    QVERIFY(deeper.nested());
                    QVERIFY(add("c"));
                } // not committed: only "c" goes
                // finish with a succeeding status keeps "b" and "d" for the outer transaction.
                QVERIFY(kept.finish(add("d")));
            }
            {
                Transaction failed;
                QVERIFY(add("e"));
                const SqlStatus work = Sql::exec("insert into no_table values(1)");
                // A failing status makes finish return not ok and undo "e".
                QCOMPARE(failed.finish(work).ok, false);
            }
            QCOMPARE(names(), (QStringList{"a", "b", "d"}));
            // An empty status counts as success here, so the outer transaction commits.
            QVERIFY(outer.finish({}));
        }
        QCOMPARE(names(), (QStringList{"a", "b", "d"}));
        QVERIFY(!Db::inTransaction());
        {
            Transaction outer;
            QVERIFY(add("f"));
            // The inner commit releases only its savepoint, so the outer Transaction's rollback at
            // block end removes "f" and "g".
            Transaction inner;
            QVERIFY(add("g"));
            QVERIFY(inner.commit());
        } // the outer one rolls back what the inner one committed
        QCOMPARE(names(), (QStringList{"a", "b", "d"}));
        QVERIFY(!Db::inTransaction());
    }

    void sessionResetClearsLoginAndTable()
    {
        // Login() and CurTable() hold shared state, which Session::reset restores to defaults,
        // including 21 KeyValues entries.
        Login().OperName = "小王";
        Login().bAutoEmpCode = true;
        CurTable().sCurCZcode = "12";
        CurTable().iCurCZstatus = 2;
        Session::reset();
        QVERIFY(Login().OperName.isEmpty());
        QVERIFY(!Login().bAutoEmpCode);
        QCOMPARE(Login().KeyValues.size(), 21);
        QVERIFY(CurTable().sCurCZcode.isEmpty());
        QCOMPARE(CurTable().iCurCZstatus, 0);
    }
};

HEWU_TEST(TestRunner)
#include "test_runner.moc"
