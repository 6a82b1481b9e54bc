/*
 * Tests the order-status view and its search logic against a cleaned test database seeded with
 * four order lines from two offices. The fixture adds the lines, marks the third as ordered, and
 * logs in as ofcA. Each test then either calls Search and CheckCriteria directly through Found, or
 * opens TfrmOrderprocessMng and drives its grids, boxes and buttons. ScriptedDialogs records every
 * message and supplies the answers to questions. Value reads stored columns back so they can be
 * compared with what the grid shows.
 */
#include <gtest/gtest.h>

#include "app/OfficeTables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "platform/AppError.h"
#include "platform/Grid.h"
#include "platform/SheetReader.h"
#include "stock/OrderprocessMng.h"
#include "stock/OrderprocessMngLogic.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPrinting.h"
#include "OrderLinesFixture.h"
#include "StockTestUtil.h"

using namespace OrderprocessMng;
using StockTest::AddLine;
using StockTest::LineSpec;

class OrderprocessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // CleanDb hands back a connection the fixture only points at; the fixture never deletes it.
    db_ = &StockTest::CleanDb();
    // Each line's list name is the last nine characters of its key, so "od24-0301-100000000" gives
    // "100000000", the name expected in the list grid's row at 134.
    auto add = [&](const char* key, const char* office, const char* isbn, const char* customer, const char* regdate) {
      LineSpec s;
      s.key = key;
      s.office = office;
      s.isbn = isbn;
      s.customer = customer;
      s.regdate = regdate;
      s.listName = QString(key).right(9);
      return AddLine(db(), s);
    };
    idx_ << add("od24-0301-100000000", "ofcA", "9788932917245", "하늘초등학교", "2024-03-01 00:00:00")
         << add("od24-0301-100000000", "ofcA", "8932917248", "하늘초등학교", "2024-03-01 23:59:59")
         << add("od24-0302-100000000", "ofcA", "9791162540640", "O'Reilly Korea", "2024-03-02 00:00:00")
         << add("od24-0303-100000000", "ofcB", "9788936434120", "O'Reilly Korea", "2024-03-03 10:00:00");
    db().exec("update OrderDetailMng_2 set odbalju = '2024-03-04 10:00:00' where idx = :i", {{":i", idx_[2]}});
    StockTest::LoginAs("ofcA");
  }
  // Deleting a null form_ does nothing, so tests that never open the view need no cleanup.
  void TearDown() override { delete form_; }
  SqlConnection& db() { return *db_; }
  // Open overwrites form_ without freeing the previous form, so a test that reopens deletes it
  // first, as at 163.
  TfrmOrderprocessMng* Open() {
    form_ = new TfrmOrderprocessMng;
    form_->show();  // painted while the batch runs
    // Waiting until the window is exposed lets paint events during the batch reach the filter
    // installed at 230.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form_));
    return form_;
  }
  Grid* lines() { return form_->AdvColumnGrid2; }
  // The line argument is a fixture position into idx_, not an idx itself.
  QString Value(int line, const char* column) { return CellText(StockTest::LineValue(db(), idx_[line], column)); }
  QStringList Found(const Criteria& c) {
    QStringList idx;
    // Search rows start at the grid's kIsbn column, so kIdx - kIsbn picks each line's idx out of a
    // row.
    for (const Row& r : Search(db(), LoginContext, c)) idx << r[kIdx - kIsbn];
    return idx;
  }

  SqlConnection* db_ = nullptr;
  TfrmOrderprocessMng* form_ = nullptr;
  QStringList idx_;
  ScriptedDialogs dialogs_;
  // The supplier stamp expected at 177 depends on this clock staying fixed.
  StockTest::FixedClock clock_;
};

TEST_F(OrderprocessTest, SearchesWithTheIsbnTwinAndTheDay) {
  Criteria c;
  EXPECT_EQ(Found(c), (QStringList{idx_[0], idx_[1], idx_[2]}));
  c.byIsbn = true;
  c.isbn = " 8932917248 ";  // its ISBN-13 twin is 9788932917245
  EXPECT_EQ(Found(c), (QStringList{idx_[0], idx_[1]}));
  c.isbn = "9788932917245";
  EXPECT_EQ(Found(c), (QStringList{idx_[0], idx_[1]}));
  c.isbn = "9791162540640";  // a 979 ISBN has no ISBN-10
  EXPECT_EQ(Found(c), (QStringList{idx_[2]}));
  // A leading part of an ISBN matches nothing, so the ISBN search compares whole numbers.
  c.isbn = "97888";
  EXPECT_TRUE(Found(c).isEmpty());
  c = {};
  c.byCustomer = true;
  // Customer search matches part of the text, and the quote is taken literally: "O'Reilly" finds
  // "O'Reilly Korea".
  c.customer = "O'Reilly";
  EXPECT_EQ(Found(c), (QStringList{idx_[2]}));
  StockTest::LoginAs("haneul");
  EXPECT_EQ(Found(c), (QStringList{idx_[2], idx_[3]}));
  c = {};
  c.byRegDate = true;
  // Equal from and to dates cover the whole day, from 00:00:00 to 23:59:59.
  c.from = c.to = QDate(2024, 3, 1);
  EXPECT_EQ(Found(c), (QStringList{idx_[0], idx_[1]}));
  c.from = QDate(2024, 3, 2);
  c.to = QDate(2024, 3, 3);
  EXPECT_EQ(Found(c), (QStringList{idx_[2], idx_[3]}));

  Criteria empty;
  empty.byIsbn = true;
  EXPECT_EQ(CheckCriteria(empty)->message, "ISBN을 입력해주세요!");
  empty = {};
  empty.byCustomer = true;
  EXPECT_EQ(CheckCriteria(empty)->message, "주문처 입력해주세요!");
}

TEST_F(OrderprocessTest, IsbnSearchGoesByTheKeyAndATwinOnlyWhereOneExists) {
  LineSpec s;
  s.isbn = "1090636075";  // the computed ten digits of 9791090636071: another book
  const QString otherBook = StockTest::AddLine(db(), s);
  s.isbn = "1162540648";  // an ISBN-10 beginning 11: the 978 book 9781162540641, not 9791162540640
  const QString elevenTen = StockTest::AddLine(db(), s);
  s.isbn = "9791090636071";
  const QString nineSevenNineTen = StockTest::AddLine(db(), s);
  Criteria c;
  c.byIsbn = true;
  c.isbn = "9791090636071";
  // The 979 number finds only its own line, not otherBook stored under ten digits.
  EXPECT_EQ(Found(c), QStringList{nineSevenNineTen});
  c.isbn = "979-11-6254-064-0";
  EXPECT_EQ(Found(c), (QStringList{idx_[2]}));
  c.isbn = "978-1-162-54064-1";
  EXPECT_EQ(Found(c), (QStringList{elevenTen}));
  c.isbn = "89-329-1724-8 (pbk.)";
  EXPECT_EQ(Found(c), (QStringList{idx_[0], idx_[1]}));
  EXPECT_FALSE(Found(c).contains(otherBook));
}

TEST_F(OrderprocessTest, ListsOrderListsAndTheirLines) {
  Open();
  EXPECT_EQ(form_->windowTitle(), "주문현황");
  ASSERT_EQ(form_->AdvColumnGrid1->rowCount(), 1);  // the list ordered in full is gone
  EXPECT_EQ(form_->AdvColumnGrid1->rowTexts(0),
            (QStringList{"1", "od24-0301-100000000", "100000000", "하늘초등학교"}));
  // Clicking the list loads its two lines; Label1 shows their count.
  form_->AdvColumnGrid1Click(0);
  ASSERT_EQ(lines()->rowCount(), 2);
  EXPECT_EQ(form_->Label1->text(), "2");
  EXPECT_EQ(lines()->cell(1, kNo), "2");
  EXPECT_EQ(lines()->cell(1, kIsbn), "8932917248");
  EXPECT_EQ(lines()->cell(0, kRegdate), "2024-03-01 00:00:00");
  EXPECT_EQ(lines()->cell(0, kKey), "od24-0301-100000000");
  EXPECT_TRUE(lines()->isColumnHidden(kIdx));

  // Edit1 stays disabled until CheckBox1 turns on the ISBN criterion.
  EXPECT_FALSE(form_->Edit1->isEnabled());
  form_->CheckBox1->click();
  EXPECT_TRUE(form_->Edit1->isEnabled());
  // With the ISBN box ticked and Edit1 empty, the view shows CheckCriteria's message instead of
  // searching.
  form_->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "ISBN을 입력해주세요!");
  form_->Edit1->setText("9788932917245");
  form_->Button1Click();
  ASSERT_EQ(lines()->rowCount(), 2);
  EXPECT_EQ(lines()->cell(1, kIsbn), "8932917248");
  // The ISBN box stays ticked, so the customer text is searched together with the ISBN still in
  // Edit1.
  form_->CheckBox2->click();
  form_->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "주문처 입력해주세요!");
  form_->Edit2->setText("O'Reilly");
  form_->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "검색결과가 없습니다. ");
  // An empty result leaves a single blank row in the grid and clears the count label.
  EXPECT_EQ(lines()->rowCount(), 1);
  EXPECT_EQ(form_->Label1->text(), "");

  // With nothing left unordered the view says so as it opens.
  delete form_;
  // With every line ordered, no list is left to show.
  db().exec("update OrderDetailMng_2 set odbalju = '2024-03-04 10:00:00'");
  dialogs_.clear();
  Open();
  EXPECT_EQ(dialogs_.messages(), QStringList{"검색결과가 없습니다. "});
}

TEST_F(OrderprocessTest, TypedSuppliersAndTheBatch) {
  Open();
  form_->AdvColumnGrid1Click(0);
  QAbstractItemModel* m = lines()->model();
  // A supplier typed into the second supplier column is saved at once, kept untrimmed, and stamped
  // in odbalju2 with the clock's time.
  ASSERT_TRUE(m->setData(m->index(0, kBaljucom2), " 알라딘", Qt::EditRole));
  EXPECT_EQ(dialogs_.lastMessage(), "발주처 업데이트 완료!");
  EXPECT_EQ(Value(0, "odbaljucom2"), " 알라딘");  // as typed
  EXPECT_EQ(Value(0, "odbalju2"), "2024-03-05 07:08:09");
  EXPECT_EQ(lines()->cell(0, kBalju2), "2024-03-05 07:08:09");
  // Clearing the supplier sets its stamp back to NULL, and the grid shows it empty.
  ASSERT_TRUE(m->setData(m->index(0, kBaljucom2), "", Qt::EditRole));
  EXPECT_EQ(Value(0, "odbaljucom2"), "");
  EXPECT_TRUE(StockTest::LineValue(db(), idx_[0], "odbalju2").isNull());
  EXPECT_EQ(lines()->cell(0, kBalju2), "");
  const int shown = dialogs_.shown.size();
  // Editing a column other than a supplier's saves without any dialog.
  ASSERT_TRUE(m->setData(m->index(0, kAmount), "7", Qt::EditRole));
  EXPECT_EQ(dialogs_.shown.size(), shown);

  // The maker's office sees another office's line but changes none of it: refused by its name.
  const QString refused = QStringLiteral("발주처 업데이트 오류. 확인바랍니다.\r\r") +
                          OfficeTables::OthersText("OrderDetailMng_2", {{0, idx_[3], QStringLiteral("어린 왕자"), "ofcB"}},
                                                   QStringLiteral("수정"));
  StockTest::LoginAs("haneul");
  form_->CheckBox2->click();
  form_->Edit2->setText("O'Reilly");
  form_->Button1Click();
  ASSERT_EQ(lines()->rowCount(), 2);
  const int other = lines()->findRow(kIdx, idx_[3]);
  ASSERT_GE(other, 0);
  ASSERT_TRUE(m->setData(m->index(other, kBaljucom3), "교보문고", Qt::EditRole));
  EXPECT_EQ(dialogs_.lastMessage(), refused);
  EXPECT_EQ(Value(3, "odbaljucom3"), "");
  EXPECT_EQ(lines()->cell(other, kBaljucom3), "");  // the cell shows what stayed stored
  EXPECT_EQ(lines()->cell(other, kBalju3), "");

  lines()->setChecked(other, true);
  form_->cbselectbaljulist->setCurrentIndex(1);
  dialogs_.answer(true);
  form_->btnbatchbaljueditClick();
  EXPECT_EQ(dialogs_.lastMessage(), refused);
  EXPECT_EQ(Value(3, "odbaljucom"), "인터파크");
  EXPECT_EQ(lines()->cell(other, kBaljucom), "인터파크");

  StockTest::LoginAs("ofcA");
  form_->AdvColumnGrid1Click(0);
  lines()->setChecked(0, true);
  lines()->setChecked(1, true);
  // Declining the confirmation leaves every ticked line unchanged.
  dialogs_.answer(false);
  form_->btnbatchbaljueditClick();
  EXPECT_EQ(Value(0, "odbaljucom"), "인터파크");
  // A picked item is the supplier; the purchase time stays.
  dialogs_.answer(true);
  // Watch records the form's enabled state at each paint of the progress widget, showing that the
  // form is disabled while the batch runs.
  std::vector<bool> enabled;
  struct Watch : QObject {
    std::function<void()> f;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) f();
      return false;
    }
  } watch;
  watch.f = [&] { enabled.push_back(form_->isEnabled()); };
  form_->AdvCircularProgress1->installEventFilter(&watch);
  form_->btnbatchbaljueditClick();
  form_->AdvCircularProgress1->removeEventFilter(&watch);
  // The second-to-last dialog is the confirmation question; the last one reports the result.
  EXPECT_EQ(dialogs_.shown[dialogs_.shown.size() - 2].text, "첫번째 발주처만 일괄수정합니다. ok?");
  EXPECT_EQ(dialogs_.lastMessage(), "발주처 업데이트 완료!");
  ASSERT_FALSE(enabled.empty());
  EXPECT_FALSE(enabled.front());
  EXPECT_TRUE(form_->isEnabled());
  EXPECT_TRUE(form_->AdvCircularProgress1->isHidden());
  // The progress maximum equals the number of ticked lines, here 2.
  EXPECT_EQ(form_->AdvCircularProgress1->maximum(), 2);
  EXPECT_EQ(Value(0, "odbaljucom"), "교보문고");
  EXPECT_EQ(Value(1, "odbaljucom"), "교보문고");
  // odbalju stays NULL: the batch changes the supplier but not the purchase time.
  EXPECT_TRUE(StockTest::LineValue(db(), idx_[0], "odbalju").isNull());
  EXPECT_EQ(lines()->cell(1, kBaljucom), "교보문고");

  // A typed text is not a picked item: the supplier becomes the empty text.
  form_->cbselectbaljulist->setEditText("새도연서점");
  lines()->setChecked(0, false);
  dialogs_.answer(true);
  form_->btnbatchbaljueditClick();
  EXPECT_EQ(Value(1, "odbaljucom"), "");
  EXPECT_EQ(Value(0, "odbaljucom"), "교보문고");
  EXPECT_EQ(lines()->cell(1, kBaljucom), "");
}

TEST_F(OrderprocessTest, TheBatchSaysHowManyOfTheTickedLinesItChanged) {
  LineSpec s;
  s.office = "haneul";
  s.customer = "O'Reilly Korea";
  const QString own = StockTest::AddLine(db(), s);
  StockTest::LoginAs("haneul");
  Open();
  form_->CheckBox2->click();
  form_->Edit2->setText("O'Reilly");
  form_->Button1Click();
  ASSERT_EQ(lines()->rowCount(), 3);
  lines()->setAllChecked(true);
  form_->cbselectbaljulist->setCurrentIndex(1);
  dialogs_.answer(true);
  form_->btnbatchbaljueditClick();
  // The other offices' lines ticked in the maker's list are named, and nothing is changed.
  EXPECT_TRUE(dialogs_.lastMessage().startsWith(
      QStringLiteral("발주처 업데이트 오류. 확인바랍니다.\r\r다른 업체의 주문건은(는) 수정할 수 없습니다.")));
  EXPECT_TRUE(dialogs_.lastMessage().contains(QStringLiteral("idx %1 「어린 왕자」 (업체 ofcB)").arg(idx_[3])));
  // The refusal rolls back the whole batch, so even the office's own ticked line keeps its
  // supplier.
  EXPECT_EQ(CellText(StockTest::LineValue(db(), own, "odbaljucom")), "인터파크");
  // Its own line alone goes through.
  for (int r = 0; r < lines()->rowCount(); ++r) lines()->setChecked(r, lines()->cell(r, kIdx) == own);
  dialogs_.answer(true);
  form_->btnbatchbaljueditClick();
  EXPECT_EQ(dialogs_.lastMessage(), "발주처 업데이트 완료!");
  EXPECT_EQ(CellText(StockTest::LineValue(db(), own, "odbaljucom")), "교보문고");
  EXPECT_EQ(Value(3, "odbaljucom"), "인터파크");
}

TEST_F(OrderprocessTest, ExportsPrintsAndShowsItself) {
  Open();
  // The combo shows "인터파크" as text while no item is current.
  EXPECT_EQ(form_->cbselectbaljulist->currentText(), "인터파크");
  EXPECT_EQ(form_->cbselectbaljulist->currentIndex(), -1);
  EXPECT_EQ(form_->cbselectbaljulist->count(), 11);
  EXPECT_EQ(form_->AdvDateTimePicker1->date(), QDate(2015, 3, 19));
  EXPECT_EQ(form_->Button1->text(), "검  색");
  ASSERT_EQ(lines()->colCount(), 26);
  EXPECT_EQ(lines()->title(kSuseonum), "수서번호");
  EXPECT_EQ(lines()->title(kBalju3), "발주3차");
  form_->AdvColumnGrid1Click(0);

  const QString file = TestKit::TempDir() + "/주문현황.xls";
  // The scripted answer gives the save dialog its file path.
  dialogs_.answer(file);
  form_->AdvGlassButton2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "엑셀다운로드 완료");
  SheetReader sheet(file);
  // The sheet holds a header row and the two lines; its columns count from 1, hence kIsbn + 1.
  EXPECT_EQ(sheet.rowCount(), 3);
  EXPECT_EQ(sheet.cell(1, kIsbn + 1), "ISBN");
  EXPECT_EQ(sheet.cell(3, kIsbn + 1), "8932917248");
  EXPECT_EQ(sheet.cell(3, kKey + 1), "od24-0301-100000000");

  ScriptedPrinting printing;
  // The first print setup is declined, so no job is queued; the second click prints.
  printing.setupAnswers.push_back(false);
  form_->AdvGlassButton1Click();
  EXPECT_TRUE(printing.jobs.isEmpty());
  form_->AdvGlassButton1Click();
  ASSERT_EQ(printing.jobs.size(), 1);
  EXPECT_TRUE(ScriptedPrinting::pdfText(printing.jobs[0]).contains("8932917248"));

  // Resizing before SavePicture fixes the size of the saved picture.
  form_->resize(1326, 795);
  form_->show();
  TestKit::SavePicture(form_, "TfrmOrderprocessMng");
}
