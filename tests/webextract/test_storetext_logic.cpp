/*
 * Exercises the logic that turns bookstore pages into saved text and cover files: ISBN keys and
 * barcodes, cutting sections out of store and catalogue pages, building their addresses, writing
 * text files and cleaning up empty covers. Kyobo cases either load a fixture page through Page or
 * assemble one with Section from the marker comments below, then pass it to KyoboText with a Kind.
 * File tests work in a QTemporaryDir under TestKit::TempDir. The full-disk test skips itself when
 * TestKit cannot provide a small disk.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/Unit4.h"
#include "platform/Http.h"
#include "platform/TextCodec.h"
#include "support/SmallDisk.h"
#include "support/TestKit.h"
#include "webextract/ImgDownLogic.h"
#include "webextract/KyoboExtIndexLogic.h"

using namespace ExtIndex;
using namespace ImgDown;

namespace {
QString Page(const QString& name) {
  // A fixture that cannot be opened yields an empty page, so the section checks fail instead of
  // the test crashing.
  QFile f(TestKit::FixturePath(QStringLiteral("web/") + name));
  if (!f.open(QIODevice::ReadOnly)) return {};
  // Fixtures are stored in the ANSI code page, so they are decoded the same way the program
  // decodes downloaded pages.
  return TextCodec::fromAnsi(f.readAll());
}

QString Section(const QString& start, const QString& body, const QString& end) {
  return QStringLiteral("<html>") + start + body + end + QStringLiteral("</html>");
}
// Each section kind sits between an "s:" start comment and a "//e:" end comment. The pairs are
// used for table of contents, book introduction and publisher review.
const QString kTocS = QStringLiteral("<!-- *** s:목차 *** -->");
const QString kTocE = QStringLiteral("<!-- *** //e:목차 *** -->");
const QString kIntroS = QStringLiteral("<!-- *** s:책소개 *** -->");
const QString kIntroE = QStringLiteral("<!-- *** //e:책소개 *** -->");
const QString kRevS = QStringLiteral("<!-- *** s:출판사 서평 *** -->");
const QString kRevE = QStringLiteral("<!-- *** //e:출판사 서평 *** -->");
}  // namespace

TEST(StoreTextKeys, KeyAndBarcode) {
  // IsbnKey drops the spaces and hyphens. Barcode then turns the ISBN-10 8932917248 into 978 plus
  // its first nine digits, with the check digit recomputed: weights 1,3,1,3… over 978893291724 sum
  // to 145, so the check is 10−5 = 5.
  EXPECT_EQ(Barcode(IsbnKey(" 89-329-1724-8 ")), "9788932917245");
  EXPECT_EQ(Barcode("8932917248"), "9788932917245");
  EXPECT_EQ(Barcode("9788932917245"), "9788932917245");
  // A key that is neither 10 nor 13 digits long comes back unchanged.
  EXPECT_EQ(Barcode("12345"), "12345");
}

TEST(StoreTextKyobo, DetailPageSections) {
  const QString page = Page(QStringLiteral("kyoboshop/detail_full.html"));
  // Lines of each section come back joined by CRLF, with the markup removed.
  EXPECT_EQ(KyoboText(page, kContents), "제1부 첫 만남\r\n1장 봄\r\n2장 여름\r\n제2부 헤어짐");
  EXPECT_EQ(KyoboText(page, kIntro), "이 책은 계절에 관한 이야기다.\r\n봄에서 겨울까지.\r\n마지막 문단.");
  EXPECT_EQ(KyoboText(page, kReview), "긴 서평의 첫 줄\r\n둘째 줄 - 끝.");
}

TEST(StoreTextKyobo, CuttingEdgeCases) {
  struct Case {
    QString page;
    Kind kind;
    QString text;
  };
  const QList<Case> cases = {
      // No start marker: the kind is skipped.
      {QStringLiteral("<html>목차<br>1장</html>"), kContents, QString()},
      // No end marker, or one before the start: the cut is empty.
      {QStringLiteral("<html>") + kTocS + QStringLiteral("1장<br>2장</html>"), kContents, QString()},
      {kTocE + kTocS + QStringLiteral("1장"), kContents, QString()},
      {Section(kTocS, QStringLiteral("<div>목차가 없습니다.</div>"), kTocE), kContents, QString()},
      {Section(kTocS, QStringLiteral("<b>1장</b><br> <br>위로<br><<br>2장"), kTocE), kContents, QStringLiteral("1장\r\n2장")},
      // The marker line in the middle takes the line after it along; at the end it goes alone.
      {Section(kIntroS, QStringLiteral("첫 줄<br><p class=\"content_add\"><br>영상<br>끝 줄"), kIntroE), kIntro,
       QStringLiteral("첫 줄\r\n끝 줄")},
      {Section(kIntroS, QStringLiteral("첫 줄<br><p class=\"content_add\">"), kIntroE), kIntro, QStringLiteral("첫 줄")},
      {Section(kIntroS, QStringLiteral("<dt class=\"title\">책소개</dt><br><dd class=\"content\">본문</dd></dl>"), kIntroE),
       kIntro, QStringLiteral("본문")},
      // Without the more-link the whole review stays (only the listed lines go).
      {Section(kRevS, QStringLiteral("출판사 서평<br><b>앞</b><br>더보기<br>닫기"), kRevE), kReview, QStringLiteral("앞")},
      {Section(kRevS, QStringLiteral("앞부분<br><a href=\"#\" class=\"btn_small btn_more\">더보기</a><br>뒷부분"), kRevE),
       kReview, QStringLiteral("뒷부분")},
  };
  // The page is streamed on failure so that the case which broke can be told apart.
  for (const Case& c : cases) EXPECT_EQ(KyoboText(c.page, c.kind), c.text) << c.page.toStdString();
}

TEST(StoreTextKyobo, Addresses) {
  EXPECT_EQ(KyoboDetailUrl("http://w", "9788932917245"),
            "http://w/product/detailViewKor.laf?mallGb=KOR&ejkGb=KOR&barcode=9788932917245&orderClick=LAH&Kc=");
  // The cover folder "245" is the barcode's last three digits, and the file name is the barcode
  // with an "x" in front.
  EXPECT_EQ(KyoboCoverUrl("http://i", "9788932917245"), "http://i/images/book/xlarge/245/x9788932917245.jpg");
}

TEST(StoreTextForeign, BookshopAndCatalogueCuts) {
  // Each section is an h2 heading followed by its own biblio2_N div; tags are stripped and table
  // rows become separate lines.
  const QString shop = QStringLiteral(
      "<h2 style=\"font-size:12px\">Synopsis</h2><div id=\"biblio2_0\">Story <b>text</b></div>"
      "<h2 style=\"font-size:12px\">Contents</h2><div id=\"biblio2_2\"><table><tr><td>One</td></tr><tr><td>Two</td></tr></table></div>"
      "<h2 style=\"font-size:12px\">Reviews</h2><div id=\"biblio2_3\"><p>Good<br />&nbsp;Be the first to write a customer review</p></div>");
  EXPECT_TRUE(BookshopHas(shop, kIntro));
  EXPECT_TRUE(BookshopHas(shop, kContents));
  EXPECT_TRUE(BookshopHas(shop, kReview));
  EXPECT_EQ(BookshopText(shop, kIntro), "Story text");
  EXPECT_EQ(BookshopText(shop, kContents), "One\r\nTwo");
  // The &nbsp; and the "Be the first to write a customer review" boilerplate are both removed from
  // the review.
  EXPECT_EQ(BookshopText(shop, kReview), "Good");
  // The bookshop keeps "Read more..."; the catalogue drops it, so a summary of only that is empty.
  EXPECT_EQ(BookshopText(QStringLiteral("id=\"biblio2_0\">Read more...</div>"), kIntro), "Read more...");
  EXPECT_EQ(CatalogueText(QStringLiteral("<div id=\"summary\">Read more...</div>"), kIntro), "");
  EXPECT_EQ(CatalogueText(QStringLiteral("<th>Contents:</th><td>A<br/>B</td>"), kContents), "A\r\nB");
  EXPECT_EQ(CatalogueText(QStringLiteral("<p class=\"source\">Publisher Synopsis </p>X<br />&nbsp;Y Read more...</div>"), kReview),
            "X\r\nY");
  // A heading without its matching div does not count as having the section.
  EXPECT_FALSE(BookshopHas(QStringLiteral("<h2>Synopsis</h2>"), kIntro));
}

TEST(StoreTextForeign, CatalogueRecordPath) {
  // The record path is the href of the first result link, taken as it stands.
  EXPECT_EQ(CatalogueRecordPath(QStringLiteral("<a id=\"result-1\" href=\"/oclc/1\"><strong>T</strong>")), "/oclc/1");
  EXPECT_EQ(CatalogueRecordPath(QStringLiteral("<p>no hit</p>")), "");
  // A link that would leave the catalogue's host is no hit.
  EXPECT_EQ(CatalogueRecordPath(QStringLiteral("<a id=\"result-1\" href=\"@evil.example/x\"><strong>")), "");
  EXPECT_EQ(CatalogueRecordPath(QStringLiteral("<a id=\"result-1\" href=\"//evil.example/x\"><strong>")), "");
}

TEST(StoreTextForeign, Addresses) {
  EXPECT_EQ(BookshopSearchUrl("http://b", "9780141439518"),
            "http://b/jsp/search_results.jsp?wcp=1&quicksearch=1&cntType=&searchType=keywords&searchData=9780141439518&g=");
  EXPECT_EQ(BookshopCoverUrl("http://b", "9780141439518"), "http://b/images/jackets/l/80/9780141439518.jpg");
  EXPECT_EQ(CatalogueSearchUrl("http://c", "9780141439518"),
            "http://c/search?q=bn%3A9780141439518&fq=x0%3Abook&qt=advanced&dblist=638");
}

TEST(StoreTextFiles, ThreeEncodingsWithCrLf) {
  QTemporaryDir dir(TestKit::TempDir() + QStringLiteral("/enc_XXXXXX"));
  const QString path = dir.filePath(QStringLiteral("a.txt"));
  const QString text = QStringLiteral("목차 한 줄\r\nLine two");
  // A return of 0 means every character mapped to CP949. A trailing CRLF is always appended, and
  // the ANSI form has no byte-order mark.
  EXPECT_EQ(WriteTextFile(path, text, FileEncoding::Ansi), 0);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), TextCodec::toAnsi(QStringLiteral("목차 한 줄\r\nLine two\r\n")));
  f.close();
  WriteTextFile(path, text, FileEncoding::Utf16);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray u16 = f.readAll();
  f.close();
  // UTF-16 is written little-endian behind an FF FE byte-order mark.
  EXPECT_TRUE(u16.startsWith("\xff\xfe"));
  EXPECT_EQ(TextCodec::decode(u16, TextCodec::Encoding::Utf16LE), "목차 한 줄\r\nLine two\r\n");
  WriteTextFile(path, text, FileEncoding::Utf8);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // UTF-8 gets the EF BB BF byte-order mark before the same CRLF-terminated text.
  EXPECT_EQ(f.readAll(), QByteArray("\xef\xbb\xbf") + QStringLiteral("목차 한 줄\r\nLine two\r\n").toUtf8());
  f.close();
  // A character CP949 lacks is counted.
  EXPECT_EQ(WriteTextFile(path, QStringLiteral("a\u2014b"), FileEncoding::Ansi), 1);
  // A folder that does not exist makes the write raise an error, which ErrorOf turns into a
  // non-empty message.
  EXPECT_FALSE(TestKit::ErrorOf([&] { WriteTextFile(dir.filePath("no/such/a.txt"), text, FileEncoding::Utf8); }).isEmpty());
  // KindFile adds a slash between folder and key only when the folder lacks one.
  EXPECT_EQ(KindFile("/x/", "123", "cnt"), "/x/123.cnt");
  EXPECT_EQ(KindFile("/x", "123", "txt"), "/x/123.txt");
}

TEST(StoreTextFiles, AFullDiskKeepsTheOldFile) {
  // Every form a text or cover file is saved in, on a disk filled to its last byte.
  QTemporaryDir dir(TestKit::TempDir() + QStringLiteral("/full_XXXXXX"));
  const std::pair<const char*, std::function<void(const QString&)>> writers[] = {
      {"ansi.txt", [](const QString& p) { WriteTextFile(p, QStringLiteral("새 목차"), FileEncoding::Ansi); }},
      {"utf16.txt", [](const QString& p) { WriteTextFile(p, QStringLiteral("새 목차"), FileEncoding::Utf16); }},
      {"utf8.cnt", [](const QString& p) { WriteTextFile(p, QStringLiteral("새 목차"), FileEncoding::Utf8); }},
      {"cover.jpg", [](const QString& p) { SaveFile(p, QByteArray(5000, 'j')); }},
  };
  QString why;
  const auto got = TestKit::OnSmallDisk(
      dir.path(),
      [&] {
        QStringList out;
        for (const auto& [name, write] : writers) {
          QFile f(dir.filePath(name));
          // The old contents are written before the disk is filled, since afterwards there would
          // be no room for them.
          if (f.open(QIODevice::WriteOnly)) f.write("old");
        }
        TestKit::FillDisk(dir.path());
        for (const auto& [name, write] : writers) {
          const QString path = dir.filePath(name);
          // Each write is expected to fail, and its error text is recorded next to whatever the
          // file holds afterwards.
          out << TestKit::ErrorOf([&] { write(path); });
          QFile f(path);
          // "<missing>" marks a file that the failed write removed.
          out << (f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("<missing>"));
        }
        return out;
      },
      &why);
  // OnSmallDisk gives back nothing when a small disk cannot be set up here, and the reason is
  // reported as the skip message.
  if (!got) GTEST_SKIP() << why.toStdString();
  QStringList expected;
  for (const auto& [name, write] : writers)
    expected << QStringLiteral("\"%1\" 파일을 만들 수 없습니다: 디스크 공간이 부족합니다").arg(dir.filePath(name)) << "old";
  EXPECT_EQ(*got, expected);
}

TEST(CoverRules, AddressAndFileNamePerStore) {
  struct Case {
    Target got;
    QString image;
    QString file;
  };
  const QList<Case> cases = {
      {KyoboCoverRule("8932917248", "http://k"), "http://k/images/book/large/245/l9788932917245.jpg", "8932917248.jpg"},
      {KyoboCoverRule("9788932917245", "http://k"), "http://k/images/book/large/245/l9788932917245.jpg",
       "9788932917245.jpg"},
      {AladinCoverRule("8932917248", "http://a"), "http://a/cover/cover/8932917248_1.jpg", "8932917248.jpg"},
      {BestWebBuyCoverRule("0141439513", "http://b"), "http://b/muze/books/18/9780141439518.jpg", "0141439513.jpg"},
      // Booklooker names the file by the ISBN-13 even for a typed ISBN-10.
      {BooklookerCoverRule("316148410X", "http://l"), "http://l/images/cover/isbn/97831/61/48/4100.jpg",
       "9783161484100.jpg"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got.image, c.image);
    EXPECT_EQ(c.got.file, c.file);
  }
  EXPECT_EQ(TBn_img_Thread::searchUrl("0141439513", "http://n"), "http://n/booksearch/isbninquiry.asp?ean=9780141439518");
  EXPECT_EQ(TAmazon_Eng_img_Thread::productUrl(Isbn10Of("9780199535569"), "http://u"),
            "http://u/gp/aw/d/0199535566/ref=mw_dp_img_z?is=l");
  // For 316148410 the weighted sum is 177, which leaves 1 mod 11, so the check of 10 is written as
  // X.
  EXPECT_EQ(TAmazon_de_img_Thread::imagesUrl("9783161484100", "http://d"), "http://d/gp/product/images/316148410X/");
}

TEST(CoverRules, ImageAddressesInPages) {
  const QString prefix = QStringLiteral("https://img.example/images/I/");
  EXPECT_EQ(ImageAddressAfter("x https://img.example/images/G/a.png https://img.example/images/I/51a.jpg b.jpg", prefix),
            "https://img.example/images/I/51a.jpg");
  // Only .jpg addresses that start with the prefix count. The earlier images/G address and any
  // .png are passed over.
  EXPECT_EQ(ImageAddressAfter("https://img.example/images/I/51a.png", prefix), "");
  EXPECT_EQ(ImageAddressAfter("nothing", prefix), "");

  const QString block = QStringLiteral(
      "<noscript><div id=\"imageViewerDiv\"><img src=\"%1\" id=\"prodImage\" /></div></noscript>");
  // With two noscript image-viewer blocks on the page, the expected result is the second one's
  // address, port and all.
  EXPECT_EQ(ExtractProdImageUrl(block.arg("http://img.example/images/I/a.jpg") + "<p>\n</p>" +
                                block.arg("https://img.example:8443/images/I/b_SL500_.jpg")),
            "https://img.example:8443/images/I/b_SL500_.jpg");
  // A prodImage tag outside the noscript image-viewer block is not picked up.
  EXPECT_EQ(ExtractProdImageUrl(QStringLiteral("<img src=\"http://img.example/a.jpg\" id=\"prodImage\" />")), "");
}

TEST(CoverRules, PageTextByHeaderOrMeta) {
  const QByteArray hangul = TextCodec::toAnsi(QStringLiteral("한글"));
  // The charset from the response header decides the decoding.
  EXPECT_EQ(Http::decodePage(hangul, "euc-kr"), "한글");
  // With no header charset, the page's meta charset is used instead.
  EXPECT_EQ(Http::decodePage("<head><meta charset=\"EUC-KR\"></head>" + hangul, ""), "<head><meta charset=\"EUC-KR\"></head>한글");
  // With neither a header nor a meta charset, UTF-8 bytes still decode correctly.
  EXPECT_EQ(Http::decodePage(QStringLiteral("한글").toUtf8(), ""), "한글");
}

TEST(CoverRules, FileKeysStayInTheirFolder) {
  EXPECT_TRUE(IsSafeFileKey("8932917248"));
  // Empty keys, dot names and either kind of path separator are refused, so a key can never point
  // outside the covers folder.
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b"}) EXPECT_FALSE(IsSafeFileKey(bad)) << bad;
}

TEST(CoverCleanUp, DeletesOnlyEmptyFiles) {
  QTemporaryDir dir(TestKit::TempDir() + QStringLiteral("/clean_XXXXXX"));
  auto put = [&](const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    // A failed ASSERT here returns only from the lambda, not from the whole test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  put("a.jpg", "");
  put("b.txt", "");
  put(".hidden", "");
  put("c.jpg", "data");
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  put("sub/d.jpg", "");
  // Three empty files are removed at the top level, the hidden one among them. The subfolder is
  // not searched.
  EXPECT_EQ(DeleteZeroByteFiles(dir.path()), 3);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{"c.jpg", "sub"}));
  EXPECT_TRUE(QFile::exists(dir.filePath("sub/d.jpg")));
  // A folder that does not exist gives a count of zero rather than an error.
  EXPECT_EQ(DeleteZeroByteFiles(dir.filePath("missing")), 0);
}
