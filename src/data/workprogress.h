#pragma once
#include <QMutex>
#include <QString>
#include <atomic>

// How far a long piece of work has gone: written by the thread doing it, read by the window
// that shows it. The work goes through steps (checking, compacting, writing back); within a
// step it counts done of total (rows, pages) where that can be known, and leaves total at 0
// otherwise. A window may ask it to stop; work that can stop safely looks at cancelled().
class WorkProgress {
public:
    struct Snapshot {
        int step = 0;  // 1-based; 0 before the first step
        int steps = 0;
        QString text;  // the step, in the program's own words
        qint64 done = 0;
        qint64 total = 0; // 0: unknown
    };

    void beginStep(int step, int steps, const QString& text)
    {
        QMutexLocker lock(&m_mutex);
        m_state = Snapshot{step, steps, text, 0, 0};
    }
    void setTotal(qint64 total)
    {
        QMutexLocker lock(&m_mutex);
        m_state.total = total;
    }
    void setDone(qint64 done)
    {
        QMutexLocker lock(&m_mutex);
        m_state.done = done;
    }
    Snapshot snapshot() const
    {
        QMutexLocker lock(&m_mutex);
        return m_state;
    }
    void cancel() { m_cancelled = true; }
    bool cancelled() const { return m_cancelled; }
    const std::atomic<bool>* cancelFlag() const { return &m_cancelled; }

private:
    mutable QMutex m_mutex;
    Snapshot m_state;
    std::atomic<bool> m_cancelled{false};
};
