#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QCheckBox>
#include <algorithm>
#include <functional>
#include <set>

#include "app/OfficeStore.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"
#include "platform/SheetReader.h"
#include "platform/SheetWriter.h"
#include "stock/NewArrivalbookOrder.h"
#include "stock/NewArrivalbookOrderLogic.h"
#include "stock/NewArrivalbookOrderView.h"
#include "stock/NewArrivalbookOrderViewLogic.h"
#include "support/ScriptedDialogs.h"
#include "StockTestUtil.h"

namespace {

const QStringList kSheetTitles = {"연번", "ISBN", "서명", "저자", "출판사", "출판일", "가격", "수량"};

QString WriteSheet(const QString& name, const Rows& lines) {
  const QString path = TestKit::TempDir() + "/" + name;
  Rows rows = {kSheetTitles};
  rows << lines;
  SheetWriter::write(path, rows, {1, 5});
  return path;
}

// The offices: two delivering ones (level 5), a bookshop and a library.
void AddOffices(SqlConnection& db) {
  TestDb::truncate({"FOLIOARK_USER"});
  db.exec("insert into FOLIOARK_USER (NO, OFFICECODE, OFFICEDEPT, ADMIN_LEVEL) values "
          "(1, 'saegil', '새길도서연합', '5'), (2, 'daon', '다온서가', '5'), (3, 'saebit', '새빛서점', '2'), "
          "(4, 'lib1', '한빛도서관', '3'), (5, 'daon', '다온서가', '5')");
}

// An order of one line sent by `office` at `when`, as the window stores it.
QString Order(SqlConnection& db, const QString& office, const QString& isbn, const QString& title,
              const QDateTime& when, const QString& delivering = QStringLiteral("daon")) {
  TLoginContext login;
  login.OfficeCode = office;
  return NewArrivalbookOrder::SendOrder(db, login, {{"1", isbn, title, "저자", "출판사", "20240301", "10000", "1"}},
                                        delivering, when);
}

std::set<QString> Titles(const Rows& rows) {
  std::set<QString> t;
  for (const Row& r : rows) t.insert(r.value(NewArrivalbookOrderView::kTitle - NewArrivalbookOrderView::kIsbn));
  return t;
}

}  // namespace

class NewBookOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &StockTest::CleanDb();
    AddOffices(db());
    StockTest::LoginAs("lib1");
    form_ = new TfrmNewArrivalbookOrder;
  }
  void TearDown() override { delete form_; }
  SqlConnection& db() { return *db_; }
  Grid* grid() { return form_->AdvColumnGrid1; }
  QString Stored(const QString& column) {
    return db().scalar(QStringLiteral("select %1 from BookOrder order by idx desc limit 1").arg(column)).toString();
  }
  // 주문하기 on a list ordered before: asked, 아니오 ready; answered 아니오, the orders stay as they were.
  void SendDeclined(int orders, int lines = 2) {
    dialogs_.answer(false);
    form_->Button2Click();
    ASSERT_EQ(dialogs_.shown.back().kind, "question");
    EXPECT_EQ(dialogs_.shown.back().text,
              QStringLiteral("%1건 중 %1건은 같은 납품처에 같은 ISBN으로 이미 주문되어 있습니다.\r\n%1건을 모두 다시 주문하시겠습니까?")
                  .arg(lines));
    EXPECT_TRUE(dialogs_.shown.back().defaultNo);
    EXPECT_EQ(db().scalar("select count(distinct orderno) from BookOrder").toInt(), orders);
  }

  SqlConnection* db_ = nullptr;
  TfrmNewArrivalbookOrder* form_ = nullptr;
  StockTest::WatchingDialogs dialogs_;
};

TEST_F(NewBookOrderTest, ReadsTheListAndSendsItUnderOneHdNumber) {
  const QString file = WriteSheet("order.xlsx", {{"1", "9788936434267", "  아몬드  ", "손원평", "창비", "2017-03-31", "12000", "2"},
                                                 {"2", "8932917248", "어린 왕자", "생텍쥐페리", "열린책들", "20150110", "9800", "1"},
                                                 {"3", "9791162540640", "긴 제목", "저자", "출판사", "2024", "0", "5"}});
  form_->ReadSheet(file);
  EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
  ASSERT_EQ(grid()->rowCount(), 3);
  EXPECT_EQ(grid()->cell(1, NewArrivalbookOrder::kIsbn), "8932917248");
  EXPECT_EQ(form_->Label7->text(), "주문건수 : 3");
  EXPECT_EQ(form_->Label9->text(), "합계금액 :   \\33,800");

  // An empty price or quantity is stored as 0.
  grid()->setCell(2, NewArrivalbookOrder::kPrice, "");
  // While the order is sent the window takes no other command.
  std::vector<bool> enabledWhileSending;
  QObject::connect(form_->AdvProgressBar1, &QProgressBar::valueChanged, form_,
                   [&](int v) { if (v > 0) enabledWhileSending.push_back(form_->isEnabled()); });
  {
    StockTest::FixedClock clock;
    form_->Button2Click();
  }
  EXPECT_EQ(dialogs_.lastMessage(), "주문완료!");
  ASSERT_FALSE(enabledWhileSending.empty());
  EXPECT_EQ(std::count(enabledWhileSending.begin(), enabledWhileSending.end(), true), 0);
  EXPECT_TRUE(form_->isEnabled());
  const Rows rows = db().rows(
      "select orderno, isbn, title, pubdate, price, orderamount, orderofficecode, nappumofficecode, status, regdate "
      "from BookOrder order by idx");
  ASSERT_EQ(rows.size(), 3);
  // The delivering office as its code; the date cell's date as its digits.
  const Row first = {"HD24-0305-070809045", "9788936434267", "아몬드", "20170331", "12000", "2", "lib1", "daon", "주문",
                     "2024-03-05 07:08:09"};
  EXPECT_EQ(rows[0], first);
  EXPECT_EQ(rows[1].value(3), "20150110");  // eight digits stay whole
  EXPECT_EQ(rows[2].value(4), "0");
  EXPECT_EQ(rows[2].value(5), "5");
  for (const Row& r : rows) {
    EXPECT_EQ(r.value(0), "HD24-0305-070809045");
    EXPECT_EQ(r.value(9), "2024-03-05 07:08:09");
  }

  // The grid keeps the list: a second sending of it asks first, 아니오 by default, and stores nothing
  // unless told so.
  SendDeclined(1, 3);
  dialogs_.answer(true);
  {
    TestKit::ScopedClock later(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 10, 1)));
    form_->Button2Click();
  }
  EXPECT_EQ(dialogs_.lastMessage(), "주문완료!");
  EXPECT_EQ(db().scalar("select count(distinct orderno) from BookOrder").toInt(), 2);
  EXPECT_EQ(db().scalar("select count(*) from BookOrder where orderno = 'HD24-0305-070810001'").toInt(), 3);

  // A file that cannot be read leaves nothing of the list before it to send.
  form_->ReadSheet(TestKit::TempDir() + "/missing.xlsx");
  EXPECT_TRUE(dialogs_.lastMessage().startsWith("작업이 취소되었습니다. Data확인요망-")) << dialogs_.lastMessage().toStdString();
  EXPECT_TRUE(grid()->rowIsBlank(0));
  EXPECT_EQ(form_->Label7->text(), "주문건수 : 0");
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "주문할 목록이 없습니다. 주문목록을 먼저 불러오세요.");
  EXPECT_EQ(db().scalar("select count(distinct orderno) from BookOrder").toInt(), 2);
}

// The delivering office is another office's code: an order goes only to a stored delivering office, and
// once orders hold its code, the office keeps it.
TEST_F(NewBookOrderTest, AnOrderGoesOnlyToAStoredDeliveringOffice) {
  const Rows lines{{"1", "9788936434267", "아몬드", "손원평", "창비", "20170331", "12000", "2"}};
  // 새길도서연합 changes its code while this window still offers the old one.
  ColumnValues renamed;
  renamed.insert("OFFICEDEPT", QStringLiteral("새길도서연합"));
  renamed.insert("OFFICECODE", "saegil2");
  renamed.insert("ADMIN_LEVEL", "5");
  FormEdit::Loaded office = FormEdit::StoredNow(db(), FormEdit::Table::Offices, "1");
  OfficeStore::UpdateOffice(db(), 1, renamed, office);
  EXPECT_EQ(TestKit::ErrorOf([&] { NewArrivalbookOrder::SendOrder(db(), LoginContext, lines, "saegil", StockTest::FixedTime()); }),
            NewArrivalbookOrder::UnknownDeliveringOfficeText("saegil"));
  EXPECT_EQ(db().scalar("select count(*) from BookOrder").toInt(), 0);
  NewArrivalbookOrder::SendOrder(db(), LoginContext, lines, "saegil2", StockTest::FixedTime());
  renamed.insert("OFFICECODE", "saegil");
  EXPECT_TRUE(TestKit::ErrorOf([&] { OfficeStore::UpdateOffice(db(), 1, renamed, office); })
                  .startsWith(QStringLiteral("업체코드 saegil2(으)로 신간 주문(BookOrder.nappumofficecode) 1건이(가) 저장되어 있어")));
  EXPECT_EQ(db().scalar("select OFFICECODE from FOLIOARK_USER where NO = 1").toString(), "saegil2");
}

TEST_F(NewBookOrderTest, ALineThatIsNoNumberStopsTheReadingOrTheWholeSending) {
  const QString file = WriteSheet("bad.xlsx", {{"1", "9788936434267", "아몬드", "손원평", "창비", "20170331", "12000", "2"},
                                               {"2", "8932917248", "어린 왕자", "생텍쥐페리", "열린책들", "20150110", "$9800", "1"},
                                               {"3", "9791162540640", "긴 제목", "저자", "출판사", "2024", "100", "5"}});
  // While the message shows, the window shows the reading as far as it went.
  QStringList atMessage;
  dialogs_.onBox = [&] {
    atMessage = {QString::number(grid()->rowCount()), form_->Label7->text(), form_->Label9->text(),
                 QString::number(form_->AdvProgressBar1->value()), QString::number(form_->AdvProgressBar1->maximum())};
  };
  form_->ReadSheet(file);
  EXPECT_EQ(dialogs_.lastMessage(), "작업이 취소되었습니다. Data확인요망-3행 가격 칸에는 정수만 넣을 수 있습니다: $9800");
  // The lines read so far, the failing one among them (sheet row 3), and the total of those before it.
  EXPECT_EQ(atMessage, QStringList({"2", "주문건수 : 2", "합계금액 :   \\24,000", "2", "3"}));
  // Once the message was read, the list read in part goes: none of it is sent as if it were all.
  ASSERT_EQ(grid()->rowCount(), 1);
  EXPECT_EQ(grid()->cell(0, NewArrivalbookOrder::kTitle), "");
  EXPECT_EQ(form_->Label7->text(), "주문건수 : 0");
  EXPECT_EQ(form_->Label9->text(), "합계금액 :   \\0");
  dialogs_.onBox = nullptr;

  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "주문할 목록이 없습니다. 주문목록을 먼저 불러오세요.");
  EXPECT_EQ(db().scalar("select count(*) from BookOrder").toInt(), 0);
  EXPECT_TRUE(form_->isEnabled());

  // An empty quantity is no number either; a text in the date column is no date.
  struct Case {
    QStringList line;
    QString message;
  };
  const Case cases[] = {
      {{"1", "9788936434267", "아몬드", "손원평", "창비", "20170331", "12000", ""},
       "작업이 취소되었습니다. Data확인요망-2행 수량 칸이 비어 있습니다. 숫자를 입력하세요."},
      {{"1", "9788936434267", "아몬드", "손원평", "창비", "미정", "12000", "1"},
       "작업이 취소되었습니다. Data확인요망-2행 출판일 칸에는 날짜만 넣을 수 있습니다: 미정"},
  };
  for (const Case& c : cases) {
    form_->ReadSheet(WriteSheet("bad2.xlsx", {c.line}));
    EXPECT_EQ(dialogs_.lastMessage(), c.message);
    EXPECT_EQ(form_->Label7->text(), "주문건수 : 0");
    EXPECT_EQ(grid()->cell(0, NewArrivalbookOrder::kTitle), "");
  }

  // A price cell holding an error value (=NA() in sheet row 3, the new published books' layout up to the
  // quantity) is named as a price that is no number is, not by its letters ("G3 셀").
  form_->ReadSheet(TestKit::FixturePath("stock/newbooks_sheet_error.xlsx"));
  EXPECT_EQ(dialogs_.lastMessage(), "작업이 취소되었습니다. Data확인요망-3행 가격 칸에 오류 값이 있습니다: #N/A");
  EXPECT_EQ(db().scalar("select count(*) from BookOrder").toInt(), 0);
}

TEST_F(NewBookOrderTest, AListReadInPartIsNeverSent) {
  // The third of four lines has no quantity: the reading stops there.
  const QString file = WriteSheet("part.xlsx", {{"1", "9788936434267", "아몬드", "손원평", "창비", "20170331", "12000", "2"},
                                                {"2", "8932917248", "어린 왕자", "생텍쥐페리", "열린책들", "20150110", "9800", "1"},
                                                {"3", "9791162540640", "긴 제목", "저자", "출판사", "2024", "100", ""},
                                                {"4", "9780000000002", "넷째", "저자", "출판사", "2024", "100", "3"}});
  form_->ReadSheet(file);
  EXPECT_EQ(dialogs_.lastMessage(), "작업이 취소되었습니다. Data확인요망-4행 수량 칸이 비어 있습니다. 숫자를 입력하세요.");
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "주문할 목록이 없습니다. 주문목록을 먼저 불러오세요.");
  EXPECT_EQ(db().scalar("select count(*) from BookOrder").toInt(), 0);
}

TEST_F(NewBookOrderTest, TheSendingRefusesWhatTheReadingRefusesNamingTheSheetRowAlike) {
  const QStringList good = {"1", "9788936434267", "아몬드", "손원평", "창비", "20170331", "12000", "2"};
  struct Case {
    int at;  // the line (from 0) that holds the value
    int column;
    QString value, message;
  };
  const Case cases[] = {
      {1, NewArrivalbookOrder::kAmount, "", "3행 수량 칸이 비어 있습니다. 숫자를 입력하세요."},
      {2, NewArrivalbookOrder::kAmount, "x", "4행 수량 칸에는 정수만 넣을 수 있습니다: x"},
      {2, NewArrivalbookOrder::kPrice, "abc", "4행 가격 칸에는 정수만 넣을 수 있습니다: abc"},
      {1, NewArrivalbookOrder::kPubdate, "미정", "3행 출판일 칸에는 날짜만 넣을 수 있습니다: 미정"},
  };
  for (const Case& c : cases) {
    Rows lines = {good, good, good};
    lines[c.at][c.column] = c.value;
    const QString sent = TestKit::ErrorOf([&] {
      NewArrivalbookOrder::SendOrder(db(), LoginContext, lines, "daon", StockTest::FixedTime());
    });
    EXPECT_EQ(sent, c.message);
    EXPECT_EQ(db().scalar("select count(*) from BookOrder").toInt(), 0);  // the lines before went back too
    // The same lines read from a sheet are named by the same row.
    form_->ReadSheet(WriteSheet("same.xlsx", lines));
    EXPECT_EQ(dialogs_.lastMessage(), "작업이 취소되었습니다. Data확인요망-" + c.message);
  }
}

TEST_F(NewBookOrderTest, AListOrderedBeforeIsAskedAboutAlsoInAReopenedWindow) {
  const QString file = WriteSheet("again.xlsx", {{"1", "9788936434267", "아몬드", "손원평", "창비", "20170331", "12000", "2"},
                                                 {"2", "8932917248", "어린 왕자", "생텍쥐페리", "열린책들", "20150110", "9800", "1"}});
  form_->ReadSheet(file);
  {
    StockTest::FixedClock clock;
    form_->Button2Click();
  }
  EXPECT_EQ(dialogs_.lastMessage(), "주문완료!");
  // Closed and opened again, the same file: the stored order is found, 아니오 stores nothing.
  delete form_;
  form_ = new TfrmNewArrivalbookOrder;
  form_->ReadSheet(file);
  SendDeclined(1);
  // Another office's list of the same books is its own.
  StockTest::LoginAs("lib2");
  const size_t shown = dialogs_.shown.size();
  {
    TestKit::ScopedClock later(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 10, 1)));
    form_->Button2Click();
  }
  EXPECT_EQ(dialogs_.shown.size(), shown + 1);
  EXPECT_EQ(dialogs_.lastMessage(), "주문완료!");
  EXPECT_EQ(db().scalar("select count(distinct orderno) from BookOrder").toInt(), 2);
}

TEST_F(NewBookOrderTest, AListSentBeforeIsKnownHoweverItsIsbnsAreWritten) {
  // The ISBN as the first list and as the list loaded again write it (a pasted blank, hyphens, the
  // ISBN-10), and what the order stores.
  const struct {
    const char* first;
    const char* again;
    const char* stored;
  } cases[] = {
      {"9788936434267 ", "9788936434267", "9788936434267"},
      {"9788936434267", "9788936434267 ", "9788936434267"},
      {"978-89-364-3426-7", "9788936434267", "9788936434267"},
      {"9788936434267", "978-89-364-3426-7", "9788936434267"},
      {"89-364-3426-8", "9788936434267", "8936434268"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " / " + c.again);
    TestDb::truncate({"BookOrder"});
    auto sheet = [&](const char* isbn) {
      return WriteSheet(QStringLiteral("isbn%1.xlsx").arg(++n),
                        {{"1", QString::fromUtf8(isbn), "아몬드", "손원평", "창비", "20170331", "12000", "2"},
                         {"2", "8932917248", "어린 왕자", "생텍쥐페리", "열린책들", "20150110", "9800", "1"}});
    };
    delete form_;
    form_ = new TfrmNewArrivalbookOrder;
    form_->ReadSheet(sheet(c.first));
    {
      StockTest::FixedClock clock;
      form_->Button2Click();
    }
    EXPECT_EQ(dialogs_.lastMessage(), "주문완료!");
    EXPECT_EQ(Stored("isbn"), "8932917248");
    EXPECT_EQ(db().scalar("select isbn from BookOrder order by idx limit 1").toString(), QString::fromUtf8(c.stored));
    // Closed, opened again, the list loaded again: known as sent.
    delete form_;
    form_ = new TfrmNewArrivalbookOrder;
    form_->ReadSheet(sheet(c.again));
    SendDeclined(1);
  }
  // An ISBN cell of words is no ISBN: the sending names it and stores nothing.
  TestDb::truncate({"BookOrder"});
  form_->ReadSheet(WriteSheet("words.xlsx", {{"1", "미정", "아몬드", "손원평", "창비", "20170331", "12000", "2"}}));
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "입력실패.\r\r2행 ISBN 칸에는 ISBN만 넣을 수 있습니다: 미정");
  EXPECT_EQ(db().scalar("select count(*) from BookOrder").toInt(), 0);
}

TEST_F(NewBookOrderTest, TwoStationsSendingTheSameListStoreItOnceUnlessTheClerkSaysSo) {
  const Rows lines = {{"1", "9788936434267", "아몬드", "손원평", "창비", "20170331", "12000", "2"},
                      {"2", "8932917248", "어린 왕자", "생텍쥐페리", "열린책들", "20150110", "9800", "1"}};
  SqlConnection station2("station2", TestDb::params());
  // Both stations find no line sent; the second station sends first.
  const int seen = static_cast<int>(NewArrivalbookOrder::SentBefore(db(), LoginContext, lines, "daon").stored().size());
  ASSERT_EQ(seen, 0);
  ASSERT_TRUE(NewArrivalbookOrder::SentBefore(station2, LoginContext, lines, "daon").stored().isEmpty());
  NewArrivalbookOrder::SendOrder(station2, LoginContext, lines, "daon", StockTest::FixedTime(), {}, 0);
  EXPECT_EQ(TestKit::ErrorOf([&] {
              NewArrivalbookOrder::SendOrder(db(), LoginContext, lines, "daon", StockTest::FixedTime(), {}, seen);
            }),
            NewArrivalbookOrder::SentMeanwhileText());
  EXPECT_EQ(db().scalar("select count(distinct orderno) from BookOrder").toInt(), 1);
  // Asked again, with the order in view, the clerk may send it a second time.
  const int again = static_cast<int>(NewArrivalbookOrder::SentBefore(db(), LoginContext, lines, "daon").stored().size());
  EXPECT_EQ(again, 2);
  NewArrivalbookOrder::SendOrder(db(), LoginContext, lines, "daon", StockTest::FixedTime(), {}, again);
  EXPECT_EQ(db().scalar("select count(distinct orderno) from BookOrder").toInt(), 2);
}

// Each book of a list is looked for by itself: the same two books with one more, or with a quantity
// changed, are asked about; a book ordered from another office is not the same order.
TEST_F(NewBookOrderTest, EachBookOfAListIsLookedForByItself) {
  const Row almond = {"1", "9788936434267", "아몬드", "손원평", "창비", "20170331", "12000", "2"};
  const Row prince = {"2", "8932917248", "어린 왕자", "생텍쥐페리", "열린책들", "20150110", "9800", "1"};
  form_->ReadSheet(WriteSheet("first.xlsx", {almond, prince}));
  form_->ComboBox1->setCurrentIndex(form_->ComboBox1->findData("daon"));
  {
    StockTest::FixedClock clock;
    form_->Button2Click();
  }
  ASSERT_EQ(dialogs_.lastMessage(), "주문완료!");
  auto lines = [&] { return db().scalar("select count(*) from BookOrder").toInt(); };
  ASSERT_EQ(lines(), 2);

  // A new window: the two books (one as its ISBN-13) and one more. Only the new one is sent when the
  // clerk says so.
  delete form_;
  form_ = new TfrmNewArrivalbookOrder;
  Row princeAgain = prince;
  princeAgain[1] = "978-89-329-1724-5";
  form_->ReadSheet(WriteSheet("more.xlsx", {almond, princeAgain,
                                            {"3", "9788936434120", "창비 세트", "여러", "창비", "2020", "30000", "1"}}));
  form_->ComboBox1->setCurrentIndex(form_->ComboBox1->findData("daon"));
  dialogs_.clear();
  dialogs_.answer(true);
  {
    TestKit::ScopedClock later(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 10, 1)));
    form_->Button2Click();
  }
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].text,
            "3건 중 2건은 같은 납품처에 같은 ISBN으로 이미 주문되어 있습니다.\r\n나머지 1건만 주문하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(dialogs_.lastMessage(), "주문완료!");
  EXPECT_EQ(lines(), 3);
  EXPECT_EQ(db().scalar("select isbn from BookOrder order by idx desc limit 1").toString(), "9788936434120");

  // One quantity changed, one line without an ISBN found by its title, one line of neither: the found ones
  // named in one question, the line of neither asked about apart; 아니오 to both stores nothing.
  delete form_;
  form_ = new TfrmNewArrivalbookOrder;
  Row more = almond;
  more[7] = "5";
  form_->ReadSheet(WriteSheet("changed.xlsx", {more, {"2", "", "", "", "", "", "1000", "1"},
                                               {"3", "", "어린 왕자", "생텍쥐페리", "열린책들", "", "9800", "1"}}));
  form_->ComboBox1->setCurrentIndex(form_->ComboBox1->findData("daon"));
  dialogs_.clear();
  dialogs_.answer(false);
  dialogs_.answer(false);
  form_->Button2Click();
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].text,
            "3건 중 2건은 이미 주문되어 있습니다(1건은 같은 납품처에 같은 ISBN으로, 1건은 ISBN이 없어 같은 납품처에 같은 서명으로 "
            "찾았습니다).\r\n1건은 ISBN도 서명도 없어 이미 주문되었는지 확인할 수 없습니다.\r\n"
            "2건을 모두 다시 주문하시겠습니까?");
  EXPECT_EQ(dialogs_.shown[1].text,
            "1건은 ISBN도 서명도 없어 이미 주문되었는지 확인할 수 없습니다.\r\n이 1건도 주문하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[0].defaultNo && dialogs_.shown[1].defaultNo);
  EXPECT_EQ(lines(), 3);

  // The same books ordered from the other delivering office are an order of their own.
  form_->ComboBox1->setCurrentIndex(form_->ComboBox1->findData("saegil"));
  dialogs_.clear();
  dialogs_.answer(true);
  {
    TestKit::ScopedClock later(QDateTime(QDate(2024, 3, 6), QTime(7, 8, 10, 1)));
    form_->Button2Click();
  }
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].text, "3건 중 1건은 ISBN도 서명도 없어 이미 주문되었는지 확인할 수 없습니다.\r\n이 1건도 주문하시겠습니까?");
  EXPECT_EQ(dialogs_.lastMessage(), "주문완료!");
  EXPECT_EQ(lines(), 6);
}

TEST_F(NewBookOrderTest, PricesAndQuantitiesAreDecimalTrimmedAndGrouped) {
  const struct {
    const char* text;
    QString refused;  // the words after the place, or empty: taken
    qint64 value;
    QString quantityRefused = QStringLiteral("as the price");  // where the quantity is told otherwise
  } cases[] = {
      {"$12", QStringLiteral("칸에는 정수만 넣을 수 있습니다: $12"), 0},
      {" 5 ", {}, 5},
      {"1,000", {}, 1000},
      {"2147483648", QStringLiteral("칸의 값이 너무 큽니다 (2147483647까지): 2147483648"), 0},
      {"abc", QStringLiteral("칸에는 정수만 넣을 수 있습니다: abc"), 0},
      // No price or quantity below 0, and no line of quantity 0: it would order nothing.
      {"-5", QStringLiteral("칸의 값이 너무 작습니다 (0부터): -5"), 0,
       QStringLiteral("칸의 값이 너무 작습니다 (1부터): -5")},
      {"0", {}, 0, QStringLiteral("칸의 값이 너무 작습니다 (1부터): 0")},
      {"1e3", QStringLiteral("칸에는 정수만 넣을 수 있습니다: 1e3"), 0},
      {"12,34", QStringLiteral("칸에는 정수만 넣을 수 있습니다: 12,34"), 0},
  };
  int n = 0;
  for (const auto& base : cases)
    for (const int column : {NewArrivalbookOrder::kPrice, NewArrivalbookOrder::kAmount}) {
      auto c = base;
      if (column == NewArrivalbookOrder::kAmount && c.quantityRefused != QStringLiteral("as the price"))
        c.refused = c.quantityRefused;
      const QString text = QString::fromUtf8(c.text);
      const QString title = kSheetTitles[column];
      const QString other = column == NewArrivalbookOrder::kPrice ? "2" : "300";
      QStringList line = {"1", "", "제목", "저자", "출판사", "20240301", "", ""};
      line[column] = text;
      line[column == NewArrivalbookOrder::kPrice ? NewArrivalbookOrder::kAmount : NewArrivalbookOrder::kPrice] = other;
      // Read from a sheet.
      line[NewArrivalbookOrder::kIsbn] = QStringLiteral("97911000%1").arg(++n, 5, 10, QLatin1Char('0'));
      dialogs_.clear();
      form_->ReadSheet(WriteSheet("numbers.xlsx", {line}));
      if (!c.refused.isEmpty()) {
        EXPECT_EQ(dialogs_.lastMessage(),
                  QStringLiteral("작업이 취소되었습니다. Data확인요망-2행 %1 %2").arg(title, c.refused))
            << title.toStdString() << " " << c.text;
      } else {
        EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
        EXPECT_EQ(form_->Label9->text(),
                  QStringLiteral("합계금액 :   \\") + NewArrivalbookOrder::FormatTotal(c.value * other.toInt()))
            << title.toStdString() << " " << c.text;
      }
      // Typed into the grid of a list read whole, and sent.
      line[column] = "7";
      line[NewArrivalbookOrder::kIsbn] = QStringLiteral("97911000%1").arg(++n, 5, 10, QLatin1Char('0'));
      form_->ReadSheet(WriteSheet("numbers.xlsx", {line}));
      ASSERT_EQ(grid()->rowCount(), 1);
      grid()->setCell(0, column, text);
      dialogs_.clear();
      form_->Button2Click();
      const QString stored = db().scalar(QStringLiteral("select %1 from BookOrder where isbn = :i")
                                             .arg(column == NewArrivalbookOrder::kPrice ? "price" : "orderamount"),
                                         {{":i", line[NewArrivalbookOrder::kIsbn]}})
                                 .toString();
      if (!c.refused.isEmpty()) {
        EXPECT_TRUE(dialogs_.lastMessage().startsWith(QStringLiteral("입력실패.\r\r")) &&
                    dialogs_.lastMessage().endsWith(title + ' ' + c.refused))
            << dialogs_.lastMessage().toStdString();
        EXPECT_EQ(stored, "") << title.toStdString() << " " << c.text;
      } else {
        EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("주문완료!"));
        EXPECT_EQ(stored, QString::number(c.value)) << title.toStdString() << " " << c.text;
      }
    }
}

TEST_F(NewBookOrderTest, ThePublicationDateIsStoredAsItsDigits) {
  struct Case {
    const char* text;
    const char* digits;  // nullptr: refused
  };
  const Case cases[] = {
      {"2026-12-12", "20261212"},  {"2026-12-12 00:00:00", "20261212"}, {"2026.12.12", "20261212"},
      {"2026. 12. 12.", "20261212"}, {"2026/1/5", "20260105"},         {"2026년 12월 12일", "20261212"},
      {" 20261212 ", "20261212"},  {"201107", "201107"},                {"2011-07", "201107"},
      {"2024", "2024"},            {"", ""},                            {"미정", nullptr},
      {"2026-13-01", nullptr},     {"2026-02-30", nullptr},             {"12/12/2026", nullptr},
      {"2026121", nullptr},        {"2026-12-12 a", nullptr},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    const QString got = TestKit::ErrorOf([&] { EXPECT_EQ(NewArrivalbookOrder::PubdateDigits(text, "2행 출판일"), c.digits); });
    if (c.digits)
      EXPECT_EQ(got, "<no error>") << c.text;
    else
      EXPECT_EQ(got, "2행 출판일 칸에는 날짜만 넣을 수 있습니다: " + Trim(text)) << c.text;
  }
}

TEST_F(NewBookOrderTest, APressWhileSendingIsIgnoredAndCutsKeepWholeCharacters) {
  // A title whose 200th unit is the first half of a character of two (an emoji), an author and a
  // publisher likewise: the cut leaves the whole character out, never half of it.
  const QString emoji = QString::fromUtf8("😀");
  const QString title = QString(199, u'가') + emoji + "끝";
  const QString author = QString(99, u'나') + emoji;
  const QString pub = QString(49, u'다') + emoji;
  form_->ReadSheet(WriteSheet("cut.xlsx", {{"1", "9788936434267", title, author, pub, "20170331", "12000", "2"}}));
  ASSERT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
  int presses = 0;
  QObject::connect(form_->AdvProgressBar1, &QProgressBar::valueChanged, form_, [&](int) {
    if (presses++ == 0) form_->Button2Click();
  });
  form_->Button2Click();
  EXPECT_EQ(db().scalar("select count(*) from BookOrder").toInt(), 1);
  EXPECT_EQ(Stored("title"), QString(199, u'가'));
  EXPECT_EQ(Stored("author"), QString(99, u'나'));
  EXPECT_EQ(Stored("pub"), QString(49, u'다'));
  EXPECT_EQ(dialogs_.lastMessage(), "주문완료!");
}

TEST_F(NewBookOrderTest, TheDeliveringOfficeFindsWhatWasSentToIt) {
  // user2's office at level 5 delivers: both windows offer it by name from the same list.
  db().exec("update FOLIOARK_USER set ADMIN_LEVEL = '5' where OFFICECODE = 'saebit'");
  delete form_;
  form_ = new TfrmNewArrivalbookOrder;
  QStringList offered;
  for (int i = 0; i < form_->ComboBox1->count(); ++i) offered << form_->ComboBox1->itemText(i);
  EXPECT_EQ(offered, QStringList({"다온서가", "새길도서연합", "새빛서점"}));
  EXPECT_EQ(form_->ComboBox1->currentText(), "다온서가");
  form_->ComboBox1->setCurrentIndex(offered.indexOf("새빛서점"));
  form_->ReadSheet(WriteSheet("saebit.xlsx", {{"1", "9788936434267", "아몬드", "손원평", "창비", "20170331", "12000", "2"}}));
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "주문완료!");
  EXPECT_EQ(Stored("nappumofficecode"), "saebit");

  TestDb::LoginAs("saebit", "5", "user2");
  TfrmNewArrivalbookOrderView history;
  QStringList filter;
  for (int i = 0; i < history.ComboBox1->count(); ++i) filter << history.ComboBox1->itemText(i);
  EXPECT_EQ(filter, offered);
  history.Button2Click();
  ASSERT_EQ(history.AdvColumnGrid1->rowCount(), 1);
  EXPECT_EQ(history.AdvColumnGrid1->cell(0, NewArrivalbookOrderView::kTitle), "아몬드");
  EXPECT_EQ(history.CheckListBox1->count(), 1);
  EXPECT_EQ(history.CheckListBox1->item(0)->text(), "lib1");
  history.CheckBox6->setChecked(true);
  history.ComboBox1->setCurrentIndex(filter.indexOf("새빛서점"));
  history.Button2Click();
  EXPECT_EQ(history.AdvColumnGrid1->rowCount(), 1);
  EXPECT_EQ(history.Label5->text(), "1");

  // With no delivering office to choose, nothing is sent.
  TestDb::truncate({"FOLIOARK_USER"});
  StockTest::LoginAs("lib1");
  TfrmNewArrivalbookOrder none;
  EXPECT_EQ(none.ComboBox1->count(), 0);
  none.ReadSheet(WriteSheet("none.xlsx", {{"1", "9788936434267", "아몬드", "손원평", "창비", "20170331", "12000", "2"}}));
  none.Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "주문처를 선택해 주세요.");
  EXPECT_EQ(db().scalar("select count(*) from BookOrder").toInt(), 1);
}

TEST_F(NewBookOrderTest, AnEmptyGridOrdersNothing) {
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "주문할 목록이 없습니다. 주문목록을 먼저 불러오세요.");
  EXPECT_EQ(db().scalar("select count(*) from BookOrder").toInt(), 0);
}

TEST_F(NewBookOrderTest, RendersWithoutCrashOrStrayDialog) {
  form_->ReadSheet(WriteSheet("pic.xlsx", {{"1", "9788936434267", "아몬드", "손원평", "창비", "20170331", "12000", "2"}}));
  form_->resize(1334, 870);
  TestKit::SavePicture(form_, "NewArrivalbookOrder");
}

class OrderHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &StockTest::CleanDb();
    AddOffices(db());
    // lib1 and lib2 order from 다온서가, lib3 from 새길도서연합.
    Order(db(), "lib1", "9788936434267", "아몬드", QDateTime(QDate(2024, 3, 5), QTime(0, 0, 0)));
    Order(db(), "lib2", "9788932917245", "어린 왕자", QDateTime(QDate(2024, 3, 6), QTime(23, 59, 59)));
    Order(db(), "lib1", "9791162540640", "100% 노력", QDateTime(QDate(2024, 3, 7), QTime(12, 0, 0)));
    Order(db(), "lib3", "9780000000002", "다른 곳", QDateTime(QDate(2024, 3, 6), QTime(9, 0, 0)), "saegil");
  }
  void TearDown() override { delete form_; }
  SqlConnection& db() { return *db_; }
  void Open(const QString& office, const QString& level) {
    TestDb::LoginAs(office, level);
    delete form_;
    form_ = new TfrmNewArrivalbookOrderView;
  }

  SqlConnection* db_ = nullptr;
  TfrmNewArrivalbookOrderView* form_ = nullptr;
  ScriptedDialogs dialogs_;
};

TEST_F(OrderHistoryTest, EachLevelSeesItsOwnOrders) {
  struct Case {
    QString office, level;
    std::set<QString> titles;
  };
  const std::set<QString> lib1 = {"아몬드", "100% 노력"};
  const std::set<QString> daon = {"아몬드", "어린 왕자", "100% 노력"};
  const std::set<QString> all = {"아몬드", "어린 왕자", "100% 노력", "다른 곳"};
  const Case cases[] = {
      {"lib1", "3", lib1},     {"lib1", "1", lib1},  {"lib1", "4", lib1},  {"lib1", "", lib1},
      {"lib1", "x", lib1},     {"daon", "5", daon}, {"daon", "8", daon}, {"daon", "3", {}},
      {"lib1", "9", all},      {"lib3", "10", all},  {"saegil", "6", {"다른 곳"}},
  };
  for (const Case& c : cases) {
    TLoginContext login;
    login.OfficeCode = c.office;
    login.AdminLevel = c.level;
    EXPECT_EQ(Titles(NewArrivalbookOrderView::Search(db(), login, {})), c.titles)
        << c.office.toStdString() << " level " << c.level.toStdString();
  }
}

TEST_F(OrderHistoryTest, TheDateRangeIncludesItsLastDay) {
  TLoginContext login;
  login.AdminLevel = "9";
  struct Case {
    QDate from, to;
    std::set<QString> titles;
  };
  const Case cases[] = {
      {QDate(2024, 3, 5), QDate(2024, 3, 6), {"아몬드", "어린 왕자", "다른 곳"}},
      {QDate(2024, 3, 6), QDate(2024, 3, 6), {"어린 왕자", "다른 곳"}},
      {QDate(2024, 3, 5), QDate(2024, 3, 5), {"아몬드"}},
      {QDate(2024, 3, 7), QDate(2024, 3, 8), {"100% 노력"}},
      {QDate(2024, 3, 8), QDate(2024, 3, 9), {}},
  };
  for (const Case& c : cases) {
    NewArrivalbookOrderView::Filters f;
    f.dates = std::make_pair(c.from, c.to);
    EXPECT_EQ(Titles(NewArrivalbookOrderView::Search(db(), login, f)), c.titles) << c.from.toString().toStdString();
  }
}

TEST_F(OrderHistoryTest, SearchWindowFiltersAndCounts) {
  Open("daon", "5");
  EXPECT_EQ(form_->windowTitle(), "도서 주문 내역확인");
  form_->CheckBox1->setChecked(true);
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "ISBN을 입력해주세요!");
  form_->Edit1->setText("8932917248");  // the ISBN-10 of 어린 왕자 finds its ISBN-13
  form_->Button2Click();
  Grid* g = form_->AdvColumnGrid1;
  ASSERT_EQ(g->rowCount(), 1);
  EXPECT_EQ(g->cell(0, NewArrivalbookOrderView::kTitle), "어린 왕자");
  EXPECT_EQ(g->cell(0, NewArrivalbookOrderView::kNo), "1");
  EXPECT_EQ(g->cell(0, NewArrivalbookOrderView::kOrderOffice), "lib2");
  EXPECT_EQ(g->cell(0, NewArrivalbookOrderView::kNappumOffice), "daon");
  EXPECT_EQ(g->cell(0, NewArrivalbookOrderView::kStatus), "주문");
  EXPECT_EQ(g->cell(0, NewArrivalbookOrderView::kAmount), "1");
  EXPECT_EQ(g->cell(0, NewArrivalbookOrderView::kPrice), "10000");
  EXPECT_EQ(form_->Label5->text(), "1");

  // A typed '%' matches itself among the words, a quote is harmless.
  form_->CheckBox1->setChecked(false);
  form_->CheckBox2->setChecked(true);
  form_->Edit2->setText("0% 노");
  form_->Button2Click();
  ASSERT_EQ(g->rowCount(), 1);
  EXPECT_EQ(g->cell(0, NewArrivalbookOrderView::kTitle), "100% 노력");
  form_->Edit2->setText("'");
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "검색결과가 없습니다. ");
  EXPECT_EQ(form_->Label5->text(), "0");
  EXPECT_EQ(g->rowCount(), 1);

  // The delivering-office filter, by the office chosen: 다온서가 delivers nothing of 새길도서연합.
  form_->CheckBox2->setChecked(false);
  form_->CheckBox6->setChecked(true);
  form_->ComboBox1->setCurrentIndex(form_->ComboBox1->findText("새길도서연합"));
  dialogs_.clear();
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "검색결과가 없습니다. ");
  form_->ComboBox1->setCurrentIndex(form_->ComboBox1->findText("다온서가"));
  form_->Button2Click();
  EXPECT_EQ(g->rowCount(), 3);

  // An order stored by the office's name (before offices were stored by code) is found by the filter.
  db().exec("update BookOrder set nappumofficecode = '새길도서연합' where orderofficecode = 'lib3'");
  Open("lib1", "9");
  form_->CheckBox6->setChecked(true);
  form_->ComboBox1->setCurrentIndex(form_->ComboBox1->findText("새길도서연합"));
  form_->Button2Click();
  ASSERT_EQ(form_->AdvColumnGrid1->rowCount(), 1);
  EXPECT_EQ(form_->AdvColumnGrid1->cell(0, NewArrivalbookOrderView::kTitle), "다른 곳");
}

TEST_F(OrderHistoryTest, SideListTicksListTheOrdersOfTheTickedOffices) {
  Open("lib1", "9");
  QListWidget* side = form_->CheckListBox1;
  ASSERT_EQ(side->count(), 3);
  EXPECT_EQ(side->item(0)->text(), "lib1");
  EXPECT_EQ(side->item(2)->text(), "lib3");

  Open("daon", "5");
  side = form_->CheckListBox1;
  ASSERT_EQ(side->count(), 2);
  side->item(0)->setCheckState(Qt::Checked);
  side->item(1)->setCheckState(Qt::Checked);
  Grid* g = form_->AdvColumnGrid1;
  ASSERT_EQ(g->rowCount(), 3);
  EXPECT_EQ(g->cell(0, NewArrivalbookOrderView::kTitle), "아몬드");  // by idx
  EXPECT_EQ(g->cell(1, NewArrivalbookOrderView::kTitle), "어린 왕자");
  EXPECT_EQ(g->cell(2, NewArrivalbookOrderView::kNo), "3");
  side->item(0)->setCheckState(Qt::Unchecked);
  ASSERT_EQ(g->rowCount(), 1);
  EXPECT_EQ(g->cell(0, NewArrivalbookOrderView::kTitle), "어린 왕자");
  side->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(g->rowCount(), 1);
  EXPECT_EQ(g->cell(0, NewArrivalbookOrderView::kTitle), "");
  EXPECT_TRUE(dialogs_.messages().isEmpty());

  form_->CheckBox7->setChecked(true);
  form_->AdvDateTimePicker1->setDate(QDate(2024, 3, 5));
  form_->AdvDateTimePicker2->setDate(QDate(2024, 3, 6));
  form_->Button2Click();
  form_->resize(1334, 870);
  TestKit::SavePicture(form_, "NewArrivalbookOrderView");
  EXPECT_EQ(g->rowCount(), 2);
}

TEST_F(OrderHistoryTest, ExportsTheListWithIsbnsAsText) {
  Open("lib1", "3");
  form_->Button2Click();
  ASSERT_EQ(form_->AdvColumnGrid1->rowCount(), 2);
  const QString base = TestKit::TempDir() + "/orders";
  QFile::remove(base + ".xls");
  dialogs_.answer(base);
  form_->Button3Click();
  EXPECT_EQ(dialogs_.lastMessage(), "엑셀다운로드 완료");
  SheetReader sheet(base + ".xls");
  EXPECT_EQ(sheet.sheetName(), "ResultSheet");
  EXPECT_EQ(sheet.cell(1, NewArrivalbookOrderView::kIsbn + 1), "ISBN");
  EXPECT_EQ(sheet.cell(2, NewArrivalbookOrderView::kIsbn + 1), "9788936434267");
  EXPECT_EQ(sheet.cell(3, NewArrivalbookOrderView::kTitle + 1), "100% 노력");
}
