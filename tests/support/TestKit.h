#pragma once
// What every test program may use: readable Qt texts in failures, the source tree, a fixed clock
// that resets itself, the windows left open, another program's reading of our ISO 2709 files, and
// pictures of windows for a person to look at.
#include <QApplication>
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <ostream>

class QImage;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << '"' << b.toStdString() << '"'; }

namespace TestKit {

// A path in the source tree ($FOLIOARK_SOURCE_DIR, which ctest sets).
QString SourcePath(const QString& relative);
// A fixture under tests/fixtures/.
QString FixturePath(const QString& relative);

// The message of the AppError that f throws, or "<no error>".
QString ErrorOf(const std::function<void()>& f);

// Every time stamp reads this clock until the object goes.
class ScopedClock {
 public:
  explicit ScopedClock(const QDateTime& fixed);
  explicit ScopedClock(std::function<QDateTime()> source);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;
  void set(const QDateTime& fixed);
};

// The open top-level windows that are a T (hidden ones included).
template <class T>
QList<T*> OpenWindows() {
  QList<T*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (T* t = dynamic_cast<T*>(w)) out << t;
  return out;
}

// Deletes the top-level windows of the given classes that a test left open; one that goes with another
// is not deleted twice.
template <class... Kinds>
void DeleteWindows() {
  QList<QPointer<QWidget>> open;
  for (QWidget* w : QApplication::topLevelWidgets())
    if ((dynamic_cast<Kinds*>(w) || ...)) open << w;
  for (const QPointer<QWidget>& w : open) delete w.data();
}

// What yaz-marcdump makes of an ISO 2709 file in CP949 (or the encoding named), as lines of UTF-8
// ("-o line"): its exit code (-1, with the reason in err, when it is missing or has not ended after
// 30 s), its output and its complaints.
struct YazRun {
  int exitCode = -1;
  QString out, err;
};
YazRun YazLines(const QString& isoFile, const QString& encoding = QStringLiteral("CP949"));
// What is wrong with a file by yaz-marcdump's reading: a failed run, anything on standard error, and the
// complaints it writes among the records on standard output ("Premature EOF", "Separator but not at end
// of field", a directory it cannot follow, ...); empty when the file reads back cleanly.
QString YazProblems(const YazRun& run);
// Writes the bytes to path and returns YazProblems of the file ("not written" when it could not be).
QString YazProblemsOfWritten(const QString& path, const QByteArray& bytes, const QString& encoding);

// What Perl's MARC::Record (Debian package libmarc-record-perl) reads of an ISO 2709 file, through
// MARC::File::USMARC: each field a line ("245 10 $a 제목 $b 부제", a control field "001 data"; the bytes
// decoded from CP949, or UTF-8 when named), and every warning it gives: a record's warnings (an invalid
// indicator, a field without subfield data, ...), a field it refuses ("Invalid tag", which ends the read),
// Perl's own warnings. exitCode -1, with the reason in problems, when perl or the module is missing.
struct MarcRecordRun {
  int exitCode = -1;
  int records = 0;
  QString out;
  QStringList problems;
};
MarcRecordRun MarcRecordLines(const QString& isoFile, const QString& encoding = QStringLiteral("CP949"));
// Everything wrong with the file by MARC::Record's reading: a failed run and each warning; empty when every
// record reads without one.
QString MarcRecordProblems(const MarcRecordRun& run);

// Where pictures go: build/screens/ (or $FOLIOARK_SCREENS_DIR).
QString ScreensDir();
QString ScreenPath(const QString& fileName);
// Draws the window in the program's style into <name>.png among the pictures and checks that the
// file was written; returns its path.
QString SavePicture(QWidget* w, const QString& name);
QString SaveImage(const QImage& image, const QString& name);

// Presses the left button at `from`, moves to `to` in steps of `step` pixels with the button held (so
// that the widget sees a drag begin, as under a hand) and lets go there.
void DragTo(QWidget* w, QPoint from, QPoint to, int step = 4);

// Handles events until done() holds; false when timeoutMs passed first.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 20000);

// The test program run's own temporary folder ($TMPDIR: one for each run of a program, inside ./test.sh's).
QString TempDir();

}  // namespace TestKit
