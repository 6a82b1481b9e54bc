#include "support/TestKit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include "platform/AppError.h"
#include "platform/StyleManager.h"
#include "platform/TextUtil.h"

namespace TestKit {

QString SourcePath(const QString& relative) {
  const QString root = qEnvironmentVariable("FOLIOARK_SOURCE_DIR");
  if (root.isEmpty()) ADD_FAILURE() << "FOLIOARK_SOURCE_DIR is not set: run the tests through ctest";
  return QDir(root).filePath(relative);
}

QString FixturePath(const QString& relative) { return SourcePath(QStringLiteral("tests/fixtures/") + relative); }

YazRun YazLines(const QString& isoFile) {
  YazRun r;
  const QString yaz = QStandardPaths::findExecutable(QStringLiteral("yaz-marcdump"));
  if (yaz.isEmpty()) {
    r.err = QStringLiteral("yaz-marcdump is missing (Debian package yaz)");
    return r;
  }
  QProcess p;
  p.start(yaz, {"-f", "CP949", "-t", "UTF-8", "-o", "line", isoFile});
  if (!p.waitForFinished(30000)) {
    p.kill();
    p.waitForFinished();
    r.err = QStringLiteral("yaz-marcdump has not ended after 30 s");
    return r;
  }
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

ScopedClock::ScopedClock(const QDateTime& fixed) { set(fixed); }
ScopedClock::ScopedClock(std::function<QDateTime()> source) { Clock::set(std::move(source)); }
ScopedClock::~ScopedClock() { Clock::set({}); }
void ScopedClock::set(const QDateTime& fixed) {
  Clock::set([fixed] { return fixed; });
}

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
  if (d.isEmpty()) d = QDir(qEnvironmentVariable("FOLIOARK_BIN_DIR")).filePath(QStringLiteral("../screens"));
  QDir().mkpath(d);
  return QDir(d).absolutePath();
}

QString ScreenPath(const QString& fileName) { return QDir(ScreensDir()).filePath(fileName); }

QString SaveImage(const QImage& image, const QString& name) {
  const QString path = ScreenPath(name.endsWith(QStringLiteral(".png")) ? name : name + QStringLiteral(".png"));
  QFile::remove(path);
  EXPECT_TRUE(image.save(path)) << path.toStdString();
  EXPECT_GT(QFileInfo(path).size(), 0) << path.toStdString();
  return path;
}

QString SavePicture(QWidget* w, const QString& name) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  const QString before = app ? app->styleSheet() : QString();
  EXPECT_TRUE(TStyleManager::TrySetStyle(QStringLiteral("Smokey Quartz Kamri"), false));
  QCoreApplication::processEvents();
  const QString path = SaveImage(w->grab().toImage(), name);
  if (app) app->setStyleSheet(before);
  return path;
}

QString TempDir() { return QDir::tempPath(); }

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

}  // namespace TestKit
