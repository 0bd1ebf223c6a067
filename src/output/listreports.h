#pragma once
#include <QString>

class ListScreen;
class QToolButton;

// A list screen's reports over its rows (ListScreenSpec::reports), with its data sets and
// variables (ListScreen::reportDatasets, reportVariables).
void PrintListReport(const ListScreen* screen, const QString& templateName);
void DesignListReport(const ListScreen* screen, const QString& templateName);
// 导出: the list's grid as a workbook, opened when written.
void ExportList(ListScreen* screen);

// Connects print (打印), design (设置) and export (导出): one report on the buttons themselves,
// several in their menus pmPrint and pmDesign (entries actPrint_<template>, actDesign_<template>).
// A null button is left out.
void ConnectListReports(ListScreen* screen, QToolButton* print, QToolButton* design, QToolButton* exportButton);
// The same on the standard toolbar's buttons.
void ConnectListReports(ListScreen* screen);
