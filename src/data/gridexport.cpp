#include "data/gridexport.h"

// Placeholder bodies until the export module lands.
void ExportToExcel(DataGrid*, const QString&, bool) {}
void ExportToFile(DataGrid*, const QString&, int) {}
void PrintGrid(DataGrid*, const QString&, int, const QString&, const QString&) {}
