#include "platform/Application.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QLibraryInfo>
#include <QThread>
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

namespace {
DeliveryHooks g_hooks;

// Tells the hooks of one delivery on the main thread.
class HookedDelivery {
 public:
  HookedDelivery(QObject* receiver, QEvent* event)
      : told_(g_hooks.enter && QThread::currentThread() == QCoreApplication::instance()->thread()) {
    if (told_) g_hooks.enter(receiver, event);
  }
  ~HookedDelivery() {
    if (told_) g_hooks.leave();
  }
  HookedDelivery(const HookedDelivery&) = delete;
  HookedDelivery& operator=(const HookedDelivery&) = delete;

 private:
  bool told_;
};
}  // namespace

void FolioarkApplication::setDeliveryHooks(const DeliveryHooks& hooks) { g_hooks = hooks; }

bool FolioarkApplication::notify(QObject* receiver, QEvent* event) {
  // Statements of handlers that run while a transaction is open are told apart by this count.
  const TransactionGate::Delivery delivery;
  const HookedDelivery hooked(receiver, event);
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    ShowUnhandledError(e);
  } catch (...) {
    Dialogs::error(UnknownErrorText());
  }
  return false;
}
