#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// config.ini with section and key names compared without regard to letter case.
// Every write goes to the file at once; lines the program does not know are kept.
class ConfigIni {
public:
    explicit ConfigIni(const QString& path);

    QString path() const { return m_path; }
    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    int readInteger(const QString& section, const QString& key, int def = 0) const;
    bool readBool(const QString& section, const QString& key, bool def = false) const;
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value);

    // The shared object of the running program, opened on the program folder's config.ini.
    static ConfigIni& shared();
    static void reopenShared(); // opens the file again (the connection procedure does this)
    // Called with the file's path whenever a write could not reach the file (a read-only
    // folder, config.ini being a folder); the value then lives only in this object.
    static void setWriteFailureHandler(std::function<void(const QString& path)> handler);
    // The most a reader takes from the file; a longer file is read up to its last line end
    // within this size.
    static constexpr qint64 kMaxBytes = 1 << 20;
    // Whether the file was longer than kMaxBytes when last read: such a file is never written,
    // as writing it would drop what was not read. A write then fails and, the first time in the
    // run for that file, handler is called with its path.
    bool readInPart() const { return m_partial; }
    static void setReadInPartHandler(std::function<void(const QString& path)> handler);

private:
    void load();
    bool save() const;
    bool saveOrReport();
    int findSection(const QString& section) const;
    // Lines of the key in every section of that name, in file order.
    QList<int> findKeys(const QString& section, const QString& key) const;

    QString m_path;
    QStringList m_lines;
    bool m_partial = false;
};
