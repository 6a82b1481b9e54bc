#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <limits>
#include <memory>

#include "app/FetchJob.h"
#include "app/WorkWindow.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "support/FixtureHttp.h"
#include "support/ScriptedDialogs.h"
#include "support/TestKit.h"

namespace {

class FetchJobTest : public ::testing::Test {
 protected:
  void SetUp() override { web()->clearLog(); }
  static FixtureHttp* web() { return &FixtureHttp::shared(); }
  static bool WaitFor(const std::function<bool()>& done) { return TestKit::WaitUntil(done); }
};

// Fetches <base>/<item> and hands the body to the main thread; records where each step ran.
class PathSource : public FetchSource {
 public:
  PathSource(QString base, QStringList* log, bool wait = false) : base_(std::move(base)), log_(log), wait_(wait) {}
  void fetch(int n, const QString& item, FetchContext& ctx) override {
    if (item.isEmpty()) return;
    const bool onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
    const QByteArray body = ctx.get((base_ + item).toUtf8()).body;
    auto deliver = [log = log_, n, body, onMain] {
      *log << QStringLiteral("%1:%2%3").arg(n).arg(QString::fromUtf8(body).trimmed(),
                                                  onMain ? QStringLiteral(" (fetched on main)") : QString());
      if (QThread::currentThread() != QCoreApplication::instance()->thread()) *log << QStringLiteral("delivered off main");
    };
    if (wait_)
      ctx.postAndWait(deliver);
    else
      ctx.post(deliver);
  }

 private:
  QString base_;
  QStringList* log_;
  bool wait_;
};

// Hands `work` to the main thread for each item and waits until it has run there.
class HandingSource : public FetchSource {
 public:
  explicit HandingSource(std::function<void()> work) : work_(std::move(work)) {}
  void fetch(int, const QString&, FetchContext& ctx) override { ctx.postAndWait(work_); }

 private:
  std::function<void()> work_;
};

}  // namespace

// What a job hands over runs as a command of the window that owns it: a close asked for meanwhile waits
// until the handler has returned, so a box the handler shows (whose loop delivers the close's delete)
// never has the window freed under it.
TEST_F(FetchJobTest, WhatItHandsOverRunsAsACommandOfItsWindow) {
  ScriptedDialogs dialogs;
  QPointer<WorkWindow> w = new WorkWindow;
  w->show();
  bool counted = false, aliveAfterTheBox = false, finished = false;
  auto* job = new FetchJob(w);
  QObject::connect(job, &FetchJob::finished, [&] { finished = true; });
  ASSERT_TRUE(job->start(std::make_unique<HandingSource>([&] {
                           counted = w->commandRunning();
                           w->close();
                           Dialogs::message(QStringLiteral("1건 완료"));
                           aliveAfterTheBox = !w.isNull() && w->isVisible();
                         }),
                         {QStringLiteral("a")}));
  ASSERT_TRUE(WaitFor([&] { return finished || w.isNull(); }));
  EXPECT_TRUE(counted);
  EXPECT_TRUE(aliveAfterTheBox);
  // Closed once the handler returned, the window goes, and its job with it.
  ASSERT_TRUE(WaitFor([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return w.isNull();
  }));
}

// A job is always some window's: one handed no owner is refused before anything runs.
TEST_F(FetchJobTest, AJobHandedNoOwnerIsRefused) {
  try {
    FetchJob job(nullptr);
    ADD_FAILURE() << "a job with no owner was made";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("결과를 받을 창이 없어 웹 작업을 시작하지 않았습니다."));
  }
}

TEST_F(FetchJobTest, WalksTheItemsInOrderAndCountsFailures) {
  QStringList log;
  QObject owner;
  FetchJob job(&owner);
  QObject::connect(&job, &FetchJob::itemStarted, [&](int n, const QString& item) { log << QStringLiteral("start %1 %2").arg(n).arg(item); });
  QObject::connect(&job, &FetchJob::itemFinished, [&](int n) { log << QStringLiteral("end %1").arg(n); });
  QObject::connect(&job, &FetchJob::itemFailed,
                   [&](int n, const QString& item, const QString& e) { log << QStringLiteral("failed %1 %2 %3").arg(n).arg(item, e); });
  int finished = 0;
  bool wasCancelled = true;
  QObject::connect(&job, &FetchJob::finished, [&](bool c) {
    ++finished;
    wasCancelled = c;
  });
  ASSERT_TRUE(job.start(std::make_unique<PathSource>(web()->base(QStringLiteral("http")), &log, true),
                        {QStringLiteral("/plain"), QStringLiteral("/notfound"), QString(), QStringLiteral("/plain")}));
  EXPECT_TRUE(job.isRunning());
  // A second start while the first runs is refused.
  EXPECT_FALSE(job.start(std::make_unique<PathSource>(QString(), &log), {QStringLiteral("/x")}));
  ASSERT_TRUE(WaitFor([&] { return finished > 0; }));
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(wasCancelled);
  EXPECT_FALSE(job.isRunning());
  EXPECT_EQ(log, (QStringList{"start 1 /plain", "1:hello", "end 1", "start 2 /notfound",
                              "failed 2 /notfound 서버가 오류로 응답했습니다: \"HTTP/1.1 404 Not Found\"", "end 2", "start 3 ", "end 3",
                              "start 4 /plain", "4:hello", "end 4"}));
  ASSERT_EQ(job.failures().size(), 1);
  EXPECT_EQ(job.failureLines(), QStringList{"/notfound : 서버가 오류로 응답했습니다: \"HTTP/1.1 404 Not Found\""});
  EXPECT_EQ(web()->targets(), (QByteArrayList{"/http/plain", "/http/notfound", "/http/plain"}));

  // Once finished, the job runs again.
  log.clear();
  ASSERT_TRUE(job.start(std::make_unique<PathSource>(web()->base(QStringLiteral("http")), &log), {QStringLiteral("/plain")}));
  ASSERT_TRUE(WaitFor([&] { return finished == 2; }));
  EXPECT_EQ(log, (QStringList{"start 1 /plain", "1:hello", "end 1"}));
  EXPECT_TRUE(job.failures().isEmpty());
}

TEST_F(FetchJobTest, CancelStopsTheRequestUnderWayAndDeliversNothingMore) {
  QStringList log;
  QObject owner;
  FetchJob job(&owner);
  int finished = 0;
  bool wasCancelled = false;
  QObject::connect(&job, &FetchJob::finished, [&](bool c) {
    ++finished;
    wasCancelled = c;
  });
  ASSERT_TRUE(job.start(std::make_unique<PathSource>(web()->base(QStringLiteral("http")), &log),
                        {QStringLiteral("/plain"), QStringLiteral("/slow"), QStringLiteral("/plain")}));
  ASSERT_TRUE(web()->waitForRequests(2));
  job.cancel();
  ASSERT_TRUE(WaitFor([&] { return finished > 0; }));
  EXPECT_TRUE(wasCancelled);
  EXPECT_TRUE(job.failures().isEmpty());  // a cancel is no failure
  EXPECT_LE(log.size(), 1);
  EXPECT_EQ(web()->targets(), (QByteArrayList{"/http/plain", "/http/slow"}));
}

TEST_F(FetchJobTest, DestroyingARunningJobWaitsForItsWorker) {
  QStringList log;
  QObject owner;
  auto job = std::make_unique<FetchJob>(&owner);
  bool finished = false;
  QObject::connect(job.get(), &FetchJob::finished, [&] { finished = true; });
  ASSERT_TRUE(job->start(std::make_unique<PathSource>(web()->base(QStringLiteral("http")), &log),
                         {QStringLiteral("/slow"), QStringLiteral("/plain")}));
  ASSERT_TRUE(web()->waitForRequests(1));
  job.reset();
  QCoreApplication::processEvents();
  EXPECT_FALSE(finished);
  EXPECT_TRUE(log.isEmpty());
  EXPECT_EQ(web()->targets(), QByteArrayList{"/http/slow"});
}

TEST_F(FetchJobTest, ARangeIsMadeOneItemAtATime) {
  // Two thousand million pages: each address is made when its turn comes, so the run starts at once
  // and a stop after the third costs three.
  QStringList log;
  std::atomic<int> made{0};
  QObject owner;
  FetchJob job(&owner);
  int finished = 0;
  QObject::connect(&job, &FetchJob::itemFinished, [&](int n) {
    if (n == 3) job.cancel();
  });
  QObject::connect(&job, &FetchJob::finished, [&] { ++finished; });
  const FetchItems pages = FetchItems::range(1, 2'000'000'000, [&made](qint64 page) {
    ++made;
    return page % 2 ? QStringLiteral("/plain") : QStringLiteral("/echo");
  });
  EXPECT_EQ(pages.size(), 2'000'000'000);
  EXPECT_EQ(made.load(), 0);
  ASSERT_TRUE(job.start(std::make_unique<PathSource>(web()->base(QStringLiteral("http")), &log, true), pages));
  ASSERT_TRUE(WaitFor([&] { return finished > 0; }));
  EXPECT_EQ(log, (QStringList{"1:hello", "2:echo", "3:hello"}));
  EXPECT_LE(made.load(), 4);

  EXPECT_EQ(FetchItems::range(5, 4).size(), 0);
  EXPECT_EQ(FetchItems::range(7, 9).at(2), "9");
  EXPECT_EQ(FetchItems::range(1, std::numeric_limits<qint64>::max()).size(), std::numeric_limits<int>::max());
}
