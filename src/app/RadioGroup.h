#pragma once
// A captioned group of radio buttons chosen by index, as the order desk windows' option groups are.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QStringList>

class RadioGroup : public QGroupBox {
 public:
  RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr)
      : QGroupBox(caption, parent), buttons_(new QButtonGroup(this)) {
    auto* row = new QHBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
      auto* b = new QRadioButton(items[i], this);
      buttons_->addButton(b, i);
      row->addWidget(b);
    }
    row->addStretch();
  }

  // The chosen item, -1 when none.
  int itemIndex() const { return buttons_->checkedId(); }
  void setItemIndex(int index) {
    if (QAbstractButton* b = buttons_->button(index)) b->setChecked(true);
  }
  QRadioButton* item(int index) const { return qobject_cast<QRadioButton*>(buttons_->button(index)); }
  // Emits idClicked(index) when the user picks an item.
  QButtonGroup* buttons() const { return buttons_; }

 private:
  QButtonGroup* buttons_;
};
