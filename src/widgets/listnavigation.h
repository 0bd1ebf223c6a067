#pragma once
#include <QString>
#include <QStyle>

class DataGrid;
class QAbstractButton;
class QToolButton;
class QWidget;

// The toolbar of a list screen: buttons with a picture above their caption, and the
// "首项" / "前项" / "后项" / "末项" moves over the list's grid.

// A toolbar button named name with the caption text and the style's standard picture.
QToolButton* NewToolButton(QWidget* parent, const QString& name, const QString& text, QStyle::StandardPixmap icon);

enum class RecordMove { First, Prior, Next, Last };
// Moves the grid's current record; nothing happens at the end it would pass.
void MoveRecord(DataGrid* grid, RecordMove move);
// Enables first and prior while the current record is past the first one, next and last while
// it is before the last one; all four are off for an empty list.
void UpdateRecordButtons(const DataGrid* grid, QWidget* first, QWidget* prior, QWidget* next, QWidget* last);
// Page Up, Page Down, Home and End press prior, next, first and last (each only while it is
// enabled); true when key was one of them.
bool PressRecordKey(int key, QAbstractButton* first, QAbstractButton* prior, QAbstractButton* next,
                    QAbstractButton* last);
