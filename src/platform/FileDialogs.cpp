// The file and folder dialogs of Dialogs.h, which remember the folder last chosen per window class.
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QWidget>

#include "platform/Settings.h"

namespace Dialogs {

namespace {
// The remembered folder of the active window's class.
QString folderKey() {
  const QWidget* w = QApplication::activeWindow();
  return QStringLiteral("folders/") + (w ? QLatin1String(w->metaObject()->className()) : QLatin1String("main"));
}

QString startIn(const QString& dir) {
  if (QFileInfo(dir).isAbsolute()) return dir;
  const QString file = Settings::windowsFile();
  const QString last = file.isEmpty() ? QString() : QSettings(file, QSettings::IniFormat).value(folderKey()).toString();
  if (last.isEmpty() || !QFileInfo(last).isDir()) return dir;
  // A bare file name proposed by the window goes into the remembered folder.
  return dir.isEmpty() ? last : QDir(last).filePath(dir);
}

void remember(const QString& chosen, bool isFolder) {
  const QString file = Settings::windowsFile();
  if (chosen.isEmpty() || file.isEmpty()) return;
  const QFileInfo info(chosen);
  QSettings(file, QSettings::IniFormat).setValue(folderKey(), isFolder ? info.absoluteFilePath() : info.absolutePath());
}
}  // namespace

QString openFileName(const QString& caption, const QString& dir, const QString& filter) {
  const QString chosen = backend().openFileName(caption, startIn(dir), filter);
  remember(chosen, false);
  return chosen;
}
QStringList openFileNames(const QString& caption, const QString& dir, const QString& filter) {
  const QStringList chosen = backend().openFileNames(caption, startIn(dir), filter);
  if (!chosen.isEmpty()) remember(chosen.first(), false);
  return chosen;
}
QString saveFileName(const QString& caption, const QString& dir, const QString& filter) {
  const QString chosen = backend().saveFileName(caption, startIn(dir), filter);
  remember(chosen, false);
  return chosen;
}
QString folderName(const QString& caption, const QString& dir) {
  const QString chosen = backend().folderName(caption, startIn(dir));
  remember(chosen, true);
  return chosen;
}
}  // namespace Dialogs
