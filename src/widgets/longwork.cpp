/*
 * Runs slow work behind a modal progress dialog in two ways. RunLongWork, and RunDatabaseWork,
 * which opens a worker database connection first, run the whole job on a separate thread.
 * Meanwhile the GUI thread spins a local event loop and polls the shared WorkProgress every 50 ms
 * to refresh the dialog. SteppedWork instead works on the GUI thread: each step call refreshes the
 * dialog and processes events at most once per kTurnEveryMs, and the dialog appears only after
 * kShowAfterMs. Its runAside hands one part to a thread the way RunLongWork does. In both,
 * cancelling only sets a flag that the work must check.
 */
#include "widgets/longwork.h"
#include "data/appinfo.h"
#include "data/database.h"
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>

// The progress dialog: without a cancel button, Esc and closing the window do nothing.
class LongWorkDialog : public QProgressDialog {
public:
    LongWorkDialog(QWidget* parent, bool cancellable) : QProgressDialog(parent), m_cancellable(cancellable) {}

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Accepting Esc here keeps the base dialog from treating the key as a cancel.
        if (e->key() == Qt::Key_Escape && !m_cancellable) {
            e->accept();
            return;
        }
        QProgressDialog::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override
    {
        if (!m_cancellable) {
            e->ignore();
            return;
        }
        QProgressDialog::closeEvent(e);
    }
    // reject is blocked too, covering any call that reaches it besides Esc and close.
    void reject() override
    {
        if (m_cancellable)
            QProgressDialog::reject();
    }

private:
    bool m_cancellable;
};

namespace {
QString stepLine(const QString& title, const WorkProgress::Snapshot& s);

void setUp(LongWorkDialog& dialog, const QString& title, bool cancellable)
{
    dialog.setObjectName("dlgLongWork");
    dialog.setWindowTitle(AppInfo::messageTitle());
    dialog.setWindowModality(Qt::ApplicationModal);
    // With auto close and reset off, reaching the maximum neither hides nor resets the dialog.
    // Range 0..0 draws a busy bar until a total is known, and a minimum duration of 0 shows the
    // dialog at once.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(0);
    dialog.setMinimumWidth(420);
    dialog.setRange(0, 0);
    dialog.setLabelText(stepLine(title, {}));
    if (cancellable) {
        auto* button = new QPushButton(QStringLiteral("取消"), &dialog);
        button->setObjectName("btnCancel");
        dialog.setCancelButton(button);
    } else {
        dialog.setCancelButton(nullptr);
    }
}

// Shows the state: the step's words, and a bar of how far it has gone (busy when unknown).
void show(LongWorkDialog& dialog, const QString& title, const WorkProgress::Snapshot& s)
{
    dialog.setLabelText(stepLine(title, s));
    if (s.total > 0) {
        // The bar counts in thousandths, so any total fits its int range.
        dialog.setRange(0, 1000);
        // For example, 3 done of 8 gives 375; min caps done beyond total at 1000, and the product
        // is computed in qint64.
        dialog.setValue(int(std::min<qint64>(1000, s.done * 1000 / s.total)));
    } else if (dialog.maximum() != 0) {
        dialog.setRange(0, 0);
    }
}

QString stepLine(const QString& title, const WorkProgress::Snapshot& s)
{
    QString text = title;
    if (!s.text.isEmpty())
        text += QStringLiteral("\n") + s.text;
    // The step count is shown only for work of more than one step.
    if (s.steps > 1)
        text += QStringLiteral("（第 %1 步，共 %2 步）").arg(s.step).arg(s.steps);
    if (s.total > 0)
        text += QStringLiteral("\n%1 / %2").arg(s.done).arg(s.total);
    return text;
}
}

bool RunLongWork(QWidget* parent, const QString& title, const std::function<bool(WorkProgress&)>& work,
                 LongWorkCancel cancel)
{
    WorkProgress progress;
    std::atomic<bool> result{false};
    const bool cancellable = cancel == LongWorkCancel::Yes;

    LongWorkDialog dialog(parent, cancellable);
    setUp(dialog, title, cancellable);
    if (cancellable)
        QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
            progress.cancel();
            dialog.setLabelText(title + QStringLiteral("\n正在取消…"));
        });

    // The thread's lambda writes result through references to this function's locals, which is why
    // the function waits for the thread before it returns.
    QThread* thread = QThread::create([&] { result = work(progress); });
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        // After a cancel the poll stops redrawing, so the cancelling label stays.
        if (progress.cancelled())
            return;
        show(dialog, title, progress.snapshot());
    });

    QApplication::setOverrideCursor(Qt::BusyCursor);
    dialog.show();
    poll.start();
    thread->start();
    // The local loop keeps the dialog responsive and returns once the thread's finished signal
    // quits it.
    loop.exec();
    thread->wait();
    delete thread;
    poll.stop();
    QApplication::restoreOverrideCursor();
    // True only when the work returned true and no cancel was requested, even if the work ran to
    // its end.
    return result && !progress.cancelled();
}

bool RunDatabaseWork(QWidget* parent, const QString& title, const std::function<bool(WorkProgress&)>& work,
                     LongWorkCancel cancel, QString* error)
{
    const Db::WorkerSpec spec = Db::workerSpec();
    QString reason;
    const bool ok = RunLongWork(
        parent, title,
        [&](WorkProgress& progress) {
            // The connection is opened inside the worker thread, since a Qt database connection
            // may be used only in the thread that created it.
            Db::WorkerConnection connection(spec);
            if (!connection.ok()) {
                reason = connection.error();
                return false;
            }
            return work(progress);
        },
        cancel);
    // The error receives only the connection's failure; it stays empty when the work itself
    // returns false.
    if (error)
        *error = reason;
    return ok;
}

namespace {
// How long stepped work runs before its dialog appears, and how often it turns the event loop.
qint64 kShowAfterMs = 300;
qint64 kTurnEveryMs = 25;

qint64 nowMs()
{
    // The clock starts on the first call, so times are only meaningful as differences.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}
}

// These are globals, so the new pace applies to every SteppedWork, including ones already running.
void SteppedWork::setPace(int showAfterMs, int turnEveryMs)
{
    kShowAfterMs = showAfterMs;
    kTurnEveryMs = turnEveryMs;
}

SteppedWork::SteppedWork(QWidget* parent, const QString& title, LongWorkCancel cancel)
    : m_parent(parent), m_title(title), m_cancellable(cancel == LongWorkCancel::Yes), m_started(nowMs()),
      m_lastTurn(m_started)
{
    // The busy cursor lasts from construction to destruction; the dialog waits for turn.
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

SteppedWork::~SteppedWork()
{
    // m_dialog stays null when the work ended before the dialog was due.
    delete m_dialog;
    QApplication::restoreOverrideCursor();
}

void SteppedWork::showDialog()
{
    m_dialog = new LongWorkDialog(m_parent, m_cancellable);
    setUp(*m_dialog, m_title, m_cancellable);
    if (m_cancellable)
        QObject::connect(m_dialog, &QProgressDialog::canceled, m_dialog, [this] {
            m_cancelled = true;
            m_dialog->setLabelText(m_title + QStringLiteral("\n正在取消…"));
        });
    m_dialog->show();
}

void SteppedWork::turn()
{
    // The dialog appears only when step or runAside gets here, so work that never reports shows
    // none.
    if (!m_dialog && nowMs() - m_started >= kShowAfterMs)
        showDialog();
    if (m_dialog && !m_cancelled)
        show(*m_dialog, m_title, m_state);
    QCoreApplication::processEvents();
    m_lastTurn = nowMs();
}

bool SteppedWork::step(qint64 done, qint64 total, const QString& text)
{
    m_state.done = done;
    m_state.total = total;
    // A null text keeps the previous step's words; an empty non-null string clears them.
    if (!text.isNull())
        m_state.text = text;
    // After a cancel no further turns run, and the false return tells the caller to stop.
    if (!m_cancelled && nowMs() - m_lastTurn >= kTurnEveryMs)
        turn();
    return !m_cancelled;
}

void SteppedWork::runAside(const QString& text, const std::function<void()>& part)
{
    runAside(text, [&part](WorkProgress&) { part(); });
}

void SteppedWork::runAside(const QString& text, const std::function<void(WorkProgress&)>& part)
{
    WorkProgress progress;
    progress.beginStep(0, 0, text);
    // A cancel made earlier is passed on so the part can stop at once.
    if (m_cancelled)
        progress.cancel();
    QThread* thread = QThread::create([&] { part(progress); });
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    // The interval is kept at 10 ms or more, even when the pace is set lower.
    poll.setInterval(int(std::max<qint64>(kTurnEveryMs, 10)));
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!m_dialog && nowMs() - m_started >= kShowAfterMs)
            showDialog();
        if (m_cancelled)
            progress.cancel();
        else if (m_dialog)
            show(*m_dialog, m_title, progress.snapshot());
    });
    poll.start();
    thread->start();
    loop.exec();
    thread->wait();
    delete thread;
    // The part's last snapshot becomes the state the next turn shows.
    m_state = progress.snapshot();
}
