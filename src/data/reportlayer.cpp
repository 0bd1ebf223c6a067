#include "data/reportlayer.h"

// Placeholder bodies until the report layer is in place.
void PrintReport(const QString&, QSqlQueryModel*, const QMap<QString, QString>&) {}
void DesignReport(const QString&, QSqlQueryModel*, const QMap<QString, QString>&) {}
