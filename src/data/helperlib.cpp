#include "data/helperlib.h"
#include "data/database.h"
#include "data/serverdump.h"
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
    if (Db::onServer())
        return ServerDump::vacuum(Db::server());
    if (!QFileInfo(path).isFile())
        return false;
    sqlite3* db = nullptr;
    const QByteArray file = QFile::encodeName(path);
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 5000);
    // A damaged file is left as it is: rebuilding it could drop what can still be read.
    QByteArray integrity;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        integrity = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    bool ok = integrity == "ok" && sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Under the write-ahead log the rebuilt pages sit in the log until written back: write them
    // now and empty the log, so the file itself is the compacted one.
    if (ok) {
        int busy = 0;
        if (sqlite3_prepare_v2(db, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            busy = sqlite3_column_int(st, 0);
        else
            ok = false;
        sqlite3_finalize(st);
        ok = ok && busy == 0;
    }
    if (sqlite3_close(db) != SQLITE_OK)
        ok = false;
    return ok;
}
