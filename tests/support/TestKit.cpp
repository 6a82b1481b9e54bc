/*
 * Helpers shared by the tests. They cover source and fixture paths from FOLIOARK_SOURCE_DIR, two
 * outside checkers of MARC files (yaz-marcdump, and a Perl script on MARC::Record), a clock
 * override, screenshot saving, a mouse drag and an event-pumping wait. Each checker first returns
 * its raw run in a struct. The matching Problems function reduces that run to text, which is empty
 * when nothing was found.
 */
#include "support/TestKit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

#include "platform/AppError.h"
#include "platform/StyleManager.h"
#include "platform/TextCodec.h"
#include "platform/TextUtil.h"

namespace TestKit {

QString SourcePath(const QString& relative) {
  const QString root = qEnvironmentVariable("FOLIOARK_SOURCE_DIR");
  // The failure is recorded but the path is still returned, so the test goes on.
  if (root.isEmpty()) ADD_FAILURE() << "FOLIOARK_SOURCE_DIR is not set: run the tests through ctest";
  return QDir(root).filePath(relative);
}

QString FixturePath(const QString& relative) { return SourcePath(QStringLiteral("tests/fixtures/") + relative); }

YazRun YazLines(const QString& isoFile, const QString& encoding) {
  YazRun r;
  const QString yaz = QStandardPaths::findExecutable(QStringLiteral("yaz-marcdump"));
  if (yaz.isEmpty()) {
    r.err = QStringLiteral("yaz-marcdump is missing (Debian package yaz)");
    return r;
  }
  QProcess p;
  // Converts from the given encoding to UTF-8 and prints one field per line.
  p.start(yaz, {"-f", encoding, "-t", "UTF-8", "-o", "line", isoFile});
  // A tool that hangs is killed after 30 s and reported in err instead of blocking the test.
  if (!p.waitForFinished(30000)) {
    p.kill();
    p.waitForFinished();
    r.err = QStringLiteral("yaz-marcdump has not ended after 30 s");
    return r;
  }
  // A crash gives exit code -1, so it always counts as a problem.
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

QString YazProblems(const YazRun& run) {
  QStringList problems;
  if (run.exitCode != 0) problems << QStringLiteral("exit code %1").arg(run.exitCode);
  if (!run.err.isEmpty()) problems << run.err;
  static const char* const complaints[] = {"Premature EOF", "Separator but not at end", "No separator at end",
                                           "Directory offset", "Base address", "Record length",
                                           "should hold", "Assuming", "Setting value", "<!--"};
  for (const QString& line : run.out.split(u'\n'))
    for (const char* c : complaints)
      if (line.contains(QLatin1String(c))) {
        problems << line;
        break;
      }
  return problems.join(u'\n');
}

QString YazProblemsOfWritten(const QString& path, const QByteArray& bytes, const QString& encoding) {
  QFile f(path);
  // A failed open or a short write is reported without running yaz.
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return QStringLiteral("not written");
  f.close();
  return YazProblems(YazLines(path, encoding));
}

MarcRecordRun MarcRecordLines(const QString& isoFile, const QString& encoding) {
  MarcRecordRun r;
  const QString perl = QStandardPaths::findExecutable(QStringLiteral("perl"));
  if (perl.isEmpty()) {
    r.problems << QStringLiteral("perl is missing");
    return r;
  }
  // Every record of the file, every warning: the record's own, a field refused (MARC::Field croaks), Perl's.
  static const char* const kScript = R"perl(
use strict;
use warnings;
my @problems;
$SIG{__WARN__} = sub { my $w = shift; chomp $w; push @problems, "perl: $w"; };
binmode STDOUT;
my $file = MARC::File::USMARC->in($ARGV[0]) or die "cannot open $ARGV[0]
";
my $n = 0;
while (1) {
  my $r = eval { $file->next };
  if ($@) { my $e = $@; chomp $e; push @problems, "record " . ($n + 1) . ": $e"; last; }
  last unless $r;
  ++$n;
  for my $w ($r->warnings) { chomp $w; push @problems, "record $n: $w"; }
  for my $f ($r->fields) {
    if ($f->is_control_field) {
      print $f->tag, " ", $f->data, "
";
    } else {
      print $f->tag, " ", $f->indicator(1), $f->indicator(2);
      print " \$", $_->[0], " ", $_->[1] for $f->subfields;
      print "
";
    }
  }
}
for my $w ($file->warnings) { chomp $w; push @problems, "file: $w"; }
print "RECORDS $n
";
print STDERR "$_
" for @problems;
exit(@problems ? 1 : 0);
)perl";
  QProcess p;
  // -M loads both modules before the -e script runs, and the file name becomes $ARGV[0].
  p.start(perl, {QStringLiteral("-MMARC::Record"), QStringLiteral("-MMARC::File::USMARC"), QStringLiteral("-e"),
                 QString::fromUtf8(kScript), isoFile});
  if (!p.waitForFinished(30000)) {
    p.kill();
    p.waitForFinished();
    r.problems << QStringLiteral("perl has not ended after 30 s");
    return r;
  }
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  // What the module prints of the data is the file's bytes.
  const bool utf8 = encoding.compare(QStringLiteral("UTF-8"), Qt::CaseInsensitive) == 0;
  // Both streams are decoded the same way: as UTF-8 for a UTF-8 file, otherwise as ANSI text.
  const auto text = [utf8](const QByteArray& b) { return utf8 ? QString::fromUtf8(b) : TextCodec::fromAnsi(b); };
  r.out = text(p.readAllStandardOutput());
  // The script ends its output with "RECORDS n", so "…\nRECORDS 3\n" gives records 3. Without that
  // line, records keeps its default.
  const qsizetype at = r.out.lastIndexOf(QStringLiteral("RECORDS "));
  if (at >= 0) r.records = r.out.mid(at + 8).trimmed().toInt();
  // Each non-empty error line is one problem, as the script prints one per line.
  for (const QString& line : text(p.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts)) r.problems << line;
  return r;
}

QString MarcRecordProblems(const MarcRecordRun& run) {
  QStringList problems = run.problems;
  // The exit code is named only when no problem line explains it.
  if (run.exitCode != 0 && problems.isEmpty()) problems << QStringLiteral("exit code %1").arg(run.exitCode);
  return problems.join(u'\n');
}

ScopedClock::ScopedClock(const QDateTime& fixed) { set(fixed); }
ScopedClock::ScopedClock(std::function<QDateTime()> source) { Clock::set(std::move(source)); }
// Hands Clock an empty source when the scope ends.
ScopedClock::~ScopedClock() { Clock::set({}); }
void ScopedClock::set(const QDateTime& fixed) {
  Clock::set([fixed] { return fixed; });
}

// Only AppError is caught. Any other exception passes through to the test.
QString ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const AppError& e) {
    return e.message();
  }
  return QStringLiteral("<no error>");
}

QString ScreensDir() {
  QString d = qEnvironmentVariable("FOLIOARK_SCREENS_DIR");
  // Without FOLIOARK_SCREENS_DIR, a screens folder beside the binary folder is used. Either way
  // the folder is created.
  if (d.isEmpty()) d = QDir(qEnvironmentVariable("FOLIOARK_BIN_DIR")).filePath(QStringLiteral("../screens"));
  QDir().mkpath(d);
  return QDir(d).absolutePath();
}

QString ScreenPath(const QString& fileName) { return QDir(ScreensDir()).filePath(fileName); }

QString SaveImage(const QImage& image, const QString& name) {
  const QString path = ScreenPath(name.endsWith(QStringLiteral(".png")) ? name : name + QStringLiteral(".png"));
  // An old file is removed first, so the size check below passes only for this save.
  QFile::remove(path);
  EXPECT_TRUE(image.save(path)) << path.toStdString();
  EXPECT_GT(QFileInfo(path).size(), 0) << path.toStdString();
  return path;
}

QString SavePicture(QWidget* w, const QString& name) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  const QString before = app ? app->styleSheet() : QString();
  // A fixed style is set for the grab so pictures look alike, and the previous style sheet is put
  // back afterwards.
  EXPECT_TRUE(TStyleManager::TrySetStyle(QStringLiteral("Smokey Quartz Kamri"), false));
  QCoreApplication::processEvents();
  const QString path = SaveImage(w->grab().toImage(), name);
  if (app) app->setStyleSheet(before);
  return path;
}

QString TempDir() { return QDir::tempPath(); }

void DragTo(QWidget* w, QPoint from, QPoint to, int step) {
  QTest::mousePress(w, Qt::LeftButton, {}, from);
  const QPoint way = to - from;
  const int length = std::max(std::abs(way.x()), std::abs(way.y()));
  // Moves in steps of `step` pixels along the longer axis, so step must be positive. From (0,0) to
  // (10,4) with step 5, the moves go to (0,0), (5,2) and (10,4). When step does not divide the
  // length, the last move stops short, but the release still happens at `to`.
  for (int done = 0; done <= length; done += step) {
    // A length of 0 gives a single move at from.
    const QPoint p = length == 0 ? from : from + way * done / length;
    QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
  }
  QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  // done is checked before the deadline, so a condition already true returns true even with a zero
  // timeout.
  while (!done()) {
    if (deadline.hasExpired()) return false;
    // Each round handles events for up to 20 ms.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

}  // namespace TestKit
