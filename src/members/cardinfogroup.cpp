#include "members/cardinfogroup.h"
#include <QGridLayout>
#include <QLabel>

CardInfoGroup::CardInfoGroup(const QString& title, QWidget* parent) : QGroupBox(title, parent)
{
    m_grid = new QGridLayout(this);
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(6);
    m_grid->setColumnStretch(1, 1);
}

QLabel* CardInfoGroup::addRow(const QString& caption, const QString& objectName, const QString& value)
{
    const int row = m_rows++;
    m_grid->addWidget(new QLabel(caption, this), row, 0, Qt::AlignRight | Qt::AlignVCenter);
    auto* label = new QLabel(value, this);
    label->setObjectName(objectName);
    label->setMinimumWidth(140);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setContentsMargins(4, 2, 4, 2);
    m_grid->addWidget(label, row, 1);
    return label;
}
