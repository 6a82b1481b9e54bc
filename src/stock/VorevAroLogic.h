#pragma once
// The stock book without widgets: the stock searches, a stock sheet read into grid rows, the upload
// of grid rows in one of three modes, the deletes, the stock row editor's load and store, and the
// release of one copy from stock. A grid row is a list of 21 cell texts in the window's column order;
// the sheet's column c is grid column c + 1.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "app/FormEdit.h"
#include "app/Panel.h"
#include "app/SameRow.h"
#include "platform/Rows.h"

class SqlConnection;
struct TLoginContext;

namespace StockBook {

enum Column {
  kCheck = 0, kNo = 1, kMngcode = 2, kStock = 3, kGrade = 4, kCategory = 5, kAge = 6, kTitle = 7, kAuthor = 8,
  kPublisher = 9, kIsbn = 10, kCover = 11, kPubdate = 12, kPriceUnit = 13, kPrice = 14, kPriceKrw = 15,
  kKrwRatio = 16, kMaeipRate = 17, kMaeipPrice = 18, kMemo = 19, kIdx = 20, kOffice = 21, kColumnCount = 22
};
const QStringList& Titles();
// The stored column a grid column shows (empty for the check box and the running number).
QString ColumnName(int col);

// --- Search.
struct Criteria {
  bool byIsbn = false;
  QString isbn;
  bool byTitle = false;
  QString title;
  bool byPublisher = false;
  QString publisher;
  bool byPubdate = false;
  QDate pubFrom, pubTo;
};
enum class Field { None, Isbn, Title, Publisher };
struct Problem {
  Field field;
  QString message;
};
// No criterion ticked, or one ticked without its text.
std::optional<Problem> CheckCriteria(const Criteria& c);
// Scoped stock rows that meet the criteria, by key; rows from kMngcode on. With listed, each row as listed
// (what an upload or a delete of the listed row writes over), by its key.
Rows Search(SqlConnection& db, const TLoginContext& login, const Criteria& c, FormEdit::LoadedRows* listed = nullptr);
// Every scoped stock row, by title.
Rows ListAll(SqlConnection& db, const TLoginContext& login, FormEdit::LoadedRows* listed = nullptr);
// The scoped stock row idx as the lists show it (rows from kMngcode on); nothing when there is none.
std::optional<Row> ListedRow(SqlConnection& db, const TLoginContext& login, const QString& idx);

// --- Sheet.
// Grid rows of a stock sheet (titles in row 1): sheet rows without a stock number in column 1 are
// left out; columns 1 to 18 go to grid columns 2 to 19 as read. The row key is never taken from a
// sheet. progress(sheetRow, loaded) after each loaded row. Throws AppError when the file cannot be read.
// unnumbered gets the sheet rows left out that hold a book (an ISBN or a title), so that the clerk is told.
using SheetProgress = std::function<void(int sheetRow, int sheetRows, int loaded)>;
Rows ReadStockSheet(const QString& fileName, const SheetProgress& progress = {}, QList<int>* unnumbered = nullptr);
// What the window says of those rows (sheet rows as the sheet counts them).
QString UnnumberedText(const QList<int>& sheetRows);

// The ISBN a stock row is stored and found under: the key of what the sheet or the clerk wrote; empty for
// a text that holds no number, and for ten characters whose check character is wrong, which are no ISBN:
// taken as an ISBN-10 they would name another book than the one on the shelf.
QString StockIsbn(const QString& written);
// A stock row refused for an ISBN cell whose ten characters are no ISBN.
QString NotAnIsbnText(const QString& where, const QString& text);

// --- Upload.
enum class UploadMode {
  Replace = 0,     // stock and stock number replaced
  Add = 1,         // stock added, stock number replaced
  NumberOnly = 2,  // stock number replaced
};
struct UploadCounts {
  int inserted = 0;
  int updated = 0;
  int skipped = 0;           // rows without ISBN
  std::vector<qint64> idx;  // by row: the key of the stock row it inserted or updated; 0 when skipped
  std::vector<bool> insertedRow;  // by row: it inserted its stock row (else updated one, or was skipped)
};
QString CountsText(const UploadCounts& c);  // "신규 n / 업데이트 n / skip n 건"
// Called after each row that had an ISBN: its index among the rows and the counts so far.
using UploadProgress = std::function<void(int index, const UploadCounts& counts)>;
// Uploads the rows into the login office's stock, in one transaction: an ISBN the office keeps (under its
// key or the key's twin) is updated as the mode says, any other inserted under its key with the upload
// time; a row without a StockIsbn is skipped. The station's open forms and lists that hold an updated stock
// row are told of it ("재고 업로드"). A number that cannot be stored fails the whole
// upload, naming its row's running number; nothing of it stays. Uploads into one office run one at a
// time: behind another station's upload, waiting is called at once and after each further try of a
// second (it stops the wait by throwing); without it, the upload is refused after a minute. With
// inStockSeen (how many of the rows InStock found the clerk was asked about), an upload more of whose rows the office keeps
// by now is refused with StockedMeanwhileText.
UploadCounts Upload(SqlConnection& db, const TLoginContext& login, const Rows& rows, UploadMode mode,
                    const QDateTime& time, const UploadProgress& progress = {},
                    const std::function<void()>& waiting = {}, std::optional<int> inStockSeen = std::nullopt);
// Which rows' books the login office keeps in stock, by the stock table's declaration (probe i is rows[i]):
// under the ISBN's key or its twin; a row without a StockIsbn cannot be looked for.
SameRow::Found InStock(SqlConnection& db, const TLoginContext& login, const Rows& rows);
// The refusal of an upload when another station stocked some of its books meanwhile.
QString StockedMeanwhileText();
// What the window shows while another station uploads into the same office.
QString OtherStationUploadingText();

// A number cell as stored: empty is 0; thousands separators are dropped ("1,234.00" is 1234);
// anything else that is no number throws AppError naming the field (the clerk's words, NumberNeededText).
double NumberValue(const QString& field, const QString& text);
// A price (원화가격, 매입가): as NumberValue, and never below 0. The rates (원화환율, 매입률) are NumberValue.
double MoneyValue(const QString& field, const QString& text);
// The foreign price: as MoneyValue, and a third decimal, which the column cannot keep, throws.
double PriceValue(const QString& field, const QString& text);
// The copies of a stock sheet: a whole number of 0 or more, thousands grouped as in NumberValue ("1,000").
// The stock row editor keeps a sign: the stored stock goes below 0 when receipts take more than it held.
int CopiesValue(const QString& text);

// What the upload wrote of a sheet's row into its stock row (rows[i] with counts.idx[i] and
// counts.insertedRow[i]), as a load of those columns would read it: every column of a row it inserted; the
// stock number, and in Replace the stock, of a row it updated. What a delete of the uploaded row compares.
FormEdit::Loaded UploadedState(const Row& row, qint64 idx, bool inserted, UploadMode mode, const TLoginContext& login);

// --- Rows listed from the table.
// A grid row a list read from the stock table: the row as listed, and its stock as listed.
struct Listed {
  FormEdit::Loaded over;
  QString stock;
};
// The grid columns an upload of a listed row stores in the mode: the stock number, and the stock (but in
// NumberOnly).
QList<int> StoredColumns(UploadMode mode);
// Uploads rows a list read from the table (rows[i] listed as listed[i]) into their own stock rows, by key,
// each over the state its list read (FormEdit::SaveRows), as the mode says: the stock number and, in
// Replace, the row's stock, in Add, the listed stock and the row's (NumberOnly writes no stock). Rows
// another station changed since are named in one question (ask), 아니오 ready, and none of them is written
// on 아니오. Another office's row is refused by name, and a number that cannot be stored fails naming the
// row's running number, before anything is written. A stored row's listed entry becomes the row as
// written.
FormEdit::RowsOutcome UploadListed(SqlConnection& db, const TLoginContext& login, const Rows& rows,
                                   QList<Listed>& listed, UploadMode mode, const FormEdit::Ask& ask = {});
// Deletes the login office's stock rows, each over the state its list showed, as UploadListed writes them.
FormEdit::RowsOutcome DeleteRows(SqlConnection& db, const TLoginContext& login, QList<FormEdit::RowWrite>& rows,
                                 const FormEdit::Ask& ask = {});
// How many stock rows the login office holds, listed or not.
int OfficeRowCount(SqlConnection& db, const TLoginContext& login);
// The wipe's question: how many of the office's rows go, and that rows the list does not show go too.
QString DeleteAllQuestion(int rows);
// Every stock row of the login office, in one transaction, only while the office holds the `told` rows the
// clerk was asked about (counted under their locks); otherwise nothing is deleted and AppError says how many
// it holds now. The number deleted.
int DeleteAll(SqlConnection& db, const TLoginContext& login, int told);

// --- Stock row editor.
// The columns the editor writes, in the order of its update.
const QStringList& EditedColumns();
// The login office's stored row's edited columns as the stock grid shows them; nothing when the row is
// gone or another office's. With loaded, the row as this read found it, which a save writes over.
std::optional<ColumnValues> StoredRow(SqlConnection& db, const TLoginContext& login, const QString& idx,
                                      FormEdit::Loaded* loaded = nullptr);
// Stores the edited values into the login office's row (another office's is refused by name), in one
// transaction, only over the row as the editor loaded it (FormEdit::Save: another station's change since
// is asked about, ask; a row gone throws AppError). The ISBN is stored as its key and must hold a number;
// "재고수량" must be a whole number (below 0 too, as receipts leave it); prices numbers of 0 or more
// (MoneyValue) and rates numbers: a value that is none fails naming the field and the stock grid's row
// (0: none). With sameSeen false (the clerk was told of no other row of the edited ISBN), the login office's
// stock is looked at again in the office's upload turn, and another row of that book stored meanwhile
// refuses the edit with StockedMeanwhileText.
FormEdit::Written SaveRow(SqlConnection& db, const TLoginContext& login, const QString& idx, FormEdit::Loaded& loaded,
                          const ColumnValues& values, int row = 0, std::optional<bool> sameSeen = std::nullopt,
                          const FormEdit::Ask& ask = {});
// Whether another stock row of the login office holds the book of the written ISBN (its key or its twin),
// by the stock table's declaration: the row idx itself never counts. An edit that gives a row such an ISBN
// is asked about first (SameIsbnQuestion).
bool OtherRowHoldsIsbn(SqlConnection& db, const TLoginContext& login, const QString& idx, const QString& isbn);
QString SameIsbnQuestion(const QString& isbn);
// A stock row refused for an ISBN cell that holds no number.
QString NoIsbnText(const QString& where, const QString& text);

// --- Release from stock.
// Takes one copy from the login office's stock row, in one transaction; returns the stock now
// stored (it may go below 0). A row that is not the login office's is a failure. The station's open forms
// and lists that hold the row are told of it ("출고처리").
int ReleaseOneCopy(SqlConnection& db, const TLoginContext& login, const QString& idx);

}  // namespace StockBook
