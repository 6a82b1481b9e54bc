#pragma once
// Release from stock: the stock window's rows of the scanned ISBN; confirming takes one copy from the
// one ticked row's stock, shows the new stock in the stock window and prints the stock insert sheet.
#include <QPointer>

#include "stock/ScanPopup.h"

class TfrmChulgo : public ScanPopup {
  Q_OBJECT
 public:
  explicit TfrmChulgo(QWidget* parent = nullptr);

  enum Column {
    kCheck = 0, kNo = 1, kMngcode = 2, kIsbn = 3, kTitle = 4, kStock = 5, kPriceKrw = 6, kPriceUnit = 7,
    kCover = 8, kIdx = 9, kGrade = 10, kCategory = 11, kColumnCount = 12
  };

 protected:
  Grid* sourceLines() const override;
  QLineEdit* scanBox() const override;
  QStringList matchRow(int sourceRow, const QString& scan) const override;
  bool confirm(int row) override;
};

extern QPointer<TfrmChulgo> frmChulgo;
