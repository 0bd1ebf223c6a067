/*
 * Turns the bytes of a comma- or tab-separated text file into a single sheet table. open checks
 * the file size and reads the bytes, and fromData checks the size again and decodes them once,
 * keeping the text, the sheet name and the limits in the reader. read then scans that kept text
 * once, character by character, splitting it into fields and rows under the limits. It reports
 * progress and lets the caller cancel, and hands the rows to SheetText::makeTable.
 */
#include "admin/services/csvreader.h"
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

// Byte order marks are tried first and skipped, then UTF-8 without one; GB18030 is used only when
// UTF-8 decoding reports an error.
bool CsvReader::decode(const QByteArray& data, QString* text)
{
    auto decodeWith = [&](QStringConverter::Encoding encoding, qsizetype skip) {
        QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
        *text = decoder.decode(QByteArrayView(data).sliced(skip));
        return !decoder.hasError();
    };
    bool ok;
    if (data.startsWith("\xEF\xBB\xBF"))
        ok = decodeWith(QStringConverter::Utf8, 3);
    else if (data.startsWith("\xFF\xFE"))
        ok = decodeWith(QStringConverter::Utf16LE, 2);
    else if (data.startsWith("\xFE\xFF"))
        ok = decodeWith(QStringConverter::Utf16BE, 2);
    else if (decodeWith(QStringConverter::Utf8, 0))
        ok = true;
    else {
        // When this Qt build has no GB18030 codec, isValid is false and the bytes count as no
        // text.
        QStringDecoder gb("GB18030", QStringConverter::Flag::Stateless);
        ok = gb.isValid();
        if (ok) {
            *text = gb.decode(data);
            ok = !gb.hasError();
        }
    }
    // Text files hold no NUL characters; binary files nearly always do.
    return ok && !text->contains(QChar(0));
}

std::unique_ptr<CsvReader> CsvReader::fromData(const QByteArray& data, const QString& sheetName, QString* error,
                                               const SheetLimits& limits)
{
    if (data.size() > limits.maxFileBytes) {
        *error = QStringLiteral("the file is too large");
        return nullptr;
    }
    auto reader = std::unique_ptr<CsvReader>(new CsvReader);
    if (!decode(data, &reader->m_text)) {
        *error = QStringLiteral("not a text file");
        return nullptr;
    }
    reader->m_name = sheetName.isEmpty() ? QStringLiteral("Sheet1") : sheetName;
    reader->m_limits = limits;
    return reader;
}

std::unique_ptr<CsvReader> CsvReader::open(const QString& path, QString* error, const SheetLimits& limits)
{
    QFile f(path);
    // The size is checked before opening, so an oversized file is never read into memory.
    if (f.size() > limits.maxFileBytes) {
        *error = QStringLiteral("the file is too large");
        return nullptr;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return nullptr;
    }
    // The sheet takes the file name without its last suffix, so "list.old.csv" gives "list.old".
    return fromData(f.readAll(), QFileInfo(path).completeBaseName(), error, limits);
}

bool CsvReader::read(int index, SheetTable* table, QString* error, const Progress& progress)
{
    if (index != 0) {
        *error = QStringLiteral("no such sheet");
        return false;
    }
    const QString& s = m_text;
    const qsizetype n = s.size();
    // The first line ends at the earlier of the first CR and the first LF, or at the end of the
    // text; for "a\tb\r\nc" that is 3.
    const qsizetype firstLineEnd = [&] {
        const qsizetype cr = s.indexOf('\r'), lf = s.indexOf('\n');
        if (cr < 0)
            return lf < 0 ? n : lf;
        return lf < 0 ? cr : qMin(cr, lf);
    }();
    const QStringView firstLine = QStringView(s).left(firstLineEnd);
    // Tab is the separator only when the first line has a tab and no comma, so "a,b\tc" keeps the
    // comma.
    const QChar separator = !firstLine.contains(',') && firstLine.contains('\t') ? QChar('\t') : QChar(',');

    QList<QStringList> rows;
    QStringList row;
    QString field;
    qint64 cells = 0;
    bool quoted = false;     // inside a quoted field
    bool wasQuoted = false;  // the field began with a quote
    // cells counts fields across all rows, so maxCells bounds the whole sheet while maxColumns
    // bounds one row.
    auto endField = [&]() -> bool {
        if (field.size() > m_limits.maxTextLength || row.size() >= m_limits.maxColumns || ++cells > m_limits.maxCells)
            return false;
        row << field;
        field.clear();
        wasQuoted = false;
        return true;
    };
    // The row's last field is closed first, and the row is refused once maxRows rows are kept.
    auto endRow = [&]() -> bool {
        if (!endField() || rows.size() >= m_limits.maxRows)
            return false;
        rows << row;
        row.clear();
        return true;
    };
    // Progress is reported about every 1% of the text, but at most once per 65536 characters; for
    // 1,000,000 characters the step is 65536, giving 15 reports.
    const qsizetype step = qMax<qsizetype>(n / 100, 65536);
    qsizetype nextReport = step;
    for (qsizetype i = 0; i < n; ++i) {
        if (i >= nextReport) {
            nextReport += step;
            if (progress && !progress(int(i * 100 / n))) {
                *error = QStringLiteral("cancelled");
                return false;
            }
        }
        const QChar c = s[i];
        if (quoted) {
            if (c == '"') {
                // A doubled quote inside a quoted field gives one quote; a single one ends the
                // quoting, and any characters after it join the same field, so "ab"c reads as abc.
                if (i + 1 < n && s[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        bool ok = true;
        // A quote opens quoting only as a field's first character and only once per field.
        if (c == '"' && field.isEmpty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
        } else if (c == separator) {
            ok = endField();
        } else if (c == '\r' || c == '\n') {
            // CR LF is taken as a single line break, so it never produces an empty row.
            if (c == '\r' && i + 1 < n && s[i + 1] == '\n')
                ++i;
            ok = endRow();
        } else {
            field += c; // also a quote inside an unquoted field, as spreadsheets read it
        }
        // The length is checked here as well because an unquoted field grows one character at a
        // time without passing through endField.
        if (!ok || field.size() > m_limits.maxTextLength) {
            *error = QStringLiteral("the sheet is larger than the import takes");
            return false;
        }
    }
    if (quoted) {
        *error = QStringLiteral("a quoted field is not closed: the file is cut short");
        return false;
    }
    // A last line with no line break still becomes a row; wasQuoted keeps a final "" field that is
    // empty. A trailing line break leaves nothing to add, so it adds no empty row.
    if (!field.isEmpty() || !row.isEmpty() || wasQuoted) {
        if (!endRow()) {
            *error = QStringLiteral("the sheet is larger than the import takes");
            return false;
        }
    }
    if (progress)
        progress(100);
    return SheetText::makeTable(std::move(rows), m_limits, table, error);
}
