// The MARC import without widgets or database: grid rows from records in every encoding, the agency
// step, the look-ups, the cuts, the exports, the logs and the error boxes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <stdexcept>

#include "MarcTestRecords.h"
#include "marc/import/MarcUploadErrors.h"
#include "marc/import/MarcUploadFiles.h"
#include "marc/import/MarcUploadGrid.h"
#include "marc/import/MarcUploadStore.h"
#include "common/Unit4.h"
#include "marc/record/MarcFile.h"
#include "marc/record/MarcTextColumns.h"
#include "marc/record/marcPA.h"
#include "platform/AppError.h"
#include "platform/SqlConnection.h"
#include "support/SmallDisk.h"
#include "support/TestKit.h"

using namespace MarcUpload;
using namespace MarcTest;
using TextCodec::Encoding;

namespace {

QString Dir(const QString& name) { return TestKit::TempDir() + QStringLiteral("/marc_logic_") + name; }

// The grid rows of a file, as the window's parsing makes them.
Rows Parse(const QString& path, bool utf8, const ParseOptions& options = {}) {
  const MarcFileBuffer buf = LoadMarcFile(path, utf8);
  RecordCursor cursor(buf);
  Rows rows;
  QStringList row;
  while (cursor.next(options, row)) rows << row;
  return rows;
}

// A file in each encoding, and whether the window reads it with the UTF-8 option.
struct EncodingCase {
  const char* name;
  Encoding encoding;
  bool utf8;
};
const EncodingCase kEncodings[] = {{"cp949.mrc", Encoding::Ansi, false},   {"utf8.mrc", Encoding::Utf8, true},
                                   {"utf8bom.mrc", Encoding::Utf8Bom, true}, {"utf16le.mrc", Encoding::Utf16LE, false},
                                   {"utf16be.mrc", Encoding::Utf16BE, false}};

// The rows the window keeps compact, each with every column, as the grid asks for them.
Rows CompactRows(const RecordRows& records) {
  Rows rows;
  for (qsizetype r = 0; r < records.size(); ++r) {
    QStringList row;
    for (int c = 0; c < kColumnCount; ++c) row << records.text(r, c);
    rows << row;
  }
  return rows;
}

}  // namespace

TEST(MarcUploadRows, EveryEncodingGivesTheSameColumns) {
  const QList<QStringList> records{KoreanLines(), EnglishLines()};
  for (const EncodingCase& c : kEncodings) {
    SCOPED_TRACE(c.name);
    const Rows rows = Parse(WriteFile(Dir("enc"), c.name, FileBytes(records, c.encoding)), c.utf8);
    ASSERT_EQ(rows.size(), 2);
    const QStringList& k = rows[0];
    EXPECT_EQ(k[kCheck], "");
    EXPECT_EQ(k[kIsbn], "9788901234564");  // as MARCTEXT stores it
    EXPECT_EQ(k[kGubun], "1");
    EXPECT_EQ(k[kTitle], "한국의 역사 고대편");
    EXPECT_EQ(k[kAuthor], "홍길동 지음");
    EXPECT_EQ(k[kPublisher], "한빛출판사");
    EXPECT_EQ(k[kPubYear], "2015");
    EXPECT_EQ(k[kRawMarc], Text(KoreanLines()));
    EXPECT_EQ(k[kDdc], "895.734");
    EXPECT_EQ(k[kKdc], "813.6");
    EXPECT_EQ(k[kLan1], "kor");
    EXPECT_EQ(k[kLan2], "eng");
    EXPECT_EQ(k[kPage], "1,234 p. ");
    EXPECT_EQ(k[kTotTitle], "역사 총서 ");
    EXPECT_EQ(k[kRegNum], "");  // only with "등록번호 추가"
    const QStringList& e = rows[1];
    EXPECT_EQ(e[kIsbn], "9780747532699");  // 020 $z when there is no $a
    EXPECT_EQ(e[kGubun], "2");
    EXPECT_EQ(e[kAuthor], "J.K. Rowling.");  // 245 $c without $d
    EXPECT_EQ(e[kPubYear], "199-");
    EXPECT_EQ(e[kRawMarc], Text(EnglishLines()));
  }
  // The length column counts the file's own units: bytes, or UTF-16 units.
  const Rows ansi = Parse(WriteFile(Dir("enc"), "cp949.mrc", FileBytes({KoreanLines()}, Encoding::Ansi)), false);
  const Rows utf8 = Parse(WriteFile(Dir("enc"), "utf8.mrc", FileBytes({KoreanLines()}, Encoding::Utf8)), true);
  const Rows wide = Parse(WriteFile(Dir("enc"), "utf16le.mrc", FileBytes({KoreanLines()}, Encoding::Utf16LE)), false);
  EXPECT_EQ(ansi[0][kFileLen], QString::number(IsoBytes(KoreanLines(), Encoding::Ansi).size()));
  EXPECT_EQ(utf8[0][kFileLen], QString::number(IsoBytes(KoreanLines(), Encoding::Utf8).size()));
  EXPECT_EQ(wide[0][kFileLen], QString::number(IsoChars(KoreanLines()).size()));
  EXPECT_NE(utf8[0][kFileLen], ansi[0][kFileLen]);
}

TEST(MarcUploadRows, CompactRowsAreTheRowsOfTheCursor) {
  // Enough records to fill several reads; the third has a line break inside its 001, which its text holds
  // as "|": no line "041x" of its own before the real 041.
  QList<QStringList> records{KoreanLines(), EnglishLines(), KoreanLines()};
  for (int i = 0; i < 1200; ++i) records << (i % 2 ? EnglishLines() : KoreanLines());
  auto file = [&](Encoding e) {
    const QString mark = QStringLiteral("00001") + QChar(0x1E);
    if (e == Encoding::Utf16LE || e == Encoding::Utf16BE) {
      QString all;
      for (int i = 0; i < records.size(); ++i) {
        QString iso = IsoChars(records[i]);
        if (i == 2) iso.replace(iso.indexOf(mark), 5, QStringLiteral("\n041x"));
        all += iso;
      }
      return TextCodec::encode(all, e);
    }
    QByteArray all = e == Encoding::Utf8Bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (int i = 0; i < records.size(); ++i) {
      QByteArray iso = IsoBytes(records[i], e == Encoding::Ansi ? Encoding::Ansi : Encoding::Utf8);
      if (i == 2) iso.replace(iso.indexOf(mark.toLatin1()), 5, "\n041x");
      all += iso;
    }
    return all;
  };
  ParseOptions regNum;
  regNum.regNum = true;
  ParseOptions agency;
  agency.agency = "NLK";
  for (const EncodingCase& c : kEncodings) {
    const QString path = WriteFile(Dir("compact"), c.name, file(c.encoding));
    for (const ParseOptions& options : {ParseOptions{}, regNum, agency}) {
      SCOPED_TRACE(std::string(c.name) + " " + options.agency.toStdString() + (options.regNum ? " regnum" : ""));
      Rows expected = Parse(path, c.utf8, options);
      ASSERT_EQ(expected.size(), records.size());
      for (int r = 0; r < expected.size(); ++r) expected[r][kNo] = QString::number(r + 1);
      RecordRows compact(LoadMarcFile(path, c.utf8), options);
      EXPECT_EQ(compact.count(), records.size());
      while (compact.parseNext()) {
      }
      const Rows rows = CompactRows(compact);
      ASSERT_EQ(rows.size(), expected.size());
      for (int r = 0; r < rows.size(); ++r) ASSERT_EQ(rows[r], expected[r]) << "row " << r;
      EXPECT_EQ(compact.text(0, kColumnCount), "");
      EXPECT_EQ(compact.text(rows.size(), kIsbn), "");
    }
    const Rows rows = Parse(path, c.utf8);
    EXPECT_EQ(rows[0][kLan1], "kor");
    EXPECT_EQ(rows[2][kLan1], "kor");
    EXPECT_TRUE(rows[2][kRawMarc].contains("\r\n001|041x%\r\n")) << rows[2][kRawMarc].toStdString();
    EXPECT_EQ(rows[2][kIsbn], "9788901234564");
  }
}

TEST(MarcUploadRows, CompactRowsKeepTheirTextsUnlessTheFileIsWrittenOverInPlace) {
  const QByteArray bytes = FileBytes({KoreanLines(), EnglishLines()}, Encoding::Utf8);
  const QString path = WriteFile(Dir("changed"), "loaded.mrc", bytes);
  RecordRows records(LoadMarcFile(path, true), {});
  while (records.parseNext()) {
  }
  ASSERT_EQ(records.size(), 2);
  // A file saved into the loaded one's place leaves the rows as they were.
  const QString other = WriteFile(Dir("changed"), "other.mrc", FileBytes({EnglishLines()}, Encoding::Utf8));
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(QFile::rename(other, path));
  EXPECT_TRUE(records.unchanged());
  EXPECT_EQ(records.text(1, kRawMarc), Text(EnglishLines()));
  EXPECT_EQ(records.text(0, kRawMarc), Text(KoreanLines()));

  // One written over in place (here cut short) has lost the records: their texts are empty, the short
  // cells stay.
  const QString inPlace = WriteFile(Dir("changed"), "inplace.mrc", bytes);
  RecordRows cut(LoadMarcFile(inPlace, true), {});
  while (cut.parseNext()) {
  }
  QFile f(inPlace);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.resize(10));
  f.close();
  EXPECT_FALSE(cut.unchanged());
  EXPECT_EQ(cut.text(0, kRawMarc), "");
  EXPECT_EQ(cut.text(1, kRawMarc), "");
  EXPECT_EQ(cut.text(0, kIsbn), "9788901234564");
}

TEST(MarcUploadRows, AUtf8MarkReadWithoutTheOptionHidesEveryRecord) {
  const QString path = WriteFile(Dir("bom"), "bom.mrc", FileBytes({KoreanLines()}, Encoding::Utf8Bom));
  EXPECT_TRUE(Parse(path, false).isEmpty());
  EXPECT_EQ(Parse(path, true).size(), 1);
}

TEST(MarcUploadRows, ValueRulesAndCuts) {
  const QString longTitle = QString(450, u'가');
  const QStringList lines{"000nam k", "24510$a" + longTitle + "%", "260  $c 12%", "300  $a" + QString(30, u'x') + "%"};
  // The columns MARCTEXT keeps are cut as the table keeps them, in characters whatever the file; the others
  // count characters in a UTF-16 file and the bytes of CP949 in a byte file, never half a character.
  const QStringList wide = RecordRow(QStringView(IsoChars(lines)), {});
  EXPECT_EQ(wide[kTitle], longTitle.left(400));
  EXPECT_EQ(wide[kAuthor], "");  // neither $d nor $c
  EXPECT_EQ(wide[kPubYear], "12");
  EXPECT_EQ(wide[kPage].size(), 20);
  EXPECT_EQ(wide[kIsbn], "");
  EXPECT_EQ(wide[kGubun], "");
  const QByteArray utf8 = IsoBytes(lines, Encoding::Utf8);
  const QStringList bytes = RecordRow(QByteArrayView(utf8), Encoding::Utf8, {});
  EXPECT_EQ(bytes[kTitle], longTitle.left(400));
  EXPECT_EQ(bytes[kPage].size(), 20);
  EXPECT_EQ(LeftAnsi(QStringLiteral("ab가나다"), 5), "ab가");
  EXPECT_EQ(LeftAnsi(QStringLiteral("ab가나다"), 6), "ab가나");
  EXPECT_EQ(LeftAnsi(QStringLiteral("a😀b"), 2), "a😀");  // "?" in CP949: one byte
  EXPECT_EQ(LeftChars(QStringLiteral("a😀"), 2), "a");    // a pair is never split
  // 260 $c keeps digits and "-" only.
  const QStringList noYear{"000nam k", "260  $ccop.%"};
  EXPECT_EQ(RecordRow(QStringView(IsoChars(noYear)), {})[kPubYear], "");
  const QStringList spaced{"000nam k", "260  $c 20 15 .%"};
  EXPECT_EQ(RecordRow(QStringView(IsoChars(spaced)), {})[kPubYear], "2015");
  // The registration number.
  ParseOptions withRegNum;
  withRegNum.regNum = true;
  EXPECT_EQ(RecordRow(QStringView(IsoChars(KoreanLines())), withRegNum)[kRegNum], "EM0000123");
}

// The columns of a record carry the signs its data holds, as a search types them; a line break inside a
// field of the file stays in that field as "|", in every encoding the window reads.
TEST(MarcUploadRows, SignsAndLineBreaksOfTheDataReachTheColumnsAsTheyWere) {
  // "~~" stands in for a CR LF: the ISO form counts it as the two units the break takes.
  const QStringList lines{"000nam k", "020  $a8901234567$c＄15.00%",
                          "24510$aWatsons ＆ Sanditon~~둘째 줄 /$dAT＆T 지음%", "260  $a서울 :$b100％ 출판,$c2015.%",
                          "44000$a총서~~이름 ;$v3%"};
  QStringList read = lines;
  read.replaceInStrings("~~", "|");
  const auto check = [&](const QStringList& row) {
    EXPECT_EQ(row[kTitle], "Watsons & Sanditon|둘째 줄");
    EXPECT_EQ(row[kAuthor], "AT&T 지음");
    EXPECT_EQ(row[kPublisher], "100% 출판");
    EXPECT_EQ(row[kTotTitle], "총서|이름 ");
    EXPECT_EQ(SplitLines(row[kRawMarc]), read);
  };
  QString units = IsoChars(lines);
  units.replace("~~", "\r\n");
  check(RecordRow(QStringView(units), {}));
  for (const auto& [e, yaz] : {std::pair{Encoding::Ansi, "CP949"}, std::pair{Encoding::Utf8, "UTF-8"}}) {
    SCOPED_TRACE(yaz);
    QByteArray bytes = IsoBytes(lines, e);
    bytes.replace("~~", "\r\n");
    check(RecordRow(QByteArrayView(bytes), e, {}));
    const Rows rows = Parse(WriteFile(Dir("breaks"), QString::fromLatin1(yaz) + ".mrc", bytes), e == Encoding::Utf8);
    ASSERT_EQ(rows.size(), 1);
    check(rows[0]);
    // The row's record goes out again whole.
    const QString path = WriteFile(Dir("breaks"), QString::fromLatin1(yaz) + "_out.mrc",
                                   IsoFile({rows[0][kRawMarc]}, DownFormat::Ansi).bytes);
    const TestKit::YazRun run = TestKit::YazLines(path);
    EXPECT_EQ(TestKit::YazProblems(run), "");
    EXPECT_TRUE(run.out.contains("245 10 $a Watsons & Sanditon|둘째 줄 / $d AT&T 지음\n")) << run.out.toStdString();
  }
}

TEST(MarcUploadRows, UnreadableRecordKeepsOnlyItsLength) {
  const QString bad = QStringLiteral("00050nam  22000xx k 4500") + QString(26, u'x');
  const QStringList row = RecordRow(QStringView(bad), {});
  for (int c = kIsbn; c < kColumnCount; ++c) {
    if (c == kFileLen) continue;
    EXPECT_EQ(row[c], "") << c;
  }
  EXPECT_EQ(row[kFileLen], "50");
}

// The one-pass look-up must give exactly what the record's own look-up gives, for every tag and code the
// grid reads, on records with repeated tags, subfields and odd marks.
TEST(MarcUploadRows, FieldIndexAgreesWithTheRecordLookUp) {
  QRandomGenerator rnd(20240501);
  const QStringList tags{"020", "041", "049", "056", "082", "245", "260", "300", "440"};
  const QStringList codes{"a", "b", "c", "d", "h", "l", "x", "z"};
  const QStringList pieces{"가나", "역사 :", "1,234 p.", "c2015.", "[199-]", "/", ";", "89-7012", "abc", " ", "&", "X1"};
  for (int n = 0; n < 300; ++n) {
    QStringList lines{"000nam k"};
    const int fields = 2 + rnd.bounded(14);
    for (int i = 0; i < fields; ++i) {
      QString l = tags[rnd.bounded(tags.size())] + "  ";
      const int subs = 1 + rnd.bounded(4);
      for (int s = 0; s < subs; ++s) {
        l += "$" + codes[rnd.bounded(codes.size())];
        for (int p = rnd.bounded(3); p >= 0; --p) l += pieces[rnd.bounded(pieces.size())];
      }
      lines << l + (rnd.bounded(5) ? "%" : "");
    }
    std::sort(lines.begin() + 1, lines.end());
    const TMARC r(Text(lines));
    const GridFields f(r.RawMarc());
    for (const QString& t : tags)
      for (const QString& c : codes)
        ASSERT_EQ(f.value(t, c), r.GetTagItem(t, c, false)) << Text(lines).toStdString() << t.toStdString() << c.toStdString();
  }
}

TEST(MarcUploadAgency, ReplacesOrInsertsThe040InSortedFields) {
  // No 040: the new one stands right before 049, the fields sorted by tag.
  const QStringList without{"000nam k", "24510$a제목%", "049  $lEM1%", "00100001%", "020  $a8901234567%"};
  const QString rebuilt = WithAgency(IsoChars(without), "NLK");
  EXPECT_EQ(TMARC(rebuilt).RawMarc(),
            Text({"000nam k", "00100001%", "020  $a8901234567%", "040  $aNLK%", "049  $lEM1%", "24510$a제목%"}));
  // An old 040 loses all its subfields.
  const QStringList with{"000nam k", "040  $aABC$cABC%", "24510$a제목%"};
  EXPECT_EQ(TMARC(WithAgency(IsoChars(with), "NLK")).RawMarc(), Text({"000nam k", "040  $aNLK%", "24510$a제목%"}));
  // Only fields up to 040: sorted, no 040 added.
  const QStringList low{"000nam k", "020  $a1%", "00100001%"};
  EXPECT_EQ(TMARC(WithAgency(IsoChars(low), "NLK")).RawMarc(), Text({"000nam k", "00100001%", "020  $a1%"}));
}

TEST(MarcUploadAgency, ByteRecordsKeepTheirByteCounts) {
  // A Hangul record rebuilt in its own code page: the directory still counts the file's bytes, so the
  // record reads back whole.
  for (Encoding cp : {Encoding::Utf8, Encoding::Ansi}) {
    const QByteArray rebuilt = WithAgency(IsoBytes(KoreanLines(), cp), cp, "NLK");
    EXPECT_EQ(rebuilt.left(5).toInt(), rebuilt.size());
    const RTMARC back(rebuilt, cp);
    QStringList expect = KoreanLines();
    expect[3] = "040  $aNLK%";
    EXPECT_EQ(back.RawMarcText(), Text(expect));
    ParseOptions agency;
    agency.agency = "NLK";
    const QByteArray original = IsoBytes(KoreanLines(), cp);
    const QStringList row = RecordRow(QByteArrayView(original), cp, agency);
    EXPECT_EQ(row[kRawMarc], Text(expect));
    EXPECT_EQ(row[kFileLen], QString::number(rebuilt.size()));
  }
}

TEST(MarcUploadCursor, RunEndsAtALineBreakAndAtABadLength) {
  QByteArray three;
  for (int i = 0; i < 3; ++i) three += IsoBytes(KoreanLines(), Encoding::Ansi);
  const QString path = WriteFile(Dir("run"), "three.mrc", three + "\r\n" + IsoBytes(KoreanLines(), Encoding::Ansi));
  EXPECT_EQ(Parse(path, false).size(), 3);
  const QString empty = WriteFile(Dir("run"), "empty.mrc", QByteArray());
  EXPECT_EQ(Parse(empty, false).size(), 0);
  // A leader length of 00000 ends the run instead of standing still.
  const QString zero = WriteFile(Dir("run"), "zero.mrc", QByteArray("00000nam  2200025 k 4500") + three);
  EXPECT_EQ(Parse(zero, false).size(), 0);
}

// The ISBN a grid row is stored under and looked up by: its key as an ISBN-13, and the ISBN-10 twin where
// one exists; a key whose check character is wrong as written; nothing for a text that holds no whole ISBN,
// never "0" or a cut number.
TEST(MarcUploadKeys, StoredIsbnAndItsLookUp) {
  struct Case {
    QString isbn, stored;
    QStringList lookup;
  } cases[] = {
      {"8901234564", "9788901234564", {"9788901234564", "8901234564"}},
      // A check character that is wrong names no book: kept as written, with no twin.
      {"8901234567", "8901234567", {"8901234567"}},
      {"8932917249", "8932917249", {"8932917249"}},
      {"1118008189", "9781118008188", {"9781118008188", "1118008189"}},  // "11": a 978 book
      {" 9788901234564 ", "9788901234564", {"9788901234564", "8901234564"}},
      {"89-01234-56-4 (pbk.)", "9788901234564", {"9788901234564", "8901234564"}},
      {"9791090636071", "9791090636071", {"9791090636071"}},  // 979-10: no ten-digit twin
      {"89ABCDEFGH", "", {}},
      {"978890123456X", "", {}},
      {"12345", "", {}},
      {"", "", {}},
  };
  for (const Case& c : cases) {
    const QString stored = MarcText::StoredIsbn(c.isbn);
    EXPECT_EQ(stored, c.stored) << c.isbn.toStdString();
    EXPECT_EQ(stored.isEmpty() ? QStringList() : IsbnLookupKeys(stored), c.lookup) << c.isbn.toStdString();
  }
}

TEST(MarcUploadExports, AnsiIsoFileGoldenBytesAndCount) {
  const QStringList lines{"000nam k", "00100001%", "24510$a제목%"};
  const ExportBytes out = IsoFile({Text(lines), QString()}, DownFormat::Ansi);
  // Hangul takes two bytes a letter in CP949: 245 is 9 bytes long.
  const QByteArray expected = QByteArray("00065nam  2200049 k 4500") + "001000600000" + "245000900006" + "\x1e" +
                              "00001\x1e" + "10\x1f" "a" + TextCodec::toAnsi(u"제목") + "\x1e\x1d";
  EXPECT_EQ(out.bytes, expected);
  EXPECT_EQ(out.unmappable, 0);
  const ExportBytes thai = IsoFile({Text({"000nam k", "24510$aก%"})}, DownFormat::Ansi);
  EXPECT_EQ(thai.unmappable, 1);
  EXPECT_EQ(thai.bytes.left(5), "00044");  // the "?" counted as the one byte it is
  EXPECT_EQ(UnmappableNote(1), "ANSI(CP949)에 없는 문자 1자는 \"?\"로 저장되었습니다.");
  EXPECT_EQ(UnmappableNote(0), "");
}

TEST(MarcUploadExports, Utf16FileReadsBackToTheSameRecords) {
  const QStringList records{Text(KoreanLines()), Text(EnglishLines())};
  for (DownFormat f : {DownFormat::Unicode, DownFormat::Utf16}) {
    const ExportBytes out = IsoFile(records, f);
    EXPECT_TRUE(out.bytes.startsWith("\xFF\xFE"));
    const Rows back = Parse(WriteFile(Dir("utf16"), "back.mrc", out.bytes), false);
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0][kRawMarc], records[0]);
    EXPECT_EQ(back[1][kRawMarc], records[1]);
  }
  EXPECT_EQ(IsoFile(records, DownFormat::Unicode).bytes, IsoFile(records, DownFormat::Utf16).bytes);
}

TEST(MarcUploadExports, RecordTooLongIsRefusedWithItsRow) {
  const QString tooLong = Text({"000nam k", "500  $a" + QString(10000, u'x') + "%"});
  try {
    IsoFile({Text(KoreanLines()), tooLong}, DownFormat::Utf16, {3, 7});
    FAIL() << "no error";
  } catch (const AppError& e) {
    EXPECT_TRUE(e.message().startsWith("7번 행: ")) << e.message().toStdString();
  }
}

TEST(MarcUploadExports, ProofSheetGoldenText) {
  const QString sheet = ProofSheet({Text({"000nam k", "00100001%"}), Text({"000cam  ", "24500$aA%"})});
  EXPECT_EQ(sheet, "\r\n\r\n000nam k\r\n00100001&\r\n\r\n000cam  \r\n24500$aA&");
  const ExportBytes ansi = EncodeText(QStringLiteral("\r\n\r\n가&"), DownFormat::Ansi);
  EXPECT_EQ(ansi.bytes, QByteArray("\r\n\r\n\xB0\xA1&"));
  const ExportBytes wide = EncodeText(QStringLiteral("가"), DownFormat::Utf16);
  EXPECT_EQ(wide.bytes, QByteArray("\xFF\xFE\x00\xAC", 4));
  EXPECT_EQ(WithSuffix("marc", ".mrc"), "marc.mrc");
  EXPECT_EQ(WithSuffix("marc.MRC", ".mrc"), "marc.MRC");
  EXPECT_EQ(WithSuffix("marc.xls", ".mrc"), "marc.xls.mrc");
}

// yaz-marcdump reads the ANSI export as well-formed ISO 2709 with the file's CP949 text.
TEST(MarcUploadExports, YazReadsTheAnsiExport) {
  const QString yaz = QStandardPaths::findExecutable("yaz-marcdump");
  ASSERT_FALSE(yaz.isEmpty()) << "yaz-marcdump is missing (Debian package yaz)";
  const ExportBytes out = IsoFile({Text(KoreanLines()), Text(EnglishLines())}, DownFormat::Ansi);
  const QString path = WriteFile(Dir("yaz"), "ansi.mrc", out.bytes);
  QProcess p;
  p.start(yaz, {"-f", "CP949", "-t", "UTF-8", "-o", "line", path});
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()), "");
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(text.startsWith("00389nam  2200157 k 4500\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("245 10 $a 한국의 역사 : $b 고대편 / $d 홍길동 지음\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("260    $a London : $b Bloomsbury, $c [199-]\n")) << text.toStdString();
}

// Public test records and KORMARC records with data that holds the record text's marks: the rows show the
// records field by field, and the ANSI export of their texts is the CP949 file's own records, byte for
// byte, read by yaz-marcdump without a complaint.
TEST(MarcUploadExports, RecordsWithPricesAndPercentGoOutAsTheyCameIn) {
  const auto fixture = [](const char* name) { return TestKit::FixturePath(QStringLiteral("marc/") + name); };
  const Rows us = Parse(fixture("us_sandburg.mrc"), false);
  const Rows korean = Parse(fixture("kormarc_cp949.mrc"), false);
  const Rows koreanUtf8 = Parse(fixture("kormarc_utf8.mrc"), true);
  const Rows accents = Parse(fixture("utf8_leader_flag.mrc"), true);
  ASSERT_EQ(us.size(), 1);
  ASSERT_EQ(korean.size(), 2);
  ASSERT_EQ(accents.size(), 1);
  EXPECT_EQ(us[0][kIsbn], "9780152038656");
  EXPECT_EQ(us[0][kTitle], "Arithmetic");
  EXPECT_TRUE(us[0][kRawMarc].contains("\r\n020  $a0152038655 :$c＄15.95%\r\n")) << us[0][kRawMarc].toStdString();
  EXPECT_EQ(koreanUtf8[0][kRawMarc], korean[0][kRawMarc]);
  EXPECT_TRUE(accents[0][kRawMarc].contains(
      QStringLiteral("\r\n24010$aDe la solitude a\u0300 la communaute\u0301.$lEnglish.%")));

  // A KORMARC record with a blank leader/05 and "100%", "&" and a "$" price in its data.
  QStringList lines = KoreanLines();
  lines[0] = "000 am k";
  lines[2] = "020  $a8901234567$c＄15.00%";
  lines[8] = "24510$a100％ 한국어 ＆ 역사 /$d홍길동 지음%";
  const QString built = WriteFile(Dir("marks"), "marks.mrc", TextCodec::toAnsi(ATMARC(Text(lines)).MarcStr()));
  const Rows marks = Parse(built, false);
  ASSERT_EQ(marks.size(), 1);
  EXPECT_EQ(marks[0][kRawMarc], Text(lines));
  EXPECT_EQ(marks[0][kTitle], "100% 한국어 & 역사");

  QFile usFile(fixture("us_sandburg.mrc")), koreanFile(fixture("kormarc_cp949.mrc")), marksFile(built);
  for (QFile* f : {&usFile, &koreanFile, &marksFile})
    ASSERT_TRUE(f->open(QIODevice::ReadOnly)) << f->fileName().toStdString();
  const ExportBytes out =
      IsoFile({us[0][kRawMarc], korean[0][kRawMarc], korean[1][kRawMarc], marks[0][kRawMarc]}, DownFormat::Ansi);
  EXPECT_EQ(out.bytes, usFile.readAll() + koreanFile.readAll() + marksFile.readAll());
  const QString path = WriteFile(Dir("marks"), "export.mrc", out.bytes);
  const TestKit::YazRun yaz = TestKit::YazLines(path);
  EXPECT_EQ(TestKit::YazProblems(yaz), "");
  EXPECT_TRUE(yaz.out.contains("020    $a 0152038655 : $c $15.95\n")) << yaz.out.toStdString();
  EXPECT_TRUE(yaz.out.contains("245 10 $a 100% 한국어 & 역사 / $d 홍길동 지음\n")) << yaz.out.toStdString();
  EXPECT_TRUE(yaz.out.contains("020    $a 8901234567 $c $15.00\n")) << yaz.out.toStdString();
}

TEST(MarcUploadLogs, LinesNamesAndTail) {
  const QDateTime t(QDate(2015, 1, 21), QTime(9, 5, 7));
  EXPECT_EQ(ProcessLogLine(t, "a.mrc, 3건 임시저장"), "[2015-01-21 09:05] / a.mrc, 3건 임시저장");
  EXPECT_EQ(ErrorLogLine(t, "a.mrc", "boom"), "[2015:01:21:09:05][a.mrc] / 데이타 저장오류 -boom");
  EXPECT_TRUE(ErrorLogPath(t.date()).endsWith("_2015년01월21일.log")) << ErrorLogPath(t.date()).toStdString();
  EXPECT_TRUE(ProcessLogPath().endsWith("/test_marc_import_process.log"));
  EXPECT_EQ(LogSeparator(), QString(81, u'-'));

  QDir().mkpath(Dir("log"));
  const QString path = Dir("log") + "/tail.log";
  QFile::remove(path);
  LogFile log(path);
  log.ensureExists();
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_EQ(log.tail(), "");
  QStringList lines;
  for (int i = 0; i < 2000; ++i) lines << QStringLiteral("%1번째 줄 가나다라마바사").arg(i);
  log.append(lines);
  EXPECT_TRUE(ReadFile(path).startsWith(TextCodec::toAnsi(u"0번째 줄 가나다라마바사\r\n1번째 줄")));
  // A long log shows its end, from a whole line on.
  const QString tail = log.tail(1000);
  EXPECT_TRUE(tail.endsWith("1999번째 줄 가나다라마바사\r\n"));
  EXPECT_TRUE(tail.contains(QRegularExpression("^\\d+번째 줄")));
  EXPECT_LT(tail.size(), 1000);
  EXPECT_EQ(log.tail(), JoinLines(lines));
}

TEST(MarcUploadFiles, ALogLineThatDoesNotFitLeavesNoHalfLine) {
  const QString dir = Dir("fulllog");
  QDir().mkpath(dir);
  const QString path = dir + "/error.log";
  QString why;
  const auto got = TestKit::OnSmallDisk(
      dir,
      [&] {
        LogFile log(path);
        log.append({"처음 줄"});
        TestKit::FillDisk(dir);
        QString outcome = "written";
        try {
          log.append({QString(5000, u'가')});
        } catch (const AppError& e) {
          outcome = e.message();
        }
        return QStringList{outcome, log.tail()};
      },
      &why);
  if (!got) GTEST_SKIP() << why.toStdString();
  EXPECT_EQ(*got, QStringList({QStringLiteral("\"%1\" 파일을 만들 수 없습니다: 디스크 공간이 부족합니다").arg(path),
                               "처음 줄\r\n"}));
}

TEST(MarcUploadFiles, FirstLineAndFolderListing) {
  struct Case {
    const char* name;
    QByteArray bytes;
    bool empty;
  } cases[] = {
      {"none.mrc", QByteArray(), true},
      {"blank.mrc", QByteArray(" \t \r\n00714nam"), true},
      {"record.mrc", IsoBytes(KoreanLines(), Encoding::Ansi), false},
      {"wide.mrc", QByteArray("\xFF\xFE \x00\r\x00x\x00", 8), true},
      {"widebe.mrc", QByteArray("\xFE\xFF\x00 \x00x", 6), false},
      {"bom.mrc", QByteArray("\xEF\xBB\xBF  x"), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FirstLineIsEmpty(WriteFile(Dir("first"), c.name, c.bytes)), c.empty) << c.name;
  EXPECT_THROW(FirstLineIsEmpty(Dir("first") + "/missing.mrc"), AppError);

  WriteFile(Dir("list"), "b.MRC", "x");
  WriteFile(Dir("list"), "a.dat", "x");
  WriteFile(Dir("list"), "c.txt", "x");
  QDir().mkpath(Dir("list") + "/sub");
  EXPECT_EQ(FilesIn(Dir("list"), FileTypes()[0].mask), QStringList({"a.dat", "b.MRC"}));
  EXPECT_EQ(FilesIn(Dir("list"), FileTypes()[1].mask), QStringList({"c.txt"}));
  EXPECT_EQ(FilesIn(Dir("list"), FileTypes()[2].mask), QStringList({"a.dat", "b.MRC", "c.txt"}));
  EXPECT_EQ(FoldersIn(Dir("list")), QStringList({"sub"}));
}

TEST(MarcUploadErrors, EachKindHasItsBox) {
  struct Case {
    std::function<void()> raise;
    QString text, title;
  } cases[] = {
      {[] { throw SqlError("Table 'x' doesn't exist", 1146, true); }, "데이터베이스에서 에러 발생.", "DB 에러"},
      {[] { throw std::out_of_range("index"); }, "범위를 초과햇습니다.", "계산 에러"},
      {[] { throw std::overflow_error("big"); }, "오브플로우가 발생했습니다.", "계산 에러"},
      {[] { throw std::underflow_error("small"); }, "오브플로우가 발생했습니다.", "계산 에러"},
      {[] { throw std::bad_alloc(); }, "메모리가 부족합니다.", "히프 에러"},
      {[] { throw std::domain_error("sqrt"); }, "부동소숫점 에러.", "수학 에러"},
      {[] { throw AppError("'x' is not a valid integer value"); }, "'x' is not a valid integer value", "예기치 않은 에러"},
  };
  for (const Case& c : cases) {
    try {
      c.raise();
    } catch (const std::exception& e) {
      const ErrorBox box = MapError(e);
      EXPECT_EQ(box.text, c.text);
      EXPECT_EQ(box.title, c.title);
    }
  }
}
