#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "marc/record/MarcExport.h"
#include "platform/AppError.h"
#include "platform/TextCodec.h"
#include "platform/WholeFile.h"
#include "support/SmallDisk.h"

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
