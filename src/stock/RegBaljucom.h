#pragma once
// The supplier register: lists the office's suppliers and adds or edits one at a time. Names are
// stored as typed.
#include <QPointer>

#include "stock/SupplierForm.h"

class TfrmRegBaljucom : public SupplierForm {
  Q_OBJECT
 public:
  explicit TfrmRegBaljucom(QWidget* parent = nullptr);
};

extern QPointer<TfrmRegBaljucom> frmRegBaljucom;
