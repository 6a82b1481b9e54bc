#pragma once
// The stock row editor: the stock window's current row in labelled fields, stored by its key only over the
// row as the editor loaded it (another station's change since is asked about first).
#include <QPointer>
#include <memory>

#include "app/FormEdit.h"
#include "app/Panel.h"
#include "app/WorkWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmStockDetailMng : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmStockDetailMng(QWidget* parent = nullptr);

  QLabel* lbIdx;  // the row's key
  QLabel* lbRow;  // the stock grid row it was loaded from
  QPushButton* Button2;  // 업데이트
  QPushButton* Button1;  // 닫기

  // The field of a stored column (mngcode, title, stock, ...).
  QLineEdit* field(const QString& column) const;

  // Loads the stock window's current row, unless a field holds a change not yet stored.
  void FormActivate() override;
  void Button2Click();
  // A field differs from what the editor loaded.
  bool unsaved() const;
  // Loads the stock window's row `row`, dropping what the fields hold.
  void loadRow(int row);
  // Stores the fields as 업데이트 does, without closing; whether they were stored.
  bool store();
  // What a command to open another row asks while fields hold entries not yet stored (예: store them
  // first, 아니오: drop them, 취소: stay).
  QString leaveQuestion() const;
  QString unsavedEntries() const override;

 private:
  void buildFields();
  void wire();
  // The columns whose fields the clerk changed.
  QStringList typed() const;
  // Those fields as the questions name them: "재고수량 「7」, 비고 「…」".
  QString typedText() const;
  // A write of this station's own of the row: the fields the clerk did not change follow it.
  void ownWork(const FormEdit::OwnWork& work);

  PanelBinding binding_;
  QMap<QString, QLineEdit*> fields_;
  ColumnValues loaded_;        // what the fields showed when loaded
  ColumnValues shown_;         // the fields as loaded, read back: what the clerk has not changed
  FormEdit::Loaded stored_;    // the row as stored when loaded: a save writes only over that
  std::unique_ptr<FormEdit::OwnWorkWatch> watch_;
};

extern QPointer<TfrmStockDetailMng> frmStockDetailMng;
