#include "platform/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {
QWidget* activeParent() { return QApplication::activeWindow(); }

QString captionOr(const QString& caption) {
  return caption.isEmpty() ? QApplication::applicationDisplayName() : caption;
}

class WidgetDialogs : public DialogBackend {
 public:
  void message(const QString& text, const QString& caption) override {
    QMessageBox::information(activeParent(), captionOr(caption), text);
  }
  void error(const QString& text) override { QMessageBox::critical(activeParent(), captionOr({}), text); }
  bool question(const QString& text, const QString& caption) override {
    return QMessageBox::question(activeParent(), captionOr(caption), text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
  }
  bool questionOkCancel(const QString& text, const QString& caption) override {
    return QMessageBox::question(activeParent(), captionOr(caption), text, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
  }
  int questionYesNoCancel(const QString& text, const QString& caption) override {
    const auto r = QMessageBox::question(activeParent(), captionOr(caption), text,
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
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
  bool inputText(const QString& caption, const QString& prompt, QString& value) override {
    bool ok = false;
    const QString answer = QInputDialog::getText(activeParent(), caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok) value = answer;
    return ok;
  }
};

WidgetDialogs& widgetDialogs() {
  static WidgetDialogs instance;
  return instance;
}
DialogBackend* g_backend = nullptr;
}  // namespace

namespace Dialogs {
void install(DialogBackend* backend) { g_backend = backend; }
DialogBackend& backend() { return g_backend ? *g_backend : widgetDialogs(); }
}  // namespace Dialogs
