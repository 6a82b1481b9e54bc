/*
 * Tests the purchase-order logic for order lines in OrderDetailMng_2 with no window, using the
 * login office's LoginContext. Each attempt, 1 to 3, has its own set of order columns (odbalju,
 * odbaljucom, with suffix 2 or 3), and all attempts share one order number, odbaljunum. Lines are
 * seeded with AddLine, and each call gets the line as a grid would have loaded it (Listed), so the
 * logic can compare it with what it finds. An office changes only its own lines; haneul also lists
 * and searches every office's lines. The tests cover placing, cancelling, supplier choice,
 * reasons, list and search queries, criteria checks and summary texts.
 */
#include <gtest/gtest.h>

#include "app/OfficeTables.h"

#include <mutex>
#include <thread>

#include "platform/AppError.h"
#include "stock/BaljuProcessMngLogic.h"
#include "support/TestDb.h"
#include "stock/PumjulMngLogic.h"
#include "stock/PurchaseAttempts.h"
#include "OrderLinesFixture.h"
#include "StockTestUtil.h"

using namespace BaljuProcess;
using StockTest::AddLine;
using StockTest::LineSpec;
using StockTest::LineValue;

namespace {
// Order numbers are "bj" plus yyMMddhhmmss plus milliseconds: 2024-03-05 07:08:09.045 gives
// bj240305070809045.
const QDateTime kTime(QDate(2024, 3, 5), QTime(7, 8, 9, 45));

LineSpec Spec(const QString& office, const QString& isbn, const QString& key = QStringLiteral("od24-0301-100000000")) {
  LineSpec s;
  s.office = office;
  s.isbn = isbn;
  s.key = key;
  return s;
}
}  // namespace

class PurchaseLogicTest : public StockTest::OfficeTest {
 protected:
  // The column as text; IsNull tells a cleared date (null) from an empty name.
  QString Value(const QString& idx, const char* column) { return CellText(LineValue(db(), idx, column)); }
  bool IsNull(const QString& idx, const char* column) { return LineValue(db(), idx, column).isNull(); }
  // The line as a grid listing it now holds it.
  FormEdit::Loaded Listed(const QString& idx) { return StockTest::LoadedNow(db(), FormEdit::Table::PurchaseAttempts, idx); }
  Line Ordered(const QString& idx, const QString& supplier, const QString& key = "od24-0301-100000000") {
    return {{key, idx}, supplier, Listed(idx)};
  }
  Stock::ListedLine Cancel(const QString& idx, const QString& key = "od24-0301-100000000") {
    return {{key, idx}, Listed(idx)};
  }
  // Always uses the default list key, so only lines seeded with it can be reached.
  void SaveReason(const QString& idx, int attempt, int reason, const QString& memo, const QString& supplier) {
    FormEdit::Loaded loaded = Listed(idx);
    PumjulMng::SaveReason(db(), LoginContext, {"od24-0301-100000000", idx}, attempt, reason, memo, supplier, loaded);
  }
};

TEST_F(PurchaseLogicTest, AttemptOneSharesTimeAndNumberAttemptTwoKeepsIt) {
  const QString a = AddLine(db(), Spec("ofcA", "9788932917245"));
  const QString b = AddLine(db(), Spec("ofcA", "9791162540640"));
  const QString c = AddLine(db(), Spec("ofcA", "9788936434120"));
  std::vector<std::pair<int, bool>> reported;
  // All three lines share one time and one number, and the callback reports each line's index and
  // whether it changed, in input order.
  const int changed = PurchaseOrder(db(), LoginContext, 1,
                                    {Ordered(a, "인터파크"), Ordered(b, "교보문고"), Ordered(c, "인터파크")}, kTime,
                                    [&](int i, bool ch, const FormEdit::Loaded&, const QDateTime&) { reported.emplace_back(i, ch); })
                          .changed;
  EXPECT_EQ(changed, 3);
  EXPECT_EQ(reported, (std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {2, true}}));
  for (const QString& idx : {a, b, c}) {
    EXPECT_EQ(Value(idx, "odbalju"), "2024-03-05 07:08:09");
    EXPECT_EQ(Value(idx, "odbaljunum"), "bj240305070809045");
    EXPECT_TRUE(IsNull(idx, "odbalju2"));
  }
  EXPECT_EQ(Value(b, "odbaljucom"), "교보문고");
  // Once every line of the list has a number, no unordered list remains.
  EXPECT_TRUE(NotOrderedLists(db(), LoginContext).isEmpty());

  // Out of stock at the first supplier, then a second attempt at a cash supplier.
  SaveReason(b, 1, 1, "  출판사 재고 없음 ", " 교보문고 ");
  // Reason 1 is stored as its text; memo and supplier are trimmed, and the attempt-1 supplier
  // stays as it was.
  EXPECT_EQ(Value(b, "odcause1"), "품절");
  EXPECT_EQ(Value(b, "odcausememo1"), "출판사 재고 없음");
  EXPECT_EQ(Value(b, "odbaljucom"), "교보문고");
  const QDateTime later = kTime.addDays(2);
  // Attempt 2 fills only its own columns, two days later; the number and the attempt-1 values
  // stay.
  EXPECT_EQ(PurchaseOrder(db(), LoginContext, 2, {Ordered(b, "현매_서울서적")}, later).changed, 1);
  EXPECT_EQ(Value(b, "odbaljucom2"), "현매_서울서적");
  EXPECT_EQ(Value(b, "odbalju2"), "2024-03-07 07:08:09");
  EXPECT_EQ(Value(b, "odbaljunum"), "bj240305070809045");
  EXPECT_EQ(Value(b, "odbalju"), "2024-03-05 07:08:09");
  EXPECT_EQ(Value(b, "odcause1"), "품절");

  // The cancel empties the attempt and keeps the number, so the list stays ordered.
  EXPECT_EQ(CancelOrder(db(), LoginContext, 1, {Cancel(a)}).done, 1);
  // Cancelling attempt 1 nulls its date and empties its supplier but keeps the number.
  EXPECT_TRUE(IsNull(a, "odbalju"));
  EXPECT_EQ(Value(a, "odbaljucom"), "");
  EXPECT_EQ(Value(a, "odbaljunum"), "bj240305070809045");
  EXPECT_TRUE(NotOrderedLists(db(), LoginContext).isEmpty());
}

// The maker's office lists every office's lines but, like every other office, changes only its own: a
// line of another office is refused by name, and nothing of the batch is changed.
TEST_F(PurchaseLogicTest, OtherOfficesLinesAreRefusedByName) {
  const QString a = AddLine(db(), Spec("ofcA", "9788932917245"));
  const auto named = [&](const QString& verb) {
    return OfficeTables::OthersText("OrderDetailMng_2", {{0, a, QStringLiteral("어린 왕자"), "ofcA"}}, verb);
  };
  // Both another branch and haneul get the same message, naming the line and the verb of the
  // refused operation.
  for (const char* office : {"ofcB", "haneul"}) {
    StockTest::LoginAs(office);
    EXPECT_EQ(TestKit::ErrorOf([&] { PurchaseOrder(db(), LoginContext, 1, {Ordered(a, "교보문고")}, kTime); }),
              named(QStringLiteral("발주")))
        << office;
    FormEdit::Loaded loaded = Listed(a);
    EXPECT_EQ(TestKit::ErrorOf([&] {
                SetSupplierOfLine(db(), LoginContext, 1, {"od24-0301-100000000", a}, "교보문고", kTime, loaded, {});
              }),
              named(QStringLiteral("수정")));
    std::vector<Stock::ListedLine> lines{Cancel(a)};
    EXPECT_EQ(TestKit::ErrorOf([&] { SetSupplierForLines(db(), LoginContext, 1, lines, "교보문고", kTime, {}); }),
              named(QStringLiteral("수정")));
    EXPECT_EQ(TestKit::ErrorOf([&] { SaveReason(a, 1, 1, "", ""); }), named(QStringLiteral("수정")));
  }
  // After all the refusals the line is exactly as seeded.
  EXPECT_TRUE(IsNull(a, "odbalju"));
  EXPECT_EQ(Value(a, "odbaljucom"), "인터파크");
  EXPECT_EQ(Value(a, "odbaljunum"), "");
  EXPECT_EQ(Value(a, "odcause1"), "");

  StockTest::LoginAs("ofcA");
  PurchaseOrder(db(), LoginContext, 1, {Ordered(a, "인터파크")}, kTime);
  // Only the owning office may cancel an attempt it placed.
  for (const char* office : {"ofcB", "haneul"}) {
    StockTest::LoginAs(office);
    EXPECT_EQ(TestKit::ErrorOf([&] { CancelOrder(db(), LoginContext, 1, {Cancel(a)}); }),
              named(QStringLiteral("발주 취소")))
        << office;
    EXPECT_FALSE(IsNull(a, "odbalju"));
  }
  StockTest::LoginAs("ofcA");
  EXPECT_EQ(CancelOrder(db(), LoginContext, 1, {Cancel(a)}).done, 1);
  EXPECT_TRUE(IsNull(a, "odbalju"));
  EXPECT_EQ(Value(a, "odbaljucom"), "");
  // A wrong list key names no line, whatever the office.
  EXPECT_EQ(CancelOrder(db(), LoginContext, 1, {Cancel(a, "od24-0301-999999999")}).done, 0);
}

TEST_F(PurchaseLogicTest, TwoStationsPlacingAttemptOneOfALineGiveItOneNumber) {
  const QString a = AddLine(db(), Spec("ofcA", "9788932917245"));
  const QString b = AddLine(db(), Spec("ofcA", "9791162540640"));
  // A third connection holds line a, so that both stations are inside their purchase order at once.
  SqlConnection holder("purchase-holder", TestDb::params());
  holder.transaction();
  holder.rows("select idx from OrderDetailMng_2 where idx = :i for update", {{":i", a}});

  const TLoginContext login = LoginContext;
  Placed placed[2];
  QStringList failures;
  std::mutex failuresLock;
  // Both listed the lines before either placed them.
  const std::vector<Line> listed[2] = {{Ordered(a, "인터파크")}, {Ordered(a, "교보문고"), Ordered(b, "교보문고")}};
  auto station = [&](int n) {
    try {
      SqlConnection c(QStringLiteral("purchase-station-%1").arg(n), TestDb::params());
      // Each thread needs its own connection; station n orders one second after kTime, so the two
      // stations would give different numbers.
      placed[n] = PurchaseOrder(c, login, 1, listed[n], kTime.addSecs(n));
    } catch (const std::exception& e) {
      std::lock_guard<std::mutex> g(failuresLock);
      failures << ExceptionMessage(e);
    }
  };
  {
    // The jthreads join when the block ends, so placed and failures are complete after it.
    std::jthread s0(station, 0), s1(station, 1);
    // The check comes after the commit, so the lock is released even when fewer statements were
    // seen waiting.
    const int waiting = StockTest::WaitForWaitingStatements(holder, 2);
    holder.commit();
    EXPECT_EQ(waiting, 2);
  }
  EXPECT_EQ(failures, QStringList{});
  // One station placed line a; the other was told it had been placed, and placed only line b.
  EXPECT_EQ(placed[0].changed + placed[1].changed, 2);
  // Exactly one station finds line a already placed and reports it in taken; the winner is the one
  // with taken empty.
  EXPECT_EQ(placed[0].taken.size() + placed[1].taken.size(), 1);
  const int winner = placed[0].taken.isEmpty() ? 0 : 1;
  EXPECT_EQ(Value(a, "odbaljunum"), winner == 0 ? "bj240305070809045" : "bj240305070810045");
  EXPECT_EQ(Value(a, "odbaljucom"), winner == 0 ? "인터파크" : "교보문고");
  // Line b is listed only by station 1, so it always gets station 1's number.
  EXPECT_EQ(Value(b, "odbaljunum"), "bj240305070810045");
  // The station that lost is told which line, and with what it was placed.
  const Placed& lost = placed[1 - winner];
  // The loser's requested count is its list size: 2 for station 1, 1 for station 0. The supplier
  // is named only when station 1 won, whose supplier differs from the one the loser had listed.
  EXPECT_EQ(PurchaseSummary(static_cast<int>(winner == 0 ? 2 : 1), lost),
            QStringLiteral("%1 건 발주 요청건중 .\r\r--------------------------\r\r%2 건 발주처리함.\r\r"
                           "1 건은 이미 발주된 주문건이라 처리하지 않았습니다:\r\n"
                           "idx %3 「어린 왕자」: %4발주 「%5」, 발주번호 「%6」, 발주완료 「y」\r\r")
                .arg(winner == 0 ? 2 : 1)
                .arg(winner == 0 ? 1 : 0)
                .arg(a, winner == 0 ? "" : "발주처 「교보문고」, ",  // the first station kept the listed supplier
                     winner == 0 ? "2024-03-05 07:08:09" : "2024-03-05 07:08:10",
                     winner == 0 ? "bj240305070809045" : "bj240305070810045"));

  // Cancelled, attempt 1 is open again; a supplier chosen from the list gives no number and leaves a
  // line never placed open.
  const QString c = AddLine(db(), Spec("ofcA", "9788936434120"));
  FormEdit::Loaded listedC = Listed(c);
  // Choosing a supplier from the list writes no number, so line c stays unordered.
  SetSupplierOfLine(db(), LoginContext, 1, {"od24-0301-100000000", c}, "알라딘", kTime, listedC, {});
  ASSERT_EQ(CancelOrder(db(), LoginContext, 1, {Cancel(a)}).done, 1);
  // The cancelled line a and the untouched line c share the new day's number.
  const Placed again = PurchaseOrder(db(), LoginContext, 1, {Ordered(a, "알라딘"), Ordered(c, "알라딘")}, kTime.addDays(1));
  EXPECT_EQ(again.changed, 2);
  EXPECT_TRUE(again.taken.isEmpty());
  EXPECT_EQ(Value(a, "odbaljunum"), "bj240306070809045");
  EXPECT_EQ(Value(c, "odbaljunum"), "bj240306070809045");
}

TEST_F(PurchaseLogicTest, PerLineTransactionsKeepWhatWasDoneBeforeAFailure) {
  const QString a = AddLine(db(), Spec("ofcA", "9788932917245"));
  const QString b = AddLine(db(), Spec("ofcA", "9791162540640"));
  int reported = 0;
  try {
    // The empty idx of the second line fails its integer conversion after the first line has
    // committed.
    PurchaseOrder(db(), LoginContext, 1, {Ordered(a, "교보문고"), Ordered("", "교보문고"), Ordered(b, "교보문고")},
                  kTime, [&](int, bool, const FormEdit::Loaded&, const QDateTime&) { ++reported; });
    FAIL() << "an empty key must fail";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), "'' is not a valid integer value");
  }
  // Only line a was reported and numbered; line b was never reached, and no transaction is left
  // open.
  EXPECT_EQ(reported, 1);
  EXPECT_EQ(Value(a, "odbaljunum"), "bj240305070809045");
  EXPECT_EQ(Value(b, "odbaljunum"), "");
  EXPECT_FALSE(db().inTransaction());
}

TEST_F(PurchaseLogicTest, SupplierForManyLinesIsOneTransaction) {
  const QString a = AddLine(db(), Spec("ofcA", "9788932917245"));
  const QString b = AddLine(db(), Spec("ofcA", "9791162540640"));
  const QString c = AddLine(db(), Spec("ofcA", "9788936434120"));
  std::vector<Stock::ListedLine> lines{Cancel(a), Cancel(b), Cancel(c)};
  db().exec("delete from OrderDetailMng_2 where idx = :i", {{":i", b}});  // gone meanwhile
  const FormEdit::RowsOutcome out = SetSupplierForLines(db(), LoginContext, 3, lines, "예스24", kTime, {}).out;
  EXPECT_EQ(out.stored, QList<int>({0, 2}));
  EXPECT_EQ(out.goneText, QStringLiteral("주문건이(가) 다른 곳에서 삭제되어 쓰지 않았습니다: idx %1 「어린 왕자」").arg(b));
  // Attempt 3 sets supplier and date but writes no number.
  EXPECT_EQ(Value(a, "odbaljucom3"), "예스24");
  EXPECT_EQ(Value(a, "odbalju3"), "2024-03-05 07:08:09");
  EXPECT_EQ(Value(a, "odbaljunum"), "");
  // The listed line is updated in place to the state now stored.
  EXPECT_EQ(lines[0].over, Listed(a));  // as the grid now shows it

  // A line the grid holds no listed state of is refused before anything is written; a failing line undoes
  // the lines before it (here one whose state cannot be read as the declaration's).
  const QString notLoaded = "저장할 주문건을(를) 불러오지 않았습니다. 다시 불러온 뒤 저장해 주세요.";
  // An empty Loaded is refused before any write.
  std::vector<Stock::ListedLine> unlisted{lines[0], {lines[2].ref, FormEdit::Loaded{}}};
  EXPECT_EQ(TestKit::ErrorOf([&] { SetSupplierForLines(db(), LoginContext, 2, unlisted, "알라딘", kTime, {}); }),
            notLoaded);
  std::vector<Stock::ListedLine> failing{lines[0], {lines[2].ref, {c, "어린 왕자", "unreadable"}}};
  // Here the first line is written and then undone, so its attempt-2 supplier stays empty.
  EXPECT_EQ(TestKit::ErrorOf([&] { SetSupplierForLines(db(), LoginContext, 2, failing, "알라딘", kTime, {}); }),
            notLoaded);
  EXPECT_EQ(Value(a, "odbaljucom2"), "");
  std::vector<Stock::ListedLine> gone{lines[1]};
  // A batch of only gone lines stores nothing and throws nothing; attempt 4 throws.
  EXPECT_TRUE(SetSupplierForLines(db(), LoginContext, 2, gone, "알라딘", kTime, {}).out.stored.isEmpty());
  EXPECT_THROW(SetSupplierForLines(db(), LoginContext, 4, lines, "알라딘", kTime, {}), AppError);
}

TEST_F(PurchaseLogicTest, ListsAreScopedAndNewestFirst) {
  LineSpec s = Spec("ofcA", "9788932917245", "od24-0301-100000000");
  AddLine(db(), s);
  s.supplier = "현매_서울서적";
  AddLine(db(), s);
  AddLine(db(), s);
  s = Spec("ofcA", "9791162540640", "od24-0302-100000000");
  s.regdate = "2024-03-02 09:00:00";
  AddLine(db(), s);
  s.key = "od24-0303-100000000";
  s.regdate = "2024-03-03 09:00:00";
  s.office = "ofcB";
  s.supplier = "빛고을도매";
  AddLine(db(), s);
  // Grouped by list key and supplier with a line count, newest list first: 0302, then 0301 with
  // the seeded supplier (1), then 0301 with the cash supplier (2). The ofcB list is left out.
  const Rows mine = NotOrderedLists(db(), LoginContext);
  ASSERT_EQ(mine.size(), 3);
  EXPECT_EQ(mine[0], (Row{"od24-0302-100000000", "인터파크", "1"}));
  EXPECT_EQ(mine[1], (Row{"od24-0301-100000000", "인터파크", "1"}));
  EXPECT_EQ(mine[2], (Row{"od24-0301-100000000", "현매_서울서적", "2"}));
  EXPECT_EQ(SupplierNamesInLines(db(), LoginContext), (QStringList{"인터파크", "현매_서울서적"}));
  StockTest::LoginAs("haneul");
  // haneul sees ofcB's 0303 list as well, first because it is the newest.
  EXPECT_EQ(NotOrderedLists(db(), LoginContext).size(), 4);
  EXPECT_EQ(NotOrderedLists(db(), LoginContext)[0][0], "od24-0303-100000000");
  EXPECT_EQ(SupplierNamesInLines(db(), LoginContext).size(), 3);
  EXPECT_EQ(LinesOfList(db(), LoginContext, "od24-0303-100000000").size(), 1);
  StockTest::LoginAs("ofcA");
  EXPECT_EQ(LinesOfList(db(), LoginContext, "od24-0303-100000000").size(), 0);
  const Rows lines = LinesOfList(db(), LoginContext, "od24-0301-100000000");
  ASSERT_EQ(lines.size(), 3);
  // LinesOfList rows start at kIsbn, so a column's index is its constant minus kIsbn.
  ASSERT_EQ(lines[0].size(), kColumnCount - kIsbn);
  EXPECT_EQ(lines[0][kIsbn - kIsbn], "9788932917245");
  EXPECT_EQ(lines[1][kBaljucom - kIsbn], "현매_서울서적");
  EXPECT_EQ(lines[0][kRegdate - kIsbn], "2024-03-01 10:00:00");
  EXPECT_EQ(lines[0][kKey - kIsbn], "od24-0301-100000000");
  // The price comes back with two decimals.
  EXPECT_EQ(lines[0][kPrice - kIsbn], "0.00");
}

TEST_F(PurchaseLogicTest, SearchFindsWhatWasTyped) {
  auto add = [&](const QString& office, const QString& isbn, const QString& title, const QString& customer,
                 const QString& supplier, const QString& list = "봄 주문") {
    LineSpec s = Spec(office, isbn);
    s.title = title;
    s.customer = customer;
    s.supplier = supplier;
    s.listName = list;
    return AddLine(db(), s);
  };
  const QString reilly = add("ofcA", "9780596007126", "Head First", "O'Reilly Korea", "인터파크");
  const QString percent = add("ofcA", "9788932917245", "100% 자연 그림책", "하늘초", "교보문고", "50% 할인 목록");
  const QString cash = add("ofcA", "9788936434120", "과학 탐험대", "하늘초", "인터파크");
  const QString released = add("ofcA", "9788936434121", "과학 탐험대 2", "하늘초", "현매_서울서적");
  add("ofcB", "9780596007127", "Head First 2", "O'Reilly Korea", "인터파크");
  // cash is found through its attempt-3 supplier; released has odchulgo set, so it is never
  // listed; reilly is ordered at the last second of 03-04.
  db().exec("update OrderDetailMng_2 set odbaljucom3 = '현매_동네책방' where idx = :i", {{":i", cash}});
  db().exec("update OrderDetailMng_2 set odchulgo = '2024-03-04 10:00:00' where idx = :i", {{":i", released}});
  db().exec("update OrderDetailMng_2 set odbalju = '2024-03-04 23:59:59' where idx = :i", {{":i", reilly}});

  auto found = [&](const Criteria& c) {
    QStringList idx;
    for (const Row& r : Search(db(), LoginContext, c)) idx << r[kIdx - kIsbn];
    return idx;
  };
  Criteria c;
  // Without criteria, every unreleased line of the office is listed in seeding order.
  EXPECT_EQ(found(c), (QStringList{reilly, percent, cash}));  // released lines never, other offices never
  c.byCustomer = true;
  // The customer is trimmed, and the quote in it is matched as text.
  c.customer = " O'Reilly ";
  EXPECT_EQ(found(c), (QStringList{reilly}));
  c = {};
  c.byTitle = true;
  c.title = "100% 자연";
  EXPECT_EQ(found(c), (QStringList{percent}));
  c = {};
  c.byListName = true;
  c.listName = "50%";
  EXPECT_EQ(found(c), (QStringList{percent}));
  c = {};
  c.byIsbn = true;
  // A prefix matches only from the start of the ISBN; "893" from the middle finds nothing.
  c.isbn = "978893";  // a prefix
  EXPECT_EQ(found(c), (QStringList{percent, cash}));
  c.isbn = "893";
  EXPECT_TRUE(found(c).isEmpty());
  c = {};
  c.bySupplier = true;
  // An entry finds lines whose supplier in any attempt carries it; an entry not in the list finds
  // nothing.
  c.supplierEntries = {"현매"};
  EXPECT_EQ(found(c), (QStringList{cash}));
  c.supplierEntries = {"교보문고", "현매"};
  EXPECT_EQ(found(c), (QStringList{percent, cash}));
  c.supplierEntries = {"x' or '1'='1"};  // not an entry of the list
  EXPECT_TRUE(found(c).isEmpty());
  c.supplierTyped = true;
  c.supplierEntries.clear();
  // Typed supplier text matches anywhere in the name.
  c.supplierText = "파크";
  EXPECT_EQ(found(c), (QStringList{reilly, cash}));
  c = {};
  c.byPurchaseDate = true;
  // One whole day, whose last second is included; the next day finds nothing.
  c.purchaseFrom = c.purchaseTo = QDate(2024, 3, 4);
  EXPECT_EQ(found(c), (QStringList{reilly}));
  c.purchaseFrom = c.purchaseTo = QDate(2024, 3, 5);
  EXPECT_TRUE(found(c).isEmpty());
  c = {};
  c.byOrderDate = true;
  c.orderFrom = c.orderTo = QDate(2024, 3, 1);
  EXPECT_EQ(found(c).size(), 3);
  StockTest::LoginAs("haneul");
  c = {};
  c.byCustomer = true;
  c.customer = "O'Reilly";
  EXPECT_EQ(found(c).size(), 2);
}

TEST_F(PurchaseLogicTest, IsbnCriterionTakesAWholeIsbnByItsKeyAndTwinAndAPartByItsDigits) {
  const QString ten = AddLine(db(), Spec("ofcA", "8932917248"));
  const QString thirteen = AddLine(db(), Spec("ofcA", "9788932917245"));
  const QString longer = AddLine(db(), Spec("ofcA", "9788937462788"));
  auto found = [&](const QString& isbn) {
    Criteria c;
    c.byIsbn = true;
    c.isbn = isbn;
    QStringList idx;
    for (const Row& r : Search(db(), LoginContext, c)) idx << r[kIdx - kIsbn];
    return idx;
  };
  const struct {
    const char* typed;
    QStringList found;
  } cases[] = {
      {"8932917248", {ten, thirteen}},          // an ISBN-10 finds the line of its ISBN-13 too
      {"978-89-329-1724-5", {ten, thirteen}},   // written with hyphens
      {" 9788932917245 (pbk.)", {ten, thirteen}},
      {"9788937462", {}},                       // ten digits cut from a longer number are no part of it
      {"97889", {thirteen, longer}},            // the first digits of a number
      {"978-893", {thirteen, longer}},
  };
  // A whole ISBN, whether 10 or 13 digits and with hyphens or trailing text, finds both the 10-
  // and the 13-digit form of the number; fewer digits are matched as a prefix. Ten digits cut from
  // another number match neither way.
  for (const auto& c : cases) EXPECT_EQ(found(c.typed), c.found) << c.typed;
}

TEST(PurchaseChecks, CriteriaInTheWindowsOrder) {
  struct Case {
    std::function<void(Criteria&)> set;
    std::optional<Field> field;
    QString message;
  } cases[] = {
      {[](Criteria& c) { c.bySupplier = c.supplierTyped = true; }, Field::SupplierText, "발주처 검색어를 입력해주세요"},
      {[](Criteria& c) { c.bySupplier = true; }, Field::SupplierList, "목록에서 검색할 발주처를 최소 1개 선택하세요!"},
      {[](Criteria& c) { c.byCustomer = true; c.byTitle = true; }, Field::Customer, "주문처 검색어를 입력해주세요"},
      {[](Criteria& c) { c.byListName = true; }, Field::ListName, "주문목록명을 입력해주세요"},
      {[](Criteria& c) { c.byIsbn = true; c.byTitle = true; }, Field::Isbn, "검색할 ISBN을 입력해주세요"},
      {[](Criteria& c) { c.byTitle = true; }, Field::Title, "검색할 도서명을 입력해주세요"},
      {[](Criteria& c) { c.byTitle = true; c.title = "a"; c.bySupplier = true; c.supplierEntries = {"반디"}; }, {}, {}},
  };
  // CheckCriteria reports the first problem in window order: typed supplier, supplier list,
  // customer, list name, ISBN, title. Complete criteria give no problem.
  for (const Case& k : cases) {
    Criteria c;
    k.set(c);
    const auto p = CheckCriteria(c);
    ASSERT_EQ(p.has_value(), k.field.has_value()) << k.message.toStdString();
    if (p) {
      EXPECT_EQ(p->field, *k.field);
      EXPECT_EQ(p->message, k.message);
    }
  }
}

TEST(PurchaseTexts, Summaries) {
  // Only changed is set; the taken part of the summary is left out when nothing was taken.
  Placed placed;
  placed.changed = 2;
  EXPECT_EQ(PurchaseSummary(3, placed),
            "3 건 발주 요청건중 .\r\r--------------------------\r\r2 건 발주처리함.\r\r");
  EXPECT_EQ(CancelSummary(1, Cancelled{}),
            "1 건 발주 취소요청건중 .\r\r--------------------------\r\r0 건 발주 취소처리함.\r\r");
  EXPECT_EQ(PumjulMng::SavedText(2), "사유2 메모2 업데이트!");
  // The %1 is left for the caller to fill with the error text.
  EXPECT_EQ(PumjulMng::FailText(3), "사유3 메모3 업데이트 오류. 확인바랍니다.\r\r%1");
}

TEST_F(PurchaseLogicTest, ReasonNeedsAnEntryOfTheList) {
  const QString a = AddLine(db(), Spec("ofcA", "9788932917245"));
  try {
    // A reason of -1 is refused by attempt number before anything is written.
    SaveReason(a, 2, -1, "메모", "교보문고");
    FAIL();
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), "사유2 이(가) 선택되지 않았습니다.");
  }
  EXPECT_EQ(Value(a, "odcausememo2"), "");
  // Reason 0 stores an empty cause; memo and supplier are trimmed, and only the attempt-3 supplier
  // changes.
  SaveReason(a, 3, 0, " 보류 해제 ", " 알라딘 ");
  EXPECT_EQ(Value(a, "odcause3"), "");
  EXPECT_EQ(Value(a, "odcausememo3"), "보류 해제");
  EXPECT_EQ(Value(a, "odbaljucom3"), "알라딘");
  EXPECT_EQ(Value(a, "odbaljucom"), "인터파크");
  SaveReason(a, 3, 6, "", "");
  EXPECT_EQ(Value(a, "odcause3"), "주문취소");
}
