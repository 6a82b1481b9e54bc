#pragma once
// The bookstore's new-book ISBN lists: list pages fetched into a page buffer, ISBNs parsed out,
// duplicates and held titles removed, lists saved as ANSI text files. Every run blocks the window's
// commands while its pages come in (the window repaints); closing the window stops the run after the
// request under way.
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "app/CommandSwitch.h"
#include "app/WorkWindow.h"

class FetchJob;
class FetchItems;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class TfrmKyobobook : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmKyobobook(QWidget* parent = nullptr);
  ~TfrmKyobobook() override;

  // "[조건]"
  QLineEdit* Edit1;  // category number
  QLineEdit* Edit2;  // items per page
  QLineEdit* Edit3;  // first page
  QLineEdit* Edit4;  // last page
  QPushButton* Button1;  // "1.검   색" / "자동처리"
  QRadioButton* RadioButton1;  // "국내도서"
  QRadioButton* RadioButton2;  // "해외도서"
  QCheckBox* CheckBox1;  // "Process 자동처리"
  QCheckBox* CheckBox2;  // "복본 isbn제거  "
  // lists
  QPlainTextEdit* Memo1;  // category list
  QPlainTextEdit* Memo2;  // extracted list
  QPlainTextEdit* Memo5;  // integrated list
  QPlainTextEdit* Memo6;  // detail-link list (not shown)
  QLabel* LabelListCount;  // beside "목록갯수"
  QLabel* LabelCount;      // beside "추출isbn"
  QLabel* LabelSize;       // beside "데이타크기"
  QLabel* LabelProgress;   // "진행상황"
  QProgressBar* Gauge1;
  QPushButton* Button2;   // "2.파싱"
  QPushButton* Button3;   // "3.중복isbn제거"
  QPushButton* Button4;   // "4.복본isbn제거"
  QPushButton* Button5;   // "5.파일 저장"
  QPushButton* Button6;   // "6.Clear"
  QPushButton* Button7;   // "인터넷서점신간ISBN받기 "
  QPushButton* Button8;   // "인터넷서점카테고리별 신간ISBN추출"
  QPushButton* Button9;   // "상세페이지파싱"
  QPushButton* Button10;  // "<< Aladdin신간ISBN받기 >>" (hidden)
  QCheckBox* CheckBox3;   // shows the category boxes instead of the category list
  QCheckBox* CheckBoxAll;  // "전체 선택"
  QList<QCheckBox*> CategoryBoxes;  // in the order of the category table
  QGroupBox* CategoryListGroup;  // "[카테고리 목록]"
  QGroupBox* CategoryBoxGroup;   // "국내인터넷서점카테고리"

  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void Button7Click();
  void Button8Click();
  void Button9Click();
  void Button10Click();
  void CheckBox1Click();
  void CheckBox3Click();
  void CheckBoxAllClick();

  // pageBar: the bar runs over the pages (the manual search; the automatic one counts categories).
  void Searching(const QString& category, bool pageBar = false);
  void SearchingNewBook();
  void SearchingCategoryNewBook(const QString& code);
  void DupCheck();
  void MatchCheck();
  void BlankDelete();
  void Detailpageparsing();
  void DupCheckDetailpageparsing();
  void MemoLineSelect(QPlainTextEdit* memo, int n);
  // What the web window hands over for each top-level document it finishes loading.
  void HTMLCopy(const QString& bodyHtml);

  QString pageBuffer() const { return pageBuffer_; }
  QString browserBuffer() const { return browserBuffer_; }
  bool isRunning() const { return running_; }

 protected:
  void FormActivate() override;
  bool FormClose() override;

 private:
  void buildControls();
  void buildLayout();
  void wire();

  void parse();
  // "5.파일 저장": the extracted list, then the integrated list; false when the user chose not to write.
  bool saveLists();
  // Writes the list unless the file was there before the command began and the clerk will not have it
  // overwritten (asked once a command); false when not written.
  bool writeList(const QString& file, const QStringList& lines);
  // The clerk's answer about overwriting a file, taken where the save dialog asked.
  void allowWrite(const QString& file);
  void setProgress(const QString& text);
  void setLines(QPlainTextEdit* memo, const QStringList& lines);
  QStringList lines(const QPlainTextEdit* memo) const;
  // The new-product runs: "복본 isbn제거  " checked, the options off during the run and on after it.
  // The new-product list of one category (every category when code is empty) fetched, parsed and
  // cleaned, each step under its label; what names the list in the labels.
  void newProductList(const QString& code, const QString& what);
  void runNewBookCommand(const std::function<void()>& work, const QString& endLabel);
  // Fetches the addresses in order while the window repaints; each page goes to onPage. A failed page
  // throws AppError naming its address; a close of the window meanwhile ends the run.
  void fetchPages(const FetchItems& addresses, const std::function<void(const QString&)>& onPage);
  // Runs one command with the window's commands off. manual: an error is shown as the program shows
  // errors; otherwise the run's end label is set, or on an error a failure label and message.
  void runCommand(const std::function<void()>& work, const QString& endLabel);
  void setCommandsEnabled(bool on);
  QString baseUrl() const;

  std::unique_ptr<FetchJob> job_;
  QString pageBuffer_;
  QString browserBuffer_;
  bool running_ = false;
  bool closing_ = false;
  // Per command: the files (absolute) it may write, and those the clerk kept from being overwritten.
  QHash<QString, bool> mayWrite_;
  CommandSwitch commands_;
};

extern QPointer<TfrmKyobobook> frmKyobobook;
