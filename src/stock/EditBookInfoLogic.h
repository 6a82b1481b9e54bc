#pragma once
// The order-line book details editor without widgets: the checks, the price as a number and the save.
#include <QString>
#include <optional>

#include "app/FormEdit.h"

class SqlConnection;
struct TLoginContext;

namespace EditBookInfo {

// Columns of the receipt window's line grid that the editor reads and writes back.
enum SourceColumn { kIsbn = 2, kTitle = 12, kAuthor = 13, kPub = 14, kPubdate = 15, kPrice = 18, kIdx = 29 };

// The six boxes as typed.
struct BookInfo {
  QString title, author, pub, pubdate, price, isbn;
};

enum class Field { Title, Author, Pub, Pubdate, Price, Isbn };
struct Problem {
  Field field;
  QString message;
};
// The first box empty once trimmed, in the window's order; then the ISBN's length by its key (10 or 13
// characters, however it was written).
std::optional<Problem> Check(const BookInfo& b);

// A price as typed or as the receipt list shows it ("1,234.00", thousands grouped by commas) as a
// number; AppError for a text that is no number or is below 0.
double PriceValue(const QString& text);

// How many other lines of the login office the edit makes the line the same as, by the order lines'
// declaration (the line's customer and the new ISBN, its key or twin): the edit then asks as the order
// registration's save does. 0 when the edit keeps the line's book or no line has the key.
int SameLines(SqlConnection& db, const TLoginContext& login, const QString& idxText, const BookInfo& b);
QString SameLinesQuestion(const BookInfo& b, int lines);

// The login office's order line with the key as stored: the six values as the receipt lists show them (the
// price with two decimals and thousands grouped), and with loaded the line as this read found it, which a
// save from the editor writes over. Nothing when there is no such line.
std::optional<BookInfo> StoredBook(SqlConnection& db, const TLoginContext& login, const QString& idxText,
                                   FormEdit::Loaded* loaded = nullptr);

// Writes the trimmed texts (the ISBN as its key) to the login office's order line with the key, in one
// transaction, only over the line as the editor loaded it (FormEdit::Save: another station's change since
// is asked about, ask).
// Throws AppError when the key or the price is no number, or no line has the key, naming the line when it
// is another office's, and (ReceivedIsbnText) for a new ISBN on a line whose receipt took copies from the
// stock. sameSeen false (the clerk was told of no line the edit makes it the same as): the save takes the
// order registration's turn and refuses (OrderMng::StoredMeanwhileText) when such a line was stored
// meanwhile.
FormEdit::Written Save(SqlConnection& db, const TLoginContext& login, const QString& idxText, const BookInfo& b,
                       FormEdit::Loaded& loaded, const FormEdit::Ask& ask = {},
                       std::optional<bool> sameSeen = std::nullopt);
QString ReceivedIsbnText();

}  // namespace EditBookInfo
