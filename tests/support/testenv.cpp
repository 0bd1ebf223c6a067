#include "testenv.h"
#include "admin/services/xlsreader.h"
#include "app/appcontrol.h"
#include "data/apppaths.h"
#include "data/clock.h"
#include "data/configini.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/session.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <sqlite3.h>

int ScriptedPrompts::message(const QString& text, int kind)
{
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
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString ScriptedPrompts::saveFileName(QWidget*, const QString&, const QString& proposed, const QStringList&,
                                      int* filterIndex)
{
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

bool ScriptedPrompts::getText(QWidget*, const QString&, const QString&, QString* value)
{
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

TestEnv::TestEnv(bool openDatabase) : m_dir(std::make_unique<QTemporaryDir>())
{
    HewuInitResources();
    AppPaths::setProgramDir(m_dir->path());
    QDir(m_dir->path()).mkpath("data");
    QDir(m_dir->path()).mkpath("Qr");
    QString error;
    if (!Schema::buildDatabaseFile(dbPath(), &error))
        qFatal("cannot build test database: %s", qPrintable(error));
    ConfigIni::reopenShared();
    ConfigIni::setWriteFailureHandler({});
    Prompts::install(&prompts);
    AppControl::reset();
    Clock::setFixed({});
    Session::reset();
    if (openDatabase && !Db::open(dbPath()))
        qFatal("cannot open test database");
}

TestEnv::~TestEnv()
{
    Db::close();
    Prompts::install(nullptr);
    Clock::setFixed({});
}

QString TestEnv::dir() const { return AppPaths::programDir(); }
namespace {
const char* const kTestDatabase = "/data/zeVadEviD.mdb";
}

QString TestEnv::dbPath() const { return m_dir->path() + kTestDatabase; }

bool openTestDatabase(const QString& programFolder, QString* error)
{
    return Db::open(QDir::cleanPath(programFolder) + kTestDatabase, error);
}

void TestEnv::loginAs(const QString& name)
{
    Login().OperName = name;
    Login().bAutoEmpCode = value("select F_YG from SysInfo").toInt() != 0;
    Login().CompanyName = value("select F_Code from SysInfo").toString();
    Login().QtyFormat = "0.##";
    Login().PriceFormat = ",0.00##";
    Login().AmountFormat = ",0.00##";
}

QVariant TestEnv::value(const QString& sql, const QVariantList& params) const
{
    QSqlQuery q(Db::connection());
    q.prepare(sql);
    for (const QVariant& v : params)
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return {};
    return q.value(0);
}

int TestEnv::count(const QString& table, const QString& where, const QVariantList& params) const
{
    return value("select count(*) from " + table + " where " + where, params).toInt();
}

bool TestEnv::exec(const QString& sql, const QVariantList& params) const
{
    QSqlQuery q(Db::connection());
    q.prepare(sql);
    for (const QVariant& v : params)
        q.addBindValue(v);
    return q.exec();
}

namespace TestRegistry {
namespace {
QList<QPair<QString, Factory>>& registry()
{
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
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QAbstractItemView* view = combo->view();
    if (by == PickBy::Mouse) {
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
        for (int guard = 0; view->currentIndex().row() != shown && guard < 1000; ++guard)
            QTest::keyClick(view, view->currentIndex().row() < shown ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(view, Qt::Key_Return);
    }
    QTRY_VERIFY(!view->isVisible());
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
    if (!b)
        qFatal("no button %s", qPrintable(name));
    b->click();
}

QByteArray unzipEntry(const QString& zip, const QString& entry)
{
    QProcess p;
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
    writer.start(QCoreApplication::applicationFilePath(), {"--hold-transaction", dbPath});
    if (!writer.waitForStarted())
        return false;
    while (!writer.canReadLine() && writer.state() == QProcess::Running)
        writer.waitForReadyRead(30000);
    const bool ready = writer.readLine().trimmed() == "ready";
    writer.kill();
    writer.waitForFinished();
    return ready && QFile::exists(dbPath + "-journal");
}

int rowsIn(const QString& file, const QString& table)
{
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
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 2;
    // A tiny page cache spills changed pages into the file before any commit.
    if (sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_size=2; BEGIN",
                     nullptr, nullptr, nullptr)
        != SQLITE_OK)
        return 3;
    for (int i = 0; i < 2000; ++i)
        if (sqlite3_exec(db,
                         "insert into LogRec(F_EmpName,F_OperType,F_OperDate) "
                         "values('crash', hex(randomblob(200)), '2024-01-01 00:00:00')",
                         nullptr, nullptr, nullptr)
            != SQLITE_OK)
            return 4;
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}
}

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--hold-transaction") == 0)
        return holdTransaction(argv[2]);
    for (const auto& [flag, child] : TestRegistry::children())
        if (argc >= 2 && flag == QLatin1String(argv[1])) {
            QCoreApplication app(argc, argv);
            return child(app.arguments().mid(2));
        }
    XlsReader::setHelper(QStringLiteral(HEWU_XLSREAD));
    return TestRegistry::runAll(argc, argv);
}
