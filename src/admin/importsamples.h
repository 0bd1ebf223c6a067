#pragma once
#include <QString>

// The sample spreadsheets of the import, beside the program: "sample1.xls" for the employee
// table, "sample2.xls" for any other. Their first row holds the headings the delivered mapping
// expects, followed by a few example rows.
QString ImportSamplePath(const QString& table);
bool WriteImportSample(const QString& table, const QString& path, QString* error = nullptr);
// Writes both samples into folder.
bool WriteImportSamples(const QString& folder, QString* error = nullptr);
