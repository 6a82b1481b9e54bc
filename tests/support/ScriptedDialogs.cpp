#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

ScriptedDialogs::ScriptedDialogs() { Dialogs::install(this); }
ScriptedDialogs::~ScriptedDialogs() { Dialogs::install(nullptr); }

QStringList ScriptedDialogs::messages() const {
  QStringList out;
  for (const auto& s : shown)
    if (s.kind == u"message" || s.kind == u"error") out << s.text;
  return out;
}

QString ScriptedDialogs::lastMessage() const {
  const QStringList m = messages();
  return m.isEmpty() ? QString() : m.last();
}

QVariant ScriptedDialogs::next(const QString& kind, const QString& text, const QString& caption) {
  shown.push_back({kind, text, caption});
  if (answers.empty()) {
    ADD_FAILURE() << "unscripted dialog (" << kind.toStdString() << "): " << text.toStdString();
    return {};
  }
  QVariant v = answers.front();
  answers.pop_front();
  return v;
}

void ScriptedDialogs::message(const QString& text, const QString& caption) {
  shown.push_back({"message", text, caption});
}
void ScriptedDialogs::error(const QString& text) { shown.push_back({"error", text, {}}); }
bool ScriptedDialogs::question(const QString& text, const QString& caption) {
  return next("question", text, caption).toBool();
}
bool ScriptedDialogs::questionOkCancel(const QString& text, const QString&) { return next("okcancel", text).toBool(); }
int ScriptedDialogs::questionYesNoCancel(const QString& text, const QString& caption) {
  const QVariant v = next("question3", text, caption);
  return v.isValid() ? v.toInt() : -1;
}
QString ScriptedDialogs::openFileName(const QString& caption, const QString&, const QString&) {
  return next("open", caption).toString();
}
QStringList ScriptedDialogs::openFileNames(const QString& caption, const QString&, const QString&) {
  return next("opens", caption).toStringList();
}
QString ScriptedDialogs::saveFileName(const QString& caption, const QString&, const QString&) {
  return next("save", caption).toString();
}
QString ScriptedDialogs::folderName(const QString& caption, const QString&) { return next("folder", caption).toString(); }
bool ScriptedDialogs::inputText(const QString& caption, const QString& prompt, QString& value) {
  const QVariant v = next("input", caption + u'|' + prompt);
  if (!v.isValid()) return false;
  value = v.toString();
  return true;
}
