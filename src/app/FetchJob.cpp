/*
 * Runs a source over items on one worker thread and hands every result to the owner's thread as
 * queued calls. The atomic cancel_ is shared by requests, queued calls and waits: setting it
 * abandons a request, drops queued work not yet run and frees a waiting worker. run() ends by
 * queueing the join and finished().
 */
#include "app/FetchJob.h"

#include <QMetaObject>
#include <algorithm>
#include <limits>

#include "platform/AppError.h"

HttpResponse FetchContext::get(const QByteArray& url) {
  HttpRequest r;
  r.url = url;
  return send(std::move(r));
}

HttpResponse FetchContext::send(HttpRequest request) {
  // Checked first, so a cancel between items ends the next request as cancelled, which run() does
  // not count as a failure.
  if (job_->cancel_.load()) throw HttpError(QStringLiteral("요청이 취소되었습니다."), 0, true);
  request.cancel = &job_->cancel_;
  return Http::send(request);
}

bool FetchContext::cancelled() const { return job_->cancel_.load(); }
void FetchContext::post(std::function<void()> f) { job_->post(std::move(f)); }
void FetchContext::postAndWait(std::function<void()> f) { job_->postAndWait(std::move(f)); }

FetchItems::FetchItems(const QStringList& list) : list_(list) {}

FetchItems FetchItems::range(qint64 first, qint64 last, std::function<QString(qint64)> make) {
  FetchItems items;
  items.first_ = first;
  constexpr quint64 kMost = std::numeric_limits<int>::max();
  const quint64 span = quint64(last) - quint64(first);  // exact when last >= first
  // E.g. first 5, last 7 gives span 2, count 3; last 4 gives 0; a span reaching INT_MAX is capped
  // there, so span + 1 never overflows.
  items.count_ = last < first ? 0 : qint64(span >= kMost ? kMost : span + 1);
  items.make_ = std::move(make);
  return items;
}

qint64 FetchItems::size() const { return count_ < 0 ? list_.size() : count_; }

QString FetchItems::at(qint64 i) const { return count_ < 0 ? list_.at(i) : make_(first_ + i); }

FetchJob::FetchJob(QObject* owner) : QObject(owner) {
  // Without one its results would run as no window's command, and the window could go under them.
  if (!owner) throw AppError(QStringLiteral("결과를 받을 창이 없어 웹 작업을 시작하지 않았습니다."));
}

FetchJob::~FetchJob() {
  cancel();
  stopWorker();
}

bool FetchJob::start(std::unique_ptr<FetchSource> source, FetchItems items) {
  if (running_) return false;
  // Assigning over a joinable std::thread would terminate the program.
  stopWorker();
  Http::loadSettings();
  source_ = std::move(source);
  failures_.clear();
  cancel_.store(false);
  running_ = true;
  worker_ = std::thread([this, items = std::move(items)] { run(items); });
  return true;
}

void FetchJob::cancel() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex so a worker between its wait check and sleeping cannot miss the notify.
    cancel_.store(true);
  }
  wake_.notify_all();
}

QStringList FetchJob::failureLines() const {
  QStringList lines;
  for (const Failure& f : failures_) lines << f.item + QStringLiteral(" : ") + f.error;
  return lines;
}

void FetchJob::stopWorker() {
  if (worker_.joinable()) worker_.join();
}

void FetchJob::post(std::function<void()> f) {
  QMetaObject::invokeMethod(
      this,
      [this, f = std::move(f)] {
        // Checked when the call runs, so work queued before a cancel is dropped.
        if (!cancel_.load()) f();
      },
      Qt::QueuedConnection);
}

void FetchJob::postAndWait(std::function<void()> f) {
  // Shared: after a cancel the wait returns while the queued lambda still holds the flag.
  auto done = std::make_shared<bool>(false);
  post([this, f = std::move(f), done] {
    f();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      *done = true;
    }
    wake_.notify_all();
  });
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait(lock, [&] { return *done || cancel_.load(); });
}

void FetchJob::run(FetchItems items) {
  FetchContext ctx(this);
  const qint64 count = std::min<qint64>(items.size(), std::numeric_limits<int>::max());
  for (int i = 0; i < count && !cancel_.load(); ++i) {
    const int n = i + 1;
    const QString item = items.at(i);
    post([this, n, item] { emit itemStarted(n, item); });
    QString error;
    bool failed = false;
    try {
      source_->fetch(n, item, ctx);
    } catch (const HttpError& e) {
      // A cancelled request ends the item without counting it as failed.
      failed = !e.cancelled();
      error = e.message();
    } catch (const std::exception& e) {
      failed = true;
      error = ExceptionMessage(e);
    }
    if (cancel_.load()) break;
    postAndWait([this, n, item, failed, error] {
      if (failed) {
        failures_.append(Failure{n, item, error});
        emit itemFailed(n, item, error);
      }
      emit itemFinished(n);
    });
  }
  // The end is told even after a cancel, as long as the job lives.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Queued as run()'s last act, so the join waits only for the worker to return; Qt drops
        // this call if the job goes first.
        stopWorker();
        running_ = false;
        emit finished(cancel_.load());
      },
      Qt::QueuedConnection);
}
