#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include "app/WorkWindow.h"
#include "platform/AppError.h"
#include "support/ScriptedDialogs.h"
#include "support/WindowEvents.h"

namespace {

// A window whose widgets need more room than any screen gives.
class BigWindow : public WorkWindow {
  Q_OBJECT
 public:
  explicit BigWindow(int minWidth = 3000, int minHeight = 2000) {
    auto* grid = new QGridLayout(this);
    button = new QPushButton(QStringLiteral("저장"), this);
    hiddenLabel = new QLabel(QStringLiteral("숨김"), this);
    hiddenLabel->hide();
    auto* filler = new QLabel(QStringLiteral("내용"), this);
    filler->setMinimumSize(minWidth, minHeight);
    grid->addWidget(filler, 0, 0);
    grid->addWidget(button, 1, 0);
    grid->addWidget(hiddenLabel, 2, 0);
  }
  QPushButton* button;
  QLabel* hiddenLabel;
};

class SmallWindow : public WorkWindow {
  Q_OBJECT
 public:
  SmallWindow() { new QGridLayout(this); }
};

// A window whose button asks a question, as a handler that shows a box and then goes on does.
class AskingWindow : public WorkWindow {
  Q_OBJECT
 public:
  AskingWindow() {
    setAttribute(Qt::WA_DeleteOnClose);
    button = new QPushButton(QStringLiteral("확인"), this);
    connect(button, &QPushButton::clicked, this, &AskingWindow::Ask);
  }
  QPushButton* button;
  std::function<void()> whileAsked = [] {};
  int activations = 0, closes = 0;
  // What the handler found when the question had been answered.
  bool shownAfter = false;
  int activationsAfter = -1;

  void Ask() {
    QTimer::singleShot(0, this, [this] { whileAsked(); });
    Dialogs::question(QStringLiteral("계속할까요?"));
    shownAfter = isVisible();
    activationsAfter = activations;
  }

 protected:
  void FormActivate() override { ++activations; }
  bool FormClose() override { return ++closes, true; }
};

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Closed while its handler's question stands (a handler of the activation the question's loop delivers
// does so), the window agrees at once but goes, and is freed, only when the handler has returned.
TEST(WorkWindowCommands, ACloseAskedDuringAHandlerWaitsForIt) {
  ScriptedDialogs dialogs;
  dialogs.answer(true);
  QPointer<AskingWindow> w = new AskingWindow;
  w->show();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  w->whileAsked = [&] { w->close(); };
  QTest::mouseClick(w->button, Qt::LeftButton);
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->shownAfter);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->closes, 1);
  w->close();  // closed already: FormClose is not asked again
  EXPECT_EQ(w->closes, 1);
  flushDeletes();
  EXPECT_TRUE(w.isNull());

  // A handler called otherwise holds a command of its own.
  dialogs.answer(true);
  w = new AskingWindow;
  w->show();
  w->whileAsked = [&] { w->close(); };
  {
    const WorkWindow::Command running(w);
    w->Ask();
    EXPECT_TRUE(w->shownAfter);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->closing());
  }
  EXPECT_FALSE(w->isVisible());
  flushDeletes();
  EXPECT_TRUE(w.isNull());
}

// The first activation of a window shown without it comes when the next loop runs: within a handler's
// question, the activation handler runs once the handler has returned, and not at all for a window that
// closed meanwhile.
TEST(WorkWindowCommands, AnActivationDuringAHandlerWaitsForIt) {
  ScriptedDialogs dialogs;
  AskingWindow* w = new AskingWindow;
  w->show();  // activated when a loop runs next: the question's
  WindowEvents events(w);
  dialogs.answer(true);
  QTest::mouseClick(w->button, Qt::LeftButton);
  EXPECT_TRUE(events.seen.contains("activate"));
  EXPECT_EQ(w->activationsAfter, 0);
  EXPECT_EQ(w->activations, 1);
  delete w;

  const QPointer<AskingWindow> closing = new AskingWindow;
  closing->show();
  dialogs.answer(true);
  closing->whileAsked = [&] { closing->close(); };
  QTest::mouseClick(closing->button, Qt::LeftButton);
  EXPECT_EQ(closing->activations, 0);
  EXPECT_EQ(closing->closes, 1);
  flushDeletes();
  EXPECT_TRUE(closing.isNull());
}

bool onScreen(const QWidget* w) { return w->screen()->availableGeometry().contains(w->frameGeometry()); }

TEST(WorkWindowFit, AWindowLargerThanTheScreenShrinksAndScrolls) {
  BigWindow w;
  w.resize(3200, 2200);
  w.show();
  EXPECT_TRUE(onScreen(&w));
  auto* scroll = w.findChild<QScrollArea*>(QStringLiteral("WorkWindowScroll"));
  ASSERT_TRUE(scroll);
  // The widgets moved into the scrolled body, the hidden one still hidden.
  EXPECT_TRUE(scroll->widget()->isAncestorOf(w.button));
  EXPECT_TRUE(w.button->isVisible());
  EXPECT_FALSE(w.hiddenLabel->isVisible());
  scroll->ensureWidgetVisible(w.button);
  EXPECT_TRUE(w.button->visibleRegion().boundingRect().isValid());
}

TEST(WorkWindowFit, AWindowWhoseWidgetsFitOnlyShrinks) {
  BigWindow w(200, 100);
  w.resize(4000, 3000);
  w.show();
  EXPECT_TRUE(onScreen(&w));
  EXPECT_FALSE(w.findChild<QScrollArea*>());
  EXPECT_LT(w.width(), 4000);
}

// A failure is shown with the error icon, a confirmation without.
TEST(WorkWindowAct, FailuresCarryTheErrorIcon) {
  ScriptedDialogs dialogs;
  SmallWindow w;
  EXPECT_FALSE(w.act([] { throw AppError(QStringLiteral("디스크 공간이 부족합니다")); }, {}, QStringLiteral("저장실패.\r\r%1")));
  EXPECT_TRUE(w.act([] {}, QStringLiteral("저장 완료")));
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].kind, "error");
  EXPECT_EQ(dialogs.shown[0].text, "저장실패.\r\r디스크 공간이 부족합니다");
  EXPECT_EQ(dialogs.shown[1].kind, "message");
}

TEST(WorkWindowPlaces, RememberedBetweenRunsNotWithinOne) {
  QFile::remove(WorkWindow::placesFile());
  WorkWindow::forgetOpenedThisRun();
  // The client area is remembered, the one place the window system restores as it was (the frame
  // around it is not known before the window shows).
  QRect closedAt;
  {
    auto* w = new SmallWindow;
    w->resize(500, 300);
    w->show();
    w->move(40, 50);
    w->resize(420, 310);
    closedAt = w->geometry();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_NE(closedAt.topLeft(), QPoint(40, 50));  // the platform draws a frame
  EXPECT_EQ(QSettings(WorkWindow::placesFile(), QSettings::IniFormat).value("places/SmallWindow").toString(),
            QStringLiteral("%1,%2,420,310").arg(closedAt.x()).arg(closedAt.y()));
  // Within the same run the next window opens as its command sizes it.
  {
    SmallWindow w;
    w.resize(500, 300);
    w.show();
    EXPECT_EQ(w.size(), QSize(500, 300));
  }
  // A new run: the first window of the class takes the remembered place, kept on the screen.
  WorkWindow::forgetOpenedThisRun();
  {
    SmallWindow w;
    w.resize(500, 300);
    w.show();
    EXPECT_EQ(w.geometry(), closedAt);
    EXPECT_EQ(w.pos(), QPoint(40, 50));
  }
  // Run after run it opens where it was, not a frame's height higher each time.
  for (int run = 0; run < 3; ++run) {
    WorkWindow::forgetOpenedThisRun();
    auto* w = new SmallWindow;
    w->show();
    EXPECT_EQ(w->geometry(), closedAt) << run;
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // A command that opens the class at a size of its own keeps a place of its own.
  WorkWindow::forgetOpenedThisRun();
  {
    auto* w = new SmallWindow;
    w->setPlaceVariant("small");
    w->resize(300, 200);
    w->show();
    EXPECT_EQ(w->size(), QSize(300, 200));
    w->resize(310, 210);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  WorkWindow::forgetOpenedThisRun();
  {
    SmallWindow big;
    big.show();
    EXPECT_EQ(big.size(), QSize(420, 310));
    SmallWindow small;
    small.setPlaceVariant("small");
    small.show();
    EXPECT_EQ(small.size(), QSize(310, 210));
  }
  // A place off the screen now (a smaller screen than last time) is brought back onto it.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QSettings(WorkWindow::placesFile(), QSettings::IniFormat)
      .setValue("places/SmallWindow", QStringLiteral("%1,%2,420,310").arg(screen.right() - 100).arg(screen.bottom() - 50));
  WorkWindow::forgetOpenedThisRun();
  {
    SmallWindow w;
    w.show();
    EXPECT_TRUE(onScreen(&w));
    EXPECT_EQ(w.size(), QSize(420, 310));
  }
}

}  // namespace

#include "test_workwindow.moc"
