#include "reference/services/catalogue.h"
#include "reference/services/codelists.h"
#include "reference/services/employees.h"
#include "reference/services/halls.h"
#include "testenv.h"
#include <QTest>

namespace {
// Saves a record of that kind holding value in its unique column; id 0 adds one.
SqlStatus saveRecord(const QString& kind, int id, const QString& value)
{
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

const QMap<QString, QPair<QString, QString>> kUnique = {
    {"hall", {"t_ctInfo", "F_name"}},
    {"table", {"t_czInfo", "F_CZcode"}},
    {"employee", {"t_employee", "F_Code"}},
    {"good", {"t_Goods", "F_code"}},
};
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
        const SqlStatus again = saveRecord(kind, 0, "aB1");
        QVERIFY(!again.ok);
        QVERIFY(again.duplicate);
        QCOMPARE(env.count(table), 1);
        QVERIFY(saveRecord(kind, id, "Ab1")); // its own value
        QVERIFY(saveRecord(kind, 0, "Cd2"));
        const int other = env.value("select F_ID from " + table + " where " + column + " = 'Cd2'").toInt();
        QVERIFY(saveRecord(kind, other, "ab1").duplicate); // renamed onto another's value
        QCOMPARE(env.count(table, column + " = 'Cd2'"), 1);
        QVERIFY(env.prompts.messages.isEmpty());
    }

    // A hall's seats follow its tables when halls and tables are saved or deleted.
    void hallSeatsFollowTheTables()
    {
        TestEnv env;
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
        QCOMPARE(seats("大厅"), 10);
        t.id = env.value("select F_ID from t_czInfo where F_CZcode = 'A2'").toInt();
        t.hall = "包间";
        QVERIFY(DiningTables::save(t));
        QCOMPARE(seats("大厅"), 6);
        QCOMPARE(seats("包间"), 4);
        QVERIFY(DiningTables::remove(t.id, "包间"));
        QCOMPARE(seats("包间"), 0);
        QCOMPARE(Halls::names().valueOr({}), (QStringList{"大厅", "包间"}));
        QCOMPARE(Halls::storedName("大厅").valueOr({}), QString("大厅"));
        QVERIFY(!Halls::storedName("大").found());
    }

    void pickListsAndLookups()
    {
        TestEnv env;
        QVERIFY(env.exec("insert into t_employee(F_Code,F_Name,F_Flag) values('001','张三',0),('002','李四',1),"
                         "('ABC012','王五',0)"));
        QCOMPARE(Employees::workingNames().valueOr({}), (QStringList{"张三", "王五"}));
        QCOMPARE(Employees::nextCode().valueOr({}), QString("ABC013"));
        QVERIFY(env.exec("insert into t_code(F_type,F_name) values('zz','B'),('zz',' '),('zz','A'),('yy','C')"));
        QCOMPARE(CodeLists::names("zz").valueOr({}), (QStringList{"B", "A"}));
        QVERIFY(env.exec("insert into t_Goods(F_code,F_amount) values('001',12.5)"));
        QCOMPARE(Catalogue::stock("001").valueOr(-1), 12.5);
        QVERIFY(Catalogue::stock("002").ok && !Catalogue::stock("002").found());
    }

    // Code list changes are written together: one failing statement leaves everything as it was.
    void codeListChangesAreAllOrNothing()
    {
        TestEnv env;
        QVERIFY(env.exec("insert into t_code(F_type,F_name) values('zz','old'),('zz','gone')"));
        const QVariant oldId = env.value("select F_ID from t_code where F_name = 'old'");
        const QVariant goneId = env.value("select F_ID from t_code where F_name = 'gone'");
        QVERIFY(env.failWrites("refuse", "insert", "t_code", "new.F_name = 'bad'"));
        CodeListChanges changes;
        changes.deleted << goneId;
        changes.added << CodeEntry{{}, "zz", "new"} << CodeEntry{{}, "zz", "bad"};
        changes.changed << CodeEntry{oldId, "zz", "renamed"};
        const SqlValue<QList<QVariant>> failed = CodeLists::write(changes);
        QVERIFY(!failed.ok);
        QVERIFY(failed.error.contains("fault"));
        QCOMPARE(env.count("t_code", "F_type = 'zz'"), 2);
        QCOMPARE(env.count("t_code", "F_name in ('old','gone')"), 2);

        changes.added.removeLast();
        const SqlValue<QList<QVariant>> written = CodeLists::write(changes);
        QVERIFY(written.ok);
        QCOMPARE(written.value->size(), 1);
        QCOMPARE(env.value("select F_name from t_code where F_ID = ?", {written.value->first()}).toString(), QString("new"));
        QCOMPARE(CodeLists::names("zz").valueOr({}), (QStringList{"renamed", "new"}));
    }
};

HEWU_TEST(TestReferenceServices)
#include "test_referenceservices.moc"
