#include "platform/Application.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/TransactionGate.h"

FolioarkApplication::FolioarkApplication(int& argc, char** argv) : QApplication(argc, argv) { KeepLargeBlocks(); }

void KeepLargeBlocks() {
#ifdef __GLIBC__
  // 32 MB is the largest threshold the allocator takes; above it the call is refused.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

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
