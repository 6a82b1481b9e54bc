#include <gtest/gtest.h>

#include "WebTestUtil.h"
#include "platform/SqlConnection.h"
#include "webextract/KyobobookLogic.h"

using namespace Kyobobook;

namespace {
QString Barcode(const QString& value) { return QStringLiteral("<input name=\"barcode\" value=\"") + value + u'"' + u'>'; }
}  // namespace

TEST(KyobobookParsers, BarcodesTakeThirteenDigitsBeginningWithNine) {
  struct Case {
    QString page;
    QString want;
  } cases[] = {
      {"", ""},
      {"<html>no products</html>", ""},
      {Barcode("9788932917245"), "9788932917245,"},
      {Barcode("978893291724"), ""},                      // 12 digits
      {Barcode("8801234567890"), ""},                     // begins with 8
      {Barcode("97889329172451"), "9788932917245,"},      // 14 digits: the first 13
      {Barcode("9788932917245") + "\n" + Barcode("9788932917245"), "9788932917245,9788932917245,"},
      {"<input name=\"Barcode\" value=\"9788932917245\">", ""},  // letter case counts
      {"<input name=\"barcode\"  value=\"9788932917245\">", ""},  // the marker is literal
  };
  for (const Case& c : cases) EXPECT_EQ(ParseBarcodeIsbns(c.page), c.want) << c.page.toStdString();
}

TEST(KyobobookParsers, DetailLinksGiveMallClassAndBarcode) {
  struct Case {
    QString page;
    QString want;
  } cases[] = {
      {"", ""},
      {"<a href=\"javascript:goDetailProductNotAge('KOR','01','9788932917245','');\">",
       "KOR 01 9788932917245\r\n"},
      // A barcode longer than 13 digits gives its first 13.
      {"javascript:goDetailProductNotAge('ENG','270','97889329172451234','')", "ENG 270 9788932917245\r\n"},
      // A call ending less than three characters after its barcode gives nothing; a longer barcode gives
      // up its last digit to the closing group, as a backtracking engine does.
      {"javascript:goDetailProductNotAge('KOR','01','7')", ""},
      {"javascript:goDetailProductNotAge('KOR','01','9788932917245')", "KOR 01 978893291724\r\n"},
      {"javascript:goDetailProductNotAge('KOR','01','123','') x javascript:goDetailProductNotAge(\"KOR\",\"05\",\"9791162540640\",\"\")",
       "KOR 01 123\r\nKOR 05 9791162540640\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDetailLinks(c.page), c.want) << c.page.toStdString();
}

TEST(KyobobookParsers, GoProductTakesThirteenDigitsAfterAtMostOneCharacter) {
  struct Case {
    QString page;
    QString want;
  } cases[] = {
      {"", ""},
      {"parent.goProduct('9780141036144')", "9780141036144,"},
      {"parent.goProduct(9780141036144)", "9780141036144,"},
      {"parent.goProduct(' 9780141036144')", ""},  // two characters before the digits
      {"parent.goProduct('978014103614')", ""},
      {"parent.goProduct('9780141036144') parent.goProduct('9780141036144')\nparentXgoProduct('9780000000002')",
       "9780141036144,9780141036144,"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseGoProductIsbns(c.page), c.want) << c.page.toStdString();
}

TEST(KyobobookLists, CommaResultsLeaveOneEmptyLastLine) {
  EXPECT_EQ(CommaLines(""), QStringList());
  EXPECT_EQ(CommaLines("9788932917245,9791162540640,"), (QStringList{"9788932917245", "9791162540640", ""}));
}

TEST(KyobobookLists, DupCheckKeepsTheFirstOfEveryTwinGroup) {
  struct Case {
    QStringList in, want;
  } cases[] = {
      // An ISBN-13, itself again, its ISBN-10 twin and another: the first and the last stay.
      {{"9788932917245", "9788932917245", "8932917248", "9791162540640"}, {"9788932917245", "9791162540640"}},
      {{"8932917248", " 9788932917245 ", "9788932917245"}, {"8932917248"}},
      {{"9788932917245", "9788932917245", "9788932917245"}, {"9788932917245"}},
      {{"9788932917245", "9791162540640", "9788932917245", "9791162540640", "9788932917245"},
       {"9788932917245", "9791162540640"}},
      {{"893291724x", "893291724X"}, {"893291724x"}},
      {{"", "9788932917245", "", " "}, {"", "9788932917245"}},
      // However an ISBN is written; a 979-10 ISBN and the ISBN-10 its digits would make are two books.
      {{"978-89-329-1724-5", "8932917248", "9788932917245 "}, {"978-89-329-1724-5"}},
      {{"9791090636071", "1090636075"}, {"9791090636071", "1090636075"}},
  };
  for (const Case& c : cases) EXPECT_EQ(DupCheck(c.in), c.want) << c.in.join(u'|').toStdString();
  EXPECT_EQ(DupCheckPlain({"KOR 01 9788932917245", " KOR 01 9788932917245", "kor 01 9788932917245"}),
            (QStringList{"KOR 01 9788932917245", "kor 01 9788932917245"}));
}

TEST(KyobobookLists, BlankDeleteDropsLinesBlankAfterTrimming) {
  EXPECT_EQ(BlankDelete({"", "a", " \t", "b", ""}), (QStringList{"a", "b"}));
  EXPECT_EQ(BlankDelete({}), QStringList());
}

TEST(KyobobookLists, AddressesKeepTheirKeysInOrder) {
  EXPECT_EQ(CategorySearchAddress("http://store.test", "01", "KOR", 3, 20),
            "http://store.test/category/search/SearchCategoryMain.jsp?linkClass=01&mallGb=KOR&tid=5&vPstartno=40"
            "&vPsort=DATE&vPsortid=1&vPviewCount=20&kbCategoryCd=01");
  EXPECT_EQ(NewProductAddress("http://store.test", "", 25),
            "http://store.test/newproduct/newProductKorList.laf?linkClass=&mallGb=KOR&targetPage=25"
            "&sortColumn=near_date&pageNumber=1");
}

TEST(KyobobookLists, FileNames) {
  const QDate d(2024, 6, 7);
  EXPECT_EQ(AutoSaveName("KOR", true, "01", "20", "1", "5"), "인터넷서점(KOR, 복본제거yes)_01_20개_1p~5p.txt");
  EXPECT_EQ(AutoSaveName("ENG", false, "../x", "20", "1", "5"), "인터넷서점(ENG, 복본제거no)_.._x_20개_1p~5p.txt");
  EXPECT_EQ(IntegratedName(d), "인터넷서점_통합카테고리isbn2024-06-07.txt");
  EXPECT_EQ(StoreIntegratedName(d), "교보문고_통합카테고리isbn2024-06-07.txt");
  EXPECT_EQ(CategoryNewName("시_에세이", d, true), "인터넷서점카테고리_시_에세이_신간_2024-06-07_.txt");
  EXPECT_EQ(CategoryNewName("소설", d, false), "인터넷서점카테고리_소설_신간_2024-06-07_");
  ASSERT_EQ(Categories().size(), 29);
  EXPECT_EQ(Categories().at(7).code, "11");
  EXPECT_EQ(Categories().at(7).word, "취미_실용_스포츠");
  EXPECT_EQ(Categories().last().code, "51");
}

TEST(KyobobookLists, MatchCheckEmptiesLinesHeldUnderEitherForm) {
  SqlConnection& db = TestDb::ensure();
  TestDb::truncate({"INFO_BOOK"});
  db.exec("insert into INFO_BOOK (IBNO, T_020_A_ISBN) values (1, '8932917248'), (2, '9791162540640'), (3, '')");
  const QStringList in{"9788932917245", "9791162540640", "9788936434267", " 8932917248 ", "123456789012", ""};
  // A held row with an empty ISBN holds no line: a line is looked up by its key and its twin alone.
  EXPECT_EQ(MatchCheck(db, in), (QStringList{"", "", "9788936434267", "", "123456789012", ""}));
  db.exec("delete from INFO_BOOK where IBNO = 3");
  EXPECT_EQ(MatchCheck(db, {"123456789012", "it's"}), (QStringList{"123456789012", "it's"}));
  // Written with hyphens it is the same book; a 979-10 ISBN is not held because another book's ISBN-10,
  // the ten digits its own would make, is.
  db.exec("insert into INFO_BOOK (IBNO, T_020_A_ISBN) values (4, '1090636075')");
  EXPECT_EQ(MatchCheck(db, {"978-89-329-1724-5", "9791090636071", "979-10-90636-07-1"}),
            (QStringList{"", "9791090636071", "979-10-90636-07-1"}));
}
