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

#include "app/FormEdit.h"
#include "stock/LineSteps.h"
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

// A saved list: its key, the row key of each row in the order of the rows, and each line as stored
// (what a delete from the grid writes over).
struct SavedList {
  QString key;
  QStringList idx;
  FormEdit::LoadedRows loaded;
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
// login office's, every office's for the maker's office. With listed, each line as listed (what a delete
// from the grid writes over), by its key.
Rows SearchByListName(SqlConnection& db, const TLoginContext& login, const QString& name,
                      FormEdit::LoadedRows* listed = nullptr);

// Among the lines (their keys), the login office's lines whose receipt took copies off the office's stock
// and that have not gone on to the customer: only the receipt's cancel gives those copies back, so such a
// line is not deleted. Each named as the questions name a line ("idx 5 「어린 왕자」").
QStringList HoldingStock(SqlConnection& db, const TLoginContext& login, const QStringList& keys);
QString HoldingStockText(const QStringList& lines);

struct Deleted {
  int lines = 0;         // the lines the delete meant
  QList<int> deleted;    // indexes of the lines deleted
  QList<int> declined;   // changed since they were listed, and the clerk said 아니오
  QList<int> gone;       // deleted elsewhere meanwhile
  QString goneText;      // naming those
  QString refused;       // lines found holding stock copies at a question (HoldingStockText): none of the
                         // lines changed since was deleted
};
// Deletes the login office's lines, each over the state it was listed in (FormEdit::SaveRows): the lines
// another station changed since are named in one question (ask), 아니오 ready, and none of them is deleted
// on 아니오. Another office's line is refused by name, and so is a line holding stock copies
// (HoldingStockText), before anything is deleted; one that a receipt took copies of while the clerk was
// asked is named in `refused`, and none of the changed lines is deleted. A line's `over` moves on as
// SaveRows says. What is compared of each line's steps is the command's (LineSteps::Command::OrderDeleteTicked,
// or OrderDeleteList for a list's delete).
Deleted DeleteLines(SqlConnection& db, const TLoginContext& login, QList<FormEdit::RowWrite>& lines,
                    const FormEdit::Ask& ask = {},
                    LineSteps::Command command = LineSteps::Command::OrderDeleteTicked);
// Deletes the login office's lines of a list (the name trimmed), as DeleteLines: each over the state
// `listed` holds of it where the window listed it, else as it is read now. No line of the list: nothing.
Deleted DeleteList(SqlConnection& db, const TLoginContext& login, const QString& listName,
                   const FormEdit::LoadedRows& listed, const FormEdit::Ask& ask = {});

}  // namespace OrderMng
