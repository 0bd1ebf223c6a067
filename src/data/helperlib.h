#pragma once
#include <QString>

class WorkProgress;

// Operators' passwords and compaction. (Message boxes are widgets/prompts.h, window placement
// widgets/windowhelpers.h.)

// The stored form of a password for OperList.F_PassWord: a salted Argon2id hash made by
// libsodium's crypto_pwhash_str (about 100 characters, starting "$argon2id$"), from which the
// password cannot be read back; two equal passwords give different hashes. Empty when the hash
// could not be made (out of memory): callers refuse to store then, since an empty stored form
// would read as the empty password.
QString SavePass(const QString& plain);
// Whether typed is the password behind stored: exactly, with case, untrimmed. The one comparison
// of operators' passwords. Also accepts the reversible encoding of earlier versions (base64 of
// an XOR with a fixed key; "" is the empty password), which IsOldPassForm tells apart.
bool CheckPass(const QString& stored, const QString& typed);
// True when stored is in the reversible encoding of earlier versions rather than a hash: it is
// to be rewritten with SavePass once a check has succeeded.
bool IsOldPassForm(const QString& stored);
// Rebuilds the database file in place (integrity check, then VACUUM, then the log written back
// and emptied); true on success. A file failing the integrity check is left untouched.
// The store keeps no password of its own; password is accepted and ignored. On a server
// (Db::onServer()) the server database is compacted with VACUUM (ANALYZE) instead of the file.
// With progress, it names each of its steps there; it cannot be cancelled halfway, and runs on
// a connection of its own, so it may run on a worker thread.
bool CompactDatabase(const QString& path, const QString& password, WorkProgress* progress = nullptr);
