#pragma once
// The new published books upload without widgets: a sheet of new books read into grid rows, and the
// ticked rows inserted into the new-book catalogue in one transaction.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "app/SameRow.h"
#include "platform/Rows.h"

class SqlConnection;
struct TLoginContext;

namespace RegBook {

// Grid columns; sheet column c is grid column c.
enum Column {
  kCheck = 0, kNo = 1, kIsbn = 2, kTitle = 3, kAuthor = 4, kPub = 5, kPubdate = 6, kPrice = 7, kAmount = 8,
  kStatus = 9, kIntro = 10, kIndex = 11, kAuthorIntro = 12, kColumnCount = 13
};
const QStringList& Titles();

// Reads the first worksheet (titles in row 1): begin(n) with the number of rows under the title row,
// then row(i, texts) for each of them in order, texts of sheet columns 1 to 12 as a user saw them.
// Throws AppError when the file cannot be read or a cell holds an error (named by its sheet row and
// column title, Stock::SheetCell); the rows handed over before stay handed over.
void ReadBookSheet(const QString& fileName, const std::function<void(int rows)>& begin,
                   const std::function<void(int index, const QStringList& texts)>& row);

// The catalogue row of one grid row (its texts from column 0 on), as the upload binds it: the ISBN as its
// key (empty when it holds no number), title, author and publisher trimmed and cut to 200, 100 and 50
// characters, the date trimmed, price and quantity whole numbers of 0 or more (empty: 0). Throws AppError
// naming the field of a number that is none.
struct Book {
  QString isbn, title, author, pub, pubdate, status, bookintro, bookindex, bookauthorintro;
  int price = 0;
  int amount = 0;
};
Book BookOf(const QStringList& gridRow);

// The rows (by index) whose ISBN holds no number.
QList<int> WithoutIsbn(const Rows& gridRows);
// Which rows' books the login office's catalogue holds already, by the catalogue's declaration (probe i
// is gridRows[i]): under the ISBN's key or its twin.
SameRow::Found HeldRows(SqlConnection& db, const TLoginContext& login, const Rows& gridRows);
// How many of the rows hold an ISBN the login office's catalogue holds already.
int StoredBefore(SqlConnection& db, const TLoginContext& login, const Rows& gridRows);
// The refusal of rows without ISBN, named as `rows`.
QString NoIsbnText(const QString& rows);
// The refusal of an upload when another station stored some of its books meanwhile.
QString StoredMeanwhileText();

// Inserts the rows into BookMng for the login user and office, all with the one registration time,
// in one transaction: a row that fails (naming its "no" cell; a row without ISBN fails) leaves nothing
// of the upload stored.
// With storedSeen (the StoredBefore the clerk was asked about), the catalogue is looked at again under
// its lock, and an upload some more of whose books were stored meanwhile is refused with
// StoredMeanwhileText. progress(i) after each row. Returns the number inserted.
int Upload(SqlConnection& db, const TLoginContext& login, const Rows& gridRows, const QDateTime& regdate,
           const std::function<void(int index)>& progress = {}, std::optional<int> storedSeen = std::nullopt);

}  // namespace RegBook
