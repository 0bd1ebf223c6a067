/*
 * Builds example import spreadsheets for two tables: the employee table and any other table, which
 * gets table-record examples. WriteImportSample picks the sheet name and example set by whether
 * the table name contains "employee". It takes every delivered import mapping row for that table
 * that has a heading, writes the heading in row 0 and up to three example values below it.
 * WriteImportSamples writes both files into one folder, and ImportSamplePath picks the same file
 * names for reading.
 */
#include "admin/importsamples.h"
#include "data/apppaths.h"
#include "data/schema.h"
#include "output/biffwriter.h"
#include <QDir>

namespace {
// Case does not matter: "t_employee" and "T_Employee" both give true, while "t_CZinfo" gives
// false.
bool isEmployeeTable(const QString& table) { return table.toLower().contains("employee"); }

// Example values by target column.
QStringList examples(const QString& column, bool employees)
{
    // Lowered so that a mapping column such as "F_Code" still matches "f_code".
    const QString c = column.toLower();
    if (employees) {
        if (c == "f_code")
            return {"101", "102", "103"};
        if (c == "f_name")
            return {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王芳")};
        if (c == "f_sex")
            return {QStringLiteral("男"), QStringLiteral("男"), QStringLiteral("女")};
        if (c == "f_duty")
            return {QStringLiteral("服务员"), QStringLiteral("收银员"), QStringLiteral("领班")};
        if (c == "f_dept")
            return {QStringLiteral("前厅部"), QStringLiteral("财务部"), QStringLiteral("前厅部")};
        if (c == "f_address")
            return {QStringLiteral("城南路8号"), QStringLiteral("新华街16号"), QStringLiteral("东风路3号")};
        if (c == "f_phone")
            return {"13800000001", "13800000002", "13800000003"};
        if (c == "f_flag")
            return {QStringLiteral("否"), QStringLiteral("否"), QStringLiteral("否")};
        if (c == "f_birthday")
            return {"1990-05-01", "1988-11-20", "1995-02-14"};
        // A column without examples still gets its heading, but the three cells below it stay
        // blank.
        return {QString(), QString(), QString()};
    }
    if (c == "f_ctname")
        return {QStringLiteral("大厅"), QStringLiteral("大厅"), QStringLiteral("包间")};
    if (c == "f_czcode")
        return {"A01", "A02", "B01"};
    if (c == "f_num")
        return {"4", "6", "12"};
    if (c == "f_price")
        return {"0", "0", "500"};
    if (c == "f_status")
        return {"0", "0", "0"};
    if (c == "f_mem")
        return {QString(), QStringLiteral("靠窗"), QStringLiteral("带卫生间")};
    return {QString(), QString(), QString()};
}
}

QString ImportSamplePath(const QString& table)
{
    return AppPaths::shareDir() + (isEmployeeTable(table) ? "sample1.xls" : "sample2.xls");
}

bool WriteImportSample(const QString& table, const QString& path, QString* error)
{
    const bool employees = isEmployeeTable(table);
    BiffWriter xls;
    const int sheet = xls.addSheet(employees ? QStringLiteral("员工档案") : QStringLiteral("餐桌档案"));
    int col = 0;
    // Each mapping row holds the table in [0], the target column in [1] and the heading in [3].
    // Rows that are skipped do not advance col, so the written columns have no gaps.
    for (const QStringList& row : Schema::deliveredImportMapping()) {
        if (row[0].compare(table, Qt::CaseInsensitive) != 0 || row[3].trimmed().isEmpty())
            continue;
        xls.setText(sheet, 0, col, row[3]);
        xls.setColumnWidth(sheet, col, 12);
        const QStringList values = examples(row[1], employees);
        // Example r goes to sheet row r + 1 because row 0 holds the heading. Empty examples leave
        // their cell unwritten.
        for (int r = 0; r < values.size(); ++r)
            if (!values[r].isEmpty())
                xls.setText(sheet, r + 1, col, values[r]);
        ++col;
    }
    return xls.save(path, error);
}

bool WriteImportSamples(const QString& folder, QString* error)
{
    const QDir dir(folder);
    // The && stops at the first failure, so error then describes that file and sample2.xls is not
    // attempted.
    return WriteImportSample("t_employee", dir.filePath("sample1.xls"), error)
        && WriteImportSample("t_CZinfo", dir.filePath("sample2.xls"), error);
}
