/*
 * Routes every message box, file chooser, text prompt, program launch and print preview through
 * one Prompts object. instance() returns the object passed to install(), or else a static
 * DesktopPrompts. Free functions such as ShowMess and OpenWithProgram call through instance(), so
 * an installed replacement sees every prompt. The base class gives fallbacks for okCancelQuestion,
 * openDatabaseFile and choose, built on its other members. DesktopPrompts implements all of them
 * with Qt dialogs, parenting each dialog to the active modal widget or window when no parent is
 * given, and asks xdg-mime before opening anything with the desktop's program.
 */
#include "widgets/prompts.h"
#include "data/appinfo.h"
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QUrl>

int ShowMess(const QString& text, int kind) { return Prompts::instance().message(text, kind); }

namespace {
// Not owned; install(nullptr) sets it back so the desktop prompts are used.
Prompts* g_installed = nullptr;

QWidget* activeParent()
{
    // An open modal dialog is preferred, so a new box is parented to it rather than to the window
    // beneath it.
    QWidget* w = QApplication::activeModalWidget();
    if (!w)
        w = QApplication::activeWindow();
    return w;
}
}

Prompts& Prompts::instance()
{
    // Built on first use and kept for the program's life, whatever is installed later.
    static DesktopPrompts desktop;
    return g_installed ? *g_installed : desktop;
}

void Prompts::install(Prompts* prompts) { g_installed = prompts; }

int Prompts::okCancelQuestion(const QString& text, const QString& title)
{
    // The fallback has no titled box, so the title is dropped and the confirmation's Yes/No answer
    // stands for OK/Cancel.
    Q_UNUSED(title);
    return message(text, MessageKind::Confirmation);
}

QString Prompts::openDatabaseFile(QWidget* parent, const QString& dir, bool* server)
{
    if (server)
        *server = false;
    return openFileName(parent, QStringLiteral("打开"), dir, QString());
}

int Prompts::choose(const QString& text, int kind, const QStringList& buttons)
{
    Q_UNUSED(buttons);
    // The fallback cannot show the buttons, so it answers as if the box had been closed without
    // one.
    message(text, kind);
    return -1;
}

QString DesktopPrompts::openDatabaseFile(QWidget* parent, const QString& dir, bool* server)
{
    if (server)
        *server = false;
    // Qt's own dialog, which takes a further button beside its own.
    QFileDialog dialog(parent ? parent : activeParent(), QStringLiteral("打开"), dir);
    // Only Qt's own dialog has a QDialogButtonBox child to find; a native dialog would leave no
    // place for the extra button.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    bool serverChosen = false;
    if (auto* box = dialog.findChild<QDialogButtonBox*>()) {
        QPushButton* entry = box->addButton(QStringLiteral("连接数据库服务器…"), QDialogButtonBox::ActionRole);
        entry->setObjectName(QStringLiteral("bbServer"));
        // The button rejects the dialog, so accepted stays false and the caller gets an empty name
        // with *server true. Capturing by reference holds because exec() runs the dialog to its
        // end within this function.
        QObject::connect(entry, &QPushButton::clicked, &dialog, [&] {
            serverChosen = true;
            dialog.reject();
        });
    }
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (server)
        *server = serverChosen;
    return accepted ? dialog.selectedFiles().constFirst() : QString();
}

int DesktopPrompts::choose(const QString& text, int kind, const QStringList& buttons)
{
    QMessageBox box(activeParent());
    box.setWindowTitle(AppInfo::messageTitle());
    box.setText(text);
    box.setIcon(kind == MessageKind::Error     ? QMessageBox::Critical
                    : kind == MessageKind::Warning ? QMessageBox::Warning
                                                   : QMessageBox::Information);
    QList<QAbstractButton*> added;
    // Every caption gets AcceptRole; the answer is the button's position in added, not a
    // QMessageBox code.
    for (const QString& caption : buttons)
        added << box.addButton(caption, QMessageBox::AcceptRole);
    if (!added.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton*>(added.first()));
    box.exec();
    // indexOf gives -1 when the clicked button is none of the added ones.
    return added.indexOf(box.clickedButton());
}

int DesktopPrompts::message(const QString& text, int kind)
{
    QMessageBox box(activeParent());
    box.setWindowTitle(AppInfo::messageTitle());
    box.setText(text);
    switch (kind) {
    case MessageKind::Confirmation:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
        // A confirmation returns here with its answer; every other kind falls through to a single
        // OK button and answers 0.
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    case MessageKind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    // Kinds other than the known ones show as information.
    default:
        box.setIcon(QMessageBox::Information);
        break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
    return 0;
}

void DesktopPrompts::errorBox(const QString& text, const QString& title)
{
    QMessageBox::critical(activeParent(), title, text);
}

int DesktopPrompts::okCancelQuestion(const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Ok | QMessageBox::Cancel, activeParent());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    return box.exec() == QMessageBox::Ok ? Answer::Yes : Answer::No;
}

QString DesktopPrompts::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                     const QString& filter)
{
    return QFileDialog::getOpenFileName(parent ? parent : activeParent(), caption, dir, filter);
}

QString DesktopPrompts::saveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                                     const QStringList& filters, int* filterIndex)
{
    QFileDialog dialog(parent ? parent : activeParent(), caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    // Both ends are 1-based. With no filterIndex the first filter is chosen, and an index outside
    // 1 to filters.size() leaves the dialog's own choice.
    int index = filterIndex ? *filterIndex : 1;
    if (index >= 1 && index <= filters.size())
        dialog.selectNameFilter(filters.at(index - 1));
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    if (filterIndex)
        *filterIndex = filters.indexOf(dialog.selectedNameFilter()) + 1;
    return dialog.selectedFiles().first();
}

QString DesktopPrompts::existingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(parent ? parent : activeParent(), caption, dir);
}

bool DesktopPrompts::getText(QWidget* parent, const QString& title, const QString& label, QString* value,
                             bool masked)
{
    bool ok = false;
    // The program's style draws '*' for each character of a masked box.
    QString text = QInputDialog::getText(parent ? parent : activeParent(), title, label,
                                         masked ? QLineEdit::Password : QLineEdit::Normal, value ? *value : QString(),
                                         &ok);
    // On cancel *value keeps what it held.
    if (ok && value)
        *value = text;
    return ok;
}

namespace {
// Whether the desktop names a program for the file's type or the address's scheme. Only a
// clear "none" counts: without the desktop's tools, or when they do not answer, the opening
// itself decides.
bool desktopHasProgramFor(const QUrl& url)
{
    // Without xdg-mime there is nothing to ask, so the answer is yes and openUrl decides.
    const QString xdgMime = QStandardPaths::findExecutable("xdg-mime");
    if (xdgMime.isEmpty())
        return true;
    // A local file is asked about by its detected MIME type and anything else by its scheme; for
    // example, https becomes x-scheme-handler/https.
    const QString type = url.isLocalFile() ? QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name()
                                           : "x-scheme-handler/" + url.scheme();
    QProcess query;
    query.start(xdgMime, {"query", "default", type});
    // A query still running after three seconds is killed and counted as a yes, so the caller
    // waits at most about four seconds.
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return true;
    }
    if (!query.readAllStandardOutput().trimmed().isEmpty())
        return true;
    // Without a program of its own for the type, the desktop's opener falls back to a web browser.
    return qEnvironmentVariableIsSet("BROWSER") || !QStandardPaths::findExecutable("x-www-browser").isEmpty()
        || !QStandardPaths::findExecutable("www-browser").isEmpty();
}
}

bool DesktopPrompts::openWithAssociatedProgram(const QString& pathOrUrl)
{
    QUrl url = QUrl::fromUserInput(pathOrUrl);
    // An existing path is taken as a local file even when its text could be read as a web address.
    if (QFileInfo::exists(pathOrUrl))
        url = QUrl::fromLocalFile(pathOrUrl);
    // openUrl is tried only when the desktop did not clearly answer none.
    return desktopHasProgramFor(url) && QDesktopServices::openUrl(url);
}

bool DesktopPrompts::startProgram(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool OpenWithProgram(const QString& pathOrUrl)
{
    if (Prompts::instance().openWithAssociatedProgram(pathOrUrl))
        return true;
    // A plain path is not a file URL here, so it is shown as given with native separators; a file:
    // URL shows its local path instead.
    const QUrl url(pathOrUrl);
    const QString shown = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile())
                                            : QDir::toNativeSeparators(pathOrUrl);
    ShowMess(QStringLiteral("无法打开“%1”：系统中没有可以打开它的程序！").arg(shown), MessageKind::Warning);
    return false;
}

void DesktopPrompts::printPreview(QWidget* parent, const QString& title,
                                  const std::function<void(QPrinter*)>& paint)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    QPrintPreviewDialog dialog(&printer, parent ? parent : activeParent());
    dialog.setWindowTitle(title.isEmpty() ? QStringLiteral("打印预览") : title);
    dialog.resize(900, 700);
    // paint is captured by reference, which holds because exec() returns before this function
    // does. The preview may request painting again, for example after a page setup change, so
    // paint must draw everything each time.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* p) { paint(p); });
    dialog.exec();
}
