#pragma once
#include "admin/services/sheetreader.h"
#include "data/sql.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The spreadsheet import into t_employee and t_CZinfo, through the column mapping of cfg_import.

// One mapping row: a target column and the sheet heading that feeds it (blank: none).
struct ImportMapping {
    QString column;  // S_Field
    QString title;   // F_FieldName, the column's name as the screens show it
    QString heading; // F_Field; changed for one import only, never written back
};

// One row to import: a text for each mapping row, and the sheet row it came from.
struct ImportRow {
    QStringList values;
    int sheetRow = 0; // the row number in the sheet (the headings are row 1)
};

// What became of writing the rows.
struct ImportOutcome {
    enum Kind {
        Written,  // every row is in the table (written rows)
        BadValue, // a value its column cannot take
        BlankKey, // a row without its code (employee number, table code)
        Repeated, // a code given on two rows
        Exists,   // a code the table already holds
        Failed,   // the database refused (status)
    };
    Kind kind = Written;
    int written = 0;
    QString title;    // the column at fault
    QString value;    // the value at fault
    int sheetRow = 0; // the row at fault
    int firstRow = 0; // Repeated: the row where the code came first
    SqlStatus status;
};

namespace Import {
// The tables the import writes.
bool isTarget(const QString& table);
// The column whose values must be unique and given ("F_Code", "F_CZcode").
QString keyColumn(const QString& table);

// The offered mapping rows of the table (F_iFlag = 1), in stored order. Rows naming a column the
// table lacks, or one it numbers itself, are left out.
SqlValue<QList<ImportMapping>> mapping(const QString& table);

// The value to store for text in a column of the table; false when the column cannot take it.
bool convert(const QString& table, const QString& column, const QString& text, QVariant* value);

// Writes the rows in one transaction: every value is converted, every code checked against the
// other rows and the table (inside the transaction), then all rows are inserted; the first
// problem stops everything and nothing is written. Imported tables add the halls they name
// that do not exist yet, and every named hall's seats are counted again.
ImportOutcome write(const QString& table, const QList<ImportMapping>& mapping, const QList<ImportRow>& rows);
}

// Collects the rows to import from a sheet through a mapping, a part at a time so that a
// screen can show its progress: for each sheet row, the value under each mapped heading is
// copied as text; a row without any value is dropped. A mapped heading the sheet lacks, or a
// value its column cannot take, stops the collection at that row; the rows collected so far
// stay.
class ImportCollector {
public:
    ImportCollector(const QString& table, const QList<ImportMapping>& mapping, const SheetTable& sheet);

    // Collects up to count more sheet rows; false when it stopped at a problem.
    bool step(int count);
    bool finished() const { return m_failed || m_next >= m_sheet.rows.size(); }
    bool failed() const { return m_failed; }
    QString failedHeading() const { return m_failedHeading; }
    int done() const { return m_next; }
    int total() const { return int(m_sheet.rows.size()); }
    const QList<ImportRow>& rows() const { return m_rows; }
    QList<ImportRow> takeRows() { return std::move(m_rows); }

private:
    QString m_table;
    QList<ImportMapping> m_mapping;
    const SheetTable& m_sheet;
    QList<int> m_columns; // sheet column per mapping row: -1 not mapped, -2 heading missing
    QList<ImportRow> m_rows;
    int m_next = 0;
    bool m_failed = false;
    QString m_failedHeading;
};
