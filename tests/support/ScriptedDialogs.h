#pragma once
// A Dialogs backend for tests: records every text it was shown and answers from a queue. Each box stands
// as a real modal one does for the windows (see ModalStandIn): the window beneath loses the activation
// while it stands and gets it back when it closes, and what is pending meanwhile is delivered.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <deque>

#include "platform/Dialogs.h"

class ScriptedDialogs : public DialogBackend {
 public:
  struct Shown {
    QString kind;  // message, error, question, okcancel, question3, open, opens, save, folder, input
    QString text;
    QString caption;  // the box's title, where the caller gave one
    bool defaultNo = false;  // a question whose default button is 아니오/취소
    QString dir;             // where a file or folder dialog opened
  };

  ScriptedDialogs();
  // Where no double is installed, a box fails the test and answers no/cancel instead of waiting for a
  // click; the test main installs it, and a double hands back to it when it goes.
  static void installStrayGuard();
  // Fails the test when a text it was shown is English (see EnglishIn), or when a question that
  // deletes or overwrites had yes as its default.
  ~ScriptedDialogs() override;

  // The first run of English words in a text a clerk would read, or "": the platform's conversion
  // wording, texts the system itself gives in English, quoted values, paths and addresses are left out.
  static QString EnglishIn(const QString& text);
  // Texts that may stay English for this object's life (a test that shows a server's or a file's own
  // words, say).
  void allowEnglish(const QString& pattern) { allowed_ << pattern; }

  // Answers, taken in the order the clerk gives them: bool for questions, int for yes/no/cancel, QString
  // for file/folder/input (an invalid QVariant cancels), QStringList for several files. A box that comes
  // up over another one while that one stands is answered first.
  void answer(const QVariant& v) { answers.push_back(v); }
  QStringList messages() const;  // texts of message and error boxes, in order
  QStringList questions() const;  // texts of the 예/아니오 questions, in order
  const Shown* firstQuestion() const;  // the first of them, or null
  QString lastMessage() const;
  void clear() { shown.clear(); answers.clear(); }

  std::vector<Shown> shown;
  std::deque<QVariant> answers;

  void message(const QString& text, const QString& caption) override;
  void error(const QString& text, const QString& caption) override;
  bool question(const QString& text, const QString& caption, Dialogs::Default def) override;
  bool questionOkCancel(const QString& text, const QString& caption, Dialogs::Default def) override;
  int questionYesNoCancel(const QString& text, const QString& caption, Dialogs::Default def) override;
  QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
  QStringList openFileNames(const QString& caption, const QString& dir, const QString& filter) override;
  QString saveFileName(const QString& caption, const QString& dir, const QString& filter) override;
  QString folderName(const QString& caption, const QString& dir) override;
  bool inputText(const QString& caption, const QString& prompt, QString& value) override;

 private:
  QVariant next(const QString& kind, const QString& text, const QString& caption = {}, bool defaultNo = false,
                const QString& dir = {});
  void inform(const QString& kind, const QString& text, const QString& caption);
  QStringList allowed_;
};
