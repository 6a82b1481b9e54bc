#pragma once
// The base of the two book-search windows: the word and ISBN lists, their counters, the stored
// not-found words, the run log, and the search run, which a FetchJob carries out item by item while
// the window shows its progress. The window's commands are off while a run goes on (a second start is
// refused); closing the window cancels the run, and no result arrives after that.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "app/CommandSwitch.h"
#include "app/WorkWindow.h"
#include "webextract/BookSearchCommon.h"

class FetchJob;
class FetchSource;
class Grid;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class RadioGroup;

class TBookSearchForm : public WorkWindow {
  Q_OBJECT
 public:
  ~TBookSearchForm() override;

  RadioGroup* RadioGroup1;  // "검색구분"; index 1 is the ISBN list in both windows
  QPlainTextEdit* Memo4;    // search words
  QPlainTextEdit* Memo1;    // ISBN list
  QPlainTextEdit* Memo2;    // ISBNs the service did not find
  QPlainTextEdit* Memo3;    // the run log
  QLineEdit* Edit1;         // the loaded list file
  QLabel* Label7;           // lines of the current list
  QLabel* Label8;           // result rows
  QLabel* Label24;          // items searched
  QLabel* Label14;          // not-found ISBNs
  QProgressBar* Gauge1;
  QLabel* Panel1;           // message panel, hidden at rest
  QPushButton* Button10;    // "미검색자료 Load"
  QPushButton* Button11;    // "검색어모두삭제"
  QPushButton* Button13;    // "자료수세기"
  QPushButton* Button14;    // "isbn변환"
  QPushButton* Button15;    // "중복체크"
  QPushButton* Button18;    // "All Clear"

  void FormCreate();
  void RadioGroup1Click();
  void Button10Click();
  void Button11Click();
  void Button13Click();
  void Button14Click();
  void Button15Click();
  void Button18Click();
  void Memo4Change();
  void DupChangIsbnCheck();

  bool isRunning() const;
  // The run log file this window writes ("result_process.log" in the program folder).
  QString runLogPath() const { return runLog_; }

 protected:
  TBookSearchForm(const QStringList& modes, QWidget* parent);

  virtual Grid* resultGrid() const = 0;
  bool isbnMode() const;

  // Widgets shown only in ISBN mode, and only in the other modes.
  QList<QWidget*> isbnOnly_;
  QList<QWidget*> wordOnly_;

  // The lists of both modes: the words (word modes); the ISBN list, the arrow and the not-found list
  // (under notFoundTitle when there is one) with the file path below (ISBN mode); each mode's side
  // layout (may be null) beside them.
  QGridLayout* buildLists(const QString& notFoundTitle, QLayout* wordSide, QLayout* isbnSide);
  // The counter row: list lines, result rows, items searched and (ISBN mode) not-found ISBNs.
  QHBoxLayout* buildCounters(const QString& resultCaption, const QString& notFoundCaption);

  // The start of a search run: progress 0, the grid emptied to one row, no result rows, numbering
  // from 1.
  void resetRun();
  // The run itself: the job walks the lines. `done` runs on the main thread after the run's end steps
  // (not when the window closed meanwhile). False when a run is already going on.
  bool startRun(std::unique_ptr<FetchSource> source, const QStringList& lines, std::function<void()> done = {});
  // A result row at the end of the grid: the running number, then cells from column 1.
  void addResultRow(const QStringList& cells);
  // The run's count of searched items: Naver shows the item's number, Aladin counts up.
  virtual void itemSearched(int n) = 0;
  // The ISBNs of the last run that failed.
  QStringList failedItems() const;

  // Appends a line to the run log and shows the log, scrolled to its end.
  void appendRunLog(const QString& line);
  void showRunLog();
  void notFoundIsbn(const QString& isbn);
  void logRequest(const QString& maskedRequest);
  // The sink a fetch source of this window hands its results to: requests into Memo3, raw answers
  // in a message box, rows into the grid, unknown ISBNs into Memo2.
  BookSearch::Sink resultSink();

  // Main-thread loops that let the window repaint between rows (the catalogue save, a workbook
  // load): closing the window meanwhile stops the loop after its row, and the window closes then.
  class Loop {
   public:
    explicit Loop(TBookSearchForm* f);
    ~Loop();
    // Repaints and handles input; false once the window was asked to close.
    bool yield();

   private:
    TBookSearchForm* f_;
  };
  bool FormClose() override;
  void resizeEvent(QResizeEvent* e) override;

  int runningNumber_ = 1;

 private:
  void endRun(bool cancelled);
  void setCommandsEnabled(bool on);

  std::unique_ptr<FetchJob> job_;
  std::function<void()> done_;
  int lineCount_ = 0;
  CommandSwitch commands_;
  QString runLog_;
  bool looping_ = false;
  bool closeAfterLoop_ = false;
};

// "n 건" texts and friends shared by the search windows.
namespace BookSearch {
// The closing message of a run that had failures (empty when none failed).
QString FailureMessage(const QStringList& lines);
}  // namespace BookSearch
