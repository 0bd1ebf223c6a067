/*
 * Reads .xls workbooks with FreeXL after guarding it. open() refuses a damaged directory, then
 * uses FreeXL's pass without cells to check the sheets' stated sizes against the limits. Only then
 * does a Cells book reopen with cells; either kind then collects the sheet names. readRows walks
 * the selected sheet cell by cell, turns each value into text and hands each row to a sink; read()
 * gathers those rows into a table.
 */
#include "admin/services/xlsbook.h"
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <freexl.h>

namespace {
QString freexlError(int code)
{
    return QStringLiteral("not a readable Excel 97-2003 workbook (FreeXL %1)").arg(code);
}
}

bool XlsBook::directoryIsSafe(const QString& path)
{
    // FreeXL looks for the workbook stream among the entries of the directory's first sector
    // and converts each entry's name with the byte count the entry states (up to 65535) from
    // its 4096-byte sector buffer on the stack. A name field holds 64 bytes, so a larger count
    // only comes from a damaged file. The sector is found as FreeXL finds it, with its 32-bit
    // offset arithmetic; a file whose header or directory sector cannot be read is refused as
    // well (FreeXL cannot read it either).
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = f.read(512);
    if (header.size() < 512 || !header.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return false;
    const quint16 shift = qFromLittleEndian<quint16>(header.constData() + 30);
    if (shift != 9 && shift != 12)
        return false;
    const quint32 sectorSize = 1u << shift;
    // Sectors are numbered from the end of the header sector, hence first + 1: directory sector 0
    // with 512-byte sectors sits at offset 512.
    const quint32 first = qFromLittleEndian<quint32>(header.constData() + 48);
    const quint32 offset = (first + 1u) * sectorSize;
    if (!f.seek(offset))
        return false;
    const QByteArray sector = f.read(sectorSize);
    if (sector.size() != qsizetype(sectorSize))
        return false;
    // Entries are 128 bytes, so a 512-byte sector holds 4 and a 4096-byte one 32; each entry's
    // name byte count sits at offset 64.
    const int entries = sectorSize == 4096 ? 32 : 4;
    for (int i = 0; i < entries; ++i)
        if (qFromLittleEndian<quint16>(sector.constData() + i * 128 + 64) > 64)
            return false;
    return true;
}

XlsBook::~XlsBook()
{
    // A book given up during open() may still own a handle, so every early return closes it here.
    if (m_handle)
        freexl_close(m_handle);
}

std::unique_ptr<XlsBook> XlsBook::open(const QString& path, QString* error, const SheetLimits& limits,
                                       Content content)
{
    if (QFileInfo(path).size() > limits.maxFileBytes) {
        *error = QStringLiteral("the file is too large");
        return nullptr;
    }
    if (!directoryIsSafe(path)) {
        *error = QStringLiteral("not a readable Excel 97-2003 workbook (damaged directory)");
        return nullptr;
    }
    const QByteArray name = QFile::encodeName(path);
    auto r = std::unique_ptr<XlsBook>(new XlsBook);
    r->m_limits = limits;
    // A first pass without cells tells the sheets' sizes, so that a file announcing sheets
    // larger than the limits is refused before their cells are allocated.
    int rc = freexl_open_info(name.constData(), &r->m_handle);
    if (rc != FREEXL_OK) {
        *error = freexlError(rc);
        return nullptr;
    }
    unsigned int sheets = 0;
    bool ok = freexl_get_info(r->m_handle, FREEXL_BIFF_SHEET_COUNT, &sheets) == FREEXL_OK
        && int(sheets) <= limits.maxSheets;
    qint64 total = 0;
    for (unsigned short i = 0; ok && i < sheets; ++i) {
        unsigned int rows = 0;
        unsigned short cols = 0;
        ok = freexl_select_active_worksheet(r->m_handle, i) == FREEXL_OK
            && freexl_worksheet_dimensions(r->m_handle, &rows, &cols) == FREEXL_OK;
        // The cell total runs across all sheets, so three sheets of 3 million cells each fail an
        // 8-million limit that each would pass alone.
        total += qint64(rows) * qint64(cols);
        ok = ok && rows <= unsigned(limits.maxRows) && cols <= limits.maxColumns && total <= limits.maxCells;
    }
    if (!ok) {
        *error = QStringLiteral("the workbook is larger than the import takes");
        return nullptr;
    }
    // The file is reopened with cells only after the sizes passed; a Names book keeps the info
    // handle and m_cells stays false.
    if (content == Content::Cells) {
        freexl_close(r->m_handle);
        r->m_handle = nullptr;
        rc = freexl_open(name.constData(), &r->m_handle);
        if (rc != FREEXL_OK) {
            *error = freexlError(rc);
            return nullptr;
        }
        r->m_cells = true;
    }
    unsigned int protection = 0;
    // The password check runs on whichever handle is open, so a Names book refuses a protected
    // file too.
    if (freexl_get_info(r->m_handle, FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK
        && protection == FREEXL_BIFF_OBFUSCATED) {
        *error = QStringLiteral("the workbook is protected by a password");
        return nullptr;
    }
    sheets = 0;
    // The names come from the handle now open and are cut to 255 characters.
    freexl_get_info(r->m_handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    for (unsigned short i = 0; i < sheets; ++i) {
        const char* sheetName = nullptr;
        if (freexl_get_worksheet_name(r->m_handle, i, &sheetName) != FREEXL_OK || !sheetName) {
            *error = freexlError(FREEXL_BIFF_ILLEGAL_SHEET_INDEX);
            return nullptr;
        }
        r->m_names << QString::fromUtf8(sheetName).left(255);
    }
    if (r->m_names.isEmpty()) {
        *error = QStringLiteral("the workbook has no sheet");
        return nullptr;
    }
    return r;
}

bool XlsBook::read(int index, SheetTable* table, QString* error, const Progress& progress)
{
    QList<QStringList> rows;
    const bool ok = readRows(
        index,
        [&rows](const QStringList& row) {
            rows << row;
            return true;
        },
        error, progress);
    return ok && SheetText::makeTable(std::move(rows), m_limits, table, error);
}

bool XlsBook::readRows(int index, const RowSink& sink, QString* error, const Progress& progress)
{
    unsigned int rows = 0;
    unsigned short cols = 0;
    // A Names book, an index outside the listed sheets and a sheet FreeXL cannot select all give
    // the same reason.
    if (!m_cells || index < 0 || index >= m_names.size()
        || freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index)) != FREEXL_OK
        || freexl_worksheet_dimensions(m_handle, &rows, &cols) != FREEXL_OK) {
        *error = QStringLiteral("no such sheet");
        return false;
    }
    for (unsigned int r = 0; r < rows; ++r) {
        // Progress is offered every 1024 rows in 64-bit arithmetic: row 2048 of 3000 reports 68.
        // The call at row 0 lets a caller cancel before any cell is read.
        if (progress && r % 1024 == 0 && !progress(int(qint64(r) * 100 / rows))) {
            *error = QStringLiteral("cancelled");
            return false;
        }
        QStringList row;
        row.reserve(cols);
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue cell;
            const int rc = freexl_get_cell_value(m_handle, r, c, &cell);
            if (rc != FREEXL_OK) {
                *error = freexlError(rc);
                return false;
            }
            QString text;
            // Text, date, date-time and time cells arrive as text from FreeXL; any other type,
            // such as an empty cell, stays empty.
            switch (cell.type) {
            case FREEXL_CELL_INT:
                text = QString::number(cell.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = SheetText::number(cell.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                if (cell.value.text_value)
                    text = QString::fromUtf8(cell.value.text_value);
                break;
            default:
                break;
            }
            // The length counts QString characters, that is, UTF-16 units.
            if (text.size() > m_limits.maxTextLength) {
                *error = QStringLiteral("a value is too long");
                return false;
            }
            row << text;
        }
        if (!sink(row)) {
            *error = QStringLiteral("cancelled");
            return false;
        }
    }
    if (progress)
        progress(100);
    return true;
}
