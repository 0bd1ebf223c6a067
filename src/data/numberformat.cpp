/*
 * Turns stored values into display text by the patterns of layouts. Number patterns are split into
 * ';' sections, each is parsed into a NumberSection, and FormatFloat renders the positive,
 * negative or zero section. Date patterns are rendered one run of letters at a time, and word
 * patterns map codes to text. FormatValue chooses among these by the pattern and the value's type.
 * Stored date-time text is read by hand for its usual shapes, with QDateTime::fromString as the
 * fallback.
 */
#include "data/numberformat.h"
#include <optional>
#include <QVariant>
#include <cmath>

// Splits on ';' only outside quotes, and keeps the quote characters in the section for
// ParseNumberSection to read. An unclosed quote swallows the rest, so '0;"a;b' gives two sections.
// An empty pattern gives one empty section.
QStringList NumberPatternSections(const QString& pattern)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            cur += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            cur += c;
        } else if (c == ';') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

// Reads the section in one pass. Text before the first digit character becomes the prefix, and
// text after the digits becomes the suffix. A literal met between integer places is dropped, while
// one met after the point is kept and ends up in the suffix.
NumberSection ParseNumberSection(const QString& s)
{
    NumberSection sec;
    bool inDigits = false, afterPoint = false, seenDigit = false;
    QString literal;
    QChar quote;
    int firstZero = -1;
    int intPlaces = 0;
    for (int i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal += c;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            continue;
        }
        bool placeholder = (c == '0' || c == '#');
        // A ',' after the point is a literal, not grouping.
        bool structural = placeholder || c == '.' || (c == ',' && !afterPoint);
        if (structural) {
            if (!inDigits) {
                sec.prefix = literal;
                literal.clear();
            } else if (!literal.isEmpty() && !afterPoint) {
                literal.clear(); // literals between digits are dropped
            }
            seenDigit = seenDigit || placeholder || c == '.';
            inDigits = true;
            if (c == ',') {
                sec.grouping = true;
            } else if (c == '.') {
                afterPoint = true;
            } else if (!afterPoint) {
                ++intPlaces;
                if (c == '0' && firstZero < 0)
                    firstZero = intPlaces;
            } else {
                // fracRequired follows the last '0', so '0.#0' requires both places, like '0.00'.
                ++sec.fracMax;
                if (c == '0')
                    sec.fracRequired = sec.fracMax;
            }
            sec.hasDigits = sec.hasDigits || placeholder;
        } else {
            literal += c;
        }
    }
    // A section without digit characters keeps all its text as the prefix; render then shows that
    // text alone.
    if (inDigits)
        sec.suffix = literal;
    else
        sec.prefix = literal;
    // Counts places from the first '0' to the point: '#,##0.00' has three integer places with the
    // first '0' at place 3, so intRequired is 1.
    sec.intRequired = firstZero < 0 ? 0 : intPlaces - firstZero + 1;
    return sec;
}

bool IsNumericValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool IsUnsetDateText(const QString& text) { return text.trimmed().startsWith(QLatin1String("1900-08-14")); }

namespace {

// Puts a comma before every group of three counted from the right ('1234567' gives '1,234,567').
// It expects bare digits, and the sign is added outside render.
QString groupThousands(const QString& digits)
{
    QString out;
    int n = digits.size();
    for (int i = 0; i < n; ++i) {
        out += digits[i];
        int left = n - i - 1;
        if (left > 0 && left % 3 == 0)
            out += ',';
    }
    return out;
}

// Prints the absolute value with fracMax decimals, trims optional trailing zeros down to
// fracRequired, strips leading zeros and pads back to intRequired. For ',0.00##' and 1234.5:
// '1234.5000' leaves fraction '50' and integer '1,234', giving '1,234.50'.
QString render(const NumberSection& sec, double absValue)
{
    if (!sec.hasDigits)
        return sec.prefix + sec.suffix;
    QString fixed = QString::number(absValue, 'f', sec.fracMax);
    QString intPart = fixed, frac;
    int dot = fixed.indexOf('.');
    if (dot >= 0) {
        intPart = fixed.left(dot);
        frac = fixed.mid(dot + 1);
    }
    while (frac.size() > sec.fracRequired && frac.endsWith('0'))
        frac.chop(1);
    qsizetype zeros = 0;
    // Leading zeros go and only intRequired come back, so '#.##' shows 0.5 as '.5' and '0.##'
    // shows '0.5'.
    while (zeros < intPart.size() && intPart[zeros] == u'0')
        ++zeros;
    intPart.remove(0, zeros);
    while (intPart.size() < sec.intRequired)
        intPart.prepend('0');
    if (sec.grouping)
        intPart = groupThousands(intPart);
    QString number = intPart;
    // With no fraction left there is no point: '0.##' shows 3 as '3'.
    if (!frac.isEmpty())
        number += '.' + frac;
    return sec.prefix + number + sec.suffix;
}

// True when the printed value has no nonzero digit: 0.004 under '0.00' prints '0.00' and takes the
// zero section.
bool roundsToZero(double absValue, int fracMax)
{
    QString fixed = QString::number(absValue, 'f', fracMax);
    for (QChar c : fixed)
        if (c.isDigit() && c != '0')
            return false;
    return true;
}

} // namespace

QString PlainNumber(double value)
{
    // -0.0 also equals 0 and shows as '0'.
    if (value == 0)
        return "0";
    QString s = QString::number(value, 'g', 15);
    if (s.contains('e')) {
        // keep ordinary magnitudes out of exponent form
        if (std::fabs(value) < 1e15 && std::fabs(value) >= 1e-4) {
            s = QString::number(value, 'f', 6);
            // Trailing zeros go first, then a bare point: '12.500000' becomes '12.5', and
            // '12.000000' becomes '12'.
            while (s.contains('.') && (s.endsWith('0') || s.endsWith('.')))
                s.chop(1);
        }
    }
    return s;
}

// The zero test uses the positive section's precision for every value. A negative value takes the
// second section with its absolute value, so its sign comes only from that section's literals;
// with no such section, '-' precedes the positive rendering. For '0.00;(0.00);-', -5 gives
// '(5.00)' and -0.001 gives '-'.
QString FormatFloat(const QString& pattern, double value)
{
    if (pattern.trimmed().isEmpty())
        return PlainNumber(value);
    if (std::isnan(value) || std::isinf(value))
        return PlainNumber(value);
    const QStringList secs = NumberPatternSections(pattern);
    const NumberSection pos = ParseNumberSection(secs.value(0));
    const double absValue = std::fabs(value);
    if (roundsToZero(absValue, pos.fracMax)) {
        if (secs.size() >= 3 && !secs[2].isEmpty())
            return render(ParseNumberSection(secs[2]), 0.0);
        return render(pos, 0.0);
    }
    if (value < 0) {
        if (secs.size() >= 2 && !secs[1].isEmpty())
            return render(ParseNumberSection(secs[1]), absValue);
        return '-' + render(pos, absValue);
    }
    return render(pos, absValue);
}

// Letters are compared without case. A pattern whose only letters are 'mm' or 'ss' is not a date
// pattern.
bool IsDateTimePattern(const QString& pattern)
{
    QString p = pattern.toLower();
    return p.contains("yy") || p.contains("dd") || p.contains("hh") || p.contains("nn");
}

QString FormatDateTime(const QString& pattern, const QDateTime& moment)
{
    const QDate d = moment.date();
    const QTime t = moment.time();
    // A run of one gives the number unpadded; two or more pad it to two digits, so 'ddd' still
    // shows two digits.
    auto num = [](int v, int run) { return run >= 2 ? QString::number(v).rightJustified(2, '0') : QString::number(v); };
    QString out;
    bool afterHour = false; // "mm" right after an hour token means minutes
    for (int i = 0; i < pattern.size();) {
        const QChar raw = pattern[i];
        if (raw == '"' || raw == '\'') {
            // Quoted text is copied without its quotes; an unclosed quote copies the rest of the
            // pattern.
            int end = pattern.indexOf(raw, i + 1);
            if (end < 0)
                end = pattern.size();
            out += pattern.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        const QChar c = raw.toLower();
        int run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == c)
            ++run;
        switch (c.unicode()) {
        case 'y':
            // A 'y' run of up to two gives the year's last two digits; longer runs give four
            // zero-padded digits.
            out += run <= 2 ? QString::number(d.year() % 100).rightJustified(2, '0')
                            : QString::number(d.year()).rightJustified(4, '0');
            afterHour = false;
            break;
        case 'm':
            // Literals leave afterHour alone and letter runs reset it. So in 'yyyy-mm-dd hh:mm'
            // the first 'mm' is the month and the one after 'hh:' is the minutes.
            out += num(afterHour ? t.minute() : d.month(), run);
            afterHour = false;
            break;
        case 'd':
            out += num(d.day(), run);
            afterHour = false;
            break;
        case 'h':
            out += num(t.hour(), run);
            afterHour = true;
            break;
        case 'n':
            out += num(t.minute(), run);
            afterHour = false;
            break;
        case 's':
            out += num(t.second(), run);
            afterHour = false;
            break;
        default:
            // Any other character is copied as typed, the whole run at once.
            out += pattern.mid(i, run);
            break;
        }
        i += run;
    }
    return out;
}

namespace {
// The digits at [from, from + count) as a number, or -1 when any of them is not a digit.
int digitsAt(QStringView t, int from, int count)
{
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// The shapes dates are stored in, read by hand: QDateTime::fromString parses its format again
// on every call, and a report formats thousands of stored dates. Any other text is left to it.
std::optional<QDateTime> storedShape(QStringView t)
{
    const qsizetype n = t.size();
    // Only lengths 10, 16, 19 and 23 qualify (date, then with minutes, seconds or milliseconds),
    // and the dashes are checked before any digit. This check also keeps every digitsAt range
    // inside the text.
    if ((n != 10 && n != 16 && n != 19 && n != 23) || t[4] != u'-' || t[7] != u'-')
        return std::nullopt;
    const int y = digitsAt(t, 0, 4), mo = digitsAt(t, 5, 2), d = digitsAt(t, 8, 2);
    if (y < 0 || mo < 0 || d < 0)
        return std::nullopt;
    int h = 0, mi = 0, s = 0, ms = 0;
    if (n >= 16) {
        if (t[10] != u' ' || t[13] != u':' || (h = digitsAt(t, 11, 2)) < 0 || (mi = digitsAt(t, 14, 2)) < 0)
            return std::nullopt;
        if (n >= 19 && (t[16] != u':' || (s = digitsAt(t, 17, 2)) < 0))
            return std::nullopt;
        if (n == 23 && (t[19] != u'.' || (ms = digitsAt(t, 20, 3)) < 0))
            return std::nullopt;
    }
    // QDate and QTime refuse fields out of range, such as month 13 or hour 24; such text falls
    // through to the slower parsers.
    const QDate date(y, mo, d);
    const QTime time(h, mi, s, ms);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}
}

QDateTime ParseDateTime(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // Every 'T' becomes a space, so text with an ISO 'T' separator takes the same path.
    t.replace('T', ' ');
    if (const std::optional<QDateTime> stored = storedShape(t))
        return *stored;
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        QDateTime dt = QDateTime::fromString(t, f);
        if (dt.isValid())
            return dt;
    }
    // Last resort: the first ten characters as a date at midnight, so text with an unreadable time
    // still gives its day.
    QDate d = QDate::fromString(t.left(10), "yyyy-MM-dd");
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

bool IsWordPattern(const QString& pattern) { return pattern.trimmed().startsWith('='); }

// Entries after '=' are 'key:word' split on ';', and entries without ':' are skipped. A key
// matches on equal trimmed text or, when both sides read as numbers, on equal value: '=1:是'
// matches both 1.0 and '1.00'. The first match wins, and spaces after its colon are kept.
QString FormatWord(const QString& pattern, const QVariant& value)
{
    const QString text = value.toString().trimmed();
    bool numeric = false;
    const double number = text.toDouble(&numeric);
    for (const QString& entry : pattern.trimmed().mid(1).split(';')) {
        const int colon = int(entry.indexOf(':'));
        if (colon < 0)
            continue;
        const QString key = entry.left(colon).trimmed();
        bool keyNumeric = false;
        const double keyNumber = key.toDouble(&keyNumeric);
        if (key == text || (numeric && keyNumeric && keyNumber == number))
            return entry.mid(colon + 1);
    }
    return {};
}

QString FormatValue(const QString& pattern, const QVariant& value)
{
    // The order below matters: a word pattern wins over everything, an empty pattern shows doubles
    // through PlainNumber, a date pattern is tried before a number pattern, and a value that fits
    // neither shows its own text.
    if (value.isNull() || !value.isValid())
        return {};
    const QString p = pattern.trimmed();
    if (IsWordPattern(p))
        return FormatWord(p, value);
    const int type = value.typeId();
    const bool numeric = IsNumericValue(value);
    if (p.isEmpty()) {
        if (type == QMetaType::Double || type == QMetaType::Float)
            return PlainNumber(value.toDouble());
        return value.toString();
    }
    if (IsDateTimePattern(p)) {
        QDateTime dt = type == QMetaType::QDateTime ? value.toDateTime()
            : type == QMetaType::QDate             ? QDateTime(value.toDate(), QTime(0, 0))
                                                   : ParseDateTime(value.toString());
        return dt.isValid() ? FormatDateTime(p, dt) : value.toString();
    }
    bool ok = numeric;
    // Text that reads as a number is formatted like a number.
    double v = numeric ? value.toDouble() : value.toString().trimmed().toDouble(&ok);
    return ok ? FormatFloat(p, v) : value.toString();
}

QString StoredDateTime(const QDateTime& moment)
{
    return moment.isValid() ? moment.toString("yyyy-MM-dd HH:mm:ss") : QString();
}
