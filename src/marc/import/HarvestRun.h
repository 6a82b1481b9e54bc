#pragma once
// The harvest run without its window: the settings it reads, the fetch source that walks one ISBN
// through the chosen catalogues, and the files it writes (the ISO 2709 download, the not-found list).
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "app/FetchJob.h"
#include "marc/import/HarvestCatalogues.h"
#include "marc/import/MarcUploadFiles.h"

namespace Harvest {

// Where each catalogue answers, and the bound of every request.
struct RunSettings {
  QString base[kTargetCount];  // from the settings key of each catalogue
  int timeoutMs = kDefaultTimeoutMs;
  static constexpr int kDefaultTimeoutMs = 30000;
};
// Reads them (main thread).
RunSettings ReadRunSettings();
// The message for the first checked catalogue without an address, naming the settings file and key;
// empty when every checked one has its address.
QString MissingAddress(const RunSettings& s, const QList<Target>& checked);

// What the run hands to its window (main thread), in order.
struct RunSink {
  std::function<void(const QString& pageText)> page;                 // the page memo
  std::function<void(const Found& record)> found;
  std::function<void(const QString& isbn)> notFound;
  // A request or a page that failed: not the same as "not found there".
  std::function<void(const QString& catalogue, const QString& isbn, const QString& error)> failed;
  std::function<void(bool found)> isbnDone;
};

// One ISBN a line, trimmed, through the checked catalogues in their fixed order until one gives a
// record. A catalogue's failure is handed to the sink, and the next catalogue is asked.
class HarvestSource : public FetchSource {
 public:
  HarvestSource(RunSettings settings, QList<Target> checked, RunSink sink);
  void fetch(int n, const QString& item, FetchContext& ctx) override;

  // The agent text and the accept header every catalogue request carries.
  static QByteArray userAgent();
  static QByteArray acceptHeader();

 private:
  QString get(FetchContext& ctx, const QString& address, bool utf8);

  RunSettings settings_;
  QList<Target> checked_;
  RunSink sink_;
  HttpCookies cookies_;  // kept for the whole run, as the catalogues expect
};

// The checked targets in the run's order.
QList<Target> InRunOrder(QList<Target> checked);

// The download: the records one after the other, then CR LF, in the chosen form.
MarcUpload::ExportBytes DownloadBytes(const QStringList& records, MarcUpload::DownFormat format);
// The not-found list: one ISBN a line, CR LF, in the ANSI code page.
MarcUpload::ExportBytes NotFoundBytes(const QStringList& isbns);
// "[yyyy-mm-dd hh:nn] / 마크추출 실패 : <catalogue> / <isbn> / <error>" for the process log.
QString FailureLogLine(const QDateTime& now, const QString& catalogue, const QString& isbn, const QString& error);

}  // namespace Harvest
