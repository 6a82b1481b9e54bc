#include <gtest/gtest.h>

#include "app/FormEdit.h"
#include "app/OfficeTables.h"
#include "platform/AppError.h"
#include "support/TestDb.h"
#include "stock/LineSteps.h"
#include "stock/PurchaseAttempts.h"
#include "stock/ReleaseMngLogic.h"
#include "OrderLinesFixture.h"
#include "StockBookFixture.h"
#include "StockTestUtil.h"

using namespace ReleaseMng;
using StockTest::AddLine;
using StockTest::AddStock;
using StockTest::LineSpec;
using StockTest::StockSpec;

namespace {
// A row's cell as the grid shows it (rows start at kIsbn).
QString At(const Row& r, int col) { return r.value(col - kIsbn); }
}  // namespace

class ReleaseLogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &StockTest::CleanDb();
    LineSpec s;
    s.key = "od24-0301-100000000";
    s.listName = "하늘초 봄";
    s.isbn = "9788932917245";  // in ofcA's stock
    a1_ = AddLine(db(), s);
    s.isbn = "9791162540640";  // not in stock
    s.title = "구름빵";
    a2_ = AddLine(db(), s);
    s.key = "od24-0302-100000000";
    s.listName = "하늘초 여름";
    s.isbn = "9788936434120";
    s.title = "과학 탐험대";
    s.customer = "O'Reilly Korea";
    a3_ = AddLine(db(), s);
    s.key = "od24-0303-100000000";
    s.office = "ofcB";
    s.listName = "하늘초 가을";
    s.isbn = "9788932917245";  // in ofcA's stock only
    s.title = "어린 왕자";
    b1_ = AddLine(db(), s);
    StockSpec st;
    AddStock(db(), st);
    StockTest::LoginAs("ofcA");
  }
  SqlConnection& db() { return *db_; }
  QString Value(const QString& idx, const char* column) { return CellText(StockTest::LineValue(db(), idx, column)); }
  // The line as a list read now shows it.
  Stock::ListedLine Listed(const QString& key, const QString& idx) {
    return {{key, idx}, StockTest::LoadedNow(db(), FormEdit::Table::PurchaseAttempts, idx)};
  }
  // A line to release as a list read now shows it, with the copies typed for it.
  ReleaseLine Typed(const QString& key, const QString& idx, const QString& copies) {
    return {{key, idx}, StockTest::LoadedNow(db(), FormEdit::Table::PurchaseAttempts, idx), copies};
  }
  FormEdit::Loaded Now(const QString& idx) { return StockTest::LoadedNow(db(), FormEdit::Table::PurchaseAttempts, idx); }
  void Release(const QString& idx) {
    db().exec("update OrderDetailMng_2 set odchulgo = '2024-03-04 10:00:00', odchulgoamount = 1 where idx = :i",
              {{":i", idx}});
  }

  SqlConnection* db_ = nullptr;
  QString a1_, a2_, a3_, b1_;
};

TEST_F(ReleaseLogicTest, OrderListsCountUnreleasedLinesOfTheOffice) {
  Release(a3_);
  Rows lists = OrderLists(db(), LoginContext, " 하늘초 ");
  ASSERT_EQ(lists.size(), 1);  // the summer list has no unreleased line; autumn is ofcB's
  EXPECT_EQ(lists[0], (Row{"하늘초 봄", "2", "od24-0301-100000000"}));
  Release(a1_);
  lists = OrderLists(db(), LoginContext, "봄");
  ASSERT_EQ(lists.size(), 1);
  EXPECT_EQ(lists[0].value(1), "1");

  StockTest::LoginAs(kMakerOffice);
  EXPECT_EQ(OrderLists(db(), LoginContext, "하늘초").size(), 2);  // spring and ofcB's autumn
  EXPECT_TRUE(OrderLists(db(), LoginContext, "%' or 1=1 -- ").isEmpty());
}

TEST_F(ReleaseLogicTest, LinesShowTheirOfficesStockNumberOrTheMark) {
  const Rows rows = LinesOfList(db(), LoginContext, "od24-0301-100000000", false);
  ASSERT_EQ(rows.size(), 2);
  ASSERT_EQ(rows[0].size(), kColumnCount - kIsbn);
  EXPECT_EQ(At(rows[0], kIsbn), "9788932917245");
  EXPECT_EQ(At(rows[0], kStockNo), "A-0001");
  EXPECT_EQ(At(rows[0], kStock), "5");
  EXPECT_EQ(At(rows[0], kIdx), a1_);
  EXPECT_EQ(At(rows[0], kKey), "od24-0301-100000000");
  EXPECT_EQ(At(rows[0], kListName), "하늘초 봄");
  EXPECT_EQ(At(rows[0], kPrice), "0.00");
  EXPECT_EQ(At(rows[1], kStockNo), "재고아님");
  EXPECT_EQ(At(rows[1], kStock), "");
  // Another office's list is not this office's to list, whatever key is asked for; the maker's office
  // sees it, the same ISBN shown without this office's stock.
  EXPECT_TRUE(LinesOfList(db(), LoginContext, "od24-0303-100000000", false).isEmpty());
  const TLoginContext clerk = LoginContext;
  StockTest::LoginAs(kMakerOffice);
  const Rows other = LinesOfList(db(), LoginContext, "od24-0303-100000000", false);
  ASSERT_EQ(other.size(), 1);
  EXPECT_EQ(At(other[0], kStockNo), "재고아님");
  LoginContext = clerk;

  Release(a1_);
  EXPECT_EQ(LinesOfList(db(), LoginContext, "od24-0301-100000000", false).size(), 1);
  const Rows all = LinesOfList(db(), LoginContext, "od24-0301-100000000", true);
  ASSERT_EQ(all.size(), 2);
  EXPECT_EQ(At(all[0], kChulgo), "2024-03-04 10:00:00");
}

TEST_F(ReleaseLogicTest, CustomerIsbnAndTitleSearches) {
  Release(a2_);
  // Customer: unreleased lines of the office only.
  Rows rows = ByCustomer(db(), LoginContext, "하늘초");
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(At(rows[0], kIdx), a1_);
  EXPECT_EQ(ByCustomer(db(), LoginContext, "O'Reilly").size(), 1);

  // ISBN: the memo line's key or its twin, however written; the customer narrows it; released lines on
  // request.
  EXPECT_EQ(ByIsbn(db(), LoginContext, "9788932917245", "", false).size(), 1);
  EXPECT_EQ(ByIsbn(db(), LoginContext, "8932917248", "", false).size(), 1);
  EXPECT_EQ(ByIsbn(db(), LoginContext, " 978-89-329-1724-5 ", "", false).size(), 1);
  EXPECT_TRUE(ByIsbn(db(), LoginContext, "9788932917", "", false).isEmpty());  // a cut, never a prefix
  EXPECT_TRUE(ByIsbn(db(), LoginContext, "", "", true).isEmpty());
  EXPECT_TRUE(ByIsbn(db(), LoginContext, "9788932917245", "O'Reilly", false).isEmpty());
  EXPECT_TRUE(ByIsbn(db(), LoginContext, "9791162540640", "", false).isEmpty());
  EXPECT_EQ(ByIsbn(db(), LoginContext, "9791162540640", "", true).size(), 1);
  // A quote ends the number: the lines of its digits, never more.
  EXPECT_EQ(ByIsbn(db(), LoginContext, "9788932917245' or '1'='1", "", true).size(), 1);

  // Title, a whole ISBN (its key or twin) or the start of one, released lines too, the office limiting
  // both tests.
  rows = ByTitleOrIsbn(db(), LoginContext, "구름");
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(At(rows[0], kIdx), a2_);
  EXPECT_EQ(ByTitleOrIsbn(db(), LoginContext, "978893").size(), 2);  // not ofcB's line
  EXPECT_EQ(ByTitleOrIsbn(db(), LoginContext, "978-893").size(), 2);
  EXPECT_TRUE(ByTitleOrIsbn(db(), LoginContext, "9788932917").isEmpty());  // ten digits cut from an ISBN-13
  rows = ByTitleOrIsbn(db(), LoginContext, "89-329-1724-8");
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(At(rows[0], kIdx), a1_);
  StockTest::LoginAs(kMakerOffice);
  EXPECT_EQ(ByTitleOrIsbn(db(), LoginContext, "어린 왕자").size(), 2);
  EXPECT_EQ(ByCustomer(db(), LoginContext, "O'Reilly").size(), 2);
}

TEST_F(ReleaseLogicTest, BatchReleaseStoresOneTimeAndTheTypedCopies) {
  const QDateTime t = StockTest::FixedTime();
  std::vector<int> done;
  const Stock::ListedBatch b = ReleaseLines(
      db(), LoginContext, {Typed("od24-0301-100000000", a1_, " 2 "), Typed("od24-0301-100000000", a2_, "1")}, t,
      [&](int i, bool changed, const FormEdit::Loaded&) { done.push_back(changed ? i : -1); });
  EXPECT_EQ(b.done, 2);
  EXPECT_EQ(done, (std::vector<int>{0, 1}));
  EXPECT_EQ(Value(a1_, "odchulgo"), "2024-03-05 07:08:09");
  EXPECT_EQ(Value(a2_, "odchulgo"), "2024-03-05 07:08:09");
  EXPECT_EQ(Value(a1_, "odchulgoamount"), "2");
  EXPECT_EQ(Value(a2_, "odchulgoamount"), "1");
  EXPECT_EQ(ReleaseSummary(b), "2 건 출고.");
  // The stock row is not the release's business.
  EXPECT_EQ(StockTest::StockValue(db(), db().scalar("select min(idx) from VorevAro").toString(), "stock"), "5");

  // A line of another office is refused by name, also for the maker's office.
  StockTest::LoginAs(kMakerOffice);
  EXPECT_EQ(TestKit::ErrorOf([&] { ReleaseLines(db(), LoginContext, {Typed("od24-0303-100000000", b1_, "1")}, t); }),
            OfficeTables::OthersText("OrderDetailMng_2", {{0, b1_, QStringLiteral("어린 왕자"), "ofcB"}},
                                     QStringLiteral("출고")));
  EXPECT_EQ(Value(b1_, "odchulgo"), "");
  StockTest::LoginAs("ofcA");

  // Copies that are no whole number fail their line; the lines before stay released.
  const QDateTime later = t.addSecs(60);
  done.clear();
  EXPECT_THROW(ReleaseLines(db(), LoginContext,
                            {Typed("od24-0302-100000000", a3_, "3"), Typed("od24-0301-100000000", a1_, "두 권")}, later,
                            [&](int i, bool, const FormEdit::Loaded&) { done.push_back(i); }),
               AppError);
  EXPECT_EQ(done, (std::vector<int>{0}));
  EXPECT_EQ(Value(a3_, "odchulgoamount"), "3");
  EXPECT_EQ(Value(a1_, "odchulgo"), "2024-03-05 07:08:09");
  EXPECT_EQ(Value(a1_, "odchulgoamount"), "2");
}

TEST_F(ReleaseLogicTest, FewerThanOneCopyIsNoRelease) {
  // The batch and the scanned line alike; the line before a refused one in the batch stays released.
  for (const char* copies : {"0", "-7", " -3 "}) {
    try {
      ReleaseLines(db(), LoginContext, {Typed("od24-0302-100000000", a3_, "1"), Typed("od24-0301-100000000", a1_, copies)},
                   StockTest::FixedTime());
      ADD_FAILURE() << copies << " released in the batch";
    } catch (const AppError& e) {
      EXPECT_EQ(e.message(), "출고수량은 1 이상이어야 합니다.");
    }
    EXPECT_EQ(Value(a3_, "odchulgoamount"), "1");
    try {
      FormEdit::Loaded listed = Now(a1_);
      ReleaseOne(db(), LoginContext, {"od24-0301-100000000", a1_}, listed, copies, StockTest::FixedTime(), {});
      ADD_FAILURE() << copies << " released from the scan";
    } catch (const AppError& e) {
      EXPECT_EQ(e.message(), "출고수량은 1 이상이어야 합니다.");
    }
    EXPECT_EQ(Value(a1_, "odchulgo"), "") << copies;
    EXPECT_EQ(Value(a1_, "odchulgoamount"), "0") << copies;
  }
}

// A line the list shows released is released again (the window asks the clerk first), over the release the
// list showed; a release made since the list, by another station or again, is passed over and named.
TEST_F(ReleaseLogicTest, ALineReleasedAgainGoesOnlyOverTheReleaseTheListShowed) {
  const QDateTime t = StockTest::FixedTime();
  const std::vector<Stock::LineRef> refs{{"od24-0301-100000000", a1_}, {"od24-0301-100000000", a2_}, {"x", "no"}};
  EXPECT_EQ(ReleasedLines(db(), LoginContext, refs), QList<int>());
  ReleaseLines(db(), LoginContext, {Typed("od24-0301-100000000", a1_, "2")}, t);
  QStringList on;
  EXPECT_EQ(ReleasedLines(db(), LoginContext, refs, &on), QList<int>{0});
  EXPECT_EQ(on, QStringList{"2024-03-05 07:08:09"});
  EXPECT_TRUE(LineSteps::ShownDone(LineSteps::Step::Release, Now(a1_)));
  EXPECT_FALSE(LineSteps::ShownDone(LineSteps::Step::Release, Now(a2_)));

  // Listed released; another station releases it again before the clerk's second release.
  const ReleaseLine again = Typed("od24-0301-100000000", a1_, "3");
  const ReleaseLine second = Typed("od24-0301-100000000", a2_, "1");
  {
    SqlConnection station2("station2", TestDb::params());
    EXPECT_EQ(ReleaseLines(station2, LoginContext, {Typed("od24-0301-100000000", a1_, "5")}, t.addSecs(30)).done, 1);
  }
  const QDateTime later = t.addSecs(60);
  std::vector<bool> changed;
  Stock::ListedBatch b = ReleaseLines(db(), LoginContext, {again, second}, later,
                                      [&](int, bool c, const FormEdit::Loaded&) { changed.push_back(c); });
  EXPECT_EQ(changed, (std::vector<bool>{false, true}));
  EXPECT_EQ(ReleaseSummary(b),
            QStringLiteral("1 건 출고.\r\r1 건은 목록을 불러온 뒤에 다른 곳에서 고쳐져 출고하지 않았습니다. 다시 불러와 "
                           "확인해 주세요:\r\nidx %1 「어린 왕자」: 출고 「2024-03-05 07:08:39」, 출고수량 「5」")
                .arg(a1_));
  EXPECT_EQ(Value(a1_, "odchulgo"), "2024-03-05 07:08:39");
  EXPECT_EQ(Value(a1_, "odchulgoamount"), "5");
  // Listed anew, the release shown is released again with the new time and copies.
  b = ReleaseLines(db(), LoginContext, {Typed("od24-0301-100000000", a1_, "3")}, later);
  EXPECT_EQ(b.done, 1);
  EXPECT_EQ(Value(a1_, "odchulgo"), "2024-03-05 07:09:09");
  EXPECT_EQ(Value(a1_, "odchulgoamount"), "3");
  // Another office's released line is none of the login office's.
  Release(b1_);
  EXPECT_EQ(ReleasedLines(db(), LoginContext, {{"od24-0303-100000000", b1_}}), QList<int>());
}

TEST_F(ReleaseLogicTest, AScannedLineReleasedByAnotherStationMeanwhileIsAskedAbout) {
  // Both stations list the line unreleased; the second one releases it first.
  FormEdit::Loaded listed = Now(a1_);
  {
    SqlConnection station2("station2", TestDb::params());
    FormEdit::Loaded there = listed;
    EXPECT_EQ(ReleaseOne(station2, LoginContext, {"od24-0301-100000000", a1_}, there, "1", StockTest::FixedTime(), {}),
              LineSteps::Wrote::Stored);
  }
  QStringList asked;
  const auto no = [&](const QString& q) {
    asked << q;
    return false;
  };
  EXPECT_EQ(ReleaseOne(db(), LoginContext, {"od24-0301-100000000", a1_}, listed, "2",
                       StockTest::FixedTime().addSecs(60), no),
            LineSteps::Wrote::Declined);
  EXPECT_EQ(asked, QStringList{QStringLiteral("이 주문건을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: idx %1 「어린 왕자」\r\n"
                                              "고친 칸: 출고 「2024-03-05 07:08:09」, 출고수량 「1」\r\n"
                                              "저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")
                                   .arg(a1_)});
  EXPECT_EQ(Value(a1_, "odchulgoamount"), "1");
  // Released once more by the other station while the question stood: asked again, not released over it;
  // told so by the clerk, it is released over the release the clerk was told of last.
  int questions = 0;
  const auto yes = [&](const QString&) {
    if (++questions == 1) {
      SqlConnection station2("station2", TestDb::params());
      FormEdit::Loaded there = Now(a1_);
      ReleaseOne(station2, LoginContext, {"od24-0301-100000000", a1_}, there, "3", StockTest::FixedTime().addSecs(30), {});
    }
    return true;
  };
  EXPECT_EQ(ReleaseOne(db(), LoginContext, {"od24-0301-100000000", a1_}, listed, "2",
                       StockTest::FixedTime().addSecs(60), yes),
            LineSteps::Wrote::Stored);
  EXPECT_EQ(questions, 2);
  EXPECT_EQ(Value(a1_, "odchulgo"), "2024-03-05 07:09:09");
  EXPECT_EQ(Value(a1_, "odchulgoamount"), "2");
  EXPECT_EQ(listed, Now(a1_));
}

// The scanned line's release asked about is cancelled at the other station while the question stands: 예
// releases nothing over the line as it is then (there is no release to go by), it asks again, naming the
// cancel; 아니오 leaves the line unreleased.
TEST_F(ReleaseLogicTest, AReleaseCancelledWhileTheQuestionStoodIsAskedAboutAgain) {
  FormEdit::Loaded listed = Now(a1_);
  SqlConnection station2("station2", TestDb::params());
  FormEdit::Loaded there = listed;
  ASSERT_EQ(ReleaseOne(station2, LoginContext, {"od24-0301-100000000", a1_}, there, "1", StockTest::FixedTime(), {}),
            LineSteps::Wrote::Stored);
  QStringList asked;
  const auto answer = [&](const QString& q) {
    asked << q;
    if (asked.size() > 1) return false;
    EXPECT_EQ(CancelReleases(station2, LoginContext, {StockTest::ListedNow(station2, {"od24-0301-100000000", a1_})}).done,
              1);
    return true;
  };
  EXPECT_EQ(ReleaseOne(db(), LoginContext, {"od24-0301-100000000", a1_}, listed, "2",
                       StockTest::FixedTime().addSecs(60), answer),
            LineSteps::Wrote::Declined);
  ASSERT_EQ(asked.size(), 2);
  EXPECT_EQ(asked[1], QStringLiteral("이 주문건을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: idx %1 「어린 왕자」\r\n"
                                     "고친 칸: 출고 「」, 출고수량 「0」\r\n"
                                     "저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")
                         .arg(a1_));
  EXPECT_TRUE(StockTest::LineValue(db(), a1_, "odchulgo").isNull());
  EXPECT_EQ(Value(a1_, "odchulgoamount"), "0");
}

TEST_F(ReleaseLogicTest, CancelListsTheLineAgain) {
  // A line never released has no release to cancel: the count says so, and names it.
  Stock::ListedBatch b = CancelReleases(db(), LoginContext, {Listed("od24-0301-100000000", a1_)});
  EXPECT_EQ(b.done, 0);
  EXPECT_EQ(CancelSummary(b), QStringLiteral("0 건 출고 취소.\r\r1 건은 출고되지 않은 주문건이라 취소할 것이 없었습니다:\r\n"
                                             "idx %1 「어린 왕자」")
                                  .arg(a1_));
  ReleaseLines(db(), LoginContext, {Typed("od24-0301-100000000", a1_, "1")}, StockTest::FixedTime());
  EXPECT_EQ(LinesOfList(db(), LoginContext, "od24-0301-100000000", false).size(), 1);
  // Another office's line among them stops the cancel before anything changes.
  EXPECT_EQ(TestKit::ErrorOf([&] {
              CancelReleases(db(), LoginContext,
                             {Listed("od24-0301-100000000", a1_), Listed("od24-0303-100000000", b1_)});
            }),
            OfficeTables::OthersText("OrderDetailMng_2", {{1, b1_, QStringLiteral("어린 왕자"), "ofcB"}},
                                     QStringLiteral("출고 취소")));
  EXPECT_FALSE(StockTest::LineValue(db(), a1_, "odchulgo").isNull());
  std::vector<FormEdit::Loaded> now;
  b = CancelReleases(db(), LoginContext, {Listed("od24-0301-100000000", a1_), Listed("od24-0301-100000000", a2_)},
                     [&](int, bool, const FormEdit::Loaded& n) { now.push_back(n); });
  EXPECT_EQ(b.done, 1);
  EXPECT_EQ(b.idle.size(), 1);
  EXPECT_TRUE(StockTest::LineValue(db(), a1_, "odchulgo").isNull());
  EXPECT_EQ(Value(a1_, "odchulgoamount"), "0");
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(now[0], StockTest::LoadedNow(db(), FormEdit::Table::PurchaseAttempts, a1_));
  EXPECT_TRUE(now[1].isEmpty());
  EXPECT_EQ(LinesOfList(db(), LoginContext, "od24-0301-100000000", false).size(), 2);
  EXPECT_EQ(OrderLists(db(), LoginContext, "봄")[0].value(1), "2");
}

TEST_F(ReleaseLogicTest, OneScannedLine) {
  FormEdit::Loaded listed = Now(a1_);
  EXPECT_EQ(ReleaseOne(db(), LoginContext, {"od24-0301-100000000", a1_}, listed, "2", StockTest::FixedTime(), {}),
            LineSteps::Wrote::Stored);
  EXPECT_EQ(Value(a1_, "odchulgoamount"), "2");
  EXPECT_EQ(Value(a1_, "odchulgo"), "2024-03-05 07:08:09");
  EXPECT_EQ(db().scalar("select stock from VorevAro").toInt(), 5);
  EXPECT_EQ(listed, Now(a1_));
  EXPECT_THROW(ReleaseOne(db(), LoginContext, {"od24-0301-100000000", a1_}, listed, "x", StockTest::FixedTime(), {}),
               AppError);
  try {
    FormEdit::Loaded other;
    ReleaseOne(db(), LoginContext, {"od24-0303-100000000", b1_}, other, "1", StockTest::FixedTime(), {});
    ADD_FAILURE() << "another office's line released";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), OfficeTables::OthersText("OrderDetailMng_2", {{0, b1_, QStringLiteral("어린 왕자"), "ofcB"}},
                                                    QStringLiteral("출고")));
  }
  EXPECT_EQ(Value(b1_, "odchulgo"), "");
}
