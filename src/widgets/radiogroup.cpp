/*
 * Builds a titled group of radio buttons in a grid, each with a QButtonGroup id equal to its
 * position, so the checked id is the selected index, or -1 when none is checked.
 */
#include "widgets/radiogroup.h"
#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

RadioGroup::RadioGroup(const QString& title, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(title, parent), m_group(new QButtonGroup(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 4);
    // Column counts below 1 become 1. Buttons fill the grid row by row, so with 5 items in 2
    // columns item 4 sits at row 2, column 0.
    const int cols = columns > 0 ? columns : 1;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        m_group->addButton(b, i);
        grid->addWidget(b, i / cols, i % cols);
    }
    connect(m_group, &QButtonGroup::idClicked, this, &RadioGroup::clicked);
}

int RadioGroup::itemIndex() const { return m_group->checkedId(); }

void RadioGroup::setItemIndex(int index)
{
    if (QAbstractButton* b = m_group->button(index)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group will not uncheck its only checked button, so exclusivity is lifted for
    // the uncheck; any index without a button therefore clears the choice.
    if (QAbstractButton* b = m_group->checkedButton()) {
        m_group->setExclusive(false);
        b->setChecked(false);
        m_group->setExclusive(true);
    }
}

int RadioGroup::count() const { return int(m_group->buttons().size()); }

QRadioButton* RadioGroup::button(int index) const { return qobject_cast<QRadioButton*>(m_group->button(index)); }

void RadioGroup::setName(const QString& objectName)
{
    setObjectName(objectName);
    for (int i = 0; i < count(); ++i)
        button(i)->setObjectName(objectName + QLatin1Char('_') + QString::number(i));
}
