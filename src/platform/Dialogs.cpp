/*
 * Supplies the widget-based dialog backend and the switch between it and a backend a test
 * installs. Every inline call in Dialogs.h goes through backend(), which returns the installed
 * backend when one is set and otherwise a WidgetDialogs created on first use. Each box, question
 * and file dialog is parented to the window active at the moment it opens. A message or question
 * given an empty caption is titled with the application's display name; file dialogs pass their
 * caption unchanged.
 */
#include "platform/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>


namespace {
// This is resolved at each call, so a box opened after the user switches windows stands over the
// window active then. With no active window the box is a top-level window of its own.
QWidget* activeParent() { return Dialogs::boxParent(); }

QString captionOr(const QString& caption) {
  return caption.isEmpty() ? QApplication::applicationDisplayName() : caption;
}

QMessageBox::StandardButton ask(const QString& text, const QString& caption, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton byDefault) {
  return QMessageBox::question(activeParent(), captionOr(caption), text, buttons, byDefault);
}

class WidgetDialogs : public DialogBackend {
 public:
  void message(const QString& text, const QString& caption) override {
    QMessageBox::information(activeParent(), captionOr(caption), text);
  }
  void error(const QString& text, const QString& caption) override {
    QMessageBox::critical(activeParent(), captionOr(caption), text);
  }
  // The Default only chooses which button Enter presses. Any reply other than Yes returns false.
  bool question(const QString& text, const QString& caption, Dialogs::Default def) override {
    return ask(text, caption, QMessageBox::Yes | QMessageBox::No, def == Dialogs::Default::Yes ? QMessageBox::Yes : QMessageBox::No) ==
           QMessageBox::Yes;
  }
  // Default::Yes makes OK the Enter button and anything else makes Cancel the Enter button. Only
  // OK returns true.
  bool questionOkCancel(const QString& text, const QString& caption, Dialogs::Default def) override {
    return ask(text, caption, QMessageBox::Ok | QMessageBox::Cancel,
               def == Dialogs::Default::Yes ? QMessageBox::Ok : QMessageBox::Cancel) == QMessageBox::Ok;
  }
  // Default::No makes Cancel the Enter button, not No. The reply maps Yes to 1 and No to 0, and
  // anything else, Cancel included, to -1.
  int questionYesNoCancel(const QString& text, const QString& caption, Dialogs::Default def) override {
    const auto r = ask(text, caption, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                       def == Dialogs::Default::Yes ? QMessageBox::Yes : QMessageBox::Cancel);
    return r == QMessageBox::Yes ? 1 : r == QMessageBox::No ? 0 : -1;
  }
  QString openFileName(const QString& caption, const QString& dir, const QString& filter) override {
    return QFileDialog::getOpenFileName(activeParent(), caption, dir, filter);
  }
  QStringList openFileNames(const QString& caption, const QString& dir, const QString& filter) override {
    return QFileDialog::getOpenFileNames(activeParent(), caption, dir, filter);
  }
  QString saveFileName(const QString& caption, const QString& dir, const QString& filter) override {
    return QFileDialog::getSaveFileName(activeParent(), caption, dir, filter);
  }
  QString folderName(const QString& caption, const QString& dir) override {
    return QFileDialog::getExistingDirectory(activeParent(), caption, dir);
  }
  // value is both the preset text and the result. On cancel it keeps the preset unchanged and
  // false is returned.
  bool inputText(const QString& caption, const QString& prompt, QString& value) override {
    bool ok = false;
    const QString answer = QInputDialog::getText(activeParent(), caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok) value = answer;
    return ok;
  }
};

// The instance is created on first use, not during static initialisation, and lives until the
// program exits.
WidgetDialogs& widgetDialogs() {
  static WidgetDialogs instance;
  return instance;
}
// install only stores this pointer and never owns it. The installer must keep its backend alive,
// or call install(nullptr) before destroying it; otherwise backend() returns a dangling reference.
DialogBackend* g_backend = nullptr;
}  // namespace

namespace Dialogs {
void install(DialogBackend* backend) { g_backend = backend; }
DialogBackend& backend() { return g_backend ? *g_backend : widgetDialogs(); }
QWidget* boxParent() { return QApplication::activeWindow(); }

}  // namespace Dialogs
