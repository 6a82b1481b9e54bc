/*
 * Runs the per-ISBN work of an extraction in the worker. Each fetch turns a line into an ISBN key,
 * downloads the store's pages and cuts each wanted text with the logic functions; store writes the
 * texts and cover writes the image. Both post results to the window through ctx.post, so the sink
 * callbacks run on the main thread, and only then write files. The written_ set, keyed by cleaned
 * absolute path, stops a run from writing a file twice when an ISBN repeats. MakeTextJob picks the
 * source class and reads its host addresses from the settings before the run starts.
 */
#include "webextract/KyoboExtIndexJobs.h"

#include <QDir>
#include <QFileInfo>

#include "common/Unit4.h"
#include "platform/AppError.h"
#include "platform/Http.h"
#include "platform/ServiceSettings.h"
#include "platform/TextUtil.h"
#include "webextract/ImgDownLogic.h"

namespace ExtIndex {

namespace {
// Makes two spellings of one file the same key in written_, e.g. a relative "out/./x.txt" and its
// absolute form.
QString Absolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }
}  // namespace

bool TStoreTextJob::wrote(const QString& path) const { return written_.contains(Absolute(path)); }

void TStoreTextJob::markWritten(const QString& path) { written_.insert(Absolute(path)); }

void TStoreTextJob::store(FetchContext& ctx, int n, const QString& key, Kind kind, const QString& text) {
  if (text.isEmpty()) return;
  // The text reaches the window before the duplicate check, so on a repeated ISBN every row n
  // still gets its text and only the second file write is skipped.
  if (sink_.result) ctx.post([f = sink_.result, n, kind, text] { f(n, kind, text); });
  const QString file = KindFile(settings_.folder[kind], key, settings_.ext);
  if (wrote(file)) return;
  // The path is marked before writing, so a write that throws still counts as written for the rest
  // of the run.
  markWritten(file);
  // Only the ANSI path can return a nonzero count of characters the encoding could not hold; the
  // count is posted only when positive.
  const int lacking = WriteTextFile(file, text, settings_.encoding);
  if (lacking > 0 && sink_.unmappable) ctx.post([f = sink_.unmappable, lacking] { f(lacking); });
}

void TStoreTextJob::cover(FetchContext& ctx, int n, const QString& key, const QString& url) {
  if (url.isEmpty()) return;
  const QString file = ImgDown::FileIn(Trim(settings_.folder[kCover]), key + QStringLiteral(".jpg"));
  // A cover already written this run is reported as "o" again without a second download, so each
  // row with that ISBN shows it.
  if (wrote(file)) {
    if (sink_.result) ctx.post([f = sink_.result, n] { f(n, kCover, QStringLiteral("o")); });
    return;
  }
  QByteArray image;
  try {
    image = ImgDown::FetchImage(ctx, url);
  } catch (const HttpError& e) {
    // A cancelled request is rethrown so the whole run stops; any other HTTP or application error
    // only leaves this cover out.
    if (e.cancelled()) throw;
    return;
  } catch (const AppError&) {
    return;
  }
  // Marked only after a successful download, so a failed cover is tried again if the ISBN comes
  // back later in the list.
  markWritten(file);
  ImgDown::SaveFile(file, image);
  if (sink_.result) ctx.post([f = sink_.result, n] { f(n, kCover, QStringLiteral("o")); });
}

// The address goes through Http::encodeUnsafe first; the domestic detail page is fetched without
// following redirects, every other page with.
QString TStoreTextJob::page(FetchContext& ctx, const QString& url, bool followRedirects) {
  HttpRequest r;
  r.url = Http::encodeUnsafe(url);
  r.followRedirects = followRedirects;
  return ctx.send(std::move(r)).pageText();
}

QString TStoreTextJob::keyOf(FetchContext& ctx, int n, const QString& line) const {
  // A blank line returns an empty key silently; a non-blank line without an ISBN is also reported
  // with its trimmed text.
  const QString key = IsbnKey(line);
  if (key.isEmpty() && !Trim(line).isEmpty() && sink_.noIsbn)
    ctx.post([f = sink_.noIsbn, n, text = Trim(line)] { f(n, text); });
  return key;
}

void TkyoboText_Thread::fetch(int n, const QString& line, FetchContext& ctx) {
  const QString key = keyOf(ctx, n, line);
  if (key.isEmpty()) return;
  // One detail page serves all three text kinds, and the same barcode builds both the page and the
  // cover address.
  const QString barcode = Barcode(key);
  const QString detail = page(ctx, KyoboDetailUrl(web_, barcode), false);
  for (Kind k : {kContents, kIntro, kReview})
    if (wants(k)) store(ctx, n, key, k, KyoboText(detail, k));
  if (wants(kCover)) cover(ctx, n, key, KyoboCoverUrl(image_, barcode));
}

void Tbookshop_Thread::fetch(int n, const QString& line, FetchContext& ctx) {
  const QString key = keyOf(ctx, n, line);
  if (key.isEmpty()) return;
  const QString isbn13 = Barcode(key);
  // Each kind is looked for on the bookshop search page first; only the kinds it lacks are taken
  // from the catalogue.
  const QString shop = page(ctx, BookshopSearchUrl(hosts_.bookshop, isbn13), true);
  QString catalogue;
  // The catalogue's record page is fetched once, by the first section the bookshop lacks.
  auto record = [&]() -> const QString& {
    // A record page that came back blank is requested again by the next section that needs it.
    if (Trim(catalogue).isEmpty()) {
      // An empty record path, given for no hit or for a link off the catalogue host, makes the
      // record request go to the catalogue host address itself.
      const QString hit = CatalogueRecordPath(page(ctx, CatalogueSearchUrl(hosts_.catalogue, isbn13), true));
      catalogue = page(ctx, hosts_.catalogue + hit, true);
    }
    return catalogue;
  };
  bool synopsis = false;
  // The intro comes first so that synopsis is settled before the cover choice; when the intro is
  // not wanted, synopsis stays false and the cover comes from the product page.
  for (Kind k : {kIntro, kContents, kReview}) {
    if (!wants(k)) continue;
    const bool onShop = BookshopHas(shop, k);
    if (k == kIntro) synopsis = onShop;
    store(ctx, n, key, k, onShop ? BookshopText(shop, k) : CatalogueText(record(), k));
  }
  if (!wants(kCover)) return;
  if (synopsis) {
    cover(ctx, n, key, BookshopCoverUrl(hosts_.bookshop, isbn13));
  } else {
    // The product page is looked up by the ISBN-10 form, and the cover is the image address found
    // after the store's image prefix.
    const QString product =
        page(ctx, ImgDown::TAmazon_Eng_img_Thread::productUrl(ImgDown::StoreIsbn10(isbn13), hosts_.productStore), true);
    cover(ctx, n, key, ImgDown::ImageAddressAfter(product, hosts_.productImagePrefix));
  }
}

std::unique_ptr<FetchSource> MakeTextJob(int target, JobSettings settings, JobSink sink) {
  using ImgDown::StoreUrl;
  // A target of 0 gives the domestic bookstore and any other value the foreign bookshop; all
  // addresses are read here on the calling thread.
  if (target == 0)
    return std::make_unique<TkyoboText_Thread>(std::move(settings), std::move(sink),
                                                ServiceSettings::baseUrl(QStringLiteral("kyobo")),
                                                StoreUrl(QStringLiteral("kyobo_image")));
  Tbookshop_Thread::Hosts hosts{StoreUrl(QStringLiteral("bookshop_web")), StoreUrl(QStringLiteral("catalogue_web")),
                                StoreUrl(QStringLiteral("amazon_us_web")),
                                ImgDown::TAmazon_Eng_img_Thread::imagePrefix(StoreUrl(QStringLiteral("amazon_us_image")))};
  return std::make_unique<Tbookshop_Thread>(std::move(settings), std::move(sink), std::move(hosts));
}

}  // namespace ExtIndex
