#include "platform/Application.h"

#include "platform/AppError.h"
#include "platform/Dialogs.h"

FolioarkApplication::FolioarkApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool FolioarkApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    ShowUnhandledError(e);
  } catch (...) {
    Dialogs::error(QStringLiteral("Unknown error"));
  }
  return false;
}
