/*
 * Reading numbers from cells typed by a clerk or loaded from a sheet, with messages naming the
 * place of the bad cell. ReadWhole and ReadFloat check the trimmed text against a strict pattern
 * before converting it. CellWhole turns the reason for a whole-number failure into an AppError
 * with the limit in its message. The public Cell functions differ only in whether thousands commas
 * are allowed and in the range they enforce.
 */
#include "platform/CellValues.h"

#include <QRegularExpression>
#include <limits>

#include "platform/AppError.h"
#include "platform/TextUtil.h"

namespace {

enum class Whole { Ok, NotANumber, TooLarge, TooSmall };

// Digits only, ASCII, with an optional sign; grouped: thousands may be split by commas.
const QRegularExpression& WholePattern(bool grouped) {
  static const QRegularExpression plain(QStringLiteral("^[+-]?[0-9]+$"));
  // Commas must group exactly: "1,234,567" matches, "12,34" and "1234,567" do not, and a number
  // without commas is taken as it is.
  static const QRegularExpression commas(QStringLiteral("^[+-]?([0-9]+|[0-9]{1,3}(,[0-9]{3})+)$"));
  return grouped ? commas : plain;
}

// value is written only on Ok and is left unchanged on every failure.
Whole ReadWhole(const QString& text, bool grouped, qint64 least, qint64 most, qint64& value) {
  const QString t = TrimBlanks(text);
  if (!WholePattern(grouped).match(t).hasMatch()) return Whole::NotANumber;
  const bool negative = t.startsWith(u'-');
  bool ok = false;
  // The commas are taken out only after the pattern has accepted the text, so "1,234" becomes
  // 1234.
  const qint64 v = QString(t).remove(u',').toLongLong(&ok, 10);
  // All digits, yet no qint64: beyond every column.
  if (!ok) return negative ? Whole::TooSmall : Whole::TooLarge;
  // With the int limits, "3,000,000,000" gives TooLarge and its message names 2147483647.
  if (v > most) return Whole::TooLarge;
  if (v < least) return Whole::TooSmall;
  value = v;
  return Whole::Ok;
}

qint64 CellWhole(const QString& text, const QString& where, bool grouped, qint64 least, qint64 most) {
  qint64 v = 0;
  switch (ReadWhole(text, grouped, least, most, v)) {
    case Whole::Ok: return v;
    case Whole::TooLarge: throw AppError(NumberOutOfRangeText(where, text, true, most));
    case Whole::TooSmall: throw AppError(NumberOutOfRangeText(where, text, false, least));
    case Whole::NotANumber: break;
  }
  // Reached only for NotANumber; an empty cell gets the "비어 있습니다" wording through
  // WholeNumberNeededText.
  throw AppError(WholeNumberNeededText(where, text));
}

// A fraction in the platform's C form; grouped: its whole part may be split by commas.
bool ReadFloat(const QString& text, bool grouped, double& value) {
  static const QRegularExpression commas(QStringLiteral("^[+-]?[0-9]{1,3}(,[0-9]{3})+(\\.[0-9]*)?$"));
  // The plain form accepts "5.", ".5" and an exponent; the grouped form takes no exponent.
  static const QRegularExpression plain(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
  QString t = TrimBlanks(text);
  if (grouped && commas.match(t).hasMatch())
    t.remove(u',');
  else if (!plain.match(t).hasMatch())
    return false;
  // TryStrToFloat also rejects a value that overflows to infinity, e.g. "1e999".
  return TryStrToFloat(t, value);
}

double CellFraction(const QString& text, const QString& where, bool grouped) {
  double v = 0;
  if (!ReadFloat(text, grouped, v)) throw AppError(NumberNeededText(where, text));
  return v;
}

// The least a quantity, price, stock count or fee may be.
constexpr qint64 kNoneBelow = 0;

constexpr qint64 kIntLeast = std::numeric_limits<int>::min();
constexpr qint64 kIntMost = std::numeric_limits<int>::max();

}  // namespace

QString NumberNeededText(const QString& what, const QString& text) {
  if (TrimBlanks(text).isEmpty()) return QStringLiteral("%1 칸이 비어 있습니다. 숫자를 입력하세요.").arg(what);
  return QStringLiteral("%1 칸에는 숫자만 넣을 수 있습니다: %2").arg(what, TrimBlanks(text));
}

QString NumbersOnlyText(const QString& what) { return QStringLiteral("%1 칸에는 숫자만 넣을 수 있습니다.").arg(what); }

QString WholeNumberNeededText(const QString& what, const QString& text) {
  if (TrimBlanks(text).isEmpty()) return NumberNeededText(what, text);
  return QStringLiteral("%1 칸에는 정수만 넣을 수 있습니다: %2").arg(what, TrimBlanks(text));
}

QString NumberOutOfRangeText(const QString& what, const QString& text, bool tooLarge, qint64 limit) {
  return (tooLarge ? QStringLiteral("%1 칸의 값이 너무 큽니다 (%2까지): %3")
                   : QStringLiteral("%1 칸의 값이 너무 작습니다 (%2부터): %3"))
      .arg(what)
      .arg(limit)
      .arg(TrimBlanks(text));
}

QString DateNeededText(const QString& what, const QString& text) {
  return QStringLiteral("%1 칸에는 날짜만 넣을 수 있습니다: %2").arg(what, Trim(text));
}

QString CellPlace(int row, const QString& column) {
  // Row 0 or below gives the column name alone; row 3 of "가격" gives "3행 가격".
  return row > 0 ? QStringLiteral("%1행 %2").arg(row).arg(column) : column;
}

int CellInt(const QString& text, const QString& where) {
  return static_cast<int>(CellWhole(text, where, false, kIntLeast, kIntMost));
}

qint64 CellInt64(const QString& text, const QString& where) {
  return CellWhole(text, where, false, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

int CellGroupedInt(const QString& text, const QString& where) {
  return static_cast<int>(CellWhole(text, where, true, kIntLeast, kIntMost));
}

int CellNonNegativeInt(const QString& text, const QString& where) {
  return static_cast<int>(CellWhole(text, where, true, kNoneBelow, kIntMost));
}

int CellPositiveInt(const QString& text, const QString& where) {
  // At least 1, so "0" is rejected as too small and its message names 1.
  return static_cast<int>(CellWhole(text, where, true, kNoneBelow + 1, kIntMost));
}

double CellNonNegativeFloat(const QString& text, const QString& where) {
  const double v = CellFraction(text, where, true);
  // Fractions get the same "too small (from 0)" message that whole numbers get.
  if (v < kNoneBelow) throw AppError(NumberOutOfRangeText(where, text, false, kNoneBelow));
  return v == 0 ? 0.0 : v;  // "-0" is 0, not a negative zero
}

double CellFloat(const QString& text, const QString& where) { return CellFraction(text, where, false); }

double CellGroupedFloat(const QString& text, const QString& where) { return CellFraction(text, where, true); }

int GroupedInt(const QString& text) {
  int v = 0;
  // The message shows the trimmed text, not the raw cell.
  if (!TryGroupedInt(text, v)) throw AppError(NotAnIntegerText(TrimBlanks(text)));
  return v;
}

bool TryGroupedInt(const QString& text, int& value) {
  qint64 v = 0;
  if (ReadWhole(text, true, kIntLeast, kIntMost, v) != Whole::Ok) return false;
  value = static_cast<int>(v);
  return true;
}

double GroupedFloat(const QString& text) {
  double v = 0;
  if (!ReadFloat(text, true, v)) throw AppError(NotAFloatText(TrimBlanks(text)));
  return v;
}

bool BlankCell(const QString& text) { return TrimBlanks(text).isEmpty(); }
