// The stock upload as a clerk watches it: behind another station's upload of the same office, and its
// bar at the end.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "platform/Grid.h"
#include "stock/VorevAro.h"
#include "stock/VorevAroLogic.h"
#include "support/ScriptedDialogs.h"
#include "StockBookFixture.h"
#include "StockTestUtil.h"

using namespace StockBook;

namespace {

const QString kLock = QStringLiteral("folioark_stk_ofcA");

// Notes where the bar stood when each message box came up.
class BarAtMessage : public ScriptedDialogs {
 public:
  QPointer<QProgressBar> bar;
  QStringList seen;  // "text @ percent"
  void message(const QString& text, const QString& caption) override {
    seen << QStringLiteral("%1 @ %2").arg(text).arg(bar ? 100 * bar->value() / std::max(1, bar->maximum()) : -1);
    ScriptedDialogs::message(text, caption);
  }
};

class StockUploadWaitTest : public StockTest::OfficeTest {
 protected:
  void SetUp() override {
    OfficeTest::SetUp();
    form_ = new TfrmVorevAro;
    frmVorevAro = form_;
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
    dialogs_.bar = form_->AdvProgressBar1;
  }
  void TearDown() override { delete form_.data(); }
  // Ticked grid rows: stock number, copies, ISBN.
  void Fill(const QList<QStringList>& rows) {
    Grid* g = form_->AdvColumnGrid2;
    g->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
      g->setCell(r, kMngcode, rows[r][0]);
      g->setCell(r, kStock, rows[r][1]);
      g->setCell(r, kIsbn, rows[r][2]);
      g->setChecked(r, true);
    }
  }
  int Stored() { return db().scalar("select count(*) from VorevAro").toInt(); }

  QPointer<TfrmVorevAro> form_;
  BarAtMessage dialogs_;
  StockTest::FixedClock clock_;
};

}  // namespace

TEST_F(StockUploadWaitTest, TheBarEndsWithTheWorkDone) {
  // The last ticked rows have no ISBN: they are skipped, and the work is still all done.
  Fill({{"S-1", "2", "9788932917245"}, {"S-2", "1", ""}, {"S-3", "1", ""}});
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.seen,
            QStringList({"재고저장완료!\r\n3건 중 1건을 저장했습니다.\r\nISBN이 없어 저장하지 않은 행: 2~3번째 행 (2건) @ 100"}));
  EXPECT_EQ(form_->Label5->text(), "신규 1 / 업데이트 0 / skip 2 건");
}

TEST_F(StockUploadWaitTest, BehindAnotherStationsUploadItSaysSoAndGoesOnWhenItEnds) {
  SqlConnection station2("station2", TestDb::params());
  ASSERT_EQ(station2.scalar("select get_lock(:n, 0)", {{":n", kLock}}).toInt(), 1);
  Fill({{"S-1", "2", "9788932917245"}});
  QString shown;
  bool enabled = true;
  // Runs while the upload waits, when the window repaints: the other station's upload then ends.
  QTimer::singleShot(0, form_, [&] {
    shown = form_->Label5->text();
    enabled = form_->isEnabled();
    station2.scalar("select release_lock(:n)", {{":n", kLock}});
  });
  form_->btnElxupupdateClick();
  EXPECT_EQ(shown, "다른 자리에서 이 사무소의 재고를 올리고 있습니다. 기다리는 중… (창을 닫으면 멈춥니다)");
  EXPECT_FALSE(enabled);
  EXPECT_EQ(dialogs_.messages(), QStringList({"재고저장완료!"}));
  EXPECT_EQ(Stored(), 1);
}

TEST_F(StockUploadWaitTest, ClosingTheWindowStopsTheWait) {
  SqlConnection station2("station2", TestDb::params());
  ASSERT_EQ(station2.scalar("select get_lock(:n, 0)", {{":n", kLock}}).toInt(), 1);
  Fill({{"S-1", "2", "9788932917245"}});
  QTimer::singleShot(0, form_, [&] { form_->close(); });
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.messages(), QStringList({"창을 닫아 작업을 멈췄습니다. 아무것도 저장하지 않았습니다."}));
  EXPECT_EQ(Stored(), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(form_);
  // Nothing of the stopped upload holds the office.
  EXPECT_EQ(station2.scalar("select release_lock(:n)", {{":n", kLock}}).toInt(), 1);
  EXPECT_TRUE(db().scalar("select is_used_lock(:n)", {{":n", kLock}}).isNull());
}
