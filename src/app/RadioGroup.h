#pragma once
// A captioned group of radio buttons with one chosen item, addressed by index.
#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

class RadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  // The items in `columns` columns, filled row by row; no item chosen.
  RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr, int columns = 1);

  int itemIndex() const;  // -1 when none is chosen
  // Chooses an item and emits clicked(index) when that changes the choice.
  void setItemIndex(int index);
  int count() const { return int(buttons_.size()); }
  QRadioButton* button(int index) const { return buttons_.value(index); }

 signals:
  // The choice changed, by the user or by setItemIndex.
  void clicked(int index);

 private:
  QButtonGroup* group_;
  QList<QRadioButton*> buttons_;
};
