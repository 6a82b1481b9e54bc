#include "support/TestMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "platform/Application.h"

int RunTests(int argc, char** argv, void (*atEnd)()) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir configDir;
  if (qEnvironmentVariableIsEmpty("FOLIOARK_CONFIG"))
    qputenv("FOLIOARK_CONFIG", configDir.filePath(QStringLiteral("folioark.ini")).toUtf8());
  FolioarkApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  if (atEnd) atEnd();
  return rc;
}
