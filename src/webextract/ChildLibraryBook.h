#pragma once
// The picture-book library's book lists: the catalogue searched record by record into a grid of 17
// columns (stoppable, and resumed where it stopped), records pasted from another catalogue, the grid
// saved as an .xls file. The pages come in on a worker; the window stays usable, refuses a second
// search while one runs, and stops its search when it closes.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "app/WorkWindow.h"

class FetchJob;
class FetchItems;
class FetchSource;
class Grid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmChildLibraryBook : public WorkWindow {
  Q_OBJECT
 public:
  explicit TfrmChildLibraryBook(QWidget* parent = nullptr);
  ~TfrmChildLibraryBook() override;

  QComboBox* ComboBox1;  // target library
  QLineEdit* edkeyword;
  QLineEdit* edyear1;
  QLineEdit* edyear2;
  QLineEdit* Edit2;  // "시작번호": offset of the next record
  QLineEdit* Edit3;  // "끝번호": hit count
  QLineEdit* Edit1;  // "전체페이지": start offset of the walk (hidden button)
  QPushButton* Button3;  // "검색"
  QCheckBox* CheckBox3;  // "진행중지"
  QPushButton* Button2;  // "자료다운로드"
  QPushButton* Button1;  // "검색", hidden: the walk on its own
  QLabel* Label6;        // progress
  QPlainTextEdit* Memo1;  // requested addresses; records to paste
  Grid* AdvColumnGrid1;

  void Button3Click();
  void Button2Click();
  void Button1Click();

  bool isRunning() const;
  // The grid row (counted from 1, as the title row were row 0) the next record goes to.
  int nextRow() const { return nextRow_; }

 protected:
  bool FormClose() override;

 private:
  void buildControls();
  void buildLayout();
  void wire();

  void searchCatalogue();
  void searchDetails(const QString& year1, const QString& year2);
  void parsePasted();
  // Writes a record into the grid row (counted from 1), growing the grid as needed.
  void putRecord(int row, const QStringList& cells);
  void startJob(std::unique_ptr<FetchSource> source, const FetchItems& items, std::function<void(bool cancelled)> done);
  void jobFinished(bool cancelled);
  void failed(const QString& error);
  QString baseUrl() const;

  std::unique_ptr<FetchJob> job_;
  std::function<void(bool cancelled)> done_;
  QString failure_;
  int nextRow_ = 0;
  QString total_;
  // The year range the count in "끝번호" was taken or used for, and that count; the range a run read
  // through to its count.
  std::optional<std::pair<QString, QString>> countedFor_, readThrough_;
  QString counted_;
};

extern QPointer<TfrmChildLibraryBook> frmChildLibraryBook;
