#pragma once
// Numbers a clerk types into a box or cell, or a sheet holds, converted by one set of rules: decimal
// only, blanks around the value (pasted cells carry them) ignored, grouping commas taken where the
// value is a price or an amount, and a value that is none refused with the clerk's Korean words,
// naming the box or the row and column.
#include <QString>

// The clerk's words for a box or cell that must hold a number: "<what> 칸에는 숫자만 넣을 수 있습니다:
// <text>", or, with nothing typed, "<what> 칸이 비어 있습니다. 숫자를 입력하세요.".
QString NumberNeededText(const QString& what, const QString& text);
// "<what> 칸에는 숫자만 넣을 수 있습니다." (a key that makes no number refused while typing).
QString NumbersOnlyText(const QString& what);
// The same words where a whole number is needed: "<what> 칸에는 정수만 넣을 수 있습니다: <text>", or the
// empty box's words.
QString WholeNumberNeededText(const QString& what, const QString& text);
// A whole number the column cannot hold: "<what> 칸의 값이 너무 큽니다 (2147483647까지): <text>", or
// "너무 작습니다" below its least value.
QString NumberOutOfRangeText(const QString& what, const QString& text, bool tooLarge, qint64 limit);
// "<what> 칸에는 날짜만 넣을 수 있습니다: <text>".
QString DateNeededText(const QString& what, const QString& text);
// Where a typed or sheet value sits, as those messages name it: "3행 수량" (row as the user counts
// rows; 0: the column alone).
QString CellPlace(int row, const QString& column);

// A whole number: an optional sign and decimal digits ("$12", "1e3", "1.5" are none). Throws AppError
// with the words above for `where`.
int CellInt(const QString& text, const QString& where);
qint64 CellInt64(const QString& text, const QString& where);
// The same, also with its thousands grouped by commas ("1,000"): prices, amounts and fees.
int CellGroupedInt(const QString& text, const QString& where);
// A decimal fraction ("12500", "-1.5", "1.5e3"), and one grouped by commas ("1,234.50").
double CellFloat(const QString& text, const QString& where);
double CellGroupedFloat(const QString& text, const QString& where);

// Quantities, prices, stock counts and fees: CellGroupedInt or CellGroupedFloat that never go below 0
// ("-5" is "<what> 칸의 값이 너무 작습니다 (0부터): -5"). CellPositiveInt also refuses 0 ("(1부터)"): an
// order line's quantity, where a line of none would be an order of nothing.
int CellNonNegativeInt(const QString& text, const QString& where);
int CellPositiveInt(const QString& text, const QString& where);
double CellNonNegativeFloat(const QString& text, const QString& where);

// A whole number or fraction grouped or not, outside a cell: AppError with the platform's English
// words ("'x' is not a valid floating point value").
int GroupedInt(const QString& text);
// GroupedInt without the error: false, and value untouched, when the text is no such number.
bool TryGroupedInt(const QString& text, int& value);
double GroupedFloat(const QString& text);

// True when the text holds nothing but blanks.
bool BlankCell(const QString& text);
// A value left empty counts as 0; any other text goes through `convert` (one of the conversions
// above), so " " is 0 and " 5 " is 5 in every window alike.
template <typename T>
T EmptyIsZero(T (*convert)(const QString&, const QString&), const QString& text, const QString& where) {
  return BlankCell(text) ? T(0) : convert(text, where);
}
