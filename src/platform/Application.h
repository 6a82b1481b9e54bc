#pragma once
#include <QApplication>

// The application object: an exception that escapes an event handler is shown, not fatal.
class FolioarkApplication : public QApplication {
 public:
  FolioarkApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};
