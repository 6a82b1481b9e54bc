/*
 * Checks the update-history window: its title, that its memo shows LogText unchanged, the layout
 * of the log's entries, the entry dates in order with the newest first, and a few texts quoted
 * word for word.
 */
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QRegularExpression>

#include "app/Uphistory.h"

namespace {

// Each check below reads the memo's text, which is first required to equal LogText exactly.
TEST(UpdateHistory, CaptionAndLogNewestFirst) {
  TfrmUphistory h;
  EXPECT_EQ(h.windowTitle(), QStringLiteral("업데이트 내역"));
  const QString text = h.Memo1->toPlainText();
  EXPECT_EQ(text, TfrmUphistory::LogText());

  // Entries: a dated first line ("yyyy.mm.dd" and two blanks), indented continuation lines, one empty
  // line between entries.
  const QStringList lines = text.split(u'\n');
  // Group 1 captures the date, so only a line starting with a date, two blanks and a non-blank
  // character opens an entry.
  const QRegularExpression dated(QStringLiteral("^(\\d{4}\\.\\d{2}\\.\\d{2})  \\S"));
  QStringList dates;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& l = lines[i];
    if (l.isEmpty()) {
      // A non-empty line that follows an empty line must open an entry, so entries are separated
      // by exactly that blank line.
      if (i + 1 < lines.size() && !lines[i + 1].isEmpty()) {
        EXPECT_TRUE(dated.match(lines[i + 1]).hasMatch()) << "line " << i + 1;
      }
      continue;
    }
    const QRegularExpressionMatch m = dated.match(l);
    if (m.hasMatch()) dates << m.captured(1);
    else EXPECT_TRUE(l.startsWith(u' ')) << "line " << i << ": " << l.toStdString();
  }
  // The dates are collected in the order they appear and must equal this list, so both a missing
  // entry and a reordered entry fail.
  EXPECT_EQ(dates, (QStringList{"2017.06.08", "2017.06.05", "2016.08.22", "2016.07.20", "2016.07.11", "2016.07.04",
                                "2016.07.01", "2016.06.24", "2016.06.18", "2016.06.16", "2016.06.10", "2016.06.07",
                                "2016.05.30", "2016.05.25"}));

  // The two stock rules the log states word for word.
  EXPECT_TRUE(text.contains(QStringLiteral("2016.07.04  입고처리 할때 재고목록에 해당도서가 존재할 경우\n")));
  // Each check is a substring test, so a quoted rule may sit anywhere in the text, but it must end
  // with its newline.
  EXPECT_TRUE(text.contains(QStringLiteral("입고수량 만큼 minus(-)처리하도록 수정함\n")));
  EXPECT_TRUE(text.contains(
      QStringLiteral("* 출고관리에서 출고처리시엔 출고일자와 수량만 업데이트 함(재고수량에는 영향을 미치지 않음)\n")));
  for (const char* quoted : {"\"간지번호\"", "\"출판년\"", "주문수량->주문수량(종수)", "(주문)권수", "\"재고번호\""})
    EXPECT_TRUE(text.contains(QString::fromUtf8(quoted))) << quoted;
}

}  // namespace
