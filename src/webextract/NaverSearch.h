#pragma once
// The Naver book search: search words by title or a list of ISBNs; found books into the grid, unknown
// ISBNs into the not-found list; the grid to the not-held list file, the not-found list to its file.
#include <QPointer>

#include "webextract/BookSearchForm.h"

class QComboBox;

class TfrmNaverSearch : public TBookSearchForm {
  Q_OBJECT
 public:
  explicit TfrmNaverSearch(QWidget* parent = nullptr);

  QComboBox* ComboBox1;  // key choice
  Grid* StringGrid1;
  QPushButton* Button2;      // "네이버 검색"
  QPushButton* Button6;      // "네이버검색목록 Clear"
  QPushButton* Button16;     // "File Load"
  QPushButton* Button17;     // "미검색 Save"
  QPushButton* Button19;     // "Full Auto"
  QPushButton* TxtFileDown;  // "Txt 다운"

  void Button2Click();
  void Button6Click();
  void Button16Click();
  void Button17Click();
  void Button19Click();
  void TxtFileDownClick();

  // The text of the notice shown before every run.
  static QString NoticeText();

 protected:
  Grid* resultGrid() const override;
  void itemSearched(int n) override;

 private:
  void buildControls();
  void buildLayout();
  void wire();
  // The search run; `then` runs after it, also when it did not start.
  void runSearch(const std::function<void()>& then);

  QList<QWidget*> quietButtons_;
};

extern QPointer<TfrmNaverSearch> frmNaverSearch;
