#include "platform/Application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/TransactionGate.h"

FolioarkApplication::FolioarkApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool InstallKoreanTranslations(QCoreApplication& app) {
  auto* qt = new QTranslator(&app);
  if (!qt->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete qt;
    return false;
  }
  app.installTranslator(qt);
  return true;
}

bool FolioarkApplication::notify(QObject* receiver, QEvent* event) {
  // Statements of handlers that run while a transaction is open are told apart by this count.
  const TransactionGate::Delivery delivery;
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    ShowUnhandledError(e);
  } catch (...) {
    Dialogs::error(UnknownErrorText());
  }
  return false;
}
