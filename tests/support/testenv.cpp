/*
 * Provides the test program's entry point, the per-test environment and shared test helpers. main
 * either runs a child process chosen by its first argument, or runs every registered test class,
 * only the one named by HEWU_TEST_CLASS when that is set. Each TestEnv builds a database file in a
 * temporary program folder, resets global program state and installs ScriptedPrompts in place of
 * dialogs. When HEWU_TEST_SERVER is set, it also gives the test its own server database and drops
 * it on destruction. ScriptedPrompts answers prompts from queues a test fills beforehand and
 * records what was asked.
 */
#include "testenv.h"
#include "admin/services/xlsreader.h"
#include "app/appcontrol.h"
#include "data/apppaths.h"
#include "data/clock.h"
#include "data/configini.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/sql.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <sqlite3.h>
#include <sys/stat.h>

int ScriptedPrompts::message(const QString& text, int kind)
{
    // Every message is recorded before it is answered. Kind 1, the kind okCancelQuestion passes,
    // takes the next queued answer, or 1 when the queue is empty; other kinds give 0.
    messages << Message{text, kind};
    if (onMessage)
        onMessage(messages.last());
    if (kind == 1)
        return answers.isEmpty() ? 1 : answers.dequeue();
    return 0;
}

void ScriptedPrompts::errorBox(const QString& text, const QString& title) { errorBoxes << title + ": " + text; }

int ScriptedPrompts::okCancelQuestion(const QString& text, const QString& title)
{
    questionTitles << title;
    return message(text, 1);
}

QString ScriptedPrompts::openFileName(QWidget*, const QString&, const QString& dir, const QString&)
{
    fileDialogDirs << dir;
    // An empty queue gives an empty path, as a cancelled dialog does.
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString ScriptedPrompts::openDatabaseFile(QWidget*, const QString& dir, bool* server)
{
    fileDialogDirs << dir;
    // Queueing kServerEntry among the file answers picks the server: *server becomes true and the
    // path is empty.
    const QString answer = fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
    *server = answer == kServerEntry;
    return *server ? QString() : answer;
}

int ScriptedPrompts::choose(const QString& text, int kind, const QStringList& buttons)
{
    choiceButtons << buttons;
    messages << Message{text, kind};
    if (onMessage)
        onMessage(messages.last());
    return choiceAnswers.isEmpty() ? -1 : choiceAnswers.dequeue();
}

QString ScriptedPrompts::saveFileName(QWidget*, const QString&, const QString& proposed, const QStringList&,
                                      int* filterIndex)
{
    // The proposed name is recorded with the other dialogs' folders. A filter answer is taken only
    // when the caller passes filterIndex; the two queues advance independently.
    fileDialogDirs << proposed;
    if (filterIndex && !filterAnswers.isEmpty())
        *filterIndex = filterAnswers.dequeue();
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString ScriptedPrompts::existingDirectory(QWidget*, const QString&, const QString& dir)
{
    fileDialogDirs << dir;
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

bool ScriptedPrompts::getText(QWidget*, const QString&, const QString& label, QString* value, bool masked)
{
    if (masked)
        maskedTextLabels << label;
    // With no queued text the call acts as a cancelled dialog and leaves *value untouched. Masked
    // prompts still record their label.
    if (textAnswers.isEmpty())
        return false;
    if (value)
        *value = textAnswers.dequeue();
    return true;
}

bool ScriptedPrompts::openWithAssociatedProgram(const QString& pathOrUrl)
{
    opened << pathOrUrl;
    return programsOpen;
}

bool ScriptedPrompts::startProgram(const QString& program, const QStringList& arguments)
{
    started << (arguments.isEmpty() ? program : program + " " + arguments.join(' '));
    return programsStart;
}

void ScriptedPrompts::printPreview(QWidget*, const QString& title, const std::function<void(QPrinter*)>& paint)
{
    previews << title;
    // Without a folder, paint is never called. With one, each preview becomes a PDF named by its
    // count, so the second preview writes 2.pdf.
    if (previewPdfFolder.isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString("%1/%2.pdf").arg(previewPdfFolder).arg(previews.size()));
    paint(&printer);
}

QStringList ScriptedPrompts::texts() const
{
    QStringList out;
    for (const Message& m : messages)
        out << m.text;
    return out;
}

int ScriptedPrompts::kindOf(const QString& text) const
{
    for (const Message& m : messages)
        if (m.text == text)
            return m.kind;
    return -1;
}

namespace {
const char* kAdminConnection = "hewu-test-admin";
const char* kTemplate = "hewu_template";

QString serverConnInfo() { return qEnvironmentVariable("HEWU_TEST_SERVER"); }

// The maintenance connection to the cluster (database "postgres"), opened once per process.
QSqlDatabase adminConnection()
{
    // Only the first call connects. An unreachable server stops the whole test program, not one
    // test.
    if (QSqlDatabase::contains(kAdminConnection))
        return QSqlDatabase::database(kAdminConnection);
    Db::ServerSettings s = Db::parseConnectionString(serverConnInfo());
    s.dbname = "postgres";
    QString error;
    if (!Db::connectServer(s, kAdminConnection, &error))
        qFatal("cannot reach the test server (%s): %s", qPrintable(serverConnInfo()), qPrintable(error));
    return QSqlDatabase::database(kAdminConnection);
}

bool adminExec(const QString& sql, QString* error = nullptr)
{
    QSqlQuery q(adminConnection());
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

// A database of its own for one TestEnv, copied from the template (built once by scripts/test;
// built here when a test runs on its own against a cluster).
QString createServerDatabase()
{
    static int serial = 0;
    // The process id, a per-process counter and eight UUID characters keep names apart. For
    // example, pid 4120's third database is hewu_t4120_3_ followed by eight hex digits.
    const QString name = QString("hewu_t%1_%2_%3")
                             .arg(QCoreApplication::applicationPid())
                             .arg(++serial)
                             .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    QString error;
    if (adminExec(QString("CREATE DATABASE %1 TEMPLATE %2").arg(name, kTemplate), &error))
        return name;
    // Only a missing template leads to building the schema here; any other error is fatal.
    if (!error.contains("does not exist"))
        qFatal("cannot create the test database %s: %s", qPrintable(name), qPrintable(error));
    // No template yet: build this database itself.
    if (!adminExec("CREATE DATABASE " + name, &error))
        qFatal("cannot create the test database %s: %s", qPrintable(name), qPrintable(error));
    Db::ServerSettings s = Db::parseConnectionString(serverConnInfo());
    s.dbname = name;
    bool built = false;
    if (Db::connectServer(s, "hewu-test-build", &error)) {
        QSqlDatabase db = QSqlDatabase::database("hewu-test-build");
        built = Schema::buildServerDatabase(db, &error);
        db.close();
    }
    QSqlDatabase::removeDatabase("hewu-test-build");
    if (!built)
        qFatal("cannot build the test database %s: %s", qPrintable(name), qPrintable(error));
    return name;
}
}

// Any non-empty HEWU_TEST_SERVER puts the whole run on the server.
bool TestEnv::onServer() { return !serverConnInfo().isEmpty(); }

QString databaseIntegrity()
{
    if (!Db::isServer())
        return Sql::text("PRAGMA integrity_check").valueOr("unreadable");
    QSqlQuery q(Db::connection());
    if (!q.exec("CREATE EXTENSION IF NOT EXISTS amcheck"))
        return q.lastError().text();
    // Each B-tree index is checked in itself and against every row of its table.
    if (!q.exec("select c.oid, c.relname from pg_index i join pg_class c on c.oid = i.indexrelid "
                "join pg_am a on a.oid = c.relam join pg_namespace n on n.oid = c.relnamespace "
                "where a.amname = 'btree' and n.nspname = 'public' order by c.relname"))
        return q.lastError().text();
    QList<std::pair<qint64, QString>> indexes;
    while (q.next())
        indexes.append({q.value(0).toLongLong(), q.value(1).toString()});
    // A server database with no B-tree index reports something other than "ok", so an unbuilt
    // schema cannot pass.
    if (indexes.isEmpty())
        return "no index to check";
    for (const auto& [oid, name] : indexes)
        if (!q.exec(QString("select bt_index_check(%1::oid::regclass, true)").arg(oid)))
            return name + ": " + q.lastError().text();
    return "ok";
}

bool openTestDatabase(const QString& programFolder, QString* error)
{
    AppPaths::setProgramDir(programFolder);
    const ConfigIni ini(AppPaths::configIniPath());
    return Db::openConfigured(ini, error) == Db::OpenResult::Opened;
}

TestEnv::TestEnv(bool openDatabase) : m_dir(std::make_unique<QTemporaryDir>())
{
    HewuInitResources();
    // Paths the program derives from its folder, such as configuration and data, land inside the
    // temporary folder.
    AppPaths::setProgramDir(m_dir->path());
    QDir(m_dir->path()).mkpath("data");
    QDir(m_dir->path()).mkpath("Qr");
    QString error;
    if (!Schema::buildDatabaseFile(dbPath(), &error))
        qFatal("cannot build test database: %s", qPrintable(error));
    // The database file exists before the shared configuration is reopened from the new folder.
    // Handlers, prompts, control, clock and session are then reset, so nothing carries over from
    // an earlier test.
    ConfigIni::reopenShared();
    ConfigIni::setWriteFailureHandler({});
    ConfigIni::setReadInPartHandler({});
    Prompts::install(&prompts);
    AppControl::reset();
    Clock::setFixed({});
    Session::reset();
    // On the server the configuration is rewritten to name this test's own database, so
    // openConfigured below opens it instead of the file built above.
    if (openDatabase && onServer()) {
        m_serverDb = createServerDatabase();
        Db::ServerSettings s = Db::parseConnectionString(serverConnInfo());
        s.dbname = m_serverDb;
        Db::writeServerSettings(ConfigIni::shared(), s);
    }
    if (openDatabase) {
        QString error;
        if (Db::openConfigured(ConfigIni::shared(), &error) != Db::OpenResult::Opened)
            qFatal("cannot open test database: %s", qPrintable(error));
    }
}

TestEnv::~TestEnv()
{
    // This process's own session is closed before the drop.
    Db::close();
    if (!m_serverDb.isEmpty()) {
        QString error;
        // Connections a test left open (a child process, a second terminal) end with it.
        if (!adminExec(QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDb), &error))
            qWarning("cannot drop the test database %s: %s", qPrintable(m_serverDb), qPrintable(error));
    }
    Prompts::install(nullptr);
    Clock::setFixed({});
}

// Gives the global program folder. That stays the temporary folder only until a test calls
// openTestDatabase with another one.
QString TestEnv::dir() const { return AppPaths::programDir(); }
namespace {
const char* const kTestDatabase = "/data/zeVadEviD.mdb";
}

QString TestEnv::dbPath() const { return m_dir->path() + kTestDatabase; }

void TestEnv::loginAs(const QString& name)
{
    Login().OperName = name;
    // These values come from SysInfo, so the database must already be open.
    Login().bAutoEmpCode = value("select F_YG from SysInfo").toInt() != 0;
    Login().CompanyName = value("select F_Code from SysInfo").toString();
    Login().QtyFormat = "0.##";
    Login().PriceFormat = ",0.00##";
    Login().AmountFormat = ",0.00##";
}

QVariant TestEnv::value(const QString& sql, const QVariantList& params) const
{
    QSqlQuery q;
    // A failed statement and an empty result both give an invalid QVariant. Only the first column
    // of the first row is read.
    if (!Sql::run(Db::connection(), q, sql, params) || !q.next())
        return {};
    return q.value(0);
}

int TestEnv::count(const QString& table, const QString& where, const QVariantList& params) const
{
    return value("select count(*) from " + table + " where " + where, params).toInt();
}

bool TestEnv::exec(const QString& sql, const QVariantList& params) const
{
    QSqlQuery q;
    return bool(Sql::run(Db::connection(), q, sql, params));
}

bool TestEnv::failWrites(const QString& name, const QString& op, const QString& table, const QString& when) const
{
    // SQLite takes the trigger body inline with raise(abort). The server needs a raising function,
    // replaced on each call, and its when clause wrapped in parentheses.
    if (!onServer())
        return exec(QString("create trigger %1 before %2 on %3 %4 begin select raise(abort, 'fault'); end")
                        .arg(name, op, table, when.isEmpty() ? QString() : "when " + when));
    return exec("create or replace function hewu_test_fault() returns trigger language plpgsql as "
                "$$ begin raise exception 'fault'; end $$")
        && exec(QString("create trigger %1 before %2 on %3 for each row %4 execute function hewu_test_fault()")
                    .arg(name, op, table, when.isEmpty() ? QString() : "when (" + when + ")"));
}

bool TestEnv::dropFault(const QString& name, const QString& table) const
{
    // Server trigger names are scoped to their table, so only the server form names the table.
    return exec(onServer() ? QString("drop trigger if exists %1 on %2").arg(name, table)
                           : QString("drop trigger if exists %1").arg(name));
}

namespace TestRegistry {
namespace {
QList<QPair<QString, Factory>>& registry()
{
    // A function-local static is built on first use, so a registration made while statics are
    // being initialised finds the list ready.
    static QList<QPair<QString, Factory>> r;
    return r;
}
}

QList<QPair<QString, ChildMain>>& children()
{
    static QList<QPair<QString, ChildMain>> c;
    return c;
}

int addChild(const char* flag, ChildMain main)
{
    children() << qMakePair(QString(flag), std::move(main));
    return children().size();
}

int add(const char* name, Factory factory)
{
    registry() << qMakePair(QString(name), std::move(factory));
    return registry().size();
}

int runAll(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString only = qEnvironmentVariable("HEWU_TEST_CLASS");
    int failed = 0;
    for (const auto& [name, factory] : registry()) {
        if (!only.isEmpty() && name != only)
            continue;
        // Each class is made fresh, run with the same command line and destroyed before the next.
        // Any failure in any class makes the exit code 1.
        std::unique_ptr<QObject> test(factory());
        failed += QTest::qExec(test.get(), argc, argv);
    }
    return failed == 0 ? 0 : 1;
}
}

void typeText(QWidget* widget, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // Codes 0x20 to 0x7F go as plain key clicks. Anything else, such as a NUL or a Chinese
        // character, goes as a key event that carries only its text.
        if (ch.unicode() < 0x80 && ch.unicode() >= 0x20) {
            QTest::keyClick(widget, ch.toLatin1());
        } else {
            // A character beyond the first 65,536 (an emoji) comes as its two halves in one event.
            const bool pair = ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, pair ? 2 : 1), Qt::NoModifier);
            if (pair)
                ++i;
        }
    }
}

void pickFromList(QComboBox* combo, const QString& text, PickBy by)
{
    QWidget* window = combo->window();
    // The window is made active and waited for before the list opens, so the clicks and keys below
    // reach a window that takes input.
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QAbstractItemView* view = combo->view();
    if (by == PickBy::Mouse) {
        // Clicks 6 pixels inside the right edge, at mid height.
        QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 6, combo->height() / 2));
        QTRY_VERIFY(view->isVisible());
        // The entry is looked for in the list as it shows now (it may have been read again).
        const int shown = combo->findText(text);
        QVERIFY2(shown >= 0, qPrintable("no entry " + text));
        const QRect r = view->visualRect(combo->model()->index(shown, combo->modelColumn()));
        QTest::qWait(QApplication::doubleClickInterval() + 20); // a release right after opening is ignored
        QTest::mouseMove(view->viewport(), r.center());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    } else {
        combo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(view->isVisible());
        const int shown = combo->findText(text);
        QVERIFY2(shown >= 0, qPrintable("no entry " + text));
        // One key press per row toward the entry, capped at 1000 presses.
        for (int guard = 0; view->currentIndex().row() != shown && guard < 1000; ++guard)
            QTest::keyClick(view, view->currentIndex().row() < shown ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(view, Qt::Key_Return);
    }
    QTRY_VERIFY(!view->isVisible());
}

ModalCatcher::ModalCatcher()
{
    m_timer.setInterval(5);
    // Every 5 ms, the active modal dialog, if any, is recorded by object name and rejected.
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened << d->objectName();
            d->reject();
        }
    });
    m_timer.start();
}

void shot(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("HEWU_SHOT");
    if (!folder.isEmpty())
        window->grab().save(folder + "/" + name + ".png");
}

void addPickByRows()
{
    QTest::addColumn<PickBy>("by");
    QTest::newRow("mouse") << PickBy::Mouse;
    QTest::newRow("keyboard") << PickBy::Keyboard;
}

void clickButton(QWidget* w, const QString& name)
{
    auto* b = w->findChild<QAbstractButton*>(name);
    // A missing button ends the whole test program, not only the current test.
    if (!b)
        qFatal("no button %s", qPrintable(name));
    b->click();
}

QByteArray unzipEntry(const QString& zip, const QString& entry)
{
    QProcess p;
    // Both tools write the entry's bytes to standard output. The result is empty when neither
    // runs, the entry is missing, or 30 seconds pass with no output.
    if (!QStandardPaths::findExecutable("unzip").isEmpty())
        p.start("unzip", {"-p", zip, entry});
    else
        p.start("python3", {"-c", "import sys,zipfile;sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))",
                            zip, entry});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

bool crashInTransaction(const QString& dbPath)
{
    QProcess writer;
    // Starts this same test program with --hold-transaction, which main routes to holdTransaction.
    writer.start(QCoreApplication::applicationFilePath(), {"--hold-transaction", dbPath});
    if (!writer.waitForStarted())
        return false;
    while (!writer.canReadLine() && writer.state() == QProcess::Running)
        writer.waitForReadyRead(30000);
    const bool ready = writer.readLine().trimmed() == "ready";
    writer.kill();
    writer.waitForFinished();
    // Both the "ready" line and a journal file beside the database after the kill are needed.
    return ready && QFile::exists(dbPath + "-journal");
}

bool damageTablePage(const QString& dbPath, const QString& table)
{
    qint64 offset = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "damage-page");
        db.setDatabaseName(dbPath);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec("PRAGMA page_size") && q.next()) {
                const qint64 pageSize = q.value(0).toLongLong();
                // Root pages count from 1, so page n starts at (n-1)*page_size: with 4096-byte
                // pages, root page 3 starts at byte 8192. A root page of 1 is refused.
                q.prepare("select rootpage from sqlite_master where type = 'table' and lower(name) = lower(?)");
                q.addBindValue(table);
                if (q.exec() && q.next() && q.value(0).toLongLong() > 1)
                    offset = (q.value(0).toLongLong() - 1) * pageSize;
            }
        }
    }
    // The read-only connection is released before the file is opened for writing.
    QSqlDatabase::removeDatabase("damage-page");
    QFile f(dbPath);
    if (offset < 0 || !f.open(QIODevice::ReadWrite) || !f.seek(offset))
        return false;
    // True only when all 200 bytes were written at the start of the table's root page.
    return f.write(QByteArray(200, '\xA5')) == 200;
}

namespace {
// Rows of a table in a server's backup (pg_dump's custom format): the lines of its data.
int rowsInDump(const QString& file, const QString& table)
{
    QProcess p;
    // The name is lower-cased, as the server folds unquoted table names.
    p.start("pg_restore", {"--data-only", "--table=" + table.toLower(), "--file=-", file});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    int n = -1;
    // Counts lines between the COPY line and the closing \. line: three rows give 3, an empty
    // table 0, and no COPY line leaves -1.
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        if (line.startsWith("COPY "))
            n = 0;
        else if (line == "\\.")
            break;
        else if (n >= 0)
            ++n;
    }
    return n;
}
}

int rowsIn(const QString& file, const QString& table)
{
    QFile f(file);
    // A file starting with PGDMP is read through pg_restore. Anything else is opened as SQLite,
    // where -1 means no file, no such table, or no readable count.
    if (f.open(QIODevice::ReadOnly) && f.read(5) == "PGDMP")
        return rowsInDump(file, table);
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "rows-in");
        db.setDatabaseName(file);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec("select count(*) from " + table) && q.next())
                n = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase("rows-in");
    return n;
}

namespace {
// The child of a crash test: opens the database, writes within one transaction until pages
// have gone to the file, says "ready" and waits to be killed, which leaves a hot journal.
int holdTransaction(const char* path)
{
    sqlite3* db = nullptr;
    // Each failing step exits with its own code before printing "ready", so the parent finds no
    // ready line.
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 2;
    // A tiny page cache spills changed pages into the file before any commit.
    if (sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_size=2; BEGIN",
                     nullptr, nullptr, nullptr)
        != SQLITE_OK)
        return 3;
    // 2000 rows of 400 hex characters hold about 800 KB, far more than a two-page cache.
    for (int i = 0; i < 2000; ++i)
        if (sqlite3_exec(db,
                         "insert into LogRec(F_EmpName,F_OperType,F_OperDate) "
                         "values('crash', hex(randomblob(200)), '2024-01-01 00:00:00')",
                         nullptr, nullptr, nullptr)
            != SQLITE_OK)
            return 4;
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    // Never returns; it stays in the open transaction until the parent kills it.
    for (;;)
        QThread::sleep(1);
}
}

int main(int argc, char** argv)
{
    // The hold-transaction child needs no Qt application. A registered child gets only a
    // QCoreApplication; the tests' QApplication is made in runAll.
    if (argc == 3 && qstrcmp(argv[1], "--hold-transaction") == 0)
        return holdTransaction(argv[2]);
    for (const auto& [flag, child] : TestRegistry::children())
        if (argc >= 2 && flag == QLatin1String(argv[1])) {
            QCoreApplication app(argc, argv);
            // app.arguments() starts with the program, so for "prog --x a b" the child receives
            // [a, b].
            return child(app.arguments().mid(2));
        }
    XlsReader::setHelper(QStringLiteral(HEWU_XLSREAD));
    return TestRegistry::runAll(argc, argv);
}

QString oldStoredPassword(const QString& plain)
{
    // Empty stays empty. Otherwise each UTF-8 byte is XORed with the key byte at i modulo the
    // key's length and with char(i*31), and the result is Base64.
    if (plain.isEmpty())
        return {};
    const QByteArray key = QByteArrayLiteral("hewu-oper-key-7");
    QByteArray data = plain.toUtf8();
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(data[i] ^ key[i % key.size()] ^ char(i * 31));
    return QString::fromLatin1(data.toBase64());
}

int fileMode(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // Keeps permission, set-id and sticky bits; 0600 means read and write for the owner only.
    // Gives -1 when stat fails.
    return int(st.st_mode & 07777);
}
