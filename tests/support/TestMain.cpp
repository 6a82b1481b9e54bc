#include "support/TestMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "platform/Application.h"
#include "support/LibraryLeaks.h"
#include "support/ScriptedDialogs.h"

namespace {
// A window that ends the program (the main form's close) asks the application to quit: in a test run the
// tests go on, and the loops that later boxes run must not be told to end.
class KeepRunning : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    return watched == QCoreApplication::instance() && event->type() == QEvent::Quit;
  }
};
}  // namespace

int RunTests(int argc, char** argv, void (*atEnd)()) {
  LibraryLeaks::LeaveOutAtExit();
  // Each run of a test program writes into a folder of its own: tests name their files plainly, and
  // another program of the run, or an earlier run of this one, must not have left one of that name.
  QTemporaryDir runTmp(QDir::tempPath() + u'/' + QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() +
                       QStringLiteral("-XXXXXX"));
  if (runTmp.isValid()) qputenv("TMPDIR", QFile::encodeName(runTmp.path()));
  // One virtual screen, of the size FOLIOARK_TEST_SCREEN names ("1366x768"), else one that holds the
  // largest window at its full size.
  QTemporaryDir screenDir;
  const QStringList size = qEnvironmentVariable("FOLIOARK_TEST_SCREEN", QStringLiteral("1920x1200")).split(u'x');
  const QString screenFile = screenDir.filePath(QStringLiteral("screen.json"));
  {
    QFile f(screenFile);
    if (size.size() == 2 && f.open(QIODevice::WriteOnly))
      f.write(QStringLiteral("{\"screens\": [{\"name\": \"test\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2}]}")
                  .arg(size[0].toInt())
                  .arg(size[1].toInt())
                  .toUtf8());
  }
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screenFile).toUtf8());
  QTemporaryDir configDir;
  if (qEnvironmentVariableIsEmpty("FOLIOARK_CONFIG"))
    qputenv("FOLIOARK_CONFIG", configDir.filePath(QStringLiteral("folioark.ini")).toUtf8());
  FolioarkApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ScriptedDialogs::installStrayGuard();
  KeepRunning keepRunning;
  app.installEventFilter(&keepRunning);
  // The tests run inside the application's event loop, as the program's handlers run inside its own: a
  // window a test closes is freed when the test flushes the deletes or returns to the loop, not by the loop
  // of the next box (which frees what was closed outside every loop).
  int rc = 1;
  QTimer::singleShot(0, &app, [&rc] {
    rc = RUN_ALL_TESTS();
    QCoreApplication::exit(0);
  });
  app.exec();
  // As the program does when its main window closes: what was closed and not yet freed goes, and so do the
  // windows the tests left open, before the database and the application.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QList<QPointer<QWidget>> open;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!w->parent()) open << w;
  for (const QPointer<QWidget>& w : open) delete w.data();
  if (atEnd) atEnd();
  return rc;
}
