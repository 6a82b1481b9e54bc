#pragma once
// The release popup: the release window's unreleased lines of the scanned ISBN that have a stock
// row; confirming releases the one ticked line with the copies typed here, shows the release in the
// release window and prints the line's insert sheet. The stock row is left as it is.
#include <QPointer>

#include "stock/ScanPopup.h"

class TfrmChulgo2 : public ScanPopup {
  Q_OBJECT
 public:
  explicit TfrmChulgo2(QWidget* parent = nullptr);

  enum Column {
    kCheck = 0, kNo = 1, kCustomer = 2, kIsbn = 3, kTitle = 4, kPrice = 5, kAmount = 6, kCopies = 7,
    kEmergency = 8, kIdx = 9, kKey = 10, kListName = 11, kColumnCount = 12
  };

 protected:
  Grid* sourceLines() const override;
  QLineEdit* scanBox() const override;
  QStringList matchRow(int sourceRow, const QString& scan) const override;
  bool confirm(int row) override;
};

extern QPointer<TfrmChulgo2> frmChulgo2;
