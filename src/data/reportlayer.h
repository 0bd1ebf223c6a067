#pragma once
#include <QMap>
#include <QString>

class QSqlQueryModel;

// Report templates Qr/<name>: preview and print, and the template designer.
void PrintReport(const QString& templateName, QSqlQueryModel* query, const QMap<QString, QString>& variables = {});
void DesignReport(const QString& templateName, QSqlQueryModel* query, const QMap<QString, QString>& variables = {});
