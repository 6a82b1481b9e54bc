#pragma once
// The book-information prototype: a book list loaded from a workbook into a grid, then the bookstore's
// search page requested for each row's title, author and publisher, with the request and the raw page
// written into the log. The requests run on a worker the window owns; closing the window stops it.
#include <QPointer>
#include <memory>

#include "app/WorkWindow.h"

class FetchJob;
class Grid;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TfrmBookinfoExt : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmBookinfoExt(QWidget* parent = nullptr);
  ~TfrmBookinfoExt() override;

  QLineEdit* Excel_file;
  QPushButton* Btn_ExcelLoad;  // "파일불러오기"
  QLabel* Lb_ExcelTotalcount;
  QLabel* Lb_ExcelLoadcount;
  QPushButton* Button2;  // "검색시작"
  QPushButton* Button1;  // "엑셀다운로드" (no action)
  Grid* StringGrid1;
  QPlainTextEdit* Memo1;
  QProgressBar* Gauge1;

  void FormCreate();
  void Btn_ExcelLoadClick();
  void Button2Click();

  bool isRunning() const;

 protected:
  bool FormClose() override;

 private:
  void buildControls();
  void buildLayout();
  void wire();

  std::unique_ptr<FetchJob> job_;
};

extern QPointer<TfrmBookinfoExt> frmBookinfoExt;
