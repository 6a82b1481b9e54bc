#pragma once
// The Naver book search: request addresses, answer reading, result rows and the not-held list file,
// and the two fetch sources (by title, by ISBN) the window's job runs.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "webextract/BookSearchCommon.h"

class FetchSource;

namespace NaverSearch {

// StringGrid1's columns.
enum Column { kNo, kIsbn1, kIsbn2, kTitle, kAuthor, kPublisher, kPubDate, kPrice, kIntro, kImage, kColumnCount };
QStringList GridTitles();

// The key items of ComboBox1: "===========" (no key) and "key1" ... "key11".
QStringList KeyItems();
// The settings key of a key item ("naver/key3"); empty for "===========".
QString KeySetting(const QString& item);

// The service address (requests go to baseUrl + "/search?...") and the chosen key.
using Config = BookSearch::Service;
// The settings (base address and the chosen key); throws AppError naming the file and key when one is
// missing.
Config ConfigFromSettings(const QString& keyItem);

// The word of a title search: trimmed, every blank as "%20".
QString SearchWord(const QString& line);
QString TitleFirstRequest(const Config& c, const QString& word);
// Page p = 0, 1, ... of a title search (p * 100 + 1 is its first hit).
QString TitlePageRequest(const Config& c, const QString& word, int page);
QString IsbnRequest(const Config& c, const QString& isbn);
// What goes on the wire for an address built above: blanks, controls and non-ASCII as UTF-8 "%XX".
QByteArray Wire(const QString& address);
// An address as the on-screen request log shows it: the key masked.
QString Masked(const QString& address);

// total div 100, plus one when total mod 100 is not 0; none for 0 or less.
int PageCount(qint64 total);

struct Answer {
  qint64 total = 0;
  QList<BookSearch::XmlItem> items;
};
// The "channel" of an answer: "total" and the "item" elements. Throws AppError on malformed XML, a
// missing channel or a "total" that is no number.
Answer ReadChannel(const QByteArray& xml);

// The row of one item, from kIsbn1 to kImage (the running number is the window's).
QStringList ResultCells(const BookSearch::XmlItem& item);

// The not-held list file: the title row and every grid row, each as its cells and two empty fields,
// joined by TAB.
QStringList NotHeldLines(const QStringList& titles, const QList<QStringList>& rows);

// The fetch sources of the two modes; rows go to the sink from kIsbn1 on.
std::unique_ptr<FetchSource> TitleSource(const Config& c, BookSearch::Sink sink);
std::unique_ptr<FetchSource> IsbnSource(const Config& c, BookSearch::Sink sink);

}  // namespace NaverSearch
