/*
 * Checks the stock-book logic against a live database through the OfficeTest fixture's db() and
 * LoginContext. It covers sheet uploads in the three UploadMode values, how typed numbers are
 * read, ISBN matching by key or by twin, the add question with its stale check, two connections
 * uploading at once, sheet reading, searches, deletes, the row editor's guarded save and releasing
 * a copy. GridRow builds the rows that Upload and InStock take. Tests that loop over cases call
 * StockTest::CleanDb so that one case's rows don't reach the next. The last test feeds Upload's
 * per-row idx and insertedRow into UploadedState and compares the result with what a fresh load
 * reads.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <thread>

#include "app/FormEdit.h"
#include "platform/AppError.h"
#include "platform/SheetWriter.h"
#include "stock/VorevAroLogic.h"
#include "support/TestKit.h"
#include "StockBookFixture.h"
#include "StockTestUtil.h"

using namespace StockBook;
using StockTest::AddStock;
using StockTest::StockSpec;

namespace {
// A grid row as the sheet load leaves it: stock number, stock, ISBN, title and the rest given.
Row GridRow(const QString& no, const QString& mngcode, const QString& stock, const QString& isbn,
            const QString& title = QStringLiteral("새 책")) {
  // Every column is filled with an empty string first, so indexing by any column constant stays in
  // range and any column not set below reads as empty.
  Row r;
  for (int c = 0; c < kColumnCount; ++c) r << QString();
  r[kNo] = no;
  r[kMngcode] = mngcode;
  r[kStock] = stock;
  r[kIsbn] = isbn;
  r[kTitle] = title;
  return r;
}
}  // namespace

// Adds the Stock helper to OfficeTest. Uploads here land under office ofcA until a test switches
// login with StockTest::LoginAs.
class StockLogicTest : public StockTest::OfficeTest {
 protected:
  // Stock number and copies of the office's rows of an ISBN, "mngcode:stock" joined by blanks.
  QString Stock(const QString& office, const QString& isbn) {
    // Ordering by idx lists rows in insertion order. An office with no row for the ISBN gives an
    // empty string, and several rows give several blank-separated pairs.
    QStringList out;
    for (const Row& r : db().rows("select mngcode, stock from VorevAro where officecode = :o and isbn = :i order by idx",
                                  {{":o", office}, {":i", isbn}}))
      out << r[0] + ":" + r[1];
    return out.join(' ');
  }
};

// The default stock row has 5 copies of 9788932917245. Replace sets copies to the sheet's 3, then
// 3 again. Add gives 5+3=8, then 11, and the new ISBN goes from 2 to 4. NumberOnly keeps the 5
// copies. Every mode takes the sheet's stock number S-1, and the third row's blank ISBN is skipped
// both times.
TEST_F(StockLogicTest, UploadingTheSameSheetTwiceInEachMode) {
  struct Case {
    UploadMode mode;
    QString afterFirst, afterSecond;  // the stocked ISBN (5 copies before), then the new one
  };
  const Case cases[] = {
      {UploadMode::Replace, "S-1:3|S-2:2", "S-1:3|S-2:2"},
      {UploadMode::Add, "S-1:8|S-2:2", "S-1:11|S-2:4"},
      {UploadMode::NumberOnly, "S-1:5|S-2:2", "S-1:5|S-2:2"},
  };
  for (const Case& c : cases) {
    // The mode's integer value names the failing case in gtest's output.
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Each mode starts from an empty table, so copies added by an earlier mode don't carry over.
    StockTest::CleanDb();
    StockSpec s;
    // The stock number OLD is expected to give way to S-1 in every mode.
    s.mngcode = "OLD";
    AddStock(db(), s);
    const Rows sheet{GridRow("1", "S-1", "3", "9788932917245"), GridRow("2", "S-2", "2", "9791162540640"),
                     GridRow("3", "S-3", "1", "  ")};
    // FixedTime makes the stored regdate predictable.
    UploadCounts counts = Upload(db(), LoginContext, sheet, c.mode, StockTest::FixedTime());
    EXPECT_EQ(CountsText(counts), "신규 1 / 업데이트 1 / skip 1 건");
    EXPECT_EQ(Stock("ofcA", "9788932917245") + "|" + Stock("ofcA", "9791162540640"), c.afterFirst);
    counts = Upload(db(), LoginContext, sheet, c.mode, StockTest::FixedTime());
    EXPECT_EQ(CountsText(counts), "신규 0 / 업데이트 2 / skip 1 건");
    EXPECT_EQ(Stock("ofcA", "9788932917245") + "|" + Stock("ofcA", "9791162540640"), c.afterSecond);
    // The second upload finds the row the first one inserted, so there are still only two rows.
    EXPECT_EQ(StockTest::StockRowCount(db()), 2);
  }
}

TEST_F(StockLogicTest, UploadInsertsWithTheRowsValues) {
  // The 250-character title is stored cut to 200 characters and the 60-character publisher to 50.
  // Blanks around the ISBN, author, cover, pubdate and memo are trimmed. The price 1,234.50 loses
  // its grouping and its trailing zero, and the empty won price, ratio and purchase price are
  // stored as 0.
  Row r = GridRow("1", "N-1", "4", " 9780747532699 ", QString(250, QChar(u'가')));
  r[kGrade] = "청소년";
  r[kCategory] = "소설";
  r[kAge] = "14~16";
  r[kAuthor] = " J. K. Rowling ";
  r[kPublisher] = QString(60, 'B');
  r[kCover] = " SC ";
  r[kPubdate] = " 1997 ";
  r[kPriceUnit] = "USD";
  r[kPrice] = "1,234.50";
  r[kPriceKrw] = "";
  r[kKrwRatio] = "";
  r[kMaeipRate] = "80";
  r[kMaeipPrice] = "";
  r[kMemo] = " ALA수상작 ";
  const UploadCounts counts = Upload(db(), LoginContext, {r}, UploadMode::Replace, StockTest::FixedTime());
  EXPECT_EQ(counts.inserted, 1);
  const Rows stored = db().rows(
      "select mngcode, stock, grade, category, age, isbn, char_length(title), author, publisher, pubdate, price_unit, "
      " price, pricekrw, krwratio, maeip_rate, maeip_price, memo1, cover, mngid, officecode, regdate from VorevAro");
  ASSERT_EQ(stored.size(), 1);
  // mngid and officecode come from LoginContext, not from the row.
  EXPECT_EQ(stored[0], (Row{"N-1", "4", "청소년", "소설", "14~16", "9780747532699", "200", "J. K. Rowling",
                            QString(50, 'B'), "1997", "USD", "1234.5", "0", "0", "80", "0", "ALA수상작", "SC", "user1",
                            "ofcA", "2024-03-05 07:08:09"}));
  // An ISBN given with blanks around it is found again.
  Upload(db(), LoginContext, {GridRow("1", "N-2", "1", "9780747532699 ")}, UploadMode::Add, StockTest::FixedTime());
  // Add mode adds the 1 copy to the stored 4, giving 5, and the stock number becomes N-2.
  EXPECT_EQ(Stock("ofcA", "9780747532699"), "N-2:5");
}

// Another office's row of the same ISBN is not matched. The maker office inserts its own row, and
// ofcB's 5 copies stay as they were.
TEST_F(StockLogicTest, TheMakersOfficeUploadsIntoItsOwnStock) {
  StockSpec s;
  s.office = "ofcB";
  AddStock(db(), s);
  StockTest::LoginAs(kMakerOffice);
  const UploadCounts counts =
      Upload(db(), LoginContext, {GridRow("1", "H-1", "2", "9788932917245")}, UploadMode::Replace, StockTest::FixedTime());
  EXPECT_EQ(counts.inserted, 1);
  EXPECT_EQ(counts.updated, 0);
  EXPECT_EQ(Stock("haneul", "9788932917245"), "H-1:2");
  EXPECT_EQ(Stock("ofcB", "9788932917245"), "A-0001:5");
}

// The refusal names the row by its "no" cell (7), not by its place in the sheet (third). The two
// good rows ahead of it are not stored either: the stocked row keeps 5 copies and the table keeps
// one row.
TEST_F(StockLogicTest, ABadNumberStoresNothingAndNamesItsRow) {
  AddStock(db(), StockSpec{});
  struct Case {
    int col;
    QString value, message;
  };
  const Case cases[] = {
      {kStock, "3권", "no 7 : 재고수량 칸에는 정수만 넣을 수 있습니다: 3권"},
      {kPriceKrw, "만원", "no 7 : (\\)원화가격 칸에는 숫자만 넣을 수 있습니다: 만원"},
      {kPrice, "12,50", "no 7 : 외화가격 칸에는 숫자만 넣을 수 있습니다: 12,50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.toStdString());
    Row bad = GridRow("7", "B-1", "1", "9791162540640");
    // Only one cell is bad in each case. The copies 3권 aren't an integer, and 12,50 has a comma
    // that isn't a thousands group.
    bad[c.col] = c.value;
    try {
      Upload(db(), LoginContext, {GridRow("6", "S-1", "9", "9788932917245"), GridRow("1", "N-1", "1", "9788936434120"), bad},
             UploadMode::Replace, StockTest::FixedTime());
      ADD_FAILURE() << "stored";
    } catch (const AppError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
    EXPECT_EQ(Stock("ofcA", "9788932917245"), "A-0001:5");
    EXPECT_EQ(StockTest::StockRowCount(db()), 1);
  }
  // An update in mode 2 reads no copies.
  Row numberOnly = GridRow("1", "S-9", "몇 권", "9788932917245");
  // NumberOnly never parses the copies cell, so "몇 권" passes. Only the stock number changes to
  // S-9, and the copies stay 5.
  EXPECT_EQ(Upload(db(), LoginContext, {numberOnly}, UploadMode::NumberOnly, StockTest::FixedTime()).updated, 1);
  EXPECT_EQ(Stock("ofcA", "9788932917245"), "S-9:5");
}

// Each case starts from an empty table and expects either the stored "isbn:stock:price" or the
// refusal text.
TEST_F(StockLogicTest, SheetCellsAsAClerkPastesThem) {
  // Blanks of every kind around an ISBN, copies with grouped thousands, and a price with more
  // decimals than the column keeps (refused, never rounded).
  struct Case {
    QString isbn, stock, price;
    QString stored;  // "isbn:stock:price" of the one row, or the upload's message
  };
  const Case cases[] = {
      {QString(QChar(0xA0)), "1", "", "skip"},
      {QStringLiteral("\u3000 9788932917245\u00a0\u200b"), "2", "", "9788932917245:2:0"},
      {"9788932917245", "1,000", "1,234.50", "9788932917245:1000:1234.5"},
      {"9788932917245", "1,00", "", "no 1 : 재고수량 칸에는 정수만 넣을 수 있습니다: 1,00"},
      {"9788932917245", "1", "12.345", "no 1 : 외화가격: '12.345' 소수 둘째 자리까지만 저장할 수 있습니다"},
      {"9788932917245", "1", "12.340", "9788932917245:1:12.34"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.isbn.toStdString() + " " + c.stock.toStdString() + " " + c.price.toStdString());
    StockTest::CleanDb();
    Row r = GridRow("1", "S-1", c.stock, c.isbn);
    r[kPrice] = c.price;
    QString got;
    try {
      const UploadCounts counts = Upload(db(), LoginContext, {r}, UploadMode::Replace, StockTest::FixedTime());
      // A successful insert leaves got empty, and it is then filled from the stored row.
      if (counts.skipped == 1) got = "skip";
    } catch (const AppError& e) {
      got = e.message();
    }
    const Rows stored = db().rows("select isbn, stock, price from VorevAro");
    // Joining isbn, stock and price with ':' gives the same form as the expected text.
    if (got.isEmpty() && stored.size() == 1) got = stored[0].join(':');
    EXPECT_EQ(got, c.stored);
    // A skipped or refused row leaves the table empty.
    if (c.stored == "skip" || c.stored.startsWith("no ")) {
      EXPECT_EQ(stored.size(), 0);
    }
  }
}

// A stock sheet's copies and prices as a clerk types them, through the upload: the stored row, or the
// refusal naming the row, with nothing stored.
TEST_F(StockLogicTest, UploadedCopiesAndPricesAreNeverBelowZero) {
  // Each typed text is tried in each of three columns. -5 is refused everywhere. 1e3 and
  // 2147483648 are refused for copies (not an integer, above int range) but stored as 1000 and
  // 2147483648 in both price columns.
  const struct {
    const char* typed;
    QString stock, priceKrw, price;  // stored, or the message
  } cases[] = {
      {"-5", QStringLiteral("no 1 : 재고수량 칸의 값이 너무 작습니다 (0부터): -5"),
       QStringLiteral("no 1 : (\\)원화가격 칸의 값이 너무 작습니다 (0부터): -5"),
       QStringLiteral("no 1 : 외화가격 칸의 값이 너무 작습니다 (0부터): -5")},
      {"0", "0", "0", "0"},
      {" 5 ", "5", "5", "5"},
      {"1,000", "1000", "1000", "1000"},
      {"1e3", QStringLiteral("no 1 : 재고수량 칸에는 정수만 넣을 수 있습니다: 1e3"), "1000", "1000"},
      {"12,34", QStringLiteral("no 1 : 재고수량 칸에는 정수만 넣을 수 있습니다: 12,34"),
       QStringLiteral("no 1 : (\\)원화가격 칸에는 숫자만 넣을 수 있습니다: 12,34"),
       QStringLiteral("no 1 : 외화가격 칸에는 숫자만 넣을 수 있습니다: 12,34")},
      {"2147483648", QStringLiteral("no 1 : 재고수량 칸의 값이 너무 큽니다 (2147483647까지): 2147483648"),
       "2147483648", "2147483648"},
  };
  for (const auto& c : cases)
    for (const auto& [column, stored] : {std::pair{kStock, "stock"}, {kPriceKrw, "pricekrw"}, {kPrice, "price"}}) {
      // Each column and text pair starts from an empty table.
      StockTest::CleanDb();
      Row r = GridRow("1", "S-1", "2", "9788932917245");
      r[column] = QString::fromUtf8(c.typed);
      // Picks the expected copies, won price or foreign price for the column under test.
      const QString expected = column == kStock ? c.stock : column == kPriceKrw ? c.priceKrw : c.price;
      QString got;
      try {
        EXPECT_EQ(Upload(db(), LoginContext, {r}, UploadMode::Replace, StockTest::FixedTime()).inserted, 1);
        // Multiplying by 1e0 turns each column into a floating value, so integer and decimal
        // columns print alike, for example 1000 with no trailing decimals.
        got = db().scalar(QStringLiteral("select %1 * 1e0 from VorevAro").arg(QLatin1String(stored))).toString();
      } catch (const AppError& e) {
        got = e.message();
        // A refusal must come with nothing stored.
        EXPECT_EQ(StockTest::StockRowCount(db()), 0) << c.typed;
      }
      EXPECT_EQ(got, expected) << stored << " " << c.typed;
    }
  // Added to copies in stock, a negative count would take them away without a word.
  StockTest::CleanDb();
  // Stores 4 copies, so that the Add below would otherwise bring them to -1.
  Upload(db(), LoginContext, {GridRow("1", "S-1", "4", "9788932917245")}, UploadMode::Replace, StockTest::FixedTime());
  EXPECT_EQ(TestKit::ErrorOf([&] {
              Upload(db(), LoginContext, {GridRow("1", "S-2", "-5", "9788932917245")}, UploadMode::Add,
                     StockTest::FixedTime());
            }),
            QStringLiteral("no 1 : 재고수량 칸의 값이 너무 작습니다 (0부터): -5"));
  // The refused Add leaves both the 4 copies and the stock number S-1.
  EXPECT_EQ(Stock("ofcA", "9788932917245"), "S-1:4");
}

// In both cases the fourth sheet row is skipped (its idx is 0). The ISBN-10 89-329-1724-8 finds
// its 978 twin stored with a trailing blank, and 0-201-61622-X finds the lowercase x row. Both go
// from 5 to 6 copies, and the 979-10 ISBN is inserted.
TEST_F(StockLogicTest, AnIsbnIsInStockByItsKeyOrItsTwinAsTheServerFindsThem) {
  // Stored the old ways (a trailing blank, a small x) and, in the second case, beside an ISBN that is more
  // than ASCII, so that the server compares; the sheet's ISBNs written with hyphens or as the twin.
  struct Case {
    QStringList stored;
  };
  const Case cases[] = {
      {{"9788932917245 ", "020161622x"}},
      {{"9788932917245 ", "020161622x", "ISBN-É1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.join('|').toStdString());
    StockTest::CleanDb();
    QStringList idx;
    for (const QString& isbn : c.stored) {
      StockSpec s;
      s.isbn = isbn;
      // AddStock returns the new row's idx as text, and the checks below convert it with
      // toLongLong.
      idx << AddStock(db(), s);
    }
    const UploadCounts counts =
        Upload(db(), LoginContext,
               {GridRow("1", "S-1", "1", "89-329-1724-8"), GridRow("2", "S-2", "1", "0-201-61622-X"),
                GridRow("3", "S-3", "1", "979-10-90636-07-1"), GridRow("4", "S-4", "1", "isbn-e1")},
               UploadMode::Add, StockTest::FixedTime());
    EXPECT_EQ(CountsText(counts), "신규 1 / 업데이트 2 / skip 1 건");
    EXPECT_EQ(StockTest::StockValue(db(), idx[0], "stock"), "6");
    EXPECT_EQ(StockTest::StockValue(db(), idx[1], "stock"), "6");
    // A 979-10 ISBN has no twin: a new row under its key.
    const QString added = db().scalar("select idx from VorevAro where isbn = '9791090636071'").toString();
    ASSERT_FALSE(added.isEmpty());
    // The stored rows plus the one new 979-10 row.
    EXPECT_EQ(StockTest::StockRowCount(db()), c.stored.size() + 1);
    // Each row knows the stock row it went into.
    EXPECT_EQ(counts.idx, (std::vector<qint64>{idx[0].toLongLong(), idx[1].toLongLong(), added.toLongLong(), 0}));
  }
}

// The rows run in order, each seeing the ones before. Row 1 inserts the 979 book with 1 copy. Rows
// 2 and 3 add 2 and 3 to the stored 5, giving 10 under S-3. Row 4, written with hyphens, adds 4 to
// row 1's copy, giving 5 under S-4: one new and three updated in all.
TEST_F(StockLogicTest, EachRowKnowsItsStockRowAlsoWhenARowRepeatsItsBook) {
  StockSpec s;
  const QString prince = AddStock(db(), s);
  // The same book twice in one sheet (as its ISBN-13 and its ISBN-10), and a new one twice: each row
  // by itself, the second seeing the first.
  const UploadCounts counts =
      Upload(db(), LoginContext,
             {GridRow("1", "S-1", "1", "9791162540640"), GridRow("2", "S-2", "2", "9788932917245"),
              GridRow("3", "S-3", "3", "8932917248"), GridRow("4", "S-4", "4", "979-11-6254-064-0")},
             UploadMode::Add, StockTest::FixedTime());
  EXPECT_EQ(CountsText(counts), "신규 1 / 업데이트 3 / skip 0 건");
  const qint64 cloud = db().scalar("select idx from VorevAro where isbn = '9791162540640'").toLongLong();
  EXPECT_EQ(counts.idx, (std::vector<qint64>{cloud, prince.toLongLong(), prince.toLongLong(), cloud}));
  EXPECT_EQ(Stock("ofcA", "9788932917245"), "S-3:10");
  EXPECT_EQ(Stock("ofcA", "9791162540640"), "S-4:5");
  // What the office keeps, looked up as the add question asks it; a row without ISBN (or with ten
  // characters that are no ISBN) cannot be looked for.
  const SameRow::Found found =
      InStock(db(), LoginContext,
              {GridRow("1", "", "", "8932917248"), GridRow("2", "", "", "없음"), GridRow("3", "", "", "9788936434120"),
               GridRow("4", "", "", " 979-11-6254-064-0 "), GridRow("5", "", "", "893291724X")});
  // Index 0 is the ISBN-10 twin of a stocked book, and index 3 is the hyphenated 979 ISBN with
  // blanks. The book 9788936434120 isn't stocked, so index 2 is in neither list.
  EXPECT_EQ(found.stored(), (QList<int>{0, 3}));
  EXPECT_EQ(found.unfindable, (QList<int>{1, 4}));
  // The lookup is per login office, so ofcB finds none of ofcA's books.
  StockTest::LoginAs("ofcB");
  EXPECT_TRUE(InStock(db(), LoginContext, {GridRow("1", "", "", "8932917248")}).stored().isEmpty());
}

// The last Upload argument is the count of stocked rows the clerk was shown. Station 1 saw 0, but
// station 2 has since stored the book, so the Add is refused and the copies stay 2. With 1 passed,
// the same Add succeeds and brings them to 4.
TEST_F(StockLogicTest, AnAddBehindAnotherStationsUploadOfTheSameBooksIsRefused) {
  const Rows sheet{GridRow("1", "S-1", "2", "9788932917245")};
  // Station 1 asks: nothing in stock. Station 2 uploads the book meanwhile.
  const QList<int> seen = InStock(db(), LoginContext, sheet).stored();
  ASSERT_TRUE(seen.isEmpty());
  {
    // The inner block closes station 2's connection before station 1 uploads again.
    SqlConnection station2("station2", TestDb::params());
    EXPECT_EQ(Upload(station2, LoginContext, sheet, UploadMode::Add, StockTest::FixedTime()).inserted, 1);
  }
  EXPECT_EQ(TestKit::ErrorOf([&] {
              Upload(db(), LoginContext, sheet, UploadMode::Add, StockTest::FixedTime(), {}, {}, static_cast<int>(seen.size()));
            }),
            StockedMeanwhileText());
  EXPECT_EQ(Stock("ofcA", "9788932917245"), "S-1:2");
  // Asked again with the book in view, the clerk may add it.
  EXPECT_EQ(Upload(db(), LoginContext, sheet, UploadMode::Add, StockTest::FixedTime(), {}, {}, 1).updated, 1);
  EXPECT_EQ(Stock("ofcA", "9788932917245"), "S-1:4");
}

// Station 2 must not insert a second row while station 1 holds its uncommitted one. It is expected
// to wait and then update station 1's row: 2+2=4 copies, no insert and no error.
TEST_F(StockLogicTest, TwoStationsUploadingTheSameNewIsbnStoreItOnce) {
  const Rows sheet{GridRow("1", "S-1", "2", "9788932917245")};
  // The thread gets its own copy of the login context.
  const TLoginContext second = LoginContext;
  std::atomic<bool> secondDone{false};
  UploadCounts secondCounts;
  QString secondError;
  std::thread station2;
  // Counts the server sessions in the 'User lock' state, meaning a session blocked on a named
  // lock, and read through station 1's connection.
  auto waitingForLock = [&] {
    return db().scalar("select count(*) from information_schema.processlist where state = 'User lock'").toInt() > 0;
  };
  // Station 1 has stored the ISBN, not yet committed, when station 2 uploads the same sheet.
  const UploadCounts first = Upload(db(), LoginContext, sheet, UploadMode::Add, StockTest::FixedTime(),
                                    [&](int, const UploadCounts&) {
    // This callback runs inside station 1's upload, so station 2 starts while station 1's row is
    // still uncommitted.
    station2 = std::thread([&] {
      {
        SqlConnection c("station2", TestDb::params());
        try {
          secondCounts = Upload(c, second, sheet, UploadMode::Add, StockTest::FixedTime());
        } catch (const AppError& e) {
          secondError = e.message();
        }
      }
      secondDone = true;
    });
    // The callback returns once station 2 is done, is seen waiting on the lock, or 10 seconds have
    // passed, so station 1's commit can't come before station 2 reaches the lock.
    QElapsedTimer t;
    t.start();
    while (!secondDone && !waitingForLock() && t.elapsed() < 10000) QThread::msleep(20);
  });
  // Joined only after station 1's Upload has returned, so station 2 can finish behind station 1's
  // committed row.
  station2.join();
  EXPECT_EQ(secondError, "");
  EXPECT_EQ(first.inserted, 1);
  EXPECT_EQ(secondCounts.updated, 1);
  EXPECT_EQ(secondCounts.inserted, 0);
  EXPECT_EQ(Stock("ofcA", "9788932917245"), "S-1:4");
}

TEST_F(StockLogicTest, NumbersAsTyped) {
  // NumberValue reads an empty text as 0 and allows a minus sign. Commas are accepted only as
  // groups of three digits before the point, so "12,5" and "1,23,456" throw, as do a second point
  // and a currency sign.
  const std::pair<QString, double> good[] = {{"", 0}, {" 12.5 ", 12.5}, {"1,234.00", 1234}, {"-1,000", -1000}, {"7", 7}};
  for (const auto& [text, value] : good) EXPECT_DOUBLE_EQ(NumberValue("가격", text), value) << text.toStdString();
  for (const char* text : {"12,5", "1,23,456", "abc", "1.2.3", "$12"}) EXPECT_THROW(NumberValue("가격", text), AppError) << text;
}

TEST_F(StockLogicTest, SheetRowsWithoutStockNumberAreLeftOut) {
  // A header row and three data rows. The middle data row has no stock number and is expected to
  // be left out.
  const QString file = TestKit::TempDir() + "/재고.xlsx";
  QList<QStringList> rows{{"재고번호", "재고수량", "등급", "분야", "나이", "도서명", "저자", "출판사", "ISBN13", "표지",
                           "출판년도", "화페단위", "외화가격", "원화가격", "원화환율", "매입률", "매입가", "비고", "idx"}};
  rows << QStringList{"S-1", "3", "아동", "동화", "7~8", "어린 왕자", "생텍쥐페리", "열린책들", "9788932917245", "HC",
                      "2015", "", "", "9800", "", "70", "6860", "", "77"};
  rows << QStringList{"", "9", "", "", "", "번호 없는 책", "", "", "9791162540640"};
  rows << QStringList{"S-3", "1", "", "", "", "과학 탐험대", "", "", "9788936434120"};
  SheetWriter::write(file, rows, {8});
  std::vector<int> seen;
  // The callback gets the sheet row number (the header is row 1), the total of 4 rows with the
  // header, and the count loaded so far. It fires only for loaded rows, so 21 is sheet row 2 as
  // the first loaded row and 42 is sheet row 4 as the second.
  const Rows grid = ReadStockSheet(file, [&](int sheetRow, int sheetRows, int loaded) {
    EXPECT_EQ(sheetRows, 4);
    seen.push_back(sheetRow * 10 + loaded);
  });
  EXPECT_EQ(seen, (std::vector<int>{21, 42}));
  ASSERT_EQ(grid.size(), 2);
  // Each loaded row is widened to kColumnCount cells, whatever the sheet's column count.
  ASSERT_EQ(grid[0].size(), kColumnCount);
  EXPECT_EQ(grid[0][kMngcode], "S-1");
  EXPECT_EQ(grid[0][kIsbn], "9788932917245");
  EXPECT_EQ(grid[0][kMaeipPrice], "6860");
  EXPECT_EQ(grid[0][kIdx], "");  // a sheet never names a stored row
  EXPECT_EQ(grid[1][kTitle], "과학 탐험대");
  // A missing file throws an AppError rather than returning an empty grid.
  EXPECT_THROW(ReadStockSheet(TestKit::TempDir() + "/없는파일.xlsx"), AppError);
}

TEST_F(StockLogicTest, SearchesAndTheirChecks) {
  // Three ofcA rows whose pubdate is a year, a year and month, or a full date, plus one ofcB copy
  // of the third book.
  StockSpec s;
  s.pubdate = "2015";
  AddStock(db(), s);
  s.isbn = "9791162540640";
  s.title = "구름빵";
  s.pubdate = "201107";
  AddStock(db(), s);
  s.isbn = "9788936434120";
  s.title = "과학 탐험대";
  s.pubdate = "20200315";
  AddStock(db(), s);
  s.office = "ofcB";
  AddStock(db(), s);

  Criteria c;
  // CheckCriteria returns an empty result when the criteria can be searched. With nothing ticked
  // it gives a message, and with a box ticked but its value empty it names that field.
  EXPECT_EQ(CheckCriteria(c)->message, "최소 1개의 조건을 체크해주세요");
  c.byTitle = true;
  EXPECT_EQ(CheckCriteria(c)->field, Field::Title);
  c.title = "왕자";
  EXPECT_FALSE(CheckCriteria(c));
  Rows rows = Search(db(), LoginContext, c);
  ASSERT_EQ(rows.size(), 1);
  // Search rows start at the stock number column, so columns are read at their constant minus
  // kMngcode.
  EXPECT_EQ(rows[0].size(), kColumnCount - kMngcode);
  EXPECT_EQ(rows[0][kTitle - kMngcode], "어린 왕자");
  // Prices come back as text with two decimals.
  EXPECT_EQ(rows[0][kPrice - kMngcode], "0.00");

  c = {};
  c.byIsbn = true;
  c.isbn = " 8932917248 ";  // the ISBN-10 finds the ISBN-13
  EXPECT_EQ(Search(db(), LoginContext, c).size(), 1);

  c = {};
  c.byPubdate = true;
  // A partial pubdate counts as matching when the range meets any day it covers. The 2015-06 range
  // falls in the year 2015, and the second range touches 2011-07. 2020-03-16 onward misses the
  // full date 20200315. The wide range finds all three ofcA rows but not the ofcB one.
  const std::tuple<QDate, QDate, int> ranges[] = {
      {QDate(2015, 6, 1), QDate(2015, 6, 30), 1},    // inside the year 2015
      {QDate(2011, 7, 31), QDate(2011, 8, 1), 1},    // the last day of 2011-07
      {QDate(2020, 3, 16), QDate(2020, 12, 31), 0},  // the day after
      {QDate(2010, 1, 1), QDate(2020, 3, 15), 3},
  };
  for (const auto& [from, to, n] : ranges) {
    c.pubFrom = from;
    c.pubTo = to;
    EXPECT_EQ(Search(db(), LoginContext, c).size(), n) << from.toString().toStdString();
  }

  // ListAll gives only the login office's rows, sorted by title. The maker office's list below
  // also includes ofcB's row.
  rows = ListAll(db(), LoginContext);
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0][kTitle - kMngcode], "과학 탐험대");  // by title
  StockTest::LoginAs(kMakerOffice);
  EXPECT_EQ(ListAll(db(), LoginContext).size(), 4);
}

TEST_F(StockLogicTest, DeletesNameTheLoginOffice) {
  const QString mine = AddStock(db(), StockSpec{});
  StockSpec other;
  other.office = "ofcB";
  const QString theirs = AddStock(db(), other);
  AddStock(db(), other);
  // Each over the row as listed: another office's is refused by name, one deleted already is named.
  FormEdit::LoadedRows listed;
  // The rows are listed as the maker office, so listed also holds ofcB's row for the refusal
  // below.
  StockTest::LoginAs(kMakerOffice);
  ListAll(db(), LoginContext, &listed);
  StockTest::LoginAs("ofcA");
  QList<FormEdit::RowWrite> rows{{listed.value(theirs), {}, true}};
  EXPECT_TRUE(TestKit::ErrorOf([&] { DeleteRows(db(), LoginContext, rows); })
                  .startsWith(QStringLiteral("다른 업체의 재고 도서은(는) 삭제할 수 없습니다.")));
  rows = {{listed.value(mine), {}, true}};
  // The first delete of ofcA's row reports it under stored, and the repeat reports the same index
  // under gone, since the row no longer exists.
  EXPECT_EQ(DeleteRows(db(), LoginContext, rows).stored, QList<int>{0});
  rows = {{listed.value(mine), {}, true}};
  EXPECT_EQ(DeleteRows(db(), LoginContext, rows).gone, QList<int>{0});
  EXPECT_EQ(StockTest::StockRowCount(db()), 2);
  StockTest::LoginAs("ofcB");
  // ofcB deletes both of its rows. The return value is the count deleted, which leaves the table
  // empty.
  EXPECT_EQ(DeleteAll(db(), LoginContext, OfficeRowCount(db(), LoginContext)), 2);
  EXPECT_EQ(StockTest::StockRowCount(db()), 0);
}

TEST_F(StockLogicTest, EditorStoresOnlyWhatItLoaded) {
  StockSpec s;
  s.price = 1234.5;
  const QString idx = AddStock(db(), s);
  FormEdit::Loaded state;
  // StoredRow fills state with what was loaded and returns the values as the form shows them: the
  // price grouped with two decimals, the won price as 9800.
  const ColumnValues loaded = *StoredRow(db(), LoginContext, idx, &state);
  EXPECT_EQ(loaded.value("price"), "1,234.50");
  EXPECT_EQ(loaded.value("pricekrw"), "9800");

  ColumnValues edited = loaded;
  edited["stock"] = " 7 ";
  edited["price"] = "1,234.50";
  edited["price_unit"] = "USD";
  edited["pubdate"] = "";
  edited["pricekrw"] = "12,000";
  // The saved values are parsed: " 7 " gives 7, "12,000" gives 12000, and the price goes back to
  // 1234.5. An empty pubdate is stored empty.
  EXPECT_EQ(SaveRow(db(), LoginContext, idx, state, edited), FormEdit::Written::Stored);
  EXPECT_EQ(StockTest::StockValue(db(), idx, "stock"), "7");
  EXPECT_EQ(StockTest::StockValue(db(), idx, "price"), "1234.5");
  EXPECT_EQ(StockTest::StockValue(db(), idx, "price_unit"), "USD");
  EXPECT_EQ(StockTest::StockValue(db(), idx, "pubdate"), "");
  EXPECT_EQ(StockTest::StockValue(db(), idx, "pricekrw"), "12000");

  // Stored elsewhere since loaded: loaded again, it stores.
  db().exec("update VorevAro set stock = 2 where idx = :i", {{":i", idx}});
  edited["title"] = "덮어쓸 제목";
  FormEdit::Loaded again;
  StoredRow(db(), LoginContext, idx, &again);
  EXPECT_EQ(SaveRow(db(), LoginContext, idx, again, edited), FormEdit::Written::Stored);
  // Not loaded again: the clerk is asked, naming what changed; on 아니오 nothing is written and the form
  // keeps the state it loaded.
  db().exec("update VorevAro set stock = 1 where idx = :i", {{":i", idx}});
  edited["title"] = "늦은 제목";
  const FormEdit::Loaded seen = again;
  QStringList asked;
  const auto no = [&](const QString& q) {
    asked << q;
    return false;
  };
  EXPECT_EQ(SaveRow(db(), LoginContext, idx, again, edited, 0, std::nullopt, no), FormEdit::Written::Declined);
  EXPECT_EQ(asked, QStringList{QStringLiteral("이 재고 도서을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: idx %1 「덮어쓸 제목」\r\n"
                                              "고친 칸: 재고수량 「1」\r\n저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")
                                   .arg(idx)});
  // A declined save leaves the loaded state as it was, so the next save still sees the change made
  // elsewhere.
  EXPECT_EQ(again, seen);
  EXPECT_EQ(StockTest::StockValue(db(), idx, "title"), "덮어쓸 제목");
  EXPECT_EQ(StockTest::StockValue(db(), idx, "stock"), "1");

  // Numbers that are no numbers fail before anything is written.
  FormEdit::Loaded currentState;
  ColumnValues bad = *StoredRow(db(), LoginContext, idx, &currentState);
  const ColumnValues current = bad;
  // Each bad number throws before any column is written, so the stock stays 1.
  bad["stock"] = "7권";
  EXPECT_THROW(SaveRow(db(), LoginContext, idx, currentState, bad), AppError);
  bad["stock"] = "7";
  bad["krwratio"] = "환율";
  try {
    SaveRow(db(), LoginContext, idx, currentState, bad);
    ADD_FAILURE();
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), "원화환율 칸에는 숫자만 넣을 수 있습니다: 환율");
  }
  EXPECT_EQ(StockTest::StockValue(db(), idx, "stock"), "1");
  db().exec("delete from VorevAro");
  // Once the row is deleted, StoredRow returns nothing and SaveRow's error names the row by its
  // idx and loaded title.
  EXPECT_FALSE(StoredRow(db(), LoginContext, idx));
  EXPECT_EQ(TestKit::ErrorOf([&] { SaveRow(db(), LoginContext, idx, currentState, current); }),
            QStringLiteral("수정할 재고 도서이(가) 없습니다: idx %1 「덮어쓸 제목」. 다른 곳에서 삭제되었습니다. 아무것도 저장하지 않았습니다.").arg(idx));
}

// Unlike the upload, the editor keeps a negative stock and refuses an empty one. An empty won
// price is stored as 0, and 1e3 and 2147483648 pass only for the won price.
TEST_F(StockLogicTest, EditorNumbersAreDecimalTrimmedAndGrouped) {
  const QString idx = AddStock(db(), StockSpec());
  const struct {
    const char* typed;
    QString stock;     // stored, or the message
    QString priceKrw;  // the same for the won price
  } cases[] = {
      {"$12", QStringLiteral("재고수량 칸에는 정수만 넣을 수 있습니다: $12"),
       QStringLiteral("(\\)원화가격 칸에는 숫자만 넣을 수 있습니다: $12")},
      {" 5 ", "5", "5"},
      {"1,000", "1000", "1000"},
      {"2147483648", QStringLiteral("재고수량 칸의 값이 너무 큽니다 (2147483647까지): 2147483648"), "2147483648"},
      {"abc", QStringLiteral("재고수량 칸에는 정수만 넣을 수 있습니다: abc"),
       QStringLiteral("(\\)원화가격 칸에는 숫자만 넣을 수 있습니다: abc")},
      {"", QStringLiteral("재고수량 칸이 비어 있습니다. 숫자를 입력하세요."), "0"},
      // The stock keeps its sign (receipts take it below 0); a price never goes below 0.
      {"-5", "-5", QStringLiteral("(\\)원화가격 칸의 값이 너무 작습니다 (0부터): -5")},
      {"0", "0", "0"},
      {"1e3", QStringLiteral("재고수량 칸에는 정수만 넣을 수 있습니다: 1e3"), "1000"},
      {"12,34", QStringLiteral("재고수량 칸에는 정수만 넣을 수 있습니다: 12,34"),
       QStringLiteral("(\\)원화가격 칸에는 숫자만 넣을 수 있습니다: 12,34")},
  };
  for (const auto& c : cases)
    for (const char* column : {"stock", "pricekrw"}) {
      // The row is loaded afresh in each pass, so the state matches what the previous pass saved.
      FormEdit::Loaded state;
      const ColumnValues loaded = *StoredRow(db(), LoginContext, idx, &state);
      ColumnValues edited = loaded;
      edited[column] = QString::fromUtf8(c.typed);
      // Picks the expected stored value or message for the column under test.
      const QString expected = QString(column) == "stock" ? c.stock : c.priceKrw;
      QString got;
      try {
        EXPECT_EQ(SaveRow(db(), LoginContext, idx, state, edited), FormEdit::Written::Stored);
        got = StockTest::StockValue(db(), idx, column);
      } catch (const AppError& e) {
        got = e.message();
      }
      EXPECT_EQ(got, expected) << column << " " << c.typed;
    }
}

// A copy is taken even from 0 copies, giving -1. Another office's release throws and leaves the
// stock at -1.
TEST_F(StockLogicTest, ReleaseFromStockTakesOneCopy) {
  StockSpec s;
  s.stock = 3;
  const QString idx = AddStock(db(), s);
  EXPECT_EQ(ReleaseOneCopy(db(), LoginContext, idx), 2);
  db().exec("update VorevAro set stock = 0");
  EXPECT_EQ(ReleaseOneCopy(db(), LoginContext, idx), -1);
  StockTest::LoginAs("ofcB");
  EXPECT_THROW(ReleaseOneCopy(db(), LoginContext, idx), AppError);
  EXPECT_EQ(StockTest::StockValue(db(), idx, "stock"), "-1");
}

TEST_F(StockLogicTest, ASheetNamingAnIsbnTwiceStoresItOnceThenUpdatesIt) {
  // Within a chunk of rows, across chunks, written another way, and as its twin: the later row finds the
  // earlier.
  Rows sheet;
  // 1200 rows with distinct 979 ISBNs. Four of them are then replaced by repeats, and each repeat
  // updates the row stored earlier.
  for (int i = 0; i < 1200; ++i)
    sheet << GridRow(QString::number(i + 1), QStringLiteral("S-%1").arg(i), "1", QString::number(9790000000000LL + i));
  sheet[10] = GridRow("11", "D-1", "2", "020161622x");
  sheet[20] = GridRow("21", "D-2", "3", "0-201-61622-X");
  sheet[1150] = GridRow("1151", "D-3", "4", "9790000000005");  // row 6 again, in the next chunk
  sheet[1160] = GridRow("1161", "D-4", "6", "9780201616224");  // the ISBN-13 of row 11, in the next chunk
  std::vector<int> seen;
  // The callback samples the counts as inserted*10000+updated. At index 10 there are 11 inserts
  // and no updates. At 20 the hyphenated ISBN-10 gives 20 and 1. At 1150 the repeat of row 6 gives
  // 1149 and 2. At the end there are 1197 and 3.
  const UploadCounts counts = Upload(db(), LoginContext, sheet, UploadMode::Add, StockTest::FixedTime(),
                                     [&](int i, const UploadCounts& c) {
                                       if (i == 10 || i == 20 || i == 1150 || i == 1199)
                                         seen.push_back(c.inserted * 10000 + c.updated);
                                     });
  EXPECT_EQ(seen, (std::vector<int>{110000, 200001, 11490002, 11970003}));
  EXPECT_EQ(CountsText(counts), "신규 1197 / 업데이트 3 / skip 0 건");
  // The ISBN-10 rows and the ISBN-13 twin all go into one row: 2+3+6=11 copies under D-4. Row 6's
  // book holds 1+4=5 copies.
  EXPECT_EQ(Stock("ofcA", "020161622X"), "D-4:11");
  EXPECT_EQ(Stock("ofcA", "9790000000005"), "D-3:5");
  EXPECT_EQ(StockTest::StockRowCount(db()), 1197);

  // A bad number in a later chunk: nothing of the earlier chunks stays.
  StockTest::CleanDb();
  // The purchase price in the sheet's row no 1101 can't be read. The whole upload is refused and
  // no row from any earlier chunk is left.
  sheet[1100][kMaeipPrice] = "팔천";
  try {
    Upload(db(), LoginContext, sheet, UploadMode::Add, StockTest::FixedTime());
    ADD_FAILURE();
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), "no 1101 : (\\)매입가 칸에는 숫자만 넣을 수 있습니다: 팔천");
  }
  EXPECT_EQ(StockTest::StockRowCount(db()), 0);
}

// What the upload wrote of a sheet's row, made without reading the row back, is the state a load reads of
// those columns: every column of a row it inserted (cut and trimmed texts, numbers as the columns keep them),
// the stock number and (in the replacing mode) the stock of a row it updated; nothing else of that row.
TEST_F(StockLogicTest, TheStateMadeOfWhatTheUploadWroteIsWhatALoadReads) {
  // The default spec's ISBN, kept across modes so that the held row always updates it.
  const QString prince = StockSpec{}.isbn;
  AddStock(db(), StockSpec{});  // updated below
  // The copies have a thousands group, the ISBN has blanks, the title and publisher are over-long,
  // the memo has a line break, and the purchase rate and price are extreme.
  Row odd = GridRow("1", "N-1", "1,204", " 9780747532699 ", QString(250, QChar(u'가')));
  odd[kAuthor] = " J. K. Rowling ";
  odd[kPublisher] = QString(60, 'B');
  odd[kMemo] = " ALA수상작 \r\n2판 ";
  odd[kCover] = "SC ";
  odd[kPriceUnit] = " USD";
  odd[kPrice] = "1,234.5";
  odd[kPriceKrw] = "12345.678";
  odd[kKrwRatio] = "1300.25";
  odd[kMaeipRate] = "0.00005";
  odd[kMaeipPrice] = "2000000000000000";
  Row plain = GridRow("2", "N-2", "0", "8936434128", "과학 탐험대");
  plain[kPrice] = "";
  plain[kPriceKrw] = "9800";
  plain[kMaeipRate] = "70";
  // The stock number with blanks around it names the stocked book, so this row updates rather than
  // inserts.
  const Row held = GridRow("3", " H-7 ", "6", prince, "어린 왕자 (시트)");
  for (const UploadMode mode : {UploadMode::Replace, UploadMode::Add, UploadMode::NumberOnly}) {
    SCOPED_TRACE(static_cast<int>(mode));
    // Each mode starts with only the stocked book, so odd and plain are inserted again.
    db().exec("delete from VorevAro where isbn <> :i", {{":i", prince}});
    const Rows rows{odd, plain, held};
    const UploadCounts counts = Upload(db(), LoginContext, rows, mode, StockTest::FixedTime());
    ASSERT_EQ(counts.insertedRow, (std::vector<bool>{true, true, false}));
    for (int i = 0; i < rows.size(); ++i) {
      // UploadedState builds the loaded state from the sheet row, its stock idx, whether it was
      // inserted, and the mode. StoredNow reads the state from the table for the same row.
      const FormEdit::Loaded made = UploadedState(rows[i], counts.idx[i], counts.insertedRow[i], mode, LoginContext);
      const FormEdit::Loaded read = FormEdit::StoredNow(db(), FormEdit::Table::Stock, QString::number(counts.idx[i]), &LoginContext);
      ASSERT_EQ(made.key, read.key);
      // Both states are comma-separated, one entry per FormEdit::Columns name. An empty entry in
      // the made state means nothing is claimed for that column, so it is left out of the
      // comparison.
      const QStringList m = made.state.split(u','), r = read.state.split(u',');
      ASSERT_EQ(m.size(), r.size());
      QStringList shown;
      for (int c = 0; c < m.size(); ++c) {
        if (m[c].isEmpty()) continue;
        shown << FormEdit::Columns(FormEdit::Table::Stock)[c];
        EXPECT_EQ(m[c], r[c]) << FormEdit::Columns(FormEdit::Table::Stock)[c].toStdString();
      }
      QStringList expected = FormEdit::Columns(FormEdit::Table::Stock);
      // For the odd row, the made state leaves maeip_rate and maeip_price empty.
      if (i == 0) expected.removeOne("maeip_rate"), expected.removeOne("maeip_price");  // numbers far from ordinary
      // Only Replace sets the held row's copies outright. In Add and NumberOnly the stored copies
      // aren't known from the sheet alone.
      if (i == 2) expected = mode == UploadMode::Replace ? QStringList{"mngcode", "stock"} : QStringList{"mngcode"};
      EXPECT_EQ(shown, expected) << i;
    }
  }
}
