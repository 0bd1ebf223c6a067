#pragma once
#include <QString>
#include <QStringList>

// Files that hold the restaurant's data (the database with its -wal, -shm and -journal, its
// backups, config.ini) are readable and writable by their owner only: mode 0600. SQLite gives
// the side files it makes the mode of the database file itself.
namespace PrivateFiles {
// Creates path as an empty file with mode 0600, whatever the umask; false when a file of that
// name exists already or it cannot be made. SQLite opens an empty file as an empty database.
bool create(const QString& path);
// Gives path mode 0600 (a file this program has just made under a temporary name).
bool restrict(const QString& path);
// Gives path the permission bits of model (a restore keeps the mode of the file it replaces).
bool copyMode(const QString& model, const QString& path);
// True when path exists and its group or other users have any access to it.
bool moreOpen(const QString& path);
// Those of paths that exist and are more open than 0600, in the order given.
QStringList moreOpenOf(const QStringList& paths);
}
