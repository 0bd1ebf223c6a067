/*
 * Places captions and fields on a QGridLayout in column pairs, caption at 2p and field at 2p + 1,
 * and builds group boxes whose entries flow two to a row.
 */
#include "widgets/formgrid.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace {
// The caption belongs to the grid's widget when the grid has one already; otherwise it is
// adopted with the grid when the grid is installed.
QLabel* addCaption(QGridLayout* grid, int row, int pair, const QString& caption, Qt::Alignment alignment)
{
    auto* label = new QLabel(caption, grid->parentWidget());
    grid->addWidget(label, row, pair * 2, alignment);
    return label;
}
}

QLabel* AddCaptioned(QGridLayout* grid, int row, int pair, const QString& caption, QWidget* field, int span,
                     Qt::Alignment captionAlignment)
{
    QLabel* label = addCaption(grid, row, pair, caption, captionAlignment);
    // With pair 1 and span 3, the caption goes in column 2 and the field spans columns 3 to 5.
    grid->addWidget(field, row, pair * 2 + 1, 1, span);
    return label;
}

QLabel* AddCaptioned(QGridLayout* grid, int row, int pair, const QString& caption, QLayout* field, int span,
                     Qt::Alignment captionAlignment)
{
    QLabel* label = addCaption(grid, row, pair, caption, captionAlignment);
    grid->addLayout(field, row, pair * 2 + 1, 1, span);
    return label;
}

void StretchFields(QGridLayout* grid, int pairs)
{
    for (int p = 0; p < pairs; ++p)
        grid->setColumnStretch(p * 2 + 1, 1);
}

QGroupBox* LabelledGroup(QWidget* parent, const QString& title, const QList<QPair<QString, QWidget*>>& rows)
{
    auto* g = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(g);
    int i = 0;
    for (const auto& [caption, w] : rows) {
        // Entries fill left then right: entry 0 goes to row 0 pair 0, entry 1 to row 0 pair 1,
        // entry 2 to row 1 pair 0.
        AddCaptioned(grid, i / 2, i % 2, caption, w);
        ++i;
    }
    StretchFields(grid, 2);
    return g;
}
