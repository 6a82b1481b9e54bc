/*
 * Checks that ColumnsOfRecord derives one set of table columns from a record's text, and that
 * StoredIsbn and ColumnsOf normalize ISBNs and values already taken. Record and Record1 build the
 * text form line by line, ending each field's data with '%'. Cols flattens a Columns into one
 * '|'-joined string, so each case compares as a single value. Every record case is checked twice,
 * once as typed text and once after TMARC turns it into the ISO form, and both must give the same
 * string.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "marc/record/MarcTextColumns.h"
#include "marc/record/marcP.h"
#include "platform/TextUtil.h"
#include "support/TestKit.h"

using namespace MarcText;

namespace {

// f020 entries and f245 are bare field data that get their tag and indicators put in front and '%'
// after. f260 must be a whole line with its tag and field end, and its default gives publisher 출판사
// and year 2015 to every case that keeps it.
QString Record(const QStringList& f020, const QString& f245, const QString& f260 = QStringLiteral("260  $a서울 :$b출판사,$c2015.%")) {
  QStringList l{QStringLiteral("000nam k")};
  for (const QString& f : f020) l << QStringLiteral("020  ") + f + u'%';
  l << QStringLiteral("24510") + f245 + u'%' << f260;
  return JoinLines(l);
}

// An empty isbn gives no 020 line at all; otherwise one 020 with a price ▼c, so "8912345672"
// becomes the line "020  $a8912345672:$c\\15000%".
QString Record1(const char* isbn, const QString& f245) {
  return Record(QString(isbn).isEmpty() ? QStringList() : QStringList{QStringLiteral("$a") + isbn + QStringLiteral(":$c\\15000")},
                f245);
}

// This order fixes the order of every expected string; a usable ISBN leaves the last column empty,
// so those strings end in '|'.
QString Cols(const Columns& c) {
  return QStringList{c.isbn, c.nationalClass, c.title, c.titleKey, c.author, c.publisher, c.pubyear,
                     c.isbnUnusable ? "unusable" : ""}
      .join(u'|');
}

}  // namespace

// One rule for every writer of the table: the ISBN of the first 020 ▼a that holds a whole one (however it
// is written), else of the first ▼z; the author from 245 ▼d, else ▼c, whatever the record's kind.
TEST(MarcTextColumns, FromRecords) {
  // 401 characters: cut to 400, the title keeps all 399 '가' and the '나' and drops '다', and the
  // expected title key is built from that kept part.
  const QString long401 = QString(399, u'가') + QStringLiteral("나다");
  const struct {
    const char* what;
    QString record;
    QString columns;
  } cases[] = {
      {"Korean ISBN-10 stored as its ISBN-13, author from ▼d", Record1("8912345672", "$a한국의 역사 :$b고대편 /$d홍길동 지음$c홍길동"),
       "9788912345679|1|한국의 역사 고대편|한국의역사고대편|홍길동 지음|출판사|2015|"},
      {"English ISBN-13, author from ▼c", Record1("9780306406157", "$ae-book: a primer /$cJ. Smith"),
       "9780306406157|2|e-book a primer|EBOOKAPRIMER|J. Smith|출판사|2015|"},
      {"no ISBN: the author all the same", Record1("", "$a제목 /$d저자"), "||제목|제목|저자|출판사|2015|"},
      {"hyphens and a qualifier", Record({"$a0-7475-2446-7 (nid.)"}, "$aT /$cA"),
       "9780747524465|2|T|T|A|출판사|2015|"},
      {"an ISBN-10 ending in X", Record({"$a0-13-699900-X"}, "$aT"), "9780136999003|2|T|T||출판사|2015|"},
      {"979-11 written with hyphens", Record({"$a979-11-6254-064-0 :$c\\15000"}, "$aT"),
       "9791162540640|1|T|T||출판사|2015|"},
      {"two 020: the first, however the second is written", Record({"$a0786808772", "$a9780786808779 (pbk.)"}, "$aT /$cAuthor"),
       "9780786808779|2|T|T|Author|출판사|2015|"},
      {"a first 020 with ▼z only: the ▼a of the next", Record({"$z9780747532699", "$a89-7012-111-0"}, "$aT"),
       "9788970121116|1|T|T||출판사|2015|"},
      {"▼z only", Record({"$z9780747532699"}, "$aT"), "9780747532699|2|T|T||출판사|2015|"},
      {"a wrong check character: kept as written, never another book's ISBN-13", Record({"$a8932917249"}, "$aT"),
       "8932917249|1|T|T||출판사|2015|"},
      {"a valid ISBN after a mistyped one keys the record", Record({"$a8932917249", "$a1118008189"}, "$aT"),
       "9781118008188|2|T|T||출판사|2015|"},
      {"▼a that is no ISBN: none stored, and said", Record({"$a89A1234567"}, "$aT"), "||T|T||출판사|2015|unusable"},
      {"a pasted blank and a label", Record({"$aISBN 9788936434267 "}, "$aT"), "9788936434267|1|T|T||출판사|2015|"},
      {"the year: four characters of 260 ▼c", Record(QStringList(), "$aT", "260  $aSeoul :$bPub,$c2015-2016.%"),
       "||T|T||Pub|2015|"},
      {"title cut to 400, its key made from what is kept", Record1("", "$a" + long401),
       "||" + long401.left(400) + u'|' + long401.left(400) + "||출판사|2015|"},
      {"the data's signs as typed, which the key leaves out as it does for a typed title",
       Record({"$a8912345672:$c\\15000"}, "$aWatsons ＆ Sanditon :$b100％ /$dAT＆T", "260  $a서울 :$b＄ 출판사,$c2015.%"),
       "9788912345679|1|Watsons & Sanditon 100%|WATSONSSANDITON100|AT&T|$ 출판사|2015|"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cols(ColumnsOfRecord(c.record)).toStdString(), c.columns.toStdString()) << c.what;
    // The ISO form of the record gives the same.
    EXPECT_EQ(Cols(ColumnsOfRecord(TMARC(c.record).MarcStr())).toStdString(), c.columns.toStdString()) << c.what;
  }

  // Values taken already are trimmed and cut; a surrogate pair is never split; taken again they stay.
  const Columns c = ColumnsOf(QStringLiteral(" 제목 "), QString(99, u'a') + QStringLiteral("😀"), QString(101, u'b'), " 2015 ");
  EXPECT_EQ(c.title, "제목");
  // 99 'a' and one emoji make 101 UTF-16 units; a cut at 100 would fall inside the emoji's
  // surrogate pair, so the whole pair goes and 99 remain.
  EXPECT_EQ(c.author, QString(99, u'a'));
  // 101 'b' are cut to 100.
  EXPECT_EQ(c.publisher, QString(100, u'b'));
  EXPECT_EQ(c.pubyear, "2015");
  // 399 'a', a blank and 'b' make 401; cut to 400, the title ends in the blank, which trimming
  // then removes, leaving 399.
  const Columns cut = ColumnsOf(QString(399, u'a') + QStringLiteral(" b"), {}, {}, {});
  EXPECT_EQ(cut.title, QString(399, u'a'));
  // Feeding the cut values back in must change nothing.
  EXPECT_EQ(Cols(ColumnsOf(cut.title, cut.author, cut.publisher, cut.pubyear)), Cols(cut));
}

TEST(MarcTextColumns, StoredIsbn) {
  const struct {
    const char* written;
    const char* stored;
  } cases[] = {
      {"8936434268", "9788936434267"}, {"978-89-364-3426-7", "9788936434267"}, {"9788936434267 ", "9788936434267"},
      {"1410442446 (hbk.)", "9781410442444"}, {"979-10-90636-07-1", "9791090636071"},
      // Ten digits beginning "11" name a 978 book; ten whose check character is wrong are kept as written.
      {"1118008189", "9781118008188"}, {"1162540640", "1162540640"}, {"8932917249", "8932917249"},
      {"12345", ""}, {"", ""}, {"(pbk.)", ""}, {"9788936434268", "9788936434268"},  // a wrong check digit keys as typed
  };
  // An empty stored string means no ISBN was read from what was written.
  for (const auto& c : cases) EXPECT_EQ(StoredIsbn(c.written).toStdString(), std::string(c.stored)) << c.written;
}
