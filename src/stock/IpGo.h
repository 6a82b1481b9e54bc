#pragma once
// The receipt popup: the receipt window's lines that match the scanned ISBN (or part of a title) and
// are not yet received; confirming receives the one ticked line, shows the receipt in the receipt
// window and prints the line's insert sheet.
#include <QPointer>

#include "stock/ScanPopup.h"

class TfrmIpGo : public ScanPopup {
  Q_OBJECT
 public:
  explicit TfrmIpGo(QWidget* parent = nullptr);

  enum Column {
    kCheck = 0, kNo = 1, kCustomer = 2, kIsbn = 3, kSheetNo = 4, kTitle = 5, kPrice = 6, kOrderJong = 7,
    kAmount = 8, kCopies = 9, kEmergency = 10, kIdx = 11, kKey = 12, kListName = 13, kColumnCount = 14
  };

 protected:
  Grid* sourceLines() const override;
  QLineEdit* scanBox() const override;
  QStringList matchRow(int sourceRow, const QString& scan) const override;
  void arrange(QList<QStringList>& rows) const override;
  bool confirm(int row) override;

 private:
  void printSheet(int row, const QString& stockStatus);
};

extern QPointer<TfrmIpGo> frmIpGo;
