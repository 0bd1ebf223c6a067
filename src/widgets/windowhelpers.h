#pragma once
#include <QList>
#include <QPair>
#include <QString>

class QGroupBox;
class QWidget;

// Small window helpers shared by several screens.

// Picture kind of a file name by its extension, ignoring case: ".bmp" 1, ".jpg"/".jpeg" 2,
// ".gif" 3, anything else 0.
int PictureKind(const QString& fileName);

// Enables or disables the window's buttons tbFirst, tbPrior, tbNext, tbLast, tbPrint, tbSet and
// tbExpert in that order; stops at the first one the window lacks.
void EnableListNavigation(QWidget* window, bool on);

// A framed group of captioned fields, two to a row: each caption right-aligned before its
// field, the field columns taking the width.
QGroupBox* LabelledGroup(QWidget* parent, const QString& title, const QList<QPair<QString, QWidget*>>& rows);
