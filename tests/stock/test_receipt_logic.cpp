#include <gtest/gtest.h>

#include <QSqlQuery>
#include <atomic>
#include <mutex>
#include <thread>

#include "platform/AppError.h"
#include "stock/EditBookInfoLogic.h"
#include "stock/ReceiptLogic.h"
#include "stock/ReleaseMngLogic.h"
#include "stock/kumsuListLogic.h"
#include "support/TestDb.h"
#include "OrderLinesFixture.h"
#include "ReceiptFixture.h"
#include "StockTestUtil.h"

using namespace Receipt;
using StockTest::AddLine;
using StockTest::AddStock;
using StockTest::LineSpec;
using StockTest::StockOf;

namespace {
const QString kKey = QStringLiteral("od24-0301-100000000");
const QString kInStock = QStringLiteral("9788932917245");
const QString kNotInStock = QStringLiteral("9788936434267");
}  // namespace

class ReceiptLogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &StockTest::CleanDb();
    StockTest::LoginAs("ofcA");
    LineSpec s;
    s.isbn = kInStock;
    stockLine_ = AddLine(db(), s);
    s.isbn = kNotInStock;
    freeLine_ = AddLine(db(), s);
    s.office = "ofcB";
    s.isbn = kInStock;
    otherLine_ = AddLine(db(), s);
    ownStock_ = AddStock(db(), "ofcA", kInStock, 5, "A-0001");
    makerStock_ = AddStock(db(), "haneul", kInStock, 9, "H-0001");
    otherStock_ = AddStock(db(), "ofcB", kInStock, 7, "B-0001");
    // A third book the office keeps under its ISBN-10 only.
    twinStock_ = AddStock(db(), "ofcA", "8936434128", 4, "A-0002");
  }
  SqlConnection& db() { return *db_; }
  QString Value(const QString& idx, const char* column) { return CellText(StockTest::LineValue(db(), idx, column)); }
  Stock::LineRef Ref(const QString& idx) { return {kKey, idx}; }
  // The line as a list read now shows it.
  Stock::ListedLine Listed(const QString& idx) {
    return {Ref(idx), StockTest::LoadedNow(db(), FormEdit::Table::PurchaseAttempts, idx)};
  }
  std::vector<Stock::ListedLine> Listed(const QStringList& idx) {
    std::vector<Stock::ListedLine> lines;
    for (const QString& i : idx) lines.push_back(Listed(i));
    return lines;
  }

  SqlConnection* db_ = nullptr;
  QString stockLine_, freeLine_, otherLine_, ownStock_, makerStock_, otherStock_, twinStock_;
  const QDateTime t_ = StockTest::FixedTime();
};

TEST_F(ReceiptLogicTest, StockBookLosesTheReceivedCopies) {
  const Result r = ReceiveLine(db(), LoginContext, Listed(stockLine_), 2, t_);
  EXPECT_EQ(r.outcome, Outcome::Done);
  EXPECT_EQ(r.receiptTime, QDateTime(t_.date(), QTime(7, 8, 9)));
  EXPECT_EQ(r.receivedCopies, 2);
  EXPECT_TRUE(r.releaseTime.isNull());
  EXPECT_TRUE(r.stock.exists);
  EXPECT_EQ(r.stock.number, "A-0001");
  EXPECT_EQ(r.stock.count, "3");
  EXPECT_EQ(StockOf(db(), ownStock_), 3);
  EXPECT_EQ(StockOf(db(), makerStock_), 9);  // the same ISBN in another office
  EXPECT_EQ(StockOf(db(), otherStock_), 7);
  EXPECT_EQ(Value(stockLine_, "odipgo"), "2024-03-05 07:08:09");
  EXPECT_EQ(Value(stockLine_, "odipgoamount"), "2");
  EXPECT_EQ(Value(stockLine_, "odipgostock"), "2");
  EXPECT_TRUE(StockTest::LineValue(db(), stockLine_, "odchulgo").isNull());

  // Received once: a second receipt changes nothing and says what is stored.
  const Result again = ReceiveLine(db(), LoginContext, Listed(stockLine_), 1, t_.addDays(1));
  EXPECT_EQ(again.outcome, Outcome::AlreadyDone);
  EXPECT_EQ(again.receivedCopies, 2);
  EXPECT_EQ(again.receiptTime, r.receiptTime);
  EXPECT_EQ(StockOf(db(), ownStock_), 3);
}

TEST_F(ReceiptLogicTest, BookNotInStockIsReleasedWithItsReceipt) {
  const Result r = ReceiveLine(db(), LoginContext, Listed(freeLine_), 3, t_);
  EXPECT_EQ(r.outcome, Outcome::Done);
  EXPECT_FALSE(r.stock.exists);
  EXPECT_EQ(r.releaseTime, r.receiptTime);
  EXPECT_EQ(r.releasedCopies, 3);
  EXPECT_EQ(Value(freeLine_, "odipgo"), "2024-03-05 07:08:09");
  EXPECT_EQ(Value(freeLine_, "odchulgo"), "2024-03-05 07:08:09");
  EXPECT_EQ(Value(freeLine_, "odipgoamount"), "3");
  EXPECT_EQ(Value(freeLine_, "odchulgoamount"), "3");
  EXPECT_EQ(Value(freeLine_, "odipgostock"), "0");
  EXPECT_EQ(StockOf(db(), twinStock_), 4);
}

// A line and a stock row that write one book in its two forms are one book: the receipt takes the copies
// from the stock row and does not release the line; the cancel gives them back there.
TEST_F(ReceiptLogicTest, AStockRowUnderTheOtherFormOfTheIsbnIsTheSameBook) {
  LineSpec s;
  s.isbn = "9788936434120";  // the stock row is written 8936434128
  const QString thirteen = AddLine(db(), s);
  s.isbn = "89-329-1724-8";  // the stock row is written 9788932917245
  const QString ten = AddLine(db(), s);
  Result r = ReceiveLine(db(), LoginContext, Listed(thirteen), 1, t_);
  EXPECT_TRUE(r.stock.exists);
  EXPECT_EQ(r.stock.number, "A-0002");
  EXPECT_EQ(r.stock.count, "3");
  EXPECT_TRUE(r.releaseTime.isNull());
  EXPECT_EQ(StockOf(db(), twinStock_), 3);
  EXPECT_TRUE(StockTest::LineValue(db(), thirteen, "odchulgo").isNull());
  r = ReceiveLine(db(), LoginContext, Listed(ten), 2, t_);
  EXPECT_EQ(r.stock.number, "A-0001");
  EXPECT_TRUE(r.releaseTime.isNull());
  EXPECT_EQ(StockOf(db(), ownStock_), 3);
  EXPECT_EQ(StockOf(db(), makerStock_), 9);
  // The lists show the stock row the receipt took the copies from.
  const Rows lines = KumsuList::LinesOfList(db(), LoginContext, kKey, true);
  for (const Row& line : lines) {
    const QString idx = line.value(KumsuList::kIdx - KumsuList::kIsbn);
    const QString status = line.value(KumsuList::kStockStatus - KumsuList::kIsbn);
    const QString expected = idx == thirteen ? "A-0002" : idx == ten ? "A-0001" : idx == freeLine_ ? "재고아님" : status;
    EXPECT_EQ(status, expected) << idx.toStdString();
  }
  EXPECT_EQ(CancelReceipt(db(), LoginContext, Listed(thirteen)).stock.count, "4");
  EXPECT_EQ(CancelReceipt(db(), LoginContext, Listed(ten)).stock.count, "5");
  EXPECT_EQ(StockOf(db(), twinStock_), 4);
  EXPECT_EQ(StockOf(db(), ownStock_), 5);
}

// A book the office keeps no stock of, released at the other station before it was received here (the
// release popup takes any listed line): the receipt keeps that release, its time and its copies.
TEST_F(ReceiptLogicTest, AReceiptKeepsAReleaseMadeBeforeIt) {
  SqlConnection station2("station2", TestDb::params());
  ASSERT_EQ(ReleaseMng::ReleaseLines(station2, LoginContext, {{Ref(freeLine_), Listed(freeLine_).over, "2"}},
                                     t_.addSecs(-3600))
                .done,
            1);
  const Result r = ReceiveLine(db(), LoginContext, Listed(freeLine_), 1, t_);
  EXPECT_EQ(r.outcome, Outcome::Done);
  EXPECT_EQ(r.releasedCopies, 2);
  EXPECT_EQ(Value(freeLine_, "odipgo"), "2024-03-05 07:08:09");
  EXPECT_EQ(Value(freeLine_, "odipgoamount"), "1");
  EXPECT_EQ(Value(freeLine_, "odchulgo"), "2024-03-05 06:08:09");
  EXPECT_EQ(Value(freeLine_, "odchulgoamount"), "2");
}

TEST_F(ReceiptLogicTest, OnlyLinesAndStockOfTheLoginOffice) {
  // The maker's office sees every office's lines but receives only its own: another's is refused by name.
  StockTest::LoginAs("haneul");
  EXPECT_TRUE(TestKit::ErrorOf([&] { ReceiveLine(db(), LoginContext, Listed(otherLine_), 1, t_); })
                  .startsWith(QStringLiteral("다른 업체의 주문건은(는) 입고할 수 없습니다. 아무것도 입고하지 않았습니다: idx %1 ")
                                  .arg(otherLine_)));
  EXPECT_TRUE(TestKit::ErrorOf([&] { CancelReceipt(db(), LoginContext, Listed(stockLine_)); })
                  .startsWith(QStringLiteral("다른 업체의 주문건은(는) 입고 취소할 수 없습니다.")));
  EXPECT_TRUE(StockTest::LineValue(db(), otherLine_, "odipgo").isNull());
  EXPECT_EQ(StockOf(db(), makerStock_), 9);
  EXPECT_EQ(StockOf(db(), otherStock_), 7);
  // A key that does not go with the row key names no line either.
  StockTest::LoginAs("ofcA");
  EXPECT_EQ(ReceiveLine(db(), LoginContext, {{"od24-0302-100000000", stockLine_}, Listed(stockLine_).over}, 1, t_).outcome,
            Outcome::NotFound);
  EXPECT_EQ(StockOf(db(), ownStock_), 5);
}

TEST_F(ReceiptLogicTest, RefusesCopiesAndRowKeysThatAreNoNumberBeforeAnyChange) {
  const std::pair<int, QString> refused[] = {{0, "입고수량은 1 이상이어야 합니다."}, {-2, "입고수량은 1 이상이어야 합니다."}};
  for (const auto& [copies, message] : refused) {
    try {
      ReceiveLine(db(), LoginContext, Listed(stockLine_), copies, t_);
      ADD_FAILURE() << copies;
    } catch (const AppError& e) {
      EXPECT_EQ(e.message(), message);
    }
  }
  EXPECT_THROW(ReceiveLine(db(), LoginContext, Listed("x1"), 1, t_), AppError);
  EXPECT_TRUE(StockTest::LineValue(db(), stockLine_, "odipgo").isNull());
  EXPECT_EQ(StockOf(db(), ownStock_), 5);
}

TEST_F(ReceiptLogicTest, AFailingStockUpdateLeavesTheLineUnreceived) {
  QSqlQuery q(db().db());
  ASSERT_TRUE(q.exec("create trigger vorevaro_refuses before update on VorevAro for each row "
                     "signal sqlstate '45000' set message_text = 'stock is locked'"));
  struct Drop {
    SqlConnection& db;
    ~Drop() { QSqlQuery(db.db()).exec("drop trigger if exists vorevaro_refuses"); }
  } drop{db()};
  try {
    ReceiveLine(db(), LoginContext, Listed(stockLine_), 1, t_);
    ADD_FAILURE();
  } catch (const AppError& e) {
    EXPECT_TRUE(e.message().contains("stock is locked")) << e.message().toStdString();
  }
  EXPECT_TRUE(StockTest::LineValue(db(), stockLine_, "odipgo").isNull());
  EXPECT_EQ(Value(stockLine_, "odipgoamount"), "0");
  EXPECT_EQ(StockOf(db(), ownStock_), 5);
  EXPECT_FALSE(db().inTransaction());
}

TEST_F(ReceiptLogicTest, TwoStationsReceivingOneLineLowerTheStockOnce) {
  // A third connection holds the stock row, so that both stations are inside their receipt at once.
  SqlConnection holder("receipt-holder", TestDb::params());
  holder.transaction();
  holder.rows("select stock from VorevAro where idx = :i for update", {{":i", ownStock_}});

  std::atomic<int> received{0}, already{0};
  QStringList failures;
  std::mutex failuresLock;
  const TLoginContext login = LoginContext;
  // Both stations listed the line unreceived.
  const Stock::ListedLine listed = Listed(stockLine_);
  auto station = [&](int n) {
    try {
      SqlConnection c(QStringLiteral("receipt-station-%1").arg(n), TestDb::params());
      const Result r = ReceiveLine(c, login, listed, 2, t_);
      (r.outcome == Outcome::Done ? received : already)++;
    } catch (const std::exception& e) {
      std::lock_guard<std::mutex> g(failuresLock);
      failures << ExceptionMessage(e);
    }
  };
  {
    std::jthread a(station, 1), b(station, 2);
    // Both wait on a lock before the holder lets go: one on the stock row, the other on the line.
    int waiting = 0;
    try {
      waiting = StockTest::WaitForWaitingStatements(holder, 2);
      holder.commit();
    } catch (const std::exception& e) {
      ADD_FAILURE() << ExceptionMessage(e).toStdString();
      holder.rollback();
    }
    EXPECT_EQ(waiting, 2);
  }
  EXPECT_EQ(failures, QStringList{});
  EXPECT_EQ(received, 1);
  EXPECT_EQ(already, 1);
  EXPECT_EQ(StockOf(db(), ownStock_), 3);
}

TEST_F(ReceiptLogicTest, BatchReceiptThenCancelRestoresTheStock) {
  const QString second = AddLine(db(), LineSpec{});  // another line of the same stock book
  // Another office's line among them stops the batch before anything is received.
  EXPECT_TRUE(TestKit::ErrorOf([&] {
                ReceiveLines(db(), LoginContext, Listed(QStringList{stockLine_, otherLine_}), t_, StockMode::Lower);
              }).contains(QStringLiteral("idx %1").arg(otherLine_)));
  EXPECT_TRUE(StockTest::LineValue(db(), stockLine_, "odipgo").isNull());
  // A line deleted meanwhile is not found; the others are received.
  const QString gone = AddLine(db(), LineSpec{});
  const std::vector<Stock::ListedLine> listed = Listed(QStringList{stockLine_, freeLine_, gone, second});
  db().exec("delete from OrderDetailMng_2 where idx = :i", {{":i", gone}});
  std::vector<Outcome> seen;
  const auto record = [&](int, const Result& r) { seen.push_back(r.outcome); };
  Stock::ListedBatch b = ReceiveLines(db(), LoginContext, listed, t_, StockMode::Lower, record);
  EXPECT_EQ(b.done, 3);
  ASSERT_EQ(b.gone.size(), 1);
  EXPECT_EQ(b.gone[0].key, gone);
  EXPECT_EQ(seen, (std::vector<Outcome>{Outcome::Done, Outcome::Done, Outcome::NotFound, Outcome::Done}));
  EXPECT_EQ(StockOf(db(), ownStock_), 3);
  EXPECT_EQ(Value(stockLine_, "odipgoamount"), "1");
  EXPECT_EQ(Value(freeLine_, "odchulgoamount"), "1");

  // Received lines are not received again: from the same list they were received since it was read, from a
  // list read now they are received already; each is named.
  b = ReceiveLines(db(), LoginContext, listed, t_, StockMode::Lower);
  EXPECT_EQ(b.done, 0);
  EXPECT_EQ(b.changed.size(), 3);
  b = ReceiveLines(db(), LoginContext, Listed(QStringList{stockLine_, freeLine_, gone, second}), t_, StockMode::Lower);
  EXPECT_EQ(b.done, 0);
  EXPECT_EQ(b.idle.size(), 3);
  EXPECT_EQ(StockOf(db(), ownStock_), 3);

  seen.clear();
  const std::vector<Stock::ListedLine> received = Listed(QStringList{stockLine_, freeLine_, gone, second});
  EXPECT_EQ(CancelLines(db(), LoginContext, received, record).done, 3);
  EXPECT_EQ(seen, (std::vector<Outcome>{Outcome::Done, Outcome::Done, Outcome::NotFound, Outcome::Done}));
  EXPECT_EQ(StockOf(db(), ownStock_), 5);
  EXPECT_EQ(StockOf(db(), makerStock_), 9);
  for (const QString& idx : {stockLine_, freeLine_, second}) {
    EXPECT_TRUE(StockTest::LineValue(db(), idx, "odipgo").isNull());
    EXPECT_TRUE(StockTest::LineValue(db(), idx, "odchulgo").isNull());
    EXPECT_EQ(Value(idx, "odipgoamount"), "0");
    EXPECT_EQ(Value(idx, "odchulgoamount"), "0");
    EXPECT_TRUE(StockTest::LineValue(db(), idx, "odipgostock").isNull());
  }
  // Nothing left to cancel: nothing counted, each named, the stock stays.
  b = CancelLines(db(), LoginContext, Listed(QStringList{stockLine_, freeLine_, second}));
  EXPECT_EQ(b.done, 0);
  EXPECT_EQ(b.idle.size(), 3);
  EXPECT_EQ(StockOf(db(), ownStock_), 5);
}

TEST_F(ReceiptLogicTest, CancelGivesBackWhatTheReceiptTook) {
  // Received without touching the stock: the cancel gives nothing back either.
  EXPECT_EQ(ReceiveLines(db(), LoginContext, Listed(QStringList{stockLine_}), t_, StockMode::Keep).done, 1);
  EXPECT_EQ(StockOf(db(), ownStock_), 5);
  EXPECT_EQ(Value(stockLine_, "odipgostock"), "0");
  EXPECT_EQ(CancelReceipt(db(), LoginContext, Listed(stockLine_)).outcome, Outcome::Done);
  EXPECT_EQ(StockOf(db(), ownStock_), 5);

  // The stored quantity counts, not what a list shows; a receipt stored without the copies it took
  // took its received copies.
  db().exec("update OrderDetailMng_2 set odipgo = '2024-03-01 09:00:00', odipgoamount = 2, odipgostock = NULL "
            " where idx = :i",
            {{":i", stockLine_}});
  const Result r = CancelReceipt(db(), LoginContext, Listed(stockLine_));
  EXPECT_EQ(r.stock.count, "7");
  EXPECT_EQ(StockOf(db(), ownStock_), 7);

  // A release the list shows is cancelled with the receipt; no receipt gives nothing back.
  db().exec("update OrderDetailMng_2 set odchulgo = '2024-03-02 09:00:00', odchulgoamount = 1 where idx = :i",
            {{":i", stockLine_}});
  EXPECT_EQ(CancelReceipt(db(), LoginContext, Listed(stockLine_)).outcome, Outcome::Done);
  EXPECT_TRUE(StockTest::LineValue(db(), stockLine_, "odchulgo").isNull());
  EXPECT_EQ(StockOf(db(), ownStock_), 7);

  // Three copies taken, one of them released since to the school: two come back to the shelf.
  ASSERT_EQ(ReceiveLine(db(), LoginContext, Listed(stockLine_), 3, t_).stock.count, "4");
  db().exec("update OrderDetailMng_2 set odchulgo = '2024-03-06 09:00:00', odchulgoamount = 1 where idx = :i",
            {{":i", stockLine_}});
  EXPECT_EQ(CancelReceipt(db(), LoginContext, Listed(stockLine_)).stock.count, "6");
  // Released whole: none comes back.
  ASSERT_EQ(ReceiveLine(db(), LoginContext, Listed(stockLine_), 2, t_).stock.count, "4");
  db().exec("update OrderDetailMng_2 set odchulgo = '2024-03-06 09:00:00', odchulgoamount = 2 where idx = :i",
            {{":i", stockLine_}});
  EXPECT_EQ(CancelReceipt(db(), LoginContext, Listed(stockLine_)).stock.count, "4");
}

TEST_F(ReceiptLogicTest, AReceiptThatTookStockKeepsItsIsbnUntilCancelled) {
  // Another station's book details editor, opened on the line before it was received.
  const QString otherIsbn = QStringLiteral("9791162540640");
  const QString otherBook = AddStock(db(), "ofcA", otherIsbn, 10, "A-0003");
  SqlConnection editor("bookinfo-station", TestDb::params());
  // A receipt changes none of the book details the editor loaded: its saves write over them unasked.
  FormEdit::Loaded loaded = StockTest::LoadedNow(editor, FormEdit::Table::OrderLineBooks, stockLine_);
  ASSERT_EQ(ReceiveLine(db(), LoginContext, Listed(stockLine_), 2, t_).stock.count, "3");
  EditBookInfo::BookInfo b{"어린 왕자 (개정판)", "생텍쥐페리", "열린책들", "2020", "9800", otherIsbn};
  try {
    EditBookInfo::Save(editor, LoginContext, stockLine_, b, loaded);
    ADD_FAILURE() << "the ISBN of a line whose receipt took stock was changed";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), "입고 때 재고에서 뺀 주문건은 ISBN을 바꿀 수 없습니다. 입고취소 후 ISBN을 고쳐 주세요.");
  }
  EXPECT_EQ(Value(stockLine_, "odisbn"), kInStock);
  EXPECT_EQ(Value(stockLine_, "odtitle"), "어린 왕자");
  // The other texts of a received line may change; the ISBN as stored, however typed, is no change.
  b.isbn = "978-89-329-1724-5 ";
  EditBookInfo::Save(editor, LoginContext, stockLine_, b, loaded);
  EXPECT_EQ(Value(stockLine_, "odtitle"), "어린 왕자 (개정판)");
  EXPECT_EQ(Value(stockLine_, "odisbn"), kInStock);

  // The cancel gives the copies back to the row they came from; then the ISBN may change.
  EXPECT_EQ(CancelReceipt(db(), LoginContext, Listed(stockLine_)).stock.count, "5");
  EXPECT_EQ(StockOf(db(), otherBook), 10);
  b.isbn = otherIsbn;
  EditBookInfo::Save(editor, LoginContext, stockLine_, b, loaded);
  EXPECT_EQ(Value(stockLine_, "odisbn"), otherIsbn);
  EXPECT_EQ(ReceiveLine(db(), LoginContext, Listed(stockLine_), 2, t_).stock.count, "8");
  EXPECT_EQ(StockOf(db(), ownStock_), 5);

  // A receipt that took nothing from the stock leaves the ISBN free.
  ASSERT_EQ(ReceiveLine(db(), LoginContext, Listed(freeLine_), 1, t_).outcome, Outcome::Done);
  b.isbn = "8936434128";
  FormEdit::Loaded free = StockTest::LoadedNow(editor, FormEdit::Table::OrderLineBooks, freeLine_);
  EditBookInfo::Save(editor, LoginContext, freeLine_, b, free);
  EXPECT_EQ(Value(freeLine_, "odisbn"), "8936434128");
}

TEST(ReceiptTexts, Messages) {
  EXPECT_EQ(BatchReceiptQuestion(),
            "일괄 입고처리 합니다.\r\n\r\n일괄입고처리시 재고수량을 MINUS(-) 업데이트 할것인지 \r\n\r\n"
            "여부를 체크확인해 주세요. 진행할까요? ");
  Stock::ListedBatch b;
  b.done = 3;
  EXPECT_EQ(BatchReceiptSummary(b), "일괄입고 3 건 처리 완료!");
  b.done = 0;
  EXPECT_EQ(CancelSummary(b), "0 건 입고 취소.");
  b.changed << FormEdit::ChangedRow{"7", "어린 왕자", {"출고 「2024-03-06 09:00:00」", "출고수량 「2」"}};
  b.idle << FormEdit::ChangedRow{"8", "구름빵", {}} << FormEdit::ChangedRow{"9", "", {}};
  EXPECT_EQ(CancelSummary(b),
            "0 건 입고 취소.\r\r"
            "1 건은 목록을 불러온 뒤에 다른 곳에서 고쳐져 취소하지 않았습니다. 다시 불러와 확인해 주세요:\r\n"
            "idx 7 「어린 왕자」: 출고 「2024-03-06 09:00:00」, 출고수량 「2」\r\r"
            "2 건은 입고도 출고도 되지 않은 주문건이라 취소할 것이 없었습니다:\r\nidx 8 「구름빵」\r\nidx 9");
}
