#include "platform/AppError.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

#include "platform/Dialogs.h"
#include "platform/TextUtil.h"

AppError::AppError(const QString& message, bool outcomeUnknown)
    : std::runtime_error(message.toStdString()), message_(message), outcomeUnknown_(outcomeUnknown) {}

QString FailureMessage(const QString& failText, const std::exception& e) {
  const QString error = ExceptionMessage(e);
  const auto* app = dynamic_cast<const AppError*>(&e);
  if (failText.isEmpty() || (app && app->outcomeUnknown())) return error;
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
  if (i >= t.size()) return false;
  bool ok = false;
  if (t.mid(i, 1) == u"$") {
    const qint64 v = t.mid(i + 1).toLongLong(&ok, 16);
    if (!ok) return false;
    value = t.at(0) == u'-' ? -v : v;
    return true;
  }
  for (qsizetype k = i; k < t.size(); ++k)
    if (!t.at(k).isDigit() || t.at(k).unicode() > 127) return false;
  value = t.toLongLong(&ok, 10);
  return ok;
}

bool TryStrToInt(const QString& text, int& value) {
  qint64 v = 0;
  if (!TryStrToInt64(text, v) || v < INT_MIN || v > INT_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

bool TryStrToFloat(const QString& text, double& value) {
  const QString t = leadingTrimmed(text);
  if (t.isEmpty()) return false;
  bool ok = false;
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

double GroupedFloat(const QString& text) {
  static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
  const QString t = Trim(text);
  if (!t.contains(u',')) return StrToFloat(t);
  if (grouped.match(t).hasMatch()) return StrToFloat(QString(t).remove(u','));
  throw AppError(NotAFloatText(t));
}

QString NumberNeededText(const QString& what, const QString& text) {
  if (Trim(text).isEmpty()) return QStringLiteral("%1 칸이 비어 있습니다. 숫자를 입력하세요.").arg(what);
  return QStringLiteral("%1 칸에는 숫자만 넣을 수 있습니다: %2").arg(what, Trim(text));
}

QString NumbersOnlyText(const QString& what) { return QStringLiteral("%1 칸에는 숫자만 넣을 수 있습니다.").arg(what); }

QString WholeNumberNeededText(const QString& what, const QString& text) {
  if (Trim(text).isEmpty()) return NumberNeededText(what, text);
  return QStringLiteral("%1 칸에는 정수만 넣을 수 있습니다: %2").arg(what, Trim(text));
}

QString DateNeededText(const QString& what, const QString& text) {
  return QStringLiteral("%1 칸에는 날짜만 넣을 수 있습니다: %2").arg(what, Trim(text));
}

QString CellPlace(int row, const QString& column) {
  return row > 0 ? QStringLiteral("%1행 %2").arg(row).arg(column) : column;
}

int CellInt(const QString& text, const QString& where) {
  int v = 0;
  if (!TryStrToInt(text, v)) throw AppError(WholeNumberNeededText(where, text));
  return v;
}

qint64 CellInt64(const QString& text, const QString& where) {
  qint64 v = 0;
  if (!TryStrToInt64(text, v)) throw AppError(WholeNumberNeededText(where, text));
  return v;
}

int CellGroupedInt(const QString& text, const QString& where) {
  try {
    return GroupedInt(text);
  } catch (const AppError&) {
    throw AppError(WholeNumberNeededText(where, text));
  }
}

double CellFloat(const QString& text, const QString& where) {
  double v = 0;
  if (!TryStrToFloat(text, v)) throw AppError(NumberNeededText(where, text));
  return v;
}

double CellGroupedFloat(const QString& text, const QString& where) {
  try {
    return GroupedFloat(text);
  } catch (const AppError&) {
    throw AppError(NumberNeededText(where, text));
  }
}

int GroupedInt(const QString& text) {
  static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+$"));
  const QString t = Trim(text);
  if (!t.contains(u',')) return StrToInt(t);
  if (grouped.match(t).hasMatch()) return StrToInt(QString(t).remove(u','));
  throw AppError(NotAnIntegerText(t));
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
  if (auto* app = dynamic_cast<const AppError*>(&e)) return app->message();
  return QString::fromUtf8(e.what());
}

QString UnknownErrorText() { return QStringLiteral("알 수 없는 오류가 났습니다."); }

namespace {
UnhandledErrorHandler g_unhandled = nullptr;
}  // namespace

void SetUnhandledErrorHandler(UnhandledErrorHandler handler) { g_unhandled = handler; }

void ShowUnhandledError(const std::exception& e) {
  if (g_unhandled)
    g_unhandled(e);
  else
    Dialogs::error(ExceptionMessage(e));
}
