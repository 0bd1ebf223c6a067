/*
 * Keeps an INI file as a list of text lines, so comments, order and unknown lines survive a
 * rewrite. Reads search those lines for a section and key, ignoring case. Each write reloads the
 * file, edits the lines and saves through QSaveFile. A shared instance on the configured path
 * serves the program, and two installable handlers report a file that cannot be written or was
 * read only in part.
 */
#include "data/configini.h"
#include "data/privatefiles.h"
#include "data/apppaths.h"
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>
#include <memory>

namespace {
std::unique_ptr<ConfigIni> g_shared;
std::function<void(const QString&)> g_writeFailed;
std::function<void(const QString&)> g_readInPart;
// Keyed by absolute path, so each file is reported once until a new handler clears the set.
QSet<QString> g_toldReadInPart; // files the user has heard of as read in part

bool isSectionLine(const QString& line, QString* name)
{
    // For example, "  [ Db ]  " is a section line naming "Db"; a line like "[]x" is not.
    QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith('[') || !t.endsWith(']'))
        return false;
    if (name)
        *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}
}

ConfigIni::ConfigIni(const QString& path) : m_path(path) { load(); }

void ConfigIni::load()
{
    m_lines.clear();
    m_partial = false;
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // A huge file (junk, a runaway line) is not read whole: past the cap only the text up to
    // the last complete line counts.
    QByteArray data = f.read(kMaxBytes + 1);
    if (data.size() > kMaxBytes) {
        m_partial = true;
        data.truncate(kMaxBytes);
        const qsizetype end = qMax(data.lastIndexOf('\n'), data.lastIndexOf('\r'));
        data.truncate(end < 0 ? 0 : end);
    }
    // The UTF-8 byte order mark is removed so that a section on the first line still parses.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QString text = QString::fromUtf8(data);
    // Line ends of every platform: CR LF, LF, and CR alone.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    m_lines = text.split('\n');
    // Trailing empty lines are dropped because save adds "\n" after every line; without this, each
    // save would add a blank line.
    while (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
}

bool ConfigIni::save() const
{
    // A new file is made with mode 0600 first; QSaveFile keeps the mode of the file it replaces.
    if (!QFileInfo::exists(m_path))
        PrivateFiles::create(m_path);
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const QString& line : m_lines)
        f.write(line.toUtf8() + "\n");
    // commit replaces the file only when every write succeeded; otherwise the old file stays
    // intact.
    return f.commit();
}

bool ConfigIni::saveOrReport()
{
    // A file read only in part is never saved, since that would cut off the rest. The read-in-part
    // handler runs once per file, and the write-failure handler is not called.
    if (m_partial) {
        const QString file = QFileInfo(m_path).absoluteFilePath();
        if (!g_toldReadInPart.contains(file) && g_readInPart) {
            g_toldReadInPart.insert(file);
            g_readInPart(m_path);
        }
        return false;
    }
    if (save())
        return true;
    if (g_writeFailed)
        g_writeFailed(m_path);
    return false;
}

int ConfigIni::findSection(const QString& section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        QString name;
        // The first matching section wins, so new keys always go into the first of any repeated
        // sections.
        if (isSectionLine(m_lines[i], &name) && name.compare(section.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QList<int> ConfigIni::findKeys(const QString& section, const QString& key) const
{
    QList<int> lines;
    bool inSection = false;
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString& line = m_lines[i];
        QString name;
        if (isSectionLine(line, &name)) {
            inSection = name.compare(section.trimmed(), Qt::CaseInsensitive) == 0;
            continue;
        }
        const int eq = int(line.indexOf('='));
        // eq <= 0 skips lines without a key before '='. Lines starting with ';' are comments. Keys
        // above the first section are never matched, because inSection starts false.
        if (!inSection || eq <= 0 || line.trimmed().startsWith(';'))
            continue;
        if (line.left(eq).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            lines << i;
    }
    return lines;
}

// A key given more than once (also in a repeated section) reads as its first occurrence, as
// the Windows profile functions read such a file; writing leaves that one copy.
QString ConfigIni::readString(const QString& section, const QString& key, const QString& def) const
{
    const QList<int> keys = findKeys(section, key);
    if (keys.isEmpty())
        return def;
    const QString& line = m_lines[keys.first()];
    // The value is everything after the first '=', untrimmed: "Path = a=b" reads " a=b".
    return line.mid(line.indexOf('=') + 1);
}

int ConfigIni::readInteger(const QString& section, const QString& key, int def) const
{
    bool ok = false;
    // A missing key reads as empty, and toInt then fails, which gives def. " 12 " gives 12; "12x"
    // gives def.
    int v = readString(section, key).trimmed().toInt(&ok);
    return ok ? v : def;
}

bool ConfigIni::readBool(const QString& section, const QString& key, bool def) const
{
    QString v = readString(section, key).trimmed();
    if (v.isEmpty())
        return def;
    if (v.compare("true", Qt::CaseInsensitive) == 0)
        return true;
    if (v.compare("false", Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    int n = v.toInt(&ok);
    // "2" gives true, "0" gives false, and "yes" gives def.
    return ok ? n != 0 : def;
}

bool ConfigIni::writeString(const QString& section, const QString& key, const QString& value)
{
    load(); // another writer of the same file may have changed it
    QString clean = value;
    // Line breaks become spaces, so a value can never add a line that would read as another key or
    // section.
    clean.replace('\n', ' ').replace('\r', ' ');
    const QList<int> keys = findKeys(section, key);
    if (!keys.isEmpty()) {
        const QString& line = m_lines[keys.first()];
        // Keeps the key's own spelling and spacing before '='.
        m_lines[keys.first()] = line.left(line.indexOf('=')) + "=" + clean;
        // Later copies are removed from the back so that the earlier indexes stay valid.
        for (qsizetype i = keys.size() - 1; i > 0; --i)
            m_lines.removeAt(keys[i]);
        return saveOrReport();
    }
    const int s = findSection(section);
    if (s < 0) {
        // A blank line separates the new section from the text above it.
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines << QString();
        m_lines << "[" + section + "]" << key + "=" + clean;
        return saveOrReport();
    }
    int end = s + 1;
    while (end < m_lines.size() && !isSectionLine(m_lines[end], nullptr))
        ++end;
    // The new key goes after the section's last non-blank line. For example, "[A]","x=1","","[B]"
    // with s 0: end moves to 3, then back to 2, giving "[A]","x=1","y=2","","[B]".
    while (end > s + 1 && m_lines[end - 1].trimmed().isEmpty())
        --end;
    m_lines.insert(end, key + "=" + clean);
    return saveOrReport();
}

bool ConfigIni::writeInteger(const QString& section, const QString& key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool ConfigIni::writeBool(const QString& section, const QString& key, bool value)
{
    return writeString(section, key, value ? "1" : "0");
}

ConfigIni& ConfigIni::shared()
{
    // Created on first use from AppPaths::configIniPath().
    if (!g_shared)
        reopenShared();
    return *g_shared;
}

// Replaces the instance, so a reference obtained from shared() earlier must not be kept across
// this call.
void ConfigIni::reopenShared() { g_shared = std::make_unique<ConfigIni>(AppPaths::configIniPath()); }

void ConfigIni::setWriteFailureHandler(std::function<void(const QString& path)> handler)
{
    g_writeFailed = std::move(handler);
}

void ConfigIni::setReadInPartHandler(std::function<void(const QString& path)> handler)
{
    g_readInPart = std::move(handler);
    // Clearing the set lets the new handler hear about each file again.
    g_toldReadInPart.clear();
}
