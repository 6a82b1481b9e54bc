/*
 * Turns a caught std::exception into a Korean message and title by testing its dynamic type in a
 * fixed order, then beeps and shows that in an error dialog. Failures that are not std::exceptions
 * get the generic unknown-error text, with an optional detail below it.
 */
#include "marc/import/MarcUploadErrors.h"

#include <QApplication>
#include <new>
#include <stdexcept>

#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/SqlConnection.h"

namespace MarcUpload {

namespace {
QString UnexpectedTitle() { return QStringLiteral("예기치 않은 에러"); }
}  // namespace

ErrorBox MapError(const std::exception& e) {
  if (dynamic_cast<const SqlError*>(&e))
    return {QStringLiteral("데이터베이스에서 에러 발생."), QStringLiteral("DB 에러")};
  if (dynamic_cast<const std::out_of_range*>(&e) || dynamic_cast<const std::range_error*>(&e))
    return {QStringLiteral("범위를 초과햇습니다."), QStringLiteral("계산 에러")};
  if (dynamic_cast<const std::overflow_error*>(&e) || dynamic_cast<const std::underflow_error*>(&e))
    return {QStringLiteral("오브플로우가 발생했습니다."), QStringLiteral("계산 에러")};
  if (dynamic_cast<const std::bad_alloc*>(&e)) return {QStringLiteral("메모리가 부족합니다."), QStringLiteral("히프 에러")};
  if (dynamic_cast<const std::domain_error*>(&e)) return {QStringLiteral("부동소숫점 에러."), QStringLiteral("수학 에러")};
  // Any other type, including a plain runtime_error or logic_error, falls through to here and is
  // shown with its own message under the generic title.
  return {ExceptionMessage(e), UnexpectedTitle()};
}

void MyException(const std::exception& e) {
  const ErrorBox box = MapError(e);
  QApplication::beep();
  Dialogs::error(box.text, box.title);
}

void ShowUnknownFailure(const QString& detail) {
  QApplication::beep();
  // The detail is added after a blank line only when it is non-empty, so an empty detail leaves
  // the bare unknown-error text.
  Dialogs::error(UnknownErrorText() + (detail.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + detail),
                 UnexpectedTitle());
}

}  // namespace MarcUpload
