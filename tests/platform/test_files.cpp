/*
 * Tests that AnsiFile and WholeFile writes replace and append files, and that on a full disk they
 * keep the old contents and report the file's name with the reason. Writes run inside
 * TestKit::OnSmallDisk, each recording the outcome and then the file's contents. The final listing
 * checks that no extra file is left behind.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/AnsiFile.h"
#include "platform/AppError.h"
#include "platform/WholeFile.h"
#include "support/SmallDisk.h"
#include "support/TestKit.h"

namespace {
// Reads the bytes as Latin-1 so each byte stays one character; a file that cannot be opened reads
// as "<missing>", so a lost file shows in the comparison.
QString Contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("<missing>");
}
// Gives "written" when f returns and the AppError's message when it throws; any other exception
// passes on.
QString Outcome(const std::function<void()>& f) {
  try {
    f();
    return QStringLiteral("written");
  } catch (const AppError& e) {
    return e.message();
  }
}
}  // namespace

TEST(WholeFile, AFullDiskKeepsTheOldFileAndSaysWhy) {
  QTemporaryDir dir;
  const QString list = dir.filePath("list.txt"), cover = dir.filePath("cover.jpg"), log = dir.filePath("run.log");
  QStringList many;
  for (int i = 0; i < 5000; ++i) many << QStringLiteral("9788932917245 어린 왕자 %1").arg(i);
  QString why;
  const auto got = TestKit::OnSmallDisk(
      dir.path(),
      [&] {
        AnsiFile::write(list, {"old"});
        WholeFile::write(cover, "old");
        AnsiFile::append(log, {"first"});
        QStringList out;
        // Larger than the disk; then a few bytes on a disk filled to its last byte.
        out << Outcome([&] { AnsiFile::write(list, many); }) << Contents(list);
        out << Outcome([&] { WholeFile::write(cover, QByteArray(100000, 'j')); }) << Contents(cover);
        TestKit::FillDisk(dir.path());
        out << Outcome([&] { AnsiFile::write(list, {"new"}); }) << Contents(list);
        out << Outcome([&] { WholeFile::write(cover, "new"); }) << Contents(cover);
        // More than the rest of the log's last block.
        out << Outcome([&] { AnsiFile::append(log, {QString(5000, u'z')}); }) << Contents(log);
        QFile::remove(dir.filePath("filler"));
        // Hidden files are listed too, so a file left over by a failed write would show here.
        out << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(u' ');
        return out;
      },
      &why);
  // OnSmallDisk gives no result when it cannot set up the small disk, with the reason in why.
  if (!got) GTEST_SKIP() << why.toStdString();
  const auto full = [](const QString& path) {
    return QStringLiteral("\"%1\" 파일을 만들 수 없습니다: 디스크 공간이 부족합니다").arg(path);
  };
  EXPECT_EQ(*got, QStringList({full(list), "old\r\n", full(cover), "old", full(list), "old\r\n", full(cover), "old",
                               full(log), "first\r\n", "cover.jpg list.txt run.log"}));
}

TEST(WholeFile, ReplacesTheFileAndAppendsToIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath("목록.txt");
  // Lines end in CRLF: "가" takes 2 bytes + 2, "?" 1 + 2, so 7 bytes; the 1 returned here and 0
  // below match the one character, é, that reads back as '?'.
  EXPECT_EQ(AnsiFile::write(path, {"가", "é"}), 1);
  EXPECT_EQ(QFile(path).size(), 7);
  EXPECT_EQ(AnsiFile::append(path, {"b"}), 0);
  EXPECT_EQ(AnsiFile::read(path), QStringLiteral("가\r\n?\r\nb\r\n"));
  // WholeFile writes the bytes as given, with no line end added, and replaces what was there.
  WholeFile::write(path, "x");
  EXPECT_EQ(AnsiFile::read(path), QStringLiteral("x"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"목록.txt"});
  // A folder that is not there: the name and the reason.
  const QString missing = dir.filePath("없는 폴더/a.txt");
  EXPECT_TRUE(TestKit::ErrorOf([&] { AnsiFile::write(missing, {"a"}); }).startsWith("\"" + missing + "\" 파일을 만들 수 없습니다: "));
}
