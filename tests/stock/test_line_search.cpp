// The contains-searches of titles, list names and customers take their candidates from the bigram
// tables the server keeps beside the lines; each must return exactly the rows of its plain LIKE
// statement, whatever is typed (Korean, quotes, the wildcards and the escape, letters the server
// compares without case or accent, characters outside the BMP), also after lines were edited,
// deleted or inserted and rolled back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>

#include "common/Unit4.h"
#include "platform/AppError.h"
#include "stock/BaljuProcessMngLogic.h"
#include "stock/LineGrams.h"
#include "stock/OrderMngLogic.h"
#include "stock/OrderprocessMngLogic.h"
#include "stock/PaymentLogic.h"
#include "stock/PurchaseAttempts.h"
#include "stock/ReleaseMngLogic.h"
#include "stock/kumsuListLogic.h"
#include "OrderLinesFixture.h"
#include "StockTestUtil.h"

using StockTest::AddLine;
using StockTest::LineSpec;

// Stock::LikeGrams turns a LIKE pattern into the two-character pairs of its literal runs. The
// wildcards, an escape and the character it escapes all end a run, so runs of one character give
// nothing. For example "%어린이%" has the single run "어린이", which gives 어린 and 린이, and "%100%%" has
// the run "100", which gives 10 and 00.
TEST(LikeGrams, PairsOfThePlainRunsOfAPattern) {
  const struct {
    QString pattern;
    QStringList grams;
  } cases[] = {
      {"%어린 왕자%", {"어린", "왕자"}},
      {"%어린이%", {"어린", "린이"}},
      {"%왕%", {}},
      {"%%", {}},
      {"%a_b%", {}},
      {"%100%%", {"10", "00"}},
      {"%O'Br%", {"O'", "'B", "Br"}},
      {"%C\\_언어%", {"언어"}},      // an escaped wildcard is no character of a pair
      {"%a\\\\b%", {}},               // nor is an escaped escape
      {"%ab\\%", {"ab"}},             // an escaped wildcard at the end
      {"ab\\", {"ab"}},               // an escape at the end
      {"%a b%", {}},                   // pairs with a blank
      {"%abab%", {"ab", "ba"}},       // each pair once
      {"%😀😀 웃음%", {"😀😀", "웃음"}},  // pairs of characters, not of UTF-16 units
      // More pairs than a search uses: six spread over them, the first and the last among them.
      {"%가나다라마바사아%", {"가나", "나다", "다라", "라마", "마바", "사아"}},
  };
  // Each pattern's pairs must match exactly and in order; the streamed pattern names the failing
  // case.
  for (const auto& c : cases) EXPECT_EQ(Stock::LikeGrams(c.pattern), c.grams) << c.pattern.toStdString();
}

namespace {

// What the clerk types into the contains-searches.
const QStringList kTyped{
    "어린",     "어린 왕자", " 왕자 ",     "왕",      "100%",     "100",     "%",        "_",
    "'",        "C_언",      "C\\_언",     "s' 레",   "O'Br",     "moon",    "CAFE",     "cafe 이",
    "é",        "a\\b",      "a\\\\b",     "\\",      "😀",       "😀😀",    "😃 웃",    "하늘초등학교",
    "2024년 하늘", "공백  제목", "유령",   "알파벳",  "àbc",      "목록",    "학교",     "늘초등",
    "어른",     "가을",
};

// One order list, and the key, office, list name and customer that SetUp copies onto every line it
// puts on that list.
struct ListSpec {
  const char* key;
  const char* office;
  const char* name;
  const char* customer;
};
// The six lists span three offices, and their names and customers hold wildcard characters, a
// quote, a backslash, an emoji and surrounding blanks. The digits of each key's middle part match
// the day SetUp gives its lines.
const ListSpec kLists[] = {
    {"od24-0301-100000001", "ofcA", "2024년 하늘초등학교 희망도서 1차", "하늘초등학교"},
    {"od24-0302-100000002", "ofcA", "100% 만족 목록", "새빛 도서관"},
    {"od24-0303-100000003", "ofcB", "봄_주문 O'Brien", "O'Brien 학교"},
    {"od24-0304-100000004", "haneul", "Café 목록 a\\b", "100%학교"},
    {"od24-0305-100000005", "ofcA", "MOON 목록 😀😀", "CAFE 학교"},
    {"od24-0306-100000006", "ofcB", "  하늘  ", "하늘초등학교 "},
};
// There are 18 titles, dealt out to the six lists in turn, so list j gets titles j, j+6 and j+12.
// Some titles differ only in case or accent (Moon/MOON, Café/cafe), so typed text must find both
// spellings wherever the plain LIKE does.
const char* const kTitles[] = {
    "어린 왕자",   "어린이 왕자 이야기", "100% 과학 실험", "100 과학",     "C_언어 입문",  "C언어 입문",
    "엄마's 레시피", "O'Brien의 정원",   "Moon River",     "MOON 여행",    "Café 이야기",  "cafe 이야기",
    "😀😀 웃음책",  "😃 웃음",           "왕",             "a\\b 경로",    "  공백  제목  ", "ÀBC 알파벳",
};

class LineSearchTest : public ::testing::Test {
 protected:
  // Builds the lines through AddLine, then changes them with plain SQL after the insert, so the
  // searches are checked against pair tables that must follow updates, a delete and a rollback.
  void SetUp() override {
    db_ = &StockTest::CleanDb();
    QStringList idx;
    int i = 0;
    for (const char* title : kTitles) {
      // The list is chosen round-robin, e.g. title 7 goes to kLists[1], "100% 만족 목록".
      const ListSpec& l = kLists[i % std::size(kLists)];
      LineSpec s;
      s.key = l.key;
      s.office = l.office;
      s.listName = l.name;
      s.customer = l.customer;
      s.title = title;
      s.isbn = QStringLiteral("97889320%1").arg(10000 + i);
      // The day is 1 + i % 6, the same index as the list, so all lines of one list share one
      // registration date.
      s.regdate = QStringLiteral("2024-03-0%1 10:00:00").arg(1 + i % 6);
      s.price = 10 + i * 1.25;
      idx << AddLine(db(), s);
      // Every step somewhere: copies, purchase (some cancelled since, their number kept), receipt (some
      // short), release, payment.
      const bool bought = i % 2 == 0, cancelled = bought && i % 8 == 4, received = i % 3 != 0;
      // The purchase number is "bj" plus the list key after its first two characters, so every
      // bought line of one list shares one number, e.g. bj24-0301-100000001. Lines with i % 5 == 0
      // get a release time, which removes them from the purchase and release searches.
      db().exec("update OrderDetailMng_2 set odamount = :a, odbaljunum = :n, odbalju = :b, odbaljuplaced = :bp, "
                " odipgo = :r, odipgoamount = :ra, odchulgo = :c, odpaymentdate = :p, odpayment = :pa where idx = :i",
                {{":a", 1 + i % 2},
                 {":n", bought ? "bj" + QString(l.key).mid(2) : QString("")},
                 {":b", bought && !cancelled ? QVariant("2024-03-10 10:00:00") : Stock::NullTime()},
                 {":bp", bought && !cancelled ? "y" : ""},
                 {":r", received ? QVariant("2024-03-12 10:00:00") : Stock::NullTime()},
                 {":ra", received ? (i % 4 == 0 ? 1 : 1 + i % 2) : 0},
                 {":c", i % 5 == 0 ? QVariant("2024-03-14 10:00:00") : Stock::NullTime()},
                 {":p", i % 7 == 0 ? QVariant("2024-04-01 10:00:00") : Stock::NullTime()},
                 {":pa", i % 7 == 0 ? "10000" : ""},
                 {":i", idx.last()}});
      // Suppliers of the three purchase attempts, cash ones among them.
      db().exec("update OrderDetailMng_2 set odbaljucom = :s1, odbaljucom2 = :s2, odbaljucom3 = :s3 where idx = :i",
                {{":s1", i % 4 == 0 ? "교보문고" : "인터파크"},
                 {":s2", i % 5 == 1 ? "현매_서울서적" : ""},
                 {":s3", i % 6 == 2 ? "인터파크" : i % 6 == 3 ? "현매" : ""},
                 {":i", idx.last()}});
      // The counter drives both the list choice and every condition above, so reordering kTitles
      // changes which lines are bought, received, released or paid.
      ++i;
    }
    // Edits after the insert: a new title, a title in other letters, a list renamed, a line gone.
    db().exec("update OrderDetailMng_2 set odtitle = '어른 왕자' where idx = :i", {{":i", idx[0]}});
    db().exec("update OrderDetailMng_2 set odtitle = 'moon river' where idx = :i", {{":i", idx[8]}});
    db().exec("update OrderDetailMng_2 set odlistname = '가을 목록', odjumuncom = '가을학교' where idx = :i",
              {{":i", idx[6]}});
    // The deleted line's pairs must go with it, which RollbackAndDeleteLeaveNoTitlePairs checks.
    db().exec("delete from OrderDetailMng_2 where idx = :i", {{":i", idx[5]}});
    // A line whose insert was rolled back leaves nothing behind.
    try {
      // The lambda throws after AddLine, so the transaction unwinds. The AppError is swallowed so
      // that SetUp itself succeeds.
      Stock::InTransaction(db(), [&] {
        LineSpec s;
        s.key = "od24-0309-100000009";
        s.title = "유령 제목";
        s.listName = "유령 목록";
        s.customer = "유령 학교";
        AddLine(db(), s);
        throw AppError("rolled back");
      });
    } catch (const AppError&) {
    }
  }
  SqlConnection& db() { return *db_; }

  // The plain statement's rows (a list of its columns per row).
  Rows Plain(const QString& sql, const Binds& b) { return db().rows(sql, b); }

  // Runs each typed text through the search and its plain statement, as the clerk of ofcA and as the
  // maker's office; returns how many rows the plain statements found in all.
  using Search = std::function<Rows(const QString& typed)>;
  // The same texts run under two logins. Scope adds no office condition only when the login's
  // office is kMakerOffice. The returned count lets each test fail when every plain statement was
  // empty, which would make the comparison prove nothing.
  int ExpectSame(const char* name, const Search& search, const Search& plain) {
    int found = 0;
    // The initializer list holds C strings, and each one is converted to a QString before LoginAs.
    for (const QString office : {"ofcA", "haneul"}) {
      StockTest::LoginAs(office);
      for (const QString& typed : kTyped) {
        const Rows expected = plain(typed);
        EXPECT_EQ(search(typed), expected) << name << ", " << office.toStdString() << ", typed " << typed.toStdString();
        found += expected.size();
      }
    }
    return found;
  }

  // The office condition of the plain statements, as the searches scope it.
  QString Scope(const char* column, Binds& b) {
    // For the maker's office no bind is added, so the plain statement covers every office.
    if (LoginContext.OfficeCode == kMakerOffice) return {};
    b.emplace_back(":office", LoginContext.OfficeCode);
    return QString(" and %1 = :office ").arg(column);
  }
  static QString Like(const QString& typed) { return "%" + Trim(typed) + "%"; }

  // The row keys of rows whose key is at column at.
  static Rows Keys(const Rows& rows, int at) {
    Rows keys;
    for (const Row& r : rows) keys << Row{r.value(at)};
    return keys;
  }

  // Points to the connection that CleanDb returns; it is set anew in every SetUp.
  SqlConnection* db_ = nullptr;
};

}  // namespace

TEST_F(LineSearchTest, RollbackAndDeleteLeaveNoTitlePairs) {
  EXPECT_EQ(db().scalar("select count(*) from OrderTitleGram where gram = '유령'").toInt(), 0);
  EXPECT_EQ(db().scalar("select count(*) from OrderListGram where gram = '유령'").toInt(), 0);
  EXPECT_EQ(db().scalar("select count(*) from OrderTitleGram G where not exists "
                        " (select 1 from OrderDetailMng_2 A where A.idx = G.idx)")
                .toInt(),
            0);
}

// The order desk search returns full rows; only their idx is compared, in idx order.
TEST_F(LineSearchTest, OrderDeskListNameOfTheOffice) {
  const int found = ExpectSame(
      "order desk",
      [&](const QString& t) { return Keys(OrderMng::SearchByListName(db(), LoginContext, t), OrderMng::kIdx); },
      [&](const QString& t) {
        Binds b{{":n", Like(t)}};
        const QString office = Scope("odofficecode", b);
        return Plain("select idx from OrderDetailMng_2 where odlistname like :n " + office + " order by idx", b);
      });
  EXPECT_GT(found, 0);
}

// Each criterion is tested alone. The plain statement keeps only unreleased lines (odchulgo is
// null), as the purchase search does.
TEST_F(LineSearchTest, PurchaseByTitleListNameAndCustomer) {
  using BaljuProcess::Criteria;
  const struct {
    const char* column;
    std::function<void(Criteria&, const QString&)> set;
  } fields[] = {
      {"odtitle", [](Criteria& c, const QString& t) { c.byTitle = true, c.title = t; }},
      {"odlistname", [](Criteria& c, const QString& t) { c.byListName = true, c.listName = t; }},
      {"odjumuncom", [](Criteria& c, const QString& t) { c.byCustomer = true, c.customer = t; }},
  };
  for (const auto& f : fields) {
    const int found = ExpectSame(
        f.column,
        [&](const QString& t) {
          Criteria c;
          f.set(c, t);
          return Keys(BaljuProcess::Search(db(), LoginContext, c), BaljuProcess::kIdx - BaljuProcess::kIsbn);
        },
        [&](const QString& t) {
          Binds b{{":t", Like(t)}};
          const QString scope = Scope("odofficecode", b);
          return Plain(QString("select idx from OrderDetailMng_2 where 1=1 %1 and odchulgo is null "
                               " and %2 like :t order by idx")
                           .arg(scope, f.column),
                       b);
        });
    EXPECT_GT(found, 0) << f.column;
  }
}

// Named suppliers are checked alone or with typed text. A plain named supplier must equal one of
// the three supplier columns, "현매" stands for any cash supplier by LIKE, and typed text is matched
// only against the first supplier column.
TEST_F(LineSearchTest, PurchaseBySuppliersAlone) {
  const struct {
    QStringList entries;
    QString typed;
  } cases[] = {
      {{"인터파크"}, ""}, {{"현매"}, ""}, {{"교보문고", "현매", "인터파크"}, ""}, {{}, "파크"},
      {{"현매"}, "'"},    {{}, "%"},      {{"알라딘"}, ""},                     {{"교보문고"}, "_"},
  };
  int found = 0;
  for (const QString office : {"ofcA", "haneul"}) {
    StockTest::LoginAs(office);
    for (const auto& k : cases) {
      BaljuProcess::Criteria c;
      c.bySupplier = true;
      c.supplierTyped = !k.typed.isEmpty();
      c.supplierEntries = k.entries;
      c.supplierText = k.typed;
      Binds b;
      QStringList any;
      for (const QString& e : k.entries) {
        const bool cash = e == "현매";
        // Each entry adds exactly one bind before the office bind, so the names come out :e0, :e1
        // and :e2.
        const QString name = ":e" + QString::number(b.size());
        b.emplace_back(name, cash ? QString("현매_%") : e);
        for (const char* col : {"odbaljucom", "odbaljucom2", "odbaljucom3"})
          any << QString("%1 %2 %3").arg(col, cash ? "like" : "=", name);
      }
      if (!k.typed.isEmpty()) {
        b.emplace_back(":typed", Like(k.typed));
        any << "odbaljucom like :typed";
      }
      // With no entry and no typed text, the condition becomes (1=2) rather than an empty (), and
      // so finds nothing.
      any << "1=2";
      const QString scope = Scope("odofficecode", b);
      const Rows expected = Plain("select idx from OrderDetailMng_2 where 1=1 " + scope + " and odchulgo is null and (" +
                                      any.join(" or ") + ") order by idx",
                                  b);
      EXPECT_EQ(Keys(BaljuProcess::Search(db(), LoginContext, c), BaljuProcess::kIdx - BaljuProcess::kIsbn), expected)
          << office.toStdString() << ", " << k.entries.join(',').toStdString() << " " << k.typed.toStdString();
      found += expected.size();
    }
  }
  EXPECT_GT(found, 0);
}

// The customer search for order processing must equal a LIKE on odjumuncom within the login's
// scope.
TEST_F(LineSearchTest, OrderProcessingByCustomer) {
  const int found = ExpectSame(
      "order processing",
      [&](const QString& t) {
        OrderprocessMng::Criteria c;
        c.byCustomer = true;
        c.customer = t;
        return Keys(OrderprocessMng::Search(db(), LoginContext, c), OrderprocessMng::kIdx - OrderprocessMng::kIsbn);
      },
      [&](const QString& t) {
        Binds b{{":t", Like(t)}};
        const QString scope = Scope("odofficecode", b);
        return Plain("select idx from OrderDetailMng_2 where 1=1 " + scope + " and odjumuncom like :t order by idx", b);
      });
  EXPECT_GT(found, 0);
}

// Whole rows are compared here: name, line count and key. A list with a renamed line appears once
// per name. Without all, only lines not yet received (odipgo is null) count.
TEST_F(LineSearchTest, ReceiptListsAndLines) {
  using namespace KumsuList;
  for (const bool all : {false, true}) {
    const int found = ExpectSame(
        "receipt lists",
        [&](const QString& t) { return OrderLists(db(), LoginContext, t, all); },
        [&](const QString& t) {
          Binds b{{":n", Like(t)}};
          const QString scope = Scope("A.odofficecode", b);
          return Plain("select A.odlistname, count(*) cnt, A.odkey from OrderDetailMng_2 A where 1=1 " + scope +
                           (all ? "" : " and A.odipgo is null ") +
                           " and A.odlistname like :n group by A.odkey, A.odlistname "
                           " order by max(A.odregdate) desc, A.odkey",
                       b);
        });
    EXPECT_GT(found, 0);
  }
  // With full, only lines whose received amount equals the ordered amount qualify. Lines with an
  // empty key are never listed.
  for (const bool full : {false, true}) {
    const int found = ExpectSame(
        "receipt lines of named lists",
        [&](const QString& t) { return Keys(LinesOfListsNamed(db(), LoginContext, t, full), kIdx - kIsbn); },
        [&](const QString& t) {
          Binds b{{":n", Like(t)}};
          const QString scope = Scope("odofficecode", b);
          return Plain("select idx from OrderDetailMng_2 where odkey <> '' and odlistname like :n " +
                           QString(full ? " and odamount = odipgoamount " : "") + scope + " order by idx",
                       b);
        });
    EXPECT_GT(found, 0);
  }
  const int found = ExpectSame(
      "receipt lines by title",
      [&](const QString& t) { return Keys(LinesWithTitle(db(), LoginContext, t), kIdx - kIsbn); },
      [&](const QString& t) {
        Binds b{{":t", Like(t)}};
        const QString scope = Scope("odofficecode", b);
        return Plain("select idx from OrderDetailMng_2 where odtitle like :t " + scope + " order by idx", b);
      });
  EXPECT_GT(found, 0);
  // Not a contains-search, but read through an index of its own now.
  for (const QString office : {"ofcA", "haneul"}) {
    StockTest::LoginAs(office);
    Binds b;
    const QString scope = Scope("odofficecode", b);
    const Rows expected = Plain("select idx from OrderDetailMng_2 where odamount <> odipgoamount and odkey <> '' " +
                                    scope + " order by idx",
                                b);
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(Keys(NotFullyReceived(db(), LoginContext), kIdx - kIsbn), expected) << office.toStdString();
  }
}

// Release searches work on unreleased lines only (odchulgo is null), as lists, by customer, and by
// title or ISBN.
TEST_F(LineSearchTest, ReleaseListsCustomersAndTitleOrIsbn) {
  using namespace ReleaseMng;
  int found = ExpectSame(
      "release lists",
      [&](const QString& t) { return OrderLists(db(), LoginContext, t); },
      [&](const QString& t) {
        Binds b{{":n", Like(t)}};
        const QString scope = Scope("odofficecode", b);
        return Plain("select odlistname, count(*) cnt, odkey from OrderDetailMng_2 "
                     " where odlistname like :n and odchulgo is null " +
                         scope + " group by odkey, odlistname",
                     b);
      });
  EXPECT_GT(found, 0);
  found = ExpectSame(
      "release by customer",
      [&](const QString& t) { return Keys(ByCustomer(db(), LoginContext, t), kIdx - kIsbn); },
      [&](const QString& t) {
        Binds b{{":n", Like(t)}};
        const QString scope = Scope("odofficecode", b);
        return Plain("select idx from OrderDetailMng_2 where 1=1 " + scope +
                         " and odchulgo is null and odjumuncom like :n order by idx",
                     b);
      });
  EXPECT_GT(found, 0);
  // The title, or the ISBN: a whole one typed by its key and twin, a part of one by its beginning.
  QStringList typed = kTyped;
  // Adds ISBN forms to the texts: prefixes, a whole ISBN, a hyphenated one, and a 10-digit string.
  typed << "9788932" << "978893201000" << "8932" << "9788932010001" << "978-89-320-1000-1" << "9788932010";
  for (const QString office : {"ofcA", "haneul"}) {
    StockTest::LoginAs(office);
    for (const QString& t : typed) {
      const QString key = IsbnKey(t);
      const QStringList keys = IsbnLookupKeys(t);
      // QList::value returns an empty string when there is no such index, and with one lookup key
      // :k and :w are the same.
      Binds b{{":t", Like(t)}, {":i", key + "%"}, {":k", keys.value(0)}, {":w", keys.value(keys.size() - 1)}};
      // A text with no ISBN key can match only by title. A 10- or 13-character key must equal a
      // stored ISBN by either lookup key. Any other key matches as a prefix.
      const QString isbn = key.isEmpty()                      ? "0=1"
                           : key.size() == 10 || key.size() == 13 ? "odisbn in (:k, :w)"
                                                                  : "odisbn like :i";
      const QString scope = Scope("odofficecode", b);
      const Rows expected = Plain("select idx from OrderDetailMng_2 where ((odtitle like :t) or (" + isbn + ")) " +
                                      scope + " order by idx",
                                  b);
      EXPECT_EQ(Keys(ByTitleOrIsbn(db(), LoginContext, t), kIdx - kIsbn), expected)
          << office.toStdString() << ", typed " << t.toStdString();
      found += expected.size();
    }
  }
}

// Payments are always scoped to the login's own office, even for the maker's office, unlike Scope.
TEST_F(LineSearchTest, PaymentsByListNameWithTheirTotals) {
  // The statement as it was: every purchase order's value summed over the whole office, of the lines on it
  // (a line cancelled from it is on no order and not listed; lines never ordered are under no number).
  auto plain = [&](const QString& where, Binds b) {
    b.emplace_back(":o", LoginContext.OfficeCode);
    return Plain("select A.odlistname, A.odregdate, A.odjumuncom, A.odpayment, A.odpaymentdate, A.odbaljunum, "
                 " max(T.total) total from OrderDetailMng A "
                 " join (select odbaljunum, cast(cast(sum(odprice * odamount) as decimal(20,2)) as char) total "
                 "       from OrderDetailMng where odofficecode = :o "
                 "         and (odbaljuplaced = 'y' or odbaljunum = '') group by odbaljunum) T "
                 "   on T.odbaljunum = A.odbaljunum where (A.odofficecode = :o) "
                 "   and (A.odbaljuplaced = 'y' or A.odbaljunum = '') " +
                     where +
                     " group by A.odlistname, A.odregdate, A.odjumuncom, A.odpayment, A.odpaymentdate, "
                     " A.odofficecode, A.odbaljunum order by A.odbaljunum desc",
                 b);
  };
  // The rows ordered by purchase-order number, newest first; rows of one number in any order.
  auto expectSame = [](Rows got, Rows expected, const std::string& what) {
    // The rows must come in non-increasing purchase number. Both sides are then sorted so that
    // rows sharing a number may come in any order.
    const int number = Payment::kSumBaljunum - Payment::kSumListName;
    for (qsizetype i = 1; i < got.size(); ++i) EXPECT_GE(got[i - 1][number], got[i][number]) << what;
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected) << what;
    return static_cast<int>(expected.size());
  };
  int found = 0;
  // ofcB is included because payments show only the login office's own lines.
  for (const QString office : {"ofcA", "ofcB", "haneul"}) {
    StockTest::LoginAs(office);
    for (const QString& t : kTyped) {
      Payment::Criteria c;
      c.byListName = true;
      c.listName = t;
      const Rows expected = plain(" and (A.odlistname like :n) ", {{":n", Like(t)}});
      const std::string what = office.toStdString() + ", typed " + t.toStdString();
      found += expectSame(Payment::Search(db(), LoginContext, c), expected, what);
    }
    Payment::Criteria unpaid;
    unpaid.unpaid = true;
    // The unpaid criterion must equal lines with no payment date.
    expectSame(Payment::Search(db(), LoginContext, unpaid), plain(" and A.odpaymentdate is null ", {}), "unpaid");
    // Default criteria apply no filter beyond the office and the placed-or-unnumbered rule.
    expectSame(Payment::Search(db(), LoginContext, {}), plain("", {}), "every line");
  }
  EXPECT_GT(found, 0);
}
