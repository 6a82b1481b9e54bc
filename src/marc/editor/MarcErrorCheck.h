#pragma once
// The KORMARC check of a book record: a plain-text report, one finding a line, each line ended by CR LF.
// Pure: no database, file, window or global state. The record edit form and the download work bench
// call it and only show the report.
#include <QString>

// The record in the on-screen form (or the tagged text form), lines joined by CR LF, CR or LF. Each line
// of a checked tag is tested against its rules (indicators, subfields present and filled, the ISBD mark
// and the blank before a subfield, field and record marks found twice) by its own values, and every line
// with text after its field end (which a save joins into the field) is named by its tag and place; the
// report ends with the required tags (020, 056, 082, 090, 245, 260, 300) the record lacks. Returns the
// empty text when there is no finding. Changes nothing.
QString MarcErrorCheck(const QString& recordText);
// The same check of a record in the tagged text form as it stands: no "▼", "▲" or "↔" in it is taken for a
// mark (the editors and the work bench read their memos into this form first). A data field with data
// outside its subfields (MarcLines::DataOutsideSubfields) is named by its tag and line, a field without a
// subfield only when its tag's own rules name no subfield missing.
QString MarcErrorCheckOfText(const QString& text);

// How often SubStr occurs in Text from the 1-based position Start on, overlapping occurrences counted.
// An empty SubStr or Text, or a Start outside Text, gives 0.
int CountSubStr(const QString& Text, const QString& SubStr, int Start);
