#include "data/helperlib.h"
#include "data/database.h"
#include "data/serverdump.h"
#include "data/workprogress.h"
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

bool CompactDatabase(const QString& path, const QString& password, WorkProgress* progress)
{
    Q_UNUSED(password); // the store keeps no password of its own
    auto step = [progress](int n, int of, const char* text) {
        if (progress)
            progress->beginStep(n, of, QString::fromUtf8(text));
    };
    if (Db::onServer()) {
        step(1, 1, "正在整理服务器上的数据库…");
        return ServerDump::vacuum(Db::server());
    }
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
    step(1, 3, "正在检查数据库的完整性…");
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        integrity = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    bool ok = integrity == "ok";
    if (ok) {
        step(2, 3, "正在压缩数据库…");
        ok = sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Under the write-ahead log the rebuilt pages sit in the log until written back: write them
    // now and empty the log, so the file itself is the compacted one.
    if (ok) {
        step(3, 3, "正在写回数据库文件…");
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
