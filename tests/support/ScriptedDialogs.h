#pragma once
// A Dialogs backend for tests: records every text it was shown and answers from a queue.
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
  };

  ScriptedDialogs();
  ~ScriptedDialogs() override;

  // Answers, taken in order: bool for questions, int for yes/no/cancel, QString for file/folder/input
  // (an invalid QVariant cancels), QStringList for several files.
  void answer(const QVariant& v) { answers.push_back(v); }
  QStringList messages() const;  // texts of message and error boxes, in order
  QString lastMessage() const;
  void clear() { shown.clear(); answers.clear(); }

  std::vector<Shown> shown;
  std::deque<QVariant> answers;

  void message(const QString& text, const QString& caption) override;
  void error(const QString& text) override;
  bool question(const QString& text, const QString& caption) override;
  bool questionOkCancel(const QString& text, const QString& caption) override;
  int questionYesNoCancel(const QString& text, const QString& caption) override;
  QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
  QStringList openFileNames(const QString& caption, const QString& dir, const QString& filter) override;
  QString saveFileName(const QString& caption, const QString& dir, const QString& filter) override;
  QString folderName(const QString& caption, const QString& dir) override;
  bool inputText(const QString& caption, const QString& prompt, QString& value) override;

 private:
  QVariant next(const QString& kind, const QString& text, const QString& caption = {});
};
