#pragma once
// Every message box, question, file or folder dialog and input box goes through here, so that tests
// can answer them from a script.
#include <QString>
#include <QStringList>

class QWidget;

class DialogBackend {
 public:
  virtual ~DialogBackend() = default;
  virtual void message(const QString& text, const QString& caption) = 0;
  virtual void error(const QString& text) = 0;
  virtual bool question(const QString& text, const QString& caption) = 0;
  // An OK/Cancel confirmation; true for OK.
  virtual bool questionOkCancel(const QString& text, const QString& caption) = 0;
  // Yes = 1, No = 0, Cancel = -1.
  virtual int questionYesNoCancel(const QString& text, const QString& caption) = 0;
  virtual QString openFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
  virtual QStringList openFileNames(const QString& caption, const QString& dir, const QString& filter) = 0;
  virtual QString saveFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
  virtual QString folderName(const QString& caption, const QString& dir) = 0;
  virtual bool inputText(const QString& caption, const QString& prompt, QString& value) = 0;
};

namespace Dialogs {
// The backend in force; the widget one unless a test installed its own. Not owned.
void install(DialogBackend* backend);
DialogBackend& backend();

inline void message(const QString& text, const QString& caption = {}) { backend().message(text, caption); }
inline void error(const QString& text) { backend().error(text); }
inline bool question(const QString& text, const QString& caption = {}) { return backend().question(text, caption); }
inline bool questionOkCancel(const QString& text, const QString& caption = {}) {
  return backend().questionOkCancel(text, caption);
}
inline int questionYesNoCancel(const QString& text, const QString& caption = {}) {
  return backend().questionYesNoCancel(text, caption);
}
inline QString openFileName(const QString& caption = {}, const QString& dir = {}, const QString& filter = {}) {
  return backend().openFileName(caption, dir, filter);
}
inline QStringList openFileNames(const QString& caption = {}, const QString& dir = {}, const QString& filter = {}) {
  return backend().openFileNames(caption, dir, filter);
}
inline QString saveFileName(const QString& caption = {}, const QString& dir = {}, const QString& filter = {}) {
  return backend().saveFileName(caption, dir, filter);
}
inline QString folderName(const QString& caption = {}, const QString& dir = {}) {
  return backend().folderName(caption, dir);
}
// False when cancelled; value holds the default on entry and the answer on exit.
inline bool inputText(const QString& caption, const QString& prompt, QString& value) {
  return backend().inputText(caption, prompt, value);
}
}  // namespace Dialogs
