/*
 * Drives two Qt windows, the publisher stock form TfrmStockPubMng and the quotation setup
 * TfrmkyunjukSet, through their click handlers, reading results from their grids and from the
 * database. Each publisher test starts from a clean database seeded from kTitles, logs in as ofcA,
 * and opens and exposes the form. ScriptedDialogs records every message shown and supplies answers
 * queued beforehand. The two windows meet through the pointers frmStockPubMng and frmkyunjukSet:
 * the quotation window counts ticks on the publisher grid, and it goes away with that form. The
 * second fixture seeds suppliers of two offices and uses the quotation window as a supplier
 * editor.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/Grid.h"
#include "platform/SheetReader.h"
#include "stock/RegBaljucomLogic.h"
#include "stock/StockPubMng.h"
#include "stock/StockPubMngLogic.h"
#include "stock/kyunjukSet.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPrinting.h"
#include "CatalogueFixture.h"
#include "StockTestUtil.h"

using namespace StockPubMng;
using StockTest::AddBook;
using StockTest::BookSpec;

namespace {
// One seeded catalogue row: pubdate comes in four stored forms and regdate sits on day edges,
// which the date filter cases depend on.
struct Title {
  const char* title;
  const char* isbn;
  const char* pubdate;
  int amount;
  const char* status;
  const char* office;
  const char* regdate;
};
// The first four rows belong to ofcA; the ofcB and haneul rows reuse the first ISBN, so only
// office scoping keeps them out of ofcA's list. The amounts 5, 0, 12 and 1 drive the stock range
// cases.
const Title kTitles[] = {
    {"어린 왕자", "9788932917245", "20240115", 5, "", "ofcA", "2024-03-01 09:00:00"},
    {"Harry's Book", "9791162540640", "2024-02-10", 0, "품절", "ofcA", "2024-03-02 23:59:59"},
    {"구름빵", "9788936434120", "2024.03.01", 12, "절판", "ofcA", "2024-03-03 00:00:00"},
    {"데미안", "9788937460449", "2023", 1, "", "ofcA", "2024-03-04 10:00:00"},
    {"남의 책", "9788932917245", "20240115", 7, "", "ofcB", "2024-03-01 09:00:00"},
    {"본사 책", "9788932917245", "20240115", 3, "", "haneul", "2024-03-01 09:00:00"},
};
}  // namespace

class PublisherStockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &StockTest::CleanDb();
    StockTest::CleanCatalogue();
    for (const Title& t : kTitles) {
      BookSpec b;
      b.title = QString::fromUtf8(t.title);
      b.isbn = QString::fromUtf8(t.isbn);
      b.pubdate = QString::fromUtf8(t.pubdate);
      b.amount = t.amount;
      b.status = QString::fromUtf8(t.status);
      b.office = QString::fromUtf8(t.office);
      b.regdate = QString::fromUtf8(t.regdate);
      // Price follows the amount: Harry's Book, amount 0, gets 10000, the value its row check
      // expects.
      b.price = 10000 + b.amount;
      AddBook(db(), b);
    }
    // The form is built after the login; later LoginAs calls inside a test change the office that
    // the next search uses, without rebuilding the form.
    StockTest::LoginAs("ofcA");
    form_ = new TfrmStockPubMng;
    // The quotation window finds the ticked rows through this pointer, so it must point at the
    // live form.
    frmStockPubMng = form_;
    form_->show();
    // ASSERT in SetUp ends the test when the window is never exposed, so no click runs on a hidden
    // form.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
  }
  void TearDown() override {
    // The quotation window goes first; its pointer is null when none was opened, and deleting null
    // does nothing.
    delete frmkyunjukSet.data();
    delete form_;
  }
  SqlConnection& db() { return *db_; }
  Grid* grid() { return form_->AdvColumnGrid2; }
  // The title column of each grid row in grid order, which most checks compare against.
  QStringList Listed() {
    QStringList t;
    for (int r = 0; r < grid()->rowCount(); ++r) t << grid()->cell(r, kTitle);
    return t;
  }
  // Clears every check box on the form, so a case starts with no filter ticked.
  void Untick() {
    for (QCheckBox* b : form_->findChildren<QCheckBox*>()) b->setChecked(false);
  }

  SqlConnection* db_ = nullptr;
  TfrmStockPubMng* form_ = nullptr;
  // A member, so that it records the dialogs of the whole test, SetUp included.
  ScriptedDialogs dialogs_;
};

TEST_F(PublisherStockTest, ListsOnlyTheLoginOfficesTitles) {
  EXPECT_EQ(form_->windowTitle(), "출판사 재고관리");
  EXPECT_EQ(grid()->titles(), Titles());
  EXPECT_TRUE(grid()->isColumnHidden(kIdx));
  EXPECT_EQ(form_->ComboBox1->currentText(), "");
  EXPECT_EQ(form_->ComboBox2->currentText(), "유");
  // With nothing ticked, the search lists every row of the login office in catalogue order.
  form_->Button1Click();
  ASSERT_EQ(Listed(), QStringList({"어린 왕자", "Harry's Book", "구름빵", "데미안"}));
  // Row 1 from kNo onward also carries the hidden idx, read back from the database by title; the
  // doubled quote in the SQL stands for the one in the title.
  EXPECT_EQ(grid()->rowTexts(1).mid(kNo), QStringList({"2", "9791162540640", "Harry's Book", "생텍쥐페리", "열린책들",
                                                        "2024-02-10", "10000", "0", "품절",
                                                        db().scalar("select idx from BookMng where title = "
                                                                    "'Harry''s Book'").toString()}));
  // The maker's office is no exception here.
  StockTest::LoginAs("haneul");
  // After re-login as haneul, only haneul's own row shows, although it shares an ISBN with ofcA's
  // rows.
  form_->Button1Click();
  EXPECT_EQ(Listed(), QStringList({"본사 책"}));
  StockTest::LoginAs("ofcC");
  form_->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "검색결과가 없습니다. ");
  // An empty result shows a message and leaves the grid with one row, not zero.
  EXPECT_EQ(grid()->rowCount(), 1);
}

TEST_F(PublisherStockTest, FiltersByStockPresenceRangeStatusAndDates) {
  // Each case ticks one filter and sets its inputs. Range examples: at least " 5 " (trimmed) keeps
  // the amounts 5 and 12; at most 1 keeps 0 and 1; 1 to 5 keeps 5 and 1.
  struct Case {
    const char* what;
    std::function<void()> set;
    QStringList titles;
  } cases[] = {
      {"at least 5", [&] { form_->CheckBox7->setChecked(true); form_->Edit4->setText(" 5 "); }, {"어린 왕자", "구름빵"}},
      {"at most 1", [&] { form_->CheckBox7->setChecked(true); form_->Edit5->setText("1"); }, {"Harry's Book", "데미안"}},
      {"1 to 5", [&] { form_->CheckBox7->setChecked(true); form_->Edit4->setText("1"); form_->Edit5->setText("5"); },
       {"어린 왕자", "데미안"}},
      {"none in stock", [&] { form_->CheckBox6->setChecked(true); form_->ComboBox2->setCurrentIndex(1); },
       {"Harry's Book"}},
      {"in stock", [&] { form_->CheckBox6->setChecked(true); form_->ComboBox2->setCurrentIndex(0); },
       {"어린 왕자", "구름빵", "데미안"}},
      {"out of print", [&] { form_->CheckBox5->setChecked(true); form_->ComboBox1->setCurrentText("절판"); }, {"구름빵"}},
      {"empty status", [&] { form_->CheckBox5->setChecked(true); form_->ComboBox1->setCurrentIndex(0); },
       {"어린 왕자", "데미안"}},
      // Three stored forms of the date, compared by their digits; both ends included.
      {"published", [&] {
         form_->CheckBox4->setChecked(true);
         // 2024-01-15 to 2024-03-01 takes "20240115", "2024-02-10" and "2024.03.01" but not
         // "2023", which has no day to compare.
         form_->AdvDateTimePicker1->setDate(QDate(2024, 1, 15));
         form_->AdvDateTimePicker2->setDate(QDate(2024, 3, 1));
       }, {"어린 왕자", "Harry's Book", "구름빵"}},
      {"registered", [&] {
         form_->CheckBox8->setChecked(true);
         // Whole days: 2024-03-02 23:59:59 and 2024-03-03 00:00:00 are both inside, while 03-01
         // and 03-04 are not.
         form_->AdvDateTimePicker3->setDate(QDate(2024, 3, 2));
         form_->AdvDateTimePicker4->setDate(QDate(2024, 3, 3));
       }, {"Harry's Book", "구름빵"}},
      {"isbn twin", [&] { form_->CheckBox1->setChecked(true); form_->Edit1->setText(" 8932917248 "); }, {"어린 왕자"}},
      {"title with a quote", [&] { form_->CheckBox2->setChecked(true); form_->Edit2->setText(" Harry's "); },
       {"Harry's Book"}},
      {"author", [&] { form_->CheckBox3->setChecked(true); form_->Edit3->setText("생텍"); },
       {"어린 왕자", "Harry's Book", "구름빵", "데미안"}},
  };
  // Only the two stock bound edits are cleared between cases; text left in the other edits does
  // nothing once their boxes are unticked.
  for (const Case& c : cases) {
    Untick();
    for (QLineEdit* e : {form_->Edit4, form_->Edit5}) e->clear();
    c.set();
    form_->Button1Click();
    EXPECT_EQ(Listed(), c.titles) << c.what;
  }
  // No valid filter, however it is written, raises a dialog.
  EXPECT_TRUE(dialogs_.messages().isEmpty());
}

TEST_F(PublisherStockTest, StockLimitsAreWholeNumbersNeverStatementText) {
  // Four rows are listed first, so a later count of four shows that the refused searches did not
  // query.
  form_->Button1Click();
  ASSERT_EQ(grid()->rowCount(), 4);
  form_->CheckBox7->setChecked(true);
  form_->Button1Click();
  // Ticking the stock range with both bounds empty is refused, with focus on the lower bound.
  EXPECT_EQ(dialogs_.lastMessage(), "재고 수량입력부에 적어도 1곳에 입력해주세요!");
  EXPECT_TRUE(form_->Edit4->hasFocus());
  // Each bound that is not a whole number is refused, including SQL-shaped text and a decimal;
  // focus goes to the offending edit, the upper one when only it is bad.
  struct Case {
    const char* atLeast;
    const char* atMost;
    QLineEdit* focus;
  } cases[] = {
      {"0 or 1=1", "", form_->Edit4},
      {"1' or '1'='1", "", form_->Edit4},
      {"", "5; delete from BookMng", form_->Edit5},
      {"2", "3.5", form_->Edit5},
  };
  for (const Case& c : cases) {
    dialogs_.clear();
    form_->Edit4->setText(QString::fromUtf8(c.atLeast));
    form_->Edit5->setText(QString::fromUtf8(c.atMost));
    form_->Button1Click();
    EXPECT_EQ(dialogs_.lastMessage(), "재고 수량은 숫자로 입력해주세요!") << c.atLeast << c.atMost;
    EXPECT_TRUE(c.focus->hasFocus()) << c.atLeast << c.atMost;
    EXPECT_EQ(grid()->rowCount(), 4);  // nothing queried
  }
  // All six seeded rows remain, so the delete text in a bound never ran.
  EXPECT_EQ(db().scalar("select count(*) from BookMng").toInt(), 6);

  // The logic refuses such a bound too, whoever calls it.
  Criteria c;
  // Search called directly, with no window check in front, refuses the bound with the same integer
  // error.
  c.byCount = true;
  c.atLeast = "1 or 1=1";
  EXPECT_EQ(TestKit::ErrorOf([&] { Search(db(), LoginContext, c); }), "'1 or 1=1' is not a valid integer value");
}

TEST_F(PublisherStockTest, ChecksTheTickedTextFilters) {
  struct Case {
    QCheckBox* box;
    QLineEdit* edit;
    const char* message;
  } cases[] = {{form_->CheckBox1, form_->Edit1, "ISBN을 입력해주세요!"},
               {form_->CheckBox2, form_->Edit2, "서명을 입력해주세요!"},
               {form_->CheckBox3, form_->Edit3, "저자명을 입력해주세요!"}};
  for (const Case& c : cases) {
    Untick();
    c.box->setChecked(true);
    // A single space counts as empty: the ticked filter is refused, with its own message and focus
    // on its edit.
    c.edit->setText(" ");
    form_->Button1Click();
    EXPECT_EQ(dialogs_.lastMessage(), QString::fromUtf8(c.message));
    EXPECT_TRUE(c.edit->hasFocus());
  }
}

TEST_F(PublisherStockTest, SavesTheGridAsXlsAndPrintsIt) {
  form_->Button1Click();
  const QString base = TestKit::TempDir() + "/출판사재고";
  // The answer is the save path without an extension; the handler appends ".xls".
  dialogs_.answer(base);
  form_->AdvGlassButton2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "엑셀다운로드 완료");
  SheetReader sheet(base + ".xls");
  EXPECT_EQ(sheet.sheetName(), "ResultSheet");
  // Row 1 holds the headers and rows 2 to 5 the four listed titles; sheet columns count from 1,
  // hence the +1 on the grid column.
  EXPECT_EQ(sheet.lastRow(), 5);
  EXPECT_EQ(sheet.cell(1, kIsbn + 1), "ISBN");
  EXPECT_EQ(sheet.cell(3, kTitle + 1), "Harry's Book");
  EXPECT_EQ(sheet.cell(2, kIsbn + 1), "9788932917245");

  // A path that already has an extension is saved as given, with nothing appended.
  dialogs_.answer(base + ".dat");  // any extension is kept
  form_->AdvGlassButton2Click();
  EXPECT_TRUE(QFileInfo::exists(base + ".dat"));
  EXPECT_FALSE(QFileInfo::exists(base + ".dat.xls"));

  ScriptedPrinting printing;
  form_->AdvGlassButton1Click();
  // Printing goes through one preview and yields one job whose PDF text includes a listed ISBN.
  EXPECT_EQ(printing.previewTitles, QStringList({"Print overview"}));
  ASSERT_EQ(printing.jobs.size(), 1);
  EXPECT_TRUE(ScriptedPrinting::pdfText(printing.jobs.at(0)).contains("9791162540640"));
}

TEST_F(PublisherStockTest, QuotationSetupCountsTheTickedTitles) {
  form_->Button1Click();
  // The first click creates the quotation window at its default size and sets frmkyunjukSet.
  form_->AdvGlassButton3Click();
  ASSERT_TRUE(frmkyunjukSet);
  TfrmkyunjukSet* quote = frmkyunjukSet;
  EXPECT_EQ(quote->size(), QSize(528, 556));
  EXPECT_EQ(quote->windowTitle(), "견적서출력-거래처,할인률선택");
  quote->resize(600, 600);
  // A second click reuses the open window and leaves its size alone.
  form_->AdvGlassButton3Click();  // the open window, as it is
  EXPECT_EQ(frmkyunjukSet.data(), quote);
  EXPECT_EQ(quote->size(), QSize(600, 600));

  quote->Button3Click();
  EXPECT_EQ(dialogs_.lastMessage(), "선택한 데이타가 없습니다.");
  // With row 2 ticked the quotation produces no message, so the count of messages stays the same.
  grid()->setChecked(2, true);
  const int shown = dialogs_.messages().size();
  quote->Button3Click();  // no quotation is produced and nothing changes
  EXPECT_EQ(dialogs_.messages().size(), shown);

  // The quotation setup goes with the window whose ticks it counts.
  form_->close();
  // Flushing deferred deletions destroys the closed form now; form_ is cleared so that TearDown
  // does not delete it a second time.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  form_ = nullptr;
  EXPECT_FALSE(frmkyunjukSet);
}

TEST_F(PublisherStockTest, FitsItsOpeningSizeAndRendersWithoutCrashOrStrayDialog) {
  form_->Button1Click();
  grid()->setChecked(1, true);
  TestKit::SavePicture(form_, QStringLiteral("TfrmStockPubMng"));
  // The minimum size hint must fit within 1326 pixels of width.
  EXPECT_LE(form_->minimumSizeHint().width(), 1326);  // fits the size its command opens it at
}

// --- The quotation setup as a supplier editor.

class QuotationSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &StockTest::CleanDb();
    // One supplier for ofcA and one for ofcB; the editor lists only the login office's, hence one
    // grid row.
    db().exec("insert into BALJUCOM (baljucom, checkcachebuy, tel, operator, discountpercent, officecode) values "
              "('서울서적', '', '02-1', '김서울', '10', 'ofcA'), ('남의 거래처', '', '062', '오도매', '18', 'ofcB')");
    StockTest::LoginAs("ofcA");
    form_ = new TfrmkyunjukSet;
  }
  void TearDown() override { delete form_; }
  SqlConnection& db() { return *db_; }
  Grid* grid() { return form_->AdvStringGrid1; }
  QString StoredName(const QString& no) {
    return db().scalar("select baljucom from BALJUCOM where no = :n", {{":n", no}}).toString();
  }
  // Clicks only when the state differs, so that the box's toggled handler runs as it would for a
  // user.
  void Tick(QCheckBox* box, bool on) {
    if (box->isChecked() != on) box->click();
  }

  SqlConnection* db_ = nullptr;
  TfrmkyunjukSet* form_ = nullptr;
  ScriptedDialogs dialogs_;
};

TEST_F(QuotationSetupTest, UpdateAddsAndRemovesTheCashMark) {
  EXPECT_EQ(form_->Button1->text(), "거래처수정");
  EXPECT_EQ(form_->Button2->text(), "거래처추가");
  EXPECT_EQ(form_->Button3->text(), "견적서출력");
  EXPECT_EQ(form_->CheckBox2->text(), "신규추가");
  EXPECT_EQ(grid()->titles(), RegBaljucom::Titles());
  ASSERT_EQ(grid()->rowCount(), 1);  // the own office's suppliers
  // Clicking a row loads the supplier into the edit area and shows its number in Label8.
  form_->AdvStringGrid1ClickCell(0, 1);
  const QString no = form_->Label8->text();
  EXPECT_FALSE(form_->Label8->isHidden());
  EXPECT_EQ(no, grid()->cell(0, RegBaljucom::kNo));

  // A ticked cash box on update puts the 현매_ mark in front of the name; the discount edit is
  // stored as well.
  Tick(form_->CheckBox1, true);
  form_->Edit8->setText("12");
  dialogs_.answer(true);
  form_->Button1Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"업데이트 완료."}));
  EXPECT_EQ(StoredName(no), "현매_서울서적");
  EXPECT_EQ(grid()->cell(0, RegBaljucom::kBaljucom), "현매_서울서적");  // read back into the list
  EXPECT_EQ(grid()->cell(0, RegBaljucom::kCash), "y");
  EXPECT_EQ(grid()->cell(0, RegBaljucom::kDiscount), "12");

  form_->AdvStringGrid1ClickCell(0, 1);
  EXPECT_EQ(form_->Edit1->text(), "현매_서울서적");
  dialogs_.answer(true);
  form_->Button1Click();  // ticked and marked: stored as typed
  EXPECT_EQ(StoredName(no), "현매_서울서적");

  // Unticked, the update takes the mark off again and clears the cash flag.
  Tick(form_->CheckBox1, false);
  dialogs_.answer(true);
  form_->Button1Click();
  EXPECT_EQ(StoredName(no), "서울서적");
  EXPECT_EQ(grid()->cell(0, RegBaljucom::kCash), "");

  // A failed update says so and reloads nothing.
  db().exec("delete from BALJUCOM where no = :n", {{":n", no}});
  // The row was deleted behind the window, so the update finds nothing to change.
  dialogs_.clear();
  dialogs_.answer(true);
  form_->Button1Click();
  EXPECT_EQ(dialogs_.messages(),
            QStringList({QStringLiteral("처리실패.\r\r수정할 거래처이(가) 없습니다: no %1 「서울서적」. 다른 곳에서 삭제되었습니다. 아무것도 저장하지 않았습니다.").arg(no)}));
  EXPECT_EQ(grid()->cell(0, RegBaljucom::kBaljucom), "서울서적");
}

TEST_F(QuotationSetupTest, AddAlwaysPutsTheCashMarkInFront) {
  form_->AdvStringGrid1ClickCell(0, 1);
  // Adding is refused while a supplier number is loaded from the grid.
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "신규추가가 아닙니다. 확인바랍니다.");
  Tick(form_->CheckBox2, true);  // empties the supplier number, so that the add is accepted
  EXPECT_EQ(form_->Label8->text(), "");
  form_->Edit1->setText("현매_북센");
  // With the cash box ticked the mark is put in front even of a name that already has it, giving
  // 현매_현매_북센.
  Tick(form_->CheckBox1, true);
  dialogs_.clear();
  dialogs_.answer(true);
  form_->Button2Click();
  EXPECT_TRUE(dialogs_.messages().isEmpty());  // no message on success
  EXPECT_EQ(db().scalar("select count(*) from BALJUCOM where baljucom = '현매_현매_북센' and checkcachebuy = 'y' "
                        "and officecode = 'ofcA'")
                .toInt(),
            1);
  // Unticked, the name is stored exactly as typed, mark included, with no cash flag.
  Tick(form_->CheckBox1, false);
  form_->Edit1->setText("현매_새도연");
  dialogs_.answer(true);
  form_->Button2Click();
  ASSERT_EQ(grid()->rowCount(), 3);
  EXPECT_EQ(grid()->cell(2, RegBaljucom::kBaljucom), "현매_새도연");  // as typed without the box
  EXPECT_EQ(grid()->cell(2, RegBaljucom::kCash), "");
}

TEST_F(QuotationSetupTest, AddingAgainIsAskedAboutByTheNameItStores) {
  Tick(form_->CheckBox2, true);
  form_->Edit1->setText("서울서적");
  Tick(form_->CheckBox1, true);  // stored as "현매_서울서적", which the office does not hold yet
  dialogs_.answer(true);
  // One dialog only, the confirmation; a successful add shows no message.
  form_->Button2Click();
  EXPECT_EQ(dialogs_.shown.size(), 1u);
  const QString no = db().scalar("select no from BALJUCOM where baljucom = '현매_서울서적'").toString();
  ASSERT_FALSE(no.isEmpty());
  // The edit area stays for the next add: pressed again, the stored name is asked about.
  dialogs_.clear();
  // The queued answers are used in order: yes to the confirmation, no to the duplicate question,
  // so shown holds the confirmation, the question and the cancel message.
  dialogs_.answer(true);
  dialogs_.answer(false);
  form_->Button2Click();
  ASSERT_EQ(dialogs_.shown.size(), 3u);
  EXPECT_EQ(dialogs_.shown[1].text,
            "같은 발주처명으로 이미 등록된 거래처가 있습니다: 현매_서울서적\r\n같은 거래처를 한 번 더 추가하시겠습니까?");
  EXPECT_EQ(dialogs_.lastMessage(), "사용자 취소를 했습니다.");
  EXPECT_EQ(db().scalar("select count(*) from BALJUCOM where baljucom = '현매_서울서적'").toInt(), 1);
}

TEST_F(QuotationSetupTest, WithoutThePublisherWindowNothingIsTicked) {
  // No publisher form exists in this fixture, so there are no ticks to count.
  ASSERT_FALSE(frmStockPubMng);
  form_->Button3Click();
  EXPECT_EQ(dialogs_.lastMessage(), "선택한 데이타가 없습니다.");
}

TEST_F(QuotationSetupTest, RendersWithoutCrashOrStrayDialog) {
  form_->AdvStringGrid1ClickCell(0, 1);
  form_->show();
  TestKit::SavePicture(form_, QStringLiteral("TfrmkyunjukSet"));
}
