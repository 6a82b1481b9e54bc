#pragma once
// The picture-book library's catalogue: its two addresses, the page decoding, the hit count of the
// list page, the record cut from a detail page, the records pasted from another catalogue, and the
// fetch sources of the window's two searches.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "app/FetchJob.h"

namespace ChildLibrary {

// The grid's columns.
enum Column {
  kNo, kTitle, kOrigTitle, kAuthor, kOrigAuthor, kPublisher, kYear, kIsbn, kCallNo, kSubject,
  kPages, kIllus, kSize, kSeries, kPrice, kKdc, kEdition, kColumnCount
};
QStringList GridTitles();

// base: the catalogue's base address ("childlib/base_url"); years as typed, trimmed.
QByteArray ListAddress(const QString& base, const QString& year1, const QString& year2);
QByteArray DetailAddress(const QString& base, const QString& year1, const QString& year2, qint64 offset);

// The page as text (Http::decodePage, CP949 where neither the answer nor the page names a charset),
// with its tags stripped. A page that cannot be decoded throws.
QString PageText(const QByteArray& body, const QByteArray& headerCharset);
// The hit count of a list page's text; empty when no line begins with "검색건수".
QString HitCount(const QString& pageText);
// The record of a detail page's text: 17 cells, column 0 empty.
QStringList ParseRecord(const QString& pageText);
// Records pasted from another library's catalogue (label, tab, value lines): each record ends with
// its "ISBN" line, the last one also at the end of the text. 17 cells each, column 0 empty.
QList<QStringList> ParsePasted(const QStringList& lines);

// The progress text "전체  <total> 건 중   <n>  번째 진행중...".
QString ProgressText(const QString& total, const QString& n);
// The status once a search has read every book, and once it stopped after book n.
QString DoneText(const QString& total);
QString StoppedText(const QString& total, const QString& n);
// The status of a search whose start lies beyond the count, when no run read the range through.
QString NothingToReadText(const QString& start, const QString& total);

// What the sources hand to the window (main thread).
struct Sink {
  std::function<void(const QString& count)> count;                     // the list page's hit count
  std::function<void(const QString& address, qint64 offset)> request;   // before each detail page
  std::function<void(qint64 offset, const QStringList& cells)> record;  // after each detail page
};

struct Query {
  QString base, year1, year2;
};

// The catalogue's sources share the query, the sink and the two page steps.
class CatalogueSource : public FetchSource {
 public:
  CatalogueSource(Query q, Sink sink) : q_(std::move(q)), sink_(std::move(sink)) {}

 protected:
  // The list page's hit count, also handed to sink.count. Time-outs 0: the settings' own.
  QString fetchCount(FetchContext& ctx, int connectMs = 0, int timeoutMs = 0) const;
  // The detail page of one offset: its address to sink.request, its record to sink.record.
  void fetchRecord(FetchContext& ctx, qint64 offset) const;

  Query q_;
  Sink sink_;
};

// One item: the list page.
class CountSource : public CatalogueSource {
 public:
  using CatalogueSource::CatalogueSource;
  void fetch(int, const QString&, FetchContext& ctx) override { fetchCount(ctx); }
};

// Each item an offset.
class DetailSource : public CatalogueSource {
 public:
  using CatalogueSource::CatalogueSource;
  void fetch(int, const QString& item, FetchContext& ctx) override { fetchRecord(ctx, item.toLongLong()); }
};

// The whole job as one item (the start offset): the list page with short time-outs, then every
// offset from the start up to the hit count inclusive.
class WalkSource : public CatalogueSource {
 public:
  using CatalogueSource::CatalogueSource;
  void fetch(int n, const QString& item, FetchContext& ctx) override;
};

}  // namespace ChildLibrary
