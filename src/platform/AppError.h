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

// Conversions that fail with the platform's own wording, e.g. "'abc' is not a valid integer value".
// "'abc' is not a valid integer value": the platform's words for a text that is no whole number.
QString NotAnIntegerText(const QString& text);
int StrToInt(const QString& text);
qint64 StrToInt64(const QString& text);
double StrToFloat(const QString& text);
// "'abc' is not a valid floating point value".
QString NotAFloatText(const QString& text);
// A number whose thousands may be grouped by commas ("1,234.00" is 1234); a comma anywhere else makes
// no number, whatever the number parser would allow. Throws AppError with the text trimmed.
double GroupedFloat(const QString& text);
// The clerk's words for a box or cell that must hold a number: "<what> 칸에는 숫자만 넣을 수 있습니다:
// <text>", or, with nothing typed, "<what> 칸이 비어 있습니다. 숫자를 입력하세요.".
QString NumberNeededText(const QString& what, const QString& text);
// "<what> 칸에는 숫자만 넣을 수 있습니다." (a key that makes no number refused while typing).
QString NumbersOnlyText(const QString& what);
// The same words where a whole number is needed: "<what> 칸에는 정수만 넣을 수 있습니다: <text>", or the
// empty box's words.
QString WholeNumberNeededText(const QString& what, const QString& text);
// "<what> 칸에는 날짜만 넣을 수 있습니다: <text>".
QString DateNeededText(const QString& what, const QString& text);
// Where a typed or sheet value sits, as those messages name it: "3행 수량" (row as the user counts
// rows; 0: the column alone).
QString CellPlace(int row, const QString& column);
// A typed or sheet value converted by the rule named (StrToInt, GroupedInt, StrToFloat, GroupedFloat);
// a text that is none throws AppError with the clerk's words above for `where`, never the platform's
// English.
int CellInt(const QString& text, const QString& where);
qint64 CellInt64(const QString& text, const QString& where);  // the StrToInt64 rule
int CellGroupedInt(const QString& text, const QString& where);
double CellFloat(const QString& text, const QString& where);
double CellGroupedFloat(const QString& text, const QString& where);
// A whole number read the same way ("1,000" is 1000); throws AppError with the integer wording.
int GroupedInt(const QString& text);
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
