/*
 * Turns every dialog into one line on standard error: messages and errors are only logged,
 * questions answer no or cancel, and file, folder and text prompts return nothing, so no call ever
 * waits for a person.
 */
#include "updater/Unattended.h"

#include <cstdio>

// Only the exact value "1" switches it on; "true" or "yes" do not.
bool UnattendedDialogs::wanted() { return qEnvironmentVariable("FOLIOARK_UNATTENDED") == QStringLiteral("1"); }

QString UnattendedDialogs::line(const QString& kind, const QString& text) {
  QString shown = text;
  // Backslashes are doubled first, so text holding a literal backslash and "n" stays
  // distinguishable from an escaped line feed.
  shown.replace(u'\\', QStringLiteral("\\\\")).replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
  return QStringLiteral("[%1] %2").arg(kind, shown);
}

void UnattendedDialogs::log(const QString& kind, const QString& text) {
  const QByteArray bytes = (line(kind, text) + u'\n').toUtf8();
  // Flushing each line keeps the log complete even when the process ends right afterwards.
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
  std::fflush(stderr);
}

void UnattendedDialogs::message(const QString& text, const QString&) { log(QStringLiteral("message"), text); }
void UnattendedDialogs::error(const QString& text, const QString&) { log(QStringLiteral("error"), text); }
bool UnattendedDialogs::question(const QString& text, const QString&, Dialogs::Default) {
  log(QStringLiteral("question"), text);
  return false;
}
bool UnattendedDialogs::questionOkCancel(const QString& text, const QString&, Dialogs::Default) {
  log(QStringLiteral("question"), text);
  return false;
}
// Every question ignores def: question and questionOkCancel always give false, this one always -1.
int UnattendedDialogs::questionYesNoCancel(const QString& text, const QString&, Dialogs::Default) {
  log(QStringLiteral("question"), text);
  return -1;
}
QString UnattendedDialogs::openFileName(const QString& caption, const QString&, const QString&) {
  log(QStringLiteral("open"), caption);
  return {};
}
QStringList UnattendedDialogs::openFileNames(const QString& caption, const QString&, const QString&) {
  log(QStringLiteral("open"), caption);
  return {};
}
QString UnattendedDialogs::saveFileName(const QString& caption, const QString&, const QString&) {
  log(QStringLiteral("save"), caption);
  return {};
}
QString UnattendedDialogs::folderName(const QString& caption, const QString&) {
  log(QStringLiteral("folder"), caption);
  return {};
}
bool UnattendedDialogs::inputText(const QString& caption, const QString& prompt, QString&) {
  log(QStringLiteral("input"), caption + u' ' + prompt);
  return false;
}
