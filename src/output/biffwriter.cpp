/*
 * Builds an Excel 97 (BIFF8) workbook in memory and writes it as an .xls file. addSheet, setText,
 * setNumber, setColumnWidth and setPageSetup collect sheets, a shared string table without
 * duplicates, and number formats. Nothing is encoded until toByteArray. There workbookStream
 * writes the global records and then each worksheet, patching each BOUNDSHEET with its sheet's
 * stream position once that is known. compoundFile then wraps the result as the single "Workbook"
 * stream of a compound file. The XF indices that xfForFormat hands out depend on the order
 * workbookStream writes the XF records, so the two must change together.
 */
#include "output/biffwriter.h"
#include <QSaveFile>
#include <QtEndian>
#include <cstring>

namespace {

// BIFF8 record types.
enum : quint16 {
    kBof = 0x0809,
    kEof = 0x000A,
    kCodepage = 0x0042,
    kWindow1 = 0x003D,
    kFont = 0x0031,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kStyle = 0x0293,
    kBoundSheet = 0x0085,
    kSst = 0x00FC,
    kExtSst = 0x00FF,
    kContinue = 0x003C,
    kColInfo = 0x007D,
    kDimensions = 0x0200,
    kLabelSst = 0x00FD,
    kNumber = 0x0203,
    kWindow2 = 0x023E,
    kSupBook = 0x01AE,
    kExternSheet = 0x0017,
    kName = 0x0018,
    kPrintHeaders = 0x002A,
    kPrintGridlines = 0x002B,
    kGridSet = 0x0082,
    kWsBool = 0x0081,
    kHeader = 0x0014,
    kFooter = 0x0015,
    kHCenter = 0x0083,
    kVCenter = 0x0084,
    kLeftMargin = 0x0026,
    kRightMargin = 0x0027,
    kTopMargin = 0x0028,
    kBottomMargin = 0x0029,
    kSetup = 0x00A1,
};

// The data limit of one record; longer data goes on in CONTINUE records.
constexpr int kMaxRecordData = 8224;
constexpr int kFirstCustomFormat = 164;
// XFs 0 to 14 are style XFs, 15 is the default cell XF, and from 16 on there is one XF per custom
// format.
constexpr int kStyleXfCount = 15;
constexpr int kDefaultCellXf = 15;
constexpr int kMaxCellChars = 32767;

void u8(QByteArray& b, quint8 v) { b.append(char(v)); }
// All integers are written little-endian, whatever the host's byte order.
void u16(QByteArray& b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
void u32(QByteArray& b, quint32 v)
{
    u16(b, quint16(v & 0xFFFF));
    u16(b, quint16(v >> 16));
}
void f64(QByteArray& b, double v)
{
    // The IEEE bits are copied out and written low word first, giving the little-endian double the
    // format stores.
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    u32(b, quint32(bits & 0xFFFFFFFFu));
    u32(b, quint32(bits >> 32));
}
void utf16(QByteArray& b, const QString& s, int from = 0, int count = -1)
{
    // A negative count means up to the end of the string.
    if (count < 0)
        count = int(s.size()) - from;
    for (int i = from; i < from + count; ++i)
        u16(b, s.at(i).unicode());
}
void putU32(QByteArray& b, int at, quint32 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
    b[at + 2] = char((v >> 16) & 0xFF);
    b[at + 3] = char((v >> 24) & 0xFF);
}

// A record; data longer than a record may hold continues in CONTINUE records.
void record(QByteArray& out, quint16 type, const QByteArray& data)
{
    // The do-while still writes one record when data is empty, which EOF and an empty HEADER rely
    // on. Example: 10000 bytes give a record of 8224 bytes and a CONTINUE of 1776.
    int pos = 0;
    do {
        const int n = std::min<int>(kMaxRecordData, int(data.size()) - pos);
        u16(out, pos == 0 ? type : quint16(kContinue));
        u16(out, quint16(n));
        out.append(data.constData() + pos, n);
        pos += n;
    } while (pos < data.size());
}

QByteArray bof(quint16 kind)
{
    QByteArray d;
    u16(d, 0x0600); // BIFF8
    u16(d, kind);   // 0x0005 workbook globals, 0x0010 worksheet
    u16(d, 0x0DBB); // build
    u16(d, 0x07CC); // year
    u32(d, 0);
    u32(d, 0x06);
    return d;
}

QByteArray font(const QString& name, bool bold)
{
    QByteArray d;
    u16(d, 200);            // height in twips: 10 points
    u16(d, 0);              // attributes
    u16(d, 0x7FFF);         // automatic colour
    u16(d, bold ? 700 : 400);
    u16(d, 0);              // no super/subscript
    u8(d, 0);               // no underline
    u8(d, 0);               // family
    u8(d, 0x86);            // GB2312 character set
    u8(d, 0);
    u8(d, quint8(name.size()));
    u8(d, 1);               // UTF-16 characters
    utf16(d, name);
    return d;
}

QByteArray xf(int fontIndex, int formatIndex, bool style)
{
    QByteArray d;
    u16(d, quint16(fontIndex));
    u16(d, quint16(formatIndex));
    u16(d, style ? 0xFFF5 : 0x0001);        // locked; style records have no parent
    u8(d, 0x20);                            // bottom aligned, general horizontal alignment
    u8(d, 0);                               // no rotation
    u8(d, 0);                               // no indent
    u8(d, style ? 0x00 : 0xF8);             // cell records state their own attributes
    u32(d, 0);                              // no borders
    u32(d, 0);
    u16(d, 0x20C0);                         // default pattern colours
    return d;
}

// Header or footer text: an empty record when there is none.
QByteArray headerFooter(const QString& text)
{
    QByteArray d;
    // Texts are cut to 255 characters before their length is written.
    const QString t = text.left(255);
    if (t.isEmpty())
        return d;
    u16(d, quint16(t.size()));
    u8(d, 1);
    utf16(d, t);
    return d;
}

QByteArray doubleRecord(double v)
{
    QByteArray d;
    f64(d, v);
    return d;
}

QByteArray u16Record(quint16 v)
{
    QByteArray d;
    u16(d, v);
    return d;
}

// The built-in name Print_Titles of a sheet: rows 0 to titleRows - 1 over every column.
QByteArray printTitlesName(int sheet, int titleRows)
{
    QByteArray formula;
    u8(formula, 0x3B);               // ptgArea3d, reference class
    u16(formula, quint16(sheet));    // EXTERNSHEET entry of the sheet
    u16(formula, 0);                 // first row
    u16(formula, quint16(titleRows - 1));
    u16(formula, 0);                 // first column, absolute
    u16(formula, 0x00FF);            // last column, absolute
    QByteArray d;
    u16(d, 0x0020);                  // built-in name
    u8(d, 0);                        // no keyboard shortcut
    u8(d, 1);                        // one character: the built-in code
    u16(d, quint16(formula.size()));
    u16(d, 0);
    u16(d, quint16(sheet + 1));      // local to the sheet (1-based)
    u8(d, 0);
    u8(d, 0);
    u8(d, 0);
    u8(d, 0);
    u8(d, 0);                        // 8-bit characters
    u8(d, 0x07);                     // Print_Titles
    d += formula;
    return d;
}

// The print records of a worksheet, in the order the format lists them before the columns.
void pageSetupRecords(QByteArray& out, const BiffWriter::PageSetup& p)
{
    record(out, kPrintHeaders, u16Record(0));
    record(out, kPrintGridlines, u16Record(p.gridlines ? 1 : 0));
    record(out, kGridSet, u16Record(1));
    // automatic page breaks shown, summary rows below and columns right, outline symbols,
    // and fit-to-page when asked
    record(out, kWsBool, u16Record(quint16(0x04C1 | (p.fitToPage ? 0x0100 : 0))));
    record(out, kHeader, headerFooter(p.header));
    record(out, kFooter, headerFooter(p.footer));
    record(out, kHCenter, u16Record(0));
    record(out, kVCenter, u16Record(0));
    record(out, kLeftMargin, doubleRecord(p.leftMargin));
    record(out, kRightMargin, doubleRecord(p.rightMargin));
    record(out, kTopMargin, doubleRecord(p.topMargin));
    record(out, kBottomMargin, doubleRecord(p.bottomMargin));
    QByteArray d;
    u16(d, quint16(p.paperSize));
    u16(d, 100);                     // scale in percent, used when not fitting
    u16(d, 1);                       // first page number
    // Negative fit counts are written as 0.
    u16(d, quint16(std::max(0, p.fitWidth)));
    u16(d, quint16(std::max(0, p.fitHeight)));
    // pages down then across; portrait or landscape; paper, scale and orientation are set
    u16(d, p.landscape ? 0x0000 : 0x0002);
    u16(d, 600);                     // horizontal and vertical resolution
    u16(d, 600);
    f64(d, p.headerMargin);
    f64(d, p.footerMargin);
    u16(d, 1);                       // copies
    record(out, kSetup, d);
}

QString uniqueName(const QString& wanted, const QStringList& taken)
{
    auto used = [&](const QString& n) {
        for (const QString& t : taken)
            if (t.compare(n, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (!used(wanted))
        return wanted;
    // Suffixes start at (2). The name is shortened so that name plus suffix stays within 31
    // characters, and the comparison ignores case. Example: with "Sales" taken, "sales" becomes
    // "sales(2)", and then "sales(3)" if that is taken too.
    for (int i = 2;; ++i) {
        const QString suffix = QString("(%1)").arg(i);
        const QString n = wanted.left(31 - int(suffix.size())) + suffix;
        if (!used(n))
            return n;
    }
}

} // namespace

QString SanitizeSheetName(const QString& name, const QString& fallback)
{
    // Forbidden characters and control characters become '_'. After trimming, leading apostrophes
    // are dropped, the name is cut to 31 characters, and trailing apostrophes are dropped.
    // Example: "'Q1/Q2'" becomes "Q1_Q2". Only a name left empty takes the fallback.
    QString s = name;
    for (QChar& c : s)
        if (QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 0x20)
            c = '_';
    s = s.trimmed();
    while (s.startsWith('\''))
        s.remove(0, 1);
    s = s.left(31);
    while (s.endsWith('\''))
        s.chop(1);
    s = s.trimmed();
    return s.isEmpty() ? fallback : s;
}

int BiffWriter::addSheet(const QString& name)
{
    QStringList taken;
    for (const Sheet& s : m_sheets)
        taken << s.name;
    Sheet sheet;
    // The fallback number is one more than the current sheet count, and uniqueName then settles
    // any clash with existing names.
    sheet.name = uniqueName(SanitizeSheetName(name, QString("Sheet%1").arg(m_sheets.size() + 1)), taken);
    m_sheets << sheet;
    return int(m_sheets.size()) - 1;
}

bool BiffWriter::validCell(int sheet, int row, int col) const
{
    return sheet >= 0 && sheet < m_sheets.size() && row >= 0 && row < kMaxRows && col >= 0 && col < kMaxCols;
}

bool BiffWriter::setText(int sheet, int row, int col, const QString& text)
{
    if (!validCell(sheet, row, col))
        return false;
    // Equal texts, after cutting to the cell limit, share one entry in the string table.
    const QString t = text.left(kMaxCellChars);
    auto it = m_stringIndex.constFind(t);
    int index;
    if (it == m_stringIndex.constEnd()) {
        index = int(m_strings.size());
        m_strings << t;
        m_stringIndex.insert(t, index);
    } else {
        index = it.value();
    }
    // A cell is keyed by row shifted left 8 bits plus column, so the column must fit in 8 bits.
    // workbookStream decodes the key the same way.
    Cell& c = m_sheets[sheet].cells[quint32(row) << 8 | quint32(col)];
    // m_textRefs counts text cells, which becomes the SST's total-use count. Overwriting text with
    // text leaves it unchanged.
    if (!c.isText)
        ++m_textRefs;
    c.isText = true;
    c.sst = index;
    return true;
}

bool BiffWriter::setNumber(int sheet, int row, int col, double value, const QString& numberFormat)
{
    if (!validCell(sheet, row, col))
        return false;
    Cell& c = m_sheets[sheet].cells[quint32(row) << 8 | quint32(col)];
    if (c.isText)
        --m_textRefs; // the string stays in the table; only the count of uses drops
    c.isText = false;
    c.number = value;
    c.xf = xfForFormat(numberFormat);
    return true;
}

void BiffWriter::setColumnWidth(int sheet, int col, double characters)
{
    // Row 0 is passed only to reuse the sheet and column checks.
    if (validCell(sheet, 0, col))
        m_sheets[sheet].widths[col] = characters;
}

void BiffWriter::setPageSetup(int sheet, const PageSetup& setup)
{
    if (sheet < 0 || sheet >= m_sheets.size())
        return;
    m_sheets[sheet].hasPageSetup = true;
    m_sheets[sheet].page = setup;
    // titleRows is clamped to 0 through kMaxRows, so a negative value means no title rows.
    m_sheets[sheet].page.titleRows = std::clamp(setup.titleRows, 0, kMaxRows);
}

int BiffWriter::xfForFormat(const QString& numberFormat)
{
    // An empty or "General" format uses the default cell XF.
    if (numberFormat.isEmpty() || numberFormat.compare("General", Qt::CaseInsensitive) == 0)
        return kDefaultCellXf;
    int i = int(m_formats.indexOf(numberFormat));
    if (i < 0) {
        i = int(m_formats.size());
        m_formats << numberFormat;
    }
    // Example: the first custom format "0.00" gets format code 164 and XF 16, and a second format
    // gets 165 and XF 17. An existing format reuses its XF.
    return kDefaultCellXf + 1 + i;
}

QByteArray BiffWriter::workbookStream() const
{
    // A workbook needs at least one sheet, so an empty writer still yields a blank Sheet1.
    QList<Sheet> sheets = m_sheets;
    if (sheets.isEmpty())
        sheets << Sheet{QStringLiteral("Sheet1"), {}, {}, false, {}};

    QByteArray out;
    record(out, kBof, bof(0x0005));
    {
        QByteArray d;
        u16(d, 1200); // UTF-16
        record(out, kCodepage, d);
    }
    {
        QByteArray d;
        for (int v : {0, 0, 0x3000, 0x2000, 0x0038, 0, 0, 1, 0x0258})
            u16(d, quint16(v));
        record(out, kWindow1, d);
    }
    // Font 4 does not exist in the format; five records fill indices 0-3 and 5.
    for (int i = 0; i < 5; ++i)
        record(out, kFont, font(QStringLiteral("宋体"), i == 1));
    for (int i = 0; i < m_formats.size(); ++i) {
        QByteArray d;
        u16(d, quint16(kFirstCustomFormat + i));
        u16(d, quint16(m_formats[i].size()));
        u8(d, 1);
        utf16(d, m_formats[i]);
        record(out, kFormat, d);
    }
    // This order fixes the indices xfForFormat returns: 15 style XFs, the default cell XF, then
    // the custom formats in m_formats order.
    for (int i = 0; i < kStyleXfCount; ++i)
        record(out, kXf, xf(0, 0, true));
    record(out, kXf, xf(0, 0, false));
    for (int i = 0; i < m_formats.size(); ++i)
        record(out, kXf, xf(0, kFirstCustomFormat + i, false));
    {
        QByteArray d;
        u16(d, 0x8000); // built-in style on XF 0
        u8(d, 0);       // "Normal"
        u8(d, 0xFF);
        record(out, kStyle, d);
    }
    QList<int> sheetOffsetAt;
    for (const Sheet& s : sheets) {
        QByteArray d;
        u32(d, 0); // stream position of the sheet's BOF, filled in below
        u16(d, 0); // visible worksheet
        u8(d, quint8(s.name.size()));
        u8(d, 1);
        utf16(d, s.name);
        // This offset points past the 4-byte record header to the position field, which putU32
        // fills when the sheet's BOF is written.
        sheetOffsetAt << int(out.size()) + 4;
        record(out, kBoundSheet, d);
    }

    // Repeated title rows are the built-in name Print_Titles of their sheet, which refers to
    // the sheet through the workbook's own reference table.
    bool anyTitles = false;
    for (const Sheet& s : sheets)
        anyTitles = anyTitles || (s.hasPageSetup && s.page.titleRows > 0);
    if (anyTitles) {
        QByteArray d;
        u16(d, quint16(sheets.size()));
        u16(d, 0x0401); // references within this workbook
        record(out, kSupBook, d);
        QByteArray x;
        u16(x, quint16(sheets.size()));
        // EXTERNSHEET entry si refers to sheet si, so printTitlesName can use the sheet index as
        // its EXTERNSHEET index.
        for (int si = 0; si < sheets.size(); ++si) {
            u16(x, 0);
            u16(x, quint16(si));
            u16(x, quint16(si));
        }
        record(out, kExternSheet, x);
        for (int si = 0; si < sheets.size(); ++si)
            if (sheets[si].hasPageSetup && sheets[si].page.titleRows > 0)
                record(out, kName, printTitlesName(si, sheets[si].page.titleRows));
    }

    // Shared string table; strings split over CONTINUE records restate their flags byte.
    const int perBucket = std::max(8, int(m_strings.size()) / 128 + 1);
    QByteArray buckets;
    {
        QByteArray cur;
        quint16 type = kSst;
        auto flush = [&] {
            u16(out, type);
            u16(out, quint16(cur.size()));
            out += cur;
            cur.clear();
            type = kContinue;
        };
        u32(cur, quint32(m_textRefs));
        u32(cur, quint32(m_strings.size()));
        for (int i = 0; i < m_strings.size(); ++i) {
            const QString& s = m_strings[i];
            // A string that fits in a record of its own is not split (some readers only
            // follow a string over one record boundary); longer ones continue over several.
            const int whole = 3 + 2 * int(s.size());
            // A new record starts when the string's 3-byte header and its first character would
            // not fit. It also starts when the whole string would fit in a fresh record but not in
            // this one. An empty string needs only its header.
            if (cur.size() + (s.isEmpty() ? 3 : 5) > kMaxRecordData
                || (cur.size() + whole > kMaxRecordData && whole <= kMaxRecordData))
                flush();
            if (i % perBucket == 0) {
                // A bucket entry holds the string's absolute stream position and its offset within
                // its record, both counting the 4-byte record header.
                u32(buckets, quint32(out.size() + 4 + cur.size()));
                u16(buckets, quint16(4 + cur.size()));
                u16(buckets, 0);
            }
            u16(cur, quint16(s.size()));
            u8(cur, 1);
            int pos = 0;
            while (pos < s.size()) {
                // Characters are two bytes, so one spare byte leaves no room.
                int room = (kMaxRecordData - int(cur.size())) / 2;
                if (room == 0) {
                    flush();
                    // Each continuation of a split string starts with its flags byte again,
                    // leaving (8224 - 1) / 2 = 4111 characters of room.
                    u8(cur, 1);
                    room = (kMaxRecordData - 1) / 2;
                }
                const int n = std::min<int>(room, int(s.size()) - pos);
                utf16(cur, s, pos, n);
                pos += n;
            }
        }
        flush();
    }
    {
        QByteArray d;
        u16(d, quint16(perBucket));
        d += buckets;
        record(out, kExtSst, d);
    }
    record(out, kEof, {});

    for (int si = 0; si < sheets.size(); ++si) {
        const Sheet& s = sheets[si];
        // The sheet's BOF starts at the current end of the stream, and that position goes into the
        // BOUNDSHEET written earlier.
        putU32(out, sheetOffsetAt[si], quint32(out.size()));
        record(out, kBof, bof(0x0010));
        if (s.hasPageSetup)
            pageSetupRecords(out, s.page);
        for (auto it = s.widths.constBegin(); it != s.widths.constEnd(); ++it) {
            QByteArray d;
            u16(d, quint16(it.key()));
            u16(d, quint16(it.key()));
            // Widths are in 1/256 of a character. Example: 12.5 characters are written as 3200.
            u16(d, quint16(std::clamp(it.value() * 256.0, 0.0, 65535.0)));
            u16(d, kDefaultCellXf);
            u16(d, 0);
            u16(d, 0);
            record(out, kColInfo, d);
        }
        {
            quint32 rowFirst = 0, rowLast = 0;
            quint16 colFirst = 0, colLast = 0;
            bool first = true;
            for (auto it = s.cells.constBegin(); it != s.cells.constEnd(); ++it) {
                const quint32 r = it.key() >> 8;
                const quint16 c = quint16(it.key() & 0xFF);
                if (first) {
                    rowFirst = rowLast = r;
                    colFirst = colLast = c;
                    first = false;
                }
                rowFirst = std::min(rowFirst, r);
                rowLast = std::max(rowLast, r);
                colFirst = std::min(colFirst, c);
                colLast = std::max(colLast, c);
            }
            QByteArray d;
            u32(d, rowFirst);
            // The last row and column are written one past the last used cell. A sheet without
            // cells writes all zeros.
            u32(d, first ? 0 : rowLast + 1);
            u16(d, colFirst);
            u16(d, first ? 0 : colLast + 1);
            u16(d, 0);
            record(out, kDimensions, d);
        }
        for (auto it = s.cells.constBegin(); it != s.cells.constEnd(); ++it) {
            QByteArray d;
            u16(d, quint16(it.key() >> 8));
            u16(d, quint16(it.key() & 0xFF));
            const Cell& c = it.value();
            if (c.isText) {
                u16(d, kDefaultCellXf);
                u32(d, quint32(c.sst));
                record(out, kLabelSst, d);
            } else {
                u16(d, quint16(c.xf));
                f64(d, c.number);
                record(out, kNumber, d);
            }
        }
        {
            QByteArray d;
            // Only the first sheet is marked as selected.
            u16(d, si == 0 ? 0x06B6 : 0x00B6); // gridlines, headers, zeros; first sheet selected
            u16(d, 0);
            u16(d, 0);
            u32(d, 0x40);
            u16(d, 0);
            u16(d, 0);
            u32(d, 0);
            record(out, kWindow2, d);
        }
        record(out, kEof, {});
    }
    return out;
}

QByteArray BiffWriter::compoundFile(const QString& streamName, const QByteArray& streamData)
{
    constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD, kDifSect = 0xFFFFFFFC;
    constexpr int kSector = 512, kPerSector = kSector / 4, kHeaderDifat = 109;

    // Streams shorter than the mini-stream cutoff would belong in the mini stream; padding
    // keeps every stream in ordinary sectors. Readers stop at the stream's final EOF record.
    QByteArray stream = streamData;
    // The padding is added before the size goes into the directory, so the recorded stream size is
    // never under 4096 bytes.
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    const int streamSectors = int((stream.size() + kSector - 1) / kSector);
    const int dirSectors = 1;

    // FAT sectors must also map the FAT and DIFAT sectors themselves, so the counts are raised
    // until they stop changing. fatSectors never shrinks, so the loop ends. Example: a 4096-byte
    // stream takes 8 sectors, plus 1 directory sector and 1 FAT sector, 10 in all, and one FAT
    // sector is enough.
    int fatSectors = 1, difatSectors = 0;
    for (;;) {
        const int total = streamSectors + dirSectors + difatSectors + fatSectors;
        const int needFat = (total + kPerSector - 1) / kPerSector;
        // The header lists the first 109 FAT sectors. Each DIFAT sector lists 127 more and uses
        // its last slot to point to the next.
        const int needDifat = needFat > kHeaderDifat ? (needFat - kHeaderDifat + kPerSector - 2) / (kPerSector - 1) : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = std::max(fatSectors, needFat);
        difatSectors = needDifat;
    }
    // Sector order after the 512-byte header: stream sectors, the directory, DIFAT sectors, then
    // FAT sectors.
    const int dirStart = streamSectors;
    const int difatStart = dirStart + dirSectors;
    const int fatStart = difatStart + difatSectors;
    const int totalSectors = fatStart + fatSectors;

    QList<quint32> fat(fatSectors * kPerSector, kFree);
    // The stream takes consecutive sectors, each chained to the next, and the last ends the chain.
    for (int i = 0; i < streamSectors; ++i)
        fat[i] = i + 1 < streamSectors ? quint32(i + 1) : kEnd;
    fat[dirStart] = kEnd;
    for (int i = 0; i < difatSectors; ++i)
        fat[difatStart + i] = kDifSect;
    for (int i = 0; i < fatSectors; ++i)
        fat[fatStart + i] = kFatSect;

    QByteArray header;
    header += QByteArray::fromHex("D0CF11E0A1B11AE1");
    header += QByteArray(16, '\0');
    u16(header, 0x003E);
    u16(header, 0x0003);
    u16(header, 0xFFFE);
    u16(header, 9);  // 512-byte sectors
    u16(header, 6);  // 64-byte mini sectors
    header += QByteArray(6, '\0');
    u32(header, 0);
    u32(header, quint32(fatSectors));
    u32(header, quint32(dirStart));
    u32(header, 0);
    u32(header, 4096);
    u32(header, kEnd); // no mini FAT
    u32(header, 0);
    u32(header, difatSectors ? quint32(difatStart) : kEnd);
    u32(header, quint32(difatSectors));
    for (int i = 0; i < kHeaderDifat; ++i)
        u32(header, i < fatSectors ? quint32(fatStart + i) : kFree);

    // The name length counts the terminating zero, so "Workbook" gives 18. An empty entry has
    // length 0.
    auto dirEntry = [](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        QByteArray n;
        utf16(n, name);
        if (!name.isEmpty())
            u16(n, 0);
        e += n;
        e += QByteArray(64 - n.size(), '\0');
        u16(e, quint16(n.size()));
        u8(e, type);
        u8(e, type ? 1 : 0); // black
        u32(e, 0xFFFFFFFF);  // left sibling
        u32(e, 0xFFFFFFFF);  // right sibling
        u32(e, child);
        e += QByteArray(16, '\0'); // class id
        u32(e, 0);                 // state
        e += QByteArray(16, '\0'); // times
        u32(e, start);
        u32(e, size);
        u32(e, 0);
        return e;
    };

    QByteArray file = header;
    file += stream;
    file.append(QByteArray(streamSectors * kSector - stream.size(), '\0'));
    // The four 128-byte entries fill the single directory sector: the root with the stream as its
    // child, the stream, and two unused entries. The root starts at end-of-chain because there is
    // no mini stream.
    file += dirEntry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
    file += dirEntry(streamName, 2, 0xFFFFFFFF, 0, quint32(stream.size()));
    file += dirEntry({}, 0, 0xFFFFFFFF, 0, 0);
    file += dirEntry({}, 0, 0xFFFFFFFF, 0, 0);
    for (int d = 0; d < difatSectors; ++d) {
        QByteArray s;
        for (int i = 0; i < kPerSector - 1; ++i) {
            const int f = kHeaderDifat + d * (kPerSector - 1) + i;
            u32(s, f < fatSectors ? quint32(fatStart + f) : kFree);
        }
        u32(s, d + 1 < difatSectors ? quint32(difatStart + d + 1) : kEnd);
        file += s;
    }
    for (quint32 v : fat)
        u32(file, v);
    // The file size must be the header plus every counted sector, each 512 bytes.
    Q_ASSERT(file.size() == kSector * (1 + totalSectors));
    return file;
}

QByteArray BiffWriter::toByteArray() const { return compoundFile(QStringLiteral("Workbook"), workbookStream()); }

bool BiffWriter::save(const QString& path, QString* error) const
{
    // QSaveFile writes to a temporary file and replaces the target only when commit succeeds, so a
    // failed save leaves an existing file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(toByteArray()) < 0 || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}
