/*
 * Reads the per-catalogue base addresses and the request timeout from settings, checks that the
 * chosen catalogues have addresses, and runs one ISBN at a time through them. HarvestSource::fetch
 * walks checked_ in sorted order. It fetches each page through get(), which sends every request
 * through the fetch context with the run's cookie jar and timeout. Results reach the sink only
 * through ctx.post, ending with isbnDone for each ISBN that is not cancelled. The remaining
 * functions build the bytes of the two export files and the failure line of the process log.
 */
#include "marc/import/HarvestRun.h"

#include <algorithm>

#include "platform/Http.h"
#include "platform/Settings.h"
#include "platform/TextCodec.h"
#include "platform/TextUtil.h"

namespace Harvest {

RunSettings ReadRunSettings() {
  RunSettings s;
  Settings& ini = Settings::instance();
  for (const Catalogue* c : Catalogues()) {
    QString base = Trim(ini.value(c->settingsKey()));
    while (base.endsWith(u'/')) base.chop(1);
    s.base[static_cast<int>(c->target())] = base;
  }
  s.timeoutMs = ini.intValue(QStringLiteral("harvest/timeout_ms"), RunSettings::kDefaultTimeoutMs);
  // Zero or a negative value in the settings falls back to the default.
  if (s.timeoutMs <= 0) s.timeoutMs = RunSettings::kDefaultTimeoutMs;
  return s;
}

// Catalogues are checked in the order given, not in run order. A settings key "group/name" is
// named as section [group] and key name, with everything after the first slash taken as the key.
QString MissingAddress(const RunSettings& s, const QList<Target>& checked) {
  for (Target t : checked) {
    if (!s.base[static_cast<int>(t)].isEmpty()) continue;
    const QString key = CatalogueOf(t).settingsKey();
    return QStringLiteral("%1의 주소가 설정되지 않았습니다.\r\n설정 파일 %2 의 [%3] %4 에 주소를 넣어 주세요.")
        .arg(CatalogueOf(t).caption(), Settings::instance().path(), key.section(u'/', 0, 0), key.section(u'/', 1));
  }
  return {};
}

QList<Target> InRunOrder(QList<Target> checked) {
  // Sorting by the Target value fixes the run order and lets unique drop repeats, so {2, 0, 2}
  // becomes {0, 2}.
  std::sort(checked.begin(), checked.end());
  checked.erase(std::unique(checked.begin(), checked.end()), checked.end());
  return checked;
}

HarvestSource::HarvestSource(RunSettings settings, QList<Target> checked, RunSink sink)
    : settings_(std::move(settings)), checked_(InRunOrder(std::move(checked))), sink_(std::move(sink)) {}

QByteArray HarvestSource::userAgent() { return "Mozilla/3.0 (compatible; Indy Library)"; }
QByteArray HarvestSource::acceptHeader() { return "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"; }

QString HarvestSource::get(FetchContext& ctx, const QString& address, bool utf8) {
  HttpRequest r;
  r.url = Http::encodeUnsafe(address);
  r.userAgent = userAgent();
  r.headers.append({QByteArray("Accept"), acceptHeader()});
  // The cookie jar is the member, so cookies set by one request go out with every later request of
  // the run, across ISBNs.
  r.cookies = &cookies_;
  r.connectTimeoutMs = settings_.timeoutMs;
  r.timeoutMs = settings_.timeoutMs;
  const HttpResponse answer = ctx.send(std::move(r));
  // The Library of Congress pages are UTF-8 whatever they declare.
  return Http::decodePage(answer.body, utf8 ? QByteArray("utf-8") : answer.charset);
}

void HarvestSource::fetch(int, const QString& item, FetchContext& ctx) {
  const QString isbn = Trim(item);
  bool found = false;
  for (Target t : checked_) {
    if (found) break;
    const Catalogue& c = CatalogueOf(t);
    try {
      const auto page = c.fetch(settings_.base[static_cast<int>(t)], isbn,
                                [&](const QString& address, bool utf8) { return get(ctx, address, utf8); });
      // No page means this catalogue had nothing to show for the ISBN; that is not reported as a
      // failure, and the next catalogue is asked.
      if (!page) continue;
      if (page->showInMemo) ctx.post([this, text = page->text] { sink_.page(text); });
      if (auto record = c.convert(page->text)) {
        found = true;
        ctx.post([this, r = std::move(*record)] { sink_.found(r); });
      }
    } catch (const HttpError& e) {
      // A cancelled request is rethrown so the run stops, instead of the cancellation being listed
      // as a catalogue failure.
      if (e.cancelled()) throw;
      ctx.post([this, name = c.caption(), isbn, error = e.message()] { sink_.failed(name, isbn, error); });
    } catch (const std::exception& e) {
      ctx.post([this, name = c.caption(), isbn, error = ExceptionMessage(e)] { sink_.failed(name, isbn, error); });
    }
    // Returning here skips the notFound and isbnDone posts for this ISBN.
    if (ctx.cancelled()) return;
  }
  if (!found) ctx.post([this, isbn] { sink_.notFound(isbn); });
  ctx.post([this, found] { sink_.isbnDone(found); });
}

MarcUpload::ExportBytes DownloadBytes(const QStringList& records, MarcUpload::DownFormat format) {
  MarcUpload::ExportBytes out = MarcUpload::IsoFile(records, format);
  // ANSI output ends with a one-byte CR LF. The other forms end with CR and LF each written as a
  // 16-bit little-endian unit, which makes four bytes.
  if (format == MarcUpload::DownFormat::Ansi)
    out.bytes += "\r\n";
  else
    out.bytes += QByteArray("\r\0\n\0", 4);
  return out;
}

MarcUpload::ExportBytes NotFoundBytes(const QStringList& isbns) {
  MarcUpload::ExportBytes out;
  out.bytes = TextCodec::toAnsi(JoinLines(isbns), &out.unmappable);
  return out;
}

QString FailureLogLine(const QDateTime& now, const QString& catalogue, const QString& isbn, const QString& error) {
  return MarcUpload::ProcessLogLine(now, QStringLiteral("마크추출 실패 : ") + catalogue + QStringLiteral(" / ") + isbn +
                                             QStringLiteral(" / ") + error);
}

}  // namespace Harvest
