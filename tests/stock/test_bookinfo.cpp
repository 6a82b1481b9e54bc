#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/AppError.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"
#include "stock/EditBookInfo.h"
#include "stock/EditBookInfoLogic.h"
#include "stock/OrderMngLogic.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "OrderLinesFixture.h"
#include "StockTestUtil.h"

using namespace EditBookInfo;

TEST(BookInfoChecks, BoxesInOrderThenTheIsbnLength) {
  const BookInfo good{"서명", "저자", "출판사", "2015", "1,234.00", "8932917248"};
  struct Case {
    std::function<void(BookInfo&)> change;
    std::optional<Field> field;
    QString message;
  } cases[] = {
      {[](BookInfo&) {}, {}, {}},
      {[](BookInfo& b) { b.title = "  "; b.author.clear(); }, Field::Title, "도서명을 입력해 주세요"},
      {[](BookInfo& b) { b.author = "\t"; }, Field::Author, "저자를을 입력해 주세요"},
      {[](BookInfo& b) { b.pub.clear(); }, Field::Pub, "출판사를 입력해 주세요"},
      {[](BookInfo& b) { b.pubdate = " "; }, Field::Pubdate, "출판일을 입력해 주세요"},
      {[](BookInfo& b) { b.price = "   "; }, Field::Price, "가격을 입력해 주세요"},
      {[](BookInfo& b) { b.isbn = " "; }, Field::Isbn, "ISBN을 입력해 주세요"},
      // The ISBN is counted by its key: hyphens, blanks and a qualifier do not count, letters are no ISBN.
      {[](BookInfo& b) { b.isbn = "89-32917248"; }, {}, {}},
      {[](BookInfo& b) { b.isbn = "9788932917245 "; }, {}, {}},
      {[](BookInfo& b) { b.isbn = "979-11-6254-064-0 (양장)"; }, {}, {}},
      {[](BookInfo& b) { b.isbn = "abcdefghij"; }, Field::Isbn, "ISBN 자리수가 맞지 않습니다. 확인해주세요."},
      {[](BookInfo& b) { b.isbn = "89-329-17"; }, Field::Isbn, "ISBN 자리수가 맞지 않습니다. 확인해주세요."},
      {[](BookInfo& b) { b.isbn = "97889329172450"; }, Field::Isbn, "ISBN 자리수가 맞지 않습니다. 확인해주세요."},
      {[](BookInfo& b) { b.isbn = "9788932917245"; }, {}, {}},
  };
  for (const Case& c : cases) {
    BookInfo b = good;
    c.change(b);
    const auto p = Check(b);
    ASSERT_EQ(p.has_value(), c.field.has_value()) << b.isbn.toStdString();
    if (p) {
      EXPECT_EQ(p->field, *c.field);
      EXPECT_EQ(p->message, c.message);
    }
  }
}

TEST(BookInfoChecks, PriceAsTypedOrShown) {
  const std::pair<const char*, double> numbers[] = {
      {"1,234.00", 1234}, {" 12.50 ", 12.5}, {"1234", 1234}, {"0", 0}, {"1,234,567.5", 1234567.5}};
  for (const auto& [text, value] : numbers) EXPECT_DOUBLE_EQ(PriceValue(text), value) << text;
  EXPECT_EQ(TestKit::ErrorOf([] { PriceValue("-3"); }), QStringLiteral("가격 칸의 값이 너무 작습니다 (0부터): -3"));
  for (const char* text : {"12원", "1,23", "12,34.5", "abc", "1.2.3"}) {
    try {
      PriceValue(text);
      ADD_FAILURE() << text;
    } catch (const AppError& e) {
      EXPECT_EQ(e.message(), QString("가격 칸에는 숫자만 넣을 수 있습니다: %1").arg(Trim(text)));
    }
  }
}

class BookInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &StockTest::CleanDb();
    StockTest::LoginAs("ofcA");
    for (const char* isbn : {"9788932917245", "9791162540640"}) {
      StockTest::LineSpec s;
      s.isbn = isbn;
      s.office = "ofcA";  // the login office's lines: another office's is refused (test_office_rows)
      s.price = 12.5;
      idx_ << StockTest::AddLine(db(), s);
    }
    // The receipt window's line grid as its lists fill it.
    receipt_.setColumns(QStringList(36, QString()));
    receipt_.setCheckColumn(true);
    for (int r = 0; r < 2; ++r) {
      receipt_.addRow();
      receipt_.setCell(r, kIsbn, StockTest::LineValue(db(), idx_[r], "odisbn").toString());
      receipt_.setCell(r, kTitle, "어린 왕자");
      receipt_.setCell(r, kAuthor, "저자");
      receipt_.setCell(r, kPub, "출판사");
      receipt_.setCell(r, kPubdate, "2015");
      receipt_.setCell(r, kPrice, "12.50");
      receipt_.setCell(r, kIdx, idx_[r]);
    }
  }
  void TearDown() override { delete frmEditBookInfo.data(); }
  SqlConnection& db() { return *db_; }
  QString Value(int line, const char* column) { return CellText(StockTest::LineValue(db(), idx_[line], column)); }

  SqlConnection* db_ = nullptr;
  QStringList idx_;
  Grid receipt_;
  ScriptedDialogs dialogs_;
};

TEST_F(BookInfoTest, SavesTrimmedShowsAsTyped) {
  receipt_.setCurrentCell(1, kTitle);
  TfrmEditBookInfo* f = ShowEditBookInfo(&receipt_);
  ASSERT_EQ(f, frmEditBookInfo.data());
  f->FormActivate();
  EXPECT_EQ(f->windowTitle(), "도서정보 수정");
  EXPECT_EQ(f->Label7->text(), idx_[1]);
  EXPECT_EQ(f->Label8->text(), "2");
  EXPECT_EQ(f->Edit6->text(), "9791162540640");
  EXPECT_EQ(f->Edit5->text(), "12.50");

  // Coming back after another row was chosen shows that row.
  receipt_.setCurrentCell(0, kTitle);
  EXPECT_EQ(ShowEditBookInfo(&receipt_), f);
  f->FormActivate();
  EXPECT_EQ(f->Label7->text(), idx_[0]);
  EXPECT_EQ(f->Edit6->text(), "9788932917245");

  f->Edit1->setText(" 어린 왕자 (개정판) ");
  f->Edit2->setText(" 생텍쥐페리");
  f->Edit3->setText("열린책들 ");
  f->Edit4->setText(" 2020");
  f->Edit5->setText(" 1,234.00");
  f->Edit6->setText(" 89-329-1724-8");  // stored, and shown, by its key
  QPointer<TfrmEditBookInfo> alive = f;
  f->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "저장완료");
  EXPECT_EQ(Value(0, "odtitle"), "어린 왕자 (개정판)");
  EXPECT_EQ(Value(0, "odauthor"), "생텍쥐페리");
  EXPECT_EQ(Value(0, "odpub"), "열린책들");
  EXPECT_EQ(Value(0, "odpubdate"), "2020");
  EXPECT_EQ(StockTest::LineValue(db(), idx_[0], "odprice").toDouble(), 1234.0);
  EXPECT_EQ(Value(0, "odisbn"), "8932917248");
  EXPECT_EQ(Value(0, "odofficecode"), "ofcA");
  EXPECT_EQ(Value(1, "odtitle"), "어린 왕자");
  EXPECT_EQ(receipt_.cell(0, kTitle), " 어린 왕자 (개정판) ");
  EXPECT_EQ(receipt_.cell(0, kPrice), " 1,234.00");
  EXPECT_EQ(receipt_.cell(0, kIsbn), "8932917248");
  EXPECT_EQ(receipt_.cell(1, kTitle), "어린 왕자");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());  // the editor closed
}

// The price as a clerk types it, through the save: the stored price, or the refusal with the line as it
// was.
TEST_F(BookInfoTest, APriceIsNeverBelowZero) {
  const struct {
    const char* typed;
    QString stored;  // or the message
  } cases[] = {
      {"-5", QStringLiteral("가격 칸의 값이 너무 작습니다 (0부터): -5")},
      {"0", "0"},
      {" 5 ", "5"},
      {"1,000", "1000"},
      {"1e3", "1000"},
      {"12,34", QStringLiteral("가격 칸에는 숫자만 넣을 수 있습니다: 12,34")},
      {"2147483648", "2147483648"},
  };
  for (const auto& c : cases) {
    db().exec("update OrderDetailMng_2 set odprice = 12.5");
    BookInfo b{"서명", "저자", "출판사", "2015", QString::fromUtf8(c.typed), "9788932917245"};
    FormEdit::Loaded loaded = StockTest::LoadedNow(db(), FormEdit::Table::OrderLineBooks, idx_[0]);
    QString got = TestKit::ErrorOf([&] { Save(db(), LoginContext, idx_[0], b, loaded); });
    if (got == "<no error>")
      got = db().scalar("select odprice * 1e0 from OrderDetailMng_2 where idx = :i", {{":i", idx_[0]}}).toString();
    EXPECT_EQ(got, c.stored) << c.typed;
    if (c.stored.contains(u'칸')) {
      EXPECT_EQ(Value(0, "odprice"), "12.5") << c.typed;
    }
  }
}

TEST_F(BookInfoTest, RefusesAndFailsWithoutStoring) {
  receipt_.setCurrentCell(0, kTitle);
  TfrmEditBookInfo* f = ShowEditBookInfo(&receipt_);
  f->FormActivate();
  f->Edit6->setText("89-329-17");
  f->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "ISBN 자리수가 맞지 않습니다. 확인해주세요.");
  EXPECT_EQ(f->Edit6->text(), "89-329-17");  // what was typed stays
  f->Edit6->setText("8932917248");
  f->Edit5->setText("12원");
  f->Edit1->setText("새 서명");
  f->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "저장실패.\r\r가격 칸에는 숫자만 넣을 수 있습니다: 12원");
  EXPECT_EQ(Value(0, "odtitle"), "어린 왕자");
  EXPECT_EQ(Value(0, "odisbn"), "9788932917245");
  EXPECT_EQ(receipt_.cell(0, kTitle), "어린 왕자");
  EXPECT_TRUE(f->isVisible());

  // A line deleted meanwhile is not reported as saved.
  db().exec("delete from OrderDetailMng_2 where idx = :i", {{":i", idx_[0]}});
  f->Edit5->setText("12.50");
  f->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(),
            QStringLiteral("저장실패.\r\r수정할 주문건이(가) 없습니다: idx %1 「어린 왕자」. 다른 곳에서 삭제되었습니다. 아무것도 저장하지 않았습니다.").arg(idx_[0]));
  EXPECT_EQ(receipt_.cell(0, kTitle), "어린 왕자");

  f->resize(578, 286);
  TestKit::SavePicture(f, "TfrmEditBookInfo");
}

// A new ISBN that makes the line another line of the same customer's book asks as the order
// registration's save does, 아니오 ready; another customer's line of that book is no such line.
TEST_F(BookInfoTest, ANewIsbnThatMakesTheLineAnotherOfTheCustomersIsAskedFirst) {
  StockTest::LineSpec other;
  other.customer = "바다중학교";
  other.isbn = "9791162540640";
  StockTest::AddLine(db(), other);
  receipt_.setCurrentCell(0, kTitle);
  TfrmEditBookInfo* f = ShowEditBookInfo(&receipt_);
  f->FormActivate();
  f->Edit6->setText("979-11-6254-064-0 ");  // line 2's book, written otherwise
  dialogs_.answer(false);
  f->Button1Click();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text,
            "같은 주문처와 ISBN으로 이미 저장된 주문건이 1건 있습니다: 9791162540640\r\n그래도 수정하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(Value(0, "odisbn"), "9788932917245");
  EXPECT_TRUE(f->isVisible());
  dialogs_.clear();
  dialogs_.answer(true);
  f->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "저장완료");
  EXPECT_EQ(Value(0, "odisbn"), "9791162540640");

  // Told of no such line, the save finds the one another station stored meanwhile and writes nothing.
  const BookInfo b{"서명", "저자", "출판사", "2015", "12.50", "8936434128"};
  ASSERT_EQ(SameLines(db(), LoginContext, idx_[1], b), 0);
  {
    SqlConnection station2("station2", TestDb::params());
    StockTest::LineSpec meanwhile;
    meanwhile.isbn = "9788936434120";
    StockTest::AddLine(station2, meanwhile);
  }
  FormEdit::Loaded loaded = StockTest::LoadedNow(db(), FormEdit::Table::OrderLineBooks, idx_[1]);
  EXPECT_EQ(TestKit::ErrorOf([&] { Save(db(), LoginContext, idx_[1], b, loaded, {}, false); }),
            OrderMng::StoredMeanwhileText());
  EXPECT_EQ(Value(1, "odisbn"), "9791162540640");
  // The line's own book written otherwise is asked about by nobody.
  EXPECT_EQ(SameLines(db(), LoginContext, idx_[1], BookInfo{"서명", "저자", "출판사", "2015", "1", "979-11-6254-064-0"}), 0);
}

// The editor shows the line as stored, which its save writes over, even where the receipt list shows it
// as it was listed; a change another station stores after that is asked about, 아니오 ready, and 아니오
// keeps it and what the clerk typed.
TEST_F(BookInfoTest, TheEditorWritesOnlyOverTheLineAsItFilledItsBoxes) {
  SqlConnection station2("station2", TestDb::params());
  station2.exec("update OrderDetailMng_2 set odtitle = '어린 왕자 (양장)' where idx = :i", {{":i", idx_[0]}});
  receipt_.setCurrentCell(0, kTitle);
  TfrmEditBookInfo* f = ShowEditBookInfo(&receipt_);
  f->FormActivate();
  EXPECT_EQ(receipt_.cell(0, kTitle), "어린 왕자");
  EXPECT_EQ(f->Edit1->text(), "어린 왕자 (양장)");
  EXPECT_EQ(f->Edit5->text(), "12.50");

  station2.exec("update OrderDetailMng_2 set odprice = 15 where idx = :i", {{":i", idx_[0]}});
  f->Edit2->setText("생텍쥐페리");
  dialogs_.answer(false);
  f->Button1Click();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text,
            QStringLiteral("이 주문건을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: idx %1 「어린 왕자 (양장)」\r\n"
                           "고친 칸: 가격 「15」\r\n저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")
                .arg(idx_[0]));
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(Value(0, "odprice"), "15");
  EXPECT_EQ(Value(0, "odauthor"), "저자");
  EXPECT_EQ(f->Edit2->text(), "생텍쥐페리");
  EXPECT_EQ(receipt_.cell(0, kAuthor), "저자");
  EXPECT_TRUE(f->isVisible());

  dialogs_.clear();
  dialogs_.answer(true);
  f->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "저장완료");
  EXPECT_EQ(Value(0, "odauthor"), "생텍쥐페리");
  EXPECT_EQ(Value(0, "odtitle"), "어린 왕자 (양장)");
  EXPECT_EQ(Value(0, "odprice"), "12.5");
  EXPECT_EQ(receipt_.cell(0, kTitle), "어린 왕자 (양장)");
}

// Each box the editor saves is written only over the line as the editor filled it: another station's change
// of any one of them since is named in the question, 아니오 ready, and 아니오 keeps it. A column the editor
// writes but its comparison left out would be written over unasked.
TEST_F(BookInfoTest, AChangeOfEachColumnTheEditorWritesIsAskedAbout) {
  const struct {
    const char* column;
    const char* value;  // as another station stores it
    const char* named;  // as the question names it
  } cases[] = {
      {"odisbn", "'9788936434120'", "ISBN 「9788936434120」"},
      {"odtitle", "'어린 왕자 (양장)'", "도서명 「어린 왕자 (양장)」"},
      {"odauthor", "'생텍쥐페리'", "저자 「생텍쥐페리」"},
      {"odpub", "'열린책들'", "출판사 「열린책들」"},
      {"odpubdate", "'2016'", "출판일 「2016」"},
      {"odprice", "15", "가격 「15」"},
  };
  SqlConnection station2("station2", TestDb::params());
  receipt_.setCurrentCell(0, kTitle);
  TfrmEditBookInfo* f = ShowEditBookInfo(&receipt_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    db().exec("update OrderDetailMng_2 set odisbn = '9788932917245', odtitle = '어린 왕자', odauthor = '저자', "
              " odpub = '출판사', odpubdate = '2015', odprice = 12.5 where idx = :i",
              {{":i", idx_[0]}});
    f->FormActivate();
    // column and value are the test's own fixed texts
    station2.exec(QStringLiteral("update OrderDetailMng_2 set %1 = %2 where idx = :i").arg(c.column, c.value),
                  {{":i", idx_[0]}});
    const QString stored = Value(0, c.column);
    // The clerk corrects another box.
    (QString(c.column) == "odpub" ? f->Edit2 : f->Edit3)->setText("고친 값");
    dialogs_.clear();
    dialogs_.answer(false);
    f->Button1Click();
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].text, QStringLiteral("이 주문건을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: idx %1 「어린 왕자」\r\n"
                                                     "고친 칸: %2\r\n저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")
                                          .arg(idx_[0], QString::fromUtf8(c.named)));
    EXPECT_EQ(Value(0, c.column), stored);
    EXPECT_EQ(Value(0, QString(c.column) == "odpub" ? "odauthor" : "odpub"),
              QString(c.column) == "odpub" ? "저자" : "출판사");
  }
}

// 도서정보수정 on another line while the editor holds entries not yet saved asks first, 취소 ready: 취소 keeps
// the editor on its line with them; 아니오 drops them and fills the boxes from the line chosen; 예 saves
// them to their own line first, then opens the other. On the line it holds, the entries stay unasked.
TEST_F(BookInfoTest, OpeningAnotherLineAsksBeforeTheEditorDropsItsEntries) {
  receipt_.setCurrentCell(0, kTitle);
  TfrmEditBookInfo* f = ShowEditBookInfo(&receipt_);
  ASSERT_TRUE(f);
  f->FormActivate();
  f->Edit5->setText("15000");
  EXPECT_EQ(ShowEditBookInfo(&receipt_), f);
  EXPECT_TRUE(dialogs_.shown.empty());

  receipt_.setCurrentCell(1, kTitle);
  const QString question = QStringLiteral("도서정보 수정에 저장하지 않은 입력이 있습니다: idx %1 「어린 왕자」\r\n"
                                          "고친 칸: 가격 「15000」\r\n저장한 뒤 다른 주문건을 여시겠습니까?\r\n"
                                          "[예] 저장한 뒤 열기,  [아니오] 입력을 버리고 열기,  [취소] 그대로 두기")
                               .arg(idx_[0]);
  dialogs_.answer(-1);
  EXPECT_EQ(ShowEditBookInfo(&receipt_), f);
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].kind, "question3");
  EXPECT_EQ(dialogs_.shown[0].text, question);
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  f->FormActivate();
  EXPECT_EQ(f->Label7->text(), idx_[0]);
  EXPECT_EQ(f->Edit5->text(), "15000");

  dialogs_.clear();
  dialogs_.answer(0);
  EXPECT_EQ(ShowEditBookInfo(&receipt_), f);
  EXPECT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(f->Label7->text(), idx_[1]);
  EXPECT_EQ(f->Edit5->text(), "12.50");
  EXPECT_FALSE(f->unsaved());
  EXPECT_DOUBLE_EQ(StockTest::LineValue(db(), idx_[0], "odprice").toDouble(), 12.5);

  f->Edit5->setText("4");
  receipt_.setCurrentCell(0, kTitle);
  dialogs_.clear();
  dialogs_.answer(1);
  EXPECT_EQ(ShowEditBookInfo(&receipt_), f);
  EXPECT_EQ(dialogs_.messages(), QStringList{"저장완료"});
  EXPECT_DOUBLE_EQ(StockTest::LineValue(db(), idx_[1], "odprice").toDouble(), 4.0);
  EXPECT_DOUBLE_EQ(StockTest::LineValue(db(), idx_[0], "odprice").toDouble(), 12.5);
  EXPECT_EQ(receipt_.cell(1, kPrice), "4");
  EXPECT_EQ(f->Label7->text(), idx_[0]);
  EXPECT_EQ(f->Edit5->text(), "12.50");
  EXPECT_TRUE(f->isVisible());
}
