/*
 * Builds the four-tab MARC download window: detail search, ISBN list search, project registration
 * and project list. Each tab is made by buildRecordPage from the same fourteen-action button
 * table, and each gets a record grid with its memo, a store tick, a file-form choice and
 * classification combos. The grid and memo are wrapped in a TRecordPage held in pages_, and the
 * handlers reach a page through page() or activePage(), so one handler serves the same button on
 * every tab. Searches fill grids while BusyScope keeps the overlay up, and the apply step sends
 * the memo's record through ApplyRecord for the row the memo was loaded from, optionally storing
 * it. The constructor must build the pages before wire() and followOwnWork() read the member
 * pointers they assign. storedHere_ is shared by all pages and records which stored versions this
 * window's editor wrote.
 */
#include "marc/workbench/MarcDown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "app/DM.h"
#include "app/GlobalVar.h"
#include "app/ProgressPacer.h"
#include "app/Panel.h"
#include "app/RadioGroup.h"
#include "common/Unit4.h"
#include "marc/editor/MakeMarc.h"
#include "marc/record/OwnRecordWork.h"
#include "marc/record/RecordMemo.h"
#include "marc/workbench/BenchApply.h"
#include "marc/workbench/BenchLookup.h"
#include "marc/workbench/BenchSearch.h"
#include "platform/AnsiFile.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"

QPointer<TfrmMarcDown> frmMarcDown;

using namespace Bench;

namespace {

// Not owned here. While non-null, RecordBench() returns it instead of the window;
// SetRecordBench(nullptr) restores the window.
TRecordBench* gStandIn = nullptr;

// The label is parented to the given widget, so it is deleted along with that widget and needs no
// other owner.
QLabel* Caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

// Built once, on the first call, and shared by every page's author combo and by ComboBox1. List
// order is item order, so index 2, set on page 0 in FormCreate, picks the third table.
const QStringList& AuthorTables() {
  // Entry order matters: FormCreate selects by index, and ComboBox1 selects by text, so renaming
  // or reordering changes both defaults.
  static const QStringList t = {QStringLiteral("이재철 2표"),    QStringLiteral("이재철 5표"),
                                QStringLiteral("이재철 6표"),    QStringLiteral("장일세"),
                                QStringLiteral("CURTER_SANBORN"), QStringLiteral("동양서저자기호")};
  return t;
}

// Page 0 gets the short caption and every other page gets the long one; any value but 0, including
// out-of-range ones, takes the long text.
QString SortingCaption(int page) {
  return page == 0 ? QStringLiteral("* Sorting : 타이틀 click, 복합 Sorting  Shift + left click ")
                   : QStringLiteral("* Sorting : 컬럼의 타이틀을 left click, 복합 Sorting 하려면 Shift + left click 하세요.");
}

// Keeps the overlay up for the length of a search, also when it fails.
class BusyScope {
 public:
  // The overlay is shown as soon as the scope opens and hidden in the destructor, which also runs
  // during stack unwinding.
  explicit BusyScope(TfrmMarcDown* w) : w_(w) { w_->showBusy(true); }
  ~BusyScope() { w_->showBusy(false); }
  // Copying is deleted because a copy's destructor would hide the overlay while the original scope
  // is still open.
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  TfrmMarcDown* w_;
};

}  // namespace

TRecordBench* RecordBench() {
  if (gStandIn) return gStandIn;
  return frmMarcDown.data();
}

void SetRecordBench(TRecordBench* standIn) { gStandIn = standIn; }

// The controls every record page carries, in the order of the pages.
struct TfrmMarcDown::PageParts {
  // Pointers to members let one table row name the same action's button slot on all four pages;
  // index i of member, name and caption is page i.
  QPushButton* TfrmMarcDown::* member[4];
  const char* name[4];
  const char* caption[4];
};

// The order of construction is needed. The buildPageN calls assign the grid, memo and button
// members, which buildStatus, buildPanels and wire() do not create themselves. FormCreate runs
// after wire(), so the defaults it sets go through the connected handlers like user changes.
// followOwnWork comes last because its callbacks capture the four grids.
TfrmMarcDown::TfrmMarcDown(QWidget* parent) : WorkWindow(parent) {
  setWindowTitle(QStringLiteral("마크다운로드"));
  resize(1270, 750);
  PageControl1 = Named(new QTabWidget(this), "PageControl1");
  PageControl1->addTab(buildPage0(), QStringLiteral("상세검색"));
  PageControl1->addTab(buildPage1(), QStringLiteral("ISBN일괄검색"));
  PageControl1->addTab(buildPage2(), QStringLiteral("공동작업등록"));
  PageControl1->addTab(buildPage3(), QStringLiteral("공동작업목록조회"));
  // The status bar is built before the root layout adds StatusBar1, which must already exist at
  // that point.
  buildStatus();
  auto* root = new QVBoxLayout(this);
  // The bottom margin is zero so the status bar sits flush with the window's lower edge.
  root->setContentsMargins(4, 4, 4, 0);
  root->setSpacing(2);
  root->addWidget(PageControl1, 1);
  root->addWidget(StatusBar1);
  // Panels are created after the page layouts, so they are child widgets outside any layout and
  // float above the pages.
  buildPanels();
  wire();
  FormCreate();
  followOwnWork();
}

TfrmMarcDown::~TfrmMarcDown() {
  // Released first, while the grids its callbacks capture still exist. The grids and memos are
  // child widgets that the base class destroys later.
  ownWork_.reset();
  // pages_ holds raw pointers made with new in buildRecordPage, so they are deleted here.
  // storedHere_, which each page points at, is a member and outlives this loop.
  for (TRecordPage* p : pages_) delete p;
}

void TfrmMarcDown::followOwnWork() {
  // Stored records written by this window and its editor are its own rows' to name (TStoredHere); the
  // station's other windows' updates move the rows that read them. The project page's rows are the
  // project's copies, which its save stores as they are: they only hold what they read, and their store
  // names the work.
  const std::array<TRecordGrid*, 4> grids{AdvStringGrid2, AdvStringGrid1, AdvStringGrid3, AdvStringGrid4};
  // Three callbacks: whether any of the four grids holds record no, whether any holds a record at
  // all, and a write handed to grids 0 to 2. The project grid, index 3, is therefore consulted but
  // never rewritten by another window's store.
  ownWork_ = std::make_unique<MarcText::OwnRecordWatch>(
      Db(), this,
      [grids](qint64 no) {
        // any_of stops at the first grid that holds the number, so later grids are not asked.
        return std::any_of(grids.begin(), grids.end(), [no](const TRecordGrid* g) { return g->holdsRecord(no); });
      },
      [grids] { return std::any_of(grids.begin(), grids.end(), [](const TRecordGrid* g) { return g->holdsAnyRecord(); }); },
      [grids](const MarcText::OwnRecordWrite& write) {
        // The array lists the grids in page order, so page index and array index coincide; for
        // example, page 1 is AdvStringGrid1.
        for (int page = 0; page < 3; ++page) grids[static_cast<size_t>(page)]->followOwnWrite(write);
      });
}

// ---- building ----

QWidget* TfrmMarcDown::buildRecordPage(int i, QWidget* top) {
  // Precondition: top must already be parented to the page's tab sheet. The whole page is laid out
  // on that sheet, which is also the return value.
  QWidget* pageWidget = top->parentWidget();
  // Each entry is one action and its three arrays are indexed by page. The table is static, so it
  // is built once for the four calls. Captions differ per page only in a few rows, such as the
  // delete row and the mod-update row.
  static const PageParts kButtons[] = {
      {{&TfrmMarcDown::AdvGlassButton21, &TfrmMarcDown::advbtn_kyoYulgi_down, &TfrmMarcDown::AdvGlassButton25,
        &TfrmMarcDown::AdvGlassButton29},
       {"AdvGlassButton21", "advbtn_kyoYulgi_down", "AdvGlassButton25", "AdvGlassButton29"},
       {"교열지 type 다운로드", "교열지 type 다운로드", "교열지 type 다운로드", "교열지 type 다운로드"}},
      {{&TfrmMarcDown::AdvGlassButton22, &TfrmMarcDown::advbtn_mrc_down, &TfrmMarcDown::AdvGlassButton26,
        &TfrmMarcDown::AdvGlassButton30},
       {"AdvGlassButton22", "advbtn_mrc_down", "AdvGlassButton26", "AdvGlassButton30"},
       {"Mrc   type 다운로드", "Mrc   type 다운로드", "Mrc   type 다운로드", "Mrc   type 다운로드"}},
      {{&TfrmMarcDown::AdvGlassButton23, &TfrmMarcDown::advbtn_error_check, &TfrmMarcDown::AdvGlassButton27,
        &TfrmMarcDown::AdvGlassButton31},
       {"AdvGlassButton23", "advbtn_error_check", "AdvGlassButton27", "AdvGlassButton31"},
       {"오류체크", "오류체크", "오류체크", "오류체크"}},
      {{&TfrmMarcDown::AdvGlassButton24, &TfrmMarcDown::advbtn_batchauthorcodeinsert,
        &TfrmMarcDown::AdvGlassButton28, &TfrmMarcDown::AdvGlassButton32},
       {"AdvGlassButton24", "advbtn_batchauthorcodeinsert", "AdvGlassButton28", "AdvGlassButton32"},
       {"일괄저자기호삽입", "일괄저자기호삽입", "일괄저자기호삽입", "일괄저자기호삽입"}},
      {{&TfrmMarcDown::AdvGlassButton41, &TfrmMarcDown::AdvGlassButton40, &TfrmMarcDown::AdvGlassButton39,
        &TfrmMarcDown::AdvGlassButton38},
       {"AdvGlassButton41", "AdvGlassButton40", "AdvGlassButton39", "AdvGlassButton38"},
       {"태그정렬(tag sort)", "태그정렬(tag sort)", "태그정렬(tag sort)", "태그정렬(tag sort)"}},
      {{&TfrmMarcDown::AdvDelrow, &TfrmMarcDown::AdvGlassButton33, &TfrmMarcDown::AdvGlassButton34,
        &TfrmMarcDown::AdvGlassButton35},
       {"AdvDelrow", "AdvGlassButton33", "AdvGlassButton34", "AdvGlassButton35"},
       {"선택한 행 삭제", "선택한 행 삭제(다수)", "체크된 행 제거(다수)", "체크된 행 제거(다수)"}},
      {{&TfrmMarcDown::Button25, &TfrmMarcDown::Button29, &TfrmMarcDown::Button1, &TfrmMarcDown::Button2},
       {"Button25", "Button29", "Button1", "Button2"},
       {"auto sizing", "auto sizing", "auto sizing", "auto sizing"}},
      {{&TfrmMarcDown::AdvGlassButton6, &TfrmMarcDown::AdvGlassButton1, &TfrmMarcDown::AdvGlassButton11,
        &TfrmMarcDown::AdvGlassButton16},
       {"AdvGlassButton6", "AdvGlassButton1", "AdvGlassButton11", "AdvGlassButton16"},
       {"일괄변환 고정장", "일괄변환 고정장", "일괄변환 고정장", "일괄변환 고정장"}},
      {{&TfrmMarcDown::AdvGlassButton10, &TfrmMarcDown::AdvGlassButton2, &TfrmMarcDown::AdvGlassButton15,
        &TfrmMarcDown::AdvGlassButton20},
       {"AdvGlassButton10", "AdvGlassButton2", "AdvGlassButton15", "AdvGlassButton20"},
       {"일괄변환                   추가/수정/복사/삭제", "일괄변환                   추가/수정/복사/삭제  DLS로변환",
        "일괄변환                   추가/수정/복사/삭제", "일괄변환                   추가/수정/복사/삭제"}},
      {{&TfrmMarcDown::AdvGlassButton7, &TfrmMarcDown::AdvGlassButton3, &TfrmMarcDown::AdvGlassButton12,
        &TfrmMarcDown::AdvGlassButton17},
       {"AdvGlassButton7", "AdvGlassButton3", "AdvGlassButton12", "AdvGlassButton17"},
       {"일괄변환                   띄어쓰기 ,점 추가/삭제", "일괄변환                   띄어쓰기 ,점 추가/삭제",
        "일괄변환                   띄어쓰기 ,점 추가/삭제", "일괄변환                   띄어쓰기 ,점 추가/삭제"}},
      {{&TfrmMarcDown::AdvGlassButton9, &TfrmMarcDown::AdvGlassButton4, &TfrmMarcDown::AdvGlassButton14,
        &TfrmMarcDown::AdvGlassButton19},
       {"AdvGlassButton9", "AdvGlassButton4", "AdvGlassButton14", "AdvGlassButton19"},
       {"등록번호,수서번호,   가격업데이트", "등록번호,수서번호, 별치기호, 가격수정", "등록번호,수서번호,   가격업데이트",
        "등록번호,수서번호,   가격업데이트"}},
      {{&TfrmMarcDown::AdvGlassButton8, &TfrmMarcDown::AdvGlassButton5, &TfrmMarcDown::AdvGlassButton13,
        &TfrmMarcDown::AdvGlassButton18},
       {"AdvGlassButton8", "AdvGlassButton5", "AdvGlassButton13", "AdvGlassButton18"},
       {"라벨프린트", "라벨프린트", "라벨프린트", "라벨프린트"}},
      {{&TfrmMarcDown::Btn_NewMarc, &TfrmMarcDown::Button28, &TfrmMarcDown::Button34, &TfrmMarcDown::Button22},
       {"Btn_NewMarc", "Button28", "Button34", "Button22"},
       {"신규마크", "신규마크", "신규마크", "신규마크"}},
      {{&TfrmMarcDown::Btn_marcModUpdate, &TfrmMarcDown::Button27, &TfrmMarcDown::Button33, &TfrmMarcDown::Button21},
       {"Btn_marcModUpdate", "Button27", "Button33", "Button21"},
       {"수정Marc적용", "수정Marc업데이트", "수정Marc적용", "수정Marc적용"}},
  };
  // This equals 14 with the table as written; the loop below and the static_assert both depend on
  // it.
  constexpr int kButtonCount = static_cast<int>(sizeof(kButtons) / sizeof(kButtons[0]));

  // The record grid and memo.
  TRecordGrid* grid = nullptr;
  QPlainTextEdit* memo = nullptr;
  // These name arrays are indexed by i, so i must be 0 to 3. The switch that follows sends any
  // other value to the page 3 members.
  const char* gridName[] = {"AdvStringGrid2", "AdvStringGrid1", "AdvStringGrid3", "AdvStringGrid4"};
  const char* memoName[] = {"Memo2", "Memo7", "Memo8", "Memo6"};
  // Page 3 uses the kWorkCols layout and the others use kRecordCols. The second argument is true
  // only for page 1.
  grid = Named(new TRecordGrid(i == 3 ? kWorkCols : kRecordCols, i == 1, pageWidget), gridName[i]);
  memo = Named(new TRecordMemo(pageWidget), memoName[i]);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Key presses in the memo now pass through eventFilter, which turns F3 and Escape into the
  // lookup panel's open and close.
  memo->installEventFilter(this);
  grid->setRecordMemo(memo);
  switch (i) {
    case 0: AdvStringGrid2 = grid; Memo2 = memo; break;
    case 1: AdvStringGrid1 = grid; Memo7 = memo; break;
    case 2: AdvStringGrid3 = grid; Memo8 = memo; break;
    default: AdvStringGrid4 = grid; Memo6 = memo; break;
  }
  const char* tabCaption[] = {"상세검색", "ISBN일괄검색", "공동작업등록", "공동작업목록조회"};
  // Every page receives the address of the single storedHere_, so a store noted through one page
  // is visible to all four.
  pages_[static_cast<size_t>(i)] = new TRecordPage(grid, memo, &storedHere_, QString::fromUtf8(tabCaption[i]));

  // The buttons, the file form and the choices.
  QWidget* tools = new QWidget(pageWidget);
  auto* g = new QGridLayout(tools);
  g->setContentsMargins(0, 0, 0, 0);
  g->setHorizontalSpacing(4);
  g->setVerticalSpacing(3);
  // Three rows of buttons; the three long captions share one column.
  static const int kPlace[][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 4},
                                  {0, 2}, {1, 2}, {2, 2}, {0, 3}, {1, 3}, {2, 3}, {0, 4}};
  // This makes adding a button without a place a compile error. For example, entry 6, auto sizing,
  // goes to row 1 column 4, and entry 13, mod-update, to row 0 column 4; row 2 of column 4 is
  // taken by the store tick below.
  static_assert(sizeof(kPlace) / sizeof(kPlace[0]) == sizeof(kButtons) / sizeof(kButtons[0]));
  for (int b = 0; b < kButtonCount; ++b) {
    auto* button = Named(new QPushButton(QString::fromUtf8(kButtons[b].caption[i]), tools), kButtons[b].name[i]);
    // Assigns the window member for this page, for example AdvGlassButton25 when i is 2 and b is
    // 0. wirePage later reads these members to connect them.
    this->*(kButtons[b].member[i]) = button;
    g->addWidget(button, kPlace[b][0], kPlace[b][1]);
  }
  const char* storeName[] = {"Chk_DBUP", "Chk_DBUP2", "Chk_DBUP3", "Chk_DBUP4"};
  auto* store = Named(new QCheckBox(QStringLiteral("DB저장"), tools), storeName[i]);
  // Pages 2 and 3 keep theirs hidden, so their apply never stores.
  store->setVisible(i < 2);
  const char* radioName[] = {"RadioGroup1", "RadioGroup3", "RadioGroup4", "RadioGroup5"};
  auto* form = Named(new RadioGroup(QStringLiteral("Down파일 형태"),
                                    {QStringLiteral("ANSI"), QStringLiteral("UNICODE(default)"), QStringLiteral("UTF-16")},
                                    tools, Qt::Vertical),
                     radioName[i]);
  // Index 1, the UNICODE choice, is the default on every page.
  form->setItemIndex(1);
  const char* endName[] = {"End_code", "ComboBox3", "ComboBox5", "ComboBox7"};
  auto* endMark = Named(new QComboBox(tools), endName[i]);
  endMark->addItems({QStringLiteral("종단기호 '&'"), QStringLiteral("종단기호 '↔'")});
  // No end mark is chosen, and the combo is hidden so the user cannot pick one here.
  endMark->setCurrentIndex(-1);
  endMark->hide();
  const char* authorName[] = {"Author_code_combo", "Author_code_combo1", "Author_code_combo2", "Author_code_combo3"};
  auto* author = Named(new QComboBox(tools), authorName[i]);
  author->addItems(AuthorTables());
  // Starts with nothing chosen so that the placeholder shows; FormCreate later picks index 2 for
  // page 0 only.
  author->setCurrentIndex(-1);
  author->setPlaceholderText(QStringLiteral("저자기호표"));
  const char* cateName[] = {"AdvCateSel", "AdvCateSel2", "AdvCateSel3", "AdvCateSel4"};
  auto* cate = Named(new QComboBox(tools), cateName[i]);
  cate->addItems({QStringLiteral("선택안함"), QStringLiteral("KDC"), QStringLiteral("DDC")});
  cate->setCurrentIndex(0);
  cate->setToolTip(QStringLiteral(
      "위의 테이블에서 분류기호를 수정할 때 마크의 090tag에 적용할 분류기호 종류를 선택합니다."));
  // Hidden only on page 2; pages 0, 1 and 3 show the classification choice.
  cate->setVisible(i != 2);
  g->addWidget(store, 2, 4);
  g->addWidget(endMark, 2, 5);
  // The file-form group spans the three button rows, and the stretch on column 7 keeps all columns
  // packed to the left.
  g->addWidget(form, 0, 6, 3, 1);
  g->setColumnStretch(7, 1);
  switch (i) {
    case 0: Chk_DBUP = store; RadioGroup1 = form; End_code = endMark; Author_code_combo = author; AdvCateSel = cate; break;
    case 1: Chk_DBUP2 = store; RadioGroup3 = form; ComboBox3 = endMark; Author_code_combo1 = author; AdvCateSel2 = cate; break;
    case 2: Chk_DBUP3 = store; RadioGroup4 = form; ComboBox5 = endMark; Author_code_combo2 = author; AdvCateSel3 = cate; break;
    default: Chk_DBUP4 = store; RadioGroup5 = form; ComboBox7 = endMark; Author_code_combo3 = author; AdvCateSel4 = cate; break;
  }
  if (i > 0) {
    // The panel of the author-mark pass that the overlay replaced.
    auto* busy = new QLabel(QStringLiteral("저자기호 추가중..."), pageWidget);
    // Only pages 1 to 3 get this label: page 1 fills Panel4, page 2 fills Panel5 and page 3 fills
    // Panel3.
    busy->hide();
    (i == 1 ? Panel4 : i == 2 ? Panel5 : Panel3) = busy;
  }

  // Grid and memo share the width 3:1 as the window grows, starting from 900 and 330 pixels.
  auto* split = new QSplitter(Qt::Horizontal, pageWidget);
  split->addWidget(grid);
  split->addWidget(memo);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  split->setSizes({900, 330});

  // This layout is installed on the tab sheet itself. From top to bottom: the page's own search
  // controls, the sorting caption row, the splitter (the only part that stretches) and the tool
  // grid.
  auto* box = new QVBoxLayout(pageWidget);
  box->setContentsMargins(4, 4, 4, 4);
  box->setSpacing(3);
  box->addWidget(top);
  // The sorting caption, and the choices that go with the grid's columns.
  auto* caption = new QHBoxLayout;
  caption->addWidget(new QLabel(SortingCaption(i), pageWidget));
  caption->addStretch();
  caption->addWidget(author);
  caption->addWidget(cate);
  box->addLayout(caption);
  box->addWidget(split, 1);
  box->addWidget(tools);
  return pageWidget;
}

// Builds the detail search fields over page 0; the seven line edits are read by AdvSearch2EXEClick
// and Button2Click.
QWidget* TfrmMarcDown::buildPage0() {
  TabSheet1 = Named(new QWidget, "TabSheet1");
  QWidget* top = new QWidget(TabSheet1);
  Edit1 = Named(new QLineEdit(top), "Edit1");
  Edit2 = Named(new QLineEdit(top), "Edit2");
  Edit3 = Named(new QLineEdit(top), "Edit3");
  Edit4 = Named(new QLineEdit(top), "Edit4");
  Edit5 = Named(new QLineEdit(top), "Edit5");
  // The year takes at most four characters and the two work dates eight, matching the yyyymmdd
  // placeholder.
  Edit5->setMaxLength(4);
  Edit7 = Named(new QLineEdit(top), "Edit7");
  Edit8 = Named(new QLineEdit(top), "Edit8");
  Edit7->setMaxLength(8);
  Edit8->setMaxLength(8);
  Edit7->setPlaceholderText(QStringLiteral("yyyymmdd"));
  Edit8->setPlaceholderText(QStringLiteral("yyyymmdd"));
  AdvSearch2EXE = Named(new QPushButton(QStringLiteral("검색실행"), top), "AdvSearch2EXE");
  Label48 = Named(new QLabel(top), "Label48");
  Label50 = Named(new QLabel(top), "Label50");
  CheckBox2 = Named(new QCheckBox(QStringLiteral("다운로드할때 040 Tag의 작성자 추가/수정"), top), "CheckBox2");
  Edit9 = Named(new QLineEdit(top), "Edit9");
  // Starts disabled; nothing in this file enables it.
  Edit9->setEnabled(false);
  auto* g = new QGridLayout(top);
  g->setContentsMargins(0, 0, 0, 0);
  AddField(g, 0, 0, QStringLiteral("ISBN"), Edit1);
  AddField(g, 0, 1, QStringLiteral("서명"), Edit2);
  AddField(g, 0, 2, QStringLiteral("저자"), Edit3);
  AddField(g, 0, 3, QStringLiteral("출판사"), Edit4);
  AddField(g, 1, 0, QStringLiteral("출판년도"), Edit5);
  AddField(g, 1, 1, QStringLiteral("작업일"), Edit7);
  AddField(g, 1, 2, QStringLiteral("~"), Edit8);
  g->addWidget(AdvSearch2EXE, 1, 7);
  g->addWidget(Caption(QStringLiteral("전체 마크 수:"), top), 2, 0);
  g->addWidget(Label48, 2, 1);
  g->addWidget(Label50, 2, 2, 1, 4);
  auto* option = new QHBoxLayout;
  option->addWidget(CheckBox2);
  option->addWidget(Edit9);
  g->addLayout(option, 2, 6, 1, 2);
  // The tab sheet comes back from buildRecordPage with the record grid and tools added beneath
  // these fields.
  return buildRecordPage(0, top);
}

// Builds the ISBN list page: Memo1 holds the ISBNs to search and Memo3 collects the misses, each
// with a count label.
QWidget* TfrmMarcDown::buildPage1() {
  TabSheet2 = Named(new QWidget, "TabSheet2");
  QWidget* top = new QWidget(TabSheet2);
  Memo1 = Named(new QPlainTextEdit(top), "Memo1");
  Memo3 = Named(new QPlainTextEdit(top), "Memo3");
  for (QPlainTextEdit* m : {Memo1, Memo3}) {
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Both memos keep a fixed height so that the record grid below takes the remaining space.
    m->setFixedHeight(96);
  }
  // The counts start at "0". Memo1Change and Memo3Change rewrite Label2 and Label18, and
  // runIsbnList rewrites Label4.
  Label2 = Named(new QLabel(QStringLiteral("0"), top), "Label2");
  Label18 = Named(new QLabel(QStringLiteral("0"), top), "Label18");
  Label4 = Named(new QLabel(QStringLiteral("0"), top), "Label4");
  RadioGroup6 = Named(new RadioGroup(QStringLiteral("검색대상"), {QStringLiteral("전체 DB"), QStringLiteral("My DB")}, top),
                      "RadioGroup6");
  AdvSearchEXE = Named(new QPushButton(QStringLiteral("검색실행"), top), "AdvSearchEXE");
  AdvNsave = Named(new QPushButton(QStringLiteral("미검색목록 저장"), top), "AdvNsave");
  AuthorCodeSelect = Named(new RadioGroup(QStringLiteral("저자기호 음절선택"), {QStringLiteral("1음소"), QStringLiteral("1음절")}, top),
                           "AuthorCodeSelect");
  // Index 0 is the first syllable choice, preselected.
  AuthorCodeSelect->setItemIndex(0);
  AdvGlassButton42 = Named(new QPushButton(QStringLiteral("엑셀다운로드"), top), "AdvGlassButton42");
  AdvGlassButton43 = Named(new QPushButton(QStringLiteral("행 추가"), top), "AdvGlassButton43");
  AdvGlassButton45 = Named(new QPushButton(QStringLiteral("선택한 행 제거(1개)"), top), "AdvGlassButton45");
  AdvGlassButton46 = Named(new QPushButton(QStringLiteral("임시저장"), top), "AdvGlassButton46");
  AdvGlassButton47 = Named(new QPushButton(QStringLiteral("임시불러오기"), top), "AdvGlassButton47");
  StringGrid7 = Named(new Grid(top), "StringGrid7");
  // Hidden from the start; its columns are set in FormCreate.
  StringGrid7->hide();

  auto* g = new QGridLayout(top);
  g->setContentsMargins(0, 0, 0, 0);
  g->addWidget(Caption(QStringLiteral("검색할 ISBN"), top), 0, 0);
  g->addWidget(Label2, 0, 1, Qt::AlignRight);
  g->addWidget(Memo1, 1, 0, 3, 2);
  auto* scope = new QVBoxLayout;
  scope->addWidget(RadioGroup6);
  scope->addWidget(AdvSearchEXE);
  auto* found = new QHBoxLayout;
  found->addWidget(Caption(QStringLiteral("검색건수:"), top));
  found->addWidget(Label4);
  found->addStretch();
  scope->addLayout(found);
  g->addLayout(scope, 1, 2, 3, 1);
  g->addWidget(Caption(QStringLiteral("미검색 ISBN"), top), 0, 3);
  g->addWidget(Label18, 0, 4, Qt::AlignRight);
  g->addWidget(Memo3, 1, 3, 3, 2);
  g->addWidget(AdvNsave, 1, 5);
  auto* tools = new QGridLayout;
  tools->addWidget(AuthorCodeSelect, 0, 0, 1, 2);
  tools->addWidget(AdvGlassButton42, 1, 0);
  tools->addWidget(AdvGlassButton43, 1, 1);
  tools->addWidget(AdvGlassButton45, 2, 0);
  tools->addWidget(AdvGlassButton46, 2, 1);
  tools->addWidget(AdvGlassButton47, 3, 1);
  g->addLayout(tools, 0, 6, 4, 1);
  g->setColumnStretch(0, 2);
  g->setColumnStretch(3, 2);
  g->setColumnStretch(7, 1);
  return buildRecordPage(1, top);
}

// Builds the project registration page, whose three numbered steps map to Button8, Button9 and
// Button12.
QWidget* TfrmMarcDown::buildPage2() {
  TabSheet3 = Named(new QWidget, "TabSheet3");
  QWidget* top = new QWidget(TabSheet3);
  Edit10 = Named(new QLineEdit(top), "Edit10");
  Edit11 = Named(new QLineEdit(top), "Edit11");
  Button8 = Named(new QPushButton(QStringLiteral("엑셀불러오기"), top), "Button8");
  Button9 = Named(new QPushButton(QStringLiteral("마크검색"), top), "Button9");
  Button12 = Named(new QPushButton(QStringLiteral("작업목록등록"), top), "Button12");
  Gauge2 = Named(new QProgressBar(top), "Gauge2");
  Gauge2->setValue(0);
  Label25 = Named(new QLabel(top), "Label25");
  Label26 = Named(new QLabel(top), "Label26");
  Label29 = Named(new QLabel(top), "Label29");
  AdvStringGrid5 = Named(new Grid(top), "AdvStringGrid5");
  AdvStringGrid5->setColumns({QStringLiteral("no"), QStringLiteral("isbn"), QStringLiteral("서명"), QStringLiteral("저자"),
                              QStringLiteral("출판사"), QStringLiteral("출판년도"), QStringLiteral("화폐"), QStringLiteral("가격")});
  // The column headers are set before resetRows, which therefore resets rows under these eight
  // columns.
  AdvStringGrid5->resetRows();
  AdvStringGrid5->setFixedHeight(110);

  auto* g = new QGridLayout(top);
  g->setContentsMargins(0, 0, 0, 0);
  AddField(g, 0, 0, QStringLiteral("작업명"), Edit10);
  AddField(g, 1, 0, QStringLiteral("작업코드"), Edit11);
  g->addWidget(Caption(QStringLiteral("1) 작업할 대상 엑셀파일 불러오기"), top), 2, 0, 1, 2);
  g->addWidget(Button8, 2, 2);
  g->addWidget(Caption(QStringLiteral("2) 엑셀과 매칭되는 Marc 불러오기"), top), 3, 0, 1, 2);
  g->addWidget(Button9, 3, 2);
  g->addWidget(Caption(QStringLiteral("3) 엑셀과 MARC를 작업목록으로 등록"), top), 4, 0, 1, 2);
  g->addWidget(Button12, 4, 2);
  auto* counts = new QHBoxLayout;
  counts->addWidget(Caption(QStringLiteral("엑셀:"), top));
  counts->addWidget(Label25);
  counts->addWidget(Caption(QStringLiteral("마크:"), top));
  counts->addWidget(Label26);
  counts->addWidget(Label29);
  counts->addStretch();
  g->addLayout(counts, 5, 0, 1, 3);
  g->addWidget(Gauge2, 6, 0, 1, 3);
  g->addWidget(AdvStringGrid5, 0, 3, 7, 1);
  g->setColumnStretch(3, 1);
  return buildRecordPage(2, top);
}

// Builds the project list page. AdvStringGrid6 lists works and AdvStringGrid7 their items, and the
// registrar labels are filled by AdvStringGrid4Click.
QWidget* TfrmMarcDown::buildPage3() {
  TabSheet4 = Named(new QWidget, "TabSheet4");
  QWidget* top = new QWidget(TabSheet4);
  Edit12 = Named(new QLineEdit(top), "Edit12");
  Button13 = Named(new QPushButton(QStringLiteral("작업목록검색"), top), "Button13");
  Button23 = Named(new QPushButton(QStringLiteral("공동작업목록DB저장"), top), "Button23");
  Button3 = Named(new QPushButton(QStringLiteral("마크 다시 검색"), top), "Button3");
  Button4 = Named(new QPushButton(QStringLiteral("작업목록 다시불러오기"), top), "Button4");
  AdvGlassButton36 = Named(new QPushButton(QStringLiteral("행 추가"), top), "AdvGlassButton36");
  AdvGlassButton37 = Named(new QPushButton(QStringLiteral("선택한 행 제거(1개)"), top), "AdvGlassButton37");
  AdvGlassButton44 = Named(new QPushButton(QStringLiteral("엑셀다운로드"), top), "AdvGlassButton44");
  Label30 = Named(new QLabel(top), "Label30");
  Label40 = Named(new QLabel(top), "Label40");
  Label61 = Named(new QLabel(top), "Label61");
  Label64 = Named(new QLabel(top), "Label64");
  Label66 = Named(new QLabel(top), "Label66");
  Label68 = Named(new QLabel(top), "Label68");
  AdvStringGrid6 = Named(new Grid(top), "AdvStringGrid6");
  AdvStringGrid6->setColumns({QStringLiteral("no"), QStringLiteral("작업명"), QStringLiteral("작업코드"), QStringLiteral("업체코드")});
  AdvStringGrid6->resetRows();
  AdvStringGrid7 = Named(new Grid(top), "AdvStringGrid7");
  AdvStringGrid7->setColumns({QStringLiteral("NO"), QStringLiteral("isbn"), QStringLiteral("title"), QStringLiteral("author"),
                              QStringLiteral("publisher"), QStringLiteral("pubyear"), QStringLiteral("price"),
                              QStringLiteral("화폐단위")});
  AdvStringGrid7->resetRows();
  for (Grid* grid : {AdvStringGrid6, AdvStringGrid7}) grid->setFixedHeight(110);

  auto* g = new QGridLayout(top);
  g->setContentsMargins(0, 0, 0, 0);
  AddField(g, 0, 0, QStringLiteral("작업명"), Edit12);
  g->addWidget(Button13, 0, 2);
  g->addWidget(AdvStringGrid6, 1, 0, 4, 3);
  g->addWidget(AdvStringGrid7, 0, 3, 5, 1);
  auto* actions = new QGridLayout;
  actions->addWidget(Button3, 0, 0);
  actions->addWidget(Button4, 0, 1);
  actions->addWidget(Button23, 1, 0, 1, 2);
  actions->addWidget(AdvGlassButton36, 2, 0);
  actions->addWidget(AdvGlassButton37, 2, 1);
  actions->addWidget(AdvGlassButton44, 3, 0);
  g->addLayout(actions, 0, 4, 4, 1);
  auto* labels = new QGridLayout;
  labels->addWidget(Caption(QStringLiteral("작업코드"), top), 0, 0);
  labels->addWidget(Label30, 0, 1);
  labels->addWidget(Label40, 0, 2, 1, 2);
  labels->addWidget(Caption(QStringLiteral("최초등록자"), top), 1, 0);
  labels->addWidget(Label61, 1, 1);
  labels->addWidget(Caption(QStringLiteral("최초등록일"), top), 1, 2);
  labels->addWidget(Label64, 1, 3);
  labels->addWidget(Caption(QStringLiteral("수정등록자"), top), 2, 0);
  labels->addWidget(Label66, 2, 1);
  labels->addWidget(Caption(QStringLiteral("수정등록일"), top), 2, 2);
  labels->addWidget(Label68, 2, 3);
  g->addLayout(labels, 4, 4);
  g->setColumnStretch(3, 1);
  return buildRecordPage(3, top);
}

// Creates the hidden floating panels (lookup, error check, temporary save, saved lists), the
// unused option group and the busy overlay.
void TfrmMarcDown::buildPanels() {
  // Frames are parented to the window but placed in no layout, so they float above the pages. They
  // start hidden and fill their background so they are opaque.
  auto floating = [this](const char* name) {
    auto* f = Named(new QFrame(this), name);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Raised);
    f->setAutoFillBackground(true);
    f->hide();
    return f;
  };

  Panel2 = floating("Panel2");
  Edit13 = Named(new QLineEdit(Panel2), "Edit13");
  ComboBox2 = Named(new QComboBox(Panel2), "ComboBox2");
  ComboBox2->addItems({QStringLiteral("DDC"), QStringLiteral("LC"), QStringLiteral("Subject")});
  StringGrid5 = Named(new Grid(Panel2), "StringGrid5");
  StringGrid5->setColumns({QString(), QString(), QString(), QString()});
  StringGrid5->resetRows();
  RadioGroup2 = Named(new RadioGroup(QStringLiteral("적용대상"),
                                     {QStringLiteral("DDC"), QStringLiteral("LC"), QStringLiteral("SUBJECT Heading")}, Panel2),
                      "RadioGroup2");
  RadioGroup2->hide();
  Button15 = Named(new QPushButton(QStringLiteral("닫기(X)"), Panel2), "Button15");
  {
    auto* v = new QVBoxLayout(Panel2);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("DDC/LC Subject Heading"), Panel2), 1);
    head->addWidget(Button15);
    v->addLayout(head);
    auto* search = new QHBoxLayout;
    search->addWidget(ComboBox2);
    search->addWidget(Edit13, 1);
    v->addLayout(search);
    v->addWidget(StringGrid5, 1);
    // With no parent layout placing it, the panel's size is fixed here; openLookupPanel only moves
    // it.
    Panel2->resize(520, 300);
  }

  Panel6 = floating("Panel6");
  Memo5 = Named(new QPlainTextEdit(Panel6), "Memo5");
  Button63 = Named(new QPushButton(QStringLiteral("닫기(X)"), Panel6), "Button63");
  {
    auto* v = new QVBoxLayout(Panel6);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("에러체크"), Panel6), 1);
    head->addWidget(Button63);
    v->addLayout(head);
    v->addWidget(Memo5, 1);
    Panel6->resize(560, 300);
  }
  MakePanelDraggable(Panel2);
  MakePanelDraggable(Panel6);
  PrepareLookupGrid(StringGrid5);

  Panel1 = floating("Panel1");
  Edit14 = Named(new QLineEdit(Panel1), "Edit14");
  AdvGlassButton48 = Named(new QPushButton(QStringLiteral("저장 실행"), Panel1), "AdvGlassButton48");
  Button6 = Named(new QPushButton(QStringLiteral("창닫기"), Panel1), "Button6");
  {
    auto* v = new QVBoxLayout(Panel1);
    // The label is laid out here but not stored in a member.
    v->addWidget(Named(new QLabel(QStringLiteral("저장할 목록명을 입력하세요.(기존 목록명과 중복불가)"), Panel1), "Label43"));
    auto* label45 = Named(new QLabel(QStringLiteral("(임시저장은 최대 10개 목록까지만 저장가능합니다. 10개 목록이 넘을 경우 "
                                                    "자동적으로 가장 오래된 목록부터 삭제합니다.)"),
                                     Panel1),
                          "Label45");
    label45->setWordWrap(true);
    v->addWidget(label45);
    v->addWidget(Edit14);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AdvGlassButton48);
    buttons->addWidget(Button6);
    v->addLayout(buttons);
    Panel1->resize(440, 170);
  }

  Panel7 = floating("Panel7");
  AdvColumnGrid1 = Named(new Grid(Panel7), "AdvColumnGrid1");
  AdvColumnGrid1->setColumns({QStringLiteral("NO"), QStringLiteral("목록명"), QStringLiteral("등록일")});
  AdvColumnGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  // One list at a time: its buttons act on the list picked.
  AdvColumnGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  AdvColumnGrid1->resetRows();
  Button7 = Named(new QPushButton(QStringLiteral("선택목록삭제"), Panel7), "Button7");
  Button5 = Named(new QPushButton(QStringLiteral("창닫기"), Panel7), "Button5");
  {
    auto* v = new QVBoxLayout(Panel7);
    v->addWidget(Named(new QLabel(QStringLiteral("임시저장한 목록 (더블 클릭)"), Panel7), "Label46"));
    v->addWidget(AdvColumnGrid1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button7);
    buttons->addWidget(Button5);
    v->addLayout(buttons);
    Panel7->resize(420, 300);
  }

  // The download options no operation reads.
  GroupBox1 = Named(new QGroupBox(QStringLiteral("다운로드 옵션"), this), "GroupBox1");
  Memo4 = Named(new QPlainTextEdit(GroupBox1), "Memo4");
  CheckBox1 = Named(new QCheckBox(QStringLiteral("다운로드할때 040 Tag의 작성자 추가/수정"), GroupBox1), "CheckBox1");
  Edit6 = Named(new QLineEdit(GroupBox1), "Edit6");
  Edit6->setEnabled(false);
  ComboBox1 = Named(new QComboBox(GroupBox1), "ComboBox1");
  ComboBox1->addItems(AuthorTables());
  // Selected by text, so this entry must match one of the AuthorTables strings exactly.
  ComboBox1->setCurrentText(QStringLiteral("이재철 5표"));
  CheckBox3 = Named(new QCheckBox(GroupBox1), "CheckBox3");
  del020Tag = Named(new QCheckBox(QStringLiteral("020 Tag isbn 을 빼고 다운로드하기"), GroupBox1), "del020Tag");
  GroupBox1->hide();

  // The busy overlay shown by showBusy; it is a label directly on the window and is centred by
  // placeOverlay on show and on every resize.
  AdvPanel1 = Named(new QLabel(QStringLiteral("처리중입니다....."), this), "AdvPanel1");
  AdvPanel1->setAlignment(Qt::AlignCenter);
  AdvPanel1->setFrameShape(QFrame::Panel);
  AdvPanel1->setFrameShadow(QFrame::Raised);
  AdvPanel1->setAutoFillBackground(true);
  QFont f = AdvPanel1->font();
  // The bold caption is four points larger than the window font.
  f.setPointSize(f.pointSize() + 4);
  f.setBold(true);
  AdvPanel1->setFont(f);
  AdvPanel1->resize(320, 80);
  AdvPanel1->hide();
}

// Builds three fixed-width status panels; setStatusText writes the middle one, StatusPanel1.
void TfrmMarcDown::buildStatus() {
  StatusBar1 = Named(new QStatusBar(this), "StatusBar1");
  StatusBar1->setSizeGripEnabled(false);
  StatusPanel0 = new QLabel(QStringLiteral("마크다운로드"), StatusBar1);
  StatusPanel1 = new QLabel(StatusBar1);
  StatusPanel2 = new QLabel(StatusBar1);
  // The widths are fixed, so long status text is cut rather than widening the bar.
  StatusPanel0->setFixedWidth(300);
  StatusPanel1->setFixedWidth(600);
  StatusPanel2->setFixedWidth(50);
  StatusBar1->addWidget(StatusPanel0);
  StatusBar1->addWidget(StatusPanel1);
  StatusBar1->addWidget(StatusPanel2);
}

// Connects one page's grid and its buttons. The handlers reached here find their page through the
// current tab, so one handler serves the same action on all pages.
void TfrmMarcDown::wirePage(int i) {
  TRecordPage* p = pages_[static_cast<size_t>(i)];
  TRecordGrid* grid = p->grid();
  // On page 3 a click fills the registrar labels. On the other pages it goes to
  // AdvStringGrid1Click, which does nothing because the grid updates its memo itself.
  if (i == 3)
    connect(grid, &Grid::cellClicked, this, [this](int row, int) { AdvStringGrid4Click(row); });
  else
    connect(grid, &Grid::cellClicked, this, [this, grid](int row, int) { AdvStringGrid1Click(grid, row); });
  // Only the project grid opens the record editor on double click.
  if (i == 3) connect(grid, &Grid::cellDoubleClicked, this, &TfrmMarcDown::AdvStringGrid4DblClick);
  // The edit is taken up once the cell editor has closed, on the row it was made in and on this page
  // even when a click on another page ended it.
  connect(grid, &Grid::cellEdited, this, [this, grid, i](int row, int col) {
    // A persistent index survives sorting and row removal, and the text from before the edit is
    // read now, before another edit can replace it.
    const QPersistentModelIndex edited = grid->rowHandle(row);
    const QString before = grid->textBeforeEdit();
    // Deferred with a zero timer so the work runs after control returns to the event loop, once
    // the cell editor has closed.
    QTimer::singleShot(0, this, [this, grid, i, edited, col, before] {
      const int r = grid->rowOf(edited);
      // A negative row means the edited row is gone, and the edit is then dropped.
      if (r < 0) return;
      // Edits in the ISBN column go to isbnTypedOn and all others to cellEditOn, both with this
      // page's index rather than the current tab.
      if (col == kIsbn)
        isbnTypedOn(i, r, before);
      else
        cellEditOn(i, r, col, before);
    });
  });

  // Wraps a member-function pointer in a lambda. With this as context object, each connection ends
  // when the window is destroyed.
  auto on = [this](QPushButton* b, void (TfrmMarcDown::*handler)()) {
    connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
  };
  // The arrays repeat the member sets of kButtons in page order, so element i is this page's
  // button for each action.
  QPushButton* const proof[] = {AdvGlassButton21, advbtn_kyoYulgi_down, AdvGlassButton25, AdvGlassButton29};
  QPushButton* const mrc[] = {AdvGlassButton22, advbtn_mrc_down, AdvGlassButton26, AdvGlassButton30};
  QPushButton* const check[] = {AdvGlassButton23, advbtn_error_check, AdvGlassButton27, AdvGlassButton31};
  QPushButton* const marks[] = {AdvGlassButton24, advbtn_batchauthorcodeinsert, AdvGlassButton28, AdvGlassButton32};
  QPushButton* const remove[] = {AdvDelrow, AdvGlassButton33, AdvGlassButton34, AdvGlassButton35};
  QPushButton* const fixed[] = {AdvGlassButton6, AdvGlassButton1, AdvGlassButton11, AdvGlassButton16};
  QPushButton* const fields[] = {AdvGlassButton10, AdvGlassButton2, AdvGlassButton15, AdvGlassButton20};
  QPushButton* const spacing[] = {AdvGlassButton7, AdvGlassButton3, AdvGlassButton12, AdvGlassButton17};
  QPushButton* const regNo[] = {AdvGlassButton9, AdvGlassButton4, AdvGlassButton14, AdvGlassButton19};
  QPushButton* const labels[] = {AdvGlassButton8, AdvGlassButton5, AdvGlassButton13, AdvGlassButton18};
  QPushButton* const tagSort[] = {AdvGlassButton41, AdvGlassButton40, AdvGlassButton39, AdvGlassButton38};
  QPushButton* const newMarc[] = {Btn_NewMarc, Button28, Button34, Button22};
  QPushButton* const autoSize[] = {Button25, Button29, Button1, Button2};
  on(proof[i], &TfrmMarcDown::advbtn_kyoYulgi_downClick);
  on(mrc[i], &TfrmMarcDown::advbtn_mrc_downClick);
  on(check[i], &TfrmMarcDown::advbtn_error_checkClick);
  on(marks[i], &TfrmMarcDown::advbtn_batchauthorcodeinsertClick);
  on(remove[i], &TfrmMarcDown::AdvDelrowClick);
  on(fixed[i], &TfrmMarcDown::AdvGlassButton1Click);
  on(fields[i], &TfrmMarcDown::AdvGlassButton2Click);
  on(spacing[i], &TfrmMarcDown::AdvGlassButton3Click);
  on(regNo[i], &TfrmMarcDown::AdvGlassButton4Click);
  on(labels[i], &TfrmMarcDown::AdvGlassButton5Click);
  on(tagSort[i], &TfrmMarcDown::AdvGlassButton38Click);
  on(newMarc[i], &TfrmMarcDown::Btn_NewMarcClick);
  // On every page the auto-size button runs Button29Click, which resizes the current page's grid.
  on(autoSize[i], &TfrmMarcDown::Button29Click);
  // Pages 0 to 2 apply to MARCTEXT; page 3 applies to its project.
  if (i == 3)
    on(Button21, &TfrmMarcDown::Button21Click);
  else
    connect(i == 0 ? Btn_marcModUpdate : i == 1 ? Button27 : Button33, &QPushButton::clicked, this,
            [this] { Btn_marcModUpdateClick(); });
}

// Wires all four pages, then the page-specific controls and the floating panels.
void TfrmMarcDown::wire() {
  for (int i = 0; i < 4; ++i) wirePage(i);
  // currentChanged reports only the new index, so shownPage_ supplies the page being left and is
  // updated afterwards.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int now) {
    PageControl1Changing(shownPage_);
    shownPage_ = now;
  });
  connect(AdvSearch2EXE, &QPushButton::clicked, this, &TfrmMarcDown::AdvSearch2EXEClick);
  connect(AdvSearchEXE, &QPushButton::clicked, this, &TfrmMarcDown::AdvSearchEXEClick);
  connect(AdvNsave, &QPushButton::clicked, this, &TfrmMarcDown::AdvNsaveClick);
  connect(Memo1, &QPlainTextEdit::textChanged, this, &TfrmMarcDown::Memo1Change);
  connect(Memo3, &QPlainTextEdit::textChanged, this, &TfrmMarcDown::Memo3Change);
  connect(AdvGlassButton42, &QPushButton::clicked, this, &TfrmMarcDown::AdvGlassButton42Click);
  // Page 1's add-row and remove-row buttons share the handlers of page 3's AdvGlassButton36 and
  // AdvGlassButton37.
  connect(AdvGlassButton43, &QPushButton::clicked, this, &TfrmMarcDown::AdvGlassButton36Click);
  connect(AdvGlassButton45, &QPushButton::clicked, this, &TfrmMarcDown::AdvGlassButton37Click);
  connect(AdvGlassButton46, &QPushButton::clicked, this, &TfrmMarcDown::AdvGlassButton46Click);
  connect(AdvGlassButton47, &QPushButton::clicked, this, &TfrmMarcDown::AdvGlassButton47Click);
  connect(Button8, &QPushButton::clicked, this, &TfrmMarcDown::Button8Click);
  connect(Button9, &QPushButton::clicked, this, &TfrmMarcDown::Button9Click);
  connect(Button12, &QPushButton::clicked, this, &TfrmMarcDown::Button12Click);
  connect(Button13, &QPushButton::clicked, this, &TfrmMarcDown::Button13Click);
  connect(AdvStringGrid6, &Grid::cellClicked, this, [this](int row, int) { AdvStringGrid6Click(row); });
  connect(Button4, &QPushButton::clicked, this, &TfrmMarcDown::Button4Click);
  connect(Button3, &QPushButton::clicked, this, &TfrmMarcDown::Button3Click);
  connect(Button23, &QPushButton::clicked, this, &TfrmMarcDown::Button23Click);
  connect(AdvGlassButton36, &QPushButton::clicked, this, &TfrmMarcDown::AdvGlassButton36Click);
  connect(AdvGlassButton37, &QPushButton::clicked, this, &TfrmMarcDown::AdvGlassButton37Click);
  connect(AdvGlassButton44, &QPushButton::clicked, this, &TfrmMarcDown::AdvGlassButton44Click);
  // Runs on every change, including the setText in openLookupPanel, so opening the panel with text
  // also triggers the lookup.
  connect(Edit13, &QLineEdit::textChanged, this, &TfrmMarcDown::Edit13Change);
  connect(StringGrid5, &Grid::cellDoubleClicked, this, [this](int, int) { StringGrid5DblClick(); });
  connect(Button15, &QPushButton::clicked, this, &TfrmMarcDown::Button15Click);
  connect(Button63, &QPushButton::clicked, this, &TfrmMarcDown::Button63Click);
  connect(AdvGlassButton48, &QPushButton::clicked, this, &TfrmMarcDown::AdvGlassButton48Click);
  connect(Button6, &QPushButton::clicked, this, &TfrmMarcDown::Button6Click);
  connect(AdvColumnGrid1, &Grid::cellDoubleClicked, this, [this](int, int) { AdvColumnGrid1DblClick(); });
  connect(Button7, &QPushButton::clicked, this, &TfrmMarcDown::Button7Click);
  connect(Button5, &QPushButton::clicked, this, &TfrmMarcDown::Button5Click);
}

// Sets the start-up defaults after wiring; some of these changes go through the connected
// handlers.
void TfrmMarcDown::FormCreate() {
  StringGrid7->setColumns({QStringLiteral("No"), QStringLiteral("chk"), QStringLiteral("Sno"), QStringLiteral("ISBN"),
                           QStringLiteral("SRH_ISBN"), QStringLiteral("Title"), QStringLiteral("Author"),
                           QStringLiteral("Publisher"), QStringLiteral("Pub_date"), QStringLiteral("marcData"),
                           QStringLiteral("최초등록자"), QStringLiteral("최초등록일자"), QStringLiteral("수정등록자"),
                           QStringLiteral("수정등록일자"), QStringLiteral("구분"), QStringLiteral("처리여부")});
  ComboBox2->setCurrentIndex(0);
  RadioGroup2->setItemIndex(0);
  StringGrid5->setColumns({QStringLiteral("No"), QStringLiteral("DDC"), QStringLiteral("LC"), QStringLiteral("SUBJECT")});
  // Proposes a work code made of "jt_" and a 14-digit timestamp down to the second.
  Edit11->setText(QStringLiteral("jt_") + Clock::now().toString(QStringLiteral("yyyyMMddHHmmss")));
  Label25->setText(QStringLiteral("0"));
  Label26->setText(QStringLiteral("0"));
  // Page 0's author combo starts on the third AuthorTables entry; the other pages keep their
  // placeholder.
  Author_code_combo->setCurrentIndex(2);
  // The window opens on the ISBN list page. The change emits currentChanged, so
  // PageControl1Changing runs for the page left.
  PageControl1->setCurrentIndex(1);
  RadioGroup6->setItemIndex(0);
  // Five sample ISBN lines, separated by CRLF, preset in the search memo.
  SetMemoText(Memo1, QStringLiteral("9788936434120\r\n9788937462733\r\n9788970123455\r\n9788960901230\r\n9788911907656"));
}

// ---- the active page ----

TRecordPage* TfrmMarcDown::page(int index) {
  // Returns null for any index outside 0 to 3, including the -1 QTabWidget gives when no tab is
  // current, so every caller checks for null.
  return index >= 0 && index < 4 ? pages_[static_cast<size_t>(index)] : nullptr;
}

TRecordPage* TfrmMarcDown::activePage() { return page(PageControl1->currentIndex()); }
// The page is handed out through its TRecordRows side.
TRecordRows* TfrmMarcDown::ActiveRecordGrid() { return activePage(); }

// Pages 2 and 3 also have a box, hidden since building. Any other index gives null, which
// applyOnPage treats as not ticked.
QCheckBox* TfrmMarcDown::storeBox(int pageIndex) {
  switch (pageIndex) {
    case 0: return Chk_DBUP;
    case 1: return Chk_DBUP2;
    case 2: return Chk_DBUP3;
    case 3: return Chk_DBUP4;
    default: return nullptr;
  }
}

// ---- the record editor's row ----

bool TfrmMarcDown::currentMarcRow(MarcBenchRow& out) {
  const int index = PageControl1->currentIndex();
  TRecordPage* p = page(index);
  if (!p) return false;
  const int r = p->currentRow();
  if (r < 0) return false;
  out.no = p->cell(r, kSno);
  out.record = p->record(r);
  out.kind = p->cell(r, kKind);
  out.foreign = p->grid()->isForeign(r);
  // Stores the page index with a persistent row handle, so recordStored and writeMarcRow find the
  // same row after sorting, or learn that it was removed.
  out.place = QVariant::fromValue(BenchRowPlace{index, p->grid()->rowHandle(r)});
  qint64 no = 0;
  // The read state is looked up only when the trimmed Sno parses as a 64-bit integer. For a new
  // row with an empty Sno, storedVersion and copy keep whatever out held before.
  if (TryStrToInt64(Trim(out.no), no)) {
    const TReadState read = p->readStateOf(r, no);
    out.storedVersion = read.version;
    out.copy = read.copy;
  }
  return true;
}

void TfrmMarcDown::recordStored(const MarcBenchRow& row, const QString& record) {
  qint64 no = 0;
  // Without a numeric record number nothing is noted, neither in storedHere_ nor on the row.
  if (!TryStrToInt64(Trim(row.no), no)) return;
  // The state the editor stored (as the table holds it), else that of its text.
  const QString version = row.storedVersion.isEmpty() ? MarcText::VersionOfText(record) : row.storedVersion;
  // A row asking about this change later is told the window's editor made it.
  storedHere_.noteEditor(no, version);
  // The note in storedHere_ is already made, so it stays even when the page or row below is gone.
  const BenchRowPlace place = row.place.value<BenchRowPlace>();
  TRecordPage* p = page(place.page);
  if (!p) return;
  // The row the editor was opened on; the other rows of the record keep what they read.
  const int r = p->grid()->rowOf(place.row);
  if (r >= 0) p->setReadState(r, {no, version, false});
}

// Answers from storedHere_ who stored that version of the record; the lookup is the same one every
// page shares.
QString TfrmMarcDown::storedHereBy(qint64 no, const QString& version) { return storedHere_.by(no, version, nullptr); }

// Writes the record back into the editor's row after a save. It returns false when the page or the
// row no longer exists.
bool TfrmMarcDown::writeMarcRow(const MarcBenchRow& row, const QString& record) {
  const BenchRowPlace place = row.place.value<BenchRowPlace>();
  TRecordPage* p = page(place.page);
  if (!p) return false;
  const int r = p->grid()->rowOf(place.row);
  if (r < 0) return false;
  RefreshRow(*p, r, record);
  // The ISBN cell is overwritten only when the editor stored an ISBN; an empty one leaves the cell
  // as it was.
  if (!row.storedIsbn.isEmpty()) p->setCell(r, kIsbn, row.storedIsbn);
  // The memo shows the record where it went, so that an apply right after writes it there too.
  p->setCurrentRow(r);
  return true;
}

// ---- small handlers ----

void TfrmMarcDown::AdvStringGrid1Click(TRecordGrid*, int) {
  // The grid shows the current row's record in its memo itself.
}

// Copies the four registrar columns of the clicked project row into the page 3 labels.
void TfrmMarcDown::AdvStringGrid4Click(int row) {
  Label61->setText(AdvStringGrid4->cell(row, kFirstRegId));
  Label64->setText(AdvStringGrid4->cell(row, kFirstRegDate));
  Label66->setText(AdvStringGrid4->cell(row, kModifyId));
  Label68->setText(AdvStringGrid4->cell(row, kModifyDate));
}

void TfrmMarcDown::AdvStringGrid4DblClick(int row, int col) {
  // Negative rows and double clicks in column 0 do nothing.
  if (row < 0 || col <= 0) return;
  // The clicked cell is made current before the editor opens.
  AdvStringGrid4->setCurrentCell(row, col);
  TfrmMakeMarc::ShowForRow(this, QSize(899, 780));
}

// Acts on the current tab, whichever page's button was pressed.
void TfrmMarcDown::Button29Click() {
  if (TRecordPage* p = activePage()) p->grid()->resizeColumnsToContents();
}

// Called with the page being left. Along with its record grid, page 2 resets AdvStringGrid5, and
// page 3 resets AdvStringGrid6 and AdvStringGrid7. Any other value changes nothing.
void TfrmMarcDown::PageControl1Changing(int leaving) {
  QList<Grid*> grids;
  switch (leaving) {
    case 0: grids = {AdvStringGrid2}; break;
    case 1: grids = {AdvStringGrid1}; break;
    case 2: grids = {AdvStringGrid3, AdvStringGrid5}; break;
    case 3: grids = {AdvStringGrid4, AdvStringGrid6, AdvStringGrid7}; break;
    default: break;
  }
  for (Grid* g : grids) g->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

void TfrmMarcDown::openLookupPanel(const QString& text) {
  // Positioned only when hidden, 20 pixels in from the right edge and 60 from the top, so a panel
  // the user dragged stays where it was.
  if (!Panel2->isVisible()) Panel2->move(width() - Panel2->width() - 20, 60);
  Panel2->show();
  Panel2->raise();
  // Setting the text fires Edit13Change, which runs the lookup for the given text.
  Edit13->setText(text);
}

// Returns true when the key is consumed. Text selected across lines arrives with QTextCursor's
// paragraph separators, not newlines.
bool TfrmMarcDown::Memo2KeyDown(QPlainTextEdit* memo, int key) {
  if (key == Qt::Key_F3) {
    openLookupPanel(memo->textCursor().selectedText());
    return true;
  }
  // Escape closes the lookup panel from any record memo, whether or not it is open.
  if (key == Qt::Key_Escape) {
    Panel2->hide();
    return true;
  }
  return false;
}

// The label shows the number of lines SplitLines finds in the memo.
void TfrmMarcDown::Memo1Change() { Label2->setText(QString::number(SplitLines(MemoText(Memo1)).size())); }

void TfrmMarcDown::Memo3Change() {
  Label18->setText(QString::number(SplitLines(MemoText(Memo3)).size()));
  // Painted at once because runIsbnList extends Memo3 inside a long loop that does not return to
  // the event loop.
  Label18->repaint();
}

void TfrmMarcDown::Button5Click() { Panel7->hide(); }
void TfrmMarcDown::Button6Click() { Panel1->hide(); }
void TfrmMarcDown::Button17Click() { Dialogs::message(QStringLiteral("기능 개발진행중...")); }

// Accepts backspace (8), carriage return (13), the code 25 and the ASCII digits; any other key
// shows a message and is refused.
bool TfrmMarcDown::Edit5KeyPress(QChar key) {
  const ushort k = key.unicode();
  if (k == 8 || k == 13 || k == 25 || (k >= u'0' && k <= u'9')) return true;
  Dialogs::message(QStringLiteral("숫자만 입력하세요"));
  return false;
}

// The edit is enabled exactly while the box is ticked.
void TfrmMarcDown::CheckBox1Click() { EnableByTick(Edit6, CheckBox1->isChecked()); }

void TfrmMarcDown::showBusy(bool on) {
  if (on) {
    // Re-centred on every show, then painted at once so the overlay is visible before the blocking
    // work starts.
    placeOverlay();
    AdvPanel1->show();
    AdvPanel1->raise();
    AdvPanel1->repaint();
  } else {
    AdvPanel1->hide();
  }
}

void TfrmMarcDown::placeOverlay() {
  // Centres the overlay. At the initial 1270 by 750 window size, a 320 by 80 overlay lands at
  // (475, 335).
  AdvPanel1->move((width() - AdvPanel1->width()) / 2, (height() - AdvPanel1->height()) / 2);
}

void TfrmMarcDown::setStatusText(const QString& text) {
  StatusPanel1->setText(text);
  // Painted immediately so that the status is visible during long work that blocks the event loop.
  StatusPanel1->repaint();
}

// Key presses in any of the four record memos go to Memo2KeyDown. They are stopped only when it
// consumes them, and everything else reaches the base filter.
bool TfrmMarcDown::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    for (QPlainTextEdit* memo : {Memo2, Memo6, Memo7, Memo8})
      if (watched == memo && Memo2KeyDown(memo, static_cast<QKeyEvent*>(event)->key())) return true;
  }
  return WorkWindow::eventFilter(watched, event);
}

void TfrmMarcDown::keyPressEvent(QKeyEvent* event) {
  // Key presses that reach the window itself are handled as if typed in Memo2, so F3 there uses
  // Memo2's selection.
  if (Memo2KeyDown(Memo2, event->key())) return;
  WorkWindow::keyPressEvent(event);
}

void TfrmMarcDown::resizeEvent(QResizeEvent* event) {
  WorkWindow::resizeEvent(event);
  // The base handler runs first, and the overlay is then re-centred for the new size.
  placeOverlay();
}

// ---- record searches ----

void TfrmMarcDown::showFound(TRecordGrid* grid, const Rows& rows) {
  // The grid is cleared to its empty row before the results go in. An empty result leaves it like
  // that and unnumbered.
  grid->resetToEmptyRow();
  grid->appendInPlaceOfEmptyRow(rows);
  // The No column is numbered only when rows were added.
  if (!rows.isEmpty()) grid->numberRows(kNo);
}

void TfrmMarcDown::AdvSearch2EXEClick() {
  const DetailQuery q = DetailQuery::trimmed(
      {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text(), Edit7->text(), Edit8->text()});
  if (q.empty()) {
    Dialogs::message(QStringLiteral("검색할 검색어를 최소 1개이상  입력하세요."));
    return;
  }
  // Cleared before the search, so a failing search leaves no stale rows behind.
  AdvStringGrid2->resetToEmptyRow();
  BusyScope busy(this);
  actReported([&] {
    // The total and the match count come first; the match count then goes to DetailRows along with
    // the query.
    const DetailCounts n = CountRecords(Db(), q);
    Label48->setText(FormatThousands(QString::number(n.all)));
    Label50->setText(q.description() + QStringLiteral("  ") + FormatThousands(QString::number(n.matches)) +
                     QStringLiteral("건"));
    const Rows rows = DetailRows(Db(), q, n.matches);
    showFound(AdvStringGrid2, rows);
    // The read state of the shown rows is noted from row 0, where showFound placed them.
    AdvStringGrid2->noteReadRows(0, rows);
  });
}

void TfrmMarcDown::AdvSearchEXEClick() {
  const QStringList lines = SplitLines(MemoText(Memo1));
  if (lines.isEmpty()) {
    Dialogs::message(QStringLiteral("검색할 Isbn을 입력하세요."));
    return;
  }
  // The main ISBN search skips blank lines, trims all columns and searches only the login office
  // when the second scope choice, My DB, is picked.
  runIsbnList(lines, true, RadioGroup6->itemIndex() == 1, true);
}

void TfrmMarcDown::Button1Click() {
  const QStringList lines = SplitLines(MemoText(Memo1));
  if (lines.isEmpty()) {
    Dialogs::message(QStringLiteral("검색할 Isbn을 입력하세요."));
    return;
  }
  // The same list searched with blank lines kept, the whole database, and no trimming; part number
  // and name are then cleared.
  runIsbnList(lines, false, false, false);
}

// Searches lines in chunks into AdvStringGrid1, adding the misses to Memo3 and keeping Label4 at
// the number of rows written.
void TfrmMarcDown::runIsbnList(const QStringList& lines, bool skipEmpty, bool myOffice, bool trimAll) {
  TRecordGrid* grid = AdvStringGrid1;
  grid->resetToEmptyRow();
  BusyScope busy(this);
  Rows pending;
  QStringList notFound;
  int written = 0;
  // Rows go to the grid in batches, so that the count and the grid show the progress without a
  // repaint per ISBN.
  auto flush = [&] {
    // The batch starts at the row appendInPlaceOfEmptyRow returns, and the rows' read state is
    // noted from there, as AdvSearch2EXEClick does from 0.
    grid->noteReadRows(grid->appendInPlaceOfEmptyRow(pending), pending);
    pending.clear();
    if (!notFound.isEmpty()) {
      const QString before = MemoText(Memo3);
      // The misses are appended to what Memo3 already holds, joined with CRLF; no separator is
      // added before the first entry.
      SetMemoText(Memo3, (before.isEmpty() ? QString() : before + QStringLiteral("\r\n")) + notFound.join(QStringLiteral("\r\n")));
      notFound.clear();
    }
    Label4->setText(QString::number(written));
    Label4->repaint();
  };
  // Counts only the lines that will be searched. For example, the lines "A", "" and " " give 1
  // when blank lines are skipped and 3 otherwise.
  isbnListTotal_ = 0;
  for (const QString& line : lines)
    if (!skipEmpty || !Trim(line).isEmpty()) ++isbnListTotal_;
  // Reset before the search, so a run that fails early leaves done below total and AdvNsaveClick
  // refuses to save.
  isbnListDone_ = 0;
  actReported([&] {
    // Runs on a normal end and on an exception alike. It flushes the rows already found, then
    // records how many were written as the done count.
    const auto atEnd = qScopeGuard([&] {
      flush();
      isbnListDone_ = written;
    });
    IsbnChunkSearch search(Db(), myOffice, LoginContext.OfficeCode);
    ProgressPacer pacer(200);
    for (qsizetype at = 0; at < lines.size();) {
      // The lines of one statement.
      QStringList isbns;
      // A chunk holds at most kChunk searched lines. Skipped blanks still advance at, so they
      // neither fill a chunk nor stop the loop.
      while (at < lines.size() && isbns.size() < IsbnChunkSearch::kChunk) {
        const QString t = Trim(lines.at(at++));
        if (t.isEmpty() && skipEmpty) continue;
        isbns << t;
      }
      QList<bool> found;
      // found is filled parallel to rows, and rows[i] is taken to answer isbns[i] when misses are
      // collected below.
      QList<QStringList> rows = search.rows(isbns, &found, trimAll);
      for (qsizetype i = 0; i < rows.size(); ++i) {
        QStringList& row = rows[i];
        if (!trimAll) {
          // The earlier search shows no part number or name.
          row[kPartNo].clear();
          row[kPartName].clear();
        }
        // Numbering runs on across chunks, starting from 1, and its last value is the final count
        // shown and stored in isbnListDone_.
        row[kNo] = QString::number(++written);
        pending << row;
        // A miss is recorded by its trimmed ISBN text, in search order.
        if (!found[i]) notFound << isbns[i];
      }
      // The grid is updated only when the pacer says so; the last rows are flushed by the guard.
      if (pacer.due()) {
        flush();
        grid->viewport()->repaint();
      }
    }
  });
}

void TfrmMarcDown::AdvNsaveClick() {
  // After a search that stopped, the memo lacks the misses among the ISBNs it never reached.
  if (isbnListDone_ < isbnListTotal_) {
    Dialogs::message(IsbnListUnfinishedText(isbnListTotal_, isbnListDone_));
    return;
  }
  // An empty name means the dialog was cancelled, and nothing is written.
  const QString name = Dialogs::saveFileName(QString(), QString(), QStringLiteral("Text files (*.txt)"));
  if (name.isEmpty()) return;
  actReported([&] {
    // write returns the number of characters the ANSI file could not hold; unmappableMessage gives
    // the empty text when there is nothing to report.
    const int lost = AnsiFile::write(name, SplitLines(MemoText(Memo3)));
    const QString said = AnsiFile::unmappableMessage(lost);
    if (!said.isEmpty()) Dialogs::message(said);
  });
}

// Runs the detail query against the ISO table and shows the rows in the ISBN page's grid,
// AdvStringGrid1.
void TfrmMarcDown::Button2Click() {
  const DetailQuery q = DetailQuery::trimmed(
      {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text(), Edit7->text(), Edit8->text()});
  if (q.empty()) {
    Dialogs::message(QStringLiteral("검색할 검색어를 최소 1개이상  입력하세요."));
    return;
  }
  AdvStringGrid1->resetToEmptyRow();
  BusyScope busy(this);
  actReported([&] {
    const Rows rows = IsoTableRows(Db(), q);
    showFound(AdvStringGrid1, rows);
    // Their numbers are keys of the ISO table, not of MARCTEXT.
    for (int r = 0; r < rows.size(); ++r) AdvStringGrid1->markForeign(r);
  });
}

// ---- the apply step ----

bool TfrmMarcDown::Btn_marcModUpdateClick() {
  const int index = PageControl1->currentIndex();
  TRecordPage* p = page(index);
  if (!p) return false;
  const int row = memoRowOf(p);
  return row >= 0 && applyOnPage(index, row, p->memoText());
}

int TfrmMarcDown::memoRowOf(TRecordPage* p) {
  // Only the row the memo's record came from takes it, wherever the current row went meanwhile.
  const int row = p->grid()->memoRow();
  // When the memo belongs to no row, the message is shown here, so callers only check for a
  // negative result.
  if (row < 0) Dialogs::message(NoMemoRowText());
  return row;
}

bool TfrmMarcDown::applyOnPage(int pageIndex, int row, const QString& record, ApplyHow* how) {
  TRecordPage* p = page(pageIndex);
  // Rejects a missing page and rows out of range without a message.
  if (!p || row < 0 || row >= p->rowCount()) return false;
  // Kept alive until applyOnPage returns, so it spans the whole ApplyRecord call; its first
  // argument is this window's caption.
  const MarcText::OwnRecordWork work(QStringLiteral("마크다운로드 창"), this);
  QCheckBox* store = storeBox(pageIndex);
  ApplyHow plain;
  // Callers that pass no options get the defaults of a local ApplyHow.
  if (!how) how = &plain;
  // Cleared before the attempt, so a failed apply leaves the caller an empty result rather than
  // that of an earlier one.
  how->result = {};
  return actReported([&] {
    try {
      const ApplyResult r = ApplyRecord(Db(), LoginContext, *p, row, record,
                                        how->mayStore && store && store->isChecked(), p->grid()->isForeign(row),
                                        Clock::now(), MarcText::AskTheClerk(), how->unasked);
      how->result = r;
      // Repainted at once so the changed row shows before any notice dialog opens.
      p->grid()->viewport()->repaint();
      setStatusText(r.status);
      // The status is set first, so it is visible while the notice dialog is open.
      if (!r.notice.isEmpty()) Dialogs::message(r.notice);
    } catch (const std::exception& e) {
      // The status says what this apply did, never what an earlier one did.
      setStatusText(NotAppliedStatusText(row, ExceptionMessage(e)));
      // Rethrown after the status is set, so the failure still reaches actReported and the return
      // value reflects it.
      throw;
    }
  });
}
