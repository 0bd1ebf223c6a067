/*
 * Shared helpers: messages through Prompts, window placement, the reversible encoding of stored
 * passwords, and in-place compaction of an SQLite file. DispFormPos sizes a window first, picks a
 * target rectangle for the placement code, then pushes it back inside the screen's available area.
 */
#include "app/helperlib/helperlib.h"
#include "data/prompts.h"
#include <QApplication>
#include <QFileInfo>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <sqlite3.h>

int ShowMess(const QString& text, int kind) { return Prompts::instance().message(text, kind); }

namespace {
// Prefers the form's own screen and then the primary screen; with neither, a fixed 1280 × 800 area
// is assumed.
QRect availableArea(QWidget* form)
{
    QScreen* screen = form->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}

// The owner is the top-level window of the form's parent. It counts only if it is visible and is
// not the form itself.
QWidget* mainWindowFor(QWidget* form)
{
    QWidget* owner = form->parentWidget() ? form->parentWidget()->window() : nullptr;
    if (owner && owner != form && owner->isVisible())
        return owner;
    return nullptr;
}
}

void DispFormPos(QWidget* form, int placement)
{
    if (!form)
        return;
    // A window laid out but never resized has no real size until it is shown: take the
    // size its layout asks for, so that centring uses the size the window will have.
    if (form->layout())
        form->layout()->activate();
    // adjustSize is used only while nobody has resized the window; a size that was set explicitly
    // is kept.
    if (!form->testAttribute(Qt::WA_Resized))
        form->adjustSize();
    const QRect area = availableArea(form);
    QSize size = form->size().boundedTo(area.size());
    QRect target;
    if (placement == 0) {
        // Placement 0 takes nine tenths of the area: on 1280 × 800 that is 1152 × 720. It grows to
        // the form's minimum size, then shrinks to fit the area.
        size = QSize(area.width() * 9 / 10, area.height() * 9 / 10).expandedTo(form->minimumSize());
        target = QRect(QPoint(0, 0), size.boundedTo(area.size()));
        target.moveCenter(area.center());
    } else if (placement == 1 && mainWindowFor(form)) {
        target = QRect(QPoint(0, 0), size);
        target.moveCenter(mainWindowFor(form)->frameGeometry().center());
    } else {
        target = QRect(QPoint(0, 0), size);
        target.moveCenter(area.center());
    }
    // keep the whole window on the screen
    if (target.right() > area.right())
        target.moveRight(area.right());
    if (target.bottom() > area.bottom())
        target.moveBottom(area.bottom());
    if (target.left() < area.left())
        target.moveLeft(area.left());
    if (target.top() < area.top())
        target.moveTop(area.top());
    form->resize(target.size());
    form->move(target.topLeft());
}

namespace {
const QByteArray kKey = QByteArrayLiteral("hewu-oper-key-7");
// Each byte is XORed with the key byte at i mod key length and with the low byte of i × 31. XOR
// undoes itself, so applying scramble twice gives back the input.
QByteArray scramble(QByteArray data)
{
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(data[i] ^ kKey[i % kKey.size()] ^ char(i * 31));
    return data;
}
}

// Base64-decodes the stored text, unscrambles it and reads the result as UTF-8; an empty stored
// text gives an empty password.
QString GetPass(const QString& stored)
{
    if (stored.isEmpty())
        return {};
    return QString::fromUtf8(scramble(QByteArray::fromBase64(stored.toLatin1())));
}

// The reverse of GetPass: UTF-8 bytes are scrambled, then Base64 keeps the stored text within
// Latin-1.
QString SavePass(const QString& plain)
{
    if (plain.isEmpty())
        return {};
    return QString::fromLatin1(scramble(plain.toUtf8()).toBase64());
}

bool CompactDatabase(const QString& path, const QString& password)
{
    Q_UNUSED(password); // the store keeps no password of its own
    if (!QFileInfo(path).isFile())
        return false;
    sqlite3* db = nullptr;
    const QByteArray file = path.toUtf8();
    // Only an existing file is opened, for read-write and never created; a failed open can still
    // leave a handle, which is closed.
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    // Waits up to five seconds for another connection's lock before the statements give up.
    sqlite3_busy_timeout(db, 5000);
    // The integrity check runs before VACUUM in one exec; success means both statements returned
    // without an SQLite error.
    bool ok = sqlite3_exec(db, "PRAGMA integrity_check; VACUUM;", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}
