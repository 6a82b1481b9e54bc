#pragma once
// The one loop of the web windows: a worker thread walks a list of items and fetches what each needs;
// every result goes over to the main thread, where widgets and SQL live. The job counts and lists the
// items that failed, can be cancelled at any time, refuses a second start while it runs, and when it is
// destroyed (its window closing) it cancels and waits for its worker, so nothing arrives late.
//
// A source holds only what differs between services:
//   class NaverTitleSource : public FetchSource {
//     void fetch(int n, const QString& item, FetchContext& ctx) override {
//       const HttpResponse r = ctx.get(url);            // worker thread
//       ctx.post([rows = parse(r.body), this] { ... });  // main thread, in order
//     }
//   };
//   job->start(std::make_unique<NaverTitleSource>(...), lines);
//
// Items run in lock-step with the main thread: item n+1 begins only after everything item n handed
// over has run there.
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Http.h"

class FetchJob;

// The items of a run: a list, or a range of numbers whose items are made one at a time as the worker
// comes to them, so that a range of any length costs nothing before its first request.
class FetchItems {
 public:
  FetchItems(const QStringList& list);  // NOLINT: a list is the usual case
  FetchItems(std::initializer_list<QString> list) : list_(list) {}
  // first to last, both included (none when last < first); item i is make(first + i). At most
  // INT_MAX items: the job numbers them with an int.
  static FetchItems range(qint64 first, qint64 last,
                          std::function<QString(qint64)> make = [](qint64 n) { return QString::number(n); });
  qint64 size() const;
  QString at(qint64 i) const;

 private:
  FetchItems() = default;
  QStringList list_;
  qint64 first_ = 0, count_ = -1;  // count_ < 0: the list
  std::function<QString(qint64)> make_;
};

// What a source may do from the worker thread.
class FetchContext {
 public:
  // Requests carry the job's cancel flag: cancelling abandons a request under way.
  HttpResponse get(const QByteArray& url);
  HttpResponse send(HttpRequest request);
  bool cancelled() const;
  // Runs f on the main thread after everything handed over before it; the worker goes on at once.
  // Nothing handed over runs once the job is cancelled or gone.
  void post(std::function<void()> f);
  // The same, and waits until f has run there (or the job is cancelled).
  void postAndWait(std::function<void()> f);

 private:
  friend class FetchJob;
  explicit FetchContext(FetchJob* job) : job_(job) {}
  FetchJob* job_;
};

class FetchSource {
 public:
  virtual ~FetchSource() = default;
  // Worker thread: every request one item needs. Widgets and SQL only through ctx.post. Throwing
  // counts the item as failed, with the exception's text; the loop goes on with the next item.
  virtual void fetch(int n, const QString& item, FetchContext& ctx) = 0;
};

class FetchJob : public QObject {
  Q_OBJECT
 public:
  struct Failure {
    int n;
    QString item;
    QString error;
  };

  // owner: the window whose handlers the job's results run (or an object inside it). The job is its child,
  // so that each result it hands over, and each signal it sends, runs as a command of that window (see
  // WorkWindow::Command): the window is never freed under it. A window that keeps the job in a member
  // frees it before its children go. A job handed no owner is refused (AppError).
  explicit FetchJob(QObject* owner);
  ~FetchJob() override;

  // Walks items (n counts from 1) with the source, which the job owns from here on. False, with
  // nothing started, while a run is going on.
  bool start(std::unique_ptr<FetchSource> source, FetchItems items);
  // Stops after the request under way; finished(true) follows. Safe to call at any time.
  void cancel();
  bool isRunning() const { return running_; }
  bool isCancelled() const { return cancel_.load(); }

  // The items that failed in the last run, in order.
  const QList<Failure>& failures() const { return failures_; }
  // "item : error" per failure, one per line (CR LF), for the run log and the closing message.
  QStringList failureLines() const;

 signals:
  // Main thread, before item n's requests.
  void itemStarted(int n, const QString& item);
  // Main thread, after everything item n handed over has run (also when it failed).
  void itemFinished(int n);
  void itemFailed(int n, const QString& item, const QString& error);
  // Main thread, once, at the end of a run (also after a cancel).
  void finished(bool cancelled);

 private:
  friend class FetchContext;
  void run(FetchItems items);
  void post(std::function<void()> f);
  void postAndWait(std::function<void()> f);
  void stopWorker();

  std::unique_ptr<FetchSource> source_;
  std::thread worker_;
  std::atomic<bool> cancel_{false};
  bool running_ = false;
  QList<Failure> failures_;
  std::mutex mutex_;
  std::condition_variable wake_;
};
