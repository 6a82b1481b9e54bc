/*
 * Initialises libcurl once per process and turns a libcurl result code into a Korean sentence for
 * the clerk. CurlGlobalInit keeps the outcome of its single curl_global_init call in a
 * function-local static, so a failed initialisation is never retried: this call and every later
 * one throw AppError. CurlFailureText maps a fixed set of codes to a reason and adds libcurl's own
 * detail after it.
 */
#include "platform/CurlGlobal.h"

#include <curl/curl.h>

#include "platform/AppError.h"

void CurlGlobalInit() {
  // The lambda runs once, on the first call. C++ initialises a function-local static only once
  // even when threads call at the same time, so libcurl is never set up twice.
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  if (!done) throw AppError(QStringLiteral("libcurl을 초기화할 수 없습니다."));
}

QString CurlFailureText(int code, const char* detail) {
  QString why;
  switch (static_cast<CURLcode>(code)) {
    case CURLE_UNSUPPORTED_PROTOCOL: why = QStringLiteral("지원하지 않는 주소 형식입니다"); break;
    case CURLE_URL_MALFORMAT: why = QStringLiteral("주소가 올바르지 않습니다"); break;
    case CURLE_COULDNT_RESOLVE_PROXY: why = QStringLiteral("프록시 서버 주소를 찾을 수 없습니다"); break;
    case CURLE_COULDNT_RESOLVE_HOST: why = QStringLiteral("서버 주소를 찾을 수 없습니다"); break;
    case CURLE_COULDNT_CONNECT: why = QStringLiteral("서버에 연결할 수 없습니다"); break;
    case CURLE_OPERATION_TIMEDOUT: why = QStringLiteral("서버 응답 시간이 초과되었습니다"); break;
    case CURLE_GOT_NOTHING: why = QStringLiteral("서버가 아무 응답도 보내지 않았습니다"); break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE: why = QStringLiteral("전송 중에 연결이 끊어졌습니다"); break;
    case CURLE_WRITE_ERROR: why = QStringLiteral("받은 내용을 저장할 수 없습니다"); break;
    case CURLE_SSL_CONNECT_ERROR: why = QStringLiteral("보안 연결(TLS)을 맺을 수 없습니다"); break;
    case CURLE_PEER_FAILED_VERIFICATION: why = QStringLiteral("서버 인증서를 확인할 수 없습니다"); break;
    case CURLE_SSL_CACERT_BADFILE: why = QStringLiteral("인증서 파일을 읽을 수 없습니다"); break;
    case CURLE_LOGIN_DENIED: why = QStringLiteral("서버가 로그인을 거부했습니다"); break;
    case CURLE_REMOTE_ACCESS_DENIED: why = QStringLiteral("서버가 접근을 거부했습니다"); break;
    case CURLE_REMOTE_FILE_NOT_FOUND: why = QStringLiteral("서버에 그 파일이 없습니다"); break;
    case CURLE_FILESIZE_EXCEEDED: why = QStringLiteral("파일이 허용된 크기보다 큽니다"); break;
    case CURLE_USE_SSL_FAILED: why = QStringLiteral("서버가 보안 연결(TLS)을 제공하지 않습니다"); break;
    case CURLE_OUT_OF_MEMORY: why = QStringLiteral("메모리가 부족합니다"); break;
    case CURLE_TOO_MANY_REDIRECTS: why = QStringLiteral("다른 주소로 너무 여러 번 보내졌습니다"); break;
    // A code without wording of its own is still shown by its number, so the clerk can report it.
    default: why = QStringLiteral("통신 오류 %1").arg(code); break;
  }
  // The error buffer's text, which names the address, port or server reply, is preferred. When the
  // buffer is null or empty, libcurl's general text for the code is used instead.
  const QString said = QString::fromUtf8(detail && detail[0] ? detail : curl_easy_strerror(static_cast<CURLcode>(code)));
  // With no detail the reason stands alone. Otherwise the detail follows in quotes, for example
  // 서버에 연결할 수 없습니다 ("…").
  return said.isEmpty() ? why : QStringLiteral("%1 (\"%2\")").arg(why, said);
}
