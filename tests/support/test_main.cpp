// Test programs run Qt offscreen, with the Korean fonts available.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "Application.h"
#include "TestDb.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // configDir lives until main returns, so the settings file that FOLIOARK_CONFIG names stays
  // usable through every test; a value already set is kept.
  QTemporaryDir configDir;
  if (qEnvironmentVariableIsEmpty("FOLIOARK_CONFIG"))
    qputenv("FOLIOARK_CONFIG", configDir.filePath(QStringLiteral("folioark.ini")).toUtf8());
  FolioarkApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  // Runs before app is destroyed at the end of main.
  TestDb::shutdown();
  return rc;
}
