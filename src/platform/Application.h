#pragma once
#include <QApplication>

// Told around every event the main thread delivers: enter before its handlers run, leave after them
// (also when one threw), in the order of a stack. The work windows count their own running commands by it.
struct DeliveryHooks {
  void (*enter)(QObject* receiver, QEvent* event) = nullptr;
  void (*leave)() = nullptr;
};

// The application object: an exception that escapes an event handler is shown, not fatal.
class FolioarkApplication : public QApplication {
 public:
  FolioarkApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  // One set of hooks for the run; set before the first window shows.
  static void setDeliveryHooks(const DeliveryHooks& hooks);
};

// The allocator's rules for the whole run, set once at start-up: large blocks (the megabytes the database
// client takes for each statement of a batched upload) come back to the memory they were freed to instead
// of fresh pages from the system, whose first write costs more on some hosts than the row it carries.
void KeepLargeBlocks();

// Loads Qt's own Korean texts, so that the platform's buttons and dialogs (Yes/No, file dialogs)
// speak Korean. False when the translation files are not installed.
bool InstallKoreanTranslations(QCoreApplication& app);
