/*
 * Tests the order-list logic with no window: turning a sheet row into a grid row, checking stock,
 * saving a list, searching and deleting by list name or by key, and finding lines that were stored
 * before. Sheet builds a sheet row counted from 1, SheetRowToGridRow maps it onto the grid
 * columns, and the grid rows feed SaveOrderList, whose results are read back by SQL or by
 * SearchByListName. Every logic call takes the connection and LoginContext, which
 * StockTest::LoginAs sets, so the login just before a call chooses the office the call works for.
 * OrderLogicTest gives each test a clean database.
 */
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "app/OfficeTables.h"
#include "platform/AppError.h"
#include "support/TestKit.h"
#include "stock/OrderMngLogic.h"
#include "StockTestUtil.h"

using namespace OrderMng;

namespace {
// Returns width empty cells, then sets each (column, value) pair at index column-1. For example,
// Sheet({{13, "x"}}) puts "x" at index 12. A column below 1 or above width would index outside the
// list.
QStringList Sheet(std::initializer_list<std::pair<int, QString>> cells, int width = 19) {
  QStringList s;
  for (int i = 0; i < width; ++i) s << QString();
  for (const auto& [col, v] : cells) s[col - 1] = v;  // sheet columns counted from 1
  return s;
}
}  // namespace

TEST(OrderSheet, RowDefaultsAndColumns) {
  // The second argument becomes the row number in kNo ("4"). A blank sheet column 6 gives order
  // kind "1". Empty copies give "1", and an empty price gives "0.00", while the won price stays
  // empty.
  const QStringList r = SheetRowToGridRow(Sheet({{1, "A-1"}, {6, " "}, {8, "서명"}, {13, "8932917248"}}), 4);
  ASSERT_EQ(r.size(), kColumnCount);
  EXPECT_EQ(r[kNo], "4");
  EXPECT_EQ(r[kSuseonum], "A-1");
  EXPECT_EQ(r[kOrderjong], "1");
  EXPECT_EQ(r[kAmount], "1");
  EXPECT_EQ(r[kPrice], "0.00");
  EXPECT_EQ(r[kPriceWon], "");
  EXPECT_EQ(r[kTitle], "서명");
  EXPECT_EQ(r[kIsbn], "8932917248");
  // Cells beyond the order columns never reach the stock-check, list-name or key columns.
  QStringList wide = Sheet({{7, "3"}}, 23);
  wide[22] = "17";
  wide[19] = "재고";
  const QStringList w = SheetRowToGridRow(wide, 1);
  EXPECT_EQ(w[kAmount], "3");
  EXPECT_EQ(w[kStockMark], "");
  EXPECT_EQ(w[kIdx], "");
  // A short row leaves the missing cells empty.
  EXPECT_EQ(SheetRowToGridRow({"only"}, 1)[kSuseonum], "only");
}

class OrderLogicTest : public ::testing::Test {
 protected:
  // CleanDb returns a reference it keeps, so the fixture stores a pointer and has nothing to free.
  void SetUp() override { db_ = &StockTest::CleanDb(); }
  SqlConnection& db() { return *db_; }
  SqlConnection* db_ = nullptr;
};

TEST_F(OrderLogicTest, StockCheckUsesTheLoginOfficeAlsoForTheMaker) {
  // The third stock row has an empty mngcode. It is reported as not stock with amount "0" rather
  // than its stock of 2.
  db().exec("insert into VorevAro (mngcode, isbn, stock, officecode) values "
            "('A-17', '9788932917245', 4, 'ofcA'), ('H-1', '9788932917246', 9, 'haneul'), "
            "('', '9788932917247', 2, 'ofcA')");
  StockTest::LoginAs("ofcA");
  EXPECT_EQ(CheckStock(db(), LoginContext, "9788932917245").mark, "A-17");
  EXPECT_EQ(CheckStock(db(), LoginContext, "9788932917245").amount, "4");
  EXPECT_EQ(CheckStock(db(), LoginContext, "9788932917246").mark, "재고아님");
  EXPECT_EQ(CheckStock(db(), LoginContext, "9788932917247").mark, "재고아님");  // no stock number: not a stock book
  EXPECT_EQ(CheckStock(db(), LoginContext, "9788932917247").amount, "0");
  // The book by its ISBN key and twin, as the receipt finds its stock row: a pasted blank, hyphens or its
  // ISBN-10 find the same stock row; ten characters whose check character is wrong are no ISBN of it.
  EXPECT_EQ(CheckStock(db(), LoginContext, " 9788932917245").mark, "A-17");
  EXPECT_EQ(CheckStock(db(), LoginContext, "978-89-329-1724-5").mark, "A-17");
  EXPECT_EQ(CheckStock(db(), LoginContext, "8932917248").mark, "A-17");
  EXPECT_EQ(CheckStock(db(), LoginContext, "8932917248").amount, "4");
  EXPECT_EQ(CheckStock(db(), LoginContext, "893291724X").mark, "재고아님");
  EXPECT_EQ(CheckStock(db(), LoginContext, "").mark, "재고아님");
  // Logged in as haneul, its own row is found and ofcA's is not, so that office also sees only its
  // own stock.
  StockTest::LoginAs("haneul");
  EXPECT_EQ(CheckStock(db(), LoginContext, "9788932917245").mark, "재고아님");
  EXPECT_EQ(CheckStock(db(), LoginContext, "9788932917246").mark, "H-1");
}

TEST_F(OrderLogicTest, SaveConvertsNumbersAndCutsTexts) {
  // The fixed clock makes the list key and odregdate predictable; odregdate is expected 45 ms
  // before FixedTime.
  StockTest::FixedClock clock;
  StockTest::LoginAs("ofcA", "kim");
  // Oversized and padded inputs are used. The 60-character customer and supplier are cut to 50.
  // The title of 250 Ts after two blanks is trimmed and cut to 200. " 2019 " is trimmed.
  QStringList r = SheetRowToGridRow(Sheet({{2, QString(60, u'c')}, {4, QString(60, u'b')}, {6, " "}, {7, " 12"},
                                           {8, "  " + QString(250, u'T')}, {12, " 2019 "}, {15, "12.5"},
                                           {16, "15000"}, {18, "80"}, {19, "12000"}}),
                                     1);
  // These cells are overwritten after the mapping, so the save's own handling is tested: a blank
  // order kind is stored as "0", and " 12" is stored as 12.
  r[kOrderjong] = " ";
  r[kAmount] = " 12";
  const QString key = SaveOrderList(db(), LoginContext, {r}, "봄 주문").key;
  EXPECT_EQ(key, "od24-0305-070809045");
  QSqlQuery q = db().query(
      "select odkey, odlistname, odregdate, odjumuncom, odbaljucom, odorderjong, odamount, odtitle, odpubdate, "
      "odprice, odprice_won, odmaeip_rate, odmaeip_price, odid, odofficecode, odipgoamount, odstocknum from "
      "OrderDetailMng_2");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value("odkey").toString(), key);
  EXPECT_EQ(q.value("odlistname").toString(), "봄 주문");
  EXPECT_EQ(q.value("odregdate").toDateTime(), StockTest::FixedTime().addMSecs(-45));
  EXPECT_EQ(q.value("odjumuncom").toString(), QString(50, u'c'));
  EXPECT_EQ(q.value("odbaljucom").toString(), QString(50, u'b'));
  EXPECT_EQ(q.value("odorderjong").toString(), "0");
  EXPECT_EQ(q.value("odamount").toInt(), 12);
  EXPECT_EQ(q.value("odtitle").toString(), QString(200, u'T'));
  EXPECT_EQ(q.value("odpubdate").toString(), "2019");
  EXPECT_EQ(q.value("odprice").toDouble(), 12.5);
  EXPECT_EQ(q.value("odprice_won").toInt(), 15000);
  EXPECT_EQ(q.value("odmaeip_rate").toInt(), 80);
  EXPECT_EQ(q.value("odmaeip_price").toInt(), 12000);
  EXPECT_EQ(q.value("odid").toString(), "kim");
  EXPECT_EQ(q.value("odofficecode").toString(), "ofcA");
  // A new line starts with 0 received copies and an empty stock number.
  EXPECT_EQ(q.value("odipgoamount").toInt(), 0);
  EXPECT_EQ(q.value("odstocknum").toString(), "");
}

// Each case plants one bad cell in the third of four rows. The save must throw AppError naming the
// row and the column, and the table must stay empty, so the two good rows before the bad one are
// not kept either.
TEST_F(OrderLogicTest, NotANumberStoresNothingOfTheBatch) {
  StockTest::LoginAs("ofcA");
  const QStringList good = SheetRowToGridRow(Sheet({{7, "2"}, {13, "9788932917245"}}), 1);
  struct Case {
    int column;
    QString text;
    QString message;
  } cases[] = {
      {kAmount, "2권", "3행 (주문)권수 칸에는 정수만 넣을 수 있습니다: 2권"},
      {kAmount, "$3", "3행 (주문)권수 칸에는 정수만 넣을 수 있습니다: $3"},
      {kPrice, "12,50", "3행 외화가격 칸에는 숫자만 넣을 수 있습니다: 12,50"},
      {kPrice, "nan", "3행 외화가격 칸에는 숫자만 넣을 수 있습니다: nan"},
      {kPrice, "inf", "3행 외화가격 칸에는 숫자만 넣을 수 있습니다: inf"},
      {kPriceWon, "15000원", "3행 (\\)원화가격 칸에는 정수만 넣을 수 있습니다: 15000원"},
      {kMaeipRate, "0.8", "3행 (%)매입률 칸에는 정수만 넣을 수 있습니다: 0.8"},
      {kMaeipPrice, "99999999999", "3행 (\\)매입가 칸의 값이 너무 큽니다 (2147483647까지): 99999999999"},
  };
  for (const Case& c : cases) {
    QStringList bad = good;
    // The row number in the message is read from kNo, so it is set to "3" to match the row's
    // position.
    bad[kNo] = "3";  // as the grid numbers it
    bad[c.column] = c.text;
    try {
      SaveOrderList(db(), LoginContext, {good, good, bad, good}, "list");
      // Reached only if SaveOrderList did not throw.
      ADD_FAILURE() << "saved " << c.text.toStdString();
    } catch (const AppError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
    EXPECT_EQ(db().scalar("select count(*) from OrderDetailMng_2").toInt(), 0) << c.text.toStdString();
  }
}

// Each typed text goes into the copies, price and won-price columns in turn. Copies take integers
// from 1 up to 2147483647. The price takes decimals from 0, including "1e3" and 2147483648. The
// won price takes integers from 0 up to 2147483647. "1,000" is stored as 1000, while "12,34" is
// refused.
TEST_F(OrderLogicTest, PricesAndAmountsAreDecimalTrimmedAndGrouped) {
  StockTest::LoginAs("ofcA");
  const QStringList good = SheetRowToGridRow(Sheet({{7, "2"}, {13, "9788932917245"}}), 1);
  const struct {
    const char* typed;
    QString amount;  // odamount stored, or the message
    QString price;   // odprice
    QString won;     // odprice_won
  } cases[] = {
      {"$12", QStringLiteral("1행 (주문)권수 칸에는 정수만 넣을 수 있습니다: $12"),
       QStringLiteral("1행 외화가격 칸에는 숫자만 넣을 수 있습니다: $12"),
       QStringLiteral("1행 (\\)원화가격 칸에는 정수만 넣을 수 있습니다: $12")},
      {" 5 ", "5", "5", "5"},
      {"1,000", "1000", "1000", "1000"},
      {"2147483648", QStringLiteral("1행 (주문)권수 칸의 값이 너무 큽니다 (2147483647까지): 2147483648"), "2147483648",
       QStringLiteral("1행 (\\)원화가격 칸의 값이 너무 큽니다 (2147483647까지): 2147483648")},
      {"abc", QStringLiteral("1행 (주문)권수 칸에는 정수만 넣을 수 있습니다: abc"),
       QStringLiteral("1행 외화가격 칸에는 숫자만 넣을 수 있습니다: abc"),
       QStringLiteral("1행 (\\)원화가격 칸에는 정수만 넣을 수 있습니다: abc")},
      // A line orders at least one copy; an empty price is 0.
      {"", QStringLiteral("1행 (주문)권수 칸이 비어 있습니다. 숫자를 입력하세요."), "0", "0"},
      {"-5", QStringLiteral("1행 (주문)권수 칸의 값이 너무 작습니다 (1부터): -5"),
       QStringLiteral("1행 외화가격 칸의 값이 너무 작습니다 (0부터): -5"),
       QStringLiteral("1행 (\\)원화가격 칸의 값이 너무 작습니다 (0부터): -5")},
      {"0", QStringLiteral("1행 (주문)권수 칸의 값이 너무 작습니다 (1부터): 0"), "0", "0"},
      {"1e3", QStringLiteral("1행 (주문)권수 칸에는 정수만 넣을 수 있습니다: 1e3"), "1000",
       QStringLiteral("1행 (\\)원화가격 칸에는 정수만 넣을 수 있습니다: 1e3")},
      {"12,34", QStringLiteral("1행 (주문)권수 칸에는 정수만 넣을 수 있습니다: 12,34"),
       QStringLiteral("1행 외화가격 칸에는 숫자만 넣을 수 있습니다: 12,34"),
       QStringLiteral("1행 (\\)원화가격 칸에는 정수만 넣을 수 있습니다: 12,34")},
  };
  for (const auto& c : cases)
    for (const auto& [column, stored] : {std::pair{kAmount, "odamount"}, {kPrice, "odprice"}, {kPriceWon, "odprice_won"}}) {
      // Emptying the table before each try makes the scalar below read only the row just saved.
      db().exec("delete from OrderDetailMng_2");
      QStringList row = good;
      row[kNo] = "1";
      row[column] = QString::fromUtf8(c.typed);
      const QString expected = column == kAmount ? c.amount : column == kPrice ? c.price : c.won;
      QString got;
      try {
        SaveOrderList(db(), LoginContext, {row}, "list");
        // Multiplying by 1e0 makes the server return a floating value for integer and decimal
        // columns alike, so both compare as, for example, "5".
        got = db().scalar(QStringLiteral("select %1 * 1e0 from OrderDetailMng_2").arg(QLatin1String(stored))).toString();
      } catch (const AppError& e) {
        got = e.message();
      }
      EXPECT_EQ(got, expected) << stored << " " << c.typed;
    }
}

TEST_F(OrderLogicTest, ListSearchKeepsToTheOfficeAndBindsTheName) {
  StockTest::LoginAs("ofcB");
  // The apostrophes in the names and title check that quotes pass through saving and searching
  // unchanged.
  QStringList r = SheetRowToGridRow(Sheet({{2, "St. Mary's School"}, {8, "Harry's Book"}, {15, "1234.5"}}), 1);
  SaveOrderList(db(), LoginContext, {r}, "St. Mary's 봄");
  StockTest::LoginAs("ofcA");
  SaveOrderList(db(), LoginContext, {r}, "St. Mary's 가을");
  SaveOrderList(db(), LoginContext, {r}, "다른 목록");
  // Two offices naming their lists alike each find their own.
  auto rows = SearchByListName(db(), LoginContext, " Mary's ");
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0][kListName], "St. Mary's 가을");
  EXPECT_EQ(rows[0][kJumuncom], "St. Mary's School");
  EXPECT_EQ(rows[0][kTitle], "Harry's Book");
  EXPECT_EQ(rows[0][kPrice], "1,234.50");
  EXPECT_EQ(rows[0][kOffice], "ofcA");
  EXPECT_FALSE(rows[0][kIdx].isEmpty());
  // The quote-laden text is matched as part of a name, so it finds nothing instead of every row.
  EXPECT_TRUE(SearchByListName(db(), LoginContext, "x' or '1'='1").isEmpty());
  // Typed wildcards act as wildcards.
  EXPECT_EQ(SearchByListName(db(), LoginContext, "%").size(), 2);
  // The maker's office lists every office's lines, each with its office.
  StockTest::LoginAs("haneul");
  rows = SearchByListName(db(), LoginContext, " Mary's ");
  // As haneul, the lines of both offices are listed; here ofcB's line comes first, as it was saved
  // first.
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0][kListName], "St. Mary's 봄");
  EXPECT_EQ(rows[0][kOffice], "ofcB");
  EXPECT_EQ(rows[1][kOffice], "ofcA");
}

TEST_F(OrderLogicTest, DeletesByKeyAndByListOfTheLoginOffice) {
  StockTest::LoginAs("ofcA");
  const QStringList r = SheetRowToGridRow(Sheet({{8, "책"}}), 1);
  SaveOrderList(db(), LoginContext, {r, r}, "목록");
  StockTest::LoginAs("ofcB");
  SaveOrderList(db(), LoginContext, {r}, "목록");
  StockTest::LoginAs("haneul");
  // listed collects the loaded state of each idx the search returned. DeleteLines and DeleteList
  // judge changes and ownership against it.
  FormEdit::LoadedRows listed;
  const auto rows = SearchByListName(db(), LoginContext, "목록", &listed);
  ASSERT_EQ(rows.size(), 3);
  ASSERT_EQ(listed.size(), 3);
  // line(i) builds a one-row write, marked for deletion, from the loaded state of search row i;
  // rows[0] is one of ofcA's lines.
  auto line = [&](int i) { return QList<FormEdit::RowWrite>{{listed.value(rows[i][kIdx]), {}, true}}; };

  // A line of another office reached by its key is refused by name, also for the maker's office.
  const QString refused = OfficeTables::OthersText(
      "OrderDetailMng_2", {{0, rows[0][kIdx], QStringLiteral("책"), "ofcA"}}, QStringLiteral("삭제"));
  EXPECT_EQ(refused, QStringLiteral("다른 업체의 주문건은(는) 삭제할 수 없습니다. 아무것도 삭제하지 않았습니다: idx %1 「책」 (업체 ofcA)")
                         .arg(rows[0][kIdx]));
  QList<FormEdit::RowWrite> lines = line(0);
  // Both haneul and ofcB get the same refusal naming the line and its office, and all three lines
  // remain.
  EXPECT_EQ(TestKit::ErrorOf([&] { DeleteLines(db(), LoginContext, lines); }), refused);
  StockTest::LoginAs("ofcB");
  EXPECT_EQ(TestKit::ErrorOf([&] { DeleteLines(db(), LoginContext, lines); }), refused);
  EXPECT_EQ(db().scalar("select count(*) from OrderDetailMng_2").toInt(), 3);

  StockTest::LoginAs("ofcA");
  // deleted holds positions within the write list passed in, here {0}.
  EXPECT_EQ(DeleteLines(db(), LoginContext, lines).deleted, QList<int>{0});
  EXPECT_EQ(db().scalar("select count(*) from OrderDetailMng_2").toInt(), 2);
  // Already gone: named, nothing else deleted.
  lines = line(0);
  // The same loaded state again: the line is already gone, so it is reported in gone with its idx
  // and title rather than thrown as an error.
  const Deleted again = DeleteLines(db(), LoginContext, lines);
  EXPECT_EQ(again.gone, QList<int>{0});
  EXPECT_EQ(again.goneText, QStringLiteral("주문건이(가) 이미 다른 곳에서 삭제되었습니다: idx %1 「책」").arg(rows[0][kIdx]));
  // A line the window never listed as it stands is refused.
  lines = {FormEdit::RowWrite{{}, {}, true}};
  EXPECT_EQ(TestKit::ErrorOf([&] { DeleteLines(db(), LoginContext, lines); }),
            "저장할 주문건을(를) 불러오지 않았습니다. 다시 불러온 뒤 저장해 주세요.");

  StockTest::LoginAs("haneul");
  EXPECT_EQ(DeleteList(db(), LoginContext, "목록", listed).lines, 0);  // the maker's office deletes only its own lines
  StockTest::LoginAs("ofcA");
  // The list name is trimmed. Only ofcA's one remaining line goes, which leaves ofcB's line as the
  // last select shows.
  const Deleted list = DeleteList(db(), LoginContext, " 목록 ", listed);
  EXPECT_EQ(list.lines, 1);
  EXPECT_EQ(list.deleted, QList<int>{0});
  EXPECT_EQ(db().scalar("select odofficecode from OrderDetailMng_2").toString(), "ofcB");
}

TEST_F(OrderLogicTest, StoredBeforeByCustomerAndIsbnKeyOfTheLoginOffice) {
  StockTest::LoginAs("ofcA");
  auto row = [](const QString& customer, const QString& isbn, const QString& title = QStringLiteral("책")) {
    return SheetRowToGridRow(Sheet({{2, customer}, {8, title}, {13, isbn}}), 1);
  };
  // The hyphenated ISBN is stored as digits only.
  SaveOrderList(db(), LoginContext, {row("하늘초등학교", "978-89-329-1724-5"), row("하늘초등학교", "9791090636071")}, "봄");
  EXPECT_EQ(db().scalar("select group_concat(odisbn order by idx) from OrderDetailMng_2").toString(),
            "9788932917245,9791090636071");
  // Expected by row: 0 and 2 are found by ISBN key, 6 by customer and trimmed title, and 7 is
  // unfindable. The rest are not found: another customer, another book, or a title with no stored
  // match.
  const std::vector<QStringList> rows{
      row("하늘초등학교", "8932917248"),          // its ISBN-10: the same book
      row("새빛중학교", "9788932917245"),          // another customer's order
      row("하늘초등학교", " 9788932917245 (pbk.)"),
      row("하늘초등학교", "1090636075"),          // the computed ten digits of a 979-10 ISBN: another book
      row("하늘초등학교", "", "ISBN 없는 책"),
      row("하늘초등학교", "9788936434120"),
      row("하늘초등학교", "", " 책 "),            // no ISBN: found by the customer and the title
      row("하늘초등학교", " - ", ""),             // neither: cannot be looked for
  };
  const SameRow::Found found = StoredBefore(db(), LoginContext, rows);
  EXPECT_EQ(found.byKey, (QList<int>{0, 2}));
  EXPECT_EQ(found.bySecond, QList<int>{6});
  EXPECT_EQ(found.unfindable, QList<int>{7});
  StockTest::LoginAs("ofcB");
  // The same rows from ofcB find nothing, because stored lines belong to ofcA.
  EXPECT_TRUE(StoredBefore(db(), LoginContext, rows).stored().isEmpty());
}

TEST_F(OrderLogicTest, TwoStationsSavingTheSameSheetStoreItOnceUnlessTheClerkSaysSo) {
  StockTest::LoginAs("ofcA");
  const std::vector<QStringList> rows{SheetRowToGridRow(Sheet({{2, "하늘초등학교"}, {8, "어린 왕자"}, {13, "9788932917245"}}), 1),
                                      SheetRowToGridRow(Sheet({{2, "하늘초등학교"}, {8, "구름빵"}, {13, "9791162540640"}}), 2)};
  // station2 is a second connection that saves the same rows between this connection's look and
  // its save.
  SqlConnection station2("station2", TestDb::params());
  // Both stations find none of the lines; the second station saves first.
  const int seen = static_cast<int>(StoredBefore(db(), LoginContext, rows).stored().size());
  ASSERT_EQ(seen, 0);
  ASSERT_TRUE(StoredBefore(station2, LoginContext, rows).stored().isEmpty());
  SaveOrderList(station2, LoginContext, rows, "봄", {}, 0);
  // The last argument is the number of stored lines the clerk saw. With seen 0 and two lines now
  // stored by station2, the save is refused and writes nothing, as the count of 2 shows.
  EXPECT_EQ(TestKit::ErrorOf([&] { SaveOrderList(db(), LoginContext, rows, "봄", {}, seen); }), StoredMeanwhileText());
  EXPECT_EQ(db().scalar("select count(*) from OrderDetailMng_2").toInt(), 2);
  // Asked again with the stored lines in view, the clerk may save them a second time.
  const QList<int> again = StoredBefore(db(), LoginContext, rows).stored();
  EXPECT_EQ(again, (QList<int>{0, 1}));
  // Passed the count from a fresh look, the save stores both rows again. saved.idx holds the idx
  // of each new row.
  const SavedList saved = SaveOrderList(db(), LoginContext, rows, "봄", {}, static_cast<int>(again.size()));
  EXPECT_EQ(saved.idx.size(), 2);
  EXPECT_EQ(db().scalar("select count(*) from OrderDetailMng_2").toInt(), 4);
  EXPECT_EQ(db().scalar("select odlistname from OrderDetailMng_2 where idx = :i", {{":i", saved.idx[1]}}).toString(), "봄");
}
