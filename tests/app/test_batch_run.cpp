/*
 * Tests BatchRun, which runs a row loop over a WorkWindow. While the body runs, the window is
 * disabled and can show an overlay and a progress bar. The body marks each row with row() and then
 * done(), skip() or fail(). When the loop ends, by finishing, throwing or closing the window, the
 * window is enabled again. The end callback then turns the tally into the message the dialogs
 * record.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>

#include "app/BatchRun.h"
#include "app/WorkWindow.h"
#include "platform/AppError.h"
#include "support/ScriptedDialogs.h"
#include "support/TestKit.h"

namespace {

class BatchWindow : public WorkWindow {
 public:
  BatchWindow() {
    bar = new QProgressBar(this);
    auto* l = new QVBoxLayout(this);
    l->addWidget(bar);
    resize(400, 300);
  }
  QProgressBar* bar;
};

class BatchRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w = new BatchWindow;
    w->show();
  }
  void TearDown() override { delete w.data(); }
  // The overlay shown over the window, if any.
  QLabel* overlay() const {
    for (QLabel* l : w->findChildren<QLabel*>())
      if (l->isVisible()) return l;
    return nullptr;
  }
  ScriptedDialogs dialogs;
  QPointer<BatchWindow> w;
};

auto End(const QString& doneText) {
  return [doneText](const BatchTally& t) { return BatchRun::EndText(t, doneText); };
}

}  // namespace

// Row i is reported as grid row 10 + i, so the throw at i = 2 names row 12. Only the two rows
// marked done are counted. run returns false.
TEST_F(BatchRunTest, ThirdRowThrowsTheEndMessageNamesItAndTheWindowIsFreeAgain) {
  QStringList seen;
  bool lockedMeanwhile = false, overlayMeanwhile = false;
  BatchRun batch(w);
  batch.progressBar(w->bar).overlay();
  const bool ok = batch.run(5, [&](BatchRun& b) {
    for (int i = 0; i < 5; ++i) {
      b.row(i, 10 + i);  // grid rows 10 to 14
      lockedMeanwhile = !w->isEnabled();
      overlayMeanwhile = overlay() && overlay()->text() == "처리중입니다.....";
      if (i == 2) throw AppError(QStringLiteral("'둘' is not a valid integer value"));
      seen << QString::number(i);
      b.done();
    }
  }, End(QStringLiteral("일괄변환완료")));
  EXPECT_FALSE(ok);
  EXPECT_TRUE(lockedMeanwhile);
  EXPECT_TRUE(overlayMeanwhile);
  EXPECT_EQ(seen, QStringList({"0", "1"}));
  EXPECT_EQ(dialogs.messages(),
            QStringList{"일괄변환완료\r\n\r\n12번째 행에서 오류로 멈췄습니다.\r\n'둘' is not a valid integer value"});
  EXPECT_EQ(batch.tally().done, 2);
  EXPECT_EQ(batch.tally().errorRow, 12);
  EXPECT_TRUE(w->isEnabled());
  EXPECT_EQ(overlay(), nullptr);
}

// Without a grid row, rows are counted from 1: i = 1 is "2번째 행". The end text counts done, skipped
// and failed rows and lists each reason.
TEST_F(BatchRunTest, SkippedAndFailedRowsAreCountedWithTheirReasons) {
  BatchRun batch(w);
  EXPECT_TRUE(batch.run(4, [&](BatchRun& b) {
    for (int i = 0; i < 4; ++i) {
      b.row(i);
      if (i == 1) b.skip(QStringLiteral("ISBN 없음"));
      else if (i == 3) b.fail(QStringLiteral("마크 없음"));
      else b.done();
    }
  }, End(QStringLiteral("저자기호 삽입 완료"))));
  EXPECT_EQ(dialogs.messages(), QStringList{"저자기호 삽입 완료\r\n\r\n2건 처리, 1건 건너뜀, 1건 실패\r\n"
                                            "2번째 행: ISBN 없음\r\n4번째 행: 마크 없음"});
}

// A second run on a window already running is refused with RefusedText, and its body never runs.
TEST_F(BatchRunTest, ASecondStartIsRefused) {
  BatchRun first(w);
  bool inner = false;
  first.run(1, [&](BatchRun& b) {
    b.row(0);
    BatchRun second(w);
    second.run(1, [&](BatchRun&) { inner = true; }, End(QStringLiteral("두번째")));
    b.done();
  }, End(QString()));
  EXPECT_FALSE(inner);
  EXPECT_EQ(dialogs.messages(), QStringList{BatchRun::RefusedText()});
}

// The close is refused while row 2 is worked on. The loop then stops after that row, so 3 of 6
// rows finish. The window is freed by a deferred delete once the batch ends.
TEST_F(BatchRunTest, ClosingStopsAfterTheCurrentRowAndClosesAtTheEnd) {
  QStringList seen;
  BatchRun batch(w);
  const bool ok = batch.run(6, [&](BatchRun& b) {
    for (int i = 0; i < 6; ++i) {
      b.row(i);
      if (i == 2) {
        EXPECT_FALSE(w->close());  // the window stays while the row is worked on
      }
      seen << QString::number(i);
      b.done();
    }
  }, End(QStringLiteral("완료")));
  EXPECT_FALSE(ok);
  EXPECT_EQ(seen, QStringList({"0", "1", "2"}));
  EXPECT_EQ(dialogs.messages(), QStringList{"완료\r\n\r\n창을 닫아 작업을 멈췄습니다. 전체 6건 중 3건을 마쳤습니다."});
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());  // closed and freed once the batch had ended
}

// The bar's value at each row's start equals the rows done so far, and its maximum is the row
// count. With no end callback, no message is shown.
TEST_F(BatchRunTest, ProgressIsPacedAndTheWindowRepaints) {
  BatchRun batch(w);
  batch.progressBar(w->bar);
  QList<int> values;
  batch.run(3, [&](BatchRun& b) {
    for (int i = 0; i < 3; ++i) {
      b.row(i);
      values << w->bar->value();
      QThread::msleep(60);  // longer than the pace: every row shows
      b.done();
    }
  }, {});
  EXPECT_EQ(values, QList<int>({0, 1, 2}));
  EXPECT_EQ(w->bar->maximum(), 3);
  EXPECT_TRUE(dialogs.messages().isEmpty());
}

// A failure that is no std::exception is told in Korean, with the row it was on.
TEST_F(BatchRunTest, AFailureWithoutAMessageIsToldInKorean) {
  // A thrown value that is no std::exception still stops the batch at the row it was on, here row
  // 1, told as "2번째 행".
  BatchRun batch(w);
  EXPECT_FALSE(batch.run(3, [](BatchRun& b) {
    b.row(0);
    b.done();
    b.row(1);
    throw 42;
  }, End(QStringLiteral("완료"))));
  EXPECT_EQ(dialogs.messages(), QStringList{"완료\r\n\r\n2번째 행에서 오류로 멈췄습니다.\r\n알 수 없는 오류가 났습니다."});
}
