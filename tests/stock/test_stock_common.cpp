/*
 * Tests the stock module's shared helpers: time-based order keys, office scoping of SQL
 * conditions, ISBN-10/13 twin conversion and matching, transactions and table naming. Key tests
 * fix Clock::now() with a FixedClock. Database tests start from StockTest::CleanDb and insert
 * their own rows. Scoping tests switch the login office with StockTest::LoginAs before building a
 * condition. Each condition helper returns an SQL fragment to append after "where 1=1" and adds
 * its values to the given Binds, so typed text reaches the query only as bound values.
 */
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "platform/AppError.h"
#include "platform/TextUtil.h"
#include "stock/StockCommon.h"
#include "StockTestUtil.h"

using namespace Stock;

TEST(StockKeys, FormatsAgainstAFixedClock) {
  // The fixed clock sets what Clock::now() returns for the first three expectations.
  StockTest::FixedClock clock;
  EXPECT_EQ(OrderListKey(Clock::now()), "od24-0305-070809045");
  EXPECT_EQ(PurchaseOrderNumber(Clock::now()), "bj240305070809045");
  EXPECT_EQ(NewBookOrderNumber(Clock::now()), "HD24-0305-070809045");
  // Afternoon hours run 00-23; a new year gives its two-digit year.
  const QDateTime late(QDate(2031, 12, 31), QTime(23, 59, 58, 7));
  // Traced from the late time: two-digit year, month and day, then hours, minutes, seconds and
  // three-digit milliseconds, so 7 ms prints as 007; the three formats differ only in prefix and
  // dashes.
  EXPECT_EQ(OrderListKey(late), "od31-1231-235958007");
  EXPECT_EQ(PurchaseOrderNumber(late), "bj311231235958007");
  EXPECT_EQ(NewBookOrderNumber(late), "HD31-1231-235958007");
}

TEST(StockScope, ThreeKindsOfStatements) {
  // Each case gives the login office, the scope, the expected fragment and whether exactly one
  // bind is added.
  struct Case {
    QString office;
    OfficeScope scope;
    QString condition;
    bool bound;
  } cases[] = {
      {"ofcA", OfficeScope::Scoped, " and odofficecode = :officecode ", true},
      {"haneul", OfficeScope::Scoped, "", false},
      {"ofcA", OfficeScope::LoginOffice, " and odofficecode = :officecode ", true},
      {"haneul", OfficeScope::LoginOffice, " and odofficecode = :officecode ", true},
      {"ofcA", OfficeScope::AllOffices, "", false},
      {"haneul", OfficeScope::AllOffices, "", false},
  };
  for (const Case& c : cases) {
    StockTest::LoginAs(c.office);
    Binds b;
    // Under Scoped, haneul gets no condition and no bind while other offices are limited to their
    // own; LoginOffice limits every office, haneul included; AllOffices never limits.
    EXPECT_EQ(OfficeCondition(c.scope, LoginContext, "OrderDetailMng_2", b), c.condition) << c.office.toStdString();
    ASSERT_EQ(b.size(), c.bound ? 1u : 0u);
    if (c.bound) {
      // The single bind carries the login office code as its value.
      EXPECT_EQ(b[0].second.toString(), c.office);
    }
  }
}

TEST(StockScope, ScopedSearchOnTheServer) {
  SqlConnection& db = StockTest::CleanDb();
  db.exec("insert into VorevAro (isbn, officecode) values ('1', 'ofcA'), ('2', 'ofcB'), ('3', 'haneul')");
  // count builds the condition for the given login and scope and counts the rows it lets through.
  auto count = [&](const QString& office, OfficeScope scope) {
    StockTest::LoginAs(office);
    Binds b;
    const QString cond = OfficeCondition(scope, LoginContext, "VorevAro", b);
    return db.scalar("select count(*) from VorevAro where 1=1 " + cond, b).toInt();
  };
  EXPECT_EQ(count("ofcA", OfficeScope::Scoped), 1);
  // haneul sees all three rows, one per office, under Scoped, but only its own under LoginOffice.
  EXPECT_EQ(count("haneul", OfficeScope::Scoped), 3);
  EXPECT_EQ(count("haneul", OfficeScope::LoginOffice), 1);
  EXPECT_EQ(count("ofcB", OfficeScope::AllOffices), 3);
  // A quote in an office code is a value, not SQL.
  EXPECT_EQ(count("x' or '1'='1", OfficeScope::Scoped), 0);
}

TEST(StockIsbn, TwinOfTenAndThirteen) {
  // 8900000004 checks as ISBN-10: weights 10 down to 1 give 80+81+4 = 165, a multiple of 11. The
  // twin puts 978 before the first nine digits and recomputes the check: 9+21+8+24+9 = 71, so 9
  // brings it to 80.
  EXPECT_EQ(IsbnTwin("8900000004"), "9788900000009");
  // Spaces and hyphens are dropped, and an X check character counts as ten.
  EXPECT_EQ(IsbnTwin(" 0-13-699900-X "), "9780136999003");
  // Ten digits beginning 11 name a 978 book.
  EXPECT_EQ(IsbnTwin("1100000003"), "9781100000008");
  // The conversion also runs back from a 978 ISBN-13 to its ISBN-10.
  EXPECT_EQ(IsbnTwin("9788900000009"), "8900000004");
  EXPECT_EQ(IsbnTwin("89-329-1724-8"), "9788932917245");
  // A 979 ISBN has none: its computed ten digits belong to another book.
  EXPECT_EQ(IsbnTwin("979-11-6254-064-0 (양장)"), "");
  EXPECT_EQ(IsbnTwin("9791100000000"), "");
  EXPECT_EQ(IsbnTwin("9791090636071"), "");
  // Nor has a number whose check character is wrong: it is no ISBN.
  EXPECT_EQ(IsbnTwin("8900000000"), "");
  EXPECT_EQ(IsbnTwin("890000001X"), "");
  EXPECT_EQ(IsbnTwin("9788900000001"), "");
  // A letter among the digits, an X in an ISBN-13, a wrong length and empty input also give an
  // empty twin.
  EXPECT_EQ(IsbnTwin("89a0000000"), "");
  EXPECT_EQ(IsbnTwin("978890000000X"), "");
  EXPECT_EQ(IsbnTwin("12345"), "");
  EXPECT_EQ(IsbnTwin(""), "");
}

TEST(StockIsbn, TwinConditionFindsBothFormsAndNothingElse) {
  SqlConnection& db = StockTest::CleanDb();
  db.exec("insert into VorevAro (isbn, officecode) values ('8932917248', 'ofcA'), ('9788932917245', 'ofcA'), "
          "('9788900000009', 'ofcA'), ('1090636075', 'ofcA'), ('9791090636071', 'ofcA'), ('9788937462788', 'ofcA'), "
          "('1162540648', 'ofcA'), ('9791162540640', 'ofcA')");
  // found returns the matching isbns in insert order (idx), using the prefix condition when part
  // is set.
  auto found = [&](const QString& typed, bool part = false) {
    Binds b;
    const QString cond = part ? IsbnPartCondition("isbn", typed, b) : IsbnTwinCondition("isbn", typed, b);
    QStringList isbns;
    for (const Row& r : db.rows("select isbn from VorevAro where 1=1 " + cond + " order by idx", b)) isbns << r.value(0);
    return isbns;
  };
  const QStringList both{"8932917248", "9788932917245"};
  // Each typed form of one book, with spaces, hyphens, a trailing note or a leading ISBN word,
  // finds exactly its two stored forms under either condition.
  for (const char* typed : {"8932917248", " 9788932917245", "89-329-1724-8", "978-89-329-1724-5 (pbk.)", "ISBN 8932917248"}) {
    EXPECT_EQ(found(typed), both) << typed;
    EXPECT_EQ(found(typed, true), both) << typed;
  }
  // A 979 ISBN has no twin: ten digits beginning 11 are another (978) book.
  EXPECT_EQ(found("979-11-6254-064-0"), QStringList{"9791162540640"});
  EXPECT_EQ(found("1162540648"), QStringList{"1162540648"});
  EXPECT_EQ(found("9791090636071"), QStringList{"9791090636071"});
  // Ten digits cut from a longer number are that ISBN-10 and its twin, never the longer number.
  EXPECT_EQ(found("9788937462"), QStringList());
  // The part condition also takes ten digits as a whole ISBN-10, not as a prefix.
  EXPECT_EQ(found("9788937462", true), QStringList());
  // A part of a number finds the ISBNs that begin with its digits.
  EXPECT_EQ(found("978-89-3", true), (QStringList{"9788932917245", "9788937462788"}));
  EXPECT_EQ(found("893", true), QStringList{"8932917248"});
  // Quotes in typed text stay bound values and match no row.
  EXPECT_EQ(found("x') or ('1'='1"), QStringList());
  EXPECT_EQ(found("x') or ('1'='1", true), QStringList());
}

TEST(StockTransaction, WholeBatchOrNothing) {
  SqlConnection& db = StockTest::CleanDb();
  // The second insert binds text to the stock column, which the test expects to fail, so
  // InTransaction throws AppError and the first insert must be rolled back too.
  EXPECT_THROW(InTransaction(db,
                             [&] {
                               db.exec("insert into VorevAro (isbn, officecode) values ('1', 'ofcA')");
                               db.exec("insert into VorevAro (isbn, stock) values ('2', :s)", {{":s", "many"}});
                             }),
               AppError);
  EXPECT_EQ(db.scalar("select count(*) from VorevAro").toInt(), 0);
  // A batch that runs without error is committed.
  InTransaction(db, [&] { db.exec("insert into VorevAro (isbn, officecode) values ('1', 'ofcA')"); });
  EXPECT_EQ(db.scalar("select count(*) from VorevAro").toInt(), 1);
}

TEST(StockTables, PaymentsNameReachesTheOrderLines) {
  SqlConnection& db = StockTest::CleanDb();
  db.exec("insert into OrderDetailMng_2 (odkey, odofficecode, odbaljunum) values ('k', 'ofcA', 'bj1')");
  const int idx = db.scalar("select idx from OrderDetailMng_2").toInt();
  // The update goes through the name OrderDetailMng yet changes the row inserted into
  // OrderDetailMng_2, and exec returns the affected row count, 1.
  EXPECT_EQ(db.exec("update OrderDetailMng set odpayment = :p, odpaymentdate = :d where odkey = 'k' and "
                    "odofficecode = 'ofcA' and idx = :i",
                    {{":p", "12,000"}, {":d", StockTest::FixedTime()}, {":i", idx}}),
            1);
  EXPECT_EQ(db.scalar("select odpayment from OrderDetailMng_2 where idx = :i", {{":i", idx}}).toString(), "12,000");
  // The lower-case name reaches the same row.
  EXPECT_EQ(db.scalar("select count(*) from orderdetailmng where odbaljunum = 'bj1'").toInt(), 1);
}
