#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class QPrinter;

// Kinds of message box.
namespace MessageKind {
enum Kind : int {
    Information = 0,  // successes, validation refusals
    Confirmation = 1, // answered Answer::Yes or Answer::No
    Warning = 2,      // wrong passwords, refused card operations
    Error = 3,        // failed database work
};
}

// Answers of a confirmation.
namespace Answer {
enum Value : int { Yes = 1, No = 2 };
}

// Shows text in a modal message box of that kind through the installed prompts; a
// confirmation returns Answer::Yes or Answer::No, the other kinds 0.
int ShowMess(const QString& text, int kind);

// Every message box and platform prompt of the program goes through this one object:
// message boxes, file and folder choosers, text input, opening files with their program,
// starting outside programs, print previews. Tests install a scripted one.
class Prompts {
public:
    virtual ~Prompts() = default;

    // kind: a MessageKind; a confirmation returns Answer::Yes or Answer::No.
    virtual int message(const QString& text, int kind) = 0;
    // The platform's plain error box with its own title.
    virtual void errorBox(const QString& text, const QString& title) = 0;
    // The platform's question box with its own title and OK/Cancel: Answer::Yes for OK, Answer::No
    // for Cancel.
    // By default it is the confirmation message.
    virtual int okCancelQuestion(const QString& text, const QString& title);
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    // The open-file dialog of the start-up's failure path, with the further entry
    // "连接数据库服务器…": *server is set when the user takes that entry (no file then).
    // By default it is the open-file dialog alone.
    virtual QString openDatabaseFile(QWidget* parent, const QString& dir, bool* server);
    // A message of that kind with buttons of its own: the index of the button pressed, -1 when
    // the box is closed otherwise. By default the message alone, answering -1.
    virtual int choose(const QString& text, int kind, const QStringList& buttons);
    // filterIndex is 1-based in and out.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                                 const QStringList& filters, int* filterIndex) = 0;
    virtual QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir) = 0;
    // Returns false when cancelled. A masked box shows "*" for each character typed (a password).
    virtual bool getText(QWidget* parent, const QString& title, const QString& label, QString* value,
                         bool masked = false) = 0;
    // Opens a file or web address with the desktop's associated program. False when the
    // desktop has no program for it or it could not be started; the caller tells the user.
    virtual bool openWithAssociatedProgram(const QString& pathOrUrl) = 0;
    // Starts an outside program; false when it could not be started (e.g. it is missing).
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
    // Shows a print preview of what paint draws on the printer.
    virtual void printPreview(QWidget* parent, const QString& title,
                              const std::function<void(QPrinter*)>& paint) = 0;

    static Prompts& instance();
    // Takes no ownership; nullptr returns to the desktop prompts.
    static void install(Prompts* prompts);
};

// The real prompts: Qt dialogs and the desktop services.
class DesktopPrompts : public Prompts {
public:
    int message(const QString& text, int kind) override;
    void errorBox(const QString& text, const QString& title) override;
    int okCancelQuestion(const QString& text, const QString& title) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString openDatabaseFile(QWidget* parent, const QString& dir, bool* server) override;
    int choose(const QString& text, int kind, const QStringList& buttons) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                         const QStringList& filters, int* filterIndex) override;
    QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir) override;
    bool getText(QWidget* parent, const QString& title, const QString& label, QString* value,
                 bool masked = false) override;
    bool openWithAssociatedProgram(const QString& pathOrUrl) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    void printPreview(QWidget* parent, const QString& title,
                      const std::function<void(QPrinter*)>& paint) override;
};

// Opens a file or web address with its program; when none opens it the user is told what
// could not be opened (kind Warning). Returns whether it opened.
bool OpenWithProgram(const QString& pathOrUrl);
