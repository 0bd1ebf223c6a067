/*
 * A titled group box that lays out caption-and-value pairs in a grid, one row per addRow call. The
 * values are framed, sunken labels that the mouse can select but nobody can edit.
 */
#include "members/cardinfogroup.h"
#include "widgets/formgrid.h"
#include <QGridLayout>
#include <QLabel>

CardInfoGroup::CardInfoGroup(const QString& title, QWidget* parent) : QGroupBox(title, parent)
{
    m_grid = new QGridLayout(this);
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(6);
    StretchFields(m_grid, 1);
}

QLabel* CardInfoGroup::addRow(const QString& caption, const QString& objectName, const QString& value)
{
    // The post-increment hands out row 0 first and leaves the count ready for the next call.
    const int row = m_rows++;
    auto* label = new QLabel(value, this);
    label->setObjectName(objectName);
    label->setMinimumWidth(140);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setContentsMargins(4, 2, 4, 2);
    AddCaptioned(m_grid, row, 0, caption, label, 1, Qt::AlignRight | Qt::AlignVCenter);
    return label;
}
