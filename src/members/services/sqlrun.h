#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>

// Statements of the member services: they report failures to the caller (with the database's
// own text) and show nothing. A query that finds no row is not a failure.
namespace MemberSql {

bool exec(const QString& sql, const QVariantList& params, QString* error);

enum class Got { Row, NoRow, Failed };
// The first column of the first row.
Got first(const QString& sql, const QVariantList& params, QVariant* value, QString* error = nullptr);
// A sum of a query: an empty sum counts 0. False on failure.
bool sum(const QString& sql, const QVariantList& params, double* value, QString* error = nullptr);

}
