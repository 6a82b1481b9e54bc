/*
 * Builds a captioned box of radio buttons laid out row by row in a grid. Each button's group id
 * equals its index, and a button turning on is re-emitted as clicked(id).
 */
#include "app/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent, int columns)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 2, 6, 2);
  grid->setVerticalSpacing(2);
  // A column count below one counts as one; 5 items in 2 columns fill rows 0 to 2.
  const int cols = std::max(columns, 1);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items.at(i), this);
    group_->addButton(b, i);
    grid->addWidget(b, i / cols, i % cols);
    buttons_ << b;
  }
  connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) emit clicked(id);
  });
}

int RadioGroup::itemIndex() const { return group_->checkedId(); }

void RadioGroup::setItemIndex(int index) {
  // An index out of range gives a null pointer from value and is ignored.
  if (QRadioButton* b = buttons_.value(index)) b->setChecked(true);
}
