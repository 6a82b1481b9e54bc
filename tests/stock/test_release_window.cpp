/*
 * Drives the release window and its scan popup against a clean database that holds four order
 * lines and one stock row, with scripted dialogs, a fixed clock and captured printing. SetUp seeds
 * the lines and shows the window, and each test then loads the spring list with LoadSpring before
 * it ticks rows, scans a book or presses a command. The popup reaches the test only through the
 * frmChulgo2 global, and FreePopup must run after it closes so that the next scan builds a fresh
 * one. Results are checked in three places: the grid, the stored line read by Value, and the
 * dialog and print records.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "app/RadioGroup.h"
#include "platform/Grid.h"
#include "platform/SheetReader.h"
#include "stock/Chulgo2.h"
#include "stock/ReleaseMng.h"
#include "stock/ReleaseMngLogic.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "support/ScriptedPrinting.h"
#include "support/WindowEvents.h"
#include "FailingPrinting.h"
#include "OrderLinesFixture.h"
#include "StockBookFixture.h"
#include "StockTestUtil.h"

using namespace ReleaseMng;
using StockTest::AddLine;
using StockTest::LineSpec;

namespace {
// Order list key that the first three lines share; kPrince has a stock row and kCloud has none.
const QString kSpring = QStringLiteral("od24-0301-100000000");
const QString kPrince = QStringLiteral("9788932917245");
const QString kCloud = QStringLiteral("9791162540640");
}  // namespace

// Each test starts from StockTest::CleanDb, so no rows carry over between tests.
class ReleaseWindowTest : public ::testing::Test {
 protected:
  // Lines are appended in a fixed order, so idx_[0] and idx_[1] are the two kPrince lines, idx_[2]
  // is kCloud and idx_[3] is the summer list's line.
  void SetUp() override {
    db_ = &StockTest::CleanDb();
    LineSpec s;
    s.key = kSpring;
    s.listName = "하늘초 봄";
    s.isbn = kPrince;
    // The same spec is added twice to give two lines of one book, which is why a kPrince scan
    // first offers two rows.
    idx_ << AddLine(db(), s) << AddLine(db(), s);
    s.isbn = kCloud;  // no stock row
    s.title = "구름빵";
    idx_ << AddLine(db(), s);
    s.key = "od24-0302-100000000";
    s.listName = "하늘초 여름";
    s.title = "과학 탐험대";
    s.isbn = "9788936434120";
    idx_ << AddLine(db(), s);
    // The update has no where clause, so every line gets suseonum "A-00"+idx and three ordered and
    // received copies; tests compare against "A-00" + idx_[n].
    db().exec("update OrderDetailMng_2 set odsuseonum = concat('A-00', idx), odamount = 3, "
              " odipgo = '2024-03-04 10:00:00', odipgoamount = 3");
    stock_ = StockTest::AddStock(db(), StockTest::StockSpec{});
    // Suppliers are stored under office ofcA, the same office the next line logs in as.
    db().exec("insert into BALJUCOM (baljucom, checkcachebuy, officecode) values ('인터파크', '', 'ofcA'), "
              " ('현매_서울서적', 'y', 'ofcA')");
    StockTest::LoginAs("ofcA");
    form_ = new TfrmReleaseMng;
    // Sets the global so that code reaching the window through it finds this instance; the popup's
    // releases show up in this window's grid, as later checks on lines() confirm.
    frmReleaseMng = form_;
    form_->show();
    // An ASSERT in SetUp stops the test before any click lands on a window that never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
  }
  // The popup is deleted first through the QPointer, so deleting it is a no-op when no popup is
  // left.
  void TearDown() override {
    delete frmChulgo2.data();
    delete form_;
  }
  SqlConnection& db() { return *db_; }
  Grid* lines() { return form_->AdvColumnGrid2; }
  // Goes through CellText, so a null column reads as "". That is why an unreleased odchulgo
  // compares equal to "".
  QString Value(const QString& idx, const char* column) { return CellText(StockTest::LineValue(db(), idx, column)); }
  // "봄" matches only the spring list, so row 0 of the list grid is that list, and clicking it
  // fills lines() with its three lines.
  void LoadSpring() {
    form_->Edit1->setText("봄");
    form_->btnOrderSearchClick();
    form_->AdvColumnGrid1Click(0);
  }
  // Typing plus Return goes through the key handling of Edit2; the result is null when the scan
  // found nothing, as the kCloud scan shows.
  TfrmChulgo2* Scan(const QString& isbn) {
    form_->Edit2->setFocus();
    QTest::keyClicks(form_->Edit2, isbn);
    QTest::keyClick(form_->Edit2, Qt::Key_Return);
    return frmChulgo2;
  }
  // A closed popup is only marked for deletion; flushing DeferredDelete here deletes it, so
  // frmChulgo2 turns null.
  void FreePopup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  SqlConnection* db_ = nullptr;
  TfrmReleaseMng* form_ = nullptr;
  QStringList idx_;
  QString stock_;
  // Answers queued with answer() are used by the next question; clear() empties the record of
  // shown dialogs.
  ScriptedDialogs dialogs_;
  // Fixes "now", which the release columns show as 2024-03-05 07:08:09 until a test calls set().
  StockTest::FixedClock clock_;
};

TEST_F(ReleaseWindowTest, SearchesListTheLines) {
  EXPECT_EQ(form_->windowTitle(), "출고관리");
  ASSERT_EQ(lines()->colCount(), kColumnCount);
  EXPECT_EQ(lines()->title(kPriceWon), "(\\)원화가격");
  EXPECT_EQ(lines()->title(kListName), "주문목록명");
  EXPECT_EQ(form_->RadioGroup2->itemIndex(), 0);
  EXPECT_FALSE(form_->cbKichulgo->isChecked());

  // Searching with an empty name is refused with a message and loads nothing.
  form_->btnOrderSearchClick();
  EXPECT_EQ(dialogs_.lastMessage(), "검색할 주문목록 이름을 입력하세요.");
  LoadSpring();
  EXPECT_EQ(form_->AdvColumnGrid1->rowTexts(0), (QStringList{"1", "하늘초 봄", "3", kSpring}));
  ASSERT_EQ(lines()->rowCount(), 3);
  EXPECT_EQ(form_->Label1->text(), "3");
  EXPECT_EQ(lines()->cell(0, kNo), "1");
  EXPECT_EQ(lines()->cell(0, kSuseonum), "A-00" + idx_[0]);
  EXPECT_EQ(lines()->cell(0, kStockNo), "A-0001");
  EXPECT_EQ(lines()->cell(0, kStock), "5");
  // Row 2 is the kCloud line; with no stock row its stock number reads "재고아님" and its stock cell
  // is blank.
  EXPECT_EQ(lines()->cell(2, kStockNo), "재고아님");
  EXPECT_EQ(lines()->cell(2, kStock), "");

  form_->Edit3KeyDown();
  EXPECT_EQ(dialogs_.lastMessage(), "주문처 입력해주세요!");
  form_->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "주문처 또는 ISBN중에 한곳에 입력하세요");
  // One statement per memo line, rows in memo order, each line's ISBN by its key or its twin.
  form_->Memo2->setPlainText(kCloud + "\n" + kPrince + "\n8932917248\n");
  dialogs_.clear();
  form_->Button1Click();
  // The three memo lines give 1 + 2 + 2 rows: kCloud matches idx_[2], and kPrince and its ISBN-10
  // each match idx_[0] and idx_[1]. That makes five rows in memo order, with row 2 numbered "3".
  ASSERT_EQ(lines()->rowCount(), 5);
  EXPECT_EQ(lines()->cell(0, kIdx), idx_[2]);
  EXPECT_EQ(lines()->cell(1, kIdx), idx_[0]);
  EXPECT_EQ(lines()->cell(2, kNo), "3");
  EXPECT_EQ(lines()->cell(3, kIdx), idx_[0]);  // the ISBN-10 of the prince
  EXPECT_TRUE(dialogs_.shown.empty());
  form_->Edit3->setText("없는 학교");
  form_->Button1Click();  // the customer narrows the ISBN search
  // A search with no match still leaves one row, whose key cell is empty.
  EXPECT_EQ(lines()->rowCount(), 1);
  EXPECT_EQ(lines()->cell(0, kIdx), "");

  form_->Edit4KeyDown();
  EXPECT_EQ(dialogs_.lastMessage(), "검색할 도서명 또는 ISBN을 입력하세요.");
  form_->Edit4->setText("과학");
  // The title search is not limited to the loaded list: "과학" finds idx_[3] from the summer list.
  form_->Edit4KeyDown();
  ASSERT_EQ(lines()->rowCount(), 1);
  EXPECT_EQ(lines()->cell(0, kIdx), idx_[3]);
  form_->Edit4->setText("없는 책");
  form_->Edit4KeyDown();
  EXPECT_EQ(dialogs_.lastMessage(), "검색결과가 없습니다. ");
}

TEST_F(ReleaseWindowTest, BatchReleaseWithTypedCopiesAndCancel) {
  LoadSpring();
  lines()->setChecked(0, true);
  lines()->setChecked(2, true);
  lines()->setCell(0, kChulgoAmount, "2");
  lines()->setCell(2, kChulgoAmount, "1");
  // Only ticked rows are released, each with the copies typed in its cell, so row 1 stays
  // unreleased.
  form_->AdvGlassButton1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "2 건 출고.");
  EXPECT_EQ(lines()->cell(0, kChulgo), "2024-03-05 07:08:09");
  EXPECT_EQ(lines()->cell(2, kChulgo), "2024-03-05 07:08:09");
  EXPECT_EQ(Value(idx_[0], "odchulgoamount"), "2");
  EXPECT_EQ(Value(idx_[2], "odchulgoamount"), "1");
  EXPECT_EQ(Value(idx_[1], "odchulgo"), "");
  EXPECT_TRUE(form_->isEnabled());

  // The cancel; the list shows the line again.
  lines()->setChecked(2, false);
  // Row 0 is still ticked from the release, so the cancel counts one and resets its copies cell to
  // "0".
  form_->AdvGlassButton3Click();
  EXPECT_EQ(dialogs_.lastMessage(), "1 건 출고 취소.");
  EXPECT_EQ(lines()->cell(0, kChulgo), "");
  EXPECT_EQ(lines()->cell(0, kChulgoAmount), "0");
  EXPECT_EQ(Value(idx_[0], "odchulgoamount"), "0");
  form_->AdvColumnGrid1Click(0);
  EXPECT_EQ(lines()->rowCount(), 2);  // the released line of the list is left out
  // With cbKichulgo checked, the reload also lists lines already released, giving 3 rows again.
  form_->cbKichulgo->setChecked(true);
  form_->AdvColumnGrid1Click(0);
  EXPECT_EQ(lines()->rowCount(), 3);

  // Copies that are no number fail their line and end the batch.
  lines()->setAllChecked(false);
  lines()->setChecked(0, true);
  lines()->setChecked(1, true);
  lines()->setCell(0, kChulgoAmount, "1");
  lines()->setCell(1, kChulgoAmount, "한 권");
  dialogs_.clear();
  // Row 0 is stored with 1 copy before row 1 fails on "한 권", so the rows before the bad one keep
  // their release; the message names the row one-based, as 2행.
  form_->AdvGlassButton1Click();
  EXPECT_EQ(dialogs_.messages(), QStringList{"출고처리실패.\r\r2행 출고수량 칸에는 정수만 넣을 수 있습니다: 한 권"});
  EXPECT_EQ(Value(idx_[0], "odchulgoamount"), "1");
  EXPECT_EQ(Value(idx_[1], "odchulgo"), "");
  EXPECT_EQ(lines()->cell(1, kChulgo), "");
  EXPECT_EQ(lines()->cell(1, kChulgoAmount), "0");
}

TEST_F(ReleaseWindowTest, ReleasingLinesReleasedAlreadyAsksFirst) {
  LoadSpring();
  lines()->setChecked(0, true);
  lines()->setChecked(2, true);
  lines()->setCell(0, kChulgoAmount, "2");
  lines()->setCell(2, kChulgoAmount, "1");
  form_->AdvGlassButton1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "2 건 출고.");
  // Pressed again: asked, 아니오 ready; 아니오 keeps the release time and copies.
  clock_.set(QDateTime(QDate(2024, 3, 6), QTime(9, 0, 0)));
  lines()->setCell(0, kChulgoAmount, "5");
  dialogs_.clear();
  dialogs_.answer(false);
  // Both ticked rows are already released; answering 아니오 writes nothing, so row 0 keeps 2 copies
  // even though its cell now says 5.
  form_->AdvGlassButton1Click();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "2건 중 2건은 이미 출고되어 있습니다.\r\n2건을 모두 다시 출고하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(Value(idx_[0], "odchulgo"), "2024-03-05 07:08:09");
  EXPECT_EQ(Value(idx_[0], "odchulgoamount"), "2");

  // One released, one not: asked to release the other alone.
  lines()->setAllChecked(false);
  lines()->setChecked(0, true);
  lines()->setChecked(1, true);
  lines()->setCell(1, kChulgoAmount, "1");
  dialogs_.clear();
  dialogs_.answer(true);
  // Of the two ticked rows only row 1 is unreleased; 예 releases it alone at the new time and
  // leaves row 0's earlier time untouched.
  form_->AdvGlassButton1Click();
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].text, "2건 중 1건은 이미 출고되어 있습니다.\r\n나머지 1건만 출고하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(dialogs_.lastMessage(), "1 건 출고.");
  EXPECT_EQ(Value(idx_[1], "odchulgo"), "2024-03-06 09:00:00");
  EXPECT_EQ(Value(idx_[0], "odchulgo"), "2024-03-05 07:08:09");
  // Told so, the lines are released again with the new time.
  lines()->setAllChecked(false);
  lines()->setChecked(0, true);
  dialogs_.clear();
  dialogs_.answer(true);
  // Asked again with only row 0 ticked, 예 re-releases it with the new time and the 5 copies still
  // typed in its cell.
  form_->AdvGlassButton1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "1 건 출고.");
  EXPECT_EQ(Value(idx_[0], "odchulgo"), "2024-03-06 09:00:00");
  EXPECT_EQ(Value(idx_[0], "odchulgoamount"), "5");

  // A cancel counts the releases it cancelled: none for a release cancelled elsewhere since the list showed it
  // (named as changed since), and none for a line the list shows never released (named as such).
  db().exec("update OrderDetailMng_2 set odchulgo = null, odchulgoamount = 0 where idx = :i", {{":i", idx_[1]}});
  lines()->setAllChecked(false);
  lines()->setChecked(1, true);
  form_->AdvGlassButton3Click();
  const QString line = QStringLiteral("idx %1 「%2」").arg(idx_[1], lines()->cell(1, kTitle));
  EXPECT_EQ(dialogs_.lastMessage(), "0 건 출고 취소.\r\r1 건은 목록을 불러온 뒤에 다른 곳에서 고쳐져 취소하지 않았습니다. "
                                    "다시 불러와 확인해 주세요:\r\n" +
                                        line + ": 출고 「」, 출고수량 「0」");
  LoadSpring();
  // After the reload the row order can differ, so the row is looked up by its key.
  lines()->setChecked(lines()->findRow(kIdx, idx_[1]), true);
  form_->AdvGlassButton3Click();
  EXPECT_EQ(dialogs_.lastMessage(), "0 건 출고 취소.\r\r1 건은 출고되지 않은 주문건이라 취소할 것이 없었습니다:\r\n" + line);
}

TEST_F(ReleaseWindowTest, APopupLineReleasedByAnotherStationMeanwhileIsAskedAbout) {
  LoadSpring();
  ScriptedPrinting printing;
  // Scanned as its ISBN-10, the prince's lines are offered.
  TfrmChulgo2* popup = Scan("89-329-1724-8");
  ASSERT_TRUE(popup);
  ASSERT_EQ(popup->AdvColumnGrid4->rowCount(), 2);
  EXPECT_EQ(popup->AdvColumnGrid4->cell(0, TfrmChulgo2::kIdx), idx_[0]);
  {
    // A second connection in its own scope, closed before the popup acts; ListedNow gives its
    // current state, so that release goes through.
    SqlConnection station2("station2", TestDb::params());
    ReleaseLines(station2, LoginContext, {{{kSpring, idx_[0]}, StockTest::ListedNow(station2, {kSpring, idx_[0]}).over, "1"}},
                 StockTest::FixedTime());
  }
  clock_.set(QDateTime(QDate(2024, 3, 6), QTime(9, 0, 0)));
  // 아니오 to the overwrite question keeps the other station's release, prints nothing and still
  // hides the popup.
  dialogs_.answer(false);
  popup->AdvGlassButton3Click();
  EXPECT_EQ(dialogs_.shown.back().text,
            QStringLiteral("이 주문건을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: idx %1 「어린 왕자」\r\n"
                           "고친 칸: 출고 「2024-03-05 07:08:09」, 출고수량 「1」\r\n"
                           "저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")
                .arg(idx_[0]));
  EXPECT_TRUE(dialogs_.shown.back().defaultNo);
  EXPECT_EQ(Value(idx_[0], "odchulgo"), "2024-03-05 07:08:09");
  EXPECT_EQ(lines()->cell(0, kChulgo), "2024-03-05 07:08:09");  // the list shows the release stored
  EXPECT_TRUE(printing.jobs.empty());
  EXPECT_FALSE(popup->isVisible());
  FreePopup();
  // The other line, told to release it again after another station did: released and printed.
  popup = Scan(kPrince);
  ASSERT_TRUE(popup);
  // idx_[0] is released now, so only idx_[1] is offered.
  ASSERT_EQ(popup->AdvColumnGrid4->rowCount(), 1);
  {
    SqlConnection station2("station2", TestDb::params());
    ReleaseLines(station2, LoginContext, {{{kSpring, idx_[1]}, StockTest::ListedNow(station2, {kSpring, idx_[1]}).over, "1"}},
                 StockTest::FixedTime());
  }
  // 예 overwrites the other station's release with this clock's time and prints one sheet.
  dialogs_.answer(true);
  popup->AdvGlassButton3Click();
  EXPECT_EQ(Value(idx_[1], "odchulgo"), "2024-03-06 09:00:00");
  EXPECT_EQ(printing.jobs.size(), 1);
}

TEST_F(ReleaseWindowTest, PopupReleasesTheTickedStockLineAndPrintsItsSheet) {
  LoadSpring();
  ScriptedPrinting printing;
  TfrmChulgo2* popup = Scan(kPrince);
  ASSERT_TRUE(popup);
  Grid* g = popup->AdvColumnGrid4;
  ASSERT_EQ(g->rowCount(), 2);
  EXPECT_TRUE(g->isChecked(0));
  EXPECT_FALSE(g->isChecked(1));
  // The first row comes ticked with one copy proposed, and the second row is unticked.
  EXPECT_EQ(g->rowTexts(0), (QStringList{"", "1", "하늘초등학교", kPrince, "어린 왕자", "9,800", "3", "1", "", idx_[0],
                                         kSpring, "하늘초 봄"}));

  // Both ticked: nothing happens.
  g->setChecked(1, true);
  popup->AdvGlassButton3Click();
  EXPECT_EQ(dialogs_.lastMessage(), "1개만 선택하세요.");
  EXPECT_EQ(Value(idx_[0], "odchulgo"), "");

  g->setChecked(1, false);
  // Fewer than one copy is refused; the popup stays with the line.
  g->setCell(0, TfrmChulgo2::kCopies, "-3");
  popup->AdvGlassButton3Click();
  EXPECT_EQ(dialogs_.lastMessage(), "출고처리실패.\r\r출고수량은 1 이상이어야 합니다.");
  EXPECT_EQ(Value(idx_[0], "odchulgo"), "");
  EXPECT_EQ(Value(idx_[0], "odchulgoamount"), "0");
  EXPECT_TRUE(popup->isVisible());
  g->setCell(0, TfrmChulgo2::kCopies, "2");
  popup->AdvGlassButton3Click();
  // Two copies are stored at the fixed time.
  EXPECT_EQ(Value(idx_[0], "odchulgo"), "2024-03-05 07:08:09");
  EXPECT_EQ(Value(idx_[0], "odchulgoamount"), "2");
  EXPECT_EQ(StockTest::StockValue(db(), stock_, "stock"), "5");  // the stock row stays
  EXPECT_EQ(lines()->cell(0, kChulgo), "2024-03-05 07:08:09");
  EXPECT_EQ(lines()->cell(0, kChulgoAmount), "2");
  // The window shows 3, the stored 5 minus the 2 copies just released, while the stock row itself
  // keeps 5.
  EXPECT_EQ(lines()->cell(0, kStock), "3");
  // The scan box is emptied, ready for the next scan.
  EXPECT_EQ(form_->Edit2->text(), "");
  EXPECT_FALSE(popup->isVisible());
  ASSERT_EQ(printing.jobs.size(), 1);
  const QString sheet = ScriptedPrinting::pdfText(printing.jobs[0]);
  for (const QString& text : {"A-00" + idx_[0], QString("[하늘초등학교]"), QString("A-0001"), QString("어린 왕자"),
                              QString("------------------end")})
    EXPECT_TRUE(sheet.contains(text)) << text.toStdString() << "\n" << sheet.toStdString();
  ScriptedPrinting::pdfToPng(printing.jobs[0], StockTest::PngPath("TfrmChulgo2_sheet"));
  FreePopup();

  // The next scan offers the line left; a line without stock row is never offered.
  popup = Scan(kPrince);
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->AdvColumnGrid4->rowCount(), 1);
  // The popup has to be closed before FreePopup can delete it.
  popup->close();
  FreePopup();
  dialogs_.clear();
  Scan(kCloud);
  EXPECT_EQ(dialogs_.lastMessage(), "검색된 결과가 없습니다.");
  FreePopup();
  // No popup is built for a book without a stock row.
  EXPECT_FALSE(frmChulgo2);
  EXPECT_EQ(Value(idx_[2], "odchulgo"), "");
}

// The print question of a release stands while the popup gets an activation it asked for earlier (its
// first, or its return from the release window): the popup is not filled again over the line it has just
// released; whatever the answer, the program goes on, the line is released once and the popup closes once.
TEST_F(ReleaseWindowTest, AnActivationWhileThePrintQuestionStandsLeavesTheReleaseAlone) {
  struct Case {
    bool backFromTheList;  // else its first activation
    bool printAgain;
  };
  // Four cases: first activation or a return from the list, crossed with a reprint answer of yes
  // or no.
  for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(QString("back %1, again %2").arg(c.backFromTheList).arg(c.printAgain).toStdString());
    // One line of the book left to release.
    db().exec("update OrderDetailMng_2 set odchulgo = null, odchulgoamount = 0 where idx = :i", {{":i", idx_[0]}});
    db().exec("update OrderDetailMng_2 set odchulgo = '2024-03-04 11:00:00', odchulgoamount = 3 where idx = :i",
              {{":i", idx_[1]}});
    LoadSpring();
    // The first print fails, which raises the print question; a yes prints again and that second
    // job succeeds, giving 2 jobs.
    StockTest::FailingPrinting printing;
    printing.failures = 1;
    dialogs_.clear();
    // A QPointer, so that the popup's deletion after FreePopup can be checked.
    const QPointer<TfrmChulgo2> popup = Scan(kPrince);
    ASSERT_TRUE(popup);
    ASSERT_EQ(popup->AdvColumnGrid4->rowCount(), 1);
    if (c.backFromTheList) {
      // Queues an activation of the popup coming from form_, which arrives while the print
      // question is open.
      ASSERT_TRUE(PendActivation(popup, form_));
    }
    WindowEvents events(popup);
    dialogs_.answer(c.printAgain);
    QTest::mouseClick(popup->AdvGlassButton3, Qt::LeftButton);
    EXPECT_TRUE(events.seen.contains("activate"));
    EXPECT_EQ(events.count("hide"), 1);
    // Only the print question is shown; a refill after the release would have added the no-result
    // message checked next.
    EXPECT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_FALSE(dialogs_.messages().contains("검색된 결과가 없습니다."));
    EXPECT_EQ(Value(idx_[0], "odchulgoamount"), "1");
    EXPECT_EQ(lines()->cell(lines()->findRow(kIdx, idx_[0]), kChulgoAmount), "1");
    EXPECT_EQ(printing.jobs.size(), c.printAgain ? 2 : 1);
    EXPECT_EQ(form_->Edit2->text(), "");
    FreePopup();
    EXPECT_TRUE(popup.isNull());
    EXPECT_TRUE(form_->isVisible());
  }
}

TEST_F(ReleaseWindowTest, PrintFailureAfterTheReleaseOffersAReprint) {
  LoadSpring();
  StockTest::FailingPrinting printing;
  printing.failures = 1;
  TfrmChulgo2* popup = Scan(kPrince);
  ASSERT_TRUE(popup);
  // The first print fails; answering 아니오 to the reprint leaves the release stored and one question
  // shown.
  dialogs_.answer(false);
  popup->AdvGlassButton3Click();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].kind, "question");
  EXPECT_EQ(dialogs_.shown[0].text,
            "출고처리 완료. 간지인쇄실패.\r\r" + StockTest::SheetError() + "\r\r간지를 다시 인쇄할까요?");
  EXPECT_EQ(Value(idx_[0], "odchulgoamount"), "1");
  EXPECT_EQ(lines()->cell(0, kChulgoAmount), "1");
  EXPECT_FALSE(popup->isVisible());
}

TEST_F(ReleaseWindowTest, ExportsAndRendersWithoutCrashOrStrayDialog) {
  LoadSpring();
  const QString file = TestKit::TempDir() + "/출고목록";
  // The save dialog is answered with this path, and the export adds ".xls" to it.
  dialogs_.answer(file);
  form_->AdvGlassButton2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "엑셀다운로드 완료");
  SheetReader sheet(file + ".xls");
  EXPECT_EQ(sheet.sheetName(), "ResultSheet");
  // Sheet cells are one-based, so grid column k is sheet column k + 1; row 1 holds the titles and
  // row 2 the first line.
  EXPECT_EQ(sheet.cell(1, kStockNo + 1), "재고여부");
  EXPECT_EQ(sheet.cell(2, kIsbn + 1), kPrince);

  // Ticks a row before the picture is saved.
  lines()->setChecked(1, true);
  TestKit::SavePicture(form_, "TfrmReleaseMng");
  TfrmChulgo2* popup = Scan(kPrince);
  ASSERT_TRUE(popup);
  TestKit::SavePicture(popup, "TfrmChulgo2");
}
