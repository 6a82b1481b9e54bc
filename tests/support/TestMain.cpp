#include "support/TestMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/Application.h"
#include "support/ScriptedDialogs.h"

int RunTests(int argc, char** argv, void (*atEnd)()) {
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
  const int rc = RUN_ALL_TESTS();
  if (atEnd) atEnd();
  return rc;
}
