#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "support/ModalStandIn.h"

namespace {
// Stands in when no test installed its own: a real box would wait offscreen for a click that never
// comes, so the run would hang until its time-out instead of failing where the box was shown.
class StrayDialogs : public DialogBackend {
 public:
  void message(const QString& t, const QString&) override { stray("message", t); }
  void error(const QString& t, const QString&) override { stray("error", t); }
  bool question(const QString& t, const QString&, Dialogs::Default) override { return stray("question", t), false; }
  bool questionOkCancel(const QString& t, const QString&, Dialogs::Default) override {
    return stray("okcancel", t), false;
  }
  int questionYesNoCancel(const QString& t, const QString&, Dialogs::Default) override {
    return stray("question3", t), 0;
  }
  QString openFileName(const QString& c, const QString&, const QString&) override { return stray("open", c), QString(); }
  QStringList openFileNames(const QString& c, const QString&, const QString&) override {
    return stray("opens", c), QStringList();
  }
  QString saveFileName(const QString& c, const QString&, const QString&) override { return stray("save", c), QString(); }
  QString folderName(const QString& c, const QString&) override { return stray("folder", c), QString(); }
  bool inputText(const QString& c, const QString&, QString&) override { return stray("input", c), false; }

 private:
  static void stray(const char* kind, const QString& text) {
    ADD_FAILURE() << "a " << kind << " box with no scripted answer: " << text.toStdString();
  }
};
}  // namespace

void ScriptedDialogs::installStrayGuard() {
  static StrayDialogs guard;
  Dialogs::install(&guard);
}

ScriptedDialogs::ScriptedDialogs() { Dialogs::install(this); }

ScriptedDialogs::~ScriptedDialogs() {
  installStrayGuard();
  for (const Shown& s : shown) {
    // A question whose yes deletes or overwrites never has yes ready for Enter.
    const bool asks = s.kind == u"question" || s.kind == u"okcancel" || s.kind == u"question3";
    if (asks && !s.defaultNo && (s.text.contains(QStringLiteral("삭제")) || s.text.contains(QStringLiteral("덮어쓰"))))
      ADD_FAILURE() << "a question that deletes or overwrites with yes as its default: " << s.text.toStdString();
    for (const QString& t : {s.text, s.caption}) {
      QString rest = t;
      for (const QString& p : allowed_) rest.remove(QRegularExpression(p));
      const QString english = EnglishIn(rest);
      if (!english.isEmpty())
        ADD_FAILURE() << "English text in a " << s.kind.toStdString() << " box: \"" << english.toStdString()
                      << "\" in \"" << t.toStdString() << "\"";
    }
  }
}

QString ScriptedDialogs::EnglishIn(const QString& text) {
  // Texts the system gives in English, the platform's conversion wording among them.
  static const QRegularExpression given(QStringLiteral(
      "'[^']*' is not a valid (integer|floating point) value"
      "|update ok!|DB update Ok|Exit"));
  // Statements a window shows as they are sent (the conversion windows do).
  static const QRegularExpression statement(QStringLiteral("(?i)\\b(select|insert into|update|delete from)\\b[^\\r\\n]*"));
  // Values: quoted texts, paths, addresses and file names.
  static const QRegularExpression values(QStringLiteral(
      "\"[^\"]*\"|'[^']*'|\\S*[/\\\\]\\S*|\\S+://\\S*|\\S+\\.[A-Za-z0-9]{1,5}\\b"));
  // Three words of Latin letters in a row make a sentence.
  static const QRegularExpression words(QStringLiteral("\\b[A-Za-z]{2,}(?:[ ,:;]+[A-Za-z]{2,}){2,}\\b"));
  // A page or an answer shown as it came is a value as a whole.
  if (text.trimmed().startsWith(u'<')) return {};
  QString rest = text;
  rest.remove(given).remove(statement).remove(values);
  const QRegularExpressionMatch m = words.match(rest);
  return m.hasMatch() ? m.captured(0) : QString();
}

QStringList ScriptedDialogs::messages() const {
  QStringList out;
  for (const auto& s : shown)
    if (s.kind == u"message" || s.kind == u"error") out << s.text;
  return out;
}

QStringList ScriptedDialogs::questions() const {
  QStringList out;
  for (const auto& s : shown)
    if (s.kind == u"question") out << s.text;
  return out;
}

const ScriptedDialogs::Shown* ScriptedDialogs::firstQuestion() const {
  for (const auto& s : shown)
    if (s.kind == u"question") return &s;
  return nullptr;
}

QString ScriptedDialogs::lastMessage() const {
  const QStringList m = messages();
  return m.isEmpty() ? QString() : m.last();
}

QVariant ScriptedDialogs::next(const QString& kind, const QString& text, const QString& caption, bool defaultNo,
                               const QString& dir) {
  shown.push_back({kind, text, caption, defaultNo, dir});
  QVariant v;
  // The box stands until the clerk answers it; one that comes up over it meanwhile is answered first.
  ModalStandIn::Stand([&] {
    if (answers.empty()) {
      ADD_FAILURE() << "unscripted dialog (" << kind.toStdString() << "): " << text.toStdString();
      return;
    }
    v = answers.front();
    answers.pop_front();
  }, Dialogs::boxParent());
  return v;
}

void ScriptedDialogs::inform(const QString& kind, const QString& text, const QString& caption) {
  shown.push_back({kind, text, caption, false, {}});
  ModalStandIn::Stand([] {}, Dialogs::boxParent());
}

void ScriptedDialogs::message(const QString& text, const QString& caption) { inform("message", text, caption); }
void ScriptedDialogs::error(const QString& text, const QString& caption) { inform("error", text, caption); }
bool ScriptedDialogs::question(const QString& text, const QString& caption, Dialogs::Default def) {
  return next("question", text, caption, def == Dialogs::Default::No).toBool();
}
bool ScriptedDialogs::questionOkCancel(const QString& text, const QString& caption, Dialogs::Default def) {
  return next("okcancel", text, caption, def == Dialogs::Default::No).toBool();
}
int ScriptedDialogs::questionYesNoCancel(const QString& text, const QString& caption, Dialogs::Default def) {
  const QVariant v = next("question3", text, caption, def == Dialogs::Default::No);
  return v.isValid() ? v.toInt() : -1;
}
QString ScriptedDialogs::openFileName(const QString& caption, const QString& dir, const QString&) {
  return next("open", caption, {}, false, dir).toString();
}
QStringList ScriptedDialogs::openFileNames(const QString& caption, const QString& dir, const QString&) {
  return next("opens", caption, {}, false, dir).toStringList();
}
QString ScriptedDialogs::saveFileName(const QString& caption, const QString& dir, const QString&) {
  return next("save", caption, {}, false, dir).toString();
}
QString ScriptedDialogs::folderName(const QString& caption, const QString& dir) {
  return next("folder", caption, {}, false, dir).toString();
}
bool ScriptedDialogs::inputText(const QString& caption, const QString& prompt, QString& value) {
  const QVariant v = next("input", caption + u'|' + prompt);
  if (!v.isValid()) return false;
  value = v.toString();
  return true;
}
