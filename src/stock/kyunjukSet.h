#pragma once
// The quotation setup: the supplier editor opened from the publisher stock window for the books
// ticked there. Cash suppliers carry "현매_" in front of their names.
#include <QPointer>

#include "stock/SupplierForm.h"

class TfrmkyunjukSet : public SupplierForm {
  Q_OBJECT
 public:
  explicit TfrmkyunjukSet(QWidget* parent = nullptr);

  QPushButton* Button3;  // 견적서출력

  void Button3Click();

 protected:
  QString NameOnUpdate(const QString& typed, bool cashBuy) const override;
  QString NameOnAdd(const QString& typed, bool cashBuy) const override;
  QString UpdatedText() const override;
};

extern QPointer<TfrmkyunjukSet> frmkyunjukSet;
