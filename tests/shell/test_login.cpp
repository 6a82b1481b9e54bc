/*
 * Tests the login dialog against the test database. SetUp seeds two office rows and six user rows:
 * plain and hashed passwords, a user of another tool, one with no office row, a quoted id and a
 * mixed-case password. Each dialog test types into the boxes and presses OK through logIn, then
 * checks the messages shown, LoginContext and the stored rows. Other tests count hash work per
 * refusal and check that a waiting updater file replaces the old one in the program folder only
 * when it is a regular file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "app/DM.h"
#include "app/GlobalVar.h"
#include "platform/LaunchTokens.h"
#include "app/Login.h"
#include "app/PasswordHash.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "platform/TextUtil.h"

namespace {

// Every refusal except the two empty-box checks shows this same text, whatever the cause.
const QString kNoSuchId = QStringLiteral("등록된 아이디가 없습니다. 확인후 다시 Log in 해주세요.");

// Returns the low twelve permission bits of path, for example 0755, or 0 when stat fails; stat
// follows symbolic links.
unsigned Mode(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class LoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestDb::ensure();
    TestDb::truncate({"FOLIOARK_USER", "FOLIOARK_USER_PRG"});
    LoginContext.clear();
    // Only haneul and lib01 get office rows, so user 4, in office nooffice, has none.
    db().exec(
        "insert into FOLIOARK_USER (NO, OFFICECODE, OFFICEDEPT, ADMIN_LEVEL) values"
        " (1, 'haneul', '하늘소프트', '9'), (2, 'lib01', '푸른도서관', '2')");
    addUser(1, "admin", "admin1234", "관리자", "haneul", "S");
    // Only Kim's password is stored hashed; the others are plain text, which the first good login
    // replaces with a hash.
    addUser(2, "Kim", PasswordHash::hash("pw1234", 1000), "김사서", "lib01", "S");
    // TOOLNAME "M" instead of "S": this row is expected to be refused and never changed.
    addUser(3, "marcuser", "m1234", "마크담당", "lib01", "M");
    addUser(4, "ghost", "g1234", "유령", "nooffice", "S");
    addUser(5, "o'neil", "q1234", "오닐", "lib01", "S");
    addUser(6, "upper", "Secret1", "대문자", "lib01", "S");
    dlg = new TLogin;
    // An empty temporary folder stands in for the program folder, which the updater swap after
    // login looks in.
    dlg->ProgramDir = dir.path();
  }
  // Pins the clock so LASTLOGIN can be compared with an exact time.
  TestKit::ScopedClock clock{QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15))};
  void TearDown() override {
    // dlg is a QPointer, so if the dialog is already gone, data() is null and the delete does
    // nothing.
    delete dlg.data();
  }
  static SqlConnection& db() { return *DataModule2->SQLConnection1; }
  static void addUser(int no, const QString& id, const QString& pw, const QString& name, const QString& office,
                      const QString& tool) {
    // Bound parameters keep a quote in an id intact; OFFICEDEPT is the office code plus "명", which
    // login reports as OfficeName.
    db().exec("insert into FOLIOARK_USER_PRG (NO, ID, PASSWORD, NAME, OFFICECODE, OFFICEDEPT, TOOLNAME)"
              " values (:no, :id, :pw, :name, :oc, :od, :tool)",
              {{":no", no}, {":id", id}, {":pw", pw}, {":name", name}, {":oc", office}, {":od", office + "명"},
               {":tool", tool}});
  }
  static QString stored(int no) {
    return db().scalar("select PASSWORD from FOLIOARK_USER_PRG where NO = :n", {{":n", no}}).toString();
  }
  // Types into the boxes as a user would and presses "log in"; true when the window closed with OK.
  bool logIn(const QString& id, const QString& pw) {
    dlg->Edit1->setText(id);
    dlg->Edit2->setText(pw);
    dlg->OKBtnClick();
    return dlg->result() == QDialog::Accepted;
  }

  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  QPointer<TLogin> dlg;
};

TEST_F(LoginTest, RefusedLoginsTellWhy) {
  struct Case {
    const char* id;
    const char* pw;
    QString message;
  };
  // Only the two empty boxes get their own message; blanks, a wrong case, another tool's user, a
  // missing office row and the injection attempt all get kNoSuchId.
  const std::vector<Case> cases = {
      {"", "admin1234", QStringLiteral("로그인 id를 입력하세요.")},
      {"admin", "", QStringLiteral("로그인 pass를 입력하세요.")},
      {"   ", "   ", kNoSuchId},                // blanks pass the first test, then select nothing
      {"nobody", "admin1234", kNoSuchId},
      {"admin", "wrong", kNoSuchId},             // told exactly like an unknown id
      {"kim", "pw12345", kNoSuchId},             // hashed row, wrong password
      {"upper", "secret1", kNoSuchId},           // differs only in letter case: a wrong password
      {"marcuser", "m1234", kNoSuchId},          // a person of the sibling program only
      {"ghost", "g1234", kNoSuchId},             // the office has no office row
      {"admin' or '1'='1", "x' or '1'='1", kNoSuchId},
  };
  for (const Case& c : cases) {
    dialogs.clear();
    EXPECT_FALSE(logIn(c.id, c.pw)) << c.id;
    EXPECT_EQ(dialogs.messages(), QStringList{c.message}) << c.id << " / " << c.pw;
  }
  // No refusal leaves anyone logged in or writes a LASTLOGIN.
  EXPECT_EQ(LoginContext.LoggedIn, 0);
  EXPECT_TRUE(LoginContext.UserId.isEmpty());
  // Rows that did not log in keep their form; a sibling program's row is never touched.
  EXPECT_EQ(stored(1), "admin1234");
  EXPECT_EQ(stored(3), "m1234");
  EXPECT_EQ(stored(6), "Secret1");
  EXPECT_TRUE(db().scalar("select count(*) from FOLIOARK_USER_PRG where LASTLOGIN is not null").toInt() == 0);
}

TEST_F(LoginTest, PlainPasswordLogsInOnceThenIsStoredHashed) {
  ASSERT_TRUE(logIn("admin", "admin1234"));
  EXPECT_TRUE(dialogs.messages().isEmpty());
  // Closing the window closed the connection; the next statement reopens it.
  EXPECT_FALSE(db().connected());
  const QString hashed = stored(1);
  // The stored form carries a pbkdf2-sha256 tag, does not contain the plain password, and verifies
  // against it.
  EXPECT_TRUE(hashed.startsWith("$pbkdf2-sha256$")) << hashed.toStdString();
  EXPECT_FALSE(hashed.contains("admin1234"));
  EXPECT_TRUE(PasswordHash::verify("admin1234", hashed));

  EXPECT_EQ(LoginContext.LoggedIn, 1);
  EXPECT_EQ(LoginContext.UserId, "admin");
  EXPECT_EQ(LoginContext.AdminLevel, "9");
  EXPECT_EQ(LoginContext.UserName, QStringLiteral("관리자"));
  EXPECT_EQ(LoginContext.OfficeCode, "haneul");
  EXPECT_EQ(LoginContext.OfficeName, QStringLiteral("haneul명"));
  EXPECT_EQ(db().scalar("select LASTLOGIN from FOLIOARK_USER_PRG where NO = 1").toDateTime(),
            QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15)));

  // The hash logs in from now on, and the wrong password still does not.
  delete dlg.data();
  // A new dialog in the same folder, since the first one closed on its successful login.
  dlg = new TLogin;
  dlg->ProgramDir = dir.path();
  EXPECT_FALSE(logIn("admin", "admin12345"));
  EXPECT_EQ(dialogs.lastMessage(), kNoSuchId);
  EXPECT_TRUE(logIn("admin", "admin1234"));
  // A login against a hashed row does not hash again: the stored value is unchanged.
  EXPECT_EQ(stored(1), hashed);
}

TEST_F(LoginTest, IdMatchesWithoutRegardToCaseAndIsTakenAsStored) {
  QTest::keyClicks(dlg->Edit1, "KIM");
  EXPECT_EQ(dlg->Edit1->text(), "kim");  // typed capitals are shown and sent in lower case
  dlg->Edit2->setText("  pw1234 ");      // blanks around are trimmed
  dlg->OKBtnClick();
  ASSERT_EQ(dlg->result(), QDialog::Accepted) << dialogs.lastMessage().toStdString();
  // UserId is the stored spelling "Kim", not the typed "kim".
  EXPECT_EQ(LoginContext.UserId, "Kim");
  EXPECT_EQ(LoginContext.AdminLevel, "2");
  EXPECT_FALSE(db().scalar("select LASTLOGIN from FOLIOARK_USER_PRG where NO = 2").isNull());
  // Only the row that logged in gets a LASTLOGIN.
  EXPECT_TRUE(db().scalar("select LASTLOGIN from FOLIOARK_USER_PRG where NO = 3").isNull());
}

TEST_F(LoginTest, IdWithAQuoteLogsIn) {
  ASSERT_TRUE(logIn("o'neil", "q1234"));
  EXPECT_EQ(LoginContext.UserId, "o'neil");
}

TEST_F(LoginTest, EnterPressesLogIn) {
  dlg->show();
  QTest::keyClicks(dlg->Edit1, "admin");
  QTest::keyClicks(dlg->Edit2, "admin1234");
  // Nine asterisks for nine typed characters: the password box only echoes masks.
  EXPECT_EQ(dlg->Edit2->displayText(), "*********");
  QTest::keyClick(dlg->Edit2, Qt::Key_Return);
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
}

TEST_F(LoginTest, WaitingUpdaterIsSwappedInAfterLogin) {
  const QString target = QDir(dir.path()).filePath(Launch::updaterFile());
  const QString waiting = QDir(dir.path()).filePath(Launch::waitingUpdaterFile());
  for (const auto& [path, text] : {std::pair{target, "old"}, std::pair{waiting, "new"}}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  // The old updater is executable by its owner only and the waiting one not at all, so the 0755
  // seen afterwards is set by the swap.
  QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QFile::setPermissions(waiting, QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_TRUE(logIn("admin", "admin1234"));
  EXPECT_FALSE(QFile::exists(waiting));
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "new");
  EXPECT_TRUE(QFileInfo(target).isExecutable());
  EXPECT_EQ(Mode(target), 0755u);
  // Nothing else is left in the folder: neither the waiting file nor any other file remains beside
  // the updater.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{Launch::updaterFile()});
}

TEST_F(LoginTest, EveryRefusalWorksOutOneHash) {
  // An unknown id costs what a wrong password costs, so the time taken does not tell ids apart.
  struct Case {
    const char* id;
    const char* pw;
  } cases[] = {{"nobody", "admin1234"}, {"marcuser", "m1234"}, {"admin", "wrong"}, {"kim", "wrong"}};
  for (const Case& c : cases) {
    // derivations() counts hash computations; each case must add exactly one, whether the id is
    // unknown, another tool's, or has a wrong plain or hashed password.
    const quint64 before = PasswordHash::derivations();
    EXPECT_FALSE(CheckLogin(db(), c.id, c.pw).ok) << c.id;
    EXPECT_EQ(PasswordHash::derivations() - before, 1u) << c.id;
  }
}

TEST_F(LoginTest, FailedSwapKeepsTheOldUpdaterAndLoginGoesOn) {
  // The old updater's place cannot be taken (a non-empty folder stands there): nothing is lost.
  const QString target = QDir(dir.path()).filePath(Launch::updaterFile());
  // A folder holding a file stands where the updater goes, so the swap cannot replace it.
  ASSERT_TRUE(QDir().mkpath(target + "/keep"));
  const QString waiting = QDir(dir.path()).filePath(Launch::waitingUpdaterFile());
  {
    QFile f(waiting);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("new");
  }
  ASSERT_TRUE(logIn("admin", "admin1234"));
  EXPECT_TRUE(QFileInfo(target + "/keep").isDir());
  // The waiting file stays for a later try, and login still succeeded.
  EXPECT_TRUE(QFile::exists(waiting));
}

// Returns the file's contents, or the text "(unreadable)" when it cannot be opened, so a failed
// read shows in the expectation's output.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

void Write(const QString& path, const QByteArray& bytes, QFile::Permissions perms) {
  QFile f(path);
  // A failed ASSERT here only returns from Write; the calling test goes on.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  f.close();
  QFile::setPermissions(path, perms);
}

TEST(UpdaterSwap, OnlyARegularFileGoesIn) {
  QTemporaryDir dir, elsewhere;
  const QString target = QDir(dir.path()).filePath(Launch::updaterFile());
  const QString waiting = QDir(dir.path()).filePath(Launch::waitingUpdaterFile());
  const QString outside = QDir(elsewhere.path()).filePath("private.txt");
  Write(target, "old", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // A file in another temporary folder, mode 0600, for the waiting name to link to.
  Write(outside, "secret", QFile::ReadOwner | QFile::WriteOwner);

  // A link to another file: refused, and neither file is touched.
  ASSERT_TRUE(QFile::link(outside, waiting));
  EXPECT_FALSE(SwapWaitingUpdater(dir.path()));
  EXPECT_EQ(ReadAll(target), "old");
  EXPECT_FALSE(QFileInfo(target).isSymLink());
  // The linked file's mode is still 0600: nothing was made executable through the link.
  EXPECT_EQ(Mode(outside), 0600u);
  ASSERT_TRUE(QFile::remove(waiting));

  // A named pipe: refused at once, without waiting for a writer.
  ASSERT_EQ(::mkfifo(QFile::encodeName(waiting).constData(), 0600), 0);
  EXPECT_FALSE(SwapWaitingUpdater(dir.path()));
  EXPECT_EQ(ReadAll(target), "old");
}

TEST(UpdaterSwap, NothingWaitingIsTheNormalCase) {
  QTemporaryDir dir;
  const QString target = QDir(dir.path()).filePath(Launch::updaterFile());
  {
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  // No waiting file: the swap returns false and the old updater stays as it was.
  EXPECT_FALSE(SwapWaitingUpdater(dir.path()));
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "old");
}

}  // namespace
