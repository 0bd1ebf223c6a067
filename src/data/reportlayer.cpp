#include "data/reportlayer.h"

// Placeholder bodies until the report layer lands.
void PrintReport(const QString&, QSqlQueryModel*, const QMap<QString, QString>&) {}
void DesignReport(const QString&, QSqlQueryModel*, const QMap<QString, QString>&) {}
