/*
 * Builds the search service's request addresses, reads its XML answers and turns them into grid
 * rows and not-held file lines. Each address starts with head(), which carries the key, and goes
 * through Wire before sending and through Masked before display. TitleSearch sends a first
 * request, hands its raw text to the window, derives a page count from its total and fetches each
 * page sorted by date. IsbnSearch sends one request per line and posts either rows or a not-found
 * entry.
 */
#include "webextract/NaverSearchLogic.h"

#include "app/FetchJob.h"
#include "platform/AppError.h"
#include "platform/Http.h"
#include "platform/ServiceSettings.h"
#include "platform/TextUtil.h"
#include "webextract/ImgDownLogic.h"

namespace NaverSearch {

QStringList GridTitles() {
  // The order matches the Column enum, so kNo is index 0 and kImage index 9.
  return {QStringLiteral("번호"), QStringLiteral("ISBN1"), QStringLiteral("ISBN2"), QStringLiteral("서명"),
          QStringLiteral("저자"), QStringLiteral("출판사"), QStringLiteral("출판일"), QStringLiteral("가격"),
          QStringLiteral("책소개"), QStringLiteral("이미지경로")};
}

QStringList KeyItems() {
  QStringList items{QStringLiteral("===========")};
  // Twelve items in all; "key3" sits at index 3.
  for (int i = 1; i <= 11; ++i) items << QStringLiteral("key%1").arg(i);
  return items;
}

QString KeySetting(const QString& item) {
  // Only items beginning with "key" map to a setting, as "naver/key3".
  if (!item.startsWith(QStringLiteral("key"))) return {};
  return QStringLiteral("naver/") + item;
}

Config ConfigFromSettings(const QString& keyItem) {
  Config c;
  c.key = ServiceSettings::required(KeySetting(keyItem));
  c.baseUrl = ServiceSettings::baseUrl(QStringLiteral("naver"));
  return c;
}

// Example: "  a b c " gives "a%20b%20c".
QString SearchWord(const QString& line) { return Trim(line).replace(u' ', QStringLiteral("%20")); }

namespace {
QString head(const Config& c, const QString& query) {
  // Every request starts with base address, key and query; callers add the search field, paging
  // and target.
  return c.baseUrl + QStringLiteral("/search?key=") + c.key + QStringLiteral("&query=") + query;
}
}  // namespace

QString TitleFirstRequest(const Config& c, const QString& word) {
  return head(c, word) + QStringLiteral("&d_titl=") + word + QStringLiteral("&display=") + QStringLiteral("100") +
         QStringLiteral("&start=1&target=book_adv");
}

QString TitlePageRequest(const Config& c, const QString& word, int page) {
  QString url = head(c, word) + QStringLiteral("&d_titl=") + word + QStringLiteral("&display=") + QStringLiteral("100");
  // Page 0 and the general formula both give start=1; page 2 gives start=201. Unlike
  // TitleFirstRequest, these requests add sort=date.
  if (page == 0)
    url += QStringLiteral("&start=1&target=book_adv&sort=date");
  else
    url += QStringLiteral("&start=") + QString::number(page * 100 + 1) + QStringLiteral("&target=book_adv&sort=date");
  return url;
}

QString IsbnRequest(const Config& c, const QString& isbn) {
  return head(c, isbn) + QStringLiteral("&d_isbn=") + isbn + QStringLiteral("&display=") + QStringLiteral("100") +
         QStringLiteral("&start=1&target=book_adv");
}

QByteArray Wire(const QString& address) { return Http::encodeUnsafe(address); }

QString Masked(const QString& address) { return Http::maskQuery(address, {QStringLiteral("key")}); }

int PageCount(qint64 total) {
  // Example: 250 gives 2 + 1 = 3 pages, 200 gives 2, and 0 or less gives none.
  if (total <= 0) return 0;
  return int(total / 100 + (total % 100 != 0 ? 1 : 0));
}

Answer ReadChannel(const QByteArray& xml) {
  static const QSet<QString> keep{QStringLiteral("total"),     QStringLiteral("title"),   QStringLiteral("isbn"),
                                  QStringLiteral("author"),    QStringLiteral("publisher"), QStringLiteral("pubdate"),
                                  QStringLiteral("price")};
  // Only the fields in keep are read; the other fields of each item are dropped.
  const BookSearch::XmlAnswer a = BookSearch::ReadAnswer(xml, QStringLiteral("channel"), keep);
  if (!a.has(QStringLiteral("total"))) throw AppError(QStringLiteral("응답 XML에 \"total\" 요소가 없습니다."));
  Answer out;
  const QString total = Trim(a.fields.value(QStringLiteral("total")));
  // A "total" that does not parse as a 64-bit integer throws, naming the text.
  if (!TryStrToInt64(total, out.total)) throw AppError(QStringLiteral("응답 XML의 \"total\" 값이 숫자가 아닙니다: ") + total);
  out.items = a.items;
  return out;
}

QStringList ResultCells(const BookSearch::XmlItem& item) {
  using BookSearch::RemoveBold;
  const QString isbn = item.field(QStringLiteral("isbn"));
  QString isbn1 = isbn, isbn2;
  // An isbn field with a blank is split: "A B" puts A into ISBN1 and B into ISBN2; without a blank
  // the whole text goes to ISBN1 and ISBN2 stays empty.
  if (isbn.contains(u' ')) {
    const QStringList parts = isbn.split(u' ');
    isbn1 = parts.value(0);
    isbn2 = parts.value(1);
  }
  // RemoveBold is applied to title, author and publisher only; the last two cells, intro and
  // image, stay empty.
  return {isbn1,
          isbn2,
          RemoveBold(item.field(QStringLiteral("title"))),
          RemoveBold(item.field(QStringLiteral("author"))),
          RemoveBold(item.field(QStringLiteral("publisher"))),
          item.field(QStringLiteral("pubdate")),
          item.field(QStringLiteral("price")),
          QString(),
          QString()};
}

QStringList NotHeldLines(const QStringList& titles, const QList<QStringList>& rows) {
  auto line = [](QStringList cells) {
    while (cells.size() < kColumnCount) cells << QString();
    cells = cells.mid(0, kColumnCount);
    cells << QString() << QString();
    return cells.join(u'\t');
  };
  QStringList out{line(titles)};
  for (const QStringList& r : rows) out << line(r);
  return out;
}

namespace {

QList<QStringList> Rows(const Answer& a) {
  QList<QStringList> rows;
  for (const BookSearch::XmlItem& item : a.items) rows << ResultCells(item);
  return rows;
}

class TitleSearch : public BookSearch::ServiceSource {
 public:
  using ServiceSource::ServiceSource;
  void fetch(int, const QString& line, FetchContext& ctx) override {
    // Blank lines send no request and post nothing.
    if (Trim(line).isEmpty()) return;
    const QString word = SearchWord(line);
    const QString first = TitleFirstRequest(service_, word);
    // The log gets the masked form, so the key is not shown.
    postRequest(ctx, Masked(first));
    const HttpResponse r = ctx.get(Wire(first));
    // postAndWait holds this fetch until the raw answer has been handed on.
    ctx.postAndWait([f = sink_.rawAnswer, raw = r.text()] { f(raw); });
    // Only the first answer's total sets the page count; its items are not posted, and rows come
    // from the page requests, starting with page 0.
    const int pages = PageCount(ReadChannel(r.body).total);
    for (int p = 0; p < pages; ++p) postRows(ctx, Rows(ReadChannel(ctx.get(Wire(TitlePageRequest(service_, word, p))).body)));
  }
};

class IsbnSearch : public BookSearch::ServiceSource {
 public:
  using ServiceSource::ServiceSource;
  void fetch(int, const QString& line, FetchContext& ctx) override {
    // Empty lines are skipped without a not-found entry.
    if (Trim(line).isEmpty()) return;
    // Asked by its key however it is written; a line that holds no ISBN goes as it stands.
    const QString isbn = ImgDown::IsbnOrLine(line);
    const Answer a = ReadChannel(ctx.get(Wire(IsbnRequest(service_, isbn))).body);
    // A total of 0 or less posts the searched text as not found; otherwise every item becomes a
    // row.
    if (a.total <= 0)
      postNotFound(ctx, isbn);
    else
      postRows(ctx, Rows(a));
  }
};

}  // namespace

std::unique_ptr<FetchSource> TitleSource(const Config& c, BookSearch::Sink sink) {
  // Each factory moves the sink into a new source.
  return std::make_unique<TitleSearch>(c, std::move(sink));
}
std::unique_ptr<FetchSource> IsbnSource(const Config& c, BookSearch::Sink sink) {
  return std::make_unique<IsbnSearch>(c, std::move(sink));
}

}  // namespace NaverSearch
