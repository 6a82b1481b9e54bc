#pragma once
// The one error type of the system: its message is the text the user is shown.
#include <QString>
#include <stdexcept>

class AppError : public std::runtime_error {
 public:
  explicit AppError(const QString& message, bool outcomeUnknown = false);
  const QString& message() const { return message_; }
  // The work may have been done or not (the reply to COMMIT was lost): the message says so and what
  // to check, and is shown alone, never under a window's "failed" text, which would invite a second
  // save of what may be stored.
  bool outcomeUnknown() const { return outcomeUnknown_; }

 private:
  QString message_;
  bool outcomeUnknown_ = false;
};

// What a window shows for a failed action: failText with "%1" replaced by the error's message (the
// message alone when failText is empty), or, when the outcome is unknown, that error's message alone.
QString FailureMessage(const QString& failText, const std::exception& e);

// The platform's own conversions, for values the program itself stores or makes; what a clerk types or
// a sheet holds goes through platform/CellValues.h instead. Decimal only.
// "'abc' is not a valid integer value": the platform's words for a text that is no whole number.
QString NotAnIntegerText(const QString& text);
int StrToInt(const QString& text);
qint64 StrToInt64(const QString& text);
double StrToFloat(const QString& text);
// "'abc' is not a valid floating point value".
QString NotAFloatText(const QString& text);
int StrToIntDef(const QString& text, int fallback);
qint64 StrToInt64Def(const QString& text, qint64 fallback);
bool TryStrToInt(const QString& text, int& value);
bool TryStrToInt64(const QString& text, qint64& value);
bool TryStrToFloat(const QString& text, double& value);
QString IntToStr(qint64 value);

// Message of any exception that escaped a handler.
QString ExceptionMessage(const std::exception& e);
// "알 수 없는 오류가 났습니다.": what is said of a failure that carries no message (not a std::exception).
QString UnknownErrorText();

// What shows an exception that escaped an event handler. The default shows its message through
// Dialogs::error; a window may install its own mapping once, for the rest of the program's run.
using UnhandledErrorHandler = void (*)(const std::exception& e);
void SetUnhandledErrorHandler(UnhandledErrorHandler handler);  // null: the default again
void ShowUnhandledError(const std::exception& e);
