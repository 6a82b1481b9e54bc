/*
 * Routes each listed scheme's openUrl calls to open() while this object lives.
 */
#include "support/OpenedUrls.h"

#include <QDesktopServices>

OpenedUrls::OpenedUrls(const QStringList& schemes) : schemes_(schemes) {
  for (const QString& s : schemes_) QDesktopServices::setUrlHandler(s, this, "open");
}

OpenedUrls::~OpenedUrls() {
  for (const QString& s : schemes_) QDesktopServices::unsetUrlHandler(s);
}
