/*
 * Tests TransactionGate against the test database. While a TransactionGuard is open, a second
 * begin is refused with a fixed message, and a statement on the same connection sent from an event
 * handler is refused, while another connection still works. Input posted to a button is held back
 * during the transaction, and the button counts clicks once it ends. The fixture empties the table
 * gate_t before each test; the guards here end without a commit, so their rows are gone
 * afterwards.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/SqlConnection.h"
#include "platform/TransactionGate.h"
#include "support/TestDb.h"
#include "support/TestKit.h"

namespace {

class TransactionGateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &TestDb::ensure();
    // Each test starts with the table empty, so Count reflects only that test's rows.
    db().exec(QStringLiteral("create table if not exists gate_t (n int primary key) engine=InnoDB"));
    db().exec(QStringLiteral("delete from gate_t"));
    button_.setText(QStringLiteral("저장"));
    QObject::connect(&button_, &QPushButton::clicked, [this] { ++clicks_; });
    button_.show();
    // The button must be exposed on screen, or posted input would not produce clicks.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button_));
  }
  SqlConnection& db() { return *db_; }
  int Count() { return db().scalar(QStringLiteral("select count(*) from gate_t")).toInt(); }
  // A click and a space key, as the window system would deliver them, queued for the next pump.
  void PostClickAndKey() {
    // The middle of the button, so the press and release land inside it and count as a click.
    const QPointF at(button_.width() / 2.0, button_.height() / 2.0);
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
      QCoreApplication::postEvent(&button_, new QMouseEvent(t, at, button_.mapToGlobal(at), Qt::LeftButton,
                                                            t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                            Qt::NoModifier));
    // Key events go to the focused widget, so the space press and release only click the button
    // while it has focus.
    button_.setFocus();
    for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
      QCoreApplication::postEvent(&button_, new QKeyEvent(t, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
  }

  SqlConnection* db_ = nullptr;
  QPushButton button_;
  int clicks_ = 0;
};

}  // namespace

TEST_F(TransactionGateTest, ANestedTransactionIsRefusedAndTheOpenOneGoesOn) {
  {
    TransactionGuard outer(db());
    db().exec(QStringLiteral("insert into gate_t values (1)"));
    // ErrorOf returns the message of the thrown error; the open transaction must survive the
    // refused begin.
    EXPECT_EQ(TestKit::ErrorOf([&] { db().transaction(); }), SqlConnection::nestedTransactionText());
    EXPECT_EQ(SqlConnection::nestedTransactionText(),
              "이미 진행 중인 트랜잭션이 있어 새 트랜잭션을 시작할 수 없습니다. 진행 중인 작업이 끝난 뒤 다시 실행하세요.");
    EXPECT_TRUE(db().inTransaction());
    db().exec(QStringLiteral("insert into gate_t values (2)"));
  }  // rolled back: the refused begin committed nothing
  EXPECT_EQ(Count(), 0);
  // Once the guard is gone, the gate no longer reports itself active.
  EXPECT_FALSE(TransactionGate::active());
}

TEST_F(TransactionGateTest, WhileATransactionIsOpenInputWaitsOutsideAndHandlersCannotJoinIt) {
  SqlConnection other(QStringLiteral("gate_other"), TestDb::params());  // another station
  QString refused, otherStation;
  {
    TransactionGuard tx(db());
    db().exec(QStringLiteral("insert into gate_t values (1)"));
    PostClickAndKey();
    // A timer of another window that would store something meanwhile.
    QTimer::singleShot(0, [&] {
      refused = TestKit::ErrorOf([&] { db().exec(QStringLiteral("insert into gate_t values (2)")); });
      otherStation = TestKit::ErrorOf([&] { other.exec(QStringLiteral("select 1")); });
    });
    // pump runs the queued events under the gate: the timer fires, but the click and the key stay
    // held.
    TransactionGate::pump();
    QCoreApplication::processEvents();  // even a loop that takes input leaves the clicks out
    EXPECT_EQ(clicks_, 0);
    EXPECT_EQ(refused, TransactionGate::foreignStatementText());
    // The other connection is not part of the transaction, so its statement runs; ErrorOf reports
    // "<no error>" when nothing is thrown.
    EXPECT_EQ(otherStation, "<no error>");
    db().exec(QStringLiteral("insert into gate_t values (3)"));  // the work itself goes on
  }
  // Rows 1 and 3 were rolled back with the guard, and row 2 was never stored.
  EXPECT_EQ(Count(), 0);

  // Afterwards the same input works again.
  PostClickAndKey();
  QCoreApplication::processEvents();
  // Two clicks, one from the mouse and one from the space key, means the input held during the
  // transaction was not delivered afterwards.
  EXPECT_EQ(clicks_, 2);
  EXPECT_EQ(TestKit::ErrorOf([&] { db().exec(QStringLiteral("insert into gate_t values (4)")); }), "<no error>");
  // Outside any transaction, row 4 stays stored.
  EXPECT_EQ(Count(), 1);
}
