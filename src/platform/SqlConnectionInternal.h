#pragma once
// What the files of SqlConnection share: the server's error as the user reads it, and whether the
// driver runs this program's client library. Inside SqlConnection only: callers use
// platform/SqlConnection.h.
#include <QSqlError>
#include <QString>

#include "platform/SqlConnection.h"

class QSqlDriver;

namespace SqlInternal {
inline int errorCode(const QSqlError& e) { return e.nativeErrorCode().toInt(); }

// The server's own words stay as they are, quoted after ours.
inline QString serverText(int code, const QString& text) {
  return code ? QStringLiteral("데이터베이스 오류 %1: \"%2\"").arg(code).arg(text)
              : QStringLiteral("데이터베이스 오류: \"%1\"").arg(text);
}

inline QString errorText(const QSqlError& e) {
  QString t = e.databaseText();
  if (t.isEmpty()) t = e.text();
  return serverText(errorCode(e), t);
}

inline SqlError errorOf(const QSqlError& e, bool sent) { return SqlError(errorText(e), errorCode(e), sent); }

// Whether the driver's plugin runs this program's client library (in SqlNative.cpp).
bool SameLibraryAs(const QSqlDriver* driver);
}  // namespace SqlInternal
