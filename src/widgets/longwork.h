#pragma once
#include "data/workprogress.h"
#include <QString>
#include <functional>

class QWidget;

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
