#pragma once
// The order-line book details editor: corrects title, author, publisher, publication date, price and
// ISBN of the receipt window's current line and shows them in that line.
#include <QPointer>

#include "app/FormEdit.h"
#include "app/WorkWindow.h"
#include "platform/Grid.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmEditBookInfo : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmEditBookInfo(QWidget* parent = nullptr);

  QLineEdit* Edit1;  // 도서명
  QLineEdit* Edit2;  // 저자
  QLineEdit* Edit3;  // 출판사
  QLineEdit* Edit4;  // 출판일
  QLineEdit* Edit5;  // 가격
  QLineEdit* Edit6;  // ISBN
  QLabel* Label7;    // the line's key
  QLabel* Label8;    // the grid row number, from 1
  QPushButton* Button1;

  // The receipt window's line grid, whose current row the editor follows.
  void setSourceGrid(Grid* lines);
  Grid* sourceGrid() const { return source_; }

  // Fills the boxes from the receipt window's current line, unless a box holds a change not yet saved.
  void FormActivate() override;
  void Button1Click();
  // A box differs from what the editor was filled with.
  bool unsaved() const;
  // Fills the boxes from the receipt window's line `row`, dropping what they hold.
  void fillRow(int row);
  // Saves the boxes as 저장 does, without closing; whether they were saved.
  bool store();
  // What a command to open another line asks while boxes hold entries not yet saved (예: save them first,
  // 아니오: drop them, 취소: stay).
  QString leaveQuestion() const;
  QString unsavedEntries() const override;

 private:
  void build();
  int targetRow() const;
  QStringList boxTexts() const;
  // The boxes the clerk changed, as the questions name them: "도서명 「…」, 가격 「…」".
  QString typedText() const;

  QPointer<Grid> source_;
  FormEdit::Loaded loaded_;  // the line as the boxes were filled from it: a save writes only over that
  QStringList shown_;        // the boxes as filled: what the clerk has not changed
};

extern QPointer<TfrmEditBookInfo> frmEditBookInfo;

// The receipt window's "도서정보수정": shows the open editor again or creates one, on that grid. An editor
// holding entries not yet saved for another line asks first whether to save them, drop them, or stay on its
// line (then it is shown again on its own line).
TfrmEditBookInfo* ShowEditBookInfo(Grid* receiptLines);
