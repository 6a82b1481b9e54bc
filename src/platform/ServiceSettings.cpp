/*
 * Reads the service values that must be present in the settings file and builds the message naming
 * a missing one.
 */
#include "platform/ServiceSettings.h"

#include <algorithm>

#include "platform/AppError.h"
#include "platform/Settings.h"
#include "platform/TextUtil.h"

namespace ServiceSettings {

QString MissingText(const QString& key) {
  // For "svc/base_url" slash is 3, giving section "svc" and name "base_url". Without a slash, the
  // section is empty and the name is the whole key.
  const qsizetype slash = key.indexOf(u'/');
  return QStringLiteral("설정 파일 %1에 [%2] %3 값이 없습니다.")
      .arg(Settings::instance().path(), key.left(std::max<qsizetype>(slash, 0)), key.mid(slash + 1));
}

QString required(const QString& key) {
  const QString v = Trim(Settings::instance().value(key));
  if (v.isEmpty()) throw AppError(MissingText(key));
  return v;
}

QString baseUrl(const QString& service) {
  QString url = required(service + QStringLiteral("/base_url"));
  while (url.endsWith(u'/')) url.chop(1);
  return url;
}

}  // namespace ServiceSettings
