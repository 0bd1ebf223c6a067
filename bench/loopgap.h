#pragma once
#include <QList>
#include <QString>
#include <functional>

// How long the event loop of the window's thread was blocked while an operation ran: a timer
// stamps every 10 ms, and the largest gap between two stamps (or between the last stamp and
// the operation's end) is the longest the window could not repaint or tick its clock.
//
//   LoopGap::Figures f = LoopGap::measure([&] { RunLongWork(...); });
//
// The operation runs from the event loop, as a command from a menu does; it may open modal
// dialogs and loops of its own.
namespace LoopGap {
struct Figures {
    double wallMs = 0;    // the operation from start to end
    double largestGapMs = 0;
    int stamps = 0;       // timer stamps seen while it ran
};
Figures measure(const std::function<void()>& operation);

// A named operation for a table of them; prepare runs before the timer starts (opening a
// database, a screen), the operation is what is measured.
struct Operation {
    QString name;
    std::function<void()> operation;
    std::function<void()> prepare = {};
};
// Measures each in turn and prints one line each: name, time, largest gap, and whether the
// gap is over the limit. Returns the figures in the same order.
QList<Figures> measureAll(const QList<Operation>& operations, double limitMs = 100);
}
