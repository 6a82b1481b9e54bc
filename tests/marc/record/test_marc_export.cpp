#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "marc/record/MarcExport.h"
#include "marc/record/StoredRecord.h"
#include "marc/record/marcP.h"
#include "marc/record/marcPA.h"
#include "marc/record/marcPR.h"
#include "platform/AppError.h"
#include "platform/TextCodec.h"
#include "platform/WholeFile.h"
#include "support/SmallDisk.h"
#include "support/TestKit.h"

using namespace MarcExport;

namespace {

const QString kTwo = QStringLiteral("000nam k\r\n24510$a제목%\r\n");
const QString kEnded = QStringLiteral("000nam k\r\n24510$a책&\r\n");

}  // namespace

TEST(MarcExport, ProofSheetEndMarkAndCut) {
  const struct {
    const char* what;
    ProofSheetOptions options;
    QString sheet;
  } cases[] = {
      {"the import's sheet: the last character goes, whatever it is", {},
       "\r\n\r\n000nam k\r\n24510$a제목&\r\n\r\n000nam k\r\n24510$a책&"},
      {"another end mark", {QStringLiteral("↔"), ProofSheetOptions::Cut::LastCharacter, false},
       "\r\n\r\n000nam k\r\n24510$a제목↔\r\n\r\n000nam k\r\n24510$a책↔"},
      {"only a final & is dropped, and a line end closes the sheet",
       {QStringLiteral("&"), ProofSheetOptions::Cut::FinalEndMarkOnly, true},
       "\r\n\r\n000nam k\r\n24510$a제목%&\r\n\r\n000nam k\r\n24510$a책&\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProofSheet({kTwo, kEnded}, c.options), c.sheet) << c.what;
  // An empty record still takes its place.
  EXPECT_EQ(ProofSheet({QString()}), QStringLiteral("\r\n\r\n&"));
}

TEST(MarcExport, IsoFileWithAndWithoutFinalLineEnd) {
  for (DownFormat f : {DownFormat::Ansi, DownFormat::Unicode}) {
    const ExportBytes plain = IsoFile({kTwo, kEnded}, f);
    const ExportBytes closed = IsoFile({kTwo, kEnded}, f, {}, true);
    const QByteArray end = f == DownFormat::Ansi ? QByteArray("\r\n") : QByteArray("\r\0\n\0", 4);
    EXPECT_EQ(closed.bytes, plain.bytes + end);
    EXPECT_EQ(plain.bytes.count('\x1D'), 2);
  }
  EXPECT_TRUE(IsoFile({kTwo}, DownFormat::Utf16).bytes.startsWith("\xFF\xFE"));
}

TEST(MarcExport, WholeFileOrNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("목록.mrc"));
  WholeFile::write(path, "first");
  WholeFile::write(path, "second");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "second");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"목록.mrc"});

  // A full disk keeps the old file and leaves no temporary file.
  QString why;
  const std::optional<QStringList> got = TestKit::OnSmallDisk(dir.path(), [&] {
    QStringList out;
    WholeFile::write(path, "old");
    try {
      WholeFile::write(path, QByteArray(64 * 1024, 'x'));
      out << QStringLiteral("written");
    } catch (const AppError& e) {
      out << e.message();
    }
    QFile g(path);
    out << (g.open(QIODevice::ReadOnly) ? QString::fromLatin1(g.readAll()) : QStringLiteral("(gone)"));
    out << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(u' ');
    return out;
  }, &why, "16k");
  if (!got) GTEST_SKIP() << why.toStdString();
  EXPECT_EQ(*got, QStringList({QStringLiteral("\"%1\" 파일을 만들 수 없습니다: 디스크 공간이 부족합니다").arg(path), "old",
                              "목록.mrc"}));
}

// Whatever a record text holds, the ISO form every writer builds from it is well formed: a field without
// data (a tag alone, a field end alone, a control field without data) is left out, a data field with fewer
// than two units before its first subfield mark gets blanks for its missing indicators, and a leader code
// that is no printable ASCII is written as a blank. yaz-marcdump reads each file without a complaint, the
// fields with data whole: a field without data is never written as its end alone, which a reader takes for an
// indicator ("(No separator at end of field length=1)").
TEST(MarcExport, EveryIsoFileIsWellFormedWhateverTheRecordHolds) {
  const struct {
    const char* what;
    QString text;
    QString read;  // a line yaz-marcdump reads of the record ("" : none looked for)
  } cases[] = {
      {"a data field of its tag alone", "000nam k\r\n020\r\n24510$a제목%\r\n", "245 10 $a 제목"},
      {"a data field of its end alone", "000nam k\r\n020%\r\n24510$a제목%\r\n", "245 10 $a 제목"},
      {"a control field without data", "000nam k\r\n001\r\n005%\r\n24510$a제목%\r\n", "245 10 $a 제목"},
      {"the last field without data, the record end after it", "000nam k\r\n24510$a제목%\r\n650&\r\n", "245 10 $a 제목"},
      {"one indicator and the end: no data, left out", "000nam k\r\n1001%\r\n24510$a제목%\r\n", "245 10 $a 제목"},
      {"one indicator before a subfield", "000nam k\r\n2451$a제목%\r\n", "245 1  $a 제목"},
      {"no indicator before a subfield", "000nam k\r\n245$a제목$b부제%\r\n", "245    $a 제목 $b 부제"},
      {"a leader code that is a control character or a mark", QStringLiteral("000na\x01$%\r\n24510$a제목%\r\n"),
       "245 10 $a 제목"},
      {"only fields without data", "000nam k\r\n020\r\n245%\r\n", ""},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const DownFormat f : {DownFormat::Ansi, DownFormat::Unicode}) {
      const QByteArray bytes = IsoFile({c.text}, f).bytes;
      // The UNICODE file counts UTF-16 units; its records are read again as UTF-8 bytes counted anew.
      const QByteArray read = f == DownFormat::Ansi ? bytes : RTMARC(QString(TMARC(c.text).RawMarc()).toUtf8(),
                                                                      TextCodec::Encoding::Utf8).MarcStr();
      const QString path = dir.filePath(QStringLiteral("record.mrc"));
      EXPECT_EQ(TestKit::YazProblemsOfWritten(path, read, f == DownFormat::Ansi ? "cp949" : "utf-8"), "");
      EXPECT_EQ(TestKit::MarcRecordProblems(TestKit::MarcRecordLines(path, f == DownFormat::Ansi ? "CP949" : "UTF-8")), "");
      const TestKit::YazRun yaz = TestKit::YazLines(path, f == DownFormat::Ansi ? "cp949" : "utf-8");
      if (!c.read.isEmpty()) {
        EXPECT_TRUE(yaz.out.contains(c.read + "\n")) << yaz.out.toStdString();
      }
    }
    // Built from the text, every field of the ISO form ends with its end, the record end right after the last
    // (the ANSI form counted in its bytes).
    for (const QByteArray& iso : {TMARC(c.text).MarcStr().toLatin1(), TextCodec::toAnsi(ATMARC(c.text).MarcStr())}) {
      ASSERT_FALSE(iso.isEmpty());
      const int base = iso.mid(12, 5).toInt();
      for (int at = 24; at + 12 <= base - 1; at += 12) {
        const int length = iso.mid(at + 3, 4).toInt(), start = iso.mid(at + 7, 5).toInt();
        EXPECT_GE(length, 1);
        EXPECT_EQ(iso.at(base + start + length - 1), '\x1E') << iso.toStdString();
      }
      EXPECT_TRUE(iso.endsWith("\x1E\x1D"));
    }
  }
}

namespace {
// The file as both readers take it: the ANSI file as written; the UNICODE one, whose directory counts UTF-16
// units, with its numbers counted again in CP949 bytes (its marks and data as written).
QByteArray ReadableBytes(const ExportBytes& out, DownFormat format) {
  if (format == DownFormat::Ansi) return out.bytes;
  QString units = TextCodec::decode(out.bytes, TextCodec::Encoding::Utf16LE);
  if (units.startsWith(QChar(0xFEFF))) units.remove(0, 1);
  QString why;
  const QString counted = StoredRecord::Cp949Counted(units, StoredRecord::Count::Utf16Units, why);
  EXPECT_EQ(why, "");
  return TextCodec::toAnsi(counted);
}
}  // namespace

// Fields a reader of ISO 2709 would refuse or warn about: a field without data ("500  %") is left out, a tag
// that is no three ASCII letters or digits ("5$a") and a data field whose data stands in no subfield are left
// out and said, text before a field's first subfield is left out of it and said, an indicator that is no
// letter, digit or blank is written as a blank and said, and a subfield mark without a code goes. Both
// yaz-marcdump and Perl's MARC::Record read every file whole, without a warning.
TEST(MarcExport, FieldsNoReaderTakesAreLeftOutOrMendedAndSaid) {
  const QString record = QStringLiteral(
      "000nam k\r\n"
      "020  $a9788936434120%\r\n"
      "24510$a제목 /$d홍길동 지음%\r\n"
      "500  %\r\n"
      "5$a다른 마크의 주기%\r\n"
      "500  다른 마크의 주기%\r\n"
      "500  ＄a다른 마크에서 옮긴 주기％%\r\n"
      "500  주기 $a본문%\r\n"
      "500#.$a지시기호%\r\n"
      "500  $a빈 서브필드$$b뒤$%\r\n"
      "가나다  $a한글 태그%\r\n"
      "650 8$a한국 소설%&\r\n");
  const QStringList notes = {
      "1번 행: 「5$a다른 마크의 주기」: 태그가 세 자리 숫자나 영문자가 아니어서 이 필드를 넣지 않았습니다.",
      "1번 행: 500 필드 「500  다른 마크의 주기」: 서브필드가 없어 이 필드를 넣지 않았습니다.",
      "1번 행: 500 필드 「500  ＄a다른 마크에서 옮긴 주기％」: 서브필드가 없어 이 필드를 넣지 않았습니다.",
      "1번 행: 500 필드: 지시기호와 첫 서브필드 사이의 「주기 」를 넣지 않았습니다.",
      "1번 행: 500 필드: 지시기호 「#.」 가운데 숫자, 영문자, 공백이 아닌 것은 공백으로 썼습니다.",
      "1번 행: 「가나다  $a한글 태그」: 태그가 세 자리 숫자나 영문자가 아니어서 이 필드를 넣지 않았습니다.",
  };
  const QStringList read = {"020    $a 9788936434120", "245 10 $a 제목 / $d 홍길동 지음", "500    $a 본문",
                            "500    $a 지시기호", "500    $a 빈 서브필드 $b 뒤", "650  8 $a 한국 소설"};
  QTemporaryDir dir;
  for (const DownFormat f : {DownFormat::Ansi, DownFormat::Unicode}) {
    SCOPED_TRACE(static_cast<int>(f));
    const ExportBytes out = IsoFile({record}, f);
    EXPECT_EQ(out.fieldNotes, notes);
    EXPECT_EQ(DownloadDoneText(out), "다운로드 완료\r\n\r\n읽는 프로그램이 받아들이지 않는 필드는 다음과 같이 썼습니다:\r\n" +
                                         notes.join("\r\n"));
    const QString path = dir.filePath(QStringLiteral("fields.mrc"));
    EXPECT_EQ(TestKit::YazProblemsOfWritten(path, ReadableBytes(out, f), "cp949"), "");
    const TestKit::YazRun yaz = TestKit::YazLines(path);
    const TestKit::MarcRecordRun perl = TestKit::MarcRecordLines(path);
    EXPECT_EQ(TestKit::MarcRecordProblems(perl), "");
    EXPECT_EQ(perl.records, 1);
    QStringList yazFields = yaz.out.split(u'\n', Qt::SkipEmptyParts).mid(1);
    EXPECT_EQ(yazFields, read) << yaz.out.toStdString();
    QStringList perlFields = perl.out.split(u'\n', Qt::SkipEmptyParts);
    perlFields.removeLast();  // the count
    EXPECT_EQ(perlFields, read) << perl.out.toStdString();
  }
  // A record of sound fields keeps every field and is said nothing of.
  EXPECT_EQ(IsoFile({kTwo}, DownFormat::Ansi).fieldNotes, QStringList());
  EXPECT_EQ(DownloadDoneText(IsoFile({kTwo}, DownFormat::Ansi)), "다운로드 완료");
}
