#pragma once
#include <QDateTime>
#include <QString>

// Display formats in the style the stored layouts and settings use:
//   number patterns  ",0.00##", "0.##", "￥,0.00##;-￥,0.00##" ...
//     '0' required digit, '#' optional digit, '.' decimal point, ',' anywhere before the
//     point asks for thousands separators, ';' separates the negative (and zero) sections,
//     text in quotes and every other character is a literal.
//   word patterns    "=0:否;1:是" (codes shown as words)
//   date patterns    "yyyy-mm-dd hh:nn:ss", "yyyy年mm月dd日" ("nn" and "mm" after "hh" are minutes).
QString FormatFloat(const QString& pattern, double value);

// A number pattern taken apart: its ';' sections (quoted text left alone) and, for one section,
// the literal text around the digits and the digit places.
struct NumberSection {
    QString prefix, suffix;
    int intRequired = 0;  // '0' places before the point
    int fracRequired = 0; // fraction places up to the last '0'
    int fracMax = 0;      // every fraction place
    bool grouping = false;
    bool hasDigits = false;
};
QStringList NumberPatternSections(const QString& pattern);
NumberSection ParseNumberSection(const QString& section);
// True for values held as numbers (not text that reads like one).
bool IsNumericValue(const QVariant& value);
// Unset dates are stored as 1900-08-14 and shown blank.
bool IsUnsetDateText(const QString& text);
QString FormatDateTime(const QString& pattern, const QDateTime& moment);
bool IsDateTimePattern(const QString& pattern);
// A word pattern "=0:否;1:是" shows codes as words; a value not listed shows nothing.
bool IsWordPattern(const QString& pattern);
QString FormatWord(const QString& pattern, const QVariant& value);
// Renders a value by a layout's display format: numbers by number patterns, date-times by
// date patterns; an empty pattern gives the plain text of the value.
QString FormatValue(const QString& pattern, const QVariant& value);
// Plain text of a double as the grid shows it without a pattern (up to 15 significant digits).
QString PlainNumber(double value);
// Parses a stored date-time text ("yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss").
QDateTime ParseDateTime(const QString& text);
// The text a date-time is stored as: "yyyy-MM-dd HH:mm:ss" (empty for an invalid one).
QString StoredDateTime(const QDateTime& moment);
