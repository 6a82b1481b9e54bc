/*
 * Tests the insert sheet's helpers and its printed layout. TitleLines and SheetOrientation are
 * checked directly. Two sheets are then printed through ScriptedPrinting, which captures each job
 * as a PDF. Words reads the first page of each PDF back as positioned words using pdftotext. The
 * checks compare distances between those words, converted from sheet device units to points, and
 * use the page's width against its height to tell portrait from landscape.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

#include "platform/Printing.h"
#include "stock/InsertSheet.h"
#include "support/ScriptedPrinting.h"
#include "support/TestKit.h"

using namespace Stock;

namespace {
// One word as pdftotext places it: its trimmed text and the top-left corner of its box, in PDF
// points.
struct Word {
  double x = 0, y = 0;
  QString text;
};
struct Page {
  double width = 0, height = 0;
  std::vector<Word> words;
  // The first word with the text; a failure when there is none.
  Word at(const QString& text) const {
    // Only the first match counts, so a text printed twice is checked at its first place.
    for (const Word& w : words)
      if (w.text == text) return w;
    QStringList all;
    for (const Word& w : words) all << QString("%1@%2,%3").arg(w.text).arg(w.x).arg(w.y);
    // The failure is not fatal: it lists every word with its position, and the empty Word it
    // returns puts the test's later distance checks at the origin.
    ADD_FAILURE() << "no word " << text.toStdString() << " among " << all.join(" ").toStdString();
    return {};
  }
  bool has(const QString& text) const {
    return std::any_of(words.begin(), words.end(), [&](const Word& w) { return w.text == text; });
  }
};

// The words of the first page with the top-left corners of their glyphs (pdftotext -bbox), blanks
// around them dropped.
Page Words(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
  // If pdftotext cannot run or finish, the output is empty, the page has zero size and no words,
  // and the checks fail instead of crashing.
  p.waitForFinished(60000);
  const QString html = QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(1), QChar(u' '));
  Page page;
  const QRegularExpression size(R"re(<page width="([\d.]+)" height="([\d.]+)")re");
  if (const auto m = size.match(html); m.hasMatch()) {
    page.width = m.captured(1).toDouble();
    page.height = m.captured(2).toDouble();
  }
  const QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    QString text = m.captured(3);
    // Word text arrives HTML-escaped, so the entities are turned back into their characters before
    // comparing.
    text.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"");
    page.words.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), text.trimmed()});
  }
  return page;
}

// Points of a sheet printed at the sheet resolution.
double Points(int deviceUnits) { return deviceUnits * 72.0 / Printing::kSheetDpi; }
}  // namespace

TEST(InsertSheet, TitleLinesOfEighteenCharacters) {
  const QString forty = QString("가나다라마바사아자차").repeated(4);
  // At 18 characters per line and at most 2 lines, the 40 characters give lines of 18 and 18, and
  // the last 4 are dropped.
  EXPECT_EQ(TitleLines(forty, 18, 2), (QStringList{forty.left(18), forty.mid(18, 18)}));
  const QString eighteen = forty.left(18);
  EXPECT_EQ(TitleLines(eighteen, 18, 2), QStringList{eighteen});
  EXPECT_EQ(TitleLines(forty.left(19), 18, 2), (QStringList{eighteen, forty.mid(18, 1)}));
  EXPECT_EQ(TitleLines("", 18, 2), QStringList{});
  // With a line limit of 0 nothing is cut: 40 characters at 10 per line give 4 lines.
  EXPECT_EQ(TitleLines(forty, 10, 0).size(), 4);
  // A character outside the basic plane counts as one and is never cut in two.
  const QString wide = QString::fromUcs4(U"\U00020000") + QString("가").repeated(18);
  EXPECT_EQ(TitleLines(wide, 18, 2).first(), QString::fromUcs4(U"\U00020000") + QString("가").repeated(17));
  EXPECT_EQ(SheetOrientation(0), QPageLayout::Portrait);
  EXPECT_EQ(SheetOrientation(1), QPageLayout::Landscape);
}

TEST(InsertSheet, PrintsNumberCustomerTitleAndStockOnOnePage) {
  ScriptedPrinting printing;
  const QString title = QString("가나다라마바사아자차").repeated(4);  // 40 characters
  PrintInsertSheet({"S-0042", "하늘초등학교", "A-0001", title}, 0);
  PrintInsertSheet({"S-0043", "새빛중학교", "재고아님", "어린왕자"}, 1);
  ASSERT_EQ(printing.jobs.size(), 2);

  const Page portrait = Words(printing.jobs[0]);
  EXPECT_LT(portrait.width, portrait.height);
  const Word number = portrait.at("S-0042");
  const Word customer = portrait.at("[하늘초등학교]");
  const Word line1 = portrait.at(title.left(18));
  const Word line2 = portrait.at(title.mid(18, 18));
  const Word stock = portrait.at("A-0001");
  const Word end = portrait.at("------------------end");
  EXPECT_FALSE(portrait.has(title.mid(36)));
  // Neither the dropped tail nor the whole remainder after the first line appears as a word.
  EXPECT_FALSE(portrait.has(title.mid(18)));
  // Device units of the sheet printer, measured from the top of the page's printable area.
  EXPECT_NEAR(number.x - customer.x, Points(100), 2);
  EXPECT_NEAR(line1.x, customer.x, 1);
  EXPECT_NEAR(line2.y - line1.y, Points(40), 2);
  EXPECT_NEAR(customer.y - number.y, Points(99), 2);
  EXPECT_NEAR(stock.y - customer.y, Points(140), 2);
  EXPECT_NEAR(end.y - line1.y, Points(440), 2);
  EXPECT_LT(number.y, customer.y);
  EXPECT_LT(customer.y, line1.y);
  EXPECT_LT(line2.y, stock.y);
  // Number, customer, two title lines, stock and end marker make six; anything else printed would
  // change the count.
  EXPECT_EQ(portrait.words.size(), 6u);
  ScriptedPrinting::pdfToPng(printing.jobs[0], TestKit::ScreenPath("InsertSheet_portrait"), 80);

  // Landscape, and a book not in stock shows dashes for its stock number.
  const Page landscape = Words(printing.jobs[1]);
  EXPECT_GT(landscape.width, landscape.height);
  EXPECT_TRUE(landscape.has("-----"));
  // A stock number that is not a real number is printed as dashes, not as its text.
  EXPECT_FALSE(landscape.has("재고아님"));
  EXPECT_TRUE(landscape.has("어린왕자"));
  EXPECT_TRUE(landscape.has("[새빛중학교]"));
  ScriptedPrinting::pdfToPng(printing.jobs[1], TestKit::ScreenPath("InsertSheet_landscape"), 80);
}
