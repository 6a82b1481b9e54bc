/*
 * The application's error type and the number conversions for values the program produces itself.
 * The Try functions decide whether text is a decimal number and return false when it is not. The
 * throwing forms wrap them and raise AppError with the platform's wording. FailureMessage and
 * ShowUnhandledError turn a caught exception into the text or dialog the user sees, and a single
 * global handler can take over the dialog.
 */
#include "platform/AppError.h"

#include <QLocale>
#include <cmath>

#include "platform/Dialogs.h"

AppError::AppError(const QString& message, bool outcomeUnknown)
    : std::runtime_error(message.toStdString()), message_(message), outcomeUnknown_(outcomeUnknown) {}

QString FailureMessage(const QString& failText, const std::exception& e) {
  const QString error = ExceptionMessage(e);
  const auto* app = dynamic_cast<const AppError*>(&e);
  if (failText.isEmpty() || (app && app->outcomeUnknown())) return error;
  // The copy is needed because replace changes its string: "저장 실패: %1" becomes "저장 실패: " followed
  // by the error's message.
  return QString(failText).replace(QStringLiteral("%1"), error);
}

namespace {
// Leading blanks are allowed, trailing ones are not, as the platform's parser does.
QString leadingTrimmed(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text.at(i).unicode() <= 0x20) ++i;
  return text.mid(i);
}
}  // namespace

bool TryStrToInt64(const QString& text, qint64& value) {
  const QString t = leadingTrimmed(text);
  if (t.isEmpty()) return false;
  qsizetype i = 0;
  if (t.at(0) == u'+' || t.at(0) == u'-') i = 1;
  // A lone "+" or "-" is not a number.
  if (i >= t.size()) return false;
  // Decimal only: a leading "$" read as hexadecimal turned a pasted price "$12" into 18.
  for (qsizetype k = i; k < t.size(); ++k)
    if (!t.at(k).isDigit() || t.at(k).unicode() > 127) return false;
  bool ok = false;
  // toLongLong reports failure for digits that go beyond the qint64 range, so
  // "99999999999999999999" gives false and not a wrapped value.
  value = t.toLongLong(&ok, 10);
  return ok;
}

bool TryStrToInt(const QString& text, int& value) {
  qint64 v = 0;
  // Parsing as 64-bit first lets "3000000000" be rejected for being out of range instead of
  // wrapping.
  if (!TryStrToInt64(text, v) || v < INT_MIN || v > INT_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

bool TryStrToFloat(const QString& text, double& value) {
  const QString t = leadingTrimmed(text);
  if (t.isEmpty()) return false;
  bool ok = false;
  // The C locale keeps "." as the decimal point whatever the user's locale, and does not accept
  // commas as digit groups.
  const double v = QLocale::c().toDouble(t, &ok);
  // "nan" and "inf" parse, but no price or quantity is one.
  if (!ok || !std::isfinite(v)) return false;
  value = v;
  return true;
}

QString NotAnIntegerText(const QString& text) { return QStringLiteral("'%1' is not a valid integer value").arg(text); }

int StrToInt(const QString& text) {
  int v = 0;
  if (!TryStrToInt(text, v)) throw AppError(NotAnIntegerText(text));
  return v;
}

qint64 StrToInt64(const QString& text) {
  qint64 v = 0;
  if (!TryStrToInt64(text, v)) throw AppError(NotAnIntegerText(text));
  return v;
}

QString NotAFloatText(const QString& text) { return QStringLiteral("'%1' is not a valid floating point value").arg(text); }

double StrToFloat(const QString& text) {
  double v = 0;
  if (!TryStrToFloat(text, v)) throw AppError(NotAFloatText(text));
  return v;
}

int StrToIntDef(const QString& text, int fallback) {
  int v = 0;
  return TryStrToInt(text, v) ? v : fallback;
}

qint64 StrToInt64Def(const QString& text, qint64 fallback) {
  qint64 v = 0;
  return TryStrToInt64(text, v) ? v : fallback;
}

QString IntToStr(qint64 value) { return QString::number(value); }

QString ExceptionMessage(const std::exception& e) {
  // An AppError's Korean message is kept as it is, not passed back through the UTF-8 what()
  // string.
  if (auto* app = dynamic_cast<const AppError*>(&e)) return app->message();
  return QString::fromUtf8(e.what());
}

QString UnknownErrorText() { return QStringLiteral("알 수 없는 오류가 났습니다."); }

namespace {
// Null means the default dialog; the handler set last applies to the rest of the run.
UnhandledErrorHandler g_unhandled = nullptr;
}  // namespace

void SetUnhandledErrorHandler(UnhandledErrorHandler handler) { g_unhandled = handler; }

void ShowUnhandledError(const std::exception& e) {
  if (g_unhandled)
    g_unhandled(e);
  else
    Dialogs::error(ExceptionMessage(e));
}
