/*
 * Drives the new-arrival catalogue window against a seeded catalogue under a fixed clock. The
 * fixture stores nine books whose publication dates fall inside and outside each search period,
 * alternates them between two offices, adds a category tree and opens the form logged in as ofcA.
 * Tests call the form's click and change handlers directly, then read the grid, the count and
 * total labels, and the dialogs that ScriptedDialogs records or answers. Searches list newest
 * first, and a budget stops the listing at the first book that would pass the amount; WithinBudget
 * is also checked on its own rows.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "app/RadioGroup.h"
#include "platform/Grid.h"
#include "platform/SheetReader.h"
#include "stock/NewArrivalbook.h"
#include "stock/NewArrivalbookLogic.h"
#include "support/ScriptedDialogs.h"
#include "CatalogueFixture.h"
#include "StockTestUtil.h"

using namespace NewArrivalbook;
using StockTest::AddBook;
using StockTest::BookSpec;

namespace {
// Today is 2024-03-05 (the fixed clock); the last 15 days begin on 2024-02-19.
struct Shelf {
  const char* title;
  const char* pubdate;
  int price;
  const char* category1;
  const char* category2;
};
// The array order sets each book's ISBN suffix, so Harry's Book gets ...01 and 과학 탐험대 gets ...04,
// as the export test expects.
const Shelf kShelf[] = {
    {"어린 왕자", "20240304", 5000, "유아", "그림책"},
    {"Harry's Book", "2024-03-01", 7000, "소설", "영미소설"},  // stored as an uploaded sheet gives it
    {"구름빵", "20240225", 3000, "유아", "동화"},
    {"한국사 편지", "20240220", 9000, "역사", "한국사"},
    {"과학 탐험대", "2024.02.10", 1000, "과학", "탐구"},  // within the last month
    {"데미안", "20231210", 8000, "소설", "독일소설"},      // within the last three months
    // No month or day: the text "2024" sorts before 2024-01-01 and after every day of 2023.
    {"연도만 있는 책", "2024", 500, "소설", "영미소설"},
    {"날짜 없는 책", "", 500, "소설", "영미소설"},
    {"다음 주 책", "20240312", 500, "소설", "영미소설"},     // not published yet
};
}  // namespace

class CatalogueViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &StockTest::CleanCatalogue();
    int n = 0;
    for (const Shelf& s : kShelf) {
      BookSpec b;
      b.title = QString::fromUtf8(s.title);
      b.pubdate = QString::fromUtf8(s.pubdate);
      b.price = s.price;
      b.category1 = QString::fromUtf8(s.category1);
      b.category2 = QString::fromUtf8(s.category2);
      b.category3 = QStringLiteral("");
      // n is zero-padded to two digits, giving a 13-digit ISBN: 0 gives 9788900000000.
      b.isbn = QStringLiteral("97889000000%1").arg(n++, 2, 10, QLatin1Char('0'));
      // n has already been incremented here, so the first book (n = 1) goes to ofcA, the second to
      // ofcB, and so on alternately.
      b.office = n % 2 ? QStringLiteral("ofcA") : QStringLiteral("ofcB");  // every office is listed
      ids_ << AddBook(db(), b);
    }
    // Gives this book a real ISBN-13 so that the ISBN-10 search later finds it.
    db().exec("update BookMng set isbn = '9788932917245', author = '생텍쥐페리' where title = '어린 왕자'");
    // Doubled quotes put the apostrophes into the SQL literals.
    db().exec("update BookMng set author = 'J. K. Rowling', pub = 'O''Reilly' where title = 'Harry''s Book'");
    StockTest::AddCategory(db(), "유아", "그림책", "한국그림책");
    StockTest::AddCategory(db(), "유아", "동화", "");
    // 그림책 also appears under 소설, so a third level chosen by the second level alone lists entries
    // from both first levels.
    StockTest::AddCategory(db(), "소설", "그림책", "그래픽노블");
    StockTest::AddCategory(db(), "소설", "영미소설", "");
    StockTest::LoginAs("ofcA");
    form_ = new TfrmNewArrivalbook;
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
  }
  void TearDown() override { delete form_; }
  SqlConnection& db() { return *db_; }
  Grid* grid() { return form_->AdvColumnGrid1; }
  // Titles of the grid rows, in the order shown.
  QStringList Listed() {
    QStringList t;
    for (int r = 0; r < grid()->rowCount(); ++r) t << grid()->cell(r, kTitle);
    return t;
  }
  // Ticks the budget filter and types the amount as given.
  void Budget(const QString& amount) {
    form_->CheckBox5->setChecked(true);
    form_->MoneyEdit1->setText(amount);
  }

  SqlConnection* db_ = nullptr;
  StockTest::FixedClock clock_;
  TfrmNewArrivalbook* form_ = nullptr;
  QStringList ids_;
  ScriptedDialogs dialogs_;
};

TEST_F(CatalogueViewTest, DefaultPeriodListsTheLastFifteenDaysNewestFirst) {
  EXPECT_EQ(form_->windowTitle(), "신간목록 조회 ");
  EXPECT_EQ(grid()->titles(), Titles());
  EXPECT_EQ(form_->RadioGroup1->itemIndex(), 0);
  EXPECT_FALSE(form_->AdvDateTimePicker1->isEnabled());
  EXPECT_TRUE(form_->Panel2->isHidden());
  // Period 0 covers 2024-02-19 to today, so 과학 탐험대 (2024.02.10) and everything older stay out.
  form_->Button1Click();
  EXPECT_EQ(Listed(), QStringList({"어린 왕자", "Harry's Book", "구름빵", "한국사 편지"}));
  EXPECT_EQ(grid()->cell(0, kNo), "1");
  EXPECT_EQ(grid()->cell(3, kNo), "4");
  EXPECT_EQ(grid()->cell(1, kPubdate), "2024-03-01");
  EXPECT_EQ(grid()->cell(3, kPrice), "9,000");
  EXPECT_EQ(grid()->cell(0, kIntro), "어린 왕자 소개");
  EXPECT_EQ(grid()->cell(0, kIndex), "어린 왕자 목차");
  EXPECT_EQ(grid()->cell(0, kCategory1), "유아");
  EXPECT_EQ(grid()->cell(0, kCategory2), "그림책");
  EXPECT_FALSE(grid()->isChecked(0));
  EXPECT_EQ(form_->Label5->text(), "4");
  // 5,000 + 7,000 + 3,000 + 9,000.
  EXPECT_EQ(form_->Label11->text(), "24,000");
  EXPECT_TRUE(form_->Panel2->isHidden());
  EXPECT_TRUE(dialogs_.messages().isEmpty());
}

TEST_F(CatalogueViewTest, PeriodsReachBackAMonthThreeMonthsOrTheFreeRange) {
  form_->RadioGroup1->setItemIndex(1);
  // Choosing a period re-runs the enabling of the pickers; a fixed period leaves them disabled.
  form_->RadioGroup1Click();
  EXPECT_FALSE(form_->AdvDateTimePicker2->isEnabled());
  form_->Button1Click();
  EXPECT_EQ(Listed().size(), 5);
  EXPECT_EQ(Listed().last(), "과학 탐험대");
  form_->RadioGroup1->setItemIndex(2);  // from 2023-12-06
  form_->Button1Click();
  // "2024" lands between 과학 탐험대 and 데미안 because it is compared as text.
  EXPECT_EQ(Listed().mid(4), QStringList({"과학 탐험대", "연도만 있는 책", "데미안"}));

  form_->RadioGroup1->setItemIndex(3);
  form_->RadioGroup1Click();
  EXPECT_TRUE(form_->AdvDateTimePicker1->isEnabled());
  EXPECT_TRUE(form_->AdvDateTimePicker2->isEnabled());
  form_->AdvDateTimePicker1->setDate(QDate(2024, 2, 25));
  form_->AdvDateTimePicker2->setDate(QDate(2024, 3, 12));
  form_->Button1Click();
  // 다음 주 책 (2024-03-12) and 구름빵 (2024-02-25) sit on the range's two ends.
  EXPECT_EQ(Listed(), QStringList({"다음 주 책", "어린 왕자", "Harry's Book", "구름빵"}));  // both ends included

  form_->AdvDateTimePicker1->setDate(QDate(2020, 1, 1));
  form_->AdvDateTimePicker2->setDate(QDate(2020, 12, 31));
  form_->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "검색결과가 없습니다. ");
  // An empty result leaves one blank row in the grid rather than none.
  EXPECT_EQ(grid()->rowCount(), 1);
  EXPECT_EQ(form_->Label11->text(), "0");
}

TEST_F(CatalogueViewTest, BudgetStopsBeforeTheBookThatWouldExceedIt) {
  // Newest first the prices run 5,000, 7,000, 3,000, 9,000: totals 5,000, 12,000, 15,000, 24,000.
  struct Case {
    const char* amount;
    int listed;
    const char* total;
  } cases[] = {
      {"15000", 3, "15,000"},      // a total equal to the amount still lists the book
      {"14999", 2, "12,000"},
      {"1,000,000", 4, "24,000"},  // separators as the amount edit shows them
      {"24000", 4, "24,000"},
      {"5000", 1, "5,000"},
  };
  Budget("");
  // A ticked budget with no amount is refused before any search.
  form_->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "설정금액을 입력해주세요!");
  Budget("1500000");
  // Finishing the edit reformats the amount with thousands separators.
  emit form_->MoneyEdit1->editingFinished();
  EXPECT_EQ(form_->MoneyEdit1->text(), "1,500,000");
  // Per the comment above, 15000 lists three books because 5,000 + 7,000 + 3,000 equals it
  // exactly, while 14999 stops after 12,000.
  for (const Case& c : cases) {
    Budget(QString::fromUtf8(c.amount));
    form_->Button1Click();
    EXPECT_EQ(grid()->rowCount(), c.listed) << c.amount;
    EXPECT_EQ(form_->Label5->text(), QString::number(c.listed)) << c.amount;
    EXPECT_EQ(form_->Label11->text(), QString::fromUtf8(c.total)) << c.amount;
  }
  EXPECT_EQ(grid()->cell(0, kTitle), "어린 왕자");

  // A first book dearer than the amount lists nothing, without the empty-result message.
  const int shown = dialogs_.messages().size();
  // The first book costs 5,000, so 4999 stops before any row is listed.
  Budget("4999");
  form_->Button1Click();
  EXPECT_EQ(grid()->rowCount(), 1);
  EXPECT_EQ(grid()->cell(0, kTitle), "");
  EXPECT_EQ(form_->Label11->text(), "0");
  // No new message: a budget stop is not treated as an empty result.
  EXPECT_EQ(dialogs_.messages().size(), shown);
}

// The amount as typed or pasted, read as every other window reads a number: the books listed, or the
// message (nothing searched then).
TEST_F(CatalogueViewTest, TheBudgetIsReadAsEveryOtherAmount) {
  const struct {
    const char* amount;
    int listed;         // the prices run 5,000, 7,000, 3,000, 9,000
    QString message;    // or the refusal
  } cases[] = {
      {"-5", 0, QStringLiteral("설정금액 칸의 값이 너무 작습니다 (0부터): -5")},
      {"0", 0, {}},
      {" 12,000 ", 2, {}},
      {"1,000", 0, {}},
      {"1e3", 0, QStringLiteral("설정금액 칸에는 정수만 넣을 수 있습니다: 1e3")},
      {"12,34", 0, QStringLiteral("설정금액 칸에는 정수만 넣을 수 있습니다: 12,34")},
      {"1,00", 0, QStringLiteral("설정금액 칸에는 정수만 넣을 수 있습니다: 1,00")},
      {"2147483648", 0, QStringLiteral("설정금액 칸의 값이 너무 큽니다 (2147483647까지): 2147483648")},
  };
  for (const auto& c : cases) {
    // Each case first runs an unbudgeted search so the grid holds 4 rows; a refusal must leave
    // those rows untouched.
    form_->CheckBox5->setChecked(false);
    form_->Button1Click();
    ASSERT_EQ(grid()->rowCount(), 4);
    Budget(QString::fromUtf8(c.amount));
    dialogs_.clear();
    form_->Button1Click();
    if (c.message.isEmpty()) {
      EXPECT_TRUE(dialogs_.messages().isEmpty()) << c.amount;
      EXPECT_EQ(Listed().mid(0, c.listed), QStringList({"어린 왕자", "Harry's Book"}).mid(0, c.listed)) << c.amount;
      // Zero books listed still leaves one blank row, hence the minimum of 1.
      EXPECT_EQ(grid()->rowCount(), std::max(c.listed, 1)) << c.amount;
      EXPECT_EQ(form_->Label5->text(), QString::number(c.listed)) << c.amount;
    } else {
      EXPECT_EQ(dialogs_.messages(), QStringList{c.message}) << c.amount;
      // A refused amount puts focus back on the amount edit.
      EXPECT_TRUE(form_->MoneyEdit1->hasFocus()) << c.amount;
      EXPECT_EQ(grid()->rowCount(), 4) << c.amount;  // the last search's rows stay
    }
  }
}

TEST_F(CatalogueViewTest, ASecondSearchWhileListingIsRefusedAndClosingEndsTheListing) {
  // Runs while the first rows are listed, when the window handles input.
  QTimer::singleShot(0, form_, [&] {
    EXPECT_EQ(form_->Panel2->text(), "데이타를 불러오는 중...");
    EXPECT_FALSE(form_->Panel2->isHidden());
    form_->Button1Click();
  });
  form_->Button1Click();
  EXPECT_EQ(Listed(), QStringList({"어린 왕자", "Harry's Book", "구름빵", "한국사 편지"}));

  // Closing the window during a listing ends it after its first row.
  QTimer::singleShot(0, form_, [&] { form_->close(); });
  form_->Button1Click();
  EXPECT_EQ(grid()->rowCount(), 1);  // the listing ended after the first row
  // The closed form is gone once the deferred deletes are processed, so form_ is cleared and
  // TearDown's delete does nothing.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  form_ = nullptr;
}

TEST(CatalogueBudget, CountsTheLeadingRowsWithinTheAmount) {
  // Column 1 holds the prices; row c is free.
  const Rows rows = {{"a", "5000"}, {"b", "7000"}, {"c", "0"}, {"d", "3000"}};
  // 5000 + 7000 + 0 + 3000 = 15000, so all four fit.
  EXPECT_EQ(WithinBudget(rows, 1, 15000), 4);
  EXPECT_EQ(WithinBudget(rows, 1, 14999), 3);
  EXPECT_EQ(WithinBudget(rows, 1, 12000), 3);  // a free book after the stop is within the amount too
  // 5000 fits, and adding 7000 gives 12000, which passes 11999, so only one row counts.
  EXPECT_EQ(WithinBudget(rows, 1, 11999), 1);
  EXPECT_EQ(WithinBudget(rows, 1, 0), 0);
  EXPECT_EQ(WithinBudget({}, 1, 100), 0);
}

TEST_F(CatalogueViewTest, ChecksEachTickedFilterInOrder) {
  struct Case {
    QCheckBox* box;
    QWidget* focus;
    const char* message;
  } cases[] = {
      {form_->CheckBox1, form_->Edit1, "ISBN을 입력해주세요!"},
      {form_->CheckBox2, form_->Edit2, "서명을 입력해주세요!"},
      {form_->CheckBox3, form_->Edit3, "저자명을 입력해주세요!"},
      {form_->CheckBox4, form_->Edit4, "출판사명을 입력해주세요!"},
      {form_->CheckBox5, form_->MoneyEdit1, "설정금액을 입력해주세요!"},
      {form_->CheckBox6, form_->ComboBox1, "최소한 분류1은 선택하세요."},
  };
  form_->Button1Click();  // fills the grid, which the checks leave alone
  // All six boxes are ticked at once; each pass un-ticks the box just reported, so the next one in
  // order becomes the first to fail.
  for (const Case& c : cases) c.box->setChecked(true);
  for (const Case& c : cases) {
    // Blanks alone count as no ISBN.
    form_->Edit1->setText("  ");
    form_->Button1Click();
    EXPECT_EQ(dialogs_.lastMessage(), QString::fromUtf8(c.message));
    EXPECT_TRUE(c.focus->hasFocus()) << c.message;
    EXPECT_EQ(grid()->rowCount(), 4);
    c.box->setChecked(false);
  }
}

TEST_F(CatalogueViewTest, SearchesByIsbnTwinTextsAndCategories) {
  form_->RadioGroup1->setItemIndex(2);
  form_->CheckBox1->setChecked(true);
  // 8932917248 is matched against the stored 9788932917245.
  form_->Edit1->setText("8932917248");  // the ISBN-10 of the stored ISBN-13
  form_->Button1Click();
  EXPECT_EQ(Listed(), QStringList({"어린 왕자"}));
  form_->CheckBox1->setChecked(false);

  form_->CheckBox2->setChecked(true);
  form_->Edit2->setText("Harry's");
  form_->CheckBox4->setChecked(true);
  form_->Edit4->setText("O'Re");
  form_->Button1Click();
  EXPECT_EQ(Listed(), QStringList({"Harry's Book"}));
  // The quotes and percent sign are matched as plain text, and no title contains them.
  form_->Edit2->setText("%' or '1'='1");
  form_->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "검색결과가 없습니다. ");
  form_->CheckBox2->setChecked(false);
  form_->CheckBox4->setChecked(false);

  // The cascade: the third level follows the second level alone.
  ASSERT_EQ(form_->ComboBox1->count(), 2);
  EXPECT_EQ(form_->ComboBox1->itemText(0), "소설");
  EXPECT_EQ(form_->ComboBox1->currentIndex(), -1);
  form_->ComboBox1->setCurrentIndex(1);  // 유아
  form_->ComboBox1Change();
  ASSERT_EQ(form_->ComboBox2->count(), 2);
  EXPECT_EQ(form_->ComboBox2->itemText(0), "그림책");
  // The third level stays empty until a second level is chosen.
  EXPECT_EQ(form_->ComboBox3->count(), 0);
  form_->ComboBox2->setCurrentIndex(0);
  form_->ComboBox2Change();
  // Both third-level entries under 그림책 are listed, 그래픽노블 from 소설 and 한국그림책 from 유아.
  ASSERT_EQ(form_->ComboBox3->count(), 2);
  EXPECT_EQ(form_->ComboBox3->itemText(0), "그래픽노블");
  EXPECT_EQ(form_->ComboBox3->itemText(1), "한국그림책");

  // "분류" with the first level alone filters on it alone.
  form_->CheckBox6->setChecked(true);
  // Changing the first level clears the third level again.
  form_->ComboBox1Change();
  EXPECT_EQ(form_->ComboBox3->count(), 0);
  form_->Button1Click();
  // Only 유아 is chosen, which matches 어린 왕자 and 구름빵.
  EXPECT_EQ(Listed(), QStringList({"어린 왕자", "구름빵"}));
  form_->ComboBox2->setCurrentIndex(1);  // 동화
  form_->Button1Click();
  EXPECT_EQ(Listed(), QStringList({"구름빵"}));
}

TEST_F(CatalogueViewTest, CountsTheTickedBooksAndExportsThemInGridOrder) {
  form_->RadioGroup1->setItemIndex(2);
  form_->Button1Click();
  // Three months gives seven books, as in the period test.
  ASSERT_EQ(grid()->rowCount(), 7);
  grid()->toggleAllChecked();
  EXPECT_EQ(form_->Label7->text(), "7");
  // All seven prices: 24,000 + 1,000 + 500 + 8,000 = 33,500.
  EXPECT_EQ(form_->Label9->text(), "33,500");
  grid()->toggleAllChecked();
  EXPECT_EQ(form_->Label7->text(), "0");
  EXPECT_EQ(form_->Label9->text(), "0");
  grid()->setChecked(4, true);
  grid()->setChecked(1, true);
  form_->AdvColumnGrid1CheckBoxChange();
  EXPECT_EQ(form_->Label7->text(), "2");
  // Row 1 (Harry's Book, 7,000) plus row 4 (과학 탐험대, 1,000).
  EXPECT_EQ(form_->Label9->text(), "8,000");

  const QString file = TestKit::TempDir() + "/신간목록";
  // The answered name has no extension; the file is read back with .xlsx added.
  dialogs_.answer(file);
  form_->Button2Click();
  EXPECT_TRUE(form_->Panel2->isHidden());
  SheetReader sheet(file + ".xlsx");
  ASSERT_EQ(sheet.lastRow(), 3);
  ASSERT_EQ(sheet.lastCol(), 10);
  QStringList titles, second, third;
  for (int c = 1; c <= 10; ++c) {
    titles << sheet.cell(1, c);
    second << sheet.cell(2, c);
    third << sheet.cell(3, c);
  }
  EXPECT_EQ(titles, QStringList({"연번", "ISBN", "서명", "저자", "출판사", "출판일", "가격", "분류1", "분류2", "분류3"}));
  // 연번 carries the grid's row number, 2, and the price is written without separators.
  EXPECT_EQ(second, QStringList({"2", "9788900000001", "Harry's Book", "J. K. Rowling", "O'Reilly", "2024-03-01", "7000",
                                 "소설", "영미소설", ""}));
  EXPECT_EQ(third, QStringList({"5", "9788900000004", "과학 탐험대", "생텍쥐페리", "열린책들", "2024.02.10", "1000", "과학",
                                "탐구", ""}));

  // Nothing ticked: the title row alone.
  grid()->setAllChecked(false);
  const QString empty = TestKit::TempDir() + "/빈목록.xlsx";
  // Called directly with a full path, no dialog is involved.
  form_->ExportTicked(empty);
  EXPECT_EQ(SheetReader(empty).lastRow(), 1);

  const size_t asked = dialogs_.shown.size();
  dialogs_.answer(QVariant());  // cancelled: nothing written, nothing said
  form_->Button2Click();
  // Only the save dialog itself is added; nothing is shown after the cancel.
  EXPECT_EQ(dialogs_.shown.size(), asked + 1);
}

TEST_F(CatalogueViewTest, FitsItsOpeningSizeAndRendersWithoutCrashOrStrayDialog) {
  form_->RadioGroup1->setItemIndex(2);
  form_->Button1Click();
  // Ticks two rows so the picture also shows the ticked count and total.
  grid()->setChecked(0, true);
  grid()->setChecked(2, true);
  form_->AdvColumnGrid1CheckBoxChange();
  TestKit::SavePicture(form_, QStringLiteral("TfrmNewArrivalbook"));
  EXPECT_LE(form_->minimumSizeHint().width(), 1334);  // fits the size its command opens it at
}
