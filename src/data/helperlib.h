#pragma once
#include <QString>

class WorkProgress;

// The helper library's data half: password encoding and compaction. Message boxes and window
// placement are its other half, in widgets/helperlib.h.

// The plain password for a stored one; GetPass(SavePass(p)) == p for every p, "" included.
QString GetPass(const QString& stored);
// The stored form of a password (at most 255 characters) for OperList.F_PassWord.
QString SavePass(const QString& plain);
// Rebuilds the database file in place (integrity check, then VACUUM, then the log written back
// and emptied); true on success. A file failing the integrity check is left untouched.
// The store keeps no password of its own; password is accepted and ignored. On a server
// (Db::onServer()) the server database is compacted with VACUUM (ANALYZE) instead of the file.
// With progress, it names each of its steps there; it cannot be cancelled halfway, and runs on
// a connection of its own, so it may run on a worker thread.
bool CompactDatabase(const QString& path, const QString& password, WorkProgress* progress = nullptr);
