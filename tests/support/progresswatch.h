#pragma once
#include "widgets/longwork.h"
#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <algorithm>

// Watches the long-work dialog ("dlgLongWork") from a timer of the window's own thread, as a
// user would: the texts it showed, its largest value, and how often the timer ticked while
// the work ran. With Stop, it presses 取消 the first time the dialog shows.
class ProgressWatch {
public:
    enum Then { Watch, Stop };
    explicit ProgressWatch(Then then = Watch, int intervalMs = 10)
    {
        m_timer.setInterval(intervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this, then] {
            ++ticks;
            QProgressDialog* d = dialog();
            if (!d)
                return;
            const QString text = d->labelText();
            if (!labels.contains(text))
                labels << text;
            maxValue = std::max(maxValue, d->value());
            if (then == Stop && !stopped) {
                stopped = true;
                d->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
            }
        });
        m_timer.start();
    }
    static QProgressDialog* dialog()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("dlgLongWork") && w->isVisible())
                return qobject_cast<QProgressDialog*>(w);
        return nullptr;
    }
    bool sawStartingWith(const QString& prefix) const
    {
        return std::any_of(labels.begin(), labels.end(), [&](const QString& l) { return l.startsWith(prefix); });
    }

    int ticks = 0;
    int maxValue = -1;
    bool stopped = false;
    QStringList labels;

private:
    QTimer m_timer;
};

// While it lives, stepped work shows its dialog at the first step and turns the event loop at
// every step, so a test sees the dialog of work however short.
struct DialogAtOnce {
    DialogAtOnce() { SteppedWork::setPace(0, 0); }
    ~DialogAtOnce() { SteppedWork::setPace(300, 25); }
};
