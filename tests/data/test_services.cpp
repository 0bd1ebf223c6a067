/*
 * Exercises the data services that the screens call: lookups and writes with the prompts they show
 * on failure, combo filling, the log and permissions, number and date texts, document and employee
 * codes, login settings, password hashing and its rewriting of old forms, file modes, compaction
 * of SQLite files, config.ini reading and writing, LIKE escaping and release of small memory
 * blocks. Most slots build a fresh TestEnv, whose prompts member collects the messages the
 * services show, so each check covers both the value returned and what the user would see.
 * Clock::setFixed pins the month that document numbering uses. Slots that damage or copy SQLite
 * files skip when TestEnv runs against a server.
 */
#include "data/clock.h"
#include "data/configini.h"
#include "data/database.h"
#include "data/helperlib.h"
#include "data/likepattern.h"
#include "data/memory.h"
#include "data/operatorpassword.h"
#include "widgets/dataservices.h"
#include "data/session.h"
#include "data/schema.h"
#include "testenv.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include <sys/stat.h>
#include <sqlite3.h>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <thread>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

// QtTest runs each private slot as one case; a slot ending in _data supplies rows that QFETCH
// reads in the slot of the same name without that ending.
class TestServices : public QObject {
    Q_OBJECT
private slots:
    void lookupsGiveNeutralResultsWithoutRows()
    {
        TestEnv env;
        // "nobody" matches no operator, so each lookup gives its neutral value: 0, an empty text
        // or 0.0.
        QCOMPARE(DmShow::LookupInt("select F_ID from OperList where F_Name = ?", {"nobody"}), 0);
        QCOMPARE(DmShow::LookupText("select F_Name from OperList where F_Name = ?", {"nobody"}), QString());
        QCOMPARE(DmShow::LookupFloat("select F_price1 from t_Goods"), 0.0);
        // No prompt at all: finding no row is not treated as an error.
        QVERIFY(env.prompts.messages.isEmpty());
        // A failing statement reports with the service's message and kind, then gives 0.
        QCOMPARE(DmShow::LookupInt("select F_nothing from OperList"), 0);
        // The prompt is looked up by its text; kindOf gives the kind it was shown with, which must
        // be 3.
        QCOMPARE(env.prompts.kindOf("操作失败，请检查数据连接... "), 3);
        QVERIFY(!DmShow::ExecSql("update no_table set x = 1"));
        // A delete on a missing table shows its own delete message, not the one the lookup used.
        QVERIFY(!DmShow::DeleteById("no_table", 1));
        QVERIFY(env.prompts.has("删除操作失败，请检查数据连接... "));
    }

    // After compaction or a restore left the shared connection closed, the next service call
    // opens it again on the same file.
    void closedConnectionReopensOnNextAccess()
    {
        TestEnv env;
        Db::close();
        // A positive id shows that the lookup reopened the connection and reached data.
        QVERIFY(DmShow::LookupInt("select F_ID from OperList where F_Name = ?", {"admin"}) > 0);
        QVERIFY(Db::isOpen());
        // A server has no file path to compare, so only the file backend checks that the same file
        // was reopened.
        if (!TestEnv::onServer())
            QCOMPARE(Db::path(), env.dbPath());
        // Closed a second time so that a write, not only a read, is shown to reopen; the empty
        // prompt list means the reopen was silent.
        Db::close();
        QVERIFY(DmShow::ExecSql("delete from LogRec"));
        QVERIFY(env.prompts.messages.isEmpty());
    }

    void valuesAreStoredAndComparedAsTyped_data()
    {
        QTest::addColumn<QString>("name");
        // Each row holds something that breaks naive quoting or LIKE: a quote, the wildcards % and
        // _, a backslash, or a quote with a full-width semicolon and comment dashes.
        QTest::newRow("quote") << "O'Brien";
        QTest::newRow("percent") << "100%_off";
        QTest::newRow("backslash") << "a\\b";
        QTest::newRow("chinese") << "张三'；--";
    }
    void valuesAreStoredAndComparedAsTyped()
    {
        QFETCH(QString, name);
        TestEnv env;
        // The name is bound as a value, so its quote cannot end a literal in the statement.
        QVERIFY(DmShow::ExecSql("insert into t_code(F_type,F_name) values(?,?)", {"dept", name}));
        QCOMPARE(DmShow::LookupText("select F_name from t_code where F_name = ?", {name}), name);
        // Like::escaped marks the wildcards and Like::kEscape is appended after the placeholder so
        // the marks are honoured; "100%_off" then matches only itself and the count is exactly 1.
        QCOMPARE(DmShow::LookupInt(QStringLiteral("select count(*) from t_code where F_type = 'dept' and F_name like ?")
                                   + Like::kEscape,
                               {Like::escaped(name)}),
                 1);
        const int id = DmShow::LookupInt("select F_ID from t_code where F_name = ?", {name});
        // The id comes from an exact comparison, and the delete is then checked to leave no row of
        // that name.
        QVERIFY(DmShow::DeleteById("t_code", id));
        QCOMPARE(env.count("t_code", "F_name = ?", {name}), 0);
        QVERIFY(env.prompts.messages.isEmpty());
    }

    void textComparisonIgnoresLetterCase()
    {
        TestEnv env;
        // "ADMIN" finds the operator stored as "admin": text comparison ignores letter case.
        QVERIFY(DmShow::LookupInt("select F_ID from OperList where F_name = ?", {"ADMIN"}) > 0);
        // The fresh database holds exactly one operator.
        QVERIFY(DmShow::LookupInt("select count(*) from oPeRlIsT") == 1); // names of tables too
    }

    void fillComboSkipsBlankEntries()
    {
        TestEnv env;
        // Cleared first so that only the three rows inserted below are read.
        env.exec("delete from t_code");
        for (const char* n : {"", " ", "A"})
            env.exec("insert into t_code(F_type,F_name) values('x',?)", {QString(n)});
        QComboBox box;
        DmShow::FillCombo("select F_name from t_code where F_type = ? order by F_ID", &box, {"x"});
        // The three rows give two items: an empty text at index 0, then "A".
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.itemText(0), QString());
        QCOMPARE(box.itemText(1), QString("A"));
        // " a " selects "A": matching trims blanks and ignores letter case.
        DmShow::SelectComboText(" a ", &box);
        QCOMPARE(box.currentIndex(), 1);
        DmShow::SelectComboText("zzz", &box); // no match keeps the selection
        QCOMPARE(box.currentIndex(), 1);
    }

    void writeLogAndPermissions()
    {
        TestEnv env;
        // OperName decides whose name WriteLog stores in F_EmpName.
        Login().OperName = "小王";
        Dm::WriteLog("操作员登录成功！");
        QCOMPARE(env.count("LogRec", "F_EmpName = ? and F_OperType = ?", {"小王", "操作员登录成功！"}), 1);
        QVERIFY(!DmShow::HasLimit("303"));
        // The limit is granted by the name that Limits holds for code 303, so HasLimit matches
        // through that name.
        env.exec("insert into OperLimit(F_OperName,F_lmtName) select ?, F_name from Limits where F_code = '303'",
                 {"小王"});
        QVERIFY(DmShow::HasLimit("303"));
        // Only the granted code passes; 302 stays refused.
        QVERIFY(!DmShow::HasLimit("302"));
        // With no row inserted here, Allowed must still pass 514 for a name given with blanks and
        // other letter case.
        Login().OperName = " Admin ";
        QVERIFY(DmShow::Allowed("514"));
    }

    void numberFormats()
    {
        // The first argument is the number of places shown; the second picks the form: 1 gives
        // optional places "0.##", 2 gives a separator and fixed places ",0.00".
        QCOMPARE(Dm::NumberFormat(2, 1), QString("0.##"));
        QCOMPARE(Dm::NumberFormat(2, 2), QString(",0.00"));
        // With 4 places and form 3 the first two places are fixed and the other two optional:
        // ",0.00##".
        QCOMPARE(Dm::NumberFormat(4, 3), QString(",0.00##"));
        QCOMPARE(Dm::NumberFormat(1, 2), QString(",0.0"));
        // Zero places keeps the point: "0." and ",0.".
        QCOMPARE(Dm::NumberFormat(0, 1), QString("0."));
        QCOMPARE(Dm::NumberFormat(0, 2), QString(",0."));
        // An unknown form such as 7 gives an empty text.
        QCOMPARE(Dm::NumberFormat(2, 7), QString());
    }

    void documentNumbers()
    {
        TestEnv env;
        // The clock is fixed so that the year and month in the code are known: 202403.
        Clock::setFixed(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
        // An empty table starts the month at serial 001 after the prefix.
        QCOMPARE(DmShow::NextDocCodeFor("t_YuDingD", "F_YDcode", "YD"), QString("YD202403001"));
        // A code of the previous month does not count, so 001 is still next.
        env.exec("insert into t_YuDingD(F_YDcode) values('YD202402017')");
        QCOMPARE(DmShow::NextDocCodeFor("t_YuDingD", "F_YDcode", "YD"), QString("YD202403001"));
        env.exec("insert into t_YuDingD(F_YDcode) values('YD202403009')");
        // The greatest serial of the month, 009, gives 010.
        QCOMPARE(DmShow::NextDocCodeFor("t_YuDingD", "F_YDcode", "YD"), QString("YD202403010"));
        env.exec("insert into t_YuDingD(F_YDcode) values('YD202403041')");
        QCOMPARE(DmShow::NextDocCodeFor("t_YuDingD", "F_YDcode", "YD"), QString("YD202403042"));
        Clock::setFixed(QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
        // A new month starts again at 001, whatever serials the month before reached.
        QCOMPARE(DmShow::NextDocCodeFor("t_YuDingD", "F_YDcode", "YD"), QString("YD202404001"));
    }

    void documentNumbersCountTheArchiveAndGrowPast999_data()
    {
        QTest::addColumn<QStringList>("live");
        QTest::addColumn<QStringList>("archived");
        QTest::addColumn<QString>("next");
        // Live rows go into t_kaiDanD and archived rows into t_kaiDanDold; both are searched for
        // the greatest serial.
        QTest::newRow("archive only: no 001 again") << QStringList{} << QStringList{"KD202403007"} << "KD202403008";
        QTest::newRow("greater in archive") << QStringList{"KD202403002"} << QStringList{"KD202403005"} << "KD202403006";
        QTest::newRow("greater live") << QStringList{"KD202403012"} << QStringList{"KD202403005"} << "KD202403013";
        QTest::newRow("other months ignored") << QStringList{"KD202402999"} << QStringList{"KD202404001"} << "KD202403001";
        // The serial is not held to three digits: after 999 comes 1000.
        QTest::newRow("999 goes on with 1000") << QStringList{"KD202403999"} << QStringList{} << "KD2024031000";
        // Serials are compared by value: as text "999" would sort after "1000" and give 1000
        // again.
        QTest::newRow("1000 is greater than 999 by value") << QStringList{"KD202403999", "KD2024031000"} << QStringList{}
                                                           << "KD2024031001";
        QTest::newRow("1000 archived, 999 live") << QStringList{"KD202403999"} << QStringList{"KD2024031000"}
                                                 << "KD2024031001";
        QTest::newRow("wide serials of a busy month") << QStringList{"KD2024030041"} << QStringList{"KD2024030040"}
                                                      << "KD2024030042";
        // A code whose serial has letters is skipped, so 004 gives 005.
        QTest::newRow("typed code with letters ignored") << QStringList{"KD202403ABC", "KD202403004"} << QStringList{}
                                                         << "KD202403005";
        // The prefix is matched ignoring case, and the result uses the prefix as it was asked for.
        QTest::newRow("lower case prefix counts") << QStringList{"kd202403020"} << QStringList{} << "KD202403021";
    }

    void documentNumbersCountTheArchiveAndGrowPast999()
    {
        QFETCH(QStringList, live);
        QFETCH(QStringList, archived);
        QFETCH(QString, next);
        TestEnv env;
        Clock::setFixed(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
        for (const QString& c : live)
            QVERIFY(env.exec("insert into t_kaiDanD(F_KDcode) values(?)", {c}));
        for (const QString& c : archived)
            QVERIFY(env.exec("insert into t_kaiDanDold(F_ID,F_KDcode) values(1,?)", {c}));
        // The DmShow service and Numbering must agree; Numbering wraps its result in an optional
        // value.
        QCOMPARE(DmShow::NextDocCodeFor("t_kaiDanD", "F_KDcode", "KD"), next);
        QCOMPARE(Numbering::nextDocCodeFor("t_kaiDanD", "F_KDcode", "KD").value, std::optional<QString>(next));
        // nextSerial keeps the width, so "041" gives "042", and grows only when it must: "9999"
        // gives "10000".
        QCOMPARE(Numbering::nextSerial("041"), QString("042"));
        QCOMPARE(Numbering::nextSerial("9999"), QString("10000"));
    }

    void nextCodeAndDigits()
    {
        TestEnv env;
        const QString q = "select max(F_code) as 最大编号 from t_employee";
        // With no rows the code starts at 1, padded to three digits: "001".
        QCOMPARE(DmShow::NextCode(q, 3), QString("001"));
        env.exec("insert into t_employee(F_Code) values('099')");
        // "099" gives "100"; the width is kept as the number grows.
        QCOMPARE(DmShow::NextCode(q, 3), QString("100"));
        env.exec("insert into t_employee(F_Code) values('ABC012')");
        // max(F_code) now gives "ABC012"; the digits at its end are counted on and the letters
        // kept, giving "ABC013".
        QCOMPARE(DmShow::NextCode(q, 3), QString("ABC013"));
        // An empty text counts as all digits.
        QVERIFY(Dm::IsAllDigits(""));
        QVERIFY(Dm::IsAllDigits("0123"));
        QVERIFY(!Dm::IsAllDigits("12a"));
        QVERIFY(!Dm::IsAllDigits("１２")); // full-width digits are not 0-9
    }

    void dateRangeText()
    {
        const QDate a(2024, 3, 5), b(2024, 4, 1);
        // A blank subject falls back to the default subject word; both dates are written in full.
        QCOMPARE(Dm::DateRangeText(a, true, b, true, " "), QString("统计日期：自 2024年03月05日 至 2024年04月01日"));
        // Dates flagged false are replaced by fixed texts, and the subject word leads the line.
        QCOMPARE(Dm::DateRangeText(a, false, b, false, "预订"), QString("预订日期：自 启用系统 至 记帐最后一天"));
    }

    // The login's settings: the enterprise name, the automatic employee numbers and the key
    // values with the number formats they give. A part that cannot be read keeps its values
    // and makes the load fail; the other part is read all the same.
    void loginSettings()
    {
        TestEnv env;
        // F_YG set to 1 turns on automatic employee codes, read back as bAutoEmpCode.
        QVERIFY(env.exec("update SysInfo set F_Code = '和屋', F_YG = 1"));
        // Keys are counted from the smallest F_ID, so min(F_ID) + 11 is read as key 12.
        QVERIFY(env.exec("update KeyValue set F_Value = '3' where F_ID = (select min(F_ID) + 11 from KeyValue)"));
        LoginValues read;
        QVERIFY(read.loadSettings());
        QCOMPARE(read.CompanyName, QString("和屋"));
        QVERIFY(read.bAutoEmpCode);
        QCOMPARE(read.KeyValues.value(12), QString("3"));
        // Key 12 set to 3 gives a quantity format with three optional places, "0.###".
        QCOMPARE(read.QtyFormat, QString("0.###"));

        // Renaming the table makes the key values unreadable while SysInfo still reads.
        QVERIFY(env.exec("alter table KeyValue rename to KeyValueGone"));
        LoginValues partly;
        // A value set before the load must survive the failed part.
        partly.KeyValues[12] = "1";
        QVERIFY(env.exec("update SysInfo set F_Code = '别家'"));
        const SqlStatus failed = partly.loadSettings();
        QVERIFY(!failed.ok);
        // The enterprise name is read even though the load as a whole fails.
        QCOMPARE(partly.CompanyName, QString("别家"));
        QCOMPARE(partly.KeyValues.value(12), QString("1"));
        // The kept key value 1 gives "0.#", just as 3 gave "0.###".
        QCOMPARE(partly.QtyFormat, QString("0.#"));
        QVERIFY(env.exec("alter table KeyValueGone rename to KeyValue"));
    }

    void passwords_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("near"); // a text that must not pass for it
        // Each row pairs a password with a text close to it, such as an empty one with a single
        // blank.
        QTest::newRow("empty") << "" << " ";
        QTest::newRow("ascii") << "Secret123" << "secret123";
        QTest::newRow("blanks kept") << " a b " << "a b";
        QTest::newRow("chinese") << "密码'%\\" << "密码'%";
        // Sixty copies of one character against fifty-nine: a hash of a cut-short password would
        // pass for both.
        QTest::newRow("long") << QString(60, QChar(0x5BC6)) << QString(59, QChar(0x5BC6));
    }
    // A stored password is a salted hash that only the exact password passes; the encoding of
    // earlier versions still passes the same way until it is rewritten.
    void passwords()
    {
        QFETCH(QString, plain);
        QFETCH(QString, near);
        const QString stored = SavePass(plain);
        // The stored form names argon2id and fits within 255 characters.
        QVERIFY2(stored.startsWith("$argon2id$"), qPrintable(stored));
        QVERIFY(stored.size() <= 255);
        QVERIFY(!IsOldPassForm(stored));
        QVERIFY(CheckPass(stored, plain));
        QVERIFY(!CheckPass(stored, near));
        QVERIFY(SavePass(plain) != stored); // salted: equal passwords, different stored forms

        // oldStoredPassword gives the earlier encoding; it must be recognised as old and still
        // check exactly.
        const QString old = oldStoredPassword(plain);
        QVERIFY(IsOldPassForm(old));
        QVERIFY(CheckPass(old, plain));
        QVERIFY(!CheckPass(old, near));
    }

    // The operator's check: the delivered empty administrator password and a password of an
    // earlier version pass once and are rewritten as hashes; a wrong one changes nothing.
    void operatorPasswordRewritesOldForm()
    {
        TestEnv env;
        // Reads the stored password of an operator through the test connection, outside the
        // service under test.
        auto stored = [&](const QString& name) {
            return env.value("select F_PassWord from OperList where F_Name = ?", {name}).toString();
        };
        // The delivered administrator has an empty stored password.
        QCOMPARE(stored("admin"), QString());
        QCOMPARE(OperatorPassword::check("admin", "x").value, std::optional<bool>(false));
        // A wrong password leaves the empty form as it was.
        QCOMPARE(stored("admin"), QString());
        // The name matches ignoring case; the empty password passes and is stored from now on as
        // an argon2id hash.
        QCOMPARE(OperatorPassword::check("ADMIN", "").value, std::optional<bool>(true));
        const QString hashed = stored("admin");
        QVERIFY(hashed.startsWith("$argon2id$"));
        QVERIFY(CheckPass(hashed, ""));
        QCOMPARE(OperatorPassword::check("admin", "").value, std::optional<bool>(true));
        QCOMPARE(stored("admin"), hashed); // a hash is kept as it is

        env.exec("insert into OperList(F_Name,F_PassWord,F_flag,F_clFlag,F_carS) values('li',?,0,0,'')",
                 {oldStoredPassword("Pw'%")});
        // A password that differs only in letter case fails, and the old form stays stored.
        QCOMPARE(OperatorPassword::check("li", "pw'%").value, std::optional<bool>(false));
        QCOMPARE(stored("li"), oldStoredPassword("Pw'%"));
        // The exact password passes and rewrites the old form as a hash.
        QCOMPARE(OperatorPassword::check("li", "Pw'%").value, std::optional<bool>(true));
        QVERIFY(!IsOldPassForm(stored("li")));
        QVERIFY(CheckPass(stored("li"), "Pw'%"));

        const SqlValue<bool> nobody = OperatorPassword::check("nobody", "");
        QVERIFY(nobody.ok);
        // An unknown operator gives ok with no value at all, not false as a wrong password does.
        QVERIFY(!nobody.value);
    }

    // The files of the data are made readable by their owner only, whatever the umask: a new
    // database and the -wal and -shm files SQLite makes beside it, and a new config.ini. An
    // existing config.ini keeps the mode its owner gave it.
    void privateFiles()
    {
        TestEnv env(false);
        // With umask 022 new files would be 0644, so a 0600 mode shows that the code sets the mode
        // itself.
        const mode_t umaskBefore = ::umask(022);
        const QString file = env.dir() + "new.mdb";
        QString error;
        const bool built = Schema::buildDatabaseFile(file, &error);
        ConfigIni fresh(env.dir() + "fresh.ini");
        fresh.writeString("config", "ibak", "1");
        QFile open(env.dir() + "open.ini");
        QVERIFY(open.open(QIODevice::WriteOnly));
        open.close();
        // The existing file is given 0644 on purpose; the write below must leave that mode alone.
        QVERIFY(::chmod(QFile::encodeName(env.dir() + "open.ini").constData(), 0644) == 0);
        ConfigIni existing(env.dir() + "open.ini");
        existing.writeString("config", "ibak", "1");
        ::umask(umaskBefore);
        // The umask is put back before any check, since a failing QVERIFY returns from the slot
        // and would leave 022 in force.
        QVERIFY2(built, qPrintable(error));
        QCOMPARE(fileMode(file), 0600);
        QCOMPARE(fileMode(env.dir() + "fresh.ini"), 0600);
        QCOMPARE(fileMode(env.dir() + "open.ini"), 0644);
        // The value was written though the mode was kept.
        QCOMPARE(ConfigIni(env.dir() + "open.ini").readString("config", "ibak"), QString("1"));
        {
            // A connection of its own name, so the shared one is left as it is.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "private-wal");
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // In WAL mode SQLite makes the -wal and -shm files on the first write, so their modes
            // are checked after the insert.
            QVERIFY(q.exec("PRAGMA journal_mode=WAL"));
            QVERIFY(q.exec("insert into LogRec(F_EmpName,F_OperType,F_OperDate) values('a','b','2024-03-05 10:00:00')"));
            QCOMPARE(fileMode(file + "-wal"), 0600);
            QCOMPARE(fileMode(file + "-shm"), 0600);
            db.close();
        }
        // Removed after the block, once no QSqlDatabase of that name is still alive.
        QSqlDatabase::removeDatabase("private-wal");
    }

    void compactDatabase()
    {
        SKIP_ON_SERVER("the files compacted here are SQLite's; the server's compaction is VACUUM, tested with the screens");
        TestEnv env(false);
        // The test database compacts; a missing file and a file of plain text both fail.
        QVERIFY(CompactDatabase(env.dbPath(), "pradovelma"));
        QVERIFY(!CompactDatabase(env.dir() + "missing.mdb", "pradovelma"));
        QFile f(env.dir() + "junk.mdb");
        f.open(QIODevice::WriteOnly);
        f.write("this is not a database at all");
        f.close();
        QVERIFY(!CompactDatabase(f.fileName(), "pradovelma"));
    }

    // A file that opens and reads but fails the integrity check is reported and left as it
    // was, never rebuilt.
    void compactionRefusesDamagedFile()
    {
        SKIP_ON_SERVER("the damage made here is to an SQLite file's schema");
        TestEnv env(false);
        const QString path = env.dir() + "damaged.mdb";
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        // The index is built on column a, then its stored definition is changed to column b, so
        // its entries no longer match the table while reads still work.
        QCOMPARE(sqlite3_exec(db,
                              "create table t(a,b); create index ti on t(a);"
                              "insert into t values(1,'x'),(2,'y'),(3,'z');"
                              "PRAGMA writable_schema=ON;"
                              "update sqlite_master set sql='CREATE INDEX ti ON t(b)' where name='ti';"
                              "PRAGMA writable_schema=OFF;",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The bytes before compaction are kept to prove the file was left untouched.
        const QByteArray before = f.readAll();
        f.close();
        QVERIFY(!CompactDatabase(path, "pradovelma"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Identical bytes: the damaged file was neither rebuilt nor rewritten.
        QCOMPARE(f.readAll(), before);
    }

    // A WAL database whose last writes are still in its -wal file (the program was killed):
    // compaction keeps them and leaves a single file.
    void compactionOfWalDatabase()
    {
        SKIP_ON_SERVER("the write-ahead log read here is the file's");
        TestEnv env;
        QSqlQuery q(Db::connection());
        QVERIFY(q.exec("PRAGMA journal_mode=WAL"));
        // With automatic checkpoints off, the insert stays in the -wal file instead of being
        // copied into the main file.
        QVERIFY(q.exec("PRAGMA wal_autocheckpoint=0"));
        QVERIFY(q.exec("insert into LogRec(F_EmpName,F_OperType,F_OperDate) values('a','in the wal','2024-03-05 10:00:00')"));
        const QString crashed = env.dir() + "crashed.mdb";
        // Copying the main file and its -wal alone gives the state a killed program leaves.
        QVERIFY(QFile::copy(env.dbPath(), crashed));
        QVERIFY(QFile::copy(env.dbPath() + "-wal", crashed + "-wal"));
        QVERIFY(CompactDatabase(crashed, "pradovelma"));
        // No -wal or -shm remains: the compacted database is a single file.
        QVERIFY(!QFile::exists(crashed + "-wal"));
        QVERIFY(!QFile::exists(crashed + "-shm"));
        QVERIFY(Db::open(crashed));
        // The row that was only in the -wal file survived compaction.
        QCOMPARE(env.count("LogRec", "F_OperType = 'in the wal'"), 1);
    }

    void configKeysIgnoreLetterCase()
    {
        TestEnv env;
        QFile f(env.dir() + "config.ini");
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Section and key names in other letter case, and a value with blanks around it.
        f.write("[CONFIG]\nDS= /tmp/x.mdb \nIbak=2\n[Other]\nkey=1\n");
        f.close();
        ConfigIni ini(f.fileName());
        // Blanks around a value are kept as written.
        QCOMPARE(ini.readString("config", "ds"), QString(" /tmp/x.mdb "));
        QCOMPARE(ini.readInteger("Config", "IBAK"), 2);
        QCOMPARE(ini.readString("config", "missing", "dflt"), QString("dflt"));
        QVERIFY(ini.writeString("Config", "CurOperName", "张三"));
        QVERIFY(ini.writeString("config", "ibak", "3"));
        ConfigIni again(f.fileName());
        QCOMPARE(again.readString("CONFIG", "curopername"), QString("张三"));
        QCOMPARE(again.readInteger("config", "ibak"), 3);
        QCOMPARE(again.readString("other", "KEY"), QString("1"));
        // one section, never a second one differing only in case
        f.open(QIODevice::ReadOnly);
        // Two brackets: [CONFIG] and [Other]; the writes went into the existing section.
        QCOMPARE(QString::fromUtf8(f.readAll()).count("[", Qt::CaseInsensitive), 2);
    }

    // Line ends of every kind; a key given twice reads as its first copy and a write leaves one
    // copy; a huge file is read only up to the cap.
    void configFileOddities()
    {
        TestEnv env;
        const QString path = env.dir() + "config.ini";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Lines end in CR alone, CRLF and LF, and the section appears twice in other letter case.
        f.write("[config]\rds=/a.mdb\ribak=1\r\n[Config]\nds=/b.mdb\nCurOperName=x\n");
        f.close();
        ConfigIni ini(path);
        // The first copy of a key wins: /a.mdb, not /b.mdb.
        QCOMPARE(ini.readString("config", "ds"), QString("/a.mdb"));
        QCOMPARE(ini.readInteger("config", "ibak"), 1);
        // A key found only in the second copy of the section is still read.
        QCOMPARE(ini.readString("config", "curopername"), QString("x")); // also in the repeated section
        QVERIFY(ini.writeString("config", "DS", "/c.mdb"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(f.readAll());
        f.close();
        // The write leaves a single ds line across both copies of the section.
        QCOMPARE(written.count("ds=", Qt::CaseInsensitive), 1);
        QCOMPARE(ConfigIni(path).readString("config", "ds"), QString("/c.mdb"));
        QCOMPARE(ConfigIni(path).readString("config", "curopername"), QString("x"));

        // A runaway line is not read whole; the lines before it still count.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[config]\nibak=2\njunk=");
        // 64 blocks of 1 << 20 bytes make a line of 64 MiB with no end before it.
        const QByteArray block(1 << 20, 'x');
        for (int i = 0; i < 64; ++i)
            f.write(block);
        f.write("\n");
        f.close();
        ConfigIni big(path);
        QCOMPARE(big.readInteger("config", "ibak"), 2);
        // The runaway line is not read, so its key gives the default.
        QCOMPARE(big.readString("config", "junk", "none"), QString("none"));
        QVERIFY(big.readInPart());

        // A file read in part is never written (that would cut it to what was read); the
        // refusal is told once.
        const qint64 size = QFileInfo(path).size();
        QStringList told;
        // The handler collects each file it is told of; it is cleared at the end so later tests
        // are not told.
        ConfigIni::setReadInPartHandler([&](const QString& file) { told << file; });
        QVERIFY(!big.writeString("config", "ibak", "3"));
        QVERIFY(!big.writeString("config", "CurOperName", "y"));
        QVERIFY(!ConfigIni(path).writeInteger("config", "ibak", 4));
        ConfigIni::setReadInPartHandler({});
        // Three refusals, two of them through a new ConfigIni, are told only once for the path.
        QCOMPARE(told, QStringList{path});
        QCOMPARE(QFileInfo(path).size(), size);
        QCOMPARE(ConfigIni(path).readInteger("config", "ibak"), 2);
    }

    // A NUL typed into a search box makes the pattern match nothing, rather than cutting it
    // short so that more rows match.
    void likePatternWithNul()
    {
        TestEnv env;
        for (const char* name : {"ab", "abx", "zab"})
            QVERIFY(env.exec("insert into t_code(F_type,F_name) values('probe',?)", {QString(name)}));
        // A NUL in the middle of the typed text.
        const QString typed = QString("ab") + QChar(0) + "zz";
        const QString sql = QString("select count(*) from t_code where F_type = 'probe' and F_name like ?") + Like::kEscape;
        // Cut at the NUL, the text would be "ab" and match rows; both the contains and prefix
        // patterns must match none.
        QCOMPARE(DmShow::LookupInt(sql, {Like::contains(typed)}), 0);
        QCOMPARE(DmShow::LookupInt(sql, {Like::prefix(typed)}), 0);
        // The plain "ab" matches all three rows, so the zero counts above come from the NUL.
        QCOMPARE(DmShow::LookupInt(sql, {Like::contains("ab")}), 3);
    }

    // Short texts read on a worker and let go of on this thread, as a long report's rows are,
    // leave no freed blocks waiting to be merged: a later large free would merge them all at
    // once, holding the window.
    void smallFreesLeaveNothingToMergeLater()
    {
#if defined(__GLIBC__)
        // Called before the worker allocates, so the texts are made under what it sets.
        SpreadMemoryReleases();
        std::vector<QString> texts;
        // The texts are made on another thread, so their blocks come from that thread's heap and
        // are freed here.
        std::thread([&texts] {
            texts.reserve(200000);
            for (int i = 0; i < 200000; ++i)
                texts.push_back(QString::number(i) + QStringLiteral("号桌"));
        }).join();
        // Swapping with an empty vector frees its storage, not only its elements.
        std::vector<QString>().swap(texts);
        // smblks counts freed small blocks still held by glibc; zero means none wait to be merged.
        QCOMPARE(mallinfo2().smblks, size_t(0));
#else
        // mallinfo2 is glibc's, so other C libraries skip the test.
        QSKIP("the C library is not glibc");
#endif
    }
};

HEWU_TEST(TestServices)
#include "test_services.moc"
