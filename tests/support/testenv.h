#pragma once
#include "widgets/prompts.h"
#include <QList>
#include <QObject>
#include <QPair>
#include <QQueue>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <functional>
#include <memory>

class QComboBox;

// Prompts that record every message and answer from queues; no test waits on a real dialog.
class ScriptedPrompts : public Prompts {
public:
    struct Message {
        QString text;
        int kind;
    };
    QList<Message> messages;
    QQueue<int> answers;             // for kind 1; 1 (yes) when empty
    QQueue<QString> fileAnswers;     // open/save/folder choosers; "" (cancel) when empty
    QQueue<int> filterAnswers;       // save dialog's chosen filter; keeps the proposed one when empty
    QQueue<QString> textAnswers;     // getText; cancel when empty
    QStringList maskedTextLabels;    // labels of the text inputs that masked what was typed
    QStringList fileDialogDirs;      // initial folder or proposed name of each chooser
    QStringList opened;              // files and addresses opened with their program
    QStringList started;             // outside programs started
    bool programsOpen = true;        // false: no program opens a file or address
    bool programsStart = true;       // false: outside programs cannot be started
    QStringList errorBoxes;          // "title: text"
    QStringList questionTitles;      // titles of OK/Cancel questions (also recorded as kind 1 messages)
    QStringList previews;            // titles of print previews
    QString previewPdfFolder;        // when set, each preview is rendered to <folder>/<n>.pdf
    std::function<void(const Message&)> onMessage;
    // The start-up's open-file dialog takes its answers from fileAnswers; this answer presses
    // its entry "连接数据库服务器…" instead.
    static inline const QString kServerEntry = QStringLiteral("<server entry>");
    QQueue<int> choiceAnswers;       // choose(): the button's index; -1 (closed) when empty
    QList<QStringList> choiceButtons; // the buttons of each choose() (its text is a message)

    int message(const QString& text, int kind) override;
    void errorBox(const QString& text, const QString& title) override;
    int okCancelQuestion(const QString& text, const QString& title) override;
    QString openFileName(QWidget*, const QString&, const QString& dir, const QString&) override;
    QString openDatabaseFile(QWidget*, const QString& dir, bool* server) override;
    int choose(const QString& text, int kind, const QStringList& buttons) override;
    QString saveFileName(QWidget*, const QString&, const QString& proposed, const QStringList&,
                         int* filterIndex) override;
    QString existingDirectory(QWidget*, const QString&, const QString& dir) override;
    bool getText(QWidget*, const QString&, const QString& label, QString* value, bool masked = false) override;
    bool openWithAssociatedProgram(const QString& pathOrUrl) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    void printPreview(QWidget*, const QString& title, const std::function<void(QPrinter*)>& paint) override;

    QStringList texts() const;
    bool has(const QString& text) const { return texts().contains(text); }
    int kindOf(const QString& text) const;
};

// A fresh program folder in a temporary directory with the delivered database opened as the
// shared connection and scripted prompts installed. Destroying it closes and removes all.
// With HEWU_TEST_SERVER set (a libpq connection string of a test cluster, scripts/test sets it)
// the database is a fresh one on that server, made from the template database "hewu_template"
// and named in the folder's config.ini; it is dropped at the end. The file is built all the
// same, for the tests of files, and TestEnv(false) (start-up tests) stays on the file.
class TestEnv {
public:
    explicit TestEnv(bool openDatabase = true);
    ~TestEnv();
    QString dir() const;          // program folder, ends with '/'
    QString dbPath() const;
    // True on the PostgreSQL run of the suite.
    static bool onServer();
    // The server database of this test (empty on SQLite).
    QString serverDatabase() const { return m_serverDb; }
    ScriptedPrompts prompts;
    // Logs in as this operator without the window (login values as after a login).
    void loginAs(const QString& name = "admin");
    // Runs a statement on the shared connection and returns the first column of the first row.
    QVariant value(const QString& sql, const QVariantList& params = {}) const;
    int count(const QString& table, const QString& where = "1=1", const QVariantList& params = {}) const;
    bool exec(const QString& sql, const QVariantList& params = {}) const;
    // Makes every write of that kind ("insert", "update" or "delete") to the table fail from
    // now on, or only those whose new row meets the condition (in terms of "new."): a fault in
    // the middle of a save. Named, so that dropFault() takes it away again.
    bool failWrites(const QString& name, const QString& op, const QString& table, const QString& when = {}) const;
    bool dropFault(const QString& name, const QString& table) const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_serverDb;
};

// Skips a test that belongs to the SQLite file (its journal, its file copies) on the
// PostgreSQL run, saying why.
#define SKIP_ON_SERVER(reason)                                                                                 \
    do {                                                                                                       \
        if (TestEnv::onServer())                                                                               \
            QSKIP(reason);                                                                                     \
    } while (false)

// "ok" when the database on the shared connection is sound, otherwise what is wrong: SQLite's
// integrity check of the file; on the server a check of every index against its table.
QString databaseIntegrity();

// Opens, in a child process, the database of the test whose program folder is given: the
// file, or the server database its config.ini names.
bool openTestDatabase(const QString& programFolder, QString* error = nullptr);

// Registration of test classes; one test program runs every class of its folder.
namespace TestRegistry {
using Factory = std::function<QObject*()>;
int add(const char* name, Factory factory);
int runAll(int argc, char** argv);
// A second entry point of the test program, for tests that need a child process doing work of
// its own (killed, say, in the middle of it): "<program> <flag> args..." runs main(args) under a
// QCoreApplication instead of the tests, and its result is the program's exit code.
using ChildMain = std::function<int(const QStringList& args)>;
int addChild(const char* flag, ChildMain main);
}
#define HEWU_TEST(Class) static const int hewu_test_reg_##Class = TestRegistry::add(#Class, [] { return new Class; });

// Leaves the database file as a crash in the middle of a save does: a child process (this test
// program, started with "--hold-transaction <file>") writes inside one transaction until
// changed pages have reached the file and is then killed. True when the file is left with its
// journal, as expected.
bool crashInTransaction(const QString& dbPath);

// Overwrites 200 bytes at the start of the table's first page in the closed database file:
// the file still opens (its first page is whole) but the table's pages are damaged. False
// when the table or the file cannot be found.
bool damageTablePage(const QString& dbPath, const QString& table);
// Rows of a table in a database file, read on a connection of its own, or in a server's backup
// (table then a plain name); -1 when unreadable.
int rowsIn(const QString& file, const QString& table);

// Types text as key presses, one character at a time; unlike QTest::keyClicks it also takes
// characters outside ASCII (Chinese text, the yuan sign), as an input method delivers them.
void typeText(QWidget* widget, const QString& text);

// Picks the entry with that text from a drop-down as a user does. Mouse: a click on the box's
// arrow (which gives it the focus and opens its list), then a click on the entry. Keyboard: the
// focus comes in as Tab brings it, Alt+Down opens the list, the arrow keys go to the entry,
// Enter takes it. The box's window must be shown; it is made the active window.
enum class PickBy { Mouse, Keyboard };
Q_DECLARE_METATYPE(PickBy)
void pickFromList(QComboBox* combo, const QString& text, PickBy by);
// The data rows of a test run once with the mouse and once with the keyboard (column "by").
void addPickByRows();

// Rejects each modal window that comes up while it lives, noting its object name: a test that
// expects no window to open sees the ones that did instead of waiting on them.
class ModalCatcher {
public:
    ModalCatcher();
    QStringList opened;

private:
    QTimer m_timer;
};

// Saves a picture of the window as <HEWU_SHOT>/<name>.png when HEWU_SHOT names a folder.
void shot(QWidget* window, const QString& name);

// Presses the button (any QAbstractButton) with that object name inside w.
void clickButton(QWidget* w, const QString& name);

// Runs fn on the modal window of type T as soon as it is shown (at the next turn of the event
// loop, which the code that opens the window starts).
template <class T>
void whenShown(std::function<void(T*)> fn)
{
    QTimer::singleShot(0, [fn] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        QVERIFY2(w, "the expected window did not open");
        if (w)
            fn(w);
    });
}
// A password as earlier versions stored it in OperList.F_PassWord (a reversible encoding:
// base64 of an XOR with a fixed key; the empty password is the empty text).
QString oldStoredPassword(const QString& plain);
// The permission bits of a file (0600, 0644, ...), -1 when it does not exist.
int fileMode(const QString& path);

// One file of a zip archive (an .xlsx workbook's parts), empty when it cannot be read.
QByteArray unzipEntry(const QString& zip, const QString& entry);
