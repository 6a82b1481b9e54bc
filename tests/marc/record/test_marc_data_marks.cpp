// "$", "%" and "&" inside data stay data: records of public test files (a US record with a "$" price,
// repeated fields, UTF-8 with decomposed accents) and KORMARC records read into the tagged text form field
// by field, written again byte for byte, and read back by yaz-marcdump without a complaint; values that
// enter the text form from cells; and stored records recognised by their structure.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "marc/record/MarcExport.h"
#include "marc/record/StoredRecord.h"
#include "marc/record/marcP.h"
#include "marc/record/marcPA.h"
#include "marc/record/marcPR.h"
#include "platform/TextCodec.h"
#include "platform/TextUtil.h"
#include "support/TestKit.h"

using TextCodec::Encoding;

namespace {

QByteArray ReadFixture(const QString& name) {
  QFile f(TestKit::FixturePath(QStringLiteral("marc/") + name));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
  return f.readAll();
}

// The records of a file, each cut by the length its leader gives.
QList<QByteArray> Records(const QByteArray& file) {
  QList<QByteArray> out;
  for (qsizetype at = 0; at + 5 <= file.size();) {
    const int n = file.mid(at, 5).toInt();
    if (n < 24) break;
    out << file.mid(at, n);
    at += n;
  }
  return out;
}

// An ISO 2709 record laid out here, apart from the readers and writers under test: the leader's
// positions 05-09 and 17-19 as given, each field's data with 0x1F before its subfield codes, lengths
// counted in bytes of the encoding.
QByteArray Laid(const char* leader05to09, const char* leader17to19, const QList<QPair<QString, QString>>& fields,
                Encoding e) {
  QByteArray directory, data;
  for (const auto& [tag, content] : fields) {
    const QByteArray bytes = (e == Encoding::Utf8 ? content.toUtf8() : TextCodec::toAnsi(content)) + '\x1E';
    directory += tag.toLatin1() + QByteArray::number(bytes.size()).rightJustified(4, '0') +
                 QByteArray::number(data.size()).rightJustified(5, '0');
    data += bytes;
  }
  const qsizetype base = 24 + directory.size() + 1;
  return QByteArray::number(base + data.size() + 1).rightJustified(5, '0') + leader05to09 + "22" +
         QByteArray::number(base).rightJustified(5, '0') + leader17to19 + "4500" + directory + '\x1E' + data + '\x1D';
}

// What the tagged text form keeps of a leader: positions 05-07 and 17-18. The writers put blanks at 08, 09
// and 19.
QByteArray WithoutUnkeptLeader(QByteArray iso) {
  iso[8] = ' ';
  iso[9] = ' ';
  iso[19] = ' ';
  return iso;
}

}  // namespace

TEST(MarcDataMarks, ValuesEnterTheTextFormAsData) {
  const struct {
    QString value, text;
  } cases[] = {
      {"$15.00", "＄15.00"},
      {"100% 한국어", "100％ 한국어"},
      {"AT&T", "AT＆T"},
      {"줄\r\n바꿈", "줄|바꿈"},
      {"줄\n바꿈", "줄|바꿈"},
      {"줄\r바꿈", "줄|바꿈"},
      {"\r\n\r\n끝\n", "||끝|"},
      {"줄\u2028바꿈", "줄|바꿈"},
      {"줄\u2029바꿈", "줄|바꿈"},
      {"가\x1F" "a나\x1E다\x1D라", "가a나다라"},
      {"한국사 ▼a 그대로", "한국사 ▼a 그대로"},
      {"", ""},
      // What a bad paste brings: controls, DEL, a byte-order mark, half a surrogate pair. A whole pair stays.
      {QStringLiteral("앞") + QChar(0) + QStringLiteral("뒤"), "앞뒤"},
      {"\x01앞\x1B[0m\t뒤\x7F\x08", "앞[0m뒤"},
      {"\uFEFF제목\uFEFF", "제목"},
      {QString(QChar(0xD834)) + "악보" + QChar(0xDD1E), "악보"},
      {"악보 \U0001D11E", "악보 \U0001D11E"},
  };
  for (const auto& c : cases) EXPECT_EQ(MarcDataToText(c.value), c.text) << c.value.toStdString();
}

// Public test records: read into the text form field by field, a "$", "%" or "&" of the data as its
// full-width sign; written again from that text in the file's own code page byte for byte (the leader
// positions the text form has no place for aside); yaz-marcdump reads the written file cleanly.
TEST(MarcDataMarks, PublicRecordsReadFieldByFieldAndWriteBackByteForByte) {
  const struct {
    const char* file;
    Encoding encoding;
    const char* yazEncoding;
    int records;
    QStringList lines;  // lines of the first record's text form
  } files[] = {
      {"us_sandburg.mrc", Encoding::Ansi, "CP949", 1,
       {"000cam a", "001   92005291 %", "003DLC%", "00519930521155141.9%",
        "008920219s1993    caua   j      000 0 eng  %", "020  $a0152038655 :$c＄15.95%",
        "040  $aDLC$cDLC$dDLC%", "24510$aArithmetic /$cCarl Sandburg ; illustrated as an anamorphic adventure by Ted Rand.%",
        "650 0$aArithmetic$xJuvenile poetry.%", "650 1$aVisual perception.%", "7001 $aRand, Ted,$eill.%"}},
      {"us_multi_isbn.mrc", Encoding::Utf8, "UTF-8", 1,
       {"000pam i", "020  $a0914378287 (v. 1)%", "020  $a0914378295 (lim. ed.) (v. 1)%", "020  $a0914378260 (pbk.) (v. 1)%",
        "991  $bc-GenColl$hPS3569.H44$iW3 pt. 1$tCopy 1$wBOOKS%"}},
      {"utf8_leader_flag.mrc", Encoding::Utf8, "UTF-8", 1,
       {"000cam a", "24010$aDe la solitude a\u0300 la communaute\u0301.$lEnglish.%",
        "04998$aTMYM$bBF575.L7 T68 1962$c1$z39074500724638%"}},
      {"kormarc_utf8.mrc", Encoding::Utf8, "UTF-8", 2,
       {"000nam k", "020  $a9788932917245$g03860$c9800%", "24500$a어린 왕자 /$d생텍쥐페리 지음 ;$e황현산 옮김%",
        "260  $a파주 :$b열린책들,$c2015%"}},
      {"kormarc_cp949.mrc", Encoding::Ansi, "CP949", 2,
       {"000nam k", "24500$a어린 왕자 /$d생텍쥐페리 지음 ;$e황현산 옮김%", "44000$a열린책들 세계문학 ;$v230%"}},
  };
  QTemporaryDir dir;
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    const QList<QByteArray> records = Records(ReadFixture(f.file));
    ASSERT_EQ(records.size(), f.records);
    QByteArray written;
    for (const QByteArray& iso : records) {
      const RTMARC read(iso, f.encoding);
      ASSERT_FALSE(read.RawMarc().isEmpty());
      const QByteArray again = RTMARC(read.RawMarc(), f.encoding).MarcStr();
      EXPECT_EQ(again, WithoutUnkeptLeader(iso));
      written += again;
    }
    const QStringList lines = SplitLines(RTMARC(records[0], f.encoding).RawMarcText());
    for (const QString& line : f.lines) EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    EXPECT_EQ(TestKit::YazProblemsOfWritten(dir.filePath(f.file), written, f.yazEncoding), "");
  }
  // The price reads as the price, and goes out as it came.
  const QList<QByteArray> us = Records(ReadFixture("us_sandburg.mrc"));
  const RTMARC sandburg(us[0], Encoding::Ansi);
  EXPECT_EQ(sandburg.GetTagItem("020", "c", false), QStringLiteral("$15.95"));
  EXPECT_EQ(sandburg.RawMarcText().count(QStringLiteral("\r\n650 ")), 5);
  // The ANSI export of the record's text is the file's record.
  EXPECT_EQ(MarcExport::IsoFile({sandburg.RawMarcText()}, MarcExport::DownFormat::Ansi).bytes, us[0]);
  const QList<QByteArray> korean = Records(ReadFixture("kormarc_cp949.mrc"));
  QStringList texts;
  for (const QByteArray& r : korean) texts << RTMARC(r, Encoding::Ansi).RawMarcText();
  EXPECT_EQ(MarcExport::IsoFile(texts, MarcExport::DownFormat::Ansi).bytes, korean[0] + korean[1]);
}

// KORMARC records whose data holds a "$" price, "100%" and "&", with a blank leader/05, laid out in
// CP949 and in UTF-8 bytes: the text form holds the data signs, the ISO writers write them back, and an
// ISO record read and written again is byte-equal.
TEST(MarcDataMarks, PricesAndPercentInKoreanRecords) {
  const QList<QPair<QString, QString>> fields = {
      {"001", "KMO202400100"},
      {"008", "240301s2024    ulk           000 f kor  "},
      {"020", "  \x1F" "a9791190000999\x1F" "c$15.00"},
      {"245", "00\x1F" "a100% 한국어 :\x1F" "b말 & 글 /\x1F" "d김하늘 지음"},
      {"500", "  \x1F" "a할인 50% & 적립 $3"},
  };
  const QStringList text = {"000 am k",
                            "001KMO202400100%",
                            "008240301s2024    ulk           000 f kor  %",
                            "020  $a9791190000999$c＄15.00%",
                            "24500$a100％ 한국어 :$b말 ＆ 글 /$d김하늘 지음%",
                            "500  $a할인 50％ ＆ 적립 ＄3%"};
  QTemporaryDir dir;
  for (const auto& [e, yaz] : {std::pair{Encoding::Ansi, "CP949"}, std::pair{Encoding::Utf8, "UTF-8"}}) {
    SCOPED_TRACE(yaz);
    const QByteArray iso = Laid(" am  ", " k ", fields, e);
    const RTMARC read(iso, e);
    EXPECT_EQ(SplitLines(read.RawMarcText()), text);
    EXPECT_EQ(read.GetTagItem("245", "a", false), QStringLiteral("100% 한국어 말 & 글 "));
    EXPECT_EQ(read.GetTagItem("020", "c", false), QStringLiteral("$15.00"));
    EXPECT_EQ(RTMARC(read.RawMarc(), e).MarcStr(), iso);
    EXPECT_EQ(TestKit::YazProblemsOfWritten(dir.filePath(QString::fromLatin1(yaz) + ".mrc"), iso, yaz), "");
  }
  // The text in UTF-16 units: the ANSI export writes the CP949 record, the Unicode one a record counted
  // in units that reads back to the same text.
  const QString joined = JoinLines(text);
  EXPECT_EQ(MarcExport::IsoFile({joined}, MarcExport::DownFormat::Ansi).bytes, Laid(" am  ", " k ", fields, Encoding::Ansi));
  const QString units = TMARC(joined).MarcStr();
  EXPECT_TRUE(units.contains(QStringLiteral("c$15.00")));
  EXPECT_EQ(TMARC(units).RawMarc(), joined);
}

// A value taken out of the text form (a column, a grid cell, a sheet) holds the ASCII signs its data had;
// the record's own end sign "&" is no part of it.
TEST(MarcDataMarks, ValuesLeaveTheTextFormWithTheirAsciiSigns) {
  const QString text = JoinLines({"000nam k", "020  $a8901234567$c＄15.00%",
                                  "24510$aWatsons ＆ Sanditon :$b100％ 한국어 /$dAT＆T 지음%", "653  $a역사$b말＆%&"});
  const struct {
    const char *tag, *code, *value;
  } cases[] = {
      {"020", "c", "$15.00"},
      {"245", "a", "Watsons & Sanditon 100% 한국어 "},
      {"245", "d", "AT&T 지음"},
      {"653", "b", "말&"},
  };
  const TMARC units(text);
  const RTMARC utf8(text.toUtf8(), Encoding::Utf8), cp949(TextCodec::toAnsi(text), Encoding::Ansi);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(units.GetTagItem(c.tag, c.code, false), QString::fromUtf8(c.value));
    EXPECT_EQ(utf8.GetTagItem(c.tag, c.code, false), QString::fromUtf8(c.value));
    EXPECT_EQ(cp949.GetTagItem(c.tag, c.code, false), QString::fromUtf8(c.value));
  }
  // The field line is the text form's own.
  EXPECT_EQ(units.GetTagItem("020", false), "020  $a8901234567$c＄15.00%");
}

// A CR, LF, CR LF or line separator inside a field of an ISO file is held as "|", as a line break of a
// cell is: the field stays one line, and the record goes out again whole and reads back cleanly.
TEST(MarcDataMarks, LineBreaksInsideAnIsoFieldAreHeldAsABar) {
  const QList<QPair<QString, QString>> fields = {
      {"001", "KMO1"},
      {"245", "10\x1F" "a줄\r\n바꿈 :\x1F" "b둘\r셋 /\x1F" "d넷\n다섯"},
      {"500", "  \x1F" "a첫째\u2028둘째\u2029셋째"},
      {"650", " 0\x1F" "a끝\r\n"}};
  const QStringList text = {"000nam k", "001KMO1%", "24510$a줄|바꿈 :$b둘|셋 /$d넷|다섯%", "500  $a첫째|둘째|셋째%",
                            "650 0$a끝|%"};
  QTemporaryDir dir;
  // CP949 has no line separators: that file holds the other breaks only.
  for (const auto& [e, yaz] : {std::pair{Encoding::Ansi, "CP949"}, std::pair{Encoding::Utf8, "UTF-8"}}) {
    SCOPED_TRACE(yaz);
    QList<QPair<QString, QString>> laid = fields;
    QStringList lines = text;
    if (e == Encoding::Ansi) {
      laid.removeAt(2);
      lines.removeAt(3);
    }
    const RTMARC read(Laid("nam  ", " k ", laid, e), e);
    EXPECT_EQ(SplitLines(read.RawMarcText()), lines);
    EXPECT_EQ(read.GetTagItem("245", "a", false), "줄|바꿈 둘|셋 ");
    const QByteArray again = RTMARC(read.RawMarc(), e).MarcStr();
    EXPECT_EQ(SplitLines(RTMARC(again, e).RawMarcText()), lines);
    EXPECT_EQ(TestKit::YazProblemsOfWritten(dir.filePath(QString::fromLatin1(yaz) + ".mrc"), again, yaz), "");
  }
  // In UTF-16 units (a UTF-16 file): the breaks put into a record laid out with stand-ins of their length.
  QString units = TMARC(JoinLines({"000nam k", "001KMO1%", "24510$a줄~~바꿈 :$b둘~셋 /$d넷~다섯%",
                                   "500  $a첫째~둘째~셋째%", "650 0$a끝~~%"}))
                      .MarcStr();
  for (const char16_t* br : {u"\r\n", u"\r", u"\n", u"\u2028", u"\u2029", u"\r\n"}) {
    const QStringView b(br);
    units.replace(units.indexOf(QString(b.size(), u'~')), b.size(), b.toString());
  }
  EXPECT_EQ(SplitLines(TMARC(units).RawMarc()), text);
  EXPECT_EQ(TMARC(TMARC(TMARC(units).RawMarc()).MarcStr()).RawMarc(), TMARC(units).RawMarc());
}

// A field or record mark inside the data of an ISO field (before the mark that ends the field) is left
// out of the text form, as a cell's are: the field stays whole, and the record goes out again whole and
// reads back cleanly. A subfield mark stays the subfield's.
TEST(MarcDataMarks, MarksInsideAnIsoFieldStayOutOfTheText) {
  const QList<QPair<QString, QString>> fields = {{"001", "KMO1"},
                                                 {"245", "10\x1F" "a바다\x1E" "이야기 /\x1F" "d홍길동"},
                                                 {"500", "  \x1F" "a첫째\x1D" "둘째\x1E\x1E" "셋째"},
                                                 {"650", " 0\x1F" "a끝"}};
  const QStringList text = {"000nam k", "001KMO1%", "24510$a바다이야기 /$d홍길동%", "500  $a첫째둘째셋째%", "650 0$a끝%"};
  QTemporaryDir dir;
  for (const auto& [e, yaz] : {std::pair{Encoding::Ansi, "CP949"}, std::pair{Encoding::Utf8, "UTF-8"}}) {
    SCOPED_TRACE(yaz);
    const RTMARC read(Laid("nam  ", " k ", fields, e), e);
    EXPECT_EQ(SplitLines(read.RawMarcText()), text);
    EXPECT_EQ(read.GetTagItem("245", "a", false), "바다이야기 ");
    const QByteArray again = RTMARC(read.RawMarc(), e).MarcStr();
    EXPECT_EQ(SplitLines(RTMARC(again, e).RawMarcText()), text);
    EXPECT_EQ(TestKit::YazProblemsOfWritten(dir.filePath(QString::fromLatin1(yaz) + ".mrc"), again, yaz), "");
  }
  // In UTF-16 units: the marks put into a record laid out with stand-ins.
  QString units = TMARC(JoinLines({"000nam k", "001KMO1%", "24510$a바다~이야기 /$d홍길동%", "500  $a첫째^둘째~~셋째%",
                                   "650 0$a끝%"}))
                      .MarcStr();
  units.replace(u'~', QChar(0x1E)).replace(u'^', QChar(0x1D));
  EXPECT_EQ(SplitLines(TMARC(units).RawMarc()), text);
  // A record mark after the mark that ends the field (within the field's length) is the record end an
  // older writer kept there.
  QString ended = TMARC(JoinLines({"000nam k", "24510$a제목%"})).MarcStr();
  ASSERT_EQ(ended.mid(24, 7), "2450007");
  ended.replace(0, 5, "00046").replace(24, 7, "2450008").append(QChar(0x1D));
  EXPECT_EQ(SplitLines(TMARC(ended).RawMarc()), QStringList({"000nam k", "24510$a제목%&"}));
}

// Text a clerk types keeps its marks and line breaks; between them it enters as data does.
TEST(MarcDataMarks, TypedTextKeepsItsMarksAndLeavesOutTheIsoOnes) {
  const struct {
    QString typed, text;
  } cases[] = {
      {"24510$a말\x1E" "글\x1D" "끝 :$b부\x1Fx제%", "24510$a말글끝 :$b부x제%"},
      {"500  $a첫 줄\u2028둘째 줄%", "500  $a첫 줄|둘째 줄%"},
      {"500  $a첫\u2029둘%\r\n650 8$a소설%&", "500  $a첫|둘%\r\n650 8$a소설%&"},
      {"24510$a제목%\r\n\r\n9500 $b\\15000%\n", "24510$a제목%\r\n\r\n9500 $b\\15000%\n"},
      {"\u00A0", "\u00A0"},
      {"\x1E", ""},
      {"", ""},
      {QStringLiteral("24510$a앞") + QChar(0) + QStringLiteral("\t뒤\x01\x7F\uFEFF :$b부제%\r\n"),
       "24510$a앞뒤 :$b부제%\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(MarcTypedToText(c.typed), c.text) << c.typed.toStdString();
}

namespace {
// Every line holds a field mark only at its end and a record mark only as the record's end, and no ISO
// mark at all.
void ExpectNoMarkInside(const QString& raw) {
  const QStringList lines = SplitLines(raw);
  for (int i = 0; i < lines.size(); ++i) {
    const QString& l = lines[i];
    const qsizetype percent = l.indexOf(u'%');
    EXPECT_TRUE(percent < 0 || percent == l.size() - 1 || (percent == l.size() - 2 && l.endsWith(u'&'))) << l.toStdString();
    const qsizetype amp = l.indexOf(u'&');
    EXPECT_TRUE(amp < 0 || (amp == l.size() - 1 && i == lines.size() - 1)) << l.toStdString();
    for (QChar c : l) EXPECT_FALSE(c.unicode() >= 0x1D && c.unicode() <= 0x1F) << l.toStdString();
  }
}
}  // namespace

// A record whose directory misplaces its fields (a base address short by an entry, a field length that
// runs into the next field, a field placed inside another) is read with no field or record mark inside a
// line, whatever span a field takes: the marks are left out as for a sound field, and the record written
// from the text reads cleanly.
TEST(MarcDataMarks, ARecordWhoseDirectoryMisplacesItsFieldsCarriesNoMarkInsideALine) {
  const QList<QPair<QString, QString>> fields = {
      {"001", "ocm40820007"},
      {"245", "01\x1F" "aThe pragmatic programmer :\x1F" "bfrom journeyman to master /\x1F" "cAndrew Hunt, David Thomas."},
      {"260", "  \x1F" "aReading, Mass. :\x1F" "bAddison-Wesley,\x1F" "c2000."},
      {"650", " 0\x1F" "a프로그래밍"}};
  const auto patched = [](QByteArray iso, int at, const QByteArray& digits) { return iso.replace(at, digits.size(), digits); };
  QTemporaryDir dir;
  for (const auto& [e, yaz] : {std::pair{Encoding::Ansi, "CP949"}, std::pair{Encoding::Utf8, "UTF-8"}}) {
    const QByteArray sound = Laid("nam  ", " k ", fields, e);
    const qint64 base = sound.mid(12, 5).toLongLong();
    const struct {
      const char* what;
      QByteArray iso;
    } cases[] = {
        {"the base address short by one entry", patched(sound, 12, QByteArray::number(base - 12).rightJustified(5, '0'))},
        {"the 001's length running into the 245", patched(sound, 27, "0040")},
        {"the 245 placed inside the 001 and beyond", patched(patched(sound, 39, "0060"), 43, "00004")},
        {"the last field running past the record", patched(sound, 63, "0099")},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(yaz) + ", " + c.what);
      const RTMARC read(c.iso, e);
      ASSERT_FALSE(read.RawMarcText().isEmpty());
      ExpectNoMarkInside(read.RawMarcText());
      const QByteArray again = RTMARC(read.RawMarc(), e).MarcStr();
      EXPECT_EQ(TestKit::YazProblemsOfWritten(dir.filePath(QStringLiteral("misplaced.mrc")), again, yaz), "");
      if (e == Encoding::Utf8) {
        // The same record read in UTF-16 units.
        const TMARC units(QString::fromUtf8(c.iso));
        ExpectNoMarkInside(units.RawMarc());
      }
    }
  }
}

// A field or subfield mark inside a value never enters the text form, so no ISO writer puts a mark
// inside data.
TEST(MarcDataMarks, SeparatorsInAValueNeverBecomeMarks) {
  const QString text = JoinLines({"000nam k", "24510$a" + MarcDataToText(u"가\x1F" "a나\x1E다\x1D라") + " /$d홍길동%"});
  EXPECT_EQ(SplitLines(text)[1], "24510$a가a나다라 /$d홍길동%");
  QTemporaryDir dir;
  const QString path = dir.filePath("separators.mrc");
  EXPECT_EQ(TestKit::YazProblemsOfWritten(path, MarcExport::IsoFile({text}, MarcExport::DownFormat::Ansi).bytes, "CP949"), "");
  EXPECT_TRUE(TestKit::YazLines(path).out.contains("245 10 $a 가a나다라 / $d 홍길동\n"));
}

TEST(MarcDataMarks, ARecordIsKnownByItsStructureWhateverItsStatus) {
  const QList<QPair<QString, QString>> fields = {{"001", "KMO1"}, {"245", "10\x1F" "a제목"}};
  const QByteArray blank = Laid("  m  ", " k ", fields, Encoding::Ansi);
  const QByteArray upper = Laid("Nam  ", " k ", fields, Encoding::Ansi);
  for (const QByteArray& iso : {blank, upper}) {
    SCOPED_TRACE(iso.left(24).toStdString());
    EXPECT_EQ(RTMARC(iso, Encoding::Ansi).MarcStr(), iso);
    EXPECT_EQ(RTMARC(iso, Encoding::Ansi).GetTagItem("245", "a", false), QStringLiteral("제목"));
    const QString chars = TextCodec::fromAnsi(iso);
    // Counted in bytes, so in units the numbers do not agree with it: not ISO to TMARC unless it looks so.
    EXPECT_EQ(TMARC(chars).MarcStr() == chars, iso[5] >= 'a');
  }
  // In units, a record whose numbers agree is read whatever leader/05 holds.
  const QString units = TMARC(QStringLiteral("000 am k\r\n001KMO1%\r\n24510$a제목%\r\n")).MarcStr();
  EXPECT_EQ(units.mid(5, 3), " am");
  EXPECT_EQ(TMARC(units).MarcStr(), units);
  EXPECT_EQ(TMARC(units).RawMarc(), QStringLiteral("000 am k\r\n001KMO1%\r\n24510$a제목%\r\n"));
}

TEST(StoredRecord, CountsTheNumbersAgreeWith) {
  const QList<QPair<QString, QString>> fields = {
      {"008", "240301s2024    ulk           000 f kor  "},
      {"020", "  \x1F" "a9791190000999\x1F" "c$15.00"},
      {"245", "00\x1F" "a100% 한국어 /\x1F" "dPréludes"}};
  const QString utf8 = QString::fromUtf8(Laid(" am  ", " k ", fields, Encoding::Utf8));
  const QString cp949 = TextCodec::fromAnsi(Laid(" am  ", " k ", fields, Encoding::Ansi));
  const QString units = TMARC(StoredRecord::TextOf(utf8, StoredRecord::Count::Utf8Bytes)).MarcStr();
  const QString ascii = QString::fromLatin1(Laid("cam  ", " a ", {{"245", "10\x1F" "aA title"}}, Encoding::Utf8));
  QString cut = utf8;
  cut.chop(1);
  QString moved = utf8;
  moved[30] = u'9';  // the first entry's length
  EXPECT_EQ(StoredRecord::CountOf(utf8), StoredRecord::Count::Utf8Bytes);
  EXPECT_EQ(StoredRecord::CountOf(units), StoredRecord::Count::Utf16Units);
  EXPECT_EQ(StoredRecord::CountOf(ascii), StoredRecord::Count::Cp949Bytes);
  for (const QString& bad : {cut, moved, QStringLiteral("000nam k\r\n24510$a제목%\r\n"), QString()})
    EXPECT_FALSE(StoredRecord::CountOf(bad).has_value());
  // é is not in CP949: its "?" is one byte, as the file will hold it.
  const auto cpCount = StoredRecord::CountOf(cp949);
  ASSERT_TRUE(cpCount.has_value());
  EXPECT_EQ(*cpCount, StoredRecord::Count::Cp949Bytes);

  // Read in its count, each gives the same text form.
  const QString text = StoredRecord::TextOf(utf8, StoredRecord::Count::Utf8Bytes);
  EXPECT_TRUE(text.contains(QStringLiteral("24500$a100％ 한국어 /$dPréludes%"))) << text.toStdString();
  EXPECT_EQ(StoredRecord::TextOf(units, StoredRecord::Count::Utf16Units), text);

  // Counted again in CP949 bytes: only the numbers change, and the record is the one laid out in CP949.
  QString why;
  const QString fromUtf8 = StoredRecord::Cp949Counted(utf8, StoredRecord::Count::Utf8Bytes, why);
  EXPECT_EQ(why, "");
  EXPECT_EQ(TextCodec::toAnsi(fromUtf8), TextCodec::toAnsi(cp949));
  EXPECT_EQ(StoredRecord::Cp949Counted(units, StoredRecord::Count::Utf16Units, why), fromUtf8);
  EXPECT_EQ(StoredRecord::Cp949Counted(cp949, StoredRecord::Count::Cp949Bytes, why), cp949);
  // A leader position the text form has no place for stays.
  QString coded = utf8;
  coded[9] = u'a';
  EXPECT_EQ(StoredRecord::Cp949Counted(coded, StoredRecord::Count::Utf8Bytes, why).mid(5, 19), coded.mid(5, 19));
  EXPECT_EQ(StoredRecord::Cp949Counted(cut, StoredRecord::Count::Utf8Bytes, why), "");
  EXPECT_EQ(why, StoredRecord::UnreadableText());
}
