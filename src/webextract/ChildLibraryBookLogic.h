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

// The page as text: UTF-8 when the answer's charset or the page names utf-8, else CP949; then with
// its tags stripped.
QString PageText(const QByteArray& body, const QByteArray& charset);
// The hit count of a list page's text; empty when no line begins with "검색건수".
QString HitCount(const QString& pageText);
// The record of a detail page's text: 17 cells, column 0 empty.
QStringList ParseRecord(const QString& pageText);
// Records pasted from another library's catalogue (label, tab, value lines): each record ends with
// its "ISBN" line. 17 cells each, column 0 empty.
QList<QStringList> ParsePasted(const QStringList& lines);

// The progress text "전체  <total> 건 중   <n>  번째 진행중...".
QString ProgressText(const QString& total, const QString& n);

// What the sources hand to the window (main thread).
struct Sink {
  std::function<void(const QString& count)> count;                     // the list page's hit count
  std::function<void(const QString& address, qint64 offset)> request;   // before each detail page
  std::function<void(qint64 offset, const QStringList& cells)> record;  // after each detail page
};

struct Query {
  QString base, year1, year2;
};

// One item: the list page; its hit count goes to sink.count.
class CountSource : public FetchSource {
 public:
  CountSource(Query q, Sink sink) : q_(std::move(q)), sink_(std::move(sink)) {}
  void fetch(int n, const QString& item, FetchContext& ctx) override;

 private:
  Query q_;
  Sink sink_;
};

// Each item an offset: its detail page's record goes to sink.record.
class DetailSource : public FetchSource {
 public:
  DetailSource(Query q, Sink sink) : q_(std::move(q)), sink_(std::move(sink)) {}
  void fetch(int n, const QString& item, FetchContext& ctx) override;

 private:
  Query q_;
  Sink sink_;
};

// The whole job as one item (the start offset): the list page with short time-outs, then every
// offset from the start up to the hit count inclusive.
class WalkSource : public FetchSource {
 public:
  WalkSource(Query q, Sink sink) : q_(std::move(q)), sink_(std::move(sink)) {}
  void fetch(int n, const QString& item, FetchContext& ctx) override;

 private:
  Query q_;
  Sink sink_;
};

}  // namespace ChildLibrary
