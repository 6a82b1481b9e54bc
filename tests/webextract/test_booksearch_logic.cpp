/*
 * Checks the logic behind the book searches without a form. It covers how ISBN lists are
 * deduplicated and extended with ISBN-10/ISBN-13 twins, how NaverSearch and AladinSearch build
 * request addresses and read XML answers into totals, items and cells, and how dates and category
 * paths are normalised. The CatalogueTest cases run the database side against db(): stored search
 * words are loaded, marked and purged, SaveCatalogueRow adds or completes BookMng rows and
 * registers category paths, and LackingDetailsQuery selects INFO_BOOK rows. Errors are compared
 * through ErrorOf, which yields the message the call raised.
 */
#include <gtest/gtest.h>

#include "WebTestUtil.h"
#include "platform/AppError.h"
#include "webextract/AladinSearchLogic.h"
#include "webextract/BookSearchCommon.h"
#include "webextract/NaverSearchLogic.h"

using namespace WebTest;

namespace {
// Reads a file kept under the test data's web directory, such as a captured XML answer.
QByteArray Fixture(const QString& relative) { return ReadBytes(TestKit::FixturePath(QStringLiteral("web/") + relative)); }
using TestKit::ErrorOf;
}  // namespace

// A twin is the same book in the other ISBN form: 8932917248 drops its check digit and gains 978
// in front and a new check digit; 978893291724 weighted 1,3,1,3… sums to 145, so the check is 10 -
// 5 = 5, giving 9788932917245.
TEST(BookSearchLists, DuplicateRemovalKeepsTheFirstOfEachIsbnAndItsTwin) {
  // An ISBN-10, its ISBN-13 twin, the same ISBN-10 again: only the first stays.
  EXPECT_EQ(BookSearch::RemoveDuplicateIsbns({"8932917248", "9788932917245", " 8932917248 "}, Qt::CaseInsensitive),
            QStringList{"8932917248"});
  // A later ISBN is dropped when its key or its twin's was already seen: 8932917248 pairs with the
  // first entry, 9788936434267 with 8936434268, while text that is no ISBN stays on its own.
  EXPECT_EQ(BookSearch::RemoveDuplicateIsbns({"9788932917245", "8936434268", "8932917248", "9788936434267", "abc"},
                                             Qt::CaseSensitive),
            (QStringList{"9788932917245", "8936434268", "abc"}));
  // An ISBN is one key whatever case its X is written in; letter case counts only for the not-found
  // list's other lines.
  EXPECT_EQ(BookSearch::RemoveDuplicateIsbns({"893746044x", "893746044X"}, Qt::CaseInsensitive), QStringList{"893746044x"});
  EXPECT_EQ(BookSearch::RemoveDuplicateIsbns({"893746044x", "893746044X"}, Qt::CaseSensitive), QStringList{"893746044x"});
  // Lines that are no ISBN are compared trimmed, so " abc" repeats "abc" either way; only the case
  // flag decides whether "ABC" does.
  EXPECT_EQ(BookSearch::RemoveDuplicateIsbns({"abc", "ABC", " abc"}, Qt::CaseInsensitive), QStringList{"abc"});
  EXPECT_EQ(BookSearch::RemoveDuplicateIsbns({"abc", "ABC", " abc"}, Qt::CaseSensitive), (QStringList{"abc", "ABC"}));
  // Hyphens and blanks do not make another ISBN; a 979-10 ISBN has no ISBN-10, so the ten digits its
  // own would make are another book's.
  EXPECT_EQ(BookSearch::RemoveDuplicateIsbns({"978-89-329-1724-5", "8932917248", "ISBN 89-329-1724-8 (pbk.)"},
                                             Qt::CaseSensitive),
            QStringList{"978-89-329-1724-5"});
  // The 979-10 number and the ten digits 1090636075 stay apart, while the hyphenated form of the
  // first is dropped as the same key.
  EXPECT_EQ(BookSearch::RemoveDuplicateIsbns({"9791090636071", "1090636075", "979-10-90636-07-1"}, Qt::CaseSensitive),
            (QStringList{"9791090636071", "1090636075"}));
}

TEST(BookSearchLists, ConversionAppendsTheTwins) {
  // Twins go after the untouched originals in input order; 12345 and the empty line yield none,
  // and the blank before 9788936434267 does not stop its twin being made.
  EXPECT_EQ(BookSearch::AppendIsbnTwins({"8932917248", " 9788936434267", "12345", ""}),
            (QStringList{"8932917248", " 9788936434267", "12345", "", "9788932917245", "8936434268"}));
  // Only where a twin exists, of the ISBN however it is written: a 979 ISBN has none, ten digits
  // beginning 11 name a 978 book, ten characters whose check character is wrong name none.
  EXPECT_EQ(BookSearch::AppendIsbnTwins({"9791090636071", "979-11-6254-064-0", "0-13-699900-X", "1118008189",
                                         "89-364-3426-X"}),
            (QStringList{"9791090636071", "979-11-6254-064-0", "0-13-699900-X", "1118008189", "89-364-3426-X",
                         "9780136999003", "9781118008188"}));
}

TEST(BookSearchXml, NaverChannelEdgeCases) {
  const NaverSearch::Answer a = NaverSearch::ReadChannel(Fixture("naver/title_p1.xml"));  // default namespace
  EXPECT_EQ(a.total, 250);
  ASSERT_EQ(a.items.size(), 2);
  // ResultCells gives nine cells, ISBN-10 first and ISBN-13 second.
  EXPECT_EQ(NaverSearch::ResultCells(a.items[0]),
            (QStringList{"8932917248", "9788932917245", "Korean History for Beginners", "Kim Minsu", "Hanbit Books",
                         "20190305", "15000", "", ""}));
  // For an ISBN with no ten-digit form the 979 number takes the first cell and the second stays
  // empty.
  EXPECT_EQ(NaverSearch::ResultCells(a.items[1]).mid(0, 2), (QStringList{"9791162540640", ""}));
  EXPECT_EQ(NaverSearch::ReadChannel(Fixture("naver/total_zero.xml")).total, 0);
  // Broken XML and text that is no XML at all give the same read-error prefix; a missing total and
  // a root without a channel each give their own fixed message.
  EXPECT_TRUE(ErrorOf([] { NaverSearch::ReadChannel(Fixture("naver/malformed.xml")); }).startsWith("응답 XML을 읽을 수 없습니다 ("));
  EXPECT_EQ(ErrorOf([] { NaverSearch::ReadChannel(Fixture("naver/no_total.xml")); }), "응답 XML에 \"total\" 요소가 없습니다.");
  EXPECT_TRUE(ErrorOf([] { NaverSearch::ReadChannel("server fault"); }).startsWith(QStringLiteral("응답 XML을 읽을 수 없습니다 (")));
  EXPECT_EQ(ErrorOf([] { NaverSearch::ReadChannel("<rss><item/></rss>"); }), "응답 XML의 \"rss\" 아래에 \"channel\" 요소가 없습니다.");
}

TEST(BookSearchXml, NaverRequestsAndPages) {
  const NaverSearch::Config c{QStringLiteral("http://h.test"), QStringLiteral("k")};
  // SearchWord trims the outer blanks and encodes the inner one as %20.
  const QString w = NaverSearch::SearchWord(QStringLiteral("  korean history  "));
  EXPECT_EQ(w, "korean%20history");
  EXPECT_EQ(NaverSearch::TitleFirstRequest(c, w),
            "http://h.test/search?key=k&query=korean%20history&d_titl=korean%20history&display=100&start=1&target=book_adv");
  // TitlePageRequest adds sort=date and takes a zero-based page, start = page × 100 + 1, so page 2
  // starts at 201; TitleFirstRequest is the same address without the sort.
  EXPECT_EQ(NaverSearch::TitlePageRequest(c, w, 0),
            "http://h.test/search?key=k&query=korean%20history&d_titl=korean%20history&display=100&start=1&target=book_adv&sort=date");
  EXPECT_EQ(NaverSearch::TitlePageRequest(c, w, 2),
            "http://h.test/search?key=k&query=korean%20history&d_titl=korean%20history&display=100&start=201&target=book_adv&sort=date");
  EXPECT_EQ(NaverSearch::IsbnRequest(c, QStringLiteral("8932917248")),
            "http://h.test/search?key=k&query=8932917248&d_isbn=8932917248&display=100&start=1&target=book_adv");
  // PageCount rounds total / 100 up and gives 0 for zero or negative totals: 101 needs 2 pages,
  // 250 needs 3.
  for (auto [total, pages] : {std::pair{-1, 0}, {0, 0}, {1, 1}, {100, 1}, {101, 2}, {250, 3}})
    EXPECT_EQ(NaverSearch::PageCount(total), pages) << total;
  // Masked replaces only the key's value with four stars.
  EXPECT_EQ(NaverSearch::Masked(NaverSearch::IsbnRequest(c, QStringLiteral("1"))),
            "http://h.test/search?key=****&query=1&d_isbn=1&display=100&start=1&target=book_adv");
}

TEST(BookSearchXml, NotHeldLinesHaveTwelveFields) {
  // NotHeldLines writes the grid titles first, then one tab-joined line per row, padding the
  // four-cell row with empty fields up to twelve.
  const QStringList lines = NaverSearch::NotHeldLines(NaverSearch::GridTitles(), {{"1", "8932917248", "", "어린 왕자"}});
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], "번호\tISBN1\tISBN2\t서명\t저자\t출판사\t출판일\t가격\t책소개\t이미지경로\t\t");
  EXPECT_EQ(lines[1], "1\t8932917248\t\t어린 왕자\t\t\t\t\t\t\t\t");
  EXPECT_EQ(lines[1].count(u'\t'), 11);
}

TEST(BookSearchXml, AladinRequestsFollowTheStartRule) {
  const AladinSearch::Config c{QStringLiteral("http://h.test"), QStringLiteral("K")};
  using AladinSearch::kByAuthor;
  // CountRequest always asks from start=1.
  EXPECT_EQ(AladinSearch::CountRequest(c, QStringLiteral("x"), AladinSearch::kByPublisher),
            "http://h.test/ttb/api/ItemSearch.aspx?ttbkey=K&Query=x&QueryType=Publisher&MaxResults=100&start=1"
            "&SearchTarget=Book&output=xml&Version=20070901");
  // PageRequest's page is one-based, start = (page - 1) × 100 + 1, unlike TitlePageRequest's
  // zero-based page.
  for (auto [page, start] : {std::pair{1, "1"}, {2, "101"}, {3, "201"}})
    EXPECT_EQ(AladinSearch::PageRequest(c, QStringLiteral("x"), kByAuthor, page),
              QStringLiteral("http://h.test/ttb/api/ItemSearch.aspx?ttbkey=K&Query=x&QueryType=Author&MaxResults=100&start=") +
                  QLatin1String(start) + QStringLiteral("&SearchTarget=Book&output=xml&Version=20070901"));
  EXPECT_EQ(AladinSearch::ListedLookup(c, QStringLiteral("9788932917245")),
            "http://h.test/ttb/api/ItemLookUp.aspx?ttbkey=K&itemIdType=isbn13&ItemId=9788932917245&output=xml&Cover=big");
}

TEST(BookSearchXml, AladinLookupRows) {
  // LookupCells reads the item's own fields and, when a pointer is given, its bookinfo children;
  // the description cell keeps markup and entities as delivered.
  const BookSearch::XmlAnswer a = AladinSearch::ReadAnswer(Fixture("aladin/lookup_8932917248.xml"));
  EXPECT_EQ(AladinSearch::TotalResults(a), 1);
  ASSERT_EQ(a.items.size(), 1);
  const auto info = a.items[0].children.value(QStringLiteral("bookinfo"));
  EXPECT_EQ(AladinSearch::LookupCells(a.items[0], &info, false),
            (QStringList{"8932917248", "9788932917245", "어린 왕자", "개정판", "Le Petit Prince",
                         "앙투안 드 생텍쥐페리 지음, 황현산 옮김", "열린책들", "20150610", "8820", "9800", "160",
                         "<p>사막에 불시착한 비행사 &amp; 어린 왕자.</p> 5 &gt; 3 < 4",
                         "<p>1장 *보아뱀*</p><br/>2장 양 &gt; 상자", "http://image.example.test/cover/8932917248.jpg",
                         "50998", "국내도서>소설/시/희곡>프랑스소설>고전 프랑스 소설"}));
  // A listed ISBN's own subtitle goes as delivered when there is no bookinfo.
  const BookSearch::XmlAnswer listed = AladinSearch::ReadAnswer(Fixture("aladin/listed_9788932917245.xml"));
  EXPECT_EQ(AladinSearch::LookupCells(listed.items[0], nullptr, true).at(3), "양장 <b>특별판</b>");
  EXPECT_EQ(AladinSearch::TotalResults(AladinSearch::ReadAnswer(Fixture("aladin/search_empty.xml"))), 0);
  // An answer carrying an error makes TotalResults raise with this message instead of returning a
  // count.
  EXPECT_EQ(ErrorOf([] { AladinSearch::TotalResults(AladinSearch::ReadAnswer(Fixture("aladin/error_key.xml"))); }),
            "잘못된 TTBKey 입니다.");
}

TEST(BookSearchXml, ACountThatIsNoNumberIsSaidInKorean) {
  // What a failed word or ISBN lists at the end of the run.
  const struct {
    const char* total;
    QString naver, aladin;
  } cases[] = {
      {"12x", "응답 XML의 \"total\" 값이 숫자가 아닙니다: 12x", "응답 XML의 \"totalResults\" 값이 숫자가 아닙니다: 12x"},
      {"1,234", "응답 XML의 \"total\" 값이 숫자가 아닙니다: 1,234", "응답 XML의 \"totalResults\" 값이 숫자가 아닙니다: 1,234"},
  };
  // Both readers reject trailing letters and a thousands separator alike, naming their own element
  // and echoing the value.
  for (const auto& c : cases) {
    const QByteArray total = c.total;
    EXPECT_EQ(ErrorOf([&] { NaverSearch::ReadChannel("<rss><channel><total>" + total + "</total></channel></rss>"); }),
              c.naver);
    EXPECT_EQ(ErrorOf([&] {
                AladinSearch::TotalResults(
                    AladinSearch::ReadAnswer("<object><totalResults>" + total + "</totalResults></object>"));
              }),
              c.aladin);
  }
}

TEST(BookSearchXml, AnswersKeepOnlyWhatIsReadAndAtMostAThousandItems) {
  // An item of a hundred thousand elements nobody reads keeps the fields that are read; the same
  // inside its "bookinfo".
  QByteArray noise;
  for (int i = 0; i < 100000; ++i) noise += "<x" + QByteArray::number(i) + ">v</x" + QByteArray::number(i) + ">";
  const QByteArray one = "<object><totalResults>1</totalResults><junk>" + noise + "</junk><item><title>제목</title>" +
                         noise + "<bookinfo><toc>차례</toc>" + noise + "</bookinfo></item></object>";
  const BookSearch::XmlAnswer a = AladinSearch::ReadAnswer(one);
  // Only totalResults is kept at the top level, only title in the item and only toc inside
  // bookinfo; the unread elements are not stored.
  EXPECT_EQ(a.fields.keys(), QStringList{"totalResults"});
  ASSERT_EQ(a.items.size(), 1);
  EXPECT_EQ(a.items[0].fields, (QHash<QString, QString>{{"title", "제목"}}));
  EXPECT_EQ(a.items[0].children.value("bookinfo"), (QHash<QString, QString>{{"toc", "차례"}}));

  // The services send at most 100 items an answer: a thousand still read, one more is refused.
  auto items = [](int n) {
    QByteArray xml = "<rss><channel><total>5</total>";
    for (int i = 0; i < n; ++i) xml += "<item><isbn>" + QByteArray::number(i) + "</isbn></item>";
    return xml + "</channel></rss>";
  };
  // The total of 5 does not limit the count: 1000 items are read, and a 1001st makes the whole
  // answer fail with the read-error prefix.
  EXPECT_EQ(NaverSearch::ReadChannel(items(1000)).items.size(), 1000);
  EXPECT_TRUE(ErrorOf([&] { NaverSearch::ReadChannel(items(1001)); }).startsWith("응답 XML을 읽을 수 없습니다 ("));
}

TEST(BookSearchXml, PubDatesAndCategories) {
  // PubDateYmd turns a weekday, day, month name, year and time into eight digits, yyyyMMdd.
  EXPECT_EQ(AladinSearch::PubDateYmd(QStringLiteral("Tue, 10 Jun 2014 09:41:01 +0900")), "20140610");
  // Unreadable dates give the empty text, not a zero date.
  for (const char* bad : {"Tue, 10 Foo 2014 09:41:01", "Tue, 10 Jun 0 09:41:01", "Tue, 32 Jun 2014 09:41:01", "2014-06-10", ""})
    EXPECT_EQ(AladinSearch::PubDateYmd(QString::fromUtf8(bad)), "") << bad;

  using Cat = std::array<QString, 3>;
  // SplitCategory drops the first segment, keeps the next three with every blank removed, fills
  // missing ones with empty text and ignores segments past the fourth.
  EXPECT_EQ(AladinSearch::SplitCategory(QStringLiteral("국내도서>소설>한국소설>2000년대 이후 한국소설")),
            (Cat{"소설", "한국소설", "2000년대이후한국소설"}));
  EXPECT_EQ(AladinSearch::SplitCategory(QStringLiteral("국내도서>유아")), (Cat{"유아", "", ""}));
  EXPECT_EQ(AladinSearch::SplitCategory(QStringLiteral("a> b c >d>e>f")), (Cat{"bc", "d", "e"}));
  EXPECT_EQ(AladinSearch::SplitCategory(QString()), (Cat{"", "", ""}));
}

class CatalogueTest : public WebFixture {};

TEST_F(CatalogueTest, StoredWordsLoadInOrderAndThePurgeTakesOnlyTheLoaded) {
  // The idate values set the load order, so the second inserted word comes first.
  db().exec("insert into NOT_SEARCHTALVERN (KEYWORD, chk, idate) values (:a, '', '2024-06-02 10:00:00'), "
            "(:b, 'y', '2024-06-01 10:00:00'), (:c, 'n', '2024-06-03 10:00:00')",
            {{":a", QStringLiteral("한국사 편지").toUtf8()}, {":b", QByteArray("korean history")}, {":c", QByteArray("x")}});
  EXPECT_EQ(BookSearch::StoredWordCount(db()), 3);
  QStringList words;
  // LoadStoredWords calls back with each word and its one-based place and returns how many it
  // loaded; the keyword stored as UTF-8 bytes comes back as text.
  EXPECT_EQ(BookSearch::LoadStoredWords(db(), [&](const QString& w, int n) { words << QStringLiteral("%1 %2").arg(n).arg(w); }), 3);
  EXPECT_EQ(words, (QStringList{"1 korean history", "2 한국사 편지", "3 x"}));
  // Every loaded row now has chk = 'y', the one marked 'n' included.
  EXPECT_EQ(db().scalar("select count(*) from NOT_SEARCHTALVERN where chk = 'y'").toInt(), 3);
  db().exec("insert into NOT_SEARCHTALVERN (KEYWORD, chk, idate) values ('later', '', '2024-06-04 10:00:00')");
  // PurgeStoredWords removes only the three loaded rows and returns that count; the word inserted
  // after the load stays.
  EXPECT_EQ(BookSearch::PurgeStoredWords(db()), 3);
  EXPECT_EQ(db().rows("select KEYWORD from NOT_SEARCHTALVERN"), Rows{QStringList{"later"}});
}

TEST_F(CatalogueTest, SaveKeepsTheCatalogueInvariants) {
  using namespace AladinSearch;
  // The login office's catalogue rows, and another office's row of one of the books, which keeps its own
  // categories.
  db().exec("insert into BookMng (category1, category2, category3, isbn, title, price, officecode) values "
            "('기존', '분류', '', '9788932917245', 'kept', 1, 'haneul'), "
            "(NULL, NULL, NULL, '9791162540640', 'no category', 2, 'haneul'), "
            "('', '', '', '9788936434267', 'empty category', 3, 'haneul'), "
            "('', '', '', '9788936434267', 'other office', 4, 'ofcB')");
  auto row = [](const QString& isbn13, const QString& price, const QString& category) {
    QStringList cells(kColumnCount);
    cells[kIsbn13] = isbn13;
    cells[kTitle] = QStringLiteral("새 책");
    cells[kPriceStandard] = price;
    cells[kCategoryName] = category;
    return cells;
  };
  const QDateTime now(QDate(2024, 6, 7), QTime(10, 20, 30));
  const QString path = QStringLiteral("국내도서>소설>한국소설>2000년대 이후 한국소설");
  // A book the login office holds with categories is reported Present and left alone; one with
  // NULL or empty categories gets them from the path, keeps its title and price, and is reported
  // CategoriesFilled. The ISBN is matched trimmed, and a present book needs no price.
  EXPECT_EQ(SaveCatalogueRow(db(), LoginContext, row("9788932917245", "1000", path), now), Saved::Present);
  EXPECT_EQ(SaveCatalogueRow(db(), LoginContext, row(" 9791162540640 ", "1000", path), now), Saved::CategoriesFilled);
  EXPECT_EQ(SaveCatalogueRow(db(), LoginContext, row("9788936434267", "", QStringLiteral("국내도서>역사")), now),
            Saved::CategoriesFilled);
  // An empty ISBN-13 makes the row Skipped without touching the tables.
  EXPECT_EQ(SaveCatalogueRow(db(), LoginContext, row("", "1000", path), now), Saved::Skipped);
  // Not in the catalogue and no price: nothing saved, no category path registered.
  EXPECT_EQ(ErrorOf([&] { SaveCatalogueRow(db(), LoginContext, row("9780000000002", "", QStringLiteral("국내도서>과학")), now); }),
            "정   가 칸이 비어 있습니다. 숫자를 입력하세요.");
  EXPECT_EQ(db().rows("select isbn, category1, category2, category3, title, price from BookMng order by idx"),
            (Rows{{"9788932917245", "기존", "분류", "", "kept", "1"},
                  {"9791162540640", "소설", "한국소설", "2000년대이후한국소설", "no category", "2"},
                  {"9788936434267", "역사", "", "", "empty category", "3"},
                  {"9788936434267", "", "", "", "other office", "4"}}));
  // One path per distinct triple, the path of a present book included.
  EXPECT_EQ(db().rows("select category1, category2, category3 from BookMng_category order by category1"),
            (Rows{{"소설", "한국소설", "2000년대이후한국소설"}, {"역사", "", ""}}));
}

TEST_F(CatalogueTest, SaveInsertsANewBookWithEveryColumn) {
  using namespace AladinSearch;
  const BookSearch::XmlAnswer a = AladinSearch::ReadAnswer(Fixture("aladin/lookup_8932917248.xml"));
  const auto info = a.items[0].children.value(QStringLiteral("bookinfo"));
  QStringList cells = QStringList{"1"} + LookupCells(a.items[0], &info, false);
  const QDateTime now(QDate(2024, 6, 7), QTime(10, 20, 30));
  // A book the office lacks is inserted with categories from the path, the 9800 cell as price,
  // amount 1, the login context's id and office, now as regdate and an empty status; intro and
  // contents lose tags, asterisks, &gt; and bare < signs, while &amp; stays.
  EXPECT_EQ(SaveCatalogueRow(db(), LoginContext, cells, now), Saved::Inserted);
  EXPECT_EQ(db().rows("select category1, category2, category3, isbn, title, subtitle, originaltitle, author, pub, pubdate, "
                      "price, amount, page, bookintro, bookindex, bookauthorintro, id, officecode, regdate, status from BookMng"),
            (Rows{{"소설/시/희곡", "프랑스소설", "고전프랑스소설", "9788932917245", "어린 왕자", "개정판", "Le Petit Prince",
                   "앙투안 드 생텍쥐페리 지음, 황현산 옮김", "열린책들", "20150610", "9800", "1", "160",
                   "사막에 불시착한 비행사 &amp; 어린 왕자. 5  3  4", "1장 보아뱀2장 양  상자", "", "admin", "haneul",
                   "2024-06-07 10:20:30", ""}}));
  // The same book again adds nothing.
  EXPECT_EQ(SaveCatalogueRow(db(), LoginContext, cells, now), Saved::Present);
  EXPECT_EQ(db().scalar("select count(*) from BookMng").toInt(), 1);
  EXPECT_EQ(db().scalar("select count(*) from BookMng_category").toInt(), 1);
}

TEST_F(CatalogueTest, LackingDetailsSelectionIsBound) {
  using namespace AladinSearch;
  db().exec("delete from INFO_BOOK");
  // The fifth ISBN carries a quote, written '' in the SQL literal, and must come back intact.
  db().exec("insert into INFO_BOOK (IBNO, T_020_A_ISBN, T_000_A_TYPE2, DATE_IN, T_970_A_NAME_HEAD, T_300_A_PAGE) values "
            "(1, '9788932917245', '1', '2024-06-01', 'a long book introduction', '160'), "
            "(2, '9791162540640', '1', '2024-06-02', 'short', ''), "
            "(3, '9788936434267', '1', '2024-06-20', '', ''), "
            "(4, '9780747532699', '2', '2024-06-10', '', ''), "
            "(5, '8937460440''x', '1', '2024-06-03', '', '100')");
  db().exec("insert into info_inx (IBNO) values (2)");
  // LackingDetailsQuery returns SQL with separate bind values; order by 1 is appended, so the
  // statement must end where an ORDER BY can follow.
  auto select = [&](int kind, const Lacking& what) {
    const Statement s = LackingDetailsQuery(kind, QDate(2024, 6, 1), QDate(2024, 6, 10), what);
    QStringList isbns;
    for (const Row& r : db().rows(s.sql + " order by 1", s.binds)) isbns << r.value(0);
    return isbns;
  };
  Lacking intro;
  intro.intro = true;
  // Kind 0 takes type '1' rows within the date range, so the third row, dated after the end, never
  // appears; for intro the long introduction is left out, the short and empty ones kept.
  EXPECT_EQ(select(0, intro), (QStringList{"8937460440'x", "9791162540640"}));
  Lacking page;
  page.page = true;
  EXPECT_EQ(select(0, page), QStringList{"9791162540640"});
  // Kind 1 takes type '2' rows; page picks rows whose page column is empty.
  EXPECT_EQ(select(1, page), QStringList{"9780747532699"});
  Lacking noToc;
  noToc.noToc = true;
  // noToc picks rows with no info_inx entry, so row 2 drops out while the first row, dated on the
  // start day, is kept.
  EXPECT_EQ(select(0, noToc), (QStringList{"8937460440'x", "9788932917245"}));
}
