/*
 * Sets and checks POSIX file permissions. create makes a new file that only its owner may read and
 * write, restrict sets that mode on an existing path, copyMode copies one file's permission bits
 * onto another, and moreOpen and moreOpenOf report paths that group or others may access.
 */
#include "data/privatefiles.h"
#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFiles {

namespace {
constexpr mode_t kPrivate = S_IRUSR | S_IWUSR;
}

bool create(const QString& path)
{
    // O_EXCL makes create fail when the path already exists, so an existing file's mode is never
    // changed. The new file is left empty and closed.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivate);
    if (fd < 0)
        return false;
    // The umask can only take bits away, never add them; set exactly 0600 all the same.
    const bool ok = ::fchmod(fd, kPrivate) == 0;
    ::close(fd);
    return ok;
}

bool restrict(const QString& path) { return ::chmod(QFile::encodeName(path).constData(), kPrivate) == 0; }

bool copyMode(const QString& model, const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(model).constData(), &st) != 0)
        return false;
    // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type
    // bits.
    return ::chmod(QFile::encodeName(path).constData(), st.st_mode & 07777) == 0;
}

bool moreOpen(const QString& path)
{
    struct stat st;
    // A path that cannot be stat'ed counts as not more open.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0;
}

QStringList moreOpenOf(const QStringList& paths)
{
    QStringList out;
    for (const QString& path : paths)
        if (moreOpen(path))
            out << path;
    return out;
}
}
