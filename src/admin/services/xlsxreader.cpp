/*
 * Reads the sheets of an .xlsx workbook held wholly in memory, unpacking each XML part through
 * minizip callbacks that read from a QByteArray and parsing it as the bytes arrive. PartXml wraps
 * one part: it feeds QXmlStreamReader in 64 KiB chunks, caps the unpacked bytes, refuses DTDs and
 * entities, and keeps the first error it meets. open() or fromData() builds a reader whose load()
 * reads, in order, the root relationships, the workbook's relationships, the sheet list, the
 * shared strings and the cell formats. read() then streams one sheet, resolves each cell through
 * that state and hands the rows to SheetText::makeTable.
 */
#include "admin/services/xlsxreader.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <cstring>
#include <unzip.h>

namespace {
// Bit flags stored per cell format in m_xfDates; a format can set both.
enum : quint8 { DatePart = 1, TimePart = 2 };

// The archive's bytes as minizip's file: read and seek only.
struct MemoryFile {
    // Points at XlsxReader::m_data, so the archive is only usable while that object lives.
    const QByteArray* data;
    qint64 pos = 0;
};

voidpf ZCALLBACK memoryOpen(voidpf opaque, const void*, int mode)
{
    // Write modes get no stream, so minizip can only read the archive.
    if (mode & ZLIB_FILEFUNC_MODE_WRITE)
        return nullptr;
    return new MemoryFile{static_cast<const QByteArray*>(opaque)};
}

uLong ZCALLBACK memoryRead(voidpf, voidpf stream, void* buf, uLong size)
{
    auto* f = static_cast<MemoryFile*>(stream);
    // The count is clamped to what is left after pos; for a 100-byte archive at pos 90, a request
    // for 64 copies 10, and at the end it copies 0.
    const qint64 n = qBound<qint64>(0, qint64(size), f->data->size() - f->pos);
    std::memcpy(buf, f->data->constData() + f->pos, size_t(n));
    f->pos += n;
    return uLong(n);
}

uLong ZCALLBACK memoryWrite(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T ZCALLBACK memoryTell(voidpf, voidpf stream) { return ZPOS64_T(static_cast<MemoryFile*>(stream)->pos); }

long ZCALLBACK memorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* f = static_cast<MemoryFile*>(stream);
    const qint64 size = f->data->size();
    // An offset larger than the whole archive is refused before any base is added.
    if (offset > ZPOS64_T(size))
        return -1;
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = f->pos;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = size;
    // A target outside 0..size is refused with -1 and pos stays where it was; with SEEK_END only
    // an offset of zero lands inside.
    const qint64 target = base + qint64(offset);
    if (target < 0 || target > size)
        return -1;
    f->pos = target;
    return 0;
}

int ZCALLBACK memoryClose(voidpf, voidpf stream)
{
    delete static_cast<MemoryFile*>(stream);
    return 0;
}

int ZCALLBACK memoryError(voidpf, voidpf) { return 0; }

// One XML part of the archive, parsed as it is unpacked, never more than a budget of bytes.
class PartXml {
public:
    // The part's byte budget covers unpacked bytes, not the compressed size.
    PartXml(void* zip, qint64 budget) : m_zip(static_cast<unzFile>(zip)), m_budget(budget) {}
    ~PartXml()
    {
        if (m_open)
            unzCloseCurrentFile(m_zip);
    }

    // False when the part is missing or cannot be unpacked.
    bool open(const QString& name)
    {
        // The final argument 1 makes the name lookup case-sensitive.
        if (name.isEmpty() || unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK)
            return false;
        unz_file_info64 info;
        // The declared uncompressed size serves only for percent(); if the info cannot be read it
        // stays 0 and percent() reports 0.
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK)
            m_size = qint64(qMin<ZPOS64_T>(info.uncompressed_size, ZPOS64_T(std::numeric_limits<qint64>::max())));
        m_open = unzOpenCurrentFile(m_zip) == UNZ_OK;
        return m_open;
    }

    // Moves to the next token; false at the end of the document or on an error (see failed()).
    bool next()
    {
        while (true) {
            // An Invalid token with PrematureEndOfDocumentError means the parser has used up its
            // input; it gets another chunk from feed() until the part reaches its end, and after
            // that the same error counts as a real failure.
            const QXmlStreamReader::TokenType t = xml.readNext();
            if (t == QXmlStreamReader::Invalid) {
                if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !m_eof) {
                    if (!feed())
                        return false;
                    continue;
                }
                return fail(xml.errorString());
            }
            // DTDs and entity references are refused outright rather than expanded.
            if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference)
                return fail(QStringLiteral("unexpected DTD or entity"));
            if (t == QXmlStreamReader::EndDocument)
                return false;
            return true;
        }
    }

    // The text inside the current start element, up to its end element; nested elements named
    // skipped (phonetic runs) do not count.
    bool text(QString* out, int maxLength, const QString& skipped = {})
    {
        out->clear();
        // Depth starts at 1 for the element already open. For
        // <si><t>ab</t><rPh><t>x</t></rPh></si> with skipped "rPh", skipDepth is set to 2 at
        // <rPh>, "x" is ignored, and skipDepth clears at </rPh>, giving "ab". The closing tag of
        // the starting element is consumed too.
        int depth = 1;
        int skipDepth = 0;
        while (depth > 0) {
            if (!next())
                return fail(QStringLiteral("an element is cut short"));
            if (xml.isStartElement()) {
                ++depth;
                if (!skipDepth && !skipped.isEmpty() && xml.name() == skipped)
                    skipDepth = depth;
            } else if (xml.isEndElement()) {
                if (skipDepth == depth)
                    skipDepth = 0;
                --depth;
            } else if (xml.isCharacters() && !skipDepth) {
                *out += xml.text();
                // The length is checked after each appended text run, so the limit applies to the
                // joined text.
                if (out->size() > maxLength)
                    return fail(QStringLiteral("a value is too long"));
            }
        }
        return true;
    }

    // Passes over the current start element and everything inside it.
    bool skip()
    {
        for (int depth = 1; depth > 0;) {
            if (!next())
                return fail(QStringLiteral("an element is cut short"));
            if (xml.isStartElement())
                ++depth;
            else if (xml.isEndElement())
                --depth;
        }
        return true;
    }

    // Only the first reason is kept, so a later failure caused by an earlier one does not hide it.
    bool fail(const QString& why)
    {
        if (m_error.isEmpty())
            m_error = why;
        return false;
    }
    // Whether the parsing ended on an error (or a damaged archive) rather than at the end.
    bool failed()
    {
        if (!m_error.isEmpty())
            return true;
        // The part is closed once here. A CRC error from closing counts only when the whole part
        // was unpacked; after stopping early the close result is ignored.
        if (m_open) {
            m_open = false;
            // Closing checks the CRC of what was unpacked.
            if (unzCloseCurrentFile(m_zip) != UNZ_OK && m_eof)
                m_error = QStringLiteral("the archive is damaged");
        }
        return !m_error.isEmpty();
    }
    QString error() const { return m_error; }
    // Unpacked bytes against the declared size, capped at 100; 65536 of 262144 bytes gives 25.
    int percent() const { return m_size > 0 ? int(qMin<qint64>(100, m_read * 100 / m_size)) : 0; }

    QXmlStreamReader xml;

private:
    bool feed()
    {
        // The buffer is on the stack, so each call uses 64 KiB of it.
        char buffer[65536];
        const int n = unzReadCurrentFile(m_zip, buffer, sizeof buffer);
        if (n < 0)
            return fail(QStringLiteral("the archive is damaged"));
        if (n == 0) {
            m_eof = true;
            return true;
        }
        // The budget is checked after counting the chunk, so a part fails as soon as its running
        // total passes the budget; the bytes that pushed it over are never parsed.
        m_read += n;
        if (m_read > m_budget)
            return fail(QStringLiteral("a part of the workbook is too large"));
        xml.addData(QByteArray(buffer, n));
        return true;
    }

    unzFile m_zip;
    bool m_open = false;
    qint64 m_budget;
    qint64 m_read = 0;
    qint64 m_size = 0;
    bool m_eof = false;
    QString m_error;
};

// The part a relationship target names, relative to the folder of the part that names it.
QString resolvePart(const QString& fromFolder, const QString& target)
{
    // A leading slash makes the target absolute from the archive root: "/xl/workbook.xml" becomes
    // "xl/workbook.xml". Otherwise, from folder "xl", "worksheets/sheet1.xml" becomes
    // "xl/worksheets/sheet1.xml", and cleanPath folds any "..".
    if (target.startsWith('/'))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(fromFolder.isEmpty() ? target : fromFolder + "/" + target);
}

// Relationships of a part: id -> (type, target part).
struct Relation {
    QString type;
    QString part;
};
bool readRelations(void* zip, const QString& relsPart, const QString& fromFolder, qint64 budget,
                   QHash<QString, Relation>* out, QString* error)
{
    PartXml p(zip, budget);
    // A missing relationships part is not an error; it just leaves out empty.
    if (!p.open(relsPart))
        return true; // no relationships
    while (p.next()) {
        if (p.xml.isStartElement() && p.xml.name() == QLatin1String("Relationship")) {
            const auto a = p.xml.attributes();
            // A repeated Id replaces the earlier entry.
            out->insert(a.value("Id").toString(),
                        {a.value("Type").toString(), resolvePart(fromFolder, a.value("Target").toString())});
        }
    }
    if (p.failed()) {
        *error = p.error();
        return false;
    }
    return true;
}

QString relatedPart(const QHash<QString, Relation>& rels, const QString& typeEnd, const QString& fallback)
{
    // The first relation whose type ends with typeEnd wins; with several matches, QHash iteration
    // order decides which. The fallback is used only when none matches.
    for (const Relation& r : rels)
        if (r.type.endsWith(typeEnd))
            return r.part;
    return fallback;
}

// "AB12" -> column 27 (from 0); -1 when the text is no cell reference.
int columnOfRef(QStringView ref)
{
    int col = 0;
    int letters = 0;
    for (const QChar c : ref) {
        // Letters are read case-insensitively and the scan stops at the first non-letter (the row
        // digits); "ZZZ" is the largest accepted, column 18277.
        const char16_t u = c.toUpper().unicode();
        if (u < 'A' || u > 'Z')
            break;
        if (++letters > 3)
            return -1;
        col = col * 26 + (u - 'A' + 1);
    }
    return letters == 0 ? -1 : col - 1;
}

// The built-in number formats that show dates or times (ids of the file format, with the
// East Asian date formats).
void builtInParts(int id, bool* hasDate, bool* hasTime)
{
    *hasDate = (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
    *hasTime = (id >= 18 && id <= 22) || (id >= 45 && id <= 47);
}
}

XlsxReader::XlsxReader() = default;
XlsxReader::~XlsxReader()
{
    // Runs before m_data is destroyed, so memoryClose never sees freed data.
    if (m_zip)
        unzClose(static_cast<unzFile>(m_zip));
}

std::unique_ptr<XlsxReader> XlsxReader::open(const QString& path, QString* error, const SheetLimits& limits)
{
    QFile f(path);
    // A file that does not exist reports size 0 and then fails at open() with Qt's error text.
    if (f.size() > limits.maxFileBytes) {
        *error = QStringLiteral("the file is too large");
        return nullptr;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return nullptr;
    }
    return fromData(f.readAll(), error, limits);
}

std::unique_ptr<XlsxReader> XlsxReader::fromData(const QByteArray& data, QString* error, const SheetLimits& limits)
{
    // Checked again because fromData can be called without open().
    if (data.size() > limits.maxFileBytes) {
        *error = QStringLiteral("the file is too large");
        return nullptr;
    }
    auto r = std::unique_ptr<XlsxReader>(new XlsxReader);
    r->m_limits = limits;
    r->m_data = data;
    // The opaque pointer is the reader's own copy in m_data, so the caller's buffer may go away
    // after this call.
    zlib_filefunc64_def io = {memoryOpen, memoryRead, memoryWrite, memoryTell, memorySeek,
                              memoryClose, memoryError, &r->m_data};
    r->m_zip = unzOpen2_64("workbook", &io);
    if (!r->m_zip) {
        *error = QStringLiteral("not a zip archive, or a damaged one");
        return nullptr;
    }
    // The reader is returned only when the sheet list, shared strings and formats have all loaded.
    if (!r->load(error))
        return nullptr;
    return r;
}

bool XlsxReader::load(QString* error)
{
    void* zip = m_zip;
    const qint64 budget = m_limits.maxUnpackedBytes;

    QHash<QString, Relation> rootRels;
    // load needs this order: the root relationships name the workbook part, and the workbook's own
    // relationships map each sheet's id to its part and locate the shared strings and styles.
    if (!readRelations(zip, "_rels/.rels", QString(), budget, &rootRels, error))
        return false;
    const QString workbook = relatedPart(rootRels, "/officeDocument", "xl/workbook.xml");
    // For "xl/workbook.xml" folder is "xl" and name "workbook.xml", so the relationships are read
    // from "xl/_rels/workbook.xml.rels"; a workbook at the root gives "_rels/workbook.xml.rels".
    const QString folder = workbook.contains('/') ? workbook.section('/', 0, -2) : QString();
    const QString name = workbook.section('/', -1);
    QHash<QString, Relation> rels;
    if (!readRelations(zip, (folder.isEmpty() ? QString() : folder + "/") + "_rels/" + name + ".rels", folder, budget,
                       &rels, error))
        return false;

    // the sheets
    {
        PartXml p(zip, budget);
        if (!p.open(workbook)) {
            *error = QStringLiteral("no workbook in the archive");
            return false;
        }
        while (p.next()) {
            if (!p.xml.isStartElement())
                continue;
            const auto a = p.xml.attributes();
            if (p.xml.name() == QLatin1String("workbookPr")) {
                const QString v = a.value("date1904").toString();
                m_date1904 = v == "1" || v.compare("true", Qt::CaseInsensitive) == 0;
            } else if (p.xml.name() == QLatin1String("sheet")) {
                QString id;
                // The id attribute is matched by local name alone, whatever namespace prefix it
                // carries.
                for (const QXmlStreamAttribute& at : a)
                    if (at.name() == QLatin1String("id"))
                        id = at.value().toString();
                const Relation rel = rels.value(id);
                if (rel.part.isEmpty() || !rel.type.endsWith("/worksheet"))
                    continue; // chart sheets and dialog sheets hold no rows
                // m_names and m_parts grow together, so a sheet index means the same sheet in
                // both.
                if (m_names.size() >= m_limits.maxSheets) {
                    *error = QStringLiteral("too many sheets");
                    return false;
                }
                // Sheet names are cut to 255 characters.
                m_names << a.value("name").toString().left(255);
                m_parts << rel.part;
            }
        }
        if (p.failed()) {
            *error = p.error();
            return false;
        }
        if (m_names.isEmpty()) {
            *error = QStringLiteral("the workbook has no sheet");
            return false;
        }
    }

    // shared strings
    {
        PartXml p(zip, budget);
        // A workbook without shared strings is accepted; cells of type "s" then fail in read().
        if (p.open(relatedPart(rels, "/sharedStrings", folder + "/sharedStrings.xml"))) {
            qint64 chars = 0;
            while (p.next()) {
                if (p.xml.isStartElement() && p.xml.name() == QLatin1String("si")) {
                    QString s;
                    if (!p.text(&s, m_limits.maxTextLength, QStringLiteral("rPh")))
                        break;
                    chars += s.size();
                    // Caps both the count of strings and their total characters, at a quarter of
                    // the unpacked-byte budget.
                    if (m_strings.size() >= m_limits.maxCells || chars > m_limits.maxUnpackedBytes / 4) {
                        p.fail(QStringLiteral("too many shared strings"));
                        break;
                    }
                    // The position in m_strings is the index that cells of type "s" refer to.
                    m_strings << s;
                }
            }
            if (p.failed()) {
                *error = p.error();
                return false;
            }
        }
    }

    // cell formats: which show dates and times
    {
        PartXml p(zip, budget);
        if (p.open(relatedPart(rels, "/styles", folder + "/styles.xml"))) {
            QHash<int, QString> formats;
            bool inCellXfs = false;
            while (p.next()) {
                if (p.xml.isStartElement()) {
                    const auto a = p.xml.attributes();
                    if (p.xml.name() == QLatin1String("numFmt")) {
                        // At most 10000 custom formats are remembered; later ones fall back to the
                        // built-in table.
                        if (formats.size() < 10000)
                            formats.insert(a.value("numFmtId").toInt(), a.value("formatCode").toString());
                    } else if (p.xml.name() == QLatin1String("cellXfs")) {
                        inCellXfs = true;
                    } else if (p.xml.name() == QLatin1String("xf") && inCellXfs) {
                        if (m_xfDates.size() >= 65536) {
                            p.fail(QStringLiteral("too many cell formats"));
                            break;
                        }
                        const int id = a.value("numFmtId").toInt();
                        bool hasDate = false, hasTime = false;
                        // Parsing is a single pass, so only custom formats seen before this xf are
                        // found; a custom id shadows the built-in meaning of the same id.
                        if (formats.contains(id))
                            SheetText::dateParts(formats.value(id), &hasDate, &hasTime);
                        else
                            builtInParts(id, &hasDate, &hasTime);
                        m_xfDates << quint8((hasDate ? DatePart : 0) | (hasTime ? TimePart : 0));
                    }
                } else if (p.xml.isEndElement() && p.xml.name() == QLatin1String("cellXfs")) {
                    inCellXfs = false;
                }
            }
            if (p.failed()) {
                *error = p.error();
                return false;
            }
        }
    }
    return true;
}

bool XlsxReader::read(int index, SheetTable* table, QString* error, const Progress& progress)
{
    if (index < 0 || index >= m_parts.size()) {
        *error = QStringLiteral("no such sheet");
        return false;
    }
    // Each read unpacks the sheet again from the archive kept open since load.
    PartXml p(m_zip, m_limits.maxUnpackedBytes);
    if (!p.open(m_parts[index])) {
        *error = QStringLiteral("the sheet is missing from the archive");
        return false;
    }
    QList<QStringList> rows;
    int row = -1;
    int col = -1;
    qint64 cells = 0;
    int lastPercent = -1;
    // Records the reason in PartXml and returns false so the lambdas can write return fail(...).
    auto fail = [&](const QString& why) {
        p.fail(why);
        return false;
    };
    auto cellValue = [&](QString* out) -> bool {
        // The attributes belong to the <c> element and must be taken before the loop moves the
        // reader on.
        const auto a = p.xml.attributes();
        const QString type = a.value("t").toString();
        bool styleOk = false;
        const int style = a.value("s").toInt(&styleOk);
        QString v;
        QString inlineText;
        bool hasInline = false;
        // text() and skip() each consume a child up to its end tag, so depth falls to 0 only at
        // </c>.
        for (int depth = 1; depth > 0;) {
            if (!p.next())
                return fail(QStringLiteral("a cell is cut short"));
            if (p.xml.isStartElement()) {
                if (p.xml.name() == QLatin1String("v")) {
                    if (!p.text(&v, m_limits.maxTextLength))
                        return false;
                } else if (p.xml.name() == QLatin1String("is")) {
                    hasInline = true;
                    if (!p.text(&inlineText, m_limits.maxTextLength, QStringLiteral("rPh")))
                        return false;
                } else if (!p.skip()) {
                    return false;
                }
            } else if (p.xml.isEndElement()) {
                --depth;
            }
        }
        if (type == QLatin1String("s")) {
            bool ok = false;
            // The value is an index into m_strings; a non-number or an index outside 0..size-1
            // fails the whole sheet.
            const int i = v.trimmed().toInt(&ok);
            if (!ok || i < 0 || i >= m_strings.size())
                return fail(QStringLiteral("a cell names a shared string that is not there"));
            *out = m_strings[i];
        } else if (type == QLatin1String("inlineStr")) {
            *out = hasInline ? inlineText : v;
        } else if (type == QLatin1String("b")) {
            *out = v.trimmed().isEmpty() ? QString() : v.trimmed() == "1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (type == QLatin1String("d")) {
            const QString iso = v.trimmed();
            const QDateTime t = QDateTime::fromString(iso, Qt::ISODate);
            // A value that carries a time part other than midnight keeps the time; otherwise only
            // the date is written. Text Qt cannot parse as ISO passes through unchanged.
            if (t.isValid())
                *out = iso.contains('T') && t.time() != QTime(0, 0) ? t.toString("yyyy-MM-dd HH:mm:ss")
                                                                     : t.toString("yyyy-MM-dd");
            else
                *out = iso;
        } else if (type.isEmpty() || type == QLatin1String("n")) {
            bool ok = false;
            const double number = v.trimmed().toDouble(&ok);
            // A missing, unparsable or out-of-range style index counts as no date format.
            const quint8 parts = styleOk && style >= 0 && style < m_xfDates.size() ? m_xfDates[style] : 0;
            QString date;
            if (ok && parts)
                date = SheetText::serialDate(number, m_date1904, parts & DatePart, parts & TimePart);
            *out = !date.isEmpty() ? date : ok ? SheetText::number(number) : v;
        } else {
            *out = v; // "str" (a formula's text) and "e" (an error such as #N/A)
        }
        return true;
    };

    while (p.next()) {
        if (!p.xml.isStartElement())
            continue;
        const QStringView name = p.xml.name();
        if (name == QLatin1String("row")) {
            bool ok = false;
            // r is 1-based; without it the row follows the previous one.
            const int r = p.xml.attributes().value("r").toInt(&ok);
            const int next = ok ? r - 1 : row + 1;
            // Rows must strictly increase and stay under maxRows: after row index 0, r="5" gives 4
            // and empty rows fill the gap, while a repeated or smaller r fails.
            if (next <= row || next >= m_limits.maxRows) {
                fail(QStringLiteral("rows out of order or beyond the limit"));
                break;
            }
            row = next;
            col = -1;
            while (rows.size() <= row)
                rows.append(QStringList());
            const int percent = p.percent();
            // Progress is reported only when the percentage changes; a false return stops the read
            // as a failure.
            if (progress && percent != lastPercent) {
                lastPercent = percent;
                if (!progress(percent)) {
                    fail(QStringLiteral("cancelled"));
                    break;
                }
            }
        } else if (name == QLatin1String("c")) {
            if (row < 0) {
                fail(QStringLiteral("a cell outside a row"));
                break;
            }
            const QStringView ref = p.xml.attributes().value("r");
            // A cell without a reference takes the next column; a reference must name a column
            // past the previous cell in the row.
            const int c = ref.isEmpty() ? col + 1 : columnOfRef(ref);
            if (c < 0 || c <= col || c >= m_limits.maxColumns) {
                fail(QStringLiteral("a cell out of order or beyond the limit"));
                break;
            }
            col = c;
            QString value;
            if (!cellValue(&value))
                break;
            // Empty values take no space and do not count towards maxCells.
            if (value.isEmpty())
                continue;
            if (++cells > m_limits.maxCells) {
                fail(QStringLiteral("too many cells"));
                break;
            }
            QStringList& cellsOfRow = rows[row];
            // Padding with empty strings keeps cells at their column index.
            if (cellsOfRow.size() <= col)
                cellsOfRow.resize(col + 1);
            cellsOfRow[col] = value;
        }
    }
    // Reports any parse, limit or CRC failure, including a cancel, before any table is built.
    if (p.failed()) {
        *error = p.error();
        return false;
    }
    if (progress)
        progress(100);
    return SheetText::makeTable(std::move(rows), m_limits, table, error);
}
