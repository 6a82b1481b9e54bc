#pragma once
// The extraction jobs: for every ISBN the worker fetches the source's pages, cuts the texts, writes
// them and the cover to their files, and hands each text to the window's grid (Excel runs). One
// source class per store; the list and Excel runs differ only in the ISBNs and the grid hand-over.
#include <QSet>
#include <QString>
#include <array>
#include <functional>

#include "app/FetchJob.h"
#include "webextract/KyoboExtIndexLogic.h"

namespace ExtIndex {

// The choices of one run, taken from the window's page when it starts.
struct JobSettings {
  std::array<bool, kKinds> want{};
  std::array<QString, kKinds> folder;
  FileEncoding encoding = FileEncoding::Ansi;
  QString ext = QStringLiteral("txt");
};

// What the worker hands to its window (main thread).
struct JobSink {
  // The text of a kind for ISBN n ("o" for a saved cover); null on list runs.
  std::function<void(int n, Kind kind, const QString& text)> result;
  // Characters CP949 lacked in a file just written.
  std::function<void(int count)> unmappable;
  // Line n holds no ISBN: nothing was asked for it or written.
  std::function<void(int n, const QString& line)> noIsbn;
};

class TStoreTextJob : public FetchSource {
 public:
  TStoreTextJob(JobSettings settings, JobSink sink) : settings_(std::move(settings)), sink_(std::move(sink)) {}

 protected:
  bool wants(Kind k) const { return settings_.want[k]; }
  // Hands the text to the grid, then writes it to the kind's file; an empty text writes nothing, and
  // neither does a file this run wrote already (the same ISBN twice in the list).
  void store(FetchContext& ctx, int n, const QString& key, Kind kind, const QString& text);
  // Fetches the cover into memory and, when there is one, writes it as key + ".jpg"; a cover that
  // cannot be fetched leaves no file, and one this run wrote already is not fetched again. A file
  // that cannot be written throws.
  void cover(FetchContext& ctx, int n, const QString& key, const QString& url);
  // Fetches a page as text.
  static QString page(FetchContext& ctx, const QString& url, bool followRedirects);
  // The ISBN key of line n; empty for a blank line (passed over) and for a line that holds no ISBN
  // (passed over and told to the window).
  QString keyOf(FetchContext& ctx, int n, const QString& line) const;

 private:
  // The files this run has written, which it never writes again.
  bool wrote(const QString& path) const;
  void markWritten(const QString& path);

  JobSettings settings_;
  JobSink sink_;
  QSet<QString> written_;
};

// The domestic bookstore: one detail page per ISBN, three sections cut from it, the cover from the
// image host.
class TkyoboText_Thread : public TStoreTextJob {
 public:
  TkyoboText_Thread(JobSettings settings, JobSink sink, QString webHost, QString imageHost)
      : TStoreTextJob(std::move(settings), std::move(sink)), web_(std::move(webHost)), image_(std::move(imageHost)) {}
  void fetch(int n, const QString& line, FetchContext& ctx) override;

 private:
  QString web_;
  QString image_;
};

// The foreign bookshop, with the union catalogue (asked at most once per ISBN) for a section the
// bookshop lacks; the cover from the bookshop when it shows a synopsis, else from the product page.
class Tbookshop_Thread : public TStoreTextJob {
 public:
  struct Hosts {
    QString bookshop;
    QString catalogue;
    QString productStore;
    QString productImagePrefix;
  };
  Tbookshop_Thread(JobSettings settings, JobSink sink, Hosts hosts)
      : TStoreTextJob(std::move(settings), std::move(sink)), hosts_(std::move(hosts)) {}
  void fetch(int n, const QString& line, FetchContext& ctx) override;

 private:
  Hosts hosts_;
};

// The job of the target with its addresses from the settings (main thread): 0 the domestic bookstore,
// else the foreign bookshop.
std::unique_ptr<FetchSource> MakeTextJob(int target, JobSettings settings, JobSink sink);

}  // namespace ExtIndex
