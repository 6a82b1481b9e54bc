#pragma once
// The MARC download work bench "마크다운로드": four pages, each with a record grid and its record memo,
// on which the user finds stored records (detail search, ISBN list search), edits them in the memo,
// the grid cells and the record editor, and applies them back to the rows and to MARCTEXT. Its tools
// (batch forms, registration numbers, exports, the editor) reach the page that is showing through
// ActiveRecordGrid() (see RecordRows.h); the editor through TMarcRowHost.
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

#include "app/WorkWindow.h"
#include "marc/editor/MarcRowHost.h"
#include "marc/record/OwnRecordWork.h"
#include "marc/workbench/BenchApply.h"
#include "marc/workbench/BenchProjects.h"
#include "marc/workbench/RecordGrid.h"
#include "marc/workbench/RecordRows.h"

class Grid;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QWidget;
class RadioGroup;
namespace MarcExport {
struct ExportBytes;
}

class TfrmMarcDown : public WorkWindow, public TRecordBench, public TMarcRowHost {
  Q_OBJECT
 public:
  explicit TfrmMarcDown(QWidget* parent = nullptr);
  ~TfrmMarcDown() override;

  // ---- pages ----
  QTabWidget* PageControl1 = nullptr;
  QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr, *TabSheet4 = nullptr;
  // The record grids and memos: page 0 AdvStringGrid2 / Memo2, 1 AdvStringGrid1 / Memo7,
  // 2 AdvStringGrid3 / Memo8, 3 AdvStringGrid4 / Memo6 (30 columns).
  TRecordGrid *AdvStringGrid1 = nullptr, *AdvStringGrid2 = nullptr, *AdvStringGrid3 = nullptr,
              *AdvStringGrid4 = nullptr;
  QPlainTextEdit *Memo2 = nullptr, *Memo7 = nullptr, *Memo8 = nullptr, *Memo6 = nullptr;

  // ---- the controls every record page carries (pages 0, 1, 2, 3) ----
  QPushButton *AdvGlassButton21, *advbtn_kyoYulgi_down, *AdvGlassButton25, *AdvGlassButton29;  // 교열지 type 다운로드
  QPushButton *AdvGlassButton22, *advbtn_mrc_down, *AdvGlassButton26, *AdvGlassButton30;       // Mrc   type 다운로드
  QPushButton *AdvGlassButton23, *advbtn_error_check, *AdvGlassButton27, *AdvGlassButton31;    // 오류체크
  QPushButton *AdvGlassButton24, *advbtn_batchauthorcodeinsert, *AdvGlassButton28, *AdvGlassButton32;  // 일괄저자기호삽입
  QPushButton *AdvDelrow, *AdvGlassButton33, *AdvGlassButton34, *AdvGlassButton35;  // remove the ticked rows
  QPushButton *AdvGlassButton6, *AdvGlassButton1, *AdvGlassButton11, *AdvGlassButton16;  // 일괄변환 고정장
  QPushButton *AdvGlassButton10, *AdvGlassButton2, *AdvGlassButton15, *AdvGlassButton20;  // 추가/수정/복사/삭제
  QPushButton *AdvGlassButton7, *AdvGlassButton3, *AdvGlassButton12, *AdvGlassButton17;   // 띄어쓰기 ,점
  QPushButton *AdvGlassButton9, *AdvGlassButton4, *AdvGlassButton14, *AdvGlassButton19;   // 등록번호 ...
  QPushButton *AdvGlassButton8, *AdvGlassButton5, *AdvGlassButton13, *AdvGlassButton18;   // 라벨프린트
  QPushButton *AdvGlassButton41, *AdvGlassButton40, *AdvGlassButton39, *AdvGlassButton38;  // 태그정렬(tag sort)
  QPushButton *Btn_NewMarc, *Button28, *Button34, *Button22;                               // 신규마크
  QPushButton *Btn_marcModUpdate, *Button27, *Button33, *Button21;                        // 수정Marc적용
  QCheckBox *Chk_DBUP, *Chk_DBUP2, *Chk_DBUP3, *Chk_DBUP4;                                 // DB저장
  QPushButton *Button25, *Button29, *Button1, *Button2;                                   // auto sizing
  RadioGroup *RadioGroup1, *RadioGroup3, *RadioGroup4, *RadioGroup5;                      // Down파일 형태
  QComboBox *End_code, *ComboBox3, *ComboBox5, *ComboBox7;                                // 레코드종단기호 (hidden)
  QComboBox *Author_code_combo, *Author_code_combo1, *Author_code_combo2, *Author_code_combo3;
  QComboBox *AdvCateSel, *AdvCateSel2, *AdvCateSel3, *AdvCateSel4;                        // class number for 090
  QLabel *Panel4, *Panel5, *Panel3;  // "저자기호 추가중..." of pages 1, 2, 3 (never shown)

  // ---- page 0 "상세검색" ----
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit7, *Edit8;
  QPushButton* AdvSearch2EXE;
  QLabel* Label48;  // the number of stored records
  QLabel* Label50;  // what the last search looked for, and its count
  QCheckBox* CheckBox2;
  QLineEdit* Edit9;

  // ---- page 1 "ISBN일괄검색" ----
  QPlainTextEdit* Memo1;  // the ISBNs to search
  QLabel* Label2;
  QPlainTextEdit* Memo3;  // the ISBNs not found
  QLabel* Label18;
  QLabel* Label4;  // rows found
  RadioGroup* RadioGroup6;  // 검색대상
  QPushButton *AdvSearchEXE, *AdvNsave;
  RadioGroup* AuthorCodeSelect;
  QPushButton *AdvGlassButton42, *AdvGlassButton43, *AdvGlassButton45, *AdvGlassButton46, *AdvGlassButton47;
  Grid* StringGrid7;  // hidden

  // ---- page 2 "공동작업등록" ----
  QLineEdit *Edit10, *Edit11;
  QPushButton *Button8, *Button9, *Button12;
  QProgressBar* Gauge2;
  QLabel *Label25, *Label26, *Label29;
  Grid* AdvStringGrid5;

  // ---- page 3 "공동작업목록조회" ----
  QLineEdit* Edit12;
  QPushButton *Button13, *Button23, *Button3, *Button4;
  QPushButton *AdvGlassButton36, *AdvGlassButton37, *AdvGlassButton44;
  QLabel *Label30, *Label40, *Label61, *Label64, *Label66, *Label68;
  Grid *AdvStringGrid6, *AdvStringGrid7;

  // ---- outside the pages ----
  QFrame* Panel2;  // DDC/LC Subject Heading
  QLineEdit* Edit13;
  QComboBox* ComboBox2;
  Grid* StringGrid5;
  RadioGroup* RadioGroup2;  // hidden
  QPushButton* Button15;
  QFrame* Panel6;  // 에러체크
  QPlainTextEdit* Memo5;
  QPushButton* Button63;
  QFrame* Panel1;  // the name of a list to save
  QLineEdit* Edit14;
  QPushButton *AdvGlassButton48, *Button6;
  QFrame* Panel7;  // the saved lists
  Grid* AdvColumnGrid1;
  QPushButton *Button7, *Button5;
  QLabel* AdvPanel1;  // 처리중입니다.....
  QStatusBar* StatusBar1;
  QLabel *StatusPanel0, *StatusPanel1, *StatusPanel2;
  QGroupBox* GroupBox1;  // 다운로드 옵션 (hidden)
  QPlainTextEdit* Memo4;
  QCheckBox *CheckBox1, *CheckBox3, *del020Tag;
  QLineEdit* Edit6;
  QComboBox* ComboBox1;

  // ---- the active page ----
  // The record grid and memo of the page that is showing (page 0 AdvStringGrid2 / Memo2, 1 AdvStringGrid1 /
  // Memo7, 2 AdvStringGrid3 / Memo8, 3 AdvStringGrid4 / Memo6); null for any other page index.
  TRecordRows* ActiveRecordGrid() override;
  TRecordPage* activePage();
  TRecordPage* page(int index);

  // ---- TMarcRowHost: the record editor's row ----
  QObject* rowHostObject() override { return this; }
  bool currentMarcRow(MarcBenchRow& row) override;
  bool writeMarcRow(const MarcBenchRow& row, const QString& record) override;
  void recordStored(const MarcBenchRow& row, const QString& record) override;
  QString storedHereBy(qint64 no, const QString& version) override;

  // ---- handlers of this window ----
  void FormCreate();
  void AdvStringGrid1Click(TRecordGrid* grid, int row);
  void AdvStringGrid4Click(int row);
  void AdvStringGrid4DblClick(int row, int col);
  void Button29Click();
  void PageControl1Changing(int leaving);
  bool Memo2KeyDown(QPlainTextEdit* memo, int key);
  void Memo1Change();
  void Memo3Change();
  void Button5Click();
  void Button6Click();
  void Button17Click();
  // The digit filter of the year and date fields (bound to no field): false when the key is refused.
  static bool Edit5KeyPress(QChar key);
  void CheckBox1Click();

  // ---- record searches ----
  void AdvSearch2EXEClick();  // detail search
  void AdvSearchEXEClick();   // ISBN list search
  void AdvNsaveClick();       // the ISBNs not found, to a text file
  void Button1Click();        // the earlier ISBN list search (bound to no control)
  void Button2Click();        // the search of the ISO record table (bound to no control)

  // ---- the apply step ----
  // Applies the active memo to the row its record came from; false when it failed or there is no such
  // row (and said why).
  bool Btn_marcModUpdateClick();
  // How an apply goes that the window makes of a record it wrote into a row (a typed cell's edits).
  struct ApplyHow {
    bool mayStore = true;   // false keeps it out of the table whatever "DB저장" says
    // Fields with data outside their subfields not asked about again: agreed to by the clerk in an earlier
    // apply of the same typed cell, or made by its edits (the punctuation a new field begins with).
    QStringList unasked;
    Bench::ApplyResult result;  // what the apply did
  };
  // Applies a record to a row of the page with this index, whatever page is showing; false when it failed
  // (and said why).
  bool applyOnPage(int pageIndex, int row, const QString& record, ApplyHow* how = nullptr);
  // The row the page's memo record came from; -1, and the user told so, when there is none.
  int memoRowOf(TRecordPage* p);
  QCheckBox* storeBox(int pageIndex);

  // ---- cell edits carried into the record ----
  // Rewrites subfield Sub of the first field Tag (" ": the illustration codes of 008) of row sRow of
  // the active grid with Str (empty: removes it), shows the record in the memo and applies it. Returns
  // why the record could not take the edit (column 21 then stays as it was); empty when it did.
  QString MarcEdit(const QString& Tag, QChar Sub, int sRow, const QString& Str);
  // The same on the page with this index; *applied tells whether the apply step that followed succeeded.
  // how (in and out) as for applyOnPage, with the fields the edit made added to how->unasked; when the
  // clerk said no to the record (NotApplied), column 21 and the memo are put back as they were.
  QString marcEditOn(int pageIndex, const QString& tag, QChar code, int row, const QString& value,
                     bool* applied = nullptr, ApplyHow* how = nullptr);
  // A value typed into a cell of a row (before: what the cell showed), carried into its record; when the
  // clerk said no to the record, the cell is put back too.
  void cellEditOn(int pageIndex, int row, int col, const QString& before = {});
  // An ISBN typed into the ISBN cell of a row (before: what the cell showed): kept where the row's work list
  // stores it, put back elsewhere with a message; the status says which.
  void isbnTypedOn(int pageIndex, int row, const QString& before);

  // ---- operations whose work is still to come; each does nothing yet ----
  void advbtn_kyoYulgi_downClick();
  void advbtn_mrc_downClick();
  void BtnMarcDownClick();
  void advbtn_error_checkClick();
  void Button10Click();
  void AdvDelrowClick();
  void btnDelMarcClick();
  void advbtn_batchauthorcodeinsertClick();
  void Button14Click();
  void AdvGlassButton1Click();
  void AdvGlassButton2Click();
  void AdvGlassButton3Click();
  void AdvGlassButton4Click();
  void Button16Click();
  void AdvGlassButton5Click();
  void AdvGlassButton38Click();
  void Btn_NewMarcClick();
  void AdvGlassButton36Click();
  void AdvGlassButton37Click();
  void AdvGlassButton42Click();
  void AdvGlassButton44Click();
  void Edit13Change();
  void StringGrid5DblClick();
  void Button15Click();
  void Button63Click();
  void AdvGlassButton46Click();
  void AdvGlassButton47Click();
  void AdvGlassButton48Click();
  void AdvColumnGrid1DblClick();
  void Button7Click();
  void Button8Click();
  void Button9Click();
  void Button12Click();
  void Button13Click();
  void AdvStringGrid6Click(int row);
  void Button4Click();
  void Button3Click();
  void Button21Click();
  void Button23Click();
  void Button35Click();
  // The open project's work rows into AdvStringGrid4, and what the grid read of their stored records.
  void showWorkRows(const QString& code);
  void AdvStringGrid1EditCellDone(TRecordGrid* grid, int row, int col);

  // The overlay "처리중입니다....." shown and painted now, or hidden.
  void showBusy(bool on);
  // The message panel of the status bar.
  void setStatusText(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct PageParts;
  QWidget* buildRecordPage(int index, QWidget* top);
  QWidget* buildPage0();
  QWidget* buildPage1();
  QWidget* buildPage2();
  QWidget* buildPage3();
  void buildPanels();
  void buildStatus();
  void wire();
  void wirePage(int index);
  void openLookupPanel(const QString& text);
  // Fills the grid of a search from its rows, numbering column 1; the grid keeps one empty row when
  // none came.
  void showFound(TRecordGrid* grid, const Rows& rows);
  // The ISBN list search over these lines into AdvStringGrid1: skipEmpty leaves out blank lines (else
  // each gives a row without record), myOffice keeps to the login office.
  void runIsbnList(const QStringList& lines, bool skipEmpty, bool myOffice, bool trimAll);
  void placeOverlay();
  // The ISO 2709 file of the ticked rows; needAuthorMarks refuses rows without an author mark.
  void writeIsoFile(bool needAuthorMarks);
  // Asks for the file (suffix appended when missing, the question when it exists) and writes it whole;
  // leftOut, when not empty, follows the done text.
  void writeExport(const MarcExport::ExportBytes& out, const QString& suffix, const QString& existsQuestion,
                   const QString& leftOut = {});
  void removeTickedRows(bool renumber);
  void showSavedLists();
  // The list of the row the clerk picked in the list grid; false when none is picked, or the empty row shown
  // when there is no list.
  bool selectedList(int& number, QString& name) const;
  // The state of each list the list grid shows, by its number as shown.
  QHash<QString, QString> listStates_;

  // What the window stored itself, row by row and by its editor; the pages name it in their questions.
  TStoredHere storedHere_{QStringLiteral("마크다운로드 창")};
  std::array<TRecordPage*, 4> pages_{};
  int shownPage_ = 0;
  // Page 2's sheet as its records were looked up: the sheets loaded so far, the load the last look-up
  // ran on, and how many of that sheet's rows it went through.
  int sheetLoads_ = 0;
  int lookedUpLoad_ = -1;
  int lookUpTotal_ = 0, lookedUpRows_ = 0;
  // The last ISBN list search on page 1: the ISBNs it was to search and those it went through. Memo3
  // holds the misses of a whole search only when they are equal.
  int isbnListTotal_ = 0, isbnListDone_ = 0;
  // What page 3's work grid read of its project's stored rows, and since wrote there itself.
  Bench::WorkListRead workRead_;
  // The station's updates of stored records the rows read, made in its other windows.
  void followOwnWork();
  std::unique_ptr<MarcText::OwnRecordWatch> ownWork_;
};

extern QPointer<TfrmMarcDown> frmMarcDown;

// Where a row the editor was opened on stands: the page and the row's handle.
struct BenchRowPlace {
  int page = -1;
  QPersistentModelIndex row;
};
Q_DECLARE_METATYPE(BenchRowPlace)
