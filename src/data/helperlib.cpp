#include "data/helperlib.h"
#include "data/database.h"
#include "data/serverdump.h"
#include "data/workprogress.h"
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <sodium.h>
#include <sqlite3.h>

namespace {
// The reversible encoding that earlier versions stored: only decoded, to accept such a password
// once before it is rewritten as a hash.
const QByteArray kOldKey = QByteArrayLiteral("hewu-oper-key-7");
QByteArray oldDecode(const QString& stored)
{
    QByteArray data = QByteArray::fromBase64(stored.toLatin1());
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(data[i] ^ kOldKey[i % kOldKey.size()] ^ char(i * 31));
    return data;
}

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}
}

// The interactive limits (64 MiB, two passes) keep a login well under a second on a front-desk
// computer; they are libsodium's recommended floor for online logins and never lowered here.
QString SavePass(const QString& plain)
{
    if (!sodiumReady())
        return {};
    const QByteArray bytes = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), quint64(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    return QString::fromLatin1(out);
}

bool IsOldPassForm(const QString& stored) { return !stored.startsWith(QLatin1String("$argon2")); }

bool CheckPass(const QString& stored, const QString& typed)
{
    const QByteArray bytes = typed.toUtf8();
    if (IsOldPassForm(stored)) {
        const QByteArray plain = stored.isEmpty() ? QByteArray() : oldDecode(stored);
        return plain.size() == bytes.size()
            && (plain.isEmpty() || sodium_memcmp(plain.constData(), bytes.constData(), size_t(plain.size())) == 0);
    }
    if (!sodiumReady())
        return false;
    const QByteArray hash = stored.toLatin1();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), quint64(bytes.size())) == 0;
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
