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
    QStringList fileDialogDirs;      // initial folder or proposed name of each chooser
    QStringList opened;              // files and addresses opened with their program
    QStringList started;             // outside programs started
    QStringList errorBoxes;          // "title: text"
    QStringList questionTitles;      // titles of OK/Cancel questions (also recorded as kind 1 messages)
    QStringList previews;            // titles of print previews
    QString previewPdfFolder;        // when set, each preview is rendered to <folder>/<n>.pdf
    std::function<void(const Message&)> onMessage;

    int message(const QString& text, int kind) override;
    void errorBox(const QString& text, const QString& title) override;
    int okCancelQuestion(const QString& text, const QString& title) override;
    QString openFileName(QWidget*, const QString&, const QString& dir, const QString&) override;
    QString saveFileName(QWidget*, const QString&, const QString& proposed, const QStringList&,
                         int* filterIndex) override;
    QString existingDirectory(QWidget*, const QString&, const QString& dir) override;
    bool getText(QWidget*, const QString&, const QString&, QString* value) override;
    void openWithAssociatedProgram(const QString& pathOrUrl) override;
    void startProgram(const QString& program, const QStringList& arguments) override;
    void printPreview(QWidget*, const QString& title, const std::function<void(QPrinter*)>& paint) override;

    QStringList texts() const;
    bool has(const QString& text) const { return texts().contains(text); }
    int kindOf(const QString& text) const;
};

// A fresh program folder in a temporary directory with the delivered database opened as the
// shared connection and scripted prompts installed. Destroying it closes and removes all.
class TestEnv {
public:
    explicit TestEnv(bool openDatabase = true);
    ~TestEnv();
    QString dir() const;          // program folder, ends with '/'
    QString dbPath() const;
    ScriptedPrompts prompts;
    // Logs in as this operator without the window (login values as after a login).
    void loginAs(const QString& name = "admin");
    // Runs a statement on the shared connection and returns the first column of the first row.
    QVariant value(const QString& sql, const QVariantList& params = {}) const;
    int count(const QString& table, const QString& where = "1=1", const QVariantList& params = {}) const;
    bool exec(const QString& sql, const QVariantList& params = {}) const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Registration of test classes; one test program runs every class of its folder.
namespace TestRegistry {
using Factory = std::function<QObject*()>;
int add(const char* name, Factory factory);
int runAll(int argc, char** argv);
}
#define HEWU_TEST(Class) static const int hewu_test_reg_##Class = TestRegistry::add(#Class, [] { return new Class; });

// Types text as key presses, one character at a time; unlike QTest::keyClicks it also takes
// characters outside ASCII (Chinese text, the yuan sign), as an input method delivers them.
void typeText(QWidget* widget, const QString& text);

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
