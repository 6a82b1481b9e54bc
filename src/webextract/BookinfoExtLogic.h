#pragma once
// The book-information prototype's requests: the bookstore's Korean-book search page for a row's
// title, author and publisher, fetched row after row with every step logged.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "app/FetchJob.h"

namespace BookinfoExt {

enum Column { kNo, kIsbn, kTitle, kSubTitle, kAuthor, kPublisher, kPages, kSize, kPrice, kLowPrice, kLowShop, kColumnCount };
QStringList GridTitles();

// The address as the log shows it: the cells' raw texts after "vPbookNM=", "&vPauthor=", "&vPpubNM=".
QString SearchAddress(const QString& base, const QString& title, const QString& author, const QString& publisher);
// The address as it is sent: percent sequences in a cell are read first, then every value goes
// percent-encoded (UTF-8), so that a title holding "&" or "#" reaches the page whole.
QByteArray SearchRequest(const QString& base, const QString& title, const QString& author, const QString& publisher);

struct Book {
  QString title, author, publisher;
};

// Each item is a row number (from 1) of the books handed in; its log lines go to the window in order:
// the title, the author, the publisher, the address, the page; then the row is done.
class SearchPageSource : public FetchSource {
 public:
  SearchPageSource(QString base, QList<Book> books, std::function<void(const QString& entry)> log,
                   std::function<void(int row)> done)
      : base_(std::move(base)), books_(std::move(books)), log_(std::move(log)), done_(std::move(done)) {}
  void fetch(int n, const QString& item, FetchContext& ctx) override;

 private:
  QString base_;
  QList<Book> books_;
  std::function<void(const QString&)> log_;
  std::function<void(int)> done_;
};

}  // namespace BookinfoExt
