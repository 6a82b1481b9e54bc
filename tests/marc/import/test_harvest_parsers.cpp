// The catalogue record pages turned into record text: one golden page per catalogue, the cut rules,
// and the line rules' edge cases.
#include <gtest/gtest.h>

#include <QFile>

#include "marc/import/HarvestCatalogues.h"
#include "platform/AppError.h"
#include "platform/TextUtil.h"
#include "support/TestKit.h"

using namespace Harvest;

namespace {

// Reads a fixture page as UTF-8. If the file will not open, the failure is reported with the
// page's path but the test goes on, and readAll on the closed file gives an empty page, so the
// later expectations fail too.
QString Page(const QString& relative) {
  QFile f(TestKit::FixturePath("web/" + relative));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << relative.toStdString();
  return QString::fromUtf8(f.readAll());
}

// Joins the expected lines so that each ends in CR LF, the form the converters' record text must
// match exactly.
QString Record(const QStringList& lines) { return JoinLines(lines); }

// A 40-character 008 (11 for date and year, then blanks and codes ending in "kor" and two blanks)
// shared by most golden pages. The Korea case writes its own 38-character 008 without the two
// trailing blanks.
const QString k008 = "230101s2023    ulk           000 f kor  ";

// One catalogue's fixture page and what convert must return for it: the whole record text, and the
// five list columns in the order the field comment gives.
struct Golden {
  Target target;
  QString page;
  QStringList record;
  QStringList listed;  // isbn, title, author, publisher, year
};

}  // namespace

// Each catalogue's converter must rebuild its golden record byte for byte. In the national
// library's 245, the page's "%" and "&" are held in full-width form in the record text, because
// "%" there ends a field.
TEST(HarvestParsers, GoldenRecordPerCatalogue) {
  const QList<Golden> cases{
      {Target::Dibrary,
       "dibrary/record_KMO202300001.html",
       {"000nam a", "001KMO202300001%", "008" + k008 + "%", "020  $a9788901000001$g03810 :$c15000%",
        "24500$a한국의 책 :$b100％ 이야기 ＆ 모음 /$d김철수 지음%", "260  $a서울 :$b한빛출판,$c2023%",
        "650 8$a소설%", "650 8$a한국문학%"},
       {"9788901000001", "한국의 책 100% 이야기 & 모음", "김철수 지음", "한빛출판", "2023"}},
      {Target::LC,
       "lc/record.html",
       {"000nam a", "00112345678%", "00520240101120000.0%", "008240101s2024    nyu           000 0 eng%",
        "020  $a 9780300000001 (hardcover)%", "1001 $a Smith, John,$d 1960-%",
        "24510$a Rivers of the north / $c John Smith.%", "260  $a New York :$b Northway Press,$c 2024.%",
        "500  $a Includes a café index.%", "650 0$a Geography.%", "650 0$a Rivers $z North America.%"},
       // The blank after "$a" ends the ISBN look-up at once.
       {"", "Rivers of the north", "John Smith.", "Northway Press", "2024"}},
      {Target::Snu,
       "snu/record.html",
       {"000nam a", "001CAT000000012345%", "00520230101000000%", "008" + k008 + "%",
        "020  $a9788901000003$g03810%", "24510$a방송대 교재 :$b기초편 /$d이영희 지음%",
        "260  $a서울 :$b지식출판,$c2023%"},
       {"9788901000003", "방송대 교재 기초편", "이영희 지음", "지식출판", "2023"}},
      {Target::Myungji,
       "myungji/record.html",
       {"000nam a", "001AX0004%", "008" + k008 + "%", "020  $a9788901000004$g03810:$c15000%",
        "24510$a명지 연구 /$d최수진%", "260  $a서울 :$b명지출판,$c2023%"},
       {"9788901000004", "명지 연구", "최수진", "명지출판", "2023"}},
      {Target::Kookmin,
       "kookmin/record.html",
       {"000nam a", "001AX0005%", "008" + k008 + "%", "020  $a9788901000005$g03810:$c15000%",
        "24510$a국민 연구 /$d정하늘%", "260  $a서울 :$b국민출판,$c2023%"},
       {"9788901000005", "국민 연구", "정하늘", "국민출판", "2023"}},
      {Target::Kyunghee,
       "kyunghee/record.html",
       {"000nam a", "001AX0006%", "007ta%", "008" + k008 + "%", "020  $a9788901000006$g03810:$c15000%",
        "24510$a경희 연구 /$d한바다%", "260  $a서울 :$b경희출판,$c2023%"},
       {"9788901000006", "경희 연구", "한바다", "경희출판", "2023"}},
      {Target::Korea,
       "korea/record.html",
       {"000nam a", "001KUL000007771%", "008230101s2023    ulk           000 f kor%",
        "020  $a9788901000007$g03810%", "24510$a고려 역사 :$b새로운 시각 /$d박민수 저%",
        "260  $a서울 :$b고려출판,$c2023%"},
       {"9788901000007", "고려 역사 새로운 시각", "박민수 저", "고려출판", "2023"}},
  };
  // One test covers all seven catalogues, so SCOPED_TRACE tags every failure with the fixture's
  // path.
  for (const Golden& g : cases) {
    SCOPED_TRACE(g.page.toStdString());
    const Catalogue& c = CatalogueOf(g.target);
    // The record page reaches the conversion through the page memo for all but the national library.
    QString page = Page(g.page);
    // Appending CR LF to the page must leave the expected record unchanged, so the converters must
    // ignore a trailing line end.
    if (g.target != Target::Dibrary) page += "\r\n";
    const auto found = c.convert(page);
    // In a loop this ASSERT ends the whole test, not just this case, so the catalogues after the
    // first one that fails to convert go unchecked.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->record, Record(g.record));
    // The list columns are compared as one list. LC's empty isbn is expected, because the blank
    // after "$a" stops the ISBN look-up.
    EXPECT_EQ((QStringList{found->isbn, found->title, found->author, found->publisher, found->year}), g.listed);
  }
}

// Catalogues() fixes the order of captions and settings keys. The window fixture derives each
// loopback service name from a key: the text after "harvest/" and before "_url".
TEST(HarvestParsers, CatalogueOrderAndCaptions) {
  QStringList captions, keys;
  for (const Catalogue* c : Catalogues()) {
    captions << c->caption();
    keys << c->settingsKey();
  }
  EXPECT_EQ(captions, (QStringList{"국립중앙도서관", "LC", "방송통신대", "명지대학교", "국민대학교", "경희대학교", "고려대학교"}));
  EXPECT_EQ(keys, (QStringList{"harvest/dibrary_url", "harvest/lc_url", "harvest/snu_url", "harvest/myungji_url",
                               "harvest/kookmin_url", "harvest/kyunghee_url", "harvest/korea_url"}));
}

// CutPage keeps the text from the start marker up to the end marker and drops the end marker. The
// flag decides where the end marker is searched from. For "</E>xx<S>a</E>", false finds the
// leading "</E>" before the start and gives "", while true searches after "<S>" and gives "<S>a".
TEST(HarvestParsers, CutRules) {
  struct Case {
    QString page;
    bool endFromStart;
    QString cut;
  };
  const QList<Case> cases{
      {"xx<S>a\nb</E>yy</E>", false, "<S>a\nb"},
      {"xx<S>a</E>", true, "<S>a"},
      {"xx<S>a b", false, ""},       // no end marker
      {"</E>xx<S>a</E>", false, ""},  // the first end lies before the start
      {"</E>xx<S>a</E>", true, "<S>a"},
      {"abc</E>x", false, "abc<"},  // no start marker: up to the end marker's first character
      {"abc</E>x", true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CutPage(c.page, "<S>", "</E>", c.endFromStart), c.cut) << c.page.toStdString();
}

// recordText returns whatever rows it finds, here only the leader, whereas convert gives no value
// when no field follows the leader.
TEST(HarvestParsers, PageWithoutFieldsIsNotAccepted) {
  // Only the leader row, and a page without the end marker.
  const QString onlyLeader = "<table><tbody>\n<tr>\n<th>LDR</th>\n<td></td>\n<td>00000nam</td>\n</tr>\n</tbody>";
  // The leader row holds "00000nam", yet the text starts with "000nam a" and its CR LF.
  EXPECT_EQ(CatalogueOf(Target::Korea).recordText(onlyLeader), "000nam a\r\n");
  EXPECT_FALSE(CatalogueOf(Target::Korea).convert(onlyLeader).has_value());
  QString noEnd = Page("korea/record.html");
  // Removing every "</tbody>" takes away the end marker the Korea cut looks for, so convert must
  // give nothing.
  noEnd.remove("</tbody>");
  EXPECT_FALSE(CatalogueOf(Target::Korea).convert(noEnd).has_value());
  EXPECT_FALSE(CatalogueOf(Target::LC).convert(Page("lc/empty.html")).has_value());
}

// A national library field row is a tag cell, an indicator cell and a data cell wrapped in a
// styled paragraph.
TEST(HarvestParsers, NationalLibraryCells) {
  const QString cell = "<td style=\"word-break:break-all;word-wrap:break-word;text-align: left; \"><p>%1</p></td>";
  // Builds one 500 row below the header with the given indicator and data texts, ending at
  // "</tbody>".
  auto page = [&](const QString& ind, const QString& data) {
    return "<th scope=\"col\">TAG</th>\n</thead>\n<tbody>\n<tr>\n<td>500</td>\n<td>" + ind + "</td>\n" +
           cell.arg(data) + "\n</tr>\n</tbody>";
  };
  const Catalogue& c = CatalogueOf(Target::Dibrary);
  // In this trace, each "&nbsp;" in the indicators becomes a blank and "▼a" becomes "$a". In the
  // data, "%" and "&" turn full-width: "&amp;" keeps "amp;" and only its "&" is widened. "&nbsp;"
  // in the data becomes a blank, and the field closes with "%".
  EXPECT_EQ(c.recordText(page("&nbsp;&nbsp;", "▼a50% &amp; more&nbsp;here")),
            "000nam a\r\n500  $a50％ ＆amp; more here%\r\n");
  // The record's end mark in a cell is no data.
  EXPECT_EQ(c.recordText(page("1 &nbsp;", "▼aA\x1d\x1d")), "000nam a\r\n5001 $aA%\r\n");
  // One or two cells left over at the end give nothing.
  EXPECT_EQ(c.recordText("<th scope=\"col\">TAG</th>\n<td>500</td>\n<td>  </td>\n</tbody>"), "000nam a\r\n");
}

// LC header cells that name tags but have no content cells must make recordText throw AppError
// instead of returning a partial record.
TEST(HarvestParsers, LibraryOfCongressHeaderWithoutContentFails) {
  const QString page =
      "<TH NOWRAP ALIGN=RIGHT VALIGN=TOP>000</TH>\n<TH NOWRAP ALIGN=RIGHT VALIGN=TOP>650</TH>\n"
      "<TH NOWRAP ALIGN=RIGHT VALIGN=TOP>CALL NUMBER:</TH>";
  EXPECT_THROW(CatalogueOf(Target::LC).recordText(page), AppError);
}

// The open university's 008 is padded with blanks to 40 characters only when it is 38 or 39 long.
// With 38 "x" two blanks are added, with 39 one, and 37 and 40 pass unchanged.
TEST(HarvestParsers, OpenUniversity008Padding) {
  // Builds a minimal "pre" block: an LDR line, then one 008 line whose tag and data are separated
  // by a blank.
  auto record = [](const QString& data) {
    return CatalogueOf(Target::Snu).recordText("<pre style=\"width:380px\">LDR x\n008 " + data + "\n</pre>");
  };
  const QString d37 = QString(37, u'x'), d38 = QString(38, u'x'), d39 = QString(39, u'x'), d40 = QString(40, u'x');
  EXPECT_EQ(record(d37), "000nam a\r\n008" + d37 + "%\r\n");
  EXPECT_EQ(record(d38), "000nam a\r\n008" + d38 + "  %\r\n");
  EXPECT_EQ(record(d39), "000nam a\r\n008" + d39 + " %\r\n");
  EXPECT_EQ(record(d40), "000nam a\r\n008" + d40 + "%\r\n");
}

// A line whose first three characters are not digits makes convert throw. The message quotes those
// characters, here XY9 from the bad fixture.
TEST(HarvestParsers, OpenUniversityLineThatIsNoNumberFails) {
  const Catalogue& c = CatalogueOf(Target::Snu);
  EXPECT_EQ(TestKit::ErrorOf([&] { c.convert(Page("snu/record_bad.html")); }), "기록 페이지의 태그가 숫자가 아닙니다: XY9");
  // An empty line inside the text is no number either.
  EXPECT_THROW(c.convert("<pre style=\"width:380px\">LDR\n001 A\n\n005 B\n</pre>"), AppError);
}

// A search page yields the catalogue id for the hit number asked. An absent hit gives "", as does
// a page without an id, or an id of 18 digits where the found one has 17.
TEST(HarvestParsers, OpenUniversityRecordId) {
  EXPECT_EQ(GetSnuCatId(Page("snu/search_found.html"), "1"), "00000000000012345");
  EXPECT_EQ(GetSnuCatId(Page("snu/search_found.html"), "2"), "");
  EXPECT_EQ(GetSnuCatId(Page("snu/search_noid.html"), "1"), "");
  EXPECT_EQ(GetSnuCatId("<dl id=\"bibliography_CAT_123456789012345678\">", "1"), "");
}

TEST(HarvestParsers, UniversityRowsOfOneDesign) {
  // 007 loses its blanks at Kyung Hee only; 020's blanks before ▼g and ":▼c" go at all three.
  const QString control =
      "<td VALIGN=\"TOP\" ALIGN=\"CENTER\" NOWRAP=\"TRUE\" width=\"40px\"><font color=\"red\">007</font></td><td "
      "width=\"20px\">&nbsp;</td><td><span>t a<font color=\"#008080\">▲</font></span></td>";
  // The row sits between the LDR line and "</table>"; only the 007's blank should differ between
  // the three catalogues.
  const QString page = "LDR\n<tr>\n" + control + "\n</tr>\n</table>";
  // Kyung Hee drops the blank in "t a" and gives 007ta, the same 007 its golden page has. Kookmin
  // and Myungji keep the blank.
  EXPECT_EQ(CatalogueOf(Target::Kyunghee).recordText(page), "000nam a\r\n007ta%\r\n");
  EXPECT_EQ(CatalogueOf(Target::Kookmin).recordText(page), "000nam a\r\n007t a%\r\n");
  EXPECT_EQ(CatalogueOf(Target::Myungji).recordText(page), "000nam a\r\n007t a%\r\n");
}
