#pragma once
#include "admin/services/sheetreader.h"
#include <QByteArray>

// Comma-separated text (RFC 4180) as one sheet named after the file: UTF-8 with or without a
// byte order mark, UTF-16 with one, otherwise GB18030. Quoted fields may hold commas, doubled
// quotes and line breaks; lines end with CR LF, LF or CR. A first line with tabs and no comma
// makes tabs the separator.
class CsvReader : public SheetReader {
public:
    static std::unique_ptr<CsvReader> open(const QString& path, QString* error, const SheetLimits& limits = {});
    // The same from bytes already read.
    static std::unique_ptr<CsvReader> fromData(const QByteArray& data, const QString& sheetName, QString* error,
                                               const SheetLimits& limits = {});

    QStringList sheetNames() const override { return {m_name}; }
    bool read(int index, SheetTable* table, QString* error, const Progress& progress = {}) override;

    // The text of the bytes by the rules above; false when they are no text.
    static bool decode(const QByteArray& data, QString* text);

private:
    QString m_name;
    QString m_text;
    SheetLimits m_limits;
};
