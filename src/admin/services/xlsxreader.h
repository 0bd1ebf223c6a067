#pragma once
#include "admin/services/sheetreader.h"
#include <QByteArray>
#include <QVector>


// Excel workbooks (.xlsx): a zip archive of XML parts, unpacked with minizip (the zip library the
// spreadsheet export already uses) and parsed with QXmlStreamReader as they are unpacked.
// Values come from the shared strings, from inline strings or from the cells themselves;
// numbers in a date or time format read as dates ("yyyy-MM-dd", "HH:mm:ss" or both).
class XlsxReader : public SheetReader {
public:
    static std::unique_ptr<XlsxReader> open(const QString& path, QString* error, const SheetLimits& limits = {});
    static std::unique_ptr<XlsxReader> fromData(const QByteArray& data, QString* error,
                                                const SheetLimits& limits = {});
    ~XlsxReader() override;

    QStringList sheetNames() const override { return m_names; }
    bool read(int index, SheetTable* table, QString* error, const Progress& progress = {}) override;

private:
    XlsxReader();
    bool load(QString* error);

    QByteArray m_data;
    void* m_zip = nullptr; // the archive (minizip's unzFile) over m_data
    SheetLimits m_limits;
    QStringList m_names;
    QStringList m_parts;       // the sheets' parts in the archive
    QStringList m_strings;     // shared strings
    QVector<quint8> m_xfDates; // per cell format: bit 1 a date, bit 2 a time of day
    bool m_date1904 = false;
};
