#pragma once
#include <QApplication>

// The application object: an exception that escapes an event handler is shown, not fatal.
class FolioarkApplication : public QApplication {
 public:
  FolioarkApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Loads Qt's own Korean texts, so that the platform's buttons and dialogs (Yes/No, file dialogs)
// speak Korean. False when the translation files are not installed.
bool InstallKoreanTranslations(QCoreApplication& app);
