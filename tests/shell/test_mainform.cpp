/*
 * Drives the main form TfrmMain and its command table under chosen logins, and checks what they
 * show and do. It covers which menu items each admin level sees, the captions, tags and order of
 * the shipped menu, and which items are bound to commands and enabled. It also covers how the
 * menu/layout setting picks the shipped or complete layout, the caption with its version,
 * single-instance command windows, the exit command, and KillProcess on processes of one name.
 * Each form test fills the global LoginContext through setLogin before it builds its form, so that
 * form is built under that login. ScriptedDialogs collects the messages the code would show, so
 * the tests can assert on them.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <set>

#include "platform/AppError.h"
#include "app/DM.h"
#include "app/GlobalVar.h"
#include "shell/MainCommands.h"
#include "shell/MainForm.h"
#include "shell/MenuLayout.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "support/TestKit.h"
#include "platform/Settings.h"
#include "app/Uphistory.h"
#include "webextract/BookinfoExt.h"
#include "webextract/ChildLibraryBook.h"
#include "webextract/Kyobobook.h"

namespace {

// Clears the global login before filling it, so nothing of an earlier test's login carries over;
// only the admin level differs between callers, while the user and office stay fixed.
void setLogin(const QString& level) {
  LoginContext.clear();
  LoginContext.LoggedIn = 1;
  LoginContext.UserId = "admin";
  LoginContext.AdminLevel = level;
  LoginContext.UserName = QStringLiteral("관리자");
  LoginContext.OfficeName = QStringLiteral("하늘소프트");
  LoginContext.OfficeCode = "haneul";
}

// Runs every pending deferred deletion now, so a window that deletes itself on close is gone, and
// the guarded pointer to it null, before the next check.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Counts the top-level widgets the predicate accepts, hidden windows included, so a hidden window
// that is reused is not mistaken for a closed one.
int openCount(const std::function<bool(QWidget*)>& is) {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (is(w)) ++n;
  return n;
}

// Names of the menu items a user can see in the first two levels.
std::set<std::string> visibleItems(TfrmMain& f) {
  std::set<std::string> out;
  // A hidden top item is skipped together with its whole submenu; items deeper than the second
  // level are not looked at.
  for (QAction* top : f.AdvMainMenu1->actions()) {
    if (!top->isVisible()) continue;
    out.insert(top->objectName().toStdString());
    if (QMenu* m = top->menu())
      for (QAction* a : m->actions())
        if (a->isVisible()) out.insert(a->objectName().toStdString());
  }
  return out;
}

// Each case logs in at one level, builds a shipped-layout form, compares the visible first- and
// second-level items with the expected set, then checks the messages that level produced.
TEST(MainMenu, RightsFollowTheAdminLevel) {
  using Names = std::set<std::string>;
  const Names main = {"N210", "N39"};
  const Names stock = {"N43", "N7"};
  const Names extractAll = {"tewt1", "isbn4", "Isbn5", "Isbnnaver1", "N16", "N48", "N47", "N49",
                                        "N50", "N51", "BestWebBuyCover1", "BarnesNobleCover2", "UsAmazonCover2",
                                        "BooklookerCover2", "GermanAmazonCover2"};
  const Names biblioAll = {"N42", "DB2", "N53", "DB3", "N54"};
  const Names orders = {"N44", "N64", "N13", "N4", "N12"};
  // Unites the given groups, removes the exceptions and adds N45 in every case, as it shows at
  // every level. For level 5 all five groups are joined and only N16, tagged 9, is taken out;
  // levels 2 and 4 drop the orders group and the items tagged 5 or 9 from the extraction and
  // bibliography groups.
  auto join = [](std::initializer_list<Names> parts, Names minus = {}) {
    Names s;
    for (const auto& p : parts) s.insert(p.begin(), p.end());
    for (const auto& m : minus) s.erase(m);
    s.insert("N45");
    return s;
  };
  struct Case {
    QString level;
    Names visible;
  };
  // The non-numeric and the empty level expect exactly what level 0 shows.
  const std::vector<Case> cases = {
      {"0", join({main, stock})},
      {"abc", join({main, stock})},  // no number: level 0
      {"", join({main, stock})},
      {"2", join({main, stock, extractAll, biblioAll}, {"Isbnnaver1", "N16", "DB2", "N53", "N54"})},
      {"4", join({main, stock, extractAll, biblioAll}, {"Isbnnaver1", "N16", "DB2", "N53", "N54"})},
      {"5", join({main, stock, extractAll, biblioAll, orders}, {"N16"})},
      {"9", join({main, stock, extractAll, biblioAll, orders})},
  };
  for (const Case& c : cases) {
    // Made before the form, so a message shown while the form is built is recorded for this case
    // alone.
    ScriptedDialogs dialogs;
    setLogin(c.level);
    TfrmMain f(nullptr, MenuLayout::kShipped);
    EXPECT_EQ(visibleItems(f), c.visible) << "level " << c.level.toStdString();
    // A level that is no number is told with the conversion error; a number shows nothing.
    int n = 0;
    // TryStrToInt picks the expected messages: a level it converts must show none, and a level it
    // cannot convert must show exactly one message quoting the value.
    EXPECT_EQ(dialogs.messages(), TryStrToInt(c.level, n)
                                      ? QStringList{}
                                      : QStringList{QStringLiteral("'%1' is not a valid integer value").arg(c.level)})
        << "level " << c.level.toStdString();
    // The entries under "재고관리" keep their design visibility, tag 5 of N63 included.
    for (const char* n : {"N5", "N56", "N61", "N59", "N57", "N58", "N62", "N63", "N3"})
      EXPECT_TRUE(f.Item(n)->isVisible()) << n << " at level " << c.level.toStdString();
  }
}

// Checks at level 9 the bar captions and the stock submenu's order, each listed item's tag, and
// that every item bound to a command is enabled exactly when that command has a run function.
TEST(MainMenu, TreeCaptionsTagsAndOrder) {
  setLogin("9");
  TfrmMain f(nullptr, MenuLayout::kShipped);
  QStringList bar;
  for (QAction* a : f.AdvMainMenu1->actions()) bar << a->text();
  EXPECT_EQ(bar, (QStringList{"메인", "데이타추출관리", "서지데이타관리", "입출고/재고관리", "신간도서주문", "업데이트내역"}));
  QStringList stock;
  // Separators are written as "-" so their places in the submenu are compared as well.
  for (QAction* a : f.Item("N7")->menu()->actions()) stock << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(stock, (QStringList{"주문도서등록", "-", "발주관리", "-", "입고관리-검수", "출고관리", "-", "재고관리", "입금관리"}));
  const std::vector<std::pair<const char*, int>> tags = {{"tewt1", 1}, {"N42", 1}, {"N44", 5}, {"Isbnnaver1", 5},
                                                        {"N16", 9},    {"DB2", 5}, {"N53", 5}, {"N54", 5},
                                                        {"N63", 5},    {"N43", 0}, {"N45", 0}, {"isbn4", 0}};
  for (const auto& [name, tag] : tags) EXPECT_EQ(TfrmMain::Tag(f.Item(name)), tag) << name;
  // Commands whose windows are not built yet stay in the menu, disabled; "도서DB목록/수정/삭제" has none.
  // Every item bound to a command is checked against the table, whichever windows are built by now
  // (an item's name may equal an unbound command's, e.g. the submenu "N7": only bound items count).
  int bound = 0;
  for (const MainCommand& c : MainCommands()) {
    // Handlers end in "Click", five characters, so chopping five gives the item name: "N45Click"
    // gives "N45". No item may have that name, which the next line skips.
    QAction* a = f.Item(c.handler.chopped(5));
    if (!a || a->property("handler").toString() != c.handler) continue;
    ++bound;
    EXPECT_EQ(a->isEnabled(), bool(c.run)) << c.handler.toStdString();
  }
  // More than 20 bound items must be found, so the check cannot pass by matching nothing.
  EXPECT_GT(bound, 20);
  EXPECT_TRUE(f.Item("isbn4")->isEnabled());
  EXPECT_TRUE(f.Item("N45")->isEnabled());
  EXPECT_TRUE(f.Item("N39")->isEnabled());
  EXPECT_TRUE(f.Item("DB2")->isEnabled());
  // A command whose window is not built yet runs nothing, bound to an item or not.
  for (const MainCommand& c : MainCommands())
    if (!c.run) {
      // Only the first unbuilt command is tried; RunCommand returns false for it, just as it does
      // for an unknown handler.
      EXPECT_FALSE(f.RunCommand(c.handler)) << c.handler.toStdString();
      break;
    }
  EXPECT_FALSE(f.RunCommand("NoSuchClick"));
}

// The table holds 71 entries with no handler twice, and each of the 26 actions that carry a
// handler property names one of them.
TEST(MainMenu, EveryMenuHandlerIsInTheCommandTable) {
  setLogin("9");
  TfrmMain f(nullptr, MenuLayout::kShipped);
  EXPECT_EQ(MainCommands().size(), 71u);
  std::set<QString> handlers;
  // insert().second is false for a handler already seen, which fails the expectation with that
  // handler's name.
  for (const MainCommand& c : MainCommands()) EXPECT_TRUE(handlers.insert(c.handler).second) << c.handler.toStdString();
  int bound = 0;
  for (QAction* a : f.findChildren<QAction*>()) {
    const QString h = a->property("handler").toString();
    if (h.isEmpty()) continue;
    ++bound;
    EXPECT_TRUE(FindMainCommand(h)) << h.toStdString();
  }
  EXPECT_EQ(bound, 26);
}

// Handlers of the items a user can reach: the item and every menu above it shown, the item enabled.
std::set<QString> reachable(QMenuBar* bar) {
  std::set<QString> out;
  std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
    for (QAction* a : actions) {
      if (!a->isVisible()) continue;
      // The submenu is walked before the item's own handler is read, so items under a visible
      // submenu count whether or not the submenu item has a handler; a hidden item cuts off
      // everything below it.
      if (a->menu()) walk(a->menu()->actions());
      const QString h = a->property("handler").toString();
      if (!h.isEmpty() && a->isEnabled()) out.insert(h);
    }
  };
  walk(bar->actions());
  return out;
}

// At every level from 0 to 10, a command is reachable in the complete layout exactly when the
// level reaches RequiredLevel and the command has a run function; below its level, the shipped
// layout does not reach it either.
TEST(MainMenu, CompleteLayoutReachesEveryCommandFromItsLevelOnly) {
  ScriptedDialogs dialogs;
  std::set<QString> everReached;
  for (int level = 0; level <= 10; ++level) {
    setLogin(QString::number(level));
    TfrmMain complete(nullptr, MenuLayout::kComplete);
    TfrmMain shipped(nullptr, MenuLayout::kShipped);
    const std::set<QString> inComplete = reachable(complete.AdvMainMenu1);
    const std::set<QString> inShipped = reachable(shipped.AdvMainMenu1);
    for (const MainCommand& c : MainCommands()) {
      // A level equal to RequiredLevel counts as allowed; a command of level 5 is allowed at
      // levels 5 through 10.
      const bool allowed = level >= RequiredLevel(c);
      // An unbuilt command's item stays in the menu, disabled, as in the shipped layout.
      EXPECT_EQ(inComplete.count(c.handler) == 1, allowed && bool(c.run))
          << c.handler.toStdString() << " at level " << level;
      // The shipped layout is checked only for what it must not reach; allowed commands may be
      // absent from it.
      if (!allowed) { EXPECT_EQ(inShipped.count(c.handler), 0u) << c.handler.toStdString() << " at level " << level; }
      // Bound in the complete layout at the table's level, whether built or not.
      EXPECT_EQ(MenuLayout::levelOf(MenuLayout::kComplete, c.handler), RequiredLevel(c)) << c.handler.toStdString();
    }
    // Collected over all levels, so each built command must be reachable at some level from 0 to
    // 10.
    everReached.insert(inComplete.begin(), inComplete.end());
  }
  int built = 0;
  for (const MainCommand& c : MainCommands()) built += bool(c.run);
  EXPECT_EQ(int(everReached.size()), built);
  // The shipped layout is the complete one's beginning, item for item.
  const auto& s = MenuLayout::entries(MenuLayout::kShipped);
  const auto& c = MenuLayout::entries(MenuLayout::kComplete);
  ASSERT_GT(c.size(), s.size());
  // Names are compared by position, so the shipped entries must be the first entries of the
  // complete layout, in the same order.
  for (size_t i = 0; i < s.size(); ++i) EXPECT_EQ(c[i].name, s[i].name);
  EXPECT_TRUE(dialogs.messages().isEmpty());
}

// Each case writes menu/layout to the settings and builds a form with default arguments, which
// reads it. "complete" gives the complete layout; the empty value and "shipped" give the shipped
// one; an unknown value gives the shipped one with one message.
TEST(MainMenu, SettingsChooseTheLayout) {
  ScriptedDialogs dialogs;
  TestDb::ensure();
  setLogin("9");
  struct Case {
    QString value;
    QString layout;
    bool told;
  };
  for (const Case& k : {Case{"", MenuLayout::kShipped, false}, Case{"complete", MenuLayout::kComplete, false},
                        Case{"shipped", MenuLayout::kShipped, false}, Case{"everything", MenuLayout::kShipped, true}}) {
    Settings::instance().setValue("menu/layout", k.value);
    // Clears the previous case's messages so each case counts only its own.
    dialogs.clear();
    TfrmMain f;
    EXPECT_EQ(f.Layout(), k.layout) << k.value.toStdString();
    // Only the complete layout has an xMarc item, which tells the two apart by what the form
    // holds, not only by Layout().
    EXPECT_EQ(f.Item("xMarc") != nullptr, k.layout == MenuLayout::kComplete) << k.value.toStdString();
    EXPECT_EQ(dialogs.messages().size(), k.told ? 1 : 0) << k.value.toStdString();
  }
  // Leaves the setting empty again, the value that chooses the shipped layout.
  Settings::instance().setValue("menu/layout", "");
  // The example settings choose the complete layout.
  QSettings ini(TestKit::SourcePath("folioark.ini.example"), QSettings::IniFormat);
  // Reads the example file from the source tree, so a changed example value fails here.
  EXPECT_EQ(ini.value("menu/layout").toString(), "complete");
}

// The caption names office and user from the login and ends with the version read from the working
// directory. From FOLIOARK_BIN_DIR it shows the built version caption; from an empty directory it
// shows the text of the failed version lookup.
TEST(MainCaption, NamesOfficeUserAndVersion) {
  setLogin("9");
  const QString before = QDir::currentPath();
  QDir::setCurrent(qEnvironmentVariable("FOLIOARK_BIN_DIR"));
  {
    TfrmMain f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral(" <하늘소프트> Folioark 한42ㅇ [사용처 : 하늘소프트 ] [사용자 : 관리자 ][v%1]")
                                   .arg(QStringLiteral(FOLIOARK_VERSION_CAPTION)));
  }
  QTemporaryDir empty;
  // An empty directory holds nothing to read the version from, so the lookup fails with error 2.
  QDir::setCurrent(empty.path());
  {
    TfrmMain f;
    EXPECT_EQ(f.windowTitle(),
              QStringLiteral(" <하늘소프트> Folioark 한42ㅇ [사용처 : 하늘소프트 ] [사용자 : 관리자 ]"
                             "[GetFileVersionInfo failed: (2) No such file or directory]"));
  }
  // Restores the working directory for the tests that follow.
  QDir::setCurrent(before);
}

// At level 0 the N45 item opens the update-history window at 721 by 411 and clears the busy
// cursor. N19Click reuses the same window even when it is hidden and resized. Once the window is
// closed and deleted, the next choice builds a new one at 721 by 411.
TEST(MainCommandsTest, ChosenTwiceGivesOneWindowBroughtForward) {
  ScriptedDialogs dialogs;
  setLogin("0");
  TfrmMain f;
  auto isHistory = [](QWidget* w) { return dynamic_cast<TfrmUphistory*>(w) != nullptr; };
  ASSERT_EQ(openCount(isHistory), 0);
  f.Item("N45")->trigger();
  ASSERT_TRUE(frmUphistory);
  EXPECT_TRUE(frmUphistory->isVisible());
  EXPECT_EQ(frmUphistory->size(), QSize(721, 411));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the hour-glass is gone again
  TfrmUphistory* first = frmUphistory;
  // Resized and hidden so a reuse can be told from a rebuild, since a new window would come at 721
  // by 411.
  first->resize(500, 300);
  first->hide();
  // The unbound command of the same class brings the open (even hidden) window forward unchanged.
  EXPECT_TRUE(f.RunCommand("N19Click"));
  EXPECT_EQ(frmUphistory.data(), first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->size(), QSize(500, 300));
  EXPECT_EQ(openCount(isHistory), 1);

  // Closed, it frees itself; the next choice makes a new one at the command's size.
  first->close();
  // Runs the closed window's deferred deletion, after which the guarded pointer must read null.
  flushDeletes();
  EXPECT_TRUE(frmUphistory.isNull());
  EXPECT_EQ(openCount(isHistory), 0);
  f.Item("N45")->trigger();
  ASSERT_TRUE(frmUphistory);
  EXPECT_EQ(frmUphistory->size(), QSize(721, 411));
  frmUphistory->close();
  flushDeletes();
  EXPECT_TRUE(dialogs.messages().isEmpty());
}

// Two handlers share each window kind, and each opens its window at that kind's size. After each
// case the window is closed and its deletion run, so the next handler finds the global pointer
// null and builds a new window.
TEST(MainCommandsTest, WebListWindowsOpenAtTheirSizes) {
  ScriptedDialogs dialogs;
  setLogin("9");
  TfrmMain f;
  const struct {
    const char* handler;
    std::function<QWidget*()> window;
    QSize size;
  } cases[] = {
      {"isbn4Click", [] { return frmKyobobook.data(); }, QSize(848, 762)},
      {"isbn1Click", [] { return frmKyobobook.data(); }, QSize(848, 762)},
      {"N16Click", [] { return frmChildLibraryBook.data(); }, QSize(1295, 845)},
      {"N54Click", [] { return frmBookinfoExt.data(); }, QSize(900, 600)},
      {"N18Click", [] { return frmBookinfoExt.data(); }, QSize(900, 600)},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(f.RunCommand(c.handler)) << c.handler;
    QWidget* w = c.window();
    ASSERT_TRUE(w) << c.handler;
    EXPECT_EQ(w->size(), c.size) << c.handler;
    w->close();
    flushDeletes();
    EXPECT_FALSE(c.window()) << c.handler;
  }
  EXPECT_TRUE(f.RunCommand("isbn4Click"));
  ASSERT_TRUE(frmKyobobook);
  // The first window kind is also expected to have a window background of red 0, green 0, blue
  // 128.
  EXPECT_EQ(frmKyobobook->palette().color(QPalette::Window), QColor(0, 0, 128));
  frmKyobobook->close();
  flushDeletes();
}

// The exit command closes the database connection and hides the form. Called again with the
// connection closed, it must not fail, and the next query reopens the connection.
TEST(MainCommandsTest, ExitClosesTheConnectionAndTheWindow) {
  TestDb::ensure();
  setLogin("9");
  TfrmMain f;
  f.show();
  DataModule2->SQLConnection1->open();
  f.N39Click();
  EXPECT_FALSE(DataModule2->SQLConnection1->connected());
  EXPECT_FALSE(f.isVisible());
  // Exit again with the connection closed: nothing breaks, and the next statement reopens it.
  f.N39Click();
  // scalar on a closed connection must reopen it; "select 1" proves the round trip.
  EXPECT_EQ(DataModule2->SQLConnection1->scalar("select 1").toInt(), 1);
}

// A copy of sleep under the sibling client's name.
QString siblingStandIn(const QTemporaryDir& dir) {
  // SiblingClientFile gives the file name the kill looks for, so processes of the copy carry that
  // name.
  const QString path = QDir(dir.path()).filePath(SiblingClientFile());
  QFile::copy(QStandardPaths::findExecutable("sleep"), path);
  // Execute rights for group and others as well, so the other user of the next test can run the
  // copy.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
  return path;
}

// Two processes run the copy. The name, padded and upper-cased, ends only the process with the
// lower id; the plain name then ends the other; a third call finds none and returns false.
TEST(KillProcessTest, EndsOnlyTheFirstOfThisUsersProcessesOfThatName) {
  QTemporaryDir dir;
  const QString exe = siblingStandIn(dir);
  QProcess a, b;
  a.start(exe, {"300"});
  ASSERT_TRUE(a.waitForStarted());
  b.start(exe, {"300"});
  ASSERT_TRUE(b.waitForStarted());
  // The process with the lower id is the one the first call must end.
  const qint64 first = std::min(a.processId(), b.processId());
  // Spaces around the name and upper case must not stop the match.
  EXPECT_TRUE(TfrmMain::KillProcess(" " + SiblingClientFile().toUpper() + " "));
  QProcess& firstProc = a.processId() == first ? a : b;
  QProcess& secondProc = a.processId() == first ? b : a;
  EXPECT_TRUE(firstProc.waitForFinished(30000));
  EXPECT_EQ(secondProc.state(), QProcess::Running);
  EXPECT_TRUE(TfrmMain::KillProcess(SiblingClientFile()));
  EXPECT_TRUE(secondProc.waitForFinished(30000));
  EXPECT_FALSE(TfrmMain::KillProcess(SiblingClientFile()));
}

TEST(KillProcessTest, LeavesOtherUsersProcessesAlone) {
  const QString setpriv = QStandardPaths::findExecutable("setpriv");
  // Running a process as another user needs root and setpriv, so the test skips without them.
  if (::getuid() != 0 || setpriv.isEmpty()) GTEST_SKIP() << "needs root and setpriv to run a process as another user";
  QTemporaryDir dir;
  // The temporary directory is opened to others so uid 65534 can reach the copy.
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                        QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
  const QString exe = siblingStandIn(dir);
  QProcess other;
  // Starts the copy as uid and gid 65534 with no supplementary groups, a user other than the one
  // running the test.
  other.start(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", exe, "300"});
  ASSERT_TRUE(other.waitForStarted());
  // setpriv replaces itself with the program; wait until it has.
  for (int i = 0; i < 200; ++i) {
    // Polls up to 200 times, 50 ms apart (about ten seconds), until /proc/<pid>/exe points at the
    // copy rather than at setpriv.
    if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(other.processId())).symLinkTarget().endsWith(SiblingClientFile()))
      break;
    QThread::msleep(50);
  }
  // KillProcess finds no process of that name owned by this user and returns false; the other
  // user's process is then ended here with SIGKILL.
  EXPECT_FALSE(TfrmMain::KillProcess(SiblingClientFile()));
  EXPECT_EQ(other.state(), QProcess::Running);
  ::kill(static_cast<pid_t>(other.processId()), SIGKILL);
  other.waitForFinished(30000);
}

TEST(MainCommandsTest, SiblingClientMissingDoesNothing) {
  ScriptedDialogs dialogs;
  TestDb::ensure();  // settings in force
  setLogin("9");
  TfrmMain f;
  // With the sibling client not found, the command still reports that it ran, and no message is
  // shown.
  EXPECT_TRUE(f.RunCommand("marcLC1Click"));
  EXPECT_TRUE(dialogs.messages().isEmpty());
}

}  // namespace
