#pragma once
#include "data/workprogress.h"
#include <QString>
#include <functional>

class QWidget;
class LongWorkDialog;

enum class LongWorkCancel { No, Yes };

// Runs work that may take long on a worker thread while a modal progress dialog
// ("dlgLongWork") names it, shows its step and how far it has gone (a busy bar where that
// cannot be known), and the window stays alive: it repaints and its clock ticks. Being modal,
// the dialog keeps every other command of the program from starting meanwhile. Work that can
// stop safely gets a 取消 button (Esc too) and must look at progress.cancelled(); other work
// cannot be interrupted, not by Esc nor by closing the dialog.
//
// The work runs on another thread: it uses connections of its own, never the shared one.
// Returns what the work returned; false when it was cancelled.
bool RunLongWork(QWidget* parent, const QString& title, const std::function<bool(WorkProgress&)>& work,
                 LongWorkCancel cancel = LongWorkCancel::No);

// The same for work on the database: the work runs on a connection of the worker's own to the
// database the program has open (Db::WorkerConnection), so the services it calls run there.
// When that connection cannot be opened the work does not run: false, with the reason in
// *error.
bool RunDatabaseWork(QWidget* parent, const QString& title, const std::function<bool(WorkProgress&)>& work,
                     LongWorkCancel cancel = LongWorkCancel::No, QString* error = nullptr);

// Long work that has to stay on the window's thread (it reads a grid's rows, paints pages)
// returns to the event loop between its steps instead: call step() often. Once the work has
// taken a moment, a modal progress dialog ("dlgLongWork") names it and shows how far it has
// gone; with LongWorkCancel::Yes it has 取消 (Esc too), after which step() returns false and
// the work must stop and leave nothing behind. The window repaints and its clock ticks between
// steps; input other than the dialog's waits.
class SteppedWork {
public:
    SteppedWork(QWidget* parent, const QString& title, LongWorkCancel cancel = LongWorkCancel::Yes);
    ~SteppedWork();
    SteppedWork(const SteppedWork&) = delete;
    SteppedWork& operator=(const SteppedWork&) = delete;

    // done of total (total 0: unknown); text names the step when given. False once cancelled.
    bool step(qint64 done, qint64 total, const QString& text = {});
    bool cancelled() const { return m_cancelled; }
    // How long work runs before its dialog appears and how often it turns the event loop
    // (300 and 25 ms); tests set 0 and 0 to see the dialog at the first step.
    static void setPace(int showAfterMs, int turnEveryMs);
    // Runs a part that cannot be split into steps here (writing a finished workbook out, laying
    // out and painting a long report) on a worker thread while the dialog shows its progress,
    // a busy bar unless the part reports more; a cancel reaches the part's progress. It must
    // not touch widgets or the shared database connection.
    void runAside(const QString& text, const std::function<void()>& part);
    void runAside(const QString& text, const std::function<void(WorkProgress&)>& part);

private:
    void showDialog();
    void turn();

    QWidget* m_parent;
    QString m_title;
    bool m_cancellable;
    bool m_cancelled = false;
    LongWorkDialog* m_dialog = nullptr;
    qint64 m_started = 0;
    qint64 m_lastTurn = 0;
    WorkProgress::Snapshot m_state;
};
