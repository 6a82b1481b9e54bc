#pragma once
// The holdings check without widgets: which texts a sheet ISBN is searched by, the search in INFO_BOOK,
// and the list of books not held as an ANSI text file beside the workbook.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "platform/Rows.h"

class SqlConnection;

namespace ExcelSearch {

// A LIKE pattern for "begins with text": "!", "%" and "_" escaped with "!" (ESCAPE '!').
QString PrefixPattern(const QString& text);

// The ISBN of a sheet cell: its key (IsbnKey) when that is 13 characters long, or an ISBN-10
// (IsIsbn10); empty otherwise (no ISBN: a fragment such as "979116" would begin half the holdings).
QString SheetIsbn(const QString& cell);

// True when some INFO_BOOK ISBN has the key of the cell's ISBN or its twin as its own key (a qualifier
// after a stored number is ignored, more digits are not); false for a cell that holds no ISBN.
bool IsHeld(SqlConnection& db, const QString& cell);

// The check's closing message: the counts held and not held, and the sheet rows (as Excel numbers them)
// whose cell holds no ISBN, the first 20 of them named.
QString SearchSummary(int found, int missing, const QStringList& noIsbnRows);

// "미복본" beside the workbook, and "미복본_" + yyyy_mm_dd_hh_nn_ss + ".txt" in it.
QString NotHeldFolder(const QString& workbookPath);
QString NotHeldFileName(const QDateTime& t);

// The list as the file holds it: one line per row, each cell without its line feeds and followed by
// a TAB, lines ended by CR LF, in CP949; characters CP949 lacks are written as "?" and counted.
QByteArray NotHeldText(const Rows& rows, int* unmappable = nullptr);

}  // namespace ExcelSearch
