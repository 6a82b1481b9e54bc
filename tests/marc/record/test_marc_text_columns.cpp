#include <gtest/gtest.h>

#include <QStringList>

#include "marc/record/MarcTextColumns.h"
#include "platform/TextUtil.h"
#include "support/TestKit.h"

using namespace MarcText;

namespace {

QString Record(const QString& isbn, const QString& f245, const QString& f260 = QStringLiteral("260  $a서울 :$b출판사,$c2015.%")) {
  QStringList l{QStringLiteral("000nam k")};
  if (!isbn.isEmpty()) l << QStringLiteral("020  $a") + isbn + QStringLiteral(":$c\\15000%");
  l << QStringLiteral("24510") + f245 + u'%' << f260;
  return JoinLines(l);
}

QString Cols(const Columns& c) {
  return QStringList{c.isbn, c.nationalClass, c.title, c.titleKey, c.author, c.publisher, c.pubyear}.join(u'|');
}

}  // namespace

TEST(MarcTextColumns, FromRecords) {
  const QString long401 = QString(399, u'가') + QStringLiteral("나다");
  const struct {
    const char* what;
    QString record;
    AuthorFrom from;
    QString columns;
  } cases[] = {
      {"Korean ISBN-10 stored as its ISBN-13, author from ▼d", Record("8912345670", "$a한국의 역사 :$b고대편 /$d홍길동 지음$c홍길동"),
       AuthorFrom::NationalClass, "9788912345679|1|한국의 역사 고대편|한국의역사고대편|홍길동 지음|출판사|2015"},
      {"English ISBN-13, author from ▼c", Record("9780306406157", "$ae-book: a primer /$cJ. Smith"),
       AuthorFrom::NationalClass, "9780306406157|2|e-book a primer|EBOOKAPRIMER|J. Smith|출판사|2015"},
      {"no ISBN: no class, no author by class", Record("", "$a제목 /$d저자"), AuthorFrom::NationalClass,
       "||제목|제목||출판사|2015"},
      {"the same record by kind ▼d", Record("", "$a제목 /$d저자"), AuthorFrom::StatementD, "||제목|제목|저자|출판사|2015"},
      {"a ten-character ISBN with no ISBN-13", Record("89123X5670", "$aT"), AuthorFrom::StatementC, "0||T|T||출판사|2015"},
      {"title and key cut to 400", Record("", "$a" + long401), AuthorFrom::StatementD,
       "||" + long401.left(400) + u'|' + long401.left(400) + "||출판사|2015"},
      {"the data's signs as typed, which the key leaves out as it does for a typed title",
       Record("8912345670", "$aWatsons ＆ Sanditon :$b100％ /$dAT＆T", "260  $a서울 :$b＄ 출판사,$c2015.%"),
       AuthorFrom::NationalClass, "9788912345679|1|Watsons & Sanditon 100%|WATSONSSANDITON100|AT&T|$ 출판사|2015"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Cols(ColumnsOfRecord(c.record, c.from)).toStdString(), c.columns.toStdString()) << c.what;

  // Values taken already are trimmed and cut; a surrogate pair is never split.
  const Columns c = ColumnsOf(QStringLiteral(" 제목 "), QString(99, u'a') + QStringLiteral("😀"), QString(101, u'b'), " 2015 ");
  EXPECT_EQ(c.title, "제목");
  EXPECT_EQ(c.author, QString(99, u'a'));
  EXPECT_EQ(c.publisher, QString(100, u'b'));
  EXPECT_EQ(c.pubyear, "2015");
}
