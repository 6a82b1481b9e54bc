/*
 * Runs three main-menu commands by their handler names while logged in as office haneul at level
 * 9. It checks each opened window's size and title, and that the order history window is hidden on
 * close and shown again by its command rather than rebuilt.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>

#include "shell/MainCommands.h"
#include "stock/DlsMng.h"
#include "stock/NewArrivalbookOrder.h"
#include "stock/NewArrivalbookOrderView.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

namespace {

#ifdef FOLIOARK_HAVE_PORTAL
// The DLS window's openPortal hook is expected to be set exactly when this is true.
constexpr bool kPortalBuilt = true;
#else
constexpr bool kPortalBuilt = false;
#endif

// Looks the command up by handler name and runs it; a missing command, or one with no run
// function, fails the test and names the handler.
void RunMain(const char* handler) {
  const MainCommand* c = FindMainCommand(QLatin1String(handler));
  ASSERT_TRUE(c && c->run) << handler;
  c->run();
}

TEST(InterofficeCommands, OpenTheOrderWindowsAndTheSchoolRegister) {
  ScriptedDialogs dialogs;
  TestDb::ensure();
  TestDb::LoginAs(QStringLiteral("haneul"), QStringLiteral("9"));

  RunMain("N4Click");
  ASSERT_TRUE(frmNewArrivalbookOrder);
  EXPECT_EQ(frmNewArrivalbookOrder->size(), QSize(1334, 870));
  EXPECT_EQ(frmNewArrivalbookOrder->windowTitle(), QStringLiteral("신간도서 주문"));

  // The history hides on close and comes back as it was.
  RunMain("N12Click");
  ASSERT_TRUE(frmNewArrivalbookOrderView);
  QPointer<TfrmNewArrivalbookOrderView> view = frmNewArrivalbookOrderView;
  EXPECT_EQ(view->size(), QSize(1334, 870));
  view->close();
  // Delivers pending deferred deletes, so a window that deleted itself on close would already be
  // gone when the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(view.isNull());
  RunMain("N12Click");
  EXPECT_EQ(frmNewArrivalbookOrderView, view);
  EXPECT_TRUE(view->isVisible());

  RunMain("N14Click");
  ASSERT_TRUE(frmDlsMng);
  EXPECT_EQ(frmDlsMng->size(), QSize(1305, 766));
  EXPECT_EQ(frmDlsMng->windowTitle(), QStringLiteral("DLS [거래처관리]"));
  EXPECT_EQ(static_cast<bool>(frmDlsMng->openPortal), kPortalBuilt);
  EXPECT_EQ(RequiredLevel(*FindMainCommand("N14Click")), 0);

  delete frmNewArrivalbookOrder.data();
  delete view.data();
  delete frmDlsMng.data();
}

}  // namespace
