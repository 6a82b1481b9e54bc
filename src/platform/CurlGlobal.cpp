#include "platform/CurlGlobal.h"

#include <curl/curl.h>

#include "platform/AppError.h"

void CurlGlobalInit() {
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  if (!done) throw AppError(QStringLiteral("libcurl을 초기화할 수 없습니다."));
}
