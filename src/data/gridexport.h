/*
 * Declares the grid export and printing entry points, each taking the grid plus its output
 * options.
 */
#pragma once
#include <QString>

class DataGrid;

// Grid export and printing.
void ExportToExcel(DataGrid* grid, const QString& sheetName, bool show);
void ExportToFile(DataGrid* grid, const QString& proposedName, int filterIndex);
void PrintGrid(DataGrid* grid, const QString& title, int fitMode, const QString& footer, const QString& header);
