/*
 * Loads a style sheet from the program's embedded resources and applies it to the whole
 * application over the Fusion style. A missing resource or an application without widgets leaves
 * the look unchanged and returns false.
 */
#include "platform/StyleManager.h"

#include <QApplication>
#include <QFile>
#include <QStyleFactory>

#include "platform/Dialogs.h"

// Q_INIT_RESOURCE must be called outside any namespace, so it sits in this helper, which runs
// before each lookup.
static void initPlatformResources() { Q_INIT_RESOURCE(platform); }

namespace TStyleManager {

bool TrySetStyle(const QString& name, bool showError) {
  initPlatformResources();
  QFile f(QStringLiteral(":/styles/") + name);
  if (!f.open(QIODevice::ReadOnly)) {
    if (showError) Dialogs::error(QStringLiteral("화면 스타일 '%1'을(를) 찾을 수 없습니다.").arg(name));
    return false;
  }
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return false;
  // The sheet draws over Fusion, which looks the same on every desktop.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
  app->setStyleSheet(QString::fromUtf8(f.readAll()));
  return true;
}

}  // namespace TStyleManager
