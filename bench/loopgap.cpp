/*
 * Measures how long the event loop stalls while an operation runs. A zero-delay single shot runs
 * the operation inside a local event loop. Meanwhile a precise 10 ms timer records the largest
 * interval between its timeouts. measureAll prepares and measures each operation in turn and
 * prints a table row for each.
 */
#include "loopgap.h"
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace LoopGap {

Figures measure(const std::function<void()>& operation)
{
    Figures f;
    QElapsedTimer clock;
    qint64 last = 0; // nanoseconds of the last stamp
    double largest = 0;
    QTimer stamp;
    stamp.setTimerType(Qt::PreciseTimer);
    stamp.setInterval(10);
    QObject::connect(&stamp, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        largest = std::max(largest, (now - last) / 1e6);
        last = now;
        ++f.stamps;
    });
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        clock.start();
        // The first gap is counted from the moment the operation starts, not from some earlier
        // stamp.
        last = 0;
        operation();
        const qint64 end = clock.nsecsElapsed();
        // The stretch after the last stamp up to the operation's end also counts as a gap.
        largest = std::max(largest, (end - last) / 1e6);
        f.wallMs = end / 1e6;
        loop.quit();
    });
    stamp.start();
    loop.exec();
    stamp.stop();
    f.largestGapMs = largest;
    return f;
}

QList<Figures> measureAll(const QList<Operation>& operations, double limitMs)
{
    QList<Figures> out;
    std::printf("  %-48s %10s %12s %7s\n", "operation", "time, ms", "largest gap", "stamps");
    for (const Operation& op : operations) {
        if (op.prepare)
            op.prepare();
        const Figures f = measure(op.operation);
        // A row is marked OVER when its largest gap exceeds limitMs, which is 100 ms by default.
        std::printf("  %-48s %10.1f %9.1f ms %7d%s\n", qPrintable(op.name), f.wallMs, f.largestGapMs, f.stamps,
                    f.largestGapMs > limitMs ? "  OVER" : "");
        std::fflush(stdout);
        out << f;
    }
    return out;
}
}
