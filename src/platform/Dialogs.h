#pragma once
// Every message box, question, file or folder dialog and input box goes through here, so that tests
// can answer them from a script.
#include <QString>
#include <QStringList>

class QWidget;

namespace Dialogs {
// The button a question has ready for Enter. A question that deletes or overwrites asks with No: its
// 아니오 (or 취소 where the box has one) is the default.
enum class Default { Yes, No };
}  // namespace Dialogs

class DialogBackend {
 public:
  virtual ~DialogBackend() = default;
  virtual void message(const QString& text, const QString& caption) = 0;
  // A failure: the box carries the error icon.
  virtual void error(const QString& text, const QString& caption) = 0;
  virtual bool question(const QString& text, const QString& caption, Dialogs::Default def) = 0;
  // An OK/Cancel confirmation; true for OK.
  virtual bool questionOkCancel(const QString& text, const QString& caption, Dialogs::Default def) = 0;
  // Yes = 1, No = 0, Cancel = -1. Default::No makes 취소 the default.
  virtual int questionYesNoCancel(const QString& text, const QString& caption, Dialogs::Default def) = 0;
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
// The window a box stands over and is a child of: the active window (none: a box of its own).
QWidget* boxParent();

inline void message(const QString& text, const QString& caption = {}) { backend().message(text, caption); }
inline void error(const QString& text, const QString& caption = {}) { backend().error(text, caption); }
inline bool question(const QString& text, const QString& caption = {}, Default def = Default::Yes) {
  return backend().question(text, caption, def);
}
// A question whose yes deletes or overwrites: 아니오 is the default.
inline bool questionDefaultNo(const QString& text, const QString& caption = {}) {
  return backend().question(text, caption, Default::No);
}
inline bool questionOkCancel(const QString& text, const QString& caption = {}, Default def = Default::Yes) {
  return backend().questionOkCancel(text, caption, def);
}
inline int questionYesNoCancel(const QString& text, const QString& caption = {}, Default def = Default::Yes) {
  return backend().questionYesNoCancel(text, caption, def);
}
// File and folder dialogs given no folder open in the one last chosen from the active window (per
// window class, kept between runs); a dialog given a file name without folder opens it there.
QString openFileName(const QString& caption = {}, const QString& dir = {}, const QString& filter = {});
QStringList openFileNames(const QString& caption = {}, const QString& dir = {}, const QString& filter = {});
QString saveFileName(const QString& caption = {}, const QString& dir = {}, const QString& filter = {});
QString folderName(const QString& caption = {}, const QString& dir = {});
// False when cancelled; value holds the default on entry and the answer on exit.
inline bool inputText(const QString& caption, const QString& prompt, QString& value) {
  return backend().inputText(caption, prompt, value);
}
}  // namespace Dialogs
