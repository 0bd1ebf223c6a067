/*
 * Tests how start-up picks the database and how the operator login window behaves, with TestEnv
 * supplying a program folder, a database file and scripted answers that stand in for every dialog
 * and message box. TestStartup calls Startup::connectDatabase against different config.ini
 * contents and moved, damaged or foreign files. It then checks the number of attempts, the folders
 * the file dialog opened in, the recorded messages and what config.ini holds afterwards. TestLogin
 * builds TfrmOperLogin in mode 0 (start-up) or mode 1 (change of operator) and fills it through
 * tryLogin. It checks the shared Login() record, LogRec rows, stored password hashes and
 * AppControl::exitRequested. Most start-up tests construct TestEnv with false and leave the
 * opening to connectDatabase.
 */
#include "app/appcontrol.h"
#include "app/splash.h"
#include "app/operlogin.h"
#include "app/startup.h"
#include "data/configini.h"
#include "data/database.h"
#include "data/helperlib.h"
#include "data/session.h"
#include "widgets/dataservices.h"
#include "testenv.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <unistd.h>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <sys/stat.h>
#include <QTest>

namespace {
// Overwrites the file with exactly these bytes; an empty array leaves a zero-length file. A failed
// QVERIFY here returns only from this helper, so the calling test carries on and fails at its own
// later checks.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Fills in the login window and presses OK.
void tryLogin(TfrmOperLogin& w, const QString& name, const QString& password)
{
    // Sets the edit text instead of choosing a list item, so names missing from the list, padded
    // with blanks or in another letter case reach the login check exactly as typed.
    w.cbbOperName->setEditText(name);
    w.edtPassWord->setText(password);
    w.btnOk->click();
}
}

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void defaultPathWhenDsBlank_data()
    {
        // All three rows must fall back to the default database path. The third row also shows
        // that the section and key names are matched without regard to letter case.
        QTest::addColumn<QByteArray>("ini");
        QTest::newRow("no config.ini") << QByteArray();
        QTest::newRow("ds empty") << QByteArray("[config]\nds=\n");
        QTest::newRow("ds blanks") << QByteArray("[Config]\nDS=   \n");
    }
    void defaultPathWhenDsBlank()
    {
        QFETCH(QByteArray, ini);
        TestEnv env(false);
        // An empty row writes no config.ini at all, which tells a missing file apart from a file
        // with an empty ds.
        if (!ini.isEmpty())
            writeFile(env.dir() + "config.ini", ini);
        TfrmSplash* splash = nullptr;
        QVERIFY(Startup::connectDatabase(&splash));
        // With no usable ds, the single attempt goes to data/zeVadEviD.mdb in the program folder,
        // and no file dialog is shown.
        QCOMPARE(Db::path(), env.dir() + "data/zeVadEviD.mdb");
        QCOMPARE(Startup::attempts(), 1);
        QVERIFY(env.prompts.fileDialogDirs.isEmpty());
    }

    void wrongFilesThenRightOne()
    {
        TestEnv env(false);
        // Moving the database makes the default path fail, so start-up has to ask for a file.
        QFile::rename(env.dbPath(), env.dir() + "moved.mdb");
        writeFile(env.dir() + "notes.txt", "plain text, not a database");
        // 4096 random bytes, different on every run, so no fixed content can happen to pass as a
        // database.
        QByteArray noise(4096, 0);
        for (char& c : noise)
            c = char(QRandomGenerator::global()->bounded(256));
        writeFile(env.dir() + "noise.bin", noise);
        // Answers for three file dialogs in order: a text file, the random file, and then the real
        // database under its new name.
        env.prompts.fileAnswers << env.dir() + "notes.txt" << env.dir() + "noise.bin" << env.dir() + "moved.mdb";
        TfrmSplash* splash = nullptr;
        QVERIFY(Startup::connectDatabase(&splash));
        delete splash;
        // Four attempts: the default path plus the three chosen files. The file dialog is shown
        // three times, once after each of the first three failures.
        QCOMPARE(Startup::attempts(), 4);
        QCOMPARE(env.prompts.fileDialogDirs.size(), 3);
        QCOMPARE(env.prompts.fileDialogDirs.first(), env.dir()); // starts in the program folder
        // Only the choice that opened is written back to ds.
        QCOMPARE(ConfigIni(env.dir() + "config.ini").readString("config", "ds"), env.dir() + "moved.mdb");
        QCOMPARE(Db::path(), env.dir() + "moved.mdb");
        QVERIFY(env.prompts.messages.isEmpty()); // no error text, only the dialog
    }

    void cancelEndsWithDsUnchanged()
    {
        // No file answer is queued, and the test expects that to end start-up with nothing open.
        TestEnv env(false);
        writeFile(env.dir() + "config.ini", "[config]\nds= /nowhere/x.mdb\n");
        TfrmSplash* splash = nullptr;
        QVERIFY(!Startup::connectDatabase(&splash));
        QVERIFY(!splash);
        QVERIFY(!Db::isOpen());
        // ds is left exactly as read, leading blank included, and opening it did not create the
        // missing file.
        QCOMPARE(ConfigIni(env.dir() + "config.ini").readString("config", "ds"), QString(" /nowhere/x.mdb"));
        QVERIFY(!QFile::exists("/nowhere/x.mdb"));
    }

    void dsWithBlanksIsUsedAsRead()
    {
        TestEnv env(false);
        // The path is written with one trailing blank. Start-up does not trim it, so the single
        // attempt names a file that does not exist.
        writeFile(env.dir() + "config.ini", ("[config]\nds=" + env.dbPath() + " \n").toUtf8());
        TfrmSplash* splash = nullptr;
        QVERIFY(!Startup::connectDatabase(&splash)); // "<path> " names no file
        QCOMPARE(Startup::attempts(), 1);
    }

    // A crash in the middle of a save leaves a hot journal: the next start rolls it back and
    // opens the file with its committed rows, without asking for a file.
    void hotJournalAfterCrashOpensCommittedState()
    {
        TestEnv env(false);
        // The committed row count is taken before the simulated crash, so it can be compared once
        // the hot journal has been rolled back.
        const int committed = rowsIn(env.dbPath(), "LogRec");
        QVERIFY(crashInTransaction(env.dbPath()));

        TfrmSplash* splash = nullptr;
        QVERIFY(Startup::connectDatabase(&splash));
        delete splash;
        QCOMPARE(Startup::attempts(), 1);
        QVERIFY(env.prompts.fileDialogDirs.isEmpty());
        QVERIFY(env.prompts.messages.isEmpty());
        QCOMPARE(env.count("LogRec"), committed);
        // After start-up the integrity check passes and the journal file is gone, so the rollback
        // completed rather than being skipped.
        QCOMPARE(databaseIntegrity(), QString("ok"));
        QVERIFY(!QFile::exists(env.dbPath() + "-journal"));
    }

    // A file SQLite reports as damaged, or one that cannot be written, is named with the reason
    // before the file dialog; cancelling the dialog then ends the start-up.
    void unusableFileIsNamed_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("corrupt") << "corrupt" << QStringLiteral("已损坏");
        QTest::newRow("no journal can be made") << "journal" << QStringLiteral("只读");
        QTest::newRow("read-only file") << "readonly" << QStringLiteral("只读");
    }
    void unusableFileIsNamed()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        TestEnv env(false);
        const QString path = env.dbPath();
        if (damage == "corrupt") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(100); // keeps the header, destroys the schema page
            // Overwrites 8000 bytes after the header with a fixed filler byte.
            f.write(QByteArray(8000, '\xA5'));
        } else if (damage == "journal") {
            // The journal would be made in a folder that cannot take it.
            QVERIFY(QFile::link(env.dir() + "no-such-folder/journal", path + "-journal"));
        } else {
            // The superuser can write the file despite its permissions, which would let it open
            // normally, so this row is skipped.
            if (::geteuid() == 0)
                QSKIP("the superuser writes read-only files");
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        TfrmSplash* splash = nullptr;
        QVERIFY(!Startup::connectDatabase(&splash));
        // Exactly one message of kind Error names both the path and the expected reason, and it
        // comes before the single file dialog. With no file answer queued, that dialog ends
        // start-up.
        QCOMPARE(env.prompts.messages.size(), 1);
        QVERIFY2(env.prompts.messages[0].text.contains(path) && env.prompts.messages[0].text.contains(reason),
                 qPrintable(env.prompts.messages[0].text));
        QCOMPARE(env.prompts.messages[0].kind, int(MessageKind::Error));
        QCOMPARE(env.prompts.fileDialogDirs.size(), 1);
        QVERIFY(!Db::isOpen());
    }

    // Start-up on a file that is no database of this system, or only the first part of one:
    // no crash, the file stays as it was, and the user is asked for the file (after a message
    // naming it and the reason, when there is one).
    void damagedFileAtStart_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("empty file") << "empty";
        QTest::newRow("header only") << "header";
        QTest::newRow("first page only") << "page";
        QTest::newRow("cut in half") << "half";
        QTest::newRow("last byte missing") << "byte";
        QTest::newRow("random bytes") << "random";
        QTest::newRow("random bytes after the header") << "random body";
        QTest::newRow("database of another program") << "foreign";
    }
    void damagedFileAtStart()
    {
        QFETCH(QString, damage);
        TestEnv env(false);
        const QString path = env.dbPath();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The intact file is kept so that each row can cut it to a given length or splice random
        // bytes after its first 100 bytes.
        const QByteArray whole = f.readAll();
        f.close();
        // Noise is the same length as the whole file, so "random" keeps the original size.
        QByteArray noise(whole.size(), 0);
        for (char& c : noise)
            c = char(QRandomGenerator::global()->bounded(256));
        if (damage == "empty")
            writeFile(path, {});
        else if (damage == "header")
            writeFile(path, whole.left(100));
        else if (damage == "page")
            writeFile(path, whole.left(4096));
        else if (damage == "half")
            writeFile(path, whole.left(whole.size() / 2));
        else if (damage == "byte")
            writeFile(path, whole.left(whole.size() - 1));
        else if (damage == "random")
            writeFile(path, noise);
        else if (damage == "random body")
            writeFile(path, whole.left(100) + noise.mid(100));
        else {
            QVERIFY(QFile::remove(path));
            {
                // A valid SQLite file holding only an unrelated table: readable, but not a
                // database of this system.
                QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-program");
                other.setDatabaseName(path);
                QVERIFY(other.open());
                QSqlQuery q(other);
                QVERIFY(q.exec("create table recipes(id integer primary key, title text)"));
                QVERIFY(q.exec("insert into recipes(title) values('noodles')"));
                other.close();
            }
            QSqlDatabase::removeDatabase("other-program");
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Snapshot of the damaged file, used to prove below that start-up changed nothing.
        const QByteArray before = f.readAll();
        f.close();

        TfrmSplash* splash = nullptr;
        QVERIFY(!Startup::connectDatabase(&splash));
        QVERIFY(!splash);
        QVERIFY(!Db::isOpen());
        QCOMPARE(env.prompts.fileDialogDirs.size(), 1);
        // The loop may run zero times, because some rows get no message. Any message that does
        // appear must be an Error naming the file.
        for (const ScriptedPrompts::Message& m : env.prompts.messages) {
            QVERIFY2(m.text.contains(path), qPrintable(m.text));
            QCOMPARE(m.kind, int(MessageKind::Error));
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Byte-for-byte the same, and no journal is left behind, so the failed open wrote nothing.
        QVERIFY(f.readAll() == before);
        QVERIFY(!QFile::exists(path + "-journal"));
    }

    // A file whose first page is whole but whose data pages are damaged opens; the start-up
    // names it as damaged and points to restoring a backup, so that nobody works on unaware.
    void damagedPagesAreNamedAtStart()
    {
        TestEnv env(false);
        // Damages the data page of t_code while the first page stays whole, so the file still
        // opens.
        QVERIFY(damageTablePage(env.dbPath(), "t_code"));
        TfrmSplash* splash = nullptr;
        QVERIFY(Startup::connectDatabase(&splash));
        delete splash;
        QVERIFY(Db::isOpen());
        QCOMPARE(env.prompts.messages.size(), 1);
        const QString text = env.prompts.messages[0].text;
        QVERIFY2(text.contains(env.dbPath()) && text.contains(QStringLiteral("已损坏"))
                     && text.contains(QStringLiteral("从最近的备份恢复")),
                 qPrintable(text));
        QCOMPARE(env.prompts.messages[0].kind, int(MessageKind::Error));
        // Opening succeeds on the first try, so no file dialog appears; the only sign of the
        // damage is the single Error message that points to restoring a backup.
        QVERIFY(env.prompts.fileDialogDirs.isEmpty());
    }

    // config.ini cannot be written (a read-only folder, or config.ini being a folder): the
    // chosen file is used for this run and the user is told once.
    void unwritableConfigUsesTheChosenFile()
    {
        TestEnv env(false);
        QFile::rename(env.dbPath(), env.dir() + "moved.mdb");
        // A folder named config.ini takes the place of the file, so the chosen path cannot be
        // saved.
        QVERIFY(QDir().mkdir(env.dir() + "config.ini"));
        env.prompts.fileAnswers << env.dir() + "missing.mdb" << env.dir() + "moved.mdb";
        TfrmSplash* splash = nullptr;
        QVERIFY(Startup::connectDatabase(&splash));
        delete splash;
        // Three attempts: the default path (the file was moved), missing.mdb, then moved.mdb.
        // There is one Warning naming config.ini, not one for each failed attempt.
        QCOMPARE(Startup::attempts(), 3);
        QCOMPARE(Db::path(), env.dir() + "moved.mdb");
        QCOMPARE(env.prompts.messages.size(), 1);
        QVERIFY(env.prompts.messages[0].text.contains(env.dir() + "config.ini"));
        QCOMPARE(env.prompts.messages[0].kind, int(MessageKind::Warning));
    }

    void moreOpenFilesAreLogged_data()
    {
        QTest::addColumn<int>("mode");
        // Octal modes; 0600 is the baseline, which must produce no log line.
        QTest::newRow("all private") << 0600;
        QTest::newRow("readable by others") << 0644;
        QTest::newRow("shared with the group") << 0660;
    }

    // At start-up a data file more open than 0600 (the database, config.ini, a backup) is named
    // in one work-log line and left as it is.
    void moreOpenFilesAreLogged()
    {
        QFETCH(int, mode);
        TestEnv env(false);
        writeFile(env.dir() + "config.ini", "[config]\nibak=0\n");
        // A file in the bak folder named like a backup, with notes.txt beside it as a non-backup
        // file.
        const QString backup = env.dir() + "bak/dp20240305.back";
        QVERIFY(QDir().mkpath(env.dir() + "bak"));
        writeFile(backup, "x");
        writeFile(env.dir() + "bak/notes.txt", "x");
        const QStringList files = {env.dbPath(), env.dir() + "config.ini", backup, env.dir() + "bak/notes.txt"};
        // Every file starts at 0600, so only the modes set below can be the cause of a log line.
        for (const QString& f : files)
            QVERIFY(::chmod(QFile::encodeName(f).constData(), 0600) == 0);
        {
            // A separate connection points SysInfo.F_BakPath at the relative folder bak, so the
            // start-up check looks there for backups.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "set-bakpath");
            db.setDatabaseName(env.dbPath());
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("update SysInfo set F_BakPath = 'bak'"));
            db.close();
        }
        QSqlDatabase::removeDatabase("set-bakpath");
        // Only the database, config.ini and the backup get the row's mode; notes.txt stays 0600.
        for (const QString& f : files.mid(0, 3))
            QVERIFY(::chmod(QFile::encodeName(f).constData(), mode_t(mode)) == 0);
        TfrmSplash* splash = nullptr;
        QVERIFY(Startup::connectDatabase(&splash));
        delete splash;
        const QString line = env.value("select F_OperType from LogRec where F_OperType like '%0600%'").toString();
        // With 0644 or 0660 exactly one log line names all three files; with 0600 there is none.
        QCOMPARE(env.count("LogRec", "F_OperType like '%0600%'"), mode == 0600 ? 0 : 1);
        if (mode != 0600) {
            for (const QString& f : files.mid(0, 3))
                QVERIFY2(line.contains(f), qPrintable(line));
            QVERIFY(!line.contains("notes.txt"));
        }
        // The modes are only reported, never changed.
        for (const QString& f : files.mid(0, 3))
            QCOMPARE(fileMode(f), mode);
    }

    // A file whose rows break a uniqueness rule still opens; the start-up names the values.
    void duplicatedValuesAreNamed()
    {
        SKIP_ON_SERVER("an older SQLite file without the unique indexes");
        TestEnv env;
        // Dropping the unique index lets duplicate table codes be inserted, as in an older file.
        QVERIFY(env.exec("drop index ux_czinfo_code"));
        // A1 appears twice and B2 once, so only A1 must be named in the warning.
        QVERIFY(env.exec("insert into t_czInfo(F_CZcode) values('A1'),('A1'),('B2')"));
        // Closed so that connectDatabase opens the file again and runs its duplicate check.
        Db::close();
        TfrmSplash* splash = nullptr;
        QVERIFY(Startup::connectDatabase(&splash));
        delete splash;
        QVERIFY(Db::isOpen());
        QCOMPARE(env.prompts.texts(), QStringList{"数据库中以下资料重复，请在相应的资料设置中修改：\n餐桌编号：A1"});
        QCOMPARE(env.prompts.messages.first().kind, int(MessageKind::Warning));
    }
};

class TestLogin : public QObject {
    Q_OBJECT
private slots:
    void adminWithEmptyPasswordLogsIn()
    {
        TestEnv env;
        TfrmOperLogin w(0);
        w.show();
        // The list holds an empty entry and admin, and nothing else.
        QCOMPARE(w.cbbOperName->count(), 2); // the empty entry and admin
        // The blanks around the name are trimmed: OperName, config.ini and the log all record
        // plain "admin".
        tryLogin(w, "  admin  ", "");
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(Login().OperName, QString("admin"));
        QCOMPARE(ConfigIni(env.dir() + "config.ini").readString("Config", "CurOperName"), QString("admin"));
        QCOMPARE(env.count("LogRec", "F_EmpName = 'admin' and F_OperType = '操作员登录成功！'"), 1);
        QCOMPARE(Login().CompanyName, env.value("select F_Code from SysInfo").toString());
        QVERIFY(Login().bAutoEmpCode);
        QCOMPARE(Login().KeyValues.value(12), QString("2"));
        QCOMPARE(Login().QtyFormat, QString("0.##"));
        QCOMPARE(Login().PriceFormat, QString(",0.00##"));
        QCOMPARE(Login().AmountFormat, QString(",0.00##"));
        QVERIFY(!AppControl::exitRequested());
        // The delivered empty password is kept as a hash from now on.
        const QString stored = env.value("select F_PassWord from OperList where F_Name = 'admin'").toString();
        QVERIFY(stored.startsWith("$argon2id$"));
        QVERIFY(CheckPass(stored, ""));
    }

    // A password stored by an earlier version logs in (wrong ones are refused as always) and is
    // rewritten as a hash at that login; the next login checks the hash.
    void oldStoredPasswordLogsInAndIsRewritten()
    {
        TestEnv env;
        // The password holds a quote and a percent sign, so it would break naive quoting or LIKE
        // patterns.
        env.exec("insert into OperList(F_Name,F_PassWord,F_flag,F_clFlag,F_carS) values('li',?,0,0,'')",
                 {oldStoredPassword("Pw'%")});
        {
            TfrmOperLogin w(0);
            w.show();
            // The same password with a trailing blank is refused, and the old stored value stays
            // untouched after the refusal.
            tryLogin(w, "li", "Pw'% ");
            QCOMPARE(env.prompts.texts(), QStringList{"用户名或密码不正确，请重新输入！"});
            QCOMPARE(env.value("select F_PassWord from OperList where F_Name = 'li'").toString(), oldStoredPassword("Pw'%"));
            tryLogin(w, "li", "Pw'%");
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        const QString stored = env.value("select F_PassWord from OperList where F_Name = 'li'").toString();
        QVERIFY(stored.startsWith("$argon2id$"));
        // Mode 1 checks the new hash; the stored value must not be rewritten a second time.
        TfrmOperLogin again(1);
        again.show();
        tryLogin(again, "li", "Pw'%");
        QCOMPARE(again.result(), int(QDialog::Accepted));
        QCOMPARE(env.value("select F_PassWord from OperList where F_Name = 'li'").toString(), stored);
    }

    void lastOperatorIsOffered()
    {
        TestEnv env;
        // Written with lower-case section and key; the window still offers it as the current name,
        // quote included.
        ConfigIni::shared().writeString("config", "curopername", "收银员'1");
        TfrmOperLogin w(0);
        QCOMPARE(w.cbbOperName->currentText(), QString("收银员'1"));
    }

    void nameInOtherLetterCaseIsFoundAndKeptAsTyped()
    {
        TestEnv env;
        env.exec("update OperList set F_PassWord = ? where F_Name = 'admin'", {SavePass("Pw'%")});
        TfrmOperLogin w(0);
        w.show();
        // The name matches regardless of letter case, but the password does not, so this attempt
        // is refused.
        tryLogin(w, "ADMIN", "pw'%"); // the password compares with case
        QCOMPARE(env.prompts.texts(), QStringList{"用户名或密码不正确，请重新输入！"});
        tryLogin(w, "ADMIN", "Pw'%");
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // OperName and the log row keep the name as typed, "ADMIN", not as stored.
        QCOMPARE(Login().OperName, QString("ADMIN"));
        QCOMPARE(env.count("LogRec", "F_EmpName = 'ADMIN'"), 1);
    }

    void unknownAndEmptyNamesNeverEndTheAttempt()
    {
        TestEnv env;
        TfrmOperLogin w(0);
        w.show();
        // Six unknown names, one more than the three wrong passwords that are allowed, still leave
        // wrongPasswords at 0 and the window open.
        for (int i = 0; i < 6; ++i)
            tryLogin(w, "不存在'%", "x");
        tryLogin(w, "   ", "");
        QCOMPARE(env.prompts.texts().count("此操作员并不存在，请重新选择操作员！"), 6);
        QVERIFY(env.prompts.has("请选择用户！"));
        QCOMPARE(w.wrongPasswords(), 0);
        QVERIFY(w.isVisible());
        QVERIFY(!AppControl::exitRequested());
    }

    // The stored password cannot be read: the login is refused with the failure message, never
    // taken for an empty password.
    void failedPasswordLookupRefuses()
    {
        TestEnv env;
        env.exec("update OperList set F_PassWord = ? where F_Name = 'admin'", {SavePass("secret")});
        // Renaming the column makes the password lookup query fail instead of returning an empty
        // value.
        QVERIFY(env.exec("alter table OperList rename column F_PassWord to F_Hidden"));
        TfrmOperLogin w(0);
        w.show();
        tryLogin(w, "admin", "");
        // The failure gets the database error message, is not counted as a wrong password and
        // writes no log row.
        QCOMPARE(env.prompts.texts(), QStringList{QString::fromUtf8(DmShow::kDbFailed)});
        QCOMPARE(env.prompts.messages[0].kind, int(MessageKind::Error));
        QVERIFY(w.isVisible());
        QCOMPARE(w.wrongPasswords(), 0);
        QVERIFY(Login().OperName.isEmpty());
        QCOMPARE(env.count("LogRec"), 0);
    }

    void fourthWrongPassword_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("logText");
        QTest::addColumn<QString>("message");
        QTest::newRow("start-up") << 0 << "登录失败！" << "非法操作员!";
        QTest::newRow("change of operator") << 1 << "更换操作员失败！" << "更换操作员失败!";
    }
    void fourthWrongPassword()
    {
        QFETCH(int, mode);
        QFETCH(QString, logText);
        QFETCH(QString, message);
        TestEnv env;
        // In mode 1 a previous operator is logged in, and the failed change must leave that name
        // in place.
        Login().OperName = mode == 1 ? "前任" : "";
        TfrmOperLogin w(mode);
        w.show();
        // Three wrong passwords each give the retry message and leave no log row; the fourth
        // closes the window.
        for (int i = 0; i < 3; ++i)
            tryLogin(w, "admin", "wrong");
        QCOMPARE(env.prompts.texts().count("用户名或密码不正确，请重新输入！"), 3);
        QVERIFY(w.isVisible());
        QCOMPARE(env.count("LogRec"), 0);
        tryLogin(w, "admin", "wrong");
        QCOMPARE(env.prompts.kindOf(message), 3);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        // The failure row is logged under Login().OperName, which is the previous operator in mode
        // 1 and empty in mode 0.
        QCOMPARE(env.count("LogRec", "F_OperType = ? and F_EmpName = ?", {logText, Login().OperName}), 1);
        // Only the start-up mode asks the application to exit.
        QCOMPARE(AppControl::exitRequested(), mode == 0);
        QCOMPARE(Login().OperName, QString(mode == 1 ? "前任" : ""));
    }

    void cancelAndAltF4()
    {
        TestEnv env;
        TfrmOperLogin change(1);
        change.show();
        // Alt+F4, Escape and close() must all be ignored; only OK and Cancel close the window.
        QTest::keyClick(&change, Qt::Key_F4, Qt::AltModifier);
        QTest::keyClick(&change, Qt::Key_Escape);
        change.close();
        QVERIFY(change.isVisible()); // only the two buttons leave the window
        change.btnCancel->click();
        QVERIFY(!change.isVisible());
        QVERIFY(!AppControl::exitRequested());
        TfrmOperLogin start(0);
        start.show();
        // Cancel in the start-up window requests exit, while Cancel in mode 1 did not.
        start.btnCancel->click();
        QVERIFY(AppControl::exitRequested());
    }

    // The fixed-size window has its buttons at its foot, not above an empty band.
    void buttonsAtTheFoot()
    {
        TestEnv env;
        TfrmOperLogin w(0);
        w.show();
        QCOMPARE(w.size(), QSize(372, 301));
        // geometry().bottom() is inclusive, so the last pixel row of the window is height() - 1.
        // This leaves at most 20 pixels under the OK button.
        const int below = w.height() - 1 - w.btnOk->geometry().bottom();
        QVERIFY2(below <= 20, qPrintable(QString::number(below)));
    }

    void enterMovesToTheNextField()
    {
        TestEnv env;
        TfrmOperLogin w(0);
        w.show();
        // The window has to be active so that focusWidget and the key clicks reach its widgets.
        QApplication::setActiveWindow(&w);
        w.cbbOperName->setFocus();
        w.cbbOperName->setEditText("admin");
        // Return in the name box moves focus to the password field, and Return there moves it to
        // OK.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.edtPassWord));
        QTest::keyClick(w.edtPassWord, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.btnOk));
        QTest::keyClick(w.btnOk, Qt::Key_Return); // Enter on a button presses it
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }
};

HEWU_TEST(TestStartup)
HEWU_TEST(TestLogin)
#include "test_startup_login.moc"
#include "widgets/prompts.h"
