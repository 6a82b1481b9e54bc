#pragma once
#include <QApplication>

// The application object: an exception that escapes an event handler is shown, not fatal.
class FolioarkApplication : public QApplication {
 public:
  FolioarkApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// The allocator's rules for the whole run, set once at start-up: large blocks (the megabytes the database
// client takes for each statement of a batched upload) come back to the memory they were freed to instead
// of fresh pages from the system, whose first write costs more on some hosts than the row it carries.
void KeepLargeBlocks();

// Loads Qt's own Korean texts, so that the platform's buttons and dialogs (Yes/No, file dialogs)
// speak Korean. False when the translation files are not installed.
bool InstallKoreanTranslations(QCoreApplication& app);
