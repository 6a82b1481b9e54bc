#pragma once
// What the two book-search windows share: ISBN list care, the stored not-found words, the run log,
// the output files and the XML reading of the services' answers.
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "app/FetchJob.h"

class SqlConnection;

namespace BookSearch {

// A search service: its base address and the key it is sent.
struct Service {
  QString baseUrl;
  QString key;
};

// What a service's fetch source hands to its window (main thread).
struct Sink {
  std::function<void(const QString& maskedRequest)> requestLogged;
  std::function<void(const QString& rawAnswer)> rawAnswer;  // the source waits until it returns
  std::function<void(const QStringList& cells)> row;        // a result row from column 1 on
  std::function<void(const QString& isbn)> notFound;
};

// The common part of the services' fetch sources: the service, the sink, and the hand-overs.
class ServiceSource : public FetchSource {
 public:
  ServiceSource(Service service, Sink sink) : service_(std::move(service)), sink_(std::move(sink)) {}

 protected:
  void postRequest(FetchContext& ctx, const QString& maskedRequest) const;
  void postRows(FetchContext& ctx, const QList<QStringList>& rows) const;
  void postNotFound(FetchContext& ctx, const QString& isbn) const;

  Service service_;
  Sink sink_;
};

// Every "<b>" and "</b>", letter case ignored.
QString RemoveBold(const QString& text);

// Going down the list, the first line of each ISBN stays; a later line of the same ISBN key or of its
// twin (IsbnTwinKey) goes, however either is written. A line that holds no ISBN goes only after the same
// trimmed text; cs: whether letter case counts there.
QStringList RemoveDuplicateIsbns(const QStringList& lines, Qt::CaseSensitivity cs);
// The lines, then the twin of every line's ISBN that has one, in order.
QStringList AppendIsbnTwins(const QStringList& lines);

// ---- stored not-found words (NOT_SEARCHTALVERN) ----
int StoredWordCount(SqlConnection& db);
// Walks the stored words in registration order: each is handed to onWord (with the number loaded so
// far) and marked as loaded. Returns the number loaded.
int LoadStoredWords(SqlConnection& db, const std::function<void(const QString& word, int loaded)>& onWord);
// Removes every word marked as loaded; returns how many went.
int PurgeStoredWords(SqlConnection& db);

// ---- the run log "result_process.log" in the program folder ----
QString RunLogPath();
// Creates the file empty when it is missing.
void EnsureRunLog(const QString& path);

// ---- output files ----
// The folder `sub` beside the list file (in the current folder when there is no list file).
QString OutputFolder(const QString& listFile, const QString& sub);
// folder + "/" + prefix + "yyyy_mm_dd_hh_nn_ss" + ".txt"
QString StampedFile(const QString& folder, const QString& prefix, const QDateTime& now);

// ---- the services' XML ----
// One element with its direct text children, and each sub-element (e.g. an "item"'s "bookinfo") with
// its own text children.
struct XmlItem {
  QHash<QString, QString> fields;
  QHash<QString, QHash<QString, QString>> children;
  QString field(const QString& name) const { return fields.value(name); }
  bool hasChild(const QString& name) const { return children.contains(name); }
  QString childField(const QString& child, const QString& name) const { return children.value(child).value(name); }
};

// Reads the raw bytes of an answer as they stream by, keeping only what the caller reads: the text
// elements named in `keep` directly under `container` (the root element when container is empty, else
// the root's first child of that name), the same under each of its `itemName` elements, and an item's
// sub-elements named in `keep` with their own text elements named in `keep`. The first element of a
// name counts. Local names are compared, so a default namespace does not matter. Malformed XML, a
// missing container or more than kMaxItems items throws AppError with the reader's message: an answer
// under the body cap then costs little more than its bytes.
inline constexpr int kMaxItems = 1000;
struct XmlAnswer {
  QString rootName;
  QHash<QString, QString> fields;
  QList<XmlItem> items;
  bool has(const QString& name) const { return fields.contains(name); }
};
XmlAnswer ReadAnswer(const QByteArray& xml, const QString& container, const QSet<QString>& keep,
                     const QString& itemName = QStringLiteral("item"));

}  // namespace BookSearch
