/*
 * Runs the reference data services directly against the database that TestEnv prepares, with no
 * screens involved. The tests cover refusal of duplicate codes and names, catalogue items read
 * back after saving, hall seat totals that follow their tables, employee load and delete,
 * catalogue matching, the pick lists, and code list batches that are written all or nothing.
 * Services answer with SqlStatus or SqlValue. A result that is ok but not found is an empty
 * answer, which is kept distinct from a failed statement. Raw statements through env.exec,
 * env.value and env.count set up rows and inspect them behind the services.
 */
#include "reference/services/catalogue.h"
#include "reference/services/codelists.h"
#include "reference/services/employees.h"
#include "reference/services/halls.h"
#include "reference/services/hallseats.h"
#include <QSqlQuery>
#include "testenv.h"
#include <QTest>

namespace {
// Saves a record of that kind holding value in its unique column; id 0 adds one.
SqlStatus saveRecord(const QString& kind, int id, const QString& value)
{
    // Every field other than id and the unique column is fixed, so only that column varies between
    // saves. Any kind not named here falls through to a catalogue item.
    if (kind == "hall")
        return Halls::save(Hall{id, value, {}});
    if (kind == "table") {
        DiningTable t;
        t.id = id;
        t.code = value;
        t.hall = "大厅";
        t.seats = "4";
        return DiningTables::save(t);
    }
    if (kind == "employee") {
        Employee e;
        e.id = id;
        e.code = value;
        e.name = "张三";
        return Employees::save(e);
    }
    Good g;
    g.id = id;
    g.code = value;
    g.name = "啤酒";
    return Catalogue::save(g);
}

// For each kind, the table and unique column used to find a saved row's F_ID and to count rows.
const QMap<QString, QPair<QString, QString>> kUnique = {
    {"hall", {"t_ctInfo", "F_name"}},
    {"table", {"t_czInfo", "F_CZcode"}},
    {"employee", {"t_employee", "F_Code"}},
    {"good", {"t_Goods", "F_code"}},
};
// The unique index of each table. Dropping it makes the database look like an older file without
// the index.
const QMap<QString, QString> kIndex = {
    {"hall", "ux_ctinfo_name"}, {"table", "ux_czinfo_code"}, {"employee", "ux_employee_code"}, {"good", "ux_goods_code"}};
}

class TestReferenceServices : public QObject {
    Q_OBJECT
private slots:
    // A value another record holds is refused inside the write transaction, also in an older
    // file that has no unique index; a record keeps its own value.
    void duplicatesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("withIndex");
        // Each kind runs twice, with and without its index.
        for (const QString& kind : kUnique.keys()) {
            QTest::newRow(qPrintable(kind)) << kind << true;
            QTest::newRow(qPrintable(kind + " without index")) << kind << false;
        }
    }
    void duplicatesAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(bool, withIndex);
        TestEnv env;
        if (!withIndex)
            QVERIFY(env.exec("drop index " + kIndex[kind]));
        const auto [table, column] = kUnique[kind];
        QVERIFY(saveRecord(kind, 0, "Ab1"));
        const int id = env.value("select F_ID from " + table + " where " + column + " = 'Ab1'").toInt();
        QVERIFY(id > 0);
        // "aB1" differs from "Ab1" only in letter case, yet it must come back as a duplicate, and
        // the table must still hold one row.
        const SqlStatus again = saveRecord(kind, 0, "aB1");
        QVERIFY(!again.ok);
        QVERIFY(again.duplicate);
        QCOMPARE(env.count(table), 1);
        // Saving a record under its own id with its own value is not a duplicate.
        QVERIFY(saveRecord(kind, id, "Ab1")); // its own value
        QVERIFY(saveRecord(kind, 0, "Cd2"));
        const int other = env.value("select F_ID from " + table + " where " + column + " = 'Cd2'").toInt();
        // Changing the second record to a case variant of the first record's value is refused, and
        // its stored value stays Cd2.
        QVERIFY(saveRecord(kind, other, "ab1").duplicate); // renamed onto another's value
        QCOMPARE(env.count(table, column + " = 'Cd2'"), 1);
        // Duplicates are reported through the status only, with no message shown.
        QVERIFY(env.prompts.messages.isEmpty());
    }

    // A catalogue item reads back as it was saved, added or changed; the save gives its F_ID.
    void catalogueItemRoundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mem");
        QTest::addColumn<double>("price1");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("rate");
        QTest::newRow("plain") << "啤酒" << "" << 8.0 << 24.0 << 0.0;
        // Quotes, a backslash, percent and underscore must read back unchanged, so none of them
        // may be treated as statement text or pattern characters.
        QTest::newRow("quotes and wildcards") << "O'Neil \"50%_\"" << "a'b\\c" << 12.5 << 0.0 << 1.0;
        QTest::newRow("fractions") << "散装花生" << "称重\n按斤" << 12.3456 << 0.5 << 0.85;
    }
    void catalogueItemRoundTrip()
    {
        QFETCH(QString, name);
        QFETCH(QString, mem);
        QFETCH(double, price1);
        QFETCH(double, amount);
        QFETCH(double, rate);
        TestEnv env;
        // An unrelated row exists first, so the load must pick the saved row by id, and the table
        // ends with two rows.
        QVERIFY(env.exec("insert into t_Goods(F_code,F_name) values('X0','其他')"));
        Good g;
        g.type = "酒水";
        g.code = "A01";
        g.name = name;
        g.spec = "500ml";
        g.address = "青岛";
        g.unit = "瓶";
        g.price1 = price1;
        g.price2 = 3.25;
        g.amount = amount;
        g.rate = rate;
        g.mem = mem;
        // The numbers are written with 17 significant digits, enough to tell any two doubles
        // apart, so even a tiny change in storage shows up as a mismatch.
        auto fields = [](const Good& x) {
            QStringList out{QString::number(x.id), x.type, x.code, x.name, x.spec, x.address, x.unit, x.mem};
            for (double n : {x.price1, x.price2, x.amount, x.rate})
                out << QString::number(n, 'g', 17);
            return out;
        };
        auto readsBack = [&](const Good& want) {
            const SqlValue<Good> got = Catalogue::load(want.id);
            QVERIFY(got.found());
            QCOMPARE(fields(*got.value), fields(want));
        };
        const SqlValue<int> added = Catalogue::save(g);
        QVERIFY(added.found());
        g.id = *added.value;
        QCOMPARE(g.id, env.value("select F_ID from t_Goods where F_code = 'A01'").toInt());
        readsBack(g);
        g.name += "（改）";
        g.price2 = 4;
        g.mem = QString();
        // An update returns the same id. Here valueOr(-1) turns a failure into -1, which cannot
        // equal a real id.
        QCOMPARE(Catalogue::save(g).valueOr(-1), g.id);
        readsBack(g);
        QCOMPARE(env.count("t_Goods"), 2);
        // An id 100 past the saved one does not exist. That load must succeed with nothing found,
        // not fail.
        const SqlValue<Good> none = Catalogue::load(g.id + 100);
        QVERIFY(none.ok && !none.found());
    }

    // A hall's seats follow its tables when halls and tables are saved or deleted.
    void hallSeatsFollowTheTables()
    {
        TestEnv env;
        // Saving a new hall is expected to give 0 here, not the new row's id.
        QCOMPARE(Halls::save(Hall{0, "大厅", {}}).valueOr(-1), 0);
        QCOMPARE(Halls::save(Hall{0, "包间", {}}).valueOr(-1), 0);
        DiningTable t;
        t.code = "A1";
        t.hall = "大厅";
        t.seats = "6";
        QVERIFY(DiningTables::save(t));
        t.code = "A2";
        t.seats = "4";
        QVERIFY(DiningTables::save(t));
        auto seats = [&](const QString& hall) {
            return env.value("select F_num from t_ctInfo where F_name = ?", {hall}).toInt();
        };
        // The hall's seats are the sum over its tables: 6 + 4 = 10.
        QCOMPARE(seats("大厅"), 10);
        t.id = env.value("select F_ID from t_czInfo where F_CZcode = 'A2'").toInt();
        t.hall = "包间";
        // Moving A2 to the other hall takes its 4 seats along, leaving 6 and 4.
        QVERIFY(DiningTables::save(t));
        QCOMPARE(seats("大厅"), 6);
        QCOMPARE(seats("包间"), 4);
        // remove is also given the table's hall. After A2 goes, that hall counts 0 seats.
        QVERIFY(DiningTables::remove(t.id, "包间"));
        QCOMPARE(seats("包间"), 0);
        // The names come back in the order the halls were created.
        QCOMPARE(Halls::names().valueOr({}), (QStringList{"大厅", "包间"}));
        QCOMPARE(Halls::storedName("大厅").valueOr({}), QString("大厅"));
        // storedName matches a whole name. A prefix of an existing name is not found.
        QVERIFY(!Halls::storedName("大").found());
        // A1's minimum charge is found only together with its own hall.
        QCOMPARE(DiningTables::minCharge("A1", "大厅").valueOr(-1), 0.0);
        QVERIFY(!DiningTables::minCharge("A1", "包间").found());

        // A count that cannot be made is a failure, never 0 seats; nothing is written.
        QVERIFY(env.exec("alter table t_czInfo rename to t_czGone"));
        QVERIFY(!HallSeats::sumOfTables("大厅").ok);
        QVERIFY(!HallSeats::recount("大厅").ok);
        // Saving a new hall fails in this state as well, and its row is not inserted.
        QVERIFY(!Halls::save(Hall{0, "二楼", {}}).ok);
        QCOMPARE(env.count("t_ctInfo", "F_name = '二楼'"), 0);
        // The name is restored so the remaining calls run on the normal table.
        QVERIFY(env.exec("alter table t_czGone rename to t_czInfo"));
        QVERIFY(Halls::remove(env.value("select F_ID from t_ctInfo where F_name = '包间'").toInt()));
        QCOMPARE(Halls::names().valueOr({}), QStringList{"大厅"});
    }

    // The employee editor's load and the deletes of the setup screens.
    void loadsAndDeletes()
    {
        TestEnv env;
        Employee e;
        e.code = "007";
        e.name = "王'五";
        e.dept = "厨房";
        e.left = true;
        // The length 4 is given explicitly, so exactly these four bytes are stored and compared,
        // including the non-ASCII first byte.
        e.image = QByteArray("\x89PNG", 4);
        e.birthday = "1990-02-03";
        QVERIFY(Employees::save(e));
        const int id = env.value("select F_ID from t_employee where F_Code = '007'").toInt();
        const SqlValue<Employee> loaded = Employees::load(id);
        QVERIFY(loaded.found());
        QCOMPARE(loaded.value->name, e.name);
        QCOMPARE(loaded.value->dept, e.dept);
        QVERIFY(loaded.value->left);
        QCOMPARE(loaded.value->image, e.image);
        QCOMPARE(loaded.value->birthday, e.birthday);
        QVERIFY(Employees::remove(id));
        // Once removed, a load succeeds with nothing found.
        QVERIFY(Employees::load(id).ok && !Employees::load(id).found());

        // The codes are inserted out of order. Matching is expected to list them by code.
        QVERIFY(env.exec("insert into t_Goods(F_code,F_name) values('B2','啤酒'),('A1','可乐'),('C3','50%果汁')"));
        auto codes = [](const QString& text) {
            QSqlQuery q;
            QStringList out;
            if (Catalogue::openMatching(q, text))
                while (q.next())
                    out << q.value("F_code").toString();
            return out;
        };
        QCOMPARE(codes(""), (QStringList{"A1", "B2", "C3"}));
        // The surrounding blanks are ignored and letter case does not matter, so the search text
        // matches B2 only.
        QCOMPARE(codes(" b "), QStringList{"B2"});
        QCOMPARE(codes("%"), QStringList{"C3"}); // as typed, no wildcard
        QVERIFY(Catalogue::remove(env.value("select F_ID from t_Goods where F_code = 'B2'").toInt()));
        QCOMPARE(codes(""), (QStringList{"A1", "C3"}));
    }

    void pickListsAndLookups()
    {
        TestEnv env;
        // The employee with F_Flag 1 is left out of the working names. nextCode is expected to
        // give one past ABC012, keeping its prefix and the width of its digits.
        QVERIFY(env.exec("insert into t_employee(F_Code,F_Name,F_Flag) values('001','张三',0),('002','李四',1),"
                         "('ABC012','王五',0)"));
        QCOMPARE(Employees::workingNames().valueOr({}), (QStringList{"张三", "王五"}));
        QCOMPARE(Employees::nextCode().valueOr({}), QString("ABC013"));
        // The blank entry and the other type's entry are dropped. B stays ahead of A, the order
        // the rows were inserted.
        QVERIFY(env.exec("insert into t_code(F_type,F_name) values('zz','B'),('zz',' '),('zz','A'),('yy','C')"));
        QCOMPARE(CodeLists::names("zz").valueOr({}), (QStringList{"B", "A"}));
        QVERIFY(env.exec("insert into t_Goods(F_code,F_amount) values('001',12.5)"));
        // A code with no row gives ok and not found, not a failure.
        QCOMPARE(Catalogue::stock("001").valueOr(-1), 12.5);
        QVERIFY(Catalogue::stock("002").ok && !Catalogue::stock("002").found());
    }

    // The pick lists as the screens' own statements gave them: a card kind list with a blank
    // entry, a nation list naming one nation twice and another in two letter cases, halls
    // created out of name order (the table picker always offered them by name).
    void pickListsAsTheScreensShowedThem_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("before"); // the statement the screens ran
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("card kinds") << "ifnew"
                                    << "select F_name from t_code where F_name <> '' and F_type = 'ifnew' order by F_ID"
                                    << QStringList{"金卡", "银卡"};
        // Nations hold 汉族 twice and b in both cases, yet only three entries are expected.
        // Duplicates, including the upper-case B, collapse, and the order of first appearance is
        // kept.
        QTest::newRow("nations") << "minzu" << "select distinct F_name from t_code where (F_name <> '') and F_type = 'minzu' "
                                 << QStringList{"汉族", "b", "回族"};
        QTest::newRow("halls") << "halls" << "select F_name from t_CTinfo where (F_name <> '') order by F_ID "
                               << QStringList{"大厅", "Abc", "包间"};
        // Sorted by name, Abc comes before the two Chinese hall names.
        QTest::newRow("halls by name") << "halls by name" << "select distinct F_name from t_CTinfo where (F_name <> '') "
                                       << QStringList{"Abc", "包间", "大厅"};
    }
    void pickListsAsTheScreensShowedThem()
    {
        QFETCH(QString, list);
        QFETCH(QString, before);
        QFETCH(QStringList, entries);
        TestEnv env;
        QVERIFY(env.exec("delete from t_code"));
        QVERIFY(env.exec("delete from t_ctInfo"));
        QVERIFY(env.exec("insert into t_code(F_type,F_name) values('ifnew','金卡'),('ifnew',''),('minzu','汉族'),"
                         "('ifnew','银卡'),('minzu','b'),('minzu','回族'),('minzu','B'),('minzu','汉族'),('minzu','')"));
        QVERIFY(env.exec("insert into t_ctInfo(F_name) values('大厅')"));
        QVERIFY(env.exec("insert into t_ctInfo(F_name) values('Abc')"));
        QVERIFY(env.exec("insert into t_ctInfo(F_name) values('包间')"));
        // The row's list name selects which service call produces the entries.
        const SqlValue<QStringList> now = list == "ifnew" ? CodeLists::names(list)
            : list == "minzu"                          ? CodeLists::distinctNames(list)
            : list == "halls"                          ? Halls::names()
                                                       : Halls::names(Halls::ByName);
        QVERIFY(now.ok);
        QCOMPARE(*now.value, entries);
        // The server never promised an order for a distinct list; the file gave this one.
        if (!TestEnv::onServer())
            QCOMPARE(Sql::texts(before).valueOr({}), entries);
    }

    // Code list changes are written together: one failing statement leaves everything as it was.
    void codeListChangesAreAllOrNothing()
    {
        TestEnv env;
        QVERIFY(env.exec("insert into t_code(F_type,F_name) values('zz','old'),('zz','gone')"));
        const QVariant oldId = env.value("select F_ID from t_code where F_name = 'old'");
        const QVariant goneId = env.value("select F_ID from t_code where F_name = 'gone'");
        // failWrites makes the database refuse any insert of the name 'bad' into t_code, so one
        // statement in the batch fails.
        QVERIFY(env.failWrites("refuse", "insert", "t_code", "new.F_name = 'bad'"));
        CodeListChanges changes;
        changes.deleted << goneId;
        changes.added << CodeEntry{{}, "zz", "new"} << CodeEntry{{}, "zz", "bad"};
        changes.changed << CodeEntry{oldId, "zz", "renamed"};
        const SqlValue<QList<QVariant>> failed = CodeLists::write(changes);
        QVERIFY(!failed.ok);
        QVERIFY(failed.error.contains("fault"));
        // After the failure, both original rows are still there, and the 'new' entry was not kept
        // either.
        QCOMPARE(env.count("t_code", "F_type = 'zz'"), 2);
        QCOMPARE(env.count("t_code", "F_name in ('old','gone')"), 2);

        // Without the refused entry, the same batch of a delete, an insert and a rename goes
        // through.
        changes.added.removeLast();
        const SqlValue<QList<QVariant>> written = CodeLists::write(changes);
        QVERIFY(written.ok);
        // The returned list holds the ids of the added entries, here the single 'new' row.
        QCOMPARE(written.value->size(), 1);
        QCOMPARE(env.value("select F_name from t_code where F_ID = ?", {written.value->first()}).toString(), QString("new"));
        // The renamed entry keeps its older row and is listed before the new one.
        QCOMPARE(CodeLists::names("zz").valueOr({}), (QStringList{"renamed", "new"}));
    }
};

HEWU_TEST(TestReferenceServices)
#include "test_referenceservices.moc"
