#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>

#include "marc/record/MarcExport.h"
#include "platform/AppError.h"
#include "platform/TextCodec.h"

using namespace MarcExport;

namespace {

const QString kTwo = QStringLiteral("000nam k\r\n24510$a제목%\r\n");
const QString kEnded = QStringLiteral("000nam k\r\n24510$a책&\r\n");

// Runs work in a child process whose folder `dir` is a file system of 16 KB of its own (a private mount
// namespace; needs root, as ./test.sh runs here). The child's lines come back; "skip..." when the
// system gives no such file system.
QStringList OnSmallDisk(const QString& dir, const std::function<QStringList()>& work) {
  int fds[2];
  if (pipe(fds) != 0) return {QStringLiteral("skip: no pipe")};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    QStringList out;
    const QByteArray mountPoint = QFile::encodeName(dir);
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=16k") != 0)
      out << QStringLiteral("skip: no tmpfs of our own (%1)").arg(QString::fromLocal8Bit(strerror(errno)));
    else
      out = work();
    const QByteArray text = out.join(u'\n').toUtf8();
    (void)!write(fds[1], text.constData(), static_cast<size_t>(text.size()));
    _exit(0);
  }
  close(fds[1]);
  QByteArray got;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, n);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return QString::fromUtf8(got).split(u'\n');
}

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
  WriteWholeFile(path, "first");
  WriteWholeFile(path, "second");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "second");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"목록.mrc"});

  // A full disk keeps the old file and leaves no temporary file.
  const QStringList got = OnSmallDisk(dir.path(), [&] {
    QStringList out;
    WriteWholeFile(path, "old");
    try {
      WriteWholeFile(path, QByteArray(64 * 1024, 'x'));
      out << QStringLiteral("written");
    } catch (const AppError& e) {
      out << e.message();
    }
    QFile g(path);
    out << (g.open(QIODevice::ReadOnly) ? QString::fromLatin1(g.readAll()) : QStringLiteral("(gone)"));
    out << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(u' ');
    return out;
  });
  if (got.value(0).startsWith(QLatin1String("skip"))) GTEST_SKIP() << got.value(0).toStdString();
  EXPECT_EQ(got, QStringList({QStringLiteral("Cannot write file \"%1\". No space left on device").arg(path), "old",
                              "목록.mrc"}));
}
