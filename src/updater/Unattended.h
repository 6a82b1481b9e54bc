#pragma once
// FOLIOARK_UNATTENDED=1: every message box becomes a line on standard error and questions take their
// default, so the updater runs to its end where nobody can press a button (CI); without a display
// platform named, the window is drawn offscreen.
#include "platform/Dialogs.h"

class UnattendedDialogs : public DialogBackend {
 public:
  // Whether the environment asks for it.
  static bool wanted();
  // One line: "[kind] text", with carriage returns and line feeds written as \r and \n.
  static QString line(const QString& kind, const QString& text);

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
  void log(const QString& kind, const QString& text);
};
