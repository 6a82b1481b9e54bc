/*
 * Builds the bookstore search addresses in a readable and a sendable form, and fetches one page
 * for each book row, posting its log lines to the window.
 */
#include "webextract/BookinfoExtLogic.h"

#include <QUrl>

#include "platform/Http.h"

namespace BookinfoExt {

QStringList GridTitles() {
  return {QStringLiteral("번호"), QStringLiteral("isbn"),  QStringLiteral("서명"),     QStringLiteral("부서명"),
          QStringLiteral("저자"), QStringLiteral("출판사"), QStringLiteral("페이지"),   QStringLiteral("크기"),
          QStringLiteral("가격"), QStringLiteral("최저가격"), QStringLiteral("최저업체")};
}

namespace {
const QString kPath = QStringLiteral("/search/SearchKorbookMain.jsp?vPstrCategory=KOR&vPcondition=1&vPbookNM=");

// Any percent sequences in the cell are decoded first and the result is encoded again. "a%20b" is
// sent as "a%20b" and is not encoded twice, while "A&B" becomes "A%26B".
QByteArray Value(const QString& cell) { return QUrl::toPercentEncoding(QUrl::fromPercentEncoding(cell.toUtf8())); }
}  // namespace

QString SearchAddress(const QString& base, const QString& title, const QString& author, const QString& publisher) {
  return base + kPath + title + QStringLiteral("&vPauthor=") + author + QStringLiteral("&vPpubNM=") + publisher;
}

QByteArray SearchRequest(const QString& base, const QString& title, const QString& author, const QString& publisher) {
  return Http::encodeAddress(base + kPath) + Value(title) + "&vPauthor=" + Value(author) + "&vPpubNM=" + Value(publisher);
}

// An item number past the list gives an empty Book. The log lines are posted before the request
// and the page after it, so the window sees them in order. The posted lambdas hold copies of the
// callbacks, not this.
void SearchPageSource::fetch(int n, const QString&, FetchContext& ctx) {
  const Book b = n - 1 < books_.size() ? books_.at(n - 1) : Book{};
  const QString address = SearchAddress(base_, b.title, b.author, b.publisher);
  auto log = log_;
  ctx.post([log, b, address] {
    log(b.title);
    log(b.author);
    log(b.publisher);
    log(address);
  });
  const QString page = ctx.get(SearchRequest(base_, b.title, b.author, b.publisher)).pageText();
  auto done = done_;
  ctx.post([log, done, page, n] {
    log(page);
    done(n);
  });
}

}  // namespace BookinfoExt
