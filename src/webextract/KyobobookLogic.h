#pragma once
// The bookstore's new-book lists: the list-page addresses, the three list-page parsers, the list care
// (duplicates, held titles, blank lines), the category table, the list file names, and the fetch
// source that brings the list pages in.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "app/FetchJob.h"

class SqlConnection;

namespace Kyobobook {

// ---- list-page parsers: pure, over the concatenated pages ----
// The 13-digit barcodes beginning with 9 of the pages' barcode fields, each followed by ",".
QString ParseBarcodeIsbns(const QString& pages);
// One line per product link (CR LF after each): mall code, link class and barcode, blank-separated.
QString ParseDetailLinks(const QString& pages);
// The 13-digit numbers of the parent.goProduct calls, each followed by ",".
QString ParseGoProductIsbns(const QString& pages);
// A comma-terminated result as list lines (the trailing comma leaves one empty last line); the empty
// text gives no line.
QStringList CommaLines(const QString& parsed);

// ---- addresses, on the bookstore's base address ("kyobo/base_url") ----
QByteArray CategorySearchAddress(const QString& base, const QString& category, const QString& mall, int page,
                                 int count);
// code empty: every category.
QByteArray NewProductAddress(const QString& base, const QString& code, int page);
// The new-product list has this many pages.
constexpr int kNewProductPages = 25;

// ---- list care ----
// Going down the list, the first of every group of lines of the same ISBN key or twins of each other
// (other lines: the same trimmed text, letter case ignored) stays; the kept lines keep their order.
QStringList DupCheck(const QStringList& lines);
// The same with trimmed lines compared as they are, and no twins.
QStringList DupCheckPlain(const QStringList& lines);
// Lines held in INFO_BOOK under their ISBN key or its twin become empty (positions stay); a line that
// holds no ISBN stays.
QStringList MatchCheck(SqlConnection& db, const QStringList& lines);
// Lines empty after trimming go.
QStringList BlankDelete(const QStringList& lines);

// ---- the category table ----
struct Category {
  const char* box;      // the check box's name
  QString caption;
  QString code;         // sent as the list page's linkClass
  QString word;         // goes into the file name
};
const QList<Category>& Categories();

// ---- list files (in the current folder; <date> is yyyy-MM-dd) ----
// A text the user typed, fit for a file name in the current folder ("/" and "\" become "_").
QString FileWord(const QString& text);
// "인터넷서점(KOR, 복본제거yes)_01_20개_1p~5p.txt"
QString AutoSaveName(const QString& kind, bool removeHeld, const QString& category, const QString& count,
                     const QString& first, const QString& last);
QString IntegratedName(const QDate& d);            // 인터넷서점_통합카테고리isbn<date>.txt
QString StoreIntegratedName(const QDate& d);       // 교보문고_통합카테고리isbn<date>.txt
QString CategoryNewName(const QString& word, const QDate& d, bool withExt);  // 인터넷서점카테고리_<word>_신간_<date>_[.txt]

// ---- fetching ----
// Each item is a list-page address; its page's text goes to the window in order.
class ListPageSource : public FetchSource {
 public:
  explicit ListPageSource(std::function<void(const QString& page)> onPage) : onPage_(std::move(onPage)) {}
  void fetch(int n, const QString& item, FetchContext& ctx) override;

 private:
  std::function<void(const QString&)> onPage_;
  HttpCookies cookies_;  // kept over the pages of one run
};

}  // namespace Kyobobook
