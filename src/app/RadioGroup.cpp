/*
 * A QGroupBox of radio buttons in a grid. Each button's id in the QButtonGroup equals its position
 * in items, so itemIndex, setItemIndex and button all use the same index.
 */
#include "app/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(const QStringList &items, int columns, QWidget *parent)
    : QGroupBox(parent), m_group(new QButtonGroup(this))
{
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    // Fills rows left to right: with 2 columns, item 3 goes to row 1, column 1. Fewer than 1
    // column counts as 1.
    columns = std::max(1, columns);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], this);
        m_group->addButton(button, i);
        m_buttons.append(button);
        layout->addWidget(button, i / columns, i % columns);
    }
    // The toggle also fires for the button being unchecked; only the newly checked one is
    // reported.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit itemIndexChanged(id);
    });
}

int TRadioGroup::itemIndex() const
{
    // Gives -1 while no button is checked.
    return m_group->checkedId();
}

void TRadioGroup::setItemIndex(int index)
{
    // Indexes out of range, -1 included, change nothing, so this cannot clear the choice.
    if (index >= 0 && index < m_buttons.size())
        m_buttons[index]->setChecked(true);
}

QRadioButton *TRadioGroup::button(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}
