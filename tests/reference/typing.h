#pragma once
#include <QString>
#include <QTest>
#include <QWidget>

// Types text as key presses, one character at a time; unlike QTest::keyClicks it also
// takes characters outside ASCII (Chinese text, the yuan sign).
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80 && ch.unicode() >= 0x20)
            QTest::keyClick(widget, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}
