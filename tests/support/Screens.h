#pragma once
// Where tests put pictures of windows for a person to look at: build/screens/ (or $FOLIOARK_SCREENS_DIR).
#include <QDir>
#include <QString>

inline QString ScreensDir() {
  QString d = qEnvironmentVariable("FOLIOARK_SCREENS_DIR");
  if (d.isEmpty()) d = QDir(qEnvironmentVariable("FOLIOARK_BIN_DIR")).filePath(QStringLiteral("../screens"));
  QDir().mkpath(d);
  return QDir(d).absolutePath();
}

inline QString ScreenPath(const QString& fileName) { return QDir(ScreensDir()).filePath(fileName); }
