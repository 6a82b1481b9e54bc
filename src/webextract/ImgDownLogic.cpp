/*
 * Turns each memo line into a cover file. IsbnOrLine picks the key a store is asked by. A store's
 * target() builds the image address either from the ISBN alone (the ImageHostSource rules) or from
 * a page it fetches first (the Barnes & Noble search and the two Amazon stores).
 * ImgDownSource::fetch then downloads the image into memory and writes it under the folder. The
 * window hears of results only through ctx.post calls to the Sink, so its callbacks run on the
 * posting target rather than on the worker. MakeSource reads each store's hosts from the settings
 * when a run is built, and DeleteZeroByteFiles is the window's clean-up chore.
 */
#include "webextract/ImgDownLogic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "common/Unit4.h"
#include "platform/AppError.h"
#include "platform/FileErrors.h"
#include "platform/Http.h"
#include "platform/ServiceSettings.h"
#include "platform/TextUtil.h"
#include "platform/WholeFile.h"

namespace ImgDown {

namespace {
// The cap on an image body, 20 × 2^20 = 20,971,520 bytes, given to the request as maxBodyBytes;
// pages fetched by page() carry no such cap.
constexpr qint64 kMaxImageBytes = 20LL << 20;
}  // namespace

QString IsbnOrLine(const QString& line) {
  const QString key = IsbnKey(line);
  // Only a key of exactly 10 or 13 characters counts as an ISBN. A line whose key is empty or has
  // another length goes on as the trimmed line, so the store is still asked and the line can still
  // be listed.
  return key.size() == 10 || key.size() == 13 ? key : Trim(line);
}

QString Isbn13Or(const QString& isbn) {
  // Only a 10-character key is looked up. Any other input, and an ISBN-10 whose twin comes back
  // empty, is returned unchanged.
  if (isbn.size() != 10) return isbn;
  const QString twin = IsbnTwinKey(isbn);
  return twin.isEmpty() ? isbn : twin;
}

QString StoreIsbn10(const QString& isbn) {
  // Mirrors Isbn13Or. Only a 13-character key is converted, and an empty twin leaves the ISBN-13
  // as it is rather than producing ten digits of another book.
  if (isbn.size() != 13) return isbn;
  const QString twin = IsbnTwinKey(isbn);
  return twin.isEmpty() ? isbn : twin;
}

QString StoreUrl(const QString& key) {
  // Trailing slashes are dropped because every rule appends a path that starts with "/"; for
  // example, "host//" becomes "host".
  QString url = ServiceSettings::required(QStringLiteral("stores/") + key);
  while (url.endsWith(u'/')) url.chop(1);
  return url;
}


// Every name joined to the folder passes here. Rejecting separators, NUL and the dot names keeps a
// key from pointing above or outside the chosen folder.
bool IsSafeFileKey(const QString& key) {
  return !key.isEmpty() && key != QStringLiteral(".") && key != QStringLiteral("..") && !key.contains(u'/') &&
         !key.contains(u'\\') && !key.contains(QChar(0));
}

QString FileIn(const QString& folder, const QString& name) {
  // An empty folder gives the bare name. "C:\covers\" + "x.jpg" stays "C:\covers\x.jpg", while
  // "covers" becomes "covers/x.jpg".
  if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\')) return folder + name;
  return folder + u'/' + name;
}

QString ImageAddressAfter(const QString& page, const QString& prefix) {
  if (prefix.isEmpty()) return {};
  const qsizetype a = page.indexOf(prefix);
  if (a < 0) return {};
  // Only the first prefix occurrence is tried: if no ".jpg" follows it, the result is empty even
  // when a later occurrence would match.
  const qsizetype b = page.indexOf(QStringLiteral(".jpg"), a + prefix.size());
  if (b < 0) return {};
  // The slice starts at the prefix itself, and b + 4 takes in ".jpg". For example, prefix
  // "H/images/I/" in "…src="H/images/I/ab.jpg"…" gives "H/images/I/ab.jpg".
  return page.mid(a, b + 4 - a);
}

QString ExtractProdImageUrl(const QString& page) {
  static const QRegularExpression re(
      QStringLiteral("(<noscript><div id=\"imageViewerDiv\"><img src=\")(https?://(\\w*.\\w*@)?[-\\w.]+(:\\d+)?(/([\\w/_.]*(\\?\\S+)?)?)?)"
                     "(\" id=\"prodImage\" \\/><\\/div><\\/noscript>)"),
      QRegularExpression::DotMatchesEverythingOption);
  QString last;
  // Every match is walked and only the last one kept, so a page with several viewer blocks yields
  // its final image. Group 2 is the http(s) address inside the img tag.
  QRegularExpressionMatchIterator it = re.globalMatch(page);
  while (it.hasNext()) last = it.next().captured(2);
  return last;
}

QByteArray FetchImage(FetchContext& ctx, const QString& url) {
  HttpRequest r;
  // The address is encoded before sending, so characters a page left raw do not break the request.
  // A failed request propagates from ctx.send.
  r.url = Http::encodeUnsafe(url);
  r.followRedirects = true;
  r.maxBodyBytes = kMaxImageBytes;
  QByteArray body = ctx.send(std::move(r)).body;
  // An empty body is turned into AppError so that fetch lists the ISBN instead of writing a 0-byte
  // file.
  if (body.isEmpty()) throw AppError(QStringLiteral("빈 이미지입니다."));
  return body;
}

void SaveFile(const QString& path, const QByteArray& bytes) { WholeFile::write(path, bytes); }

// ---- the shared loop ----

QString ImgDownSource::page(FetchContext& ctx, const QString& url) {
  HttpRequest r;
  r.url = Http::encodeUnsafe(url);
  r.followRedirects = true;
  return ctx.send(std::move(r)).pageText();
}

void ImgDownSource::listed(FetchContext& ctx, const QString& typed) const {
  // The callback is copied into the posted lambda, so notFound runs where ctx.post delivers it,
  // not on the worker. The line is reported as typed, not as its key.
  ctx.post([f = sink_.notFound, typed] { f(typed); });
}

void ImgDownSource::fetch(int, const QString& line, FetchContext& ctx) {
  // Listed as typed; asked for and named by its key.
  const QString typed = Trim(line);
  const QString isbn = IsbnOrLine(line);
  // A key that cannot name a file is listed at once, before any request is made.
  if (!IsSafeFileKey(isbn)) {
    listed(ctx, typed);
    return;
  }
  Target t;
  QByteArray image;
  try {
    t = target(isbn, ctx);
    // chopped(4) strips ".jpg" so the name check applies to the stem. An empty image address means
    // the store gave no cover.
    if (t.image.isEmpty() || !IsSafeFileKey(t.file.chopped(4))) {
      listed(ctx, typed);
      return;
    }
    // The image is held in memory until the write, so nothing is written unless the whole download
    // succeeded.
    image = FetchImage(ctx, t.image);
  } catch (const HttpError& e) {
    // A cancelled request is rethrown without listing: the clerk's stop must not put the ISBN on
    // the not-found list.
    if (e.cancelled()) throw;
    listed(ctx, typed);
    return;
  } catch (const RunStop&) {
    listed(ctx, typed);
    throw;
  } catch (const AppError&) {
    listed(ctx, typed);
    return;
  }
  try {
    SaveFile(FileIn(folder_, t.file), image);
  } catch (const AppError& e) {
    listed(ctx, typed);
    // Only sources whose fileErrorEndsRun is true (the Kyobo and Aladin aliases) turn a write
    // failure into RunStop carrying the file error's message.
    if (fileErrorEndsRun()) throw RunStop(e.message());
    return;
  }
  // saved is optional and fires only after the write succeeded.
  if (sink_.saved) ctx.post([f = sink_.saved] { f(); });
}

// ---- the stores' rules ----

Target KyoboCoverRule(const QString& typed, const QString& imageHost) {
  const QString i13 = Isbn13Or(typed);
  // The key is passed in as typed. For example, "9781234567897" gives host +
  // "/images/book/large/897/l9781234567897.jpg", and the file is the key + ".jpg".
  return {imageHost + QStringLiteral("/images/book/large/") + i13.right(3) + QStringLiteral("/l") + i13 +
              QStringLiteral(".jpg"),
          typed + QStringLiteral(".jpg")};
}

Target AladinCoverRule(const QString& typed, const QString& imageHost) {
  // The service names its covers by the ISBN-10: an ISBN-13 is asked for by its twin, where it has one.
  return {imageHost + QStringLiteral("/cover/cover/") + StoreIsbn10(typed) + QStringLiteral("_1.jpg"),
          typed + QStringLiteral(".jpg")};
}

Target BestWebBuyCoverRule(const QString& typed, const QString& imageHost) {
  const QString i13 = Isbn13Or(typed);
  // Sub-folder by the last two digits. For example, "9781234567897" gives host +
  // "/muze/books/97/9781234567897.jpg".
  return {imageHost + QStringLiteral("/muze/books/") + i13.right(2) + u'/' + i13 + QStringLiteral(".jpg"),
          typed + QStringLiteral(".jpg")};
}

Target BooklookerCoverRule(const QString& typed, const QString& imageHost) {
  const QString i13 = Isbn13Or(typed);
  // The ISBN-13 is cut 5/2/2/4. For example, "9781234567897" gives "…/isbn/97812/34/56/7897.jpg".
  // The file is named by the ISBN-13, so an ISBN-10 line is saved under its twin.
  return {imageHost + QStringLiteral("/images/cover/isbn/") + i13.mid(0, 5) + u'/' + i13.mid(5, 2) + u'/' +
              i13.mid(7, 2) + u'/' + i13.mid(9, 4) + QStringLiteral(".jpg"),
          i13 + QStringLiteral(".jpg")};
}

QString TBn_img_Thread::searchUrl(const QString& typed, const QString& searchHost) {
  return searchHost + QStringLiteral("/booksearch/isbninquiry.asp?ean=") + Isbn13Or(typed);
}

Target TBn_img_Thread::target(const QString& typed, FetchContext& ctx) {
  const QString path = ExtractBnImagePath(page(ctx, searchUrl(typed, search_)), image_);
  return {path.isEmpty() ? QString() : QStringLiteral("http://") + path, typed + QStringLiteral(".jpg")};
}

QString TAmazon_Eng_img_Thread::productUrl(const QString& isbn10, const QString& storeHost) {
  return storeHost + QStringLiteral("/gp/aw/d/") + isbn10 + QStringLiteral("/ref=mw_dp_img_z?is=l");
}

QString TAmazon_Eng_img_Thread::imagePrefix(const QString& imageHost) { return imageHost + QStringLiteral("/images/I/"); }

Target TAmazon_Eng_img_Thread::target(const QString& typed, FetchContext& ctx) {
  // The image is the first address with the image prefix that ends in ".jpg" on the ISBN-10
  // product page.
  return {ImageAddressAfter(page(ctx, productUrl(StoreIsbn10(typed), store_)), prefix_), typed + QStringLiteral(".jpg")};
}

QString TAmazon_de_img_Thread::imagesUrl(const QString& typed, const QString& storeHost) {
  return storeHost + QStringLiteral("/gp/product/images/") + StoreIsbn10(typed) + u'/';
}

Target TAmazon_de_img_Thread::target(const QString& typed, FetchContext& ctx) {
  QString text;
  try {
    text = page(ctx, imagesUrl(typed, store_));
  } catch (const HttpError& e) {
    if (e.cancelled()) throw;
    // Without the product page the store is taken to be out of reach: the run stops here.
    throw RunStop(e.message());
  }
  // An empty extraction only lists this ISBN; the run goes on.
  return {ExtractProdImageUrl(text), typed + QStringLiteral(".jpg")};
}

QString CoverFileName(Store store, const QString& line) {
  const QString isbn = IsbnOrLine(line);
  if (!IsSafeFileKey(isbn)) return {};
  // Must stay in step with each rule's Target.file; Booklooker's is the only one named by the
  // ISBN-13.
  return (store == Store::Booklooker ? Isbn13Or(isbn) : isbn) + QStringLiteral(".jpg");
}

// Each store's hosts are read here, on the calling thread. US Amazon's image prefix is built once,
// not per ISBN.
std::unique_ptr<FetchSource> MakeSource(Store store, const QString& folder, Sink sink) {
  switch (store) {
    case Store::Kyobo:
      return std::make_unique<TKbImgDown_Source>(folder, std::move(sink), StoreUrl(QStringLiteral("kyobo_image")));
    case Store::Aladin:
      return std::make_unique<TAladdin_img_Thread>(folder, std::move(sink), StoreUrl(QStringLiteral("aladin_image")));
    case Store::BestWebBuy:
      return std::make_unique<TBestWebBuy_image_Thread>(folder, std::move(sink),
                                                        StoreUrl(QStringLiteral("bestwebbuy_image")));
    case Store::BarnesNoble:
      return std::make_unique<TBn_img_Thread>(folder, std::move(sink), StoreUrl(QStringLiteral("bn_search")),
                                              BnImageHost());
    case Store::UsAmazon:
      return std::make_unique<TAmazon_Eng_img_Thread>(
          folder, std::move(sink), StoreUrl(QStringLiteral("amazon_us_web")),
          TAmazon_Eng_img_Thread::imagePrefix(StoreUrl(QStringLiteral("amazon_us_image"))));
    case Store::Booklooker:
      return std::make_unique<TBooklooker_image_Thread>(folder, std::move(sink),
                                                        StoreUrl(QStringLiteral("booklooker_image")));
    case Store::GermanAmazon:
      return std::make_unique<TAmazon_de_img_Thread>(folder, std::move(sink), StoreUrl(QStringLiteral("amazon_de_web")));
  }
  // Reached only for a value outside the enum, giving a null source.
  return {};
}

int DeleteZeroByteFiles(const QString& folder) {
  const QDir dir(folder);
  if (!dir.exists()) return 0;
  int deleted = 0;
  const QFileInfoList entries =
      dir.entryInfoList(QStringList{QStringLiteral("*")}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
  // Only entries directly in the folder are examined, hidden and system files included, with
  // symlinks excluded.
  for (const QFileInfo& f : entries)
    if (f.size() == 0 && QFile::remove(f.absoluteFilePath())) ++deleted;
  return deleted;
}

}  // namespace ImgDown
