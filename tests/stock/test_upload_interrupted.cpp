#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "app/DM.h"
#include "app/WorkWindow.h"
#include "platform/Grid.h"
#include "platform/SheetWriter.h"
#include "platform/TransactionGate.h"
#include "stock/StockCommon.h"
#include "stock/VorevAro.h"
#include "stock/VorevAroLogic.h"
#include "support/ScriptedDialogs.h"
#include "StockTestUtil.h"

using namespace StockBook;

namespace {

// Another window of the program whose button stores something in a transaction of its own (a reasons
// save, say) on the program's one connection.
class OtherWindow : public WorkWindow {
 public:
  OtherWindow() {
    save = new QPushButton(QStringLiteral("사유저장"), this);
    (new QVBoxLayout(this))->addWidget(save);
    QObject::connect(save, &QPushButton::clicked, this, [this] {
      act([] {
        Stock::InTransaction(Db(), [] {
          Db().exec(QStringLiteral("insert into VorevAro (officecode, isbn, stock) values ('ofcB', 'other', 1)"));
        });
      });
    });
  }
  QPushButton* save;
};

// The click and the key a user gives the other window's button, queued as the window system queues them.
void PostClickAndKey(QPushButton* b) {
  const QPointF at(b->width() / 2.0, b->height() / 2.0);
  QCoreApplication::postEvent(b, new QMouseEvent(QEvent::MouseButtonPress, at, b->mapToGlobal(at), Qt::LeftButton,
                                                 Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(b, new QMouseEvent(QEvent::MouseButtonRelease, at, b->mapToGlobal(at), Qt::LeftButton,
                                                 Qt::NoButton, Qt::NoModifier));
  QCoreApplication::postEvent(b, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
  QCoreApplication::postEvent(b, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
}

class UploadInterruptedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &StockTest::CleanDb();
    StockTest::LoginAs("ofcA");
    form_ = new TfrmVorevAro;
    form_->show();
    other_ = new OtherWindow;
    other_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(other_));
  }
  void TearDown() override {
    delete other_;
    delete form_;
  }
  int Rows(const char* office) {
    return db_->scalar(QStringLiteral("select count(*) from VorevAro where officecode = :o"), {{":o", office}}).toInt();
  }

  SqlConnection* db_ = nullptr;
  TfrmVorevAro* form_ = nullptr;
  OtherWindow* other_ = nullptr;
  ScriptedDialogs dialogs_;
  StockTest::FixedClock clock_;
};

}  // namespace

TEST_F(UploadInterruptedTest, AnotherWindowsActionNeitherCommitsNorJoinsTheUpload) {
  // 150 rows, the 130th of them bad.
  QList<QStringList> sheet{{"재고번호", "재고수량", "등급", "분야", "나이", "도서명", "저자", "출판사", "ISBN13", "표지",
                            "출판년도", "화페단위", "외화가격", "원화가격", "원화환율", "매입률", "매입가", "비고"}};
  for (int i = 1; i <= 150; ++i)
    sheet << QStringList{QStringLiteral("S-%1").arg(i), i == 130 ? QStringLiteral("열 권") : QStringLiteral("2"), "아동",
                         "동화", "7~8", QStringLiteral("책 %1").arg(i), "저자", "출판사",
                         QStringLiteral("979116254%1").arg(i, 4, 10, QLatin1Char('0')), "HC", "2015", "", "", "9800", "",
                         "70", "6860", ""};
  const QString file = TestKit::TempDir() + "/재고150.xlsx";
  SheetWriter::write(file, sheet, {0, 8});
  form_->ReadSheet(file);
  ASSERT_EQ(form_->AdvColumnGrid2->rowCount(), 150);
  form_->AdvColumnGrid2->setAllChecked(true);

  // The user clicks the other window's button and presses its key while the upload runs; a timer of that
  // window tries its statement meanwhile too.
  PostClickAndKey(other_->save);
  QString timerSave;
  QTimer::singleShot(0, other_, [&] {
    timerSave = TestKit::ErrorOf([] { Db().exec(QStringLiteral("insert into VorevAro (officecode) values ('ofcB')")); });
  });
  form_->btnElxupupdateClick();
  QCoreApplication::processEvents();

  EXPECT_EQ(dialogs_.messages(), QStringList{"입력실패.\r\rno 130 : 재고수량 칸에는 정수만 넣을 수 있습니다: 열 권"});
  EXPECT_EQ(Rows("ofcA"), 0);  // the upload stored nothing
  EXPECT_EQ(Rows("ofcB"), 0);  // the other action was refused, and nothing of it ran later
  EXPECT_EQ(timerSave, TransactionGate::foreignStatementText());
  EXPECT_FALSE(TransactionGate::active());

  // Once the upload has ended, the other window works as before.
  QTest::mouseClick(other_->save, Qt::LeftButton);
  EXPECT_EQ(Rows("ofcB"), 1);
}
