#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <random>
#include <thread>

#include "platform/AppError.h"
#include "support/TestKit.h"
#include "marc/record/MarcFile.h"
#include "platform/TextCodec.h"
#include "marc/record/marcP.h"
#include "marc/record/marcPA.h"
#include "marc/record/marcPR.h"
#include "marc/record/TitleKey.h"


namespace {

const QString SF(QChar(0x1F)), FT(QChar(0x1E)), RT(QChar(0x1D));

// The three-line record and its ISO form, counted in UTF-16 units.
const QString kRaw = QStringLiteral("000nam k\r\n00100001%\r\n24510$a제목%\r\n");
const QString kIso = QStringLiteral("00063nam  2200049 k 4500") + "001000600000" + "245000700006" + FT + "00001" + FT +
                     "10" + SF + "a제목" + FT + RT;

// A fuller record: Hangul, characters CP949 lacks, an "&" in the data.
const QString kRich = QStringLiteral(
    "000cam k\r\n"
    "001KMO201500001%\r\n"
    "020  $a8970121111$c15000%\r\n"
    "24510$a한국의 역사 :$b고대편 /$c홍길동 지음%\r\n"
    "260  $a서울 :$b출판사,$c2015.%\r\n"
    "500  $aCafé über ₩100 & more%\r\n"
    "520  $a첫 줄 둘째 줄%\r\n");
// The same record read back from its ISO form: the "&" of the data comes in as data.
const QString kRichRead = QString(kRich).replace(QStringLiteral(" & "), QStringLiteral(" ＆ "));

}  // namespace

TEST(MarcRecord, WhichFormTheTextIs) {
  const struct {
    QString text;
    bool iso;
  } cases[] = {
      {kIso, true},
      {QStringLiteral("00714nam  2200217 k 4500"), true},
      {kRaw, false},
      {QStringLiteral("00714Nam  2200217 k 4500"), false},  // upper-case status
      {QStringLiteral("0071"), false},
      {QStringLiteral("0071x"), false},
  };
  for (const auto& c : cases) {
    const TMARC m(c.text);
    if (c.iso) {
      EXPECT_EQ(m.MarcStr(), c.text);
    } else {
      EXPECT_EQ(m.RawMarc(), MarcCtrlToText(c.text)) << c.text.toStdString();
      EXPECT_NE(m.MarcStr(), c.text);
    }
  }
  const TMARC empty(QString{});
  EXPECT_TRUE(empty.MarcStr().isEmpty());
  EXPECT_TRUE(empty.RawMarc().isEmpty());
}

TEST(MarcRecord, ThreeLinesBuildTheGoldenIsoRecordAndReadBack) {
  const TMARC built(QStringLiteral("000nam k\r\n00100001%\r\n24510$a제목%"));
  EXPECT_EQ(built.MarcStr(), kIso);
  EXPECT_EQ(built.MarcStr().size(), 63);
  EXPECT_TRUE(built.IsoError().isEmpty());
  // Of several leader lines the last one counts.
  EXPECT_EQ(TMARC(QStringLiteral("000cam a\r\n000nam k\r\n00100001%\r\n24510$a제목%")).MarcStr(), kIso);
  // LF or CR alone separate lines too.
  EXPECT_EQ(TMARC(QStringLiteral("000nam k\n00100001%\r24510$a제목%\n")).MarcStr(), kIso);

  const TMARC read(kIso);
  EXPECT_EQ(read.MarcStr(), kIso);
  EXPECT_EQ(read.RawMarc(), kRaw);
  EXPECT_EQ(read.MarcStrInsTag(), kRaw);
  EXPECT_EQ(TMARC(read.RawMarc()).MarcStr(), kIso);
}

TEST(MarcRecord, AnsiRecordCountsCp949Bytes) {
  const ATMARC a(kRaw);
  const QString expected = QStringLiteral("00065nam  2200049 k 4500") + "001000600000" + "245000900006" + FT + "00001" +
                           FT + "10" + SF + "a제목" + FT + RT;
  EXPECT_EQ(a.MarcStr(), expected);
  const QByteArray file = TextCodec::toAnsi(a.MarcStr());
  EXPECT_EQ(file.size(), 65);
  EXPECT_EQ(file.right(6), QByteArray("a\xC1\xA6\xB8\xF1\x1E\x1D").right(6));
  EXPECT_EQ(a.RawMarc(), TMARC(kRaw).RawMarc());

  // Ten Hangul letters: 25 bytes against 15 units, and every later start differs by ten.
  const QString raw = QStringLiteral("000nam k\r\n24500$a가나다라마바사아자차%\r\n500  $ax%\r\n");
  EXPECT_TRUE(ATMARC(raw).MarcStr().contains(QStringLiteral("245002500000500000600025")));
  EXPECT_TRUE(TMARC(raw).MarcStr().contains(QStringLiteral("245001500000500000600015")));
  // An ISO text is read by units, as TMARC reads it.
  EXPECT_EQ(ATMARC(kIso).RawMarc(), kRaw);
}

TEST(MarcRecord, AnsiByteLengthMatchesTheCodePage) {
  QString all;
  for (char16_t c = 0xAC00; c <= 0xD7A3; ++c) all += QChar(c);
  EXPECT_EQ(AnsiByteLength(all), TextCodec::toAnsi(all).size());
  for (const QString& s : {QStringLiteral("abc"), QStringLiteral("가é나₩ü똠"), QStringLiteral("ㄱ·※"),
                           QStringLiteral("x\U0001F600y")})
    EXPECT_EQ(AnsiByteLength(s), TextCodec::toAnsi(s).size()) << s.toStdString();
}

TEST(MarcRecord, AmpersandAndPercentInData) {
  // The "&" that ends the editors' texts is the record-end sign: the record mark takes its place right
  // after the last field mark. Each field gets the field mark it lacks; an "&" inside the data stays.
  const struct {
    QString text, readBack;
  } cases[] = {
      {"000nam k\r\n24510$a제목%\r\n653  $a역사.%&", "000nam k\r\n24510$a제목%\r\n653  $a역사.%\r\n"},
      {"000nam k\r\n24510$a제목%\r\n653  $a역사.% & \r\n", "000nam k\r\n24510$a제목%\r\n653  $a역사.%\r\n"},
      {"000nam k\r\n24510$a제목%\r\n653  $a역사.&", "000nam k\r\n24510$a제목%\r\n653  $a역사.%\r\n"},
      {"000nam k\r\n24510$a제목%\r\n&\r\n", "000nam k\r\n24510$a제목%\r\n"},
      {"000nam k\r\n24510$a제목\r\n653  $aAT&T%  \r\n", "000nam k\r\n24510$a제목%\r\n653  $aAT＆T%\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const TMARC m(c.text);
    EXPECT_TRUE(m.MarcStr().endsWith(FT + RT));
    EXPECT_EQ(m.MarcStr().size(), m.MarcStr().left(5).toInt());
    EXPECT_EQ(TMARC(m.MarcStr()).RawMarc(), c.readBack);
    EXPECT_EQ(RTMARC(RTMARC(c.text.toUtf8(), TextCodec::Encoding::Utf8).MarcStr(), TextCodec::Encoding::Utf8).RawMarcText(),
              c.readBack);
  }
  const TMARC m(QStringLiteral("000nam k\r\n24510$a제목%\r\n653  $a역사.%&"));
  EXPECT_TRUE(m.MarcStr().contains(QStringLiteral("653000800007")));
  EXPECT_EQ(m.GetTagItem("653", "a", false), QStringLiteral("역사."));
  // A record written with the "&" inside its last field still reads as before.
  const QString old = QStringLiteral("00066nam  2200049 k 4500") + "245000700000" + "653000900007" + FT + "10" + SF + "a제목" +
                      FT + "  " + SF + "a역사." + FT + "&" + RT;
  EXPECT_EQ(TMARC(old).RawMarc(), QStringLiteral("000nam k\r\n24510$a제목%\r\n653  $a역사.%&\r\n"));

  // A "%" inside the data is a field end with text after it: a field ends at its line's end, so the text
  // joins the field and no field mark stands inside it.
  const TMARC p(QStringLiteral("000nam k\r\n500  $a50% off%"));
  EXPECT_TRUE(p.MarcStr().endsWith("  " + SF + "a50 off" + FT + RT));
  EXPECT_EQ(p.MarcStr().left(5).toInt(), p.MarcStr().size());
}

TEST(MarcRecord, GetTagItemValueRules) {
  const struct {
    QString line, tag, sub, value;
  } cases[] = {
      {"24510$a한국의 역사 :$b고대편 /$c홍길동 지음%", "245", "a", "한국의 역사 고대편 "},
      {"24510$a한국의 역사 :$b고대편 /$c홍길동 지음%", "245", "c", "홍길동 지음"},
      {"24510$a한국의 역사 :$b고대편 /$c홍길동 지음%", "245", "d", ""},
      {"24510$a제목 :$x부제%", "245", "a", "제목 부제"},
      {"260  $a서울 :$b출판사,$c2015.%", "260", "c", "2015"},
      {"260  $a서울 :$b출판사,$c2015.%", "260", "b", "출판사"},
      {"260  $a서울 :$b출판사,$c[199-]%", "260", "c", "199-"},
      {"020  $a8901234567 :$c15000%", "020", "a", "8901234567"},
      {"020  $a89-7012-111-1%", "020", "a", "89"},
      {"020  $z896543210X (set)%", "020", "z", "896543210X"},
      {"020  $a8901234567 :$c15000%", "020", "c", "15000"},
      {"300  $a1,234 p. :$b삽화%", "300", "a", "1,234 p. "},
      {"300  $a1,234 p. ;$c23 cm%", "300", "c", "23 cm"},
      {"500  $a1,234; a/b%", "500", "a", "1234 ab"},
      {"041  $akor$aeng%", "041", "a", "koreng"},
      {"041  $akor$aeng%", "041", "h", ""},
      {"653  $a역사.&", "653", "a", "역사."},
      {"653  $a별표&&", "653", "a", "별표&"},
      {"500  $a50% off%", "500", "a", "50 off"},
      {"24510$a제목 :$b부제 /$c지은이%", "245", "b", "부제 "},
      {"300  $a1,234 p. :$b삽화, 지도%", "300", "b", "삽화, 지도"},
      {"300  $c23, 30 cm%", "300", "c", "23 30 cm"},
      {"020  $a8901234567한정판%", "020", "a", "8901234567"},
  };
  for (const auto& c : cases) {
    const TMARC m("000nam k\r\n" + c.line + "\r\n");
    EXPECT_EQ(m.GetTagItem(c.tag, c.sub, false), c.value) << c.line.toStdString() << " " << c.sub.toStdString();
    EXPECT_EQ(m.GetTagItem(c.tag, c.sub, true), QString());  // the text form holds no control marks
  }

  // A missing tag, and a repeated tag: only its first field is looked at.
  const TMARC m(QStringLiteral("000nam k\r\n650  $a첫째%\r\n650  $a둘째%\r\n"));
  EXPECT_EQ(m.GetTagItem("650", "a", false), QStringLiteral("첫째"));
  EXPECT_EQ(m.GetTagItem("650", false), QStringLiteral("650  $a첫째%"));
  EXPECT_EQ(m.GetTagItem("700", "a", false), QString());
  EXPECT_EQ(m.GetTagItem("700", false), QString());
  const TMARC t(QStringLiteral("000nam k\r\n24510$a한국사 :$b고대 /$c홍길동%"));
  EXPECT_EQ(t.GetTagItem("245", true), QStringLiteral(" 한국사 : 고대 / 홍길동"));
}

TEST(MarcRecord, DisplayFormSwapsTheMarks) {
  const QString raw = QStringLiteral("24510$a제목%&");
  const QString shown = QStringLiteral("24510▼a제목▲↔");
  EXPECT_EQ(RawMarcToDisplay(raw), shown);
  EXPECT_EQ(DisplayToRawMarc(shown), raw);
  EXPECT_EQ(MarcCtrlToText("a" + SF + "b" + FT + RT), QStringLiteral("a$b%&"));
  EXPECT_EQ(ZeroPad(63, 5), QStringLiteral("00063"));
  EXPECT_EQ(ZeroPad(7, 4), QStringLiteral("0007"));
}

TEST(MarcRecord, InsertTagPutsTheFieldInTagOrder) {
  const TMARC a = TMARC::CreateInsertTag(kIso + "|020| | |$a8901234567");
  EXPECT_EQ(a.MarcStr(), kIso);
  EXPECT_EQ(a.RawMarc(), QStringLiteral("000nam k\r\n00100001%\r\n020  $a8901234567%\r\n24510$a제목%\r\n"));
  const TMARC b = TMARC::CreateInsertTag(kIso + "|650|0|0|$a역사");
  EXPECT_EQ(b.RawMarc(), kRaw + "65000$a역사%\r\n");
  EXPECT_EQ(TMARC::CreateInsertTag(kIso + "|x1| | |$a1").RawMarc(), QString());
  EXPECT_EQ(TMARC::CreateInsertTag(kIso + "|020").RawMarc(), QString());
}

TEST(MarcRecord, TooLongForTheDirectoryIsRefusedWithAReason) {
  // A field of 10,000 units does not fit four digits.
  const QString longField = "000nam k\r\n520  $a" + QString(9995, u'x') + "%\r\n";
  const TMARC f(longField);
  EXPECT_TRUE(f.MarcStr().isEmpty());
  EXPECT_EQ(f.RawMarc(), longField);
  EXPECT_EQ(f.IsoError(), QStringLiteral("520 필드의 길이가 10000(으)로 9999를 넘어 ISO 2709 레코드를 만들 수 없습니다."));
  EXPECT_FALSE(TMARC(longField.left(longField.size() - 4) + "%\r\n").MarcStr().isEmpty());  // 9,999 fits

  // Eleven fields of 9,990 units: a record over 99,999.
  QString many = "000nam k\r\n";
  for (int i = 0; i < 11; ++i) many += "500  $a" + QString(9986, u'y') + "%\r\n";
  const TMARC r(many);
  EXPECT_TRUE(r.MarcStr().isEmpty());
  EXPECT_EQ(r.IsoError(), QStringLiteral("레코드의 길이가 110059(으)로 99999를 넘어 ISO 2709 레코드를 만들 수 없습니다."));

  // 5,000 Hangul letters fit in units but not in CP949 bytes.
  const QString hangul = "000nam k\r\n520  $a" + QString(5000, u'가') + "%\r\n";
  EXPECT_FALSE(TMARC(hangul).MarcStr().isEmpty());
  const ATMARC a(hangul);
  EXPECT_TRUE(a.MarcStr().isEmpty());
  EXPECT_FALSE(a.IsoError().isEmpty());
  const RTMARC u(hangul.toUtf8(), TextCodec::Encoding::Utf8);
  EXPECT_TRUE(u.MarcStr().isEmpty());
  EXPECT_FALSE(u.IsoError().isEmpty());

  // A tag of Hangul letters is no tag a reader takes: the field is left out, and said.
  const ATMARC hangulTag(QStringLiteral("000nam k\r\n가나다  $a1%\r\n24510$a제목%"));
  EXPECT_EQ(hangulTag.IsoError(), "");
  EXPECT_EQ(hangulTag.MarcStr(), ATMARC(QStringLiteral("000nam k\r\n24510$a제목%")).MarcStr());
  EXPECT_EQ(hangulTag.IsoNotes(),
            QStringList({"「가나다  $a1」: 태그가 세 자리 숫자나 영문자가 아니어서 이 필드를 넣지 않았습니다."}));
}

TEST(MarcRecord, ByteRecordKeepsUnicodeAndCutsByBytes) {
  const QString iso16 = TMARC(kRich).MarcStr();
  ASSERT_FALSE(iso16.isEmpty());
  const QString expectedRaw = TMARC(iso16).RawMarc();
  EXPECT_EQ(expectedRaw, kRichRead);

  // UTF-8 bytes counted in UTF-8, as another program writes them.
  const RTMARC built(kRich.toUtf8(), TextCodec::Encoding::Utf8);
  ASSERT_TRUE(built.IsoError().isEmpty());
  EXPECT_EQ(built.RawMarc(), kRich.toUtf8());
  EXPECT_EQ(built.MarcStr().left(5).toInt(), built.MarcStr().size());
  EXPECT_TRUE(built.MarcStr().contains("5000030"));  // "  $aCafé über ₩100 & more%" in UTF-8 bytes
  const RTMARC fromUtf8(built.MarcStr(), TextCodec::Encoding::Utf8);
  EXPECT_EQ(fromUtf8.CodePage(), TextCodec::Encoding::Utf8);
  EXPECT_EQ(fromUtf8.RawMarc(), kRichRead.toUtf8());
  EXPECT_EQ(fromUtf8.RawMarcText(), kRichRead);  // é, ü and ₩ are still there
  EXPECT_EQ(fromUtf8.GetTagItem("500", "a", false), QStringLiteral("Café über ₩100 & more"));

  // The same record in CP949 bytes: other directory numbers, the same text where the code page has it.
  const QString ansiText = QString(kRich).replace(QStringLiteral("Café über ₩100"), QStringLiteral("Cafe"));
  const QByteArray ansiIso = TextCodec::toAnsi(ATMARC(ansiText).MarcStr());
  const QByteArray utf8Iso = RTMARC(ansiText.toUtf8(), TextCodec::Encoding::Utf8).MarcStr();
  EXPECT_NE(ansiIso.left(5), utf8Iso.left(5));
  const QString ansiRead = QString(kRichRead).replace(QStringLiteral("Café über ₩100"), QStringLiteral("Cafe"));
  EXPECT_EQ(RTMARC(ansiIso, TextCodec::Encoding::Ansi).RawMarc(), TextCodec::toAnsi(ansiRead));
  EXPECT_EQ(RTMARC(ansiIso, TextCodec::Encoding::Ansi).RawMarcText(), ansiRead);
  EXPECT_EQ(RTMARC(utf8Iso, TextCodec::Encoding::Utf8).RawMarcText(), ansiRead);
  EXPECT_EQ(RTMARC(TextCodec::toAnsi(ansiText)).MarcStr(), ansiIso);
  EXPECT_EQ(RTMARC(ansiIso).GetTagItem("245", "a", false), QStringLiteral("한국의 역사 고대편 "));

  // Narrowing happens when an ANSI file is written, and is counted.
  int missing = 0;
  TextCodec::toAnsi(ATMARC(kRich).MarcStr(), &missing);
  EXPECT_EQ(missing, 3);
}

TEST(MarcRecord, ABadByteInARecordCostsOneCharacter) {
  // A 245 whose title holds a stray lead byte before an ASCII letter, in either code page of a file.
  for (const auto e : {TextCodec::Encoding::Ansi, TextCodec::Encoding::Utf8}) {
    const RTMARC r(QByteArray("000nam k\r\n24510$aD\xE8us ex machina%\r\n"), e);
    EXPECT_EQ(r.GetTagItem("245", "a", false), QStringLiteral("D\uFFFDus ex machina")) << int(e);
    EXPECT_EQ(RTMARC::Decode("\xB0\xA1\xE8Z", e).right(2), QStringLiteral("\uFFFDZ")) << int(e);
  }
}

TEST(MarcRecord, MalformedRecordsNeverCrash) {
  const QString good = kIso;
  // 6,500 directory entries that all point at one field of 9,999 units: 88,026 units whose text form
  // would be 65 million.
  QString amplified = QStringLiteral("88026nam  2278025 k 4500");
  for (int i = 0; i < 6500; ++i) amplified += QStringLiteral("500999900000");
  amplified += FT + QString(9998, u'x') + FT + RT;
  // The last entry written with a five-digit length ("245" "00007" "00006"): the directory is one unit
  // longer than its complete entries, and the shifted entry reads as an empty field.
  const QString fiveDigits = QStringLiteral("00064nam  2200050 k 4500") + "001000600000" + "2450000700006" + FT +
                             "00001" + FT + "10" + SF + "a제목" + FT + RT;
  const struct {
    const char* what;
    QString text;
    QString raw;  // expected RawMarc
  } cases[] = {
      {"base address not a number", QString(good).replace(12, 5, "00x49"), ""},
      {"base address missing", good.left(12), ""},
      {"base address cut", good.left(14), "000nam\r\n"},
      {"directory length not digits", QString(good).replace(27, 4, "00a6"), ""},
      {"directory start not digits", QString(good).replace(31, 5, "0-000"), ""},
      {"partial directory entry", QString(good).replace(12, 5, "00055"), "000nam k\r\n00110$a제목\r\n245%\r\n"},
      {"five-digit field length", fiveDigits, "000nam k\r\n00100001%\r\n245\r\n"},
      {"two entries for one field", QString(good).replace(24, 12, "245000700006"),
       "000nam k\r\n24510$a제목%\r\n24510$a제목%\r\n"},
      {"entries amplifying one field", amplified, ""},
      {"leader only", good.left(24), "000nam k\r\n"},
      {"base under the leader", QString(good).replace(12, 5, "00010"), "000nam k\r\n"},
      {"start past the data", QString(good).replace(31, 5, "90000"), "000nam k\r\n001\r\n24510$a제목%\r\n"},
      {"length past the data", QString(good).replace(39, 4, "9999"), "000nam k\r\n00100001%\r\n24510$a제목%\r\n"},
      {"record cut short", good.left(58), "000nam k\r\n00100001%\r\n24510$\r\n"},
      {"record length too small", QString(good).replace(0, 5, "00030"), "000nam k\r\n001\r\n245\r\n"},
      {"huge base address", QString(good).replace(12, 5, "99999"), ""},
  };
  for (const auto& c : cases) {
    const TMARC m(c.text);
    EXPECT_EQ(m.MarcStr(), c.text) << c.what;
    EXPECT_EQ(m.RawMarc(), c.raw) << c.what;
    // In bytes the Hangul letters take three units each, so only the failures agree.
    const RTMARC r(c.text.toUtf8(), TextCodec::Encoding::Utf8);
    EXPECT_EQ(r.RawMarc().isEmpty(), c.raw.isEmpty()) << c.what;
  }
  // A leader whose record length is not digits is no ISO text at all.
  EXPECT_EQ(TMARC(QString(good).replace(0, 5, "0006x")).MarcStr(),
            TMARC(MarcCtrlToText(QString(good).replace(0, 5, "0006x"))).MarcStr());

  // Texts that do not follow the form still give a record a reader can cut.
  // (Without a leader line the status is blank, so the result is not taken for an ISO text again.) A line of
  // a tag alone is a field without data: it is left out, since a reader takes a data field's first two units
  // as its indicators.
  for (const QString& t : {QStringLiteral("24510$a제목%"), QStringLiteral("000na\r\n\r\n  \r\n1\r\n24510$a제목%\r\n")}) {
    const TMARC m(t);
    ASSERT_EQ(m.MarcStr().size(), m.MarcStr().left(5).toInt());
    EXPECT_EQ(m.MarcStr().mid(12, 5).toInt(), 12 + 25);
    EXPECT_EQ(m.MarcStr().mid(5, 3) + m.MarcStr().mid(17, 2), t.startsWith(u"000") ? "na   " : "     ");
  }
  EXPECT_EQ(TMARC(TMARC(QStringLiteral("000na\r\n1\r\n24510$a제목%")).MarcStr()).RawMarc(),
            QStringLiteral("000na   \r\n24510$a제목%\r\n"));

  // Bytes of every kind: a multi-byte sequence cut in two, random noise behind a leader.
  QByteArray cut = RTMARC(kRich.toUtf8(), TextCodec::Encoding::Utf8).MarcStr();
  cut[70] = '9';
  RTMARC(cut, TextCodec::Encoding::Utf8);
  RTMARC(cut, TextCodec::Encoding::Ansi);
  std::mt19937 rng(7);
  for (int i = 0; i < 3000; ++i) {
    QByteArray b = QByteArray("00") + QByteArray::number(int(rng() % 900) + 100) + "nam  22" +
                   QByteArray::number(int(rng() % 90000) + 10000) + " k 4500";
    const int n = int(rng() % 300);
    for (int k = 0; k < n; ++k) b += char(k % 3 == 0 ? '0' + rng() % 10 : rng() % 256);
    const RTMARC r(b, i % 2 ? TextCodec::Encoding::Utf8 : TextCodec::Encoding::Ansi);
    const TMARC t(QString::fromLatin1(b));
    (void)r.GetTagItem("245", "a", false);
    (void)t.GetTagItem("245", true);
  }
}

TEST(MarcFile, CountsRecordsInARun) {
  const QString kIso = TMARC(QStringLiteral("000nam k\r\n24510$atitle%")).MarcStr();  // one unit, one byte
  const QString two = kIso + kIso;
  const struct {
    const char* what;
    QString buffer;
    qsizetype count;
  } cases[] = {
      {"empty", "", 0},
      {"blanks", "   \r\n", 0},
      {"one", kIso, 1},
      {"three then a line break", kIso + kIso + kIso + "\r\n", 3},
      {"line break between records", kIso + "\r\n" + kIso, 1},
      {"not a record", "abcdefg", 0},
      {"last record cut short", two.left(two.size() - 10), 2},
      {"length zero stops", "00000nam" + kIso, 0},
      {"length under 24 stops", kIso + "00023nam  2200049 k 4500" + kIso, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CountMarcRecords(QStringView(c.buffer)), c.count) << c.what;
    EXPECT_EQ(CountMarcRecords(QByteArrayView(c.buffer.toUtf8())), c.count) << c.what;
  }
  EXPECT_EQ(MarcRecordLengthAt(QStringView(two), kIso.size()), kIso.size());
  EXPECT_EQ(MarcRecordLengthAt(QStringView(kIso), kIso.size()), -1);
}

TEST(MarcFile, OneRecordInEveryEncodingReadsBackTheSame) {
  using TextCodec::Encoding;
  QTemporaryDir dir;
  // Two records; the first holds a line break inside a field (as other programs write notes), which must
  // move neither the cut of its own fields nor that of the second record, and stays in its field as "|".
  const QString plain = QString(kRich).replace(QStringLiteral("Café über ₩100"), QStringLiteral("Cafe"));
  const QString spaced = QStringLiteral("줄 둘째"), broken = QStringLiteral("줄\n둘째");
  auto breakIn = [&](QString iso) { return iso.replace(spaced, broken); };
  auto breakInUtf8 = [&](QByteArray iso) { return iso.replace(spaced.toUtf8(), broken.toUtf8()); };
  const QString text =
      QString(plain).replace(spaced, QStringLiteral("줄|둘째")).replace(QStringLiteral(" & "), QStringLiteral(" ＆ "));
  const QString second = kRaw;
  const QByteArray utf8Records =
      breakInUtf8(RTMARC(plain.toUtf8(), Encoding::Utf8).MarcStr()) + RTMARC(second.toUtf8(), Encoding::Utf8).MarcStr();
  const QString unitRecords = breakIn(TMARC(plain).MarcStr()) + TMARC(second).MarcStr();
  const struct {
    const char* name;
    QByteArray bytes;
    bool utf8Option;
    bool unicode;
    Encoding codePage;
  } files[] = {
      {"ansi.mrc", TextCodec::toAnsi(breakIn(ATMARC(plain).MarcStr()) + ATMARC(second).MarcStr() + "\r\n"), false,
       false, Encoding::Ansi},
      {"utf8.mrc", utf8Records + "\r\n", true, false, Encoding::Utf8},
      {"utf8bom.mrc", "\xEF\xBB\xBF" + utf8Records, true, false, Encoding::Utf8},
      {"utf16le.mrc", TextCodec::encode(unitRecords + "\r\n", Encoding::Utf16LE), false, true, Encoding::Ansi},
      {"utf16be.mrc", TextCodec::encode(unitRecords, Encoding::Utf16BE), true, true, Encoding::Ansi},
  };
  for (const auto& f : files) {
    const QString path = dir.filePath(f.name);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(f.bytes);
    out.close();

    EXPECT_EQ(IsUnicodeFile(path), f.unicode) << f.name;
    const MarcFileBuffer b = LoadMarcFile(path, f.utf8Option);
    EXPECT_EQ(b.count, 2) << f.name;
    EXPECT_EQ(b.holdsChars(), f.unicode) << f.name;
    QStringList raws;
    qsizetype pos = 0;
    for (qsizetype i = 0; i < b.count; ++i) {
      if (b.holdsChars()) {
        const qsizetype len = MarcRecordLengthAt(QStringView(b.chars), pos);
        raws << TMARC(b.chars.mid(pos, len)).RawMarc();
        pos += len;
      } else {
        EXPECT_EQ(b.codePage, f.codePage) << f.name;
        const qsizetype len = MarcRecordLengthAt(QByteArrayView(b.bytes), pos);
        raws << RTMARC(b.bytes.sliced(pos, len).toByteArray(), b.codePage).RawMarcText();
        pos += len;
      }
    }
    EXPECT_EQ(raws, (QStringList{text, second})) << f.name;
  }

  // A UTF-8 mark read as ANSI stands before the first record length: no record.
  EXPECT_EQ(LoadMarcFile(dir.filePath("utf8bom.mrc"), false).count, 0);
  // An empty file has no record and no text.
  QFile empty(dir.filePath("empty.mrc"));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  EXPECT_FALSE(IsUnicodeFile(empty.fileName()));
  const MarcFileBuffer none = LoadMarcFile(empty.fileName(), false);
  EXPECT_EQ(none.count, 0);
  EXPECT_TRUE(none.bytes.isEmpty() && none.chars.isEmpty());
  // A file that is not there is an error that names it.
  try {
    LoadMarcFile(dir.filePath("missing.mrc"), false);
    ADD_FAILURE() << "no error";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), "\"" + dir.filePath("missing.mrc") + "\" 파일을 열 수 없습니다: 파일이나 폴더가 없습니다");
  }
  EXPECT_THROW(IsUnicodeFile(dir.filePath("missing.mrc")), AppError);
}

TEST(MarcFile, BufferStaysReadableWhileACopyLives) {
  using TextCodec::Encoding;
  QTemporaryDir dir;
  const QByteArray records =
      RTMARC(kRich.toUtf8(), Encoding::Utf8).MarcStr() + RTMARC(kRaw.toUtf8(), Encoding::Utf8).MarcStr();
  const QString path = dir.filePath("two.mrc");
  auto write = [](const QString& p, const QByteArray& bytes) {
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
  };
  write(path, records);

  MarcFileBuffer kept;
  {
    MarcFileBuffer loaded = LoadMarcFile(path, true);
    kept = loaded;
    loaded.clear();
    EXPECT_TRUE(loaded.bytes.isEmpty());
    EXPECT_EQ(loaded.count, 0);
  }
  // A file put in the loaded one's place (as programs save) leaves the load as it was.
  write(dir.filePath("new.mrc"), "00026nam  2200025 k 4500" + QByteArray(1, 0x1E) + QByteArray(1, 0x1D));
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(QFile::rename(dir.filePath("new.mrc"), path));
  EXPECT_EQ(kept.count, 2);
  EXPECT_EQ(kept.bytes, QByteArrayView(records));
  EXPECT_EQ(RTMARC(kept.bytes.first(MarcRecordLengthAt(kept.bytes, 0)).toByteArray(), Encoding::Utf8).RawMarcText(),
            kRichRead);

  // A pipe cannot be mapped: it is read.
  const QString fifo = dir.filePath("pipe.mrc");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  std::thread writer([&] { write(fifo, records); });
  const MarcFileBuffer piped = LoadMarcFile(fifo, true);
  writer.join();
  EXPECT_EQ(piped.count, 2);
  EXPECT_EQ(piped.bytes, QByteArrayView(records));
}

TEST(MarcTitleKey, UpperCaseWithoutBlanksAndPunctuation) {
  const struct {
    QString title, key;
  } cases[] = {
      {"Hello, World!", "HELLOWORLD"},
      {"Harry Potter: the [1st] book", "HARRYPOTTERTHE1STBOOK"},
      {"  한국의 역사 · 고대편 (개정판) ", "한국의역사고대편개정판"},
      {"ÉCOLE é", "ÉCOLEé"},  // only ASCII letters change case
      {"a\\\\b\\c", "AB\\C"},  // a pair of backslashes goes, a single one stays
      {"50% off & more: {x}+=y~`'\"@#$^*_|<>?/;-", "50OFFMOREXY"},
  };
  for (const auto& c : cases) EXPECT_EQ(MarcTitleKey(c.title), c.key) << c.title.toStdString();
}

// Another reader of ISO 2709 takes the records we write without a complaint and writes them back
// byte for byte: in UTF-8 and in CP949, with Hangul, 003/006/007, a short fixed field, repeated
// long fields, the editors' closing "&" and a line without its "%".
TEST(MarcRecord, YazReadsOurRecordsAsTheyAre) {
  const QString yaz = QStandardPaths::findExecutable("yaz-marcdump");
  ASSERT_FALSE(yaz.isEmpty()) << "yaz-marcdump is missing (Debian package yaz)";
  QString notes;
  for (int k = 0; k < 3; ++k) notes += "505 0$a" + QString(1200, QChar(u'가' + k)) + " -- " + QString(300, u'x') + "%\r\n";
  const QStringList texts = {
      kRich + "653  $a역사$a한국%&",
      "000nam k\r\n001KMO1%\r\n003KR-SeNLK%\r\n006m     o  d        %\r\n007ta%\r\n008230101s2023%\r\n"
      "020  $a9788901000001%\r\n24510$a긴 기록 :$b주석%\r\n" + notes + "650 8$a소설%\r\n650 8$a한국문학%\r\n&\r\n",
      "000nam a\r\n24510$aAT&T and the phone%\r\n260  $aNew York :$bPress,$c2020\r\n500  $aNo mark at the end",
  };
  QTemporaryDir dir;
  struct Form {
    const char* name;
    const char* charset;
    std::function<QByteArray(const QString&)> iso;
    TextCodec::Encoding encoding;
  } forms[] = {
      {"utf8", "UTF-8", [](const QString& t) { return RTMARC(t.toUtf8(), TextCodec::Encoding::Utf8).MarcStr(); },
       TextCodec::Encoding::Utf8},
      {"cp949", "CP949", [](const QString& t) { return TextCodec::toAnsi(ATMARC(t).MarcStr()); }, TextCodec::Encoding::Ansi},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    QByteArray file;
    for (const QString& t : texts) {
      const QByteArray iso = form.iso(t);
      ASSERT_FALSE(iso.isEmpty());
      file += iso;
      // The same fields read back, each closed by its mark.
      const QString back = RTMARC(iso, form.encoding).RawMarcText();
      for (const QString& line : back.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        if (!line.startsWith(u"000")) {
          EXPECT_TRUE(line.endsWith(u'%')) << line.toStdString();
        }
    }
    const QString path = dir.filePath(QString::fromLatin1(form.name) + ".mrc");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();
    QProcess lines;
    lines.start(yaz, {"-f", form.charset, "-t", "UTF-8", "-o", "line", path});
    ASSERT_TRUE(lines.waitForFinished(30000));
    EXPECT_EQ(lines.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(lines.readAllStandardError()), "");
    const QString out = QString::fromUtf8(lines.readAllStandardOutput());
    // yaz tells what it finds wrong in a record on a line of its own in parentheses.
    for (const QString& line : out.split(u'\n')) EXPECT_FALSE(line.startsWith(u'(')) << line.toStdString();
    EXPECT_EQ(out.count(QStringLiteral("650  8 $a ")), 2) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("245 10 $a AT&T and the phone"))) << out.toStdString();
    QProcess same;
    same.start(yaz, {"-i", "marc", "-o", "marc", path});
    ASSERT_TRUE(same.waitForFinished(30000));
    EXPECT_EQ(same.readAllStandardOutput(), file);
  }
}
