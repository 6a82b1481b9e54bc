#pragma once
// Order registration without widgets: sheet rows to grid rows, the stock check, the save of an
// order list, the list-name search and the deletes. A grid row is a list of 25 cell texts in the
// window's column order (column 0, the check box, holds no text).
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "app/SameRow.h"
#include "platform/Rows.h"

class SqlConnection;
class NamedLock;
struct TLoginContext;

namespace OrderMng {

enum Column {
  kCheck = 0, kNo = 1, kSuseonum = 2, kJumuncom = 3, kGrade = 4, kBaljucom = 5, kStocknum = 6,
  kOrderjong = 7, kAmount = 8, kTitle = 9, kAuthor = 10, kPub = 11, kCover = 12, kPubdate = 13,
  kIsbn = 14, kPriceUnit = 15, kPrice = 16, kPriceWon = 17, kCategory = 18, kMaeipRate = 19,
  kMaeipPrice = 20, kStockMark = 21, kStockAmount = 22, kListName = 23, kIdx = 24, kOffice = 25,
  kColumnCount = 26
};

const QStringList& Titles();

// Grid row r (counted from 1) from the cells of a sheet row (sheet column 1 first). Sheet columns
// 1 to 19 fill grid columns 2 to 20; empty copies cells read "1", an empty foreign price "0.00".
QStringList SheetRowToGridRow(const QStringList& sheetCells, int rowNumber);

// Every office's supplier names, in key order.
QStringList SupplierNames(SqlConnection& db);

// The login office's stock row of an ISBN (under its key or its twin, the first stored): its stock number
// and copies, or the mark "재고아님" and "0" when the office keeps no stock number for it.
struct StockCheck {
  QString mark;
  QString amount;
};
StockCheck CheckStock(SqlConnection& db, const TLoginContext& login, const QString& isbn);

// What the login office's order lines already hold of rows about to be saved, by the order lines'
// declaration (probe i is rows[i]): a line of the same customer and the row's ISBN (its key, or its twin),
// or, for a row without an ISBN, of the same customer and title; a row with neither cannot be looked for.
SameRow::Found StoredBefore(SqlConnection& db, const TLoginContext& login, const std::vector<QStringList>& rows);
// The failure of a save that finds, once its turn came, lines stored meanwhile by another station.
QString StoredMeanwhileText();
// Takes the login office's turn at storing order lines: each station's look at the stored lines holds
// until its own lines are in.
void TakeSaveTurn(NamedLock& lock);
QString SaveTurnName(const TLoginContext& login);

// A saved list: its key, and the row key of each row in the order of the rows.
struct SavedList {
  QString key;
  QStringList idx;
};
// Saves the rows as one order list of the login office and user, in one transaction: every row or
// none. Throws AppError naming the row (by its "no" cell) and, for a cell that is not a number where a
// number is stored, the column; copies must be 1 or more and prices 0 or more (an empty price is 0); a
// server's error is quoted after the row. The ISBN is stored as its key. onRow(done) after each row.
// Stations of one office save in turn; with storedSeen (how many of the rows StoredBefore found when the
// clerk was asked), rows found stored meanwhile beyond it are refused with StoredMeanwhileText and nothing
// is saved.
SavedList SaveOrderList(SqlConnection& db, const TLoginContext& login, const std::vector<QStringList>& rows,
                        const QString& listName, const std::function<void(int)>& onRow = {},
                        std::optional<int> storedSeen = std::nullopt);

// Lines whose list name contains the text, as grid rows with their office (kNo left for the grid): the
// login office's, every office's for the maker's office.
Rows SearchByListName(SqlConnection& db, const TLoginContext& login, const QString& name);

// Deletes one saved line of the login office by the key text of its grid row, in its own transaction;
// throws when the text is not a key, when no line has it, and naming the line when it is another
// office's.
void DeleteLine(SqlConnection& db, const TLoginContext& login, const QString& idxCell);

// Deletes the login office's lines of a list, in one transaction; the number of lines deleted.
int DeleteList(SqlConnection& db, const TLoginContext& login, const QString& listName);

}  // namespace OrderMng
