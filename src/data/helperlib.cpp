#include "data/helperlib.h"
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace {
const QByteArray kKey = QByteArrayLiteral("hewu-oper-key-7");
QByteArray scramble(QByteArray data)
{
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(data[i] ^ kKey[i % kKey.size()] ^ char(i * 31));
    return data;
}
}

QString GetPass(const QString& stored)
{
    if (stored.isEmpty())
        return {};
    return QString::fromUtf8(scramble(QByteArray::fromBase64(stored.toLatin1())));
}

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
    const QByteArray file = QFile::encodeName(path);
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 5000);
    // A damaged file is reported, never rebuilt: VACUUM would copy what it can read and drop
    // the rest without a word. The check yields the single row "ok" for a sound file.
    sqlite3_stmt* check = nullptr;
    bool ok = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK
        && sqlite3_step(check) == SQLITE_ROW
        && qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok") == 0
        && sqlite3_step(check) == SQLITE_DONE;
    sqlite3_finalize(check);
    // VACUUM rewrites the file through its journal (or its WAL), so an interruption leaves the
    // old content.
    ok = ok && sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (sqlite3_close(db) != SQLITE_OK)
        ok = false;
    return ok;
}
