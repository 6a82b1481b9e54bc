/*
 * Drives the purchase-order window through its click and activate handlers against a freshly
 * cleaned database, and checks three things: the texts `ScriptedDialogs` recorded, the grid cells,
 * and the values stored for each line. `SetUp` adds four lines, logs in as ofcA, and then builds
 * and shows the window, so paint events reach it while a batch runs. Most tests first list the
 * orders with `FormActivate` or `Button2Click`, then click a list row so its lines load into
 * `AdvColumnGrid2`, and only then tick rows and press an action. `EnabledWhilePainted` watches one
 * widget and notes whether the window accepted input at each paint. The tests expect every time
 * the window stamps to read 2024-03-05 07:08:09.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "app/RadioGroup.h"
#include "platform/Grid.h"
#include "platform/SheetReader.h"
#include "stock/BaljuProcessMng.h"
#include "stock/BaljuProcessMngLogic.h"
#include "stock/PumjulMng.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPrinting.h"
#include "OrderLinesFixture.h"
#include "StockTestUtil.h"

using namespace BaljuProcess;
using StockTest::AddLine;
using StockTest::LineSpec;

namespace {
// Records whether the window took commands each time the watched widget was painted.
class EnabledWhilePainted : public QObject {
 public:
  // Qt removes an event filter when the filter object is destroyed, so a stack instance scoped to
  // one test is enough.
  EnabledWhilePainted(QWidget* watched, QWidget* window) : window_(window) { watched->installEventFilter(this); }
  // One entry per paint of the watched widget, in paint order; `front()` is the first paint after
  // the filter was installed.
  std::vector<bool> seen;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    // Samples the window's state at the moment of painting, so a disable and re-enable done inside
    // one handler call can still be seen.
    if (e->type() == QEvent::Paint) seen.push_back(window_->isEnabled());
    // Returning false lets the paint go on to the widget unchanged.
    return false;
  }

 private:
  // Not owned; it points at the fixture's window, which outlives every watch object.
  QWidget* window_;
};
}  // namespace

class PurchaseWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &StockTest::CleanDb();
    LineSpec s;
    s.key = "od24-0301-100000000";
    s.listName = "하늘초 봄";
    // Three lines share one key and list name and differ only by ISBN; they become `idx_[0]` to
    // `idx_[2]`, in grid order.
    for (const char* isbn : {"9788932917245", "9791162540640", "9788936434120"}) {
      s.isbn = isbn;
      idx_ << AddLine(db(), s);
    }
    // The fourth line, `idx_[3]`, is the only one with a newer key and date, office ofcB, another
    // supplier, and a customer name containing an apostrophe. The office, search and refusal tests
    // depend on these differences.
    s.key = "od24-0302-100000000";
    s.regdate = "2024-03-02 10:00:00";
    s.office = "ofcB";
    s.supplier = "빛고을도매";
    s.customer = "O'Reilly Korea";
    idx_ << AddLine(db(), s);
    // The login is set before the window is built; several tests switch it later, and the next
    // action reads the new office.
    StockTest::LoginAs("ofcA");
    form_ = new TfrmBaljuProcessMng;
    // The window is also published through the global pointer.
    frmBaljuProcessMng = form_;
    form_->show();  // painted while the batches run
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
  }
  void TearDown() override {
    // `frmPumjulMng` reads null once its window is deleted (the reasons test deletes it and later
    // opens a new one), so this delete is harmless. `form_` may already be null after that test.
    delete frmPumjulMng.data();
    delete form_;
  }
  SqlConnection& db() { return *db_; }
  Grid* lines() { return form_->AdvColumnGrid2; }
  // Reads the stored column and turns it into cell text, so database values compare as plain
  // strings.
  QString Value(const QString& idx, const char* column) { return CellText(StockTest::LineValue(db(), idx, column)); }
  // Lists the orders, then loads the lines of the first list into the lines grid.
  void LoadFirstList() {
    form_->FormActivate();
    form_->AdvColumnGrid1Click(0);
  }

  SqlConnection* db_ = nullptr;
  TfrmBaljuProcessMng* form_ = nullptr;
  QStringList idx_;
  ScriptedDialogs dialogs_;
  StockTest::FixedClock clock_;
};

TEST_F(PurchaseWindowTest, ListsOrdersAndCancelsTheTickedLines) {
  form_->FormActivate();
  // Logged in as ofcA, only the first key's list appears; ofcB's line is not offered.
  ASSERT_EQ(form_->AdvColumnGrid1->rowCount(), 1);  // the own office's lists
  EXPECT_EQ(form_->AdvColumnGrid1->rowTexts(0), (QStringList{"1", "od24-0301-100000000", "인터파크", "3"}));
  form_->AdvColumnGrid1Click(0);
  ASSERT_EQ(lines()->rowCount(), 3);
  // The number column counts from 1, so the third row shows 3.
  EXPECT_EQ(lines()->cell(2, kNo), "3");
  EXPECT_EQ(lines()->cell(0, kIdx), idx_[0]);
  EXPECT_EQ(lines()->cell(0, kKey), "od24-0301-100000000");

  for (int r = 0; r < 3; ++r) lines()->setChecked(r, true);
  // Only the grid holds this supplier; the order action stores it with the line (checked after the
  // batch).
  lines()->setCell(1, kBaljucom, "교보문고");  // as chosen in the grid, not yet stored
  EnabledWhilePainted watch(form_->AdvGlassButton3, form_);
  form_->AdvGlassButton3Click();
  EXPECT_EQ(dialogs_.lastMessage(), "3 건 발주 요청건중 .\r\r--------------------------\r\r3 건 발주처리함.\r\r");
  ASSERT_FALSE(watch.seen.empty());
  // The first paint of the button happened while the batch ran; the window took no input then and
  // is enabled again afterwards.
  EXPECT_FALSE(watch.seen.front());  // no other command while the batch ran
  EXPECT_TRUE(form_->isEnabled());
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(lines()->cell(r, kBalju), "2024-03-05 07:08:09");
    // Every line of one batch gets the same order number.
    EXPECT_EQ(Value(idx_[r], "odbaljunum"), "bj240305070809045");
  }
  EXPECT_EQ(Value(idx_[1], "odbaljucom"), "교보문고");

  // The list has no unordered line left.
  dialogs_.clear();
  form_->FormActivate();
  EXPECT_EQ(dialogs_.lastMessage(), "검색결과가 없습니다. ");

  // Item 1 makes the order and cancel actions work on the second attempt's supplier and time
  // columns, as the checks below show.
  form_->RadioGroup2->setItemIndex(1);
  lines()->setCell(2, kBaljucom2, "현매_서울서적");
  // Only row 2 stays ticked, so the summary counts one line.
  lines()->setChecked(0, false);
  lines()->setChecked(1, false);
  form_->AdvGlassButton3Click();
  EXPECT_EQ(dialogs_.lastMessage(), "1 건 발주 요청건중 .\r\r--------------------------\r\r1 건 발주처리함.\r\r");
  EXPECT_EQ(Value(idx_[2], "odbaljucom2"), "현매_서울서적");
  // Ordering the second attempt leaves the first attempt's order number as it was.
  EXPECT_EQ(Value(idx_[2], "odbaljunum"), "bj240305070809045");
  EXPECT_EQ(lines()->cell(2, kBalju2), "2024-03-05 07:08:09");

  // Cancels the ticked row's second attempt only: its supplier cell and time are cleared in the
  // grid and in the database.
  form_->AdvGlassButton5Click();
  EXPECT_EQ(dialogs_.lastMessage(),
            "1 건 발주 취소요청건중 .\r\r--------------------------\r\r1 건 발주 취소처리함.\r\r");
  EXPECT_EQ(lines()->cell(2, kBaljucom2), "");
  EXPECT_EQ(lines()->cell(2, kBalju2), "");
  EXPECT_TRUE(StockTest::LineValue(db(), idx_[2], "odbalju2").isNull());
  EXPECT_EQ(Value(idx_[2], "odbaljucom2"), "");
  EXPECT_EQ(lines()->cell(2, kBalju), "2024-03-05 07:08:09");  // attempt 1 stays
}

TEST_F(PurchaseWindowTest, ALinePlacedMeanwhileElsewhereKeepsItsNumberAndIsSaidSo) {
  LoadFirstList();
  // Another station places the first line after this window listed it.
  db().exec("update OrderDetailMng_2 set odbalju = '2024-03-05 07:00:00', odbaljucom = '알라딘', "
            " odbaljunum = 'bj240305070000000', odbaljuplaced = 'y' where idx = :i",
            {{":i", idx_[0]}});
  // Row 0 was already placed in the database, but the grid still shows it as it was listed.
  lines()->setChecked(0, true);
  lines()->setChecked(1, true);
  form_->AdvGlassButton3Click();
  EXPECT_EQ(dialogs_.lastMessage(),
            QStringLiteral("2 건 발주 요청건중 .\r\r--------------------------\r\r1 건 발주처리함.\r\r"
                           "1 건은 이미 발주된 주문건이라 처리하지 않았습니다:\r\n"
                           "idx %1 「어린 왕자」: 발주처 「알라딘」, 발주 「2024-03-05 07:00:00」, 발주번호 「bj240305070000000」, "
                           "발주완료 「y」\r\r")
                .arg(idx_[0]));
  // The line placed elsewhere keeps its stored supplier and number. The summary names them, and
  // this window's stamp stays off that row.
  EXPECT_EQ(Value(idx_[0], "odbaljunum"), "bj240305070000000");
  EXPECT_EQ(Value(idx_[0], "odbaljucom"), "알라딘");
  EXPECT_EQ(lines()->cell(0, kBalju), "");
  EXPECT_EQ(Value(idx_[1], "odbaljunum"), "bj240305070809045");
  EXPECT_EQ(lines()->cell(1, kBalju), "2024-03-05 07:08:09");
}

TEST_F(PurchaseWindowTest, AnotherOfficesLineIsRefusedByName) {
  StockTest::LoginAs("haneul");
  form_->FormActivate();
  // The logged-in office sees both lists, newest key first; row 0 is ofcB's list with its single
  // line.
  ASSERT_EQ(form_->AdvColumnGrid1->rowCount(), 2);
  EXPECT_EQ(form_->AdvColumnGrid1->cell(0, kListKey), "od24-0302-100000000");  // newest first
  form_->AdvColumnGrid1Click(0);
  ASSERT_EQ(lines()->rowCount(), 1);
  lines()->setChecked(0, true);
  form_->AdvGlassButton3Click();
  EXPECT_TRUE(dialogs_.lastMessage().startsWith(
      QStringLiteral("발주처리실패.\r\r다른 업체의 주문건은(는) 발주할 수 없습니다. 아무것도 발주하지 않았습니다: idx %1 ")
          .arg(idx_[3])))
      << dialogs_.lastMessage().toStdString();
  // The refusal names the line's office at its end, and nothing is stored or stamped.
  EXPECT_TRUE(dialogs_.lastMessage().endsWith(QStringLiteral("(업체 ofcB)")));
  EXPECT_EQ(lines()->cell(0, kBalju), "");
  EXPECT_EQ(Value(idx_[3], "odbaljunum"), "");

  // A failing line ends the action without the summary.
  lines()->setCell(0, kIdx, "x");
  form_->AdvGlassButton3Click();
  EXPECT_EQ(dialogs_.lastMessage(), "발주처리실패.\r\r'x' is not a valid integer value");
}

TEST_F(PurchaseWindowTest, SupplierForManyLinesAndByDropDown) {
  LoadFirstList();
  // With `Edit2` empty the action only prompts, and no confirmation is asked.
  form_->btnbatchbaljueditClick();
  EXPECT_EQ(dialogs_.lastMessage(), "일괄수정할 발주처를 입력하세요");
  EXPECT_TRUE(dialogs_.answers.empty());
  // The surrounding spaces are trimmed before storing, as the stored value shows.
  form_->Edit2->setText(" 알라딘 ");
  lines()->setChecked(0, true);
  lines()->setChecked(2, true);
  // Declining the confirmation leaves every ticked line's supplier unchanged.
  dialogs_.answer(false);
  form_->btnbatchbaljueditClick();
  EXPECT_EQ(Value(idx_[0], "odbaljucom"), "인터파크");
  dialogs_.answer(true);
  // The progress indicator is painted while the window is disabled and is hidden once the update
  // finishes.
  EnabledWhilePainted watch(form_->AdvCircularProgress1, form_);
  form_->btnbatchbaljueditClick();
  EXPECT_EQ(dialogs_.shown.back().kind, "message");
  EXPECT_EQ(dialogs_.lastMessage(), "발주처 업데이트 완료!");
  ASSERT_FALSE(watch.seen.empty());
  EXPECT_FALSE(watch.seen.front());
  EXPECT_TRUE(form_->AdvCircularProgress1->isHidden());
  EXPECT_EQ(Value(idx_[0], "odbaljucom"), "알라딘");
  EXPECT_EQ(Value(idx_[0], "odbalju"), "2024-03-05 07:08:09");
  EXPECT_EQ(Value(idx_[0], "odbaljunum"), "");  // no purchase-order number
  // Row 1 was not ticked, so it keeps its supplier.
  EXPECT_EQ(Value(idx_[1], "odbaljucom"), "인터파크");
  EXPECT_EQ(lines()->cell(2, kBaljucom), "알라딘");
  EXPECT_EQ(lines()->cell(2, kBalju), "2024-03-05 07:08:09");

  // Lines of another office: refused by name, nothing changed.
  StockTest::LoginAs("ofcB");
  dialogs_.answer(true);
  form_->btnbatchbaljueditClick();
  EXPECT_TRUE(dialogs_.lastMessage().startsWith(
      QStringLiteral("발주처 업데이트 오류. 확인바랍니다.\r\r다른 업체의 주문건은(는) 수정할 수 없습니다. 아무것도 수정하지 "
                     "않았습니다: idx %1 ").arg(idx_[0])));
  QAbstractItemModel* m = lines()->model();
  // An edit through the model is stored at once. Here it is refused, and the cell goes back to the
  // stored empty value.
  ASSERT_TRUE(m->setData(m->index(1, kBaljucom2), "교보문고", Qt::EditRole));
  EXPECT_TRUE(dialogs_.lastMessage().startsWith(
      QStringLiteral("발주처리실패.\r\r다른 업체의 주문건은(는) 수정할 수 없습니다. 아무것도 수정하지 않았습니다: idx %1 ")
          .arg(idx_[1])));
  EXPECT_EQ(lines()->cell(1, kBalju2), "");
  EXPECT_EQ(lines()->cell(1, kBaljucom2), "");  // the cell shows what stayed stored
  EXPECT_EQ(Value(idx_[1], "odbaljucom2"), "");
  StockTest::LoginAs("ofcA");

  // Choosing a supplier in the grid stores it at once with the time of the choice.
  ASSERT_TRUE(m->setData(m->index(1, kBaljucom3), "교보문고", Qt::EditRole));
  EXPECT_EQ(dialogs_.lastMessage(), "발주처 수정");
  EXPECT_EQ(Value(idx_[1], "odbaljucom3"), "교보문고");
  EXPECT_EQ(Value(idx_[1], "odbalju3"), "2024-03-05 07:08:09");
  EXPECT_EQ(lines()->cell(1, kBalju3), "2024-03-05 07:08:09");
  const int shown = dialogs_.shown.size();
  // An edit in the title column changes only the grid: no dialog appears and the stored title is
  // unchanged.
  ASSERT_TRUE(m->setData(m->index(1, kTitle), "고친 서명", Qt::EditRole));
  EXPECT_EQ(dialogs_.shown.size(), shown);  // other columns store nothing
  EXPECT_EQ(Value(idx_[1], "odtitle"), "어린 왕자");
}

TEST_F(PurchaseWindowTest, CancelAndBatchSayWhatTheyChanged) {
  LoadFirstList();
  lines()->setChecked(0, true);
  lines()->setChecked(1, true);
  // The lines were listed without orders, yet the first cancel still counts two; the second press
  // reports none and names both lines.
  form_->AdvGlassButton5Click();
  EXPECT_EQ(dialogs_.lastMessage(),
            "2 건 발주 취소요청건중 .\r\r--------------------------\r\r2 건 발주 취소처리함.\r\r");
  // Pressed again: nothing was left to cancel, and the lines are named.
  form_->AdvGlassButton5Click();
  EXPECT_EQ(dialogs_.lastMessage(),
            QStringLiteral("2 건 발주 취소요청건중 .\r\r--------------------------\r\r0 건 발주 취소처리함.\r\r"
                           "2 건은 발주되지 않은 주문건이라 취소할 것이 없었습니다:\r\nidx %1 「어린 왕자」\r\n"
                           "idx %2 「어린 왕자」\r\r")
                .arg(idx_[0], idx_[1]));
  EXPECT_EQ(lines()->cell(0, kBaljucom), "");
  EXPECT_EQ(Value(idx_[0], "odbaljucom"), "");

  // The maker's office changes only its own line of those it lists.
  LineSpec s;
  // A fifth line belonging to the haneul office, under a third key.
  s.office = "haneul";
  s.key = "od24-0303-100000000";
  const QString own = AddLine(db(), s);
  StockTest::LoginAs("haneul");
  form_->Button2Click();
  // Logged in as haneul, the search lists all five lines of the three keys.
  ASSERT_EQ(lines()->rowCount(), 5);
  // The four other-office lines are ticked along with the own line, so the batch edit refuses them
  // all and changes nothing.
  lines()->setAllChecked(true);
  form_->Edit2->setText("알라딘");
  dialogs_.answer(true);
  form_->btnbatchbaljueditClick();
  // The other offices' four lines are named, and nothing is changed.
  EXPECT_EQ(dialogs_.lastMessage().count(QStringLiteral("(업체 ofc")), 4);
  EXPECT_EQ(Value(own, "odbaljucom"), "인터파크");
  // Leaves only the own line ticked; the same edit then succeeds and ofcB's line keeps its
  // supplier.
  for (int r = 0; r < lines()->rowCount(); ++r) lines()->setChecked(r, lines()->cell(r, kIdx) == own);
  dialogs_.answer(true);
  form_->btnbatchbaljueditClick();
  EXPECT_EQ(dialogs_.lastMessage(), "발주처 업데이트 완료!");
  EXPECT_EQ(Value(own, "odbaljucom"), "알라딘");
  EXPECT_EQ(Value(idx_[3], "odbaljucom"), "빛고을도매");
}

TEST_F(PurchaseWindowTest, SearchChecksAndCriteria) {
  // Ticking the supplier filter enables the checklist; with nothing checked in it, the search
  // refuses to run.
  form_->cbSearchBalju->click();
  EXPECT_TRUE(form_->clbSearchBalju->isEnabled());
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "목록에서 검색할 발주처를 최소 1개 선택하세요!");
  // Item 1 swaps the checklist for a typed supplier search, which then requires text.
  form_->RadioGroup1->item(1)->click();
  EXPECT_TRUE(form_->clbSearchBalju->isHidden());
  EXPECT_FALSE(form_->edSearchBalju->isHidden());
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "발주처 검색어를 입력해주세요");
  // A partial supplier name matches the three lines whose supplier contains it; `Label5` shows
  // their count.
  form_->edSearchBalju->setText("파크");
  form_->Button2Click();
  EXPECT_EQ(lines()->rowCount(), 3);
  EXPECT_EQ(form_->Label5->text(), "3");

  // Back to the list: the typed supplier goes.
  form_->RadioGroup1->item(0)->click();
  EXPECT_EQ(form_->edSearchBalju->text(), "");
  form_->clbSearchBalju->item(10)->setCheckState(Qt::Checked);  // 현매
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "검색결과가 없습니다. ");
  EXPECT_EQ(lines()->rowCount(), 1);
  form_->cbSearchBalju->click();
  EXPECT_FALSE(form_->clbSearchBalju->isEnabled());

  EXPECT_TRUE(form_->Edit3->isEnabled());  // the three edits start enabled
  // `CheckBox2` turns on the ISBN filter, which requires text; a prefix matches one line.
  form_->CheckBox2->click();
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "검색할 ISBN을 입력해주세요");
  form_->Edit3->setText("979116");
  form_->Button2Click();
  ASSERT_EQ(lines()->rowCount(), 1);
  EXPECT_EQ(lines()->cell(0, kIsbn), "9791162540640");

  StockTest::LoginAs("haneul");
  // The second click turns the ISBN filter off again, so only the customer filter applies, and the
  // apostrophe in the typed text is matched literally.
  form_->CheckBox2->click();
  form_->cbSearchOrder->click();
  form_->edSearchOrder->setText("O'Reilly");
  form_->Button2Click();
  ASSERT_EQ(lines()->rowCount(), 1);
  EXPECT_EQ(lines()->cell(0, kJumuncom), "O'Reilly Korea");
  form_->cbOrderdate->click();
  // Both dates are set to 2024-03-01, while that customer's line is dated 2024-03-02, so nothing
  // is found.
  form_->AdvDateTimePicker3->setDate(QDate(2024, 3, 1));
  form_->AdvDateTimePicker4->setDate(QDate(2024, 3, 1));
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "검색결과가 없습니다. ");
}

TEST_F(PurchaseWindowTest, ReasonsGoToTheLineTheWindowWasOpenedOn) {
  LoadFirstList();
  // The current cell's row picks the line the reasons window opens on.
  lines()->setCurrentCell(1, kTitle);
  form_->N1Click();
  ASSERT_TRUE(frmPumjulMng);
  TfrmPumjulMng* reasons = frmPumjulMng;
  EXPECT_EQ(reasons->windowTitle(), "품절/사유수정");
  EXPECT_EQ(reasons->size(), QSize(642, 406));
  EXPECT_EQ(reasons->Edit1->text(), "인터파크");
  EXPECT_EQ(reasons->ComboBox1->currentIndex(), 0);  // no reason yet: the empty entry
  EXPECT_EQ(reasons->line().idx, idx_[1]);

  // Another line chosen meanwhile: the open window stays on its own line.
  lines()->setCurrentCell(2, kTitle);
  // A second open while the window exists reuses it and keeps its first line.
  form_->N1Click();
  EXPECT_EQ(frmPumjulMng.data(), reasons);
  EXPECT_EQ(reasons->line().idx, idx_[1]);

  reasons->ComboBox1->setCurrentText("품절");
  // Both texts are stored trimmed and shown in the grid row; the other rows are untouched.
  reasons->Edit4->setText(" 출판사 품절 ");
  reasons->Edit1->setText(" 교보문고 ");
  reasons->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "사유1 메모1 업데이트!");
  EXPECT_EQ(Value(idx_[1], "odcause1"), "품절");
  EXPECT_EQ(Value(idx_[1], "odcausememo1"), "출판사 품절");
  EXPECT_EQ(Value(idx_[1], "odbaljucom"), "교보문고");
  EXPECT_EQ(Value(idx_[2], "odcause1"), "");
  EXPECT_EQ(lines()->cell(1, kCause1), "품절");
  EXPECT_EQ(lines()->cell(1, kMemo1), "출판사 품절");
  EXPECT_EQ(lines()->cell(1, kBaljucom), "교보문고");
  EXPECT_EQ(lines()->cell(2, kCause1), "");

  // A stored reason outside the list selects nothing; its save fails until one is chosen.
  db().exec("update OrderDetailMng_2 set odcause2 = '분실' where idx = :i", {{":i", idx_[2]}});
  // Deleting the window clears the global pointer, so the next open builds a new window.
  delete reasons;
  form_->AdvColumnGrid1Click(0);
  lines()->setCurrentCell(2, kTitle);
  form_->N1Click();
  reasons = frmPumjulMng;
  EXPECT_EQ(reasons->ComboBox2->currentIndex(), -1);
  reasons->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "사유2 메모2 업데이트 오류. 확인바랍니다.\r\r사유2 이(가) 선택되지 않았습니다.");
  EXPECT_EQ(lines()->cell(2, kCause2), "분실");
  reasons->ComboBox2->setCurrentIndex(5);
  reasons->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "사유2 메모2 업데이트!");
  EXPECT_EQ(Value(idx_[2], "odcause2"), "보류");

  // With the purchase-order window gone, the line is still saved.
  delete form_;
  form_ = nullptr;
  reasons->ComboBox3->setCurrentIndex(3);
  reasons->Button3Click();
  EXPECT_EQ(dialogs_.lastMessage(), "사유3 메모3 업데이트!");
  EXPECT_EQ(Value(idx_[2], "odcause3"), "미간");
}

TEST_F(PurchaseWindowTest, PrintsTitleDateAndPagesAndExports) {
  // Enough lines for two pages.
  LineSpec s;
  s.key = "od24-0301-100000000";
  // 150 more lines under the first key make 153 rows.
  for (int i = 0; i < 150; ++i) AddLine(db(), s);
  LoadFirstList();
  ASSERT_EQ(lines()->rowCount(), 153);
  ScriptedPrinting printing;
  form_->AdvGlassButton1Click();
  ASSERT_EQ(printing.jobs.size(), 1);
  EXPECT_EQ(printing.previewTitles, QStringList{"Print overview"});
  const QString text = ScriptedPrinting::pdfText(printing.jobs[0]);
  // Pages in the extracted PDF text are split by form feeds.
  const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
  // The 35 columns at a readable size go over several pages across, each with the ISBN and the title.
  ASSERT_GE(pages.size(), 4) << text.toStdString();
  const int n = static_cast<int>(pages.size());
  for (int p = 0; p < n; ++p) {
    EXPECT_TRUE(pages[p].contains("도 서 주 문 서")) << p;
    // The date prints as day/month/year.
    EXPECT_TRUE(pages[p].contains("05/03/2024")) << p;
    EXPECT_TRUE(pages[p].contains("ISBN") && pages[p].contains("서명")) << p;
    // Each page ends with its number and the page total, for example 1/4.
    EXPECT_TRUE(pages[p].trimmed().endsWith(QString("%1/%2").arg(p + 1).arg(n))) << pages[p].right(80).toStdString();
  }
  ScriptedPrinting::pdfToPng(printing.jobs[0], StockTest::PngPath("TfrmBaljuProcessMng_print"));

  // The name is given without an extension; the export writes the file with .xls appended.
  const QString file = TestKit::TempDir() + "/발주목록";
  dialogs_.answer(file);
  form_->AdvGlassButton2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "엑셀다운로드 완료");
  SheetReader sheet(file + ".xls");
  EXPECT_EQ(sheet.sheetName(), "ResultSheet");
  // One header row plus 153 lines; sheet rows and columns count from 1, so grid columns are
  // shifted by 1.
  EXPECT_EQ(sheet.rowCount(), 154);
  EXPECT_EQ(sheet.cell(1, kIsbn + 1), "ISBN");
  EXPECT_EQ(sheet.cell(1, kCause1 + 1), "사유1");
  EXPECT_EQ(sheet.cell(2, kIsbn + 1), "9788932917245");
  EXPECT_EQ(sheet.cell(2, kTitle + 1), "어린 왕자");
  EXPECT_EQ(sheet.cell(154, kNo + 1), "153");
}

TEST_F(PurchaseWindowTest, ShowsItsControlsWithRows) {
  EXPECT_EQ(form_->windowTitle(), "발주관리");
  ASSERT_EQ(lines()->colCount(), 36);
  EXPECT_EQ(lines()->title(kPriceWon), "(\\)원화가격");
  EXPECT_EQ(lines()->title(kMemo3), "메모3");
  EXPECT_EQ(lines()->title(kKey), "주문키");
  // The button is hidden, but its handler still answers with a message when nothing is selected.
  EXPECT_TRUE(form_->AdvGlassButton4->isHidden());
  form_->AdvGlassButton4Click();
  EXPECT_EQ(dialogs_.lastMessage(), "선택한 데이타가 없습니다.");
  EXPECT_EQ(form_->clbSearchBalju->count(), 11);
  EXPECT_EQ(form_->RadioGroup2->itemIndex(), 0);
  EXPECT_FALSE(form_->AdvDateTimePicker1->isEnabled());
  EXPECT_FALSE(form_->edSearchOrder->isEnabled());

  LoadFirstList();
  // Fills the first attempt and a second attempt on row 1, orders row 0, then reloads, so the
  // screenshot shows attempts and reasons together.
  db().exec("update OrderDetailMng_2 set odcause1 = '품절', odcausememo1 = '출판사 재고 없음', "
            "odbalju = '2024-03-04 09:00:00', odbaljunum = 'bj240304090000000', odbaljucom2 = '현매_서울서적', "
            "odbalju2 = '2024-03-05 07:00:00' where idx = :i",
            {{":i", idx_[1]}});
  lines()->setChecked(0, true);
  form_->AdvGlassButton3Click();
  form_->AdvColumnGrid1Click(0);
  form_->FormActivate();
  form_->resize(1280, 800);
  form_->show();
  // The attempts and their reasons.
  QCoreApplication::processEvents();
  lines()->scrollTo(lines()->model()->index(0, kBalju), QAbstractItemView::PositionAtTop);
  TestKit::SavePicture(form_, "TfrmBaljuProcessMng");

  lines()->setCurrentCell(1, kTitle);
  form_->N1Click();
  ASSERT_TRUE(frmPumjulMng);
  TestKit::SavePicture(frmPumjulMng, "TfrmPumjulMng");
}
