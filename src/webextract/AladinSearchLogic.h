#pragma once
// The Aladin book search: request addresses, lookup rows, the catalogue save into BookMng and
// BookMng_category, the selection of held books lacking details, and the fetch sources the window's
// job runs.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

#include "platform/SqlConnection.h"
#include "webextract/BookSearchCommon.h"

class FetchSource;
struct TLoginContext;

namespace AladinSearch {

// AdvColumnGrid1's columns.
enum Column {
  kNo, kIsbn, kIsbn13, kTitle, kSubTitle, kOriginalTitle, kAuthor, kPublisher, kPubDate, kPriceSales,
  kPriceStandard, kPage, kDescription, kToc, kCover, kCategoryId, kCategoryName, kColumnCount
};
QStringList GridTitles();

// RadioGroup1: 0 title, 1 ISBN list, 2 publisher, 3 author.
enum Mode { kByTitle = 0, kByIsbn = 1, kByPublisher = 2, kByAuthor = 3 };

// The service's host (requests go to baseUrl + "/ttb/api/...") and its key.
using Config = BookSearch::Service;
// aladin/base_url and aladin/ttbkey; throws AppError naming the file and key when one is missing.
Config ConfigFromSettings();

QString CountRequest(const Config& c, const QString& word, Mode mode);
// Page i = 1, 2, ... (its first hit is i * 100 - 99).
QString PageRequest(const Config& c, const QString& word, Mode mode, int page);
QString HitLookup(const Config& c, const QString& isbn);
QString ListedLookup(const Config& c, const QString& isbn13);
// A search request or a hit lookup as it goes on the wire (the address encoder); a listed lookup as built.
QByteArray WireEncoded(const QString& address);
QByteArray WireAsBuilt(const QString& address);
QString Masked(const QString& address);

// totalResults div 100, plus one when totalResults mod 100 is not 0.
int PageCount(qint64 totalResults);
// The number in "totalResults" (0 when empty). Throws AppError when the answer has no such element
// (the service's error message, when it sent one, is the text) or when it holds no number.
qint64 TotalResults(const BookSearch::XmlAnswer& a);
BookSearch::XmlAnswer ReadAnswer(const QByteArray& xml);

// "pubDate" in the RSS form as "yyyymmdd"; the empty text when it cannot be read.
QString PubDateYmd(const QString& pubDate);
// Cells 1..16 of a result row from a lookup's item. bookinfo: the "bookinfo" to use (null: none);
// listed: a lookup of a listed ISBN (the item's own "subTitle" counts).
QStringList LookupCells(const BookSearch::XmlItem& item, const QHash<QString, QString>* bookinfo, bool listed);

// ---- catalogue save ----
// The 2nd, 3rd and 4th ">"-separated levels, each trimmed and without blanks; missing ones empty.
std::array<QString, 3> SplitCategory(const QString& text);
enum class Saved { Skipped, NoIsbn, Inserted, CategoriesFilled, Present };
// Saves one grid row (cells 0..16) into BookMng and its category path into BookMng_category. The book is
// looked up by the key of its ISBN13 cell and that key's twin, and stored by the key in thirteen digits.
// A row with an empty ISBN13 cell is skipped, one whose cell holds no ISBN is not stored (NoIsbn).
// Throws AppError on failure (a price that is no whole number among them, named by its row as the grid
// counts rows, 0: the column alone).
Saved SaveCatalogueRow(SqlConnection& db, const TLoginContext& login, const QStringList& cells, const QDateTime& now,
                       int row = 0);

// ---- the list handed to the spreadsheet program ----
// "aladin_yyyy_mm_dd_hh_nn_ss.xlsx" in a new folder of the temporary folder that only this user can
// enter, so that no other user can put a file of their own in its place or read the list. Throws
// AppError when no such folder can be made.
QString PrivateListPath(const QDateTime& now);

// ---- held books lacking details (INFO_BOOK) ----
struct Lacking {
  bool intro = false, authorIntro = false, translatorIntro = false, review = false, excerpt = false,
       authorWords = false, noToc = false, page = false;
  bool any() const { return intro || authorIntro || translatorIntro || review || excerpt || authorWords || noToc || page; }
};
// ComboBox2's kinds: "국내도서", "영미도서", "중국도서", "일본도서", "독일도서".
QStringList KindItems();
struct Statement {
  QString sql;
  Binds binds;
};
Statement LackingDetailsQuery(int kindIndex, const QDate& from, const QDate& to, const Lacking& what);

// ---- fetch sources (rows go to the sink as cells 1..16) ----
// Searches of Memo4's words (title, publisher or author).
std::unique_ptr<FetchSource> WordSource(const Config& c, Mode mode, BookSearch::Sink sink);
// Lookups of Memo1's ISBNs.
std::unique_ptr<FetchSource> IsbnSource(const Config& c, BookSearch::Sink sink);

}  // namespace AladinSearch
