#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <Qt>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLayout;
class QWidget;

// Grids of captioned fields. A grid is read as pairs of columns: pair p holds its captions in
// grid column 2p and their fields in column 2p + 1.

// Puts a caption and its field at row, pair: the caption right-aligned unless told otherwise,
// the field spanning that many grid columns. Returns the caption.
QLabel* AddCaptioned(QGridLayout* grid, int row, int pair, const QString& caption, QWidget* field,
                     int span = 1, Qt::Alignment captionAlignment = Qt::AlignRight);
// The same with a layout of several widgets as the field.
QLabel* AddCaptioned(QGridLayout* grid, int row, int pair, const QString& caption, QLayout* field,
                     int span = 1, Qt::Alignment captionAlignment = Qt::AlignRight);
// The field columns of the first `pairs` pairs share the spare width evenly.
void StretchFields(QGridLayout* grid, int pairs);

// A framed group of captioned fields, two to a row: each caption right-aligned before its
// field, the field columns taking the width.
QGroupBox* LabelledGroup(QWidget* parent, const QString& title, const QList<QPair<QString, QWidget*>>& rows);
