#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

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

private:
    void load();
    bool save() const;
    int findSection(const QString& section) const;
    int findKey(int sectionLine, const QString& key) const;

    QString m_path;
    QStringList m_lines;
};
