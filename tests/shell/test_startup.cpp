/*
 * Tests how the program starts, through the public functions of Startup and the tokens of Launch.
 * TokenKind turns the first command-line argument into a launch kind, and only an exact token
 * counts. HandOver starts the updater file of a folder with no arguments, or reports that it is
 * missing. These checks use a shell script written at the updater's name, which records the
 * arguments it receives. ShowMainWindow shows the update history as a modal window before the main
 * window only after an update. RunLogin reports whether a login happened, and the demo data's
 * version row must equal the program version without its dots.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QEvent>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "app/DM.h"
#include "app/GlobalVar.h"
#include "platform/LaunchTokens.h"
#include "app/Login.h"
#include "shell/MainForm.h"
#include "support/ScriptedDialogs.h"
#include "shell/Startup.h"
#include "support/TestDb.h"
#include "app/Uphistory.h"

using Startup::LaunchKind;

namespace {

// Frees now every object already handed to deleteLater, so windows freed on close leave their
// guarded pointers null before the next check.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Builds a C-style argv with a program name in front of the given arguments. The byte arrays are
// all made before any pointer is taken, so the vector never reallocates under those pointers, and
// they stay valid while TokenKind reads them.
LaunchKind kindOf(const QStringList& args) {
  std::vector<QByteArray> bytes{"Folioark_VorevAro"};
  for (const QString& a : args) bytes.push_back(a.toLocal8Bit());
  std::vector<const char*> argv;
  for (const QByteArray& b : bytes) argv.push_back(b.constData());
  return Startup::TokenKind(static_cast<int>(argv.size()), argv.data());
}

// First fixes the shape of both tokens: four digits, and the same four digits followed by two
// letters. The table below depends on that shape.
TEST(LaunchTokens, OnlyTheWholeExactTokenCounts) {
  const QString normal = Launch::kNormalStartToken, after = Launch::kAfterUpdateToken;
  ASSERT_EQ(normal.size(), 4);
  for (QChar c : normal) EXPECT_TRUE(c >= u'0' && c <= u'9');
  ASSERT_EQ(after.size(), 6);
  EXPECT_TRUE(after.startsWith(normal));
  EXPECT_TRUE(after.at(4).isLetter() && after.at(5).isLetter());

  // The first argument must equal a token exactly. A trailing or leading blank, upper case, or a
  // path prefix all give None. A token in second place gives None too, because only argv[1] is
  // read.
  const std::vector<std::pair<QStringList, LaunchKind>> cases = {
      {{}, LaunchKind::None},
      {{normal}, LaunchKind::Normal},
      {{after}, LaunchKind::AfterUpdate},
      {{normal, "extra"}, LaunchKind::Normal},       // a second argument is ignored
      {{"extra", normal}, LaunchKind::None},         // only the first is looked at
      {{normal + " "}, LaunchKind::None},
      {{" " + normal}, LaunchKind::None},
      {{after.toUpper()}, LaunchKind::None},
      {{"/opt/folioark/" + normal}, LaunchKind::None},
      {{""}, LaunchKind::None},
  };
  // When a case fails, its message joins that case's arguments with "|", so the failing row can be
  // identified.
  for (const auto& [args, kind] : cases) EXPECT_EQ(kindOf(args), kind) << args.join('|').toStdString();
}

// A stand-in updater that writes how many arguments it got, then each in brackets.
void writeStandIn(const QString& dir) {
  // The script goes under the updater's file name, so HandOver finds it just as it would find the
  // real updater.
  const QString path = QDir(dir).filePath(Launch::updaterFile());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The script writes the argument count and then each argument in brackets to args.tmp, and only
  // afterwards renames that file to args.txt. A reader waiting for args.txt therefore never sees a
  // half-written file. A run with no arguments records exactly "0\n".
  f.write("#!/bin/sh\n"
          "d=$(dirname \"$0\")\n"
          "{ echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done; } > \"$d/args.tmp\"\n"
          "mv \"$d/args.tmp\" \"$d/args.txt\"\n");
  f.close();
  // The owner-execute bit is set so that the file can be started as a program.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// What the stand-in recorded, once it has run (empty when it never did).
QByteArray recordedArgs(const QString& dir) {
  // The process may still be running when this is called, so the loop polls every 50 ms for up to
  // a minute, waiting for args.txt to appear.
  QFile f(QDir(dir).filePath("args.txt"));
  QElapsedTimer t;
  t.start();
  while (!f.exists() && t.elapsed() < 60000) QThread::msleep(50);
  // If the file never appeared, opening it fails and an empty array comes back. The caller's
  // comparison then fails and shows the empty value.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// The expected "0\n" means the updater was started with zero arguments. No dialog may be shown
// along the way.
TEST(HandOver, StartsTheUpdaterWithNoArguments) {
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  writeStandIn(dir.path());
  Startup::HandOver(dir.path());
  EXPECT_EQ(recordedArgs(dir.path()), "0\n");
  EXPECT_TRUE(dialogs.messages().isEmpty());
}

// Without an updater file, exactly one message is expected. It is the updater's full path with the
// fixed text appended directly, with no separator.
TEST(HandOver, MissingUpdaterIsTold) {
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  Startup::HandOver(dir.path());
  EXPECT_EQ(dialogs.messages(),
            QStringList{dir.path() + "/" + Launch::updaterFile() + QStringLiteral("응용 프로그램을 찾을수가 없습니다.")});
}

// The built main program, run without a token beside a stand-in updater in a folder whose name has a
// blank: it starts the stand-in with no arguments and ends without opening a window.
TEST(HandOver, TheProgramWithoutTokenOnlyStartsTheUpdater) {
  // A subfolder whose name contains a blank checks that the program's own path is passed to the
  // updater correctly even when it contains a space.
  QTemporaryDir root;
  const QString dir = QDir(root.path()).filePath("program folder");
  ASSERT_TRUE(QDir().mkpath(dir));
  const QString exe = QDir(dir).filePath(Launch::mainProgramFile());
  // The built program is copied from FOLIOARK_BIN_DIR, so the updater file lies beside this copy.
  ASSERT_TRUE(QFile::copy(QDir(qEnvironmentVariable("FOLIOARK_BIN_DIR")).filePath(Launch::mainProgramFile()), exe));
  QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  writeStandIn(dir);
  // Each of these argument lists is close to a token but not exact, and each must lead to the same
  // hand-over as no arguments at all.
  const std::vector<QStringList> argLists = {
      {}, {Launch::kNormalStartToken + " "}, {Launch::kAfterUpdateToken.toUpper()}, {"/x/" + Launch::kNormalStartToken}};
  for (const QStringList& args : argLists) {
    // The previous run's record is removed, so recordedArgs waits for the file this run writes.
    QFile::remove(QDir(dir).filePath("args.txt"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program start without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(exe, args);
    ASSERT_TRUE(p.waitForStarted());
    // A window would keep it running.
    const bool ended = p.waitForFinished(120000);
    // A run that is still alive after two minutes is killed, so it cannot outlive the test.
    if (!ended) p.kill();
    EXPECT_TRUE(ended) << args.join('|').toStdString();
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(recordedArgs(dir), "0\n") << args.join('|').toStdString();
  }
}

// Fills LoginContext as a logged-in level-9 user, so ShowMainWindow can run without a real login.
void setLogin() {
  LoginContext.clear();
  LoginContext.LoggedIn = 1;
  LoginContext.AdminLevel = "9";
  LoginContext.UserName = QStringLiteral("관리자");
  LoginContext.OfficeName = QStringLiteral("하늘소프트");
}

TEST(StartupWindows, AfterUpdateShowsTheHistoryFirst) {
  setLogin();
  bool historyFirst = false;
  // A zero-delay timer first fires inside the first event loop that runs. Here that is the modal
  // loop of the history window, which is the moment to check that the main window is not yet
  // visible.
  QTimer::singleShot(0, [&] {
    auto* modal = dynamic_cast<TfrmUphistory*>(QApplication::activeModalWidget());
    historyFirst = modal && modal == frmUphistory.data() && frmMain && !frmMain->isVisible();
    if (modal) modal->close();
  });
  Startup::ShowMainWindow(LaunchKind::AfterUpdate);
  EXPECT_TRUE(historyFirst);
  flushDeletes();
  EXPECT_TRUE(frmUphistory.isNull());  // freed when closed
  ASSERT_TRUE(frmMain);
  EXPECT_TRUE(frmMain->isVisible());
  EXPECT_EQ(frmMain->size(), QSize(1165, 126));
  delete frmMain.data();
}

TEST(StartupWindows, NormalStartShowsNoHistory) {
  setLogin();
  bool modalSeen = false;
  // This timer fires either inside a modal loop during start-up or at the processEvents call
  // below, so modalSeen is set either way.
  QTimer::singleShot(0, [&] { modalSeen = QApplication::activeModalWidget() != nullptr; });
  Startup::ShowMainWindow(LaunchKind::Normal);
  EXPECT_TRUE(frmUphistory.isNull());
  ASSERT_TRUE(frmMain);
  EXPECT_TRUE(frmMain->isVisible());
  QCoreApplication::processEvents();
  EXPECT_FALSE(modalSeen);
  delete frmMain.data();
}

TEST(StartupWindows, LoginClosedWithoutLoggingInEndsStartUp) {
  TestDb::ensure();
  // Closing the login window from within RunLogin's event loop ends start-up without a login. The
  // database connection must then be closed.
  QTimer::singleShot(0, [] {
    if (Login) Login->close();
  });
  EXPECT_FALSE(Startup::RunLogin());
  flushDeletes();
  EXPECT_TRUE(Login.isNull());
  EXPECT_FALSE(DataModule2->SQLConnection1->connected());
}

TEST(StartupWindows, SuccessfulLoginEndsWithOk) {
  ScriptedDialogs dialogs;
  SqlConnection& db = TestDb::ensure();
  // The two user tables are truncated so that only the one account inserted below exists.
  TestDb::truncate({"FOLIOARK_USER", "FOLIOARK_USER_PRG"});
  db.exec("insert into FOLIOARK_USER (NO, OFFICECODE, ADMIN_LEVEL) values (1, 'haneul', '9')");
  db.exec("insert into FOLIOARK_USER_PRG (NO, ID, PASSWORD, OFFICECODE, TOOLNAME) values (1, 'admin', 'admin1234', 'haneul', 'S')");
  QTimer::singleShot(0, [] {
    // ProgramDir is pointed at a folder that does not exist under the temporary path before OK is
    // pressed.
    Login->ProgramDir = QDir::tempPath() + "/no-such-folder";
    Login->Edit1->setText("admin");
    Login->Edit2->setText("admin1234");
    Login->OKBtnClick();
  });
  // On failure, the message shows the last dialog text, which explains why the login was refused.
  EXPECT_TRUE(Startup::RunLogin()) << dialogs.lastMessage().toStdString();
  EXPECT_EQ(LoginContext.UserId, "admin");
}

// The updater compares the "vorevaro" row with the program's file version without its dots: the demo
// holds the version this build carries, so the demo program counts as current.
TEST(DemoData, VersionRowIsTheProgramVersionInDigits) {
  // The demo script is loaded between two truncations of the same tables, so its rows do not stay
  // behind for later tests.
  const QStringList tables{"FOLIOARK_USER", "FOLIOARK_USER_PRG", "VERSION"};
  TestDb::ensure();
  TestDb::truncate(tables);
  TestDb::loadFile("db/demo/01_shell.sql");
  const QString stored = TestDb::ensure().scalar("select version from VERSION where TARGET = 'vorevaro'").toString();
  TestDb::truncate(tables);
  // Removing every dot from the build's version string leaves its digits in order, and the stored
  // row must equal that text exactly.
  EXPECT_EQ(stored, QStringLiteral(FOLIOARK_VERSION_STRING).remove(u'.'));
}

}  // namespace
