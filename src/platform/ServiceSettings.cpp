#include "platform/ServiceSettings.h"

#include "platform/AppError.h"
#include "platform/Settings.h"
#include "platform/TextUtil.h"

namespace ServiceSettings {

QString required(const QString& key) {
  const Settings& s = Settings::instance();
  const QString v = Trim(s.value(key));
  if (v.isEmpty()) {
    const qsizetype slash = key.indexOf(u'/');
    const QString where = slash < 0 ? key : QStringLiteral("[%1] %2").arg(key.left(slash), key.mid(slash + 1));
    throw AppError(QStringLiteral("설정 파일에 값이 없습니다: %1\r\n파일: %2").arg(where, s.path()));
  }
  return v;
}

QString baseUrl(const QString& service) {
  QString url = required(service + QStringLiteral("/base_url"));
  while (url.endsWith(u'/')) url.chop(1);
  return url;
}

}  // namespace ServiceSettings
