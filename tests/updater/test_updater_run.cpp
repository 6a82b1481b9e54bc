// The built updater, copied into a folder whose name has a blank and Hangul beside a stand-in main
// program of version 1.4.0.9, run unattended against a real FTP server that holds a signed release
// tree with a stand-in of version 1.4.0.10.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <map>

#include "UpdaterTestUtil.h"
#include "platform/LaunchTokens.h"
#include "support/FtpServer.h"
#include "support/TestDb.h"
#include "updater/Unattended.h"
#include "updater/UpdateLogic.h"

using namespace UpdaterTest;

namespace {

// The length 22 is given so the two NULs stay in. The mix of CR, LF, CRLF and a final CR means any
// change of line ends in transfer shows in the byte comparison. 22 is also the size that the
// "endless file" case names.
const QByteArray kMixedBytes("CR\rLF\nCRLF\r\nNUL\0\0end\r", 22);
// Hangul text that mixes CRLF and LF, installed under a Hangul path with a blank.
const QByteArray kHangulText = QStringLiteral("한글 내용\r\n둘째 줄\n").toUtf8();
const QString kBytesFile = QStringLiteral("data/bytes.bin");
const QString kHangulFile = QStringLiteral("자료/한글 이름.txt");
const QString kNewRelease = QStringLiteral("1|%1|1.4.0.10");
const QString kOldRelease = QStringLiteral("1|%1|1.4.0.9");

// Boxes as the unattended updater writes them to standard error. run() keeps the lines tagged
// "[message] " or "[error] ", and these are compared with them as whole lines.
QString box(const QString& text) { return UnattendedDialogs::line(QStringLiteral("message"), text); }
QString errorBox(const QString& text) { return UnattendedDialogs::line(QStringLiteral("error"), text); }
const QString kNewer = box(QStringLiteral("신규 업데이트 사항이 있습니다. 업데이트를 진행합니다."));
const QString kNotInstalled = box(QStringLiteral("업데이트 파일을 확인할 수 없어 설치하지 않았습니다."));
const QString kConnectFailed = errorBox(QStringLiteral(
    "Update서버에 연결할수 없습니다.\r\r인터넷이 연결이 되어 있지 않거나\r\r서버에 접속할수 없는 계정입니다.\r"));

struct Outcome {
  QStringList boxes;  // the message lines, in order
  QString started;    // what the stand-in noted: argument count, first argument, its version
  // All of standard error, printed when a check fails.
  QString output;
};

// Each test gets its own temporary root, which holds the program folder, the release tree and the
// settings file. SetUp makes sure the test database exists and rebuilds both folders.
class UpdaterRun : public ::testing::Test {
 public:
  QTemporaryDir root{QDir(TestKit::TempDir()).filePath("run-XXXXXX")};
  QString program = root.filePath(QStringLiteral("업데이트 폴더 1"));
  QString tree = root.filePath(QStringLiteral("release tree"));
  int runs = 0;

  void SetUp() override {
    TestDb::ensure();
    freshProgramFolder();
    freshTree();
  }

  // Removing the folder also removes standin.log, which is why runs goes back to 0.
  void freshProgramFolder() {
    QDir(program).removeRecursively();
    QDir().mkpath(program);
    copyProgram(builtProgram(Launch::updaterFile()), at(Launch::updaterFile()));
    copyProgram(standIn("standin_old"), at(Launch::mainProgramFile()));
    runs = 0;
  }

  // The tree is signed as soon as it is built, so a case that changes it afterwards leaves files
  // the list does not match. The two empty folders give the walk folders that hold no file.
  void freshTree() {
    QDir(tree).removeRecursively();
    copyProgram(standIn("standin_new"), QDir(tree).filePath(Launch::mainProgramFile()));
    copyProgram(builtProgram(Launch::updaterFile()), QDir(tree).filePath(Launch::waitingUpdaterFile()));
    writeFile(QDir(tree).filePath(kBytesFile), kMixedBytes);
    writeFile(QDir(tree).filePath(kHangulFile), kHangulText);
    QDir().mkpath(QDir(tree).filePath(QStringLiteral("빈 폴더")));
    QDir().mkpath(QDir(tree).filePath(QStringLiteral("data/깊은 폴더")));
    releaseTool({"sign", tree, key("release").pem});
  }

  QString at(const QString& relative) const { return QDir(program).filePath(relative); }

  // Leaves exactly one 'vorevaro' row, whose version is the given text.
  void setStored(const QString& version) {
    SqlConnection& db = TestDb::ensure();
    db.exec("delete from VERSION where TARGET = 'vorevaro'");
    db.exec("insert into VERSION (TARGET, version) values ('vorevaro', :v)", {{":v", version}});
  }

  // Writes the settings the updater reads through FOLIOARK_CONFIG, replacing any earlier file. An
  // override with an empty value still writes the key with nothing after "=", which is how the
  // tests give a missing password, key or certificate file. The maps keep their keys sorted, so
  // each section lists its keys in that order.
  QString settingsFile(int port, const std::map<QString, QString>& overrides) {
    std::map<QString, QString> update = {{"host", "127.0.0.1"},
                                         {"port", QString::number(port)},
                                         {"user", FtpServer::user()},
                                         {"password", FtpServer::password()},
                                         {"ca_file", FtpServer::certificate()},
                                         {"public_key", key("release").publicKey}};
    const DbParams params = TestDb::params();
    std::map<QString, QString> database = {
        {"socket", params.socket}, {"name", params.database}, {"user", params.user}, {"password", params.password}};
    // "database/key" overrides go to the database section, plain keys to the update section.
    for (const auto& [k, v] : overrides) (k.startsWith("database/") ? database[k.mid(9)] : update[k]) = v;
    QString text = "[database]\n";
    for (const auto& [k, v] : database) text += k + "=" + v + "\n";
    text += "\n[update]\n";
    for (const auto& [k, v] : update) text += k + "=" + v + "\n";
    const QString path = root.filePath("updater.ini");
    QFile::remove(path);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The mode is set before the password is written.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    f.write(text.toUtf8());
    return path;
  }

  Outcome run(int port, const std::map<QString, QString>& overrides = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FOLIOARK_UNATTENDED", "1");
    env.insert("FOLIOARK_CONFIG", settingsFile(port, overrides));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(root.path());
    p.start(at(Launch::updaterFile()), {});
    EXPECT_TRUE(p.waitForStarted(30000));
    const bool ended = p.waitForFinished(300000);
    // A hung updater is killed so the test can go on and report it.
    if (!ended) p.kill();
    EXPECT_TRUE(ended);
    EXPECT_EQ(p.exitCode(), 0);
    Outcome o;
    o.output = QString::fromUtf8(p.readAllStandardError());
    for (const QString& line : o.output.split(u'\n'))
      if (line.startsWith(QStringLiteral("[message] ")) || line.startsWith(QStringLiteral("[error] "))) o.boxes << line;
    ++runs;
    // value() gives an empty string when the line never came within the wait.
    o.started = waitForLines(at("standin.log"), runs).value(runs - 1);
    return o;
  }

  // Files the update left behind that it must not.
  QStringList leftovers() const {
    // Both ".part" files and a waiting main program count, hidden or not, at any depth.
    QStringList out;
    QDirIterator it(program, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString f = it.next();
      if (f.endsWith(".part") || f.endsWith(Updater::WaitingMainFile())) out << f;
    }
    return out;
  }

  // The path in the tree of the last file the server was asked for (its log names the server's file).
  QString lastRetrieved(const FtpServer& server) const {
    QString last;
    for (const QString& line : server.log().split(u'\n')) {
      const qsizetype at = line.indexOf(QStringLiteral(" RETR "));
      if (at >= 0) last = line.mid(at + 6).section(QStringLiteral(" completed="), 0, 0);
    }
    return last.startsWith(tree + u'/') ? last.mid(tree.size()) : last;
  }

  void expectOldProgramUntouched(const Outcome& o) {
    EXPECT_EQ(o.started, kOldRelease.arg(Launch::kNormalStartToken)) << o.output.toStdString();
    EXPECT_EQ(readFile(at(Launch::mainProgramFile())), readFile(standIn("standin_old")));
    EXPECT_FALSE(QFileInfo::exists(at(kBytesFile)));
    EXPECT_FALSE(QFileInfo::exists(at(kHangulFile)));
    EXPECT_FALSE(QFileInfo::exists(at(Launch::waitingUpdaterFile())));
    EXPECT_EQ(leftovers(), QStringList());
  }
};

TEST_F(UpdaterRun, NewerReleaseInstallsThenTheNextRunFindsNothingNew) {
  struct Variant {
    const char* name;
    bool tls, noMlsd;
    QString stored;
  };
  for (const Variant& v : {Variant{"TLS, MLSD, stored without dots", true, false, "14010"},
                           Variant{"plain, LIST only, stored with dots", false, true, "1.4.0.10"}}) {
    SCOPED_TRACE(v.name);
    freshProgramFolder();
    setStored(v.stored);
    // The TLS server refuses a login outside TLS, so an update over it went through TLS.
    FtpServer server({.root = tree, .tls = v.tls, .noMlsd = v.noMlsd});
    ASSERT_TRUE(server.running());

    // Halves of downloads an earlier run left behind go first, a link among them without its target.
    writeFile(at("big.part"), QByteArray(1 << 20, 'x'));
    writeFile(at("data/bytes.bin.part"), "half");
    writeFile(root.filePath("outside.txt"), "outside");
    ASSERT_TRUE(QFile::link(root.filePath("outside.txt"), at("link.part")));
    // Other users of a shared install may start the program; they still may afterwards.
    QFile::setPermissions(at(Launch::mainProgramFile()), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                             QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                             QFile::ExeOther);
    const Outcome first = run(server.port());
    EXPECT_EQ(first.boxes, QStringList({kNewer, box(QStringLiteral("업데이트 완료-업데이트 내역을 확인하세요.!!!"))}))
        << first.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(at("big.part")));
    EXPECT_FALSE(QFileInfo(at("link.part")).isSymLink());
    EXPECT_EQ(readFile(root.filePath("outside.txt")), "outside");
    EXPECT_EQ(fileMode(at(Launch::mainProgramFile())), 0755u);
    EXPECT_EQ(first.started, kNewRelease.arg(Launch::kAfterUpdateToken));
    // Each installed file matches the tree byte for byte, Hangul and mixed line ends included.
    for (const QString& f : {Launch::mainProgramFile(), Launch::waitingUpdaterFile(), kBytesFile, kHangulFile})
      EXPECT_EQ(readFile(at(f)), readFile(QDir(tree).filePath(f))) << f.toStdString();
    for (const QString& f : {Launch::mainProgramFile(), Launch::waitingUpdaterFile()})
      EXPECT_TRUE(QFileInfo(at(f)).isExecutable()) << f.toStdString();
    // Folders come with the files installed into them, and only with those.
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("빈 폴더"))));
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("data/깊은 폴더"))));
    // The list and its signature are read from the server but not installed.
    EXPECT_FALSE(QFileInfo::exists(at("release.manifest")));
    EXPECT_FALSE(QFileInfo::exists(at("release.manifest.sig")));
    EXPECT_EQ(leftovers(), QStringList());

    const Outcome second = run(server.port());
    EXPECT_EQ(second.boxes, QStringList{box(QStringLiteral("새롭게 업데이트 할 내용이 없습니다."))});
    EXPECT_EQ(second.started, kNewRelease.arg(Launch::kNormalStartToken));
  }
}

// Each case breaks one thing and expects exactly three boxes: the newer-release notice, the
// failure, and the notice that nothing was installed. Afterwards the old program must start
// untouched. Where lastFetched is set, it must be the last file the server was asked for, so
// nothing was fetched after the failure.
TEST_F(UpdaterRun, AnyDoubtfulFileInstallsNothingAndStartsTheOldProgram) {
  setStored("14010");
  const QString main = "/" + Launch::mainProgramFile();
  struct Case {
    const char* name;
    // Server paths that the server cuts short, aborts or sends without end; an empty string means
    // none.
    QString shortFile, abortFile, endlessFile;
    std::function<void(UpdaterRun&)> spoil;
    std::map<QString, QString> settings;
    QString problem;  // the failure box, or its start when it ends with "|"
    QString lastFetched;  // the last file asked of the server
  };
  const std::vector<Case> cases = {
      {"short transfer", main, "", "", {}, {}, errorBox(QStringLiteral("처리 실패!!!\r\nFTP 받기 %1: |").arg(main)), main},
      // The release goes in whole or not at all: nothing is asked for after the first file that fails
      // (the data file comes first, the main program before the waiting updater).
      {"426", "", "/" + kBytesFile, "", {}, {}, errorBox(QStringLiteral("처리 실패!!!\r\nFTP 받기 /%1: |").arg(kBytesFile)),
       "/" + kBytesFile},
      // A file signed at 22 bytes that does not stop coming stops there.
      {"endless file", "", "", "/" + kBytesFile, {}, {},
       errorBox(QStringLiteral("처리 실패!!!\r\nFTP 받기 /%1: 22바이트보다 큽니다.").arg(kBytesFile)), "/" + kBytesFile},
      {"tampered file",
       "",
       "",
       "",
       [](UpdaterRun& t) {
         // A copy of the same length with its first byte changed, so only the hash differs from
         // the list.
         QByteArray b = kMixedBytes;
         b[0] = 'X';
         writeFile(QDir(t.tree).filePath(kBytesFile), b);
       },
       {},
       errorBox(QStringLiteral("처리 실패!!!\r\n/%1: 받은 내용이 서명된 릴리스 목록과 다릅니다.").arg(kBytesFile)),
       "/" + kBytesFile},
      {"file not in the signed list",
       "",
       "",
       "",
       [](UpdaterRun& t) { writeFile(QDir(t.tree).filePath("extra.txt"), "x"); },
       {},
       errorBox(QStringLiteral("처리 실패!!!\r\n/extra.txt: 서명된 릴리스 목록에 없는 파일입니다.")),
       {}},
      {"signed by another key",
       "",
       "",
       "",
       {},
       {{"public_key", key("other").publicKey}},
       errorBox(QStringLiteral("처리 실패!!!\r\n릴리스 목록(release.manifest)의 서명이 올바르지 않습니다.")),
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshProgramFolder();
    freshTree();
    // The spoil runs after freshTree has signed, so the list keeps the tree's earlier contents.
    if (c.spoil) c.spoil(*this);
    FtpServer server(
        {.root = tree, .tls = true, .shortFile = c.shortFile, .abortFile = c.abortFile, .endlessFile = c.endlessFile});
    const Outcome o = run(server.port(), c.settings);
    ASSERT_EQ(o.boxes.size(), 3) << o.output.toStdString();
    EXPECT_EQ(o.boxes[0], kNewer);
    // A problem ending in "|" is compared as a prefix, without the "|", since the rest of that
    // message is not fixed.
    if (c.problem.endsWith(u'|'))
      EXPECT_TRUE(o.boxes[1].startsWith(c.problem.chopped(1))) << o.boxes[1].toStdString();
    else
      EXPECT_EQ(o.boxes[1], c.problem);
    EXPECT_EQ(o.boxes[2], kNotInstalled);
    if (!c.lastFetched.isEmpty()) {
      EXPECT_EQ(lastRetrieved(server), c.lastFetched) << server.log().toStdString();
    }
    expectOldProgramUntouched(o);
  }

  // Without the public key in the settings nothing is fetched: the message names the file and key.
  freshProgramFolder();
  freshTree();
  FtpServer server({.root = tree, .tls = true});
  const Outcome o = run(server.port(), {{"public_key", ""}});
  EXPECT_EQ(o.boxes, QStringList({kNewer,
                                  box(QStringLiteral("설정 파일 %1에 [update] public_key 값이 없습니다.")
                                          .arg(root.filePath("updater.ini"))),
                                  kNotInstalled}));
  expectOldProgramUntouched(o);
}

TEST_F(UpdaterRun, OnlyTheReleaseTheVersionRowNamesGoesIn) {
  // The program is at 1.4.0.10 and VERSION names 1.4.0.11; the server holds the validly signed tree
  // of 1.4.0.9, or a tree signed as 1.4.0.11 that carries the program of 1.4.0.9. Nothing goes in, at
  // this start or any later one, and the old program starts as it is.
  struct Case {
    const char* name;
    std::function<void(UpdaterRun&)> sign;
    QString problem;
  };
  const std::vector<Case> cases = {
      {"an older release",
       [](UpdaterRun& t) { releaseTool({"sign", t.tree, key("release").pem}); },
       QStringLiteral("처리 실패!!!\r\n서버의 릴리스(1.4.0.9)는 VERSION에 등록된 릴리스(1.4.0.11)가 아닙니다.")},
      {"an older program in a list of the release",
       [](UpdaterRun& t) { signByHand(t.tree, key("release").pem, "1.4.0.11"); },
       QStringLiteral("처리 실패!!!\r\n/%1: 받은 프로그램의 버전(1.4.0.9)이 릴리스 목록의 버전(1.4.0.11)과 다릅니다.")
           .arg(Launch::mainProgramFile())},
  };
  setStored("1.4.0.11");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshProgramFolder();
    copyProgram(standIn("standin_new"), at(Launch::mainProgramFile()));
    freshTree();
    copyProgram(standIn("standin_old"), QDir(tree).filePath(Launch::mainProgramFile()));
    c.sign(*this);
    FtpServer server({.root = tree});
    // The second start meets the same refusal, so the failed first run leaves nothing that changes
    // the next.
    for (int start = 1; start <= 2; ++start) {
      const Outcome o = run(server.port());
      EXPECT_EQ(o.boxes, QStringList({kNewer, errorBox(c.problem), kNotInstalled})) << o.output.toStdString();
      EXPECT_EQ(o.started, QStringLiteral("1|%1|1.4.0.10").arg(Launch::kNormalStartToken));
      EXPECT_EQ(readFile(at(Launch::mainProgramFile())), readFile(standIn("standin_new")));
      EXPECT_FALSE(QFileInfo::exists(at(kBytesFile)));
      EXPECT_EQ(leftovers(), QStringList());
    }
  }
}

TEST_F(UpdaterRun, NoServerNoAccountOrAnEmptyTreeStartsTheOldProgram) {
  setStored("14010");
  {
    SCOPED_TRACE("server down");
    // closedPort gives a port with nothing listening, so the only box is the connection failure.
    const Outcome o = run(FtpServer::closedPort());
    EXPECT_EQ(o.boxes, QStringList{kConnectFailed});
    expectOldProgramUntouched(o);
  }
  FtpServer server({.root = tree, .tls = true});
  {
    SCOPED_TRACE("no password in the settings");
    // With an empty password, the settings complaint comes first, then the same connection
    // failure.
    const Outcome o = run(server.port(), {{"password", ""}});
    EXPECT_EQ(o.boxes, QStringList({box(QStringLiteral("설정 파일 %1에 [update] password 값이 없습니다.")
                                            .arg(root.filePath("updater.ini"))),
                                    kConnectFailed}));
    expectOldProgramUntouched(o);
  }
  {
    SCOPED_TRACE("a server certificate nobody vouches for");
    // With no CA file, the server's certificate cannot be checked, and the run ends as it does
    // with no server.
    const Outcome o = run(server.port(), {{"ca_file", ""}});
    EXPECT_EQ(o.boxes, QStringList{kConnectFailed});
    expectOldProgramUntouched(o);
  }
  {
    SCOPED_TRACE("an empty tree: a newer release stored is said to be missing, once");
    QTemporaryDir empty(QDir(TestKit::TempDir()).filePath("empty-XXXXXX"));
    FtpServer bare({.root = empty.path()});
    Outcome o = run(bare.port());
    EXPECT_EQ(o.boxes, QStringList{box(QStringLiteral("새 버전(14010)이 등록되어 있지만 업데이트 서버에 릴리스 파일이 없습니다.\r\n"
                                                      "지금 설치된 프로그램을 시작합니다."))});
    expectOldProgramUntouched(o);
    // Nothing newer stored: nothing to say.
    setStored("1000");
    o = run(bare.port());
    EXPECT_EQ(o.boxes, QStringList());
    expectOldProgramUntouched(o);
  }
}

TEST_F(UpdaterRun, NoReleaseNumberOrNoDatabaseAsksForNoUpdate) {
  FtpServer server({.root = tree, .tls = true});
  {
    SCOPED_TRACE("no vorevaro row");
    // With no row, the updater says so and then that there is nothing new, without trying an
    // update.
    TestDb::ensure().exec("delete from VERSION where TARGET = 'vorevaro'");
    const Outcome o = run(server.port());
    EXPECT_EQ(o.boxes, QStringList({box(QStringLiteral("서버테이블에 버전정보가 없습니다.")),
                                    box(QStringLiteral("새롭게 업데이트 할 내용이 없습니다."))}));
    expectOldProgramUntouched(o);
  }
  {
    SCOPED_TRACE("database unreachable");
    setStored("14010");
    // A socket path with no socket behind it. The database failure, a processing failure and
    // "nothing new" come in that order, and only the starts of the first two are fixed.
    const Outcome o = run(server.port(), {{"database/socket", root.filePath("no-such.sock")}});
    ASSERT_EQ(o.boxes.size(), 3) << o.output.toStdString();
    EXPECT_TRUE(o.boxes[0].startsWith(errorBox(QStringLiteral("DB연결 실패!!!\r\n")))) << o.boxes[0].toStdString();
    EXPECT_TRUE(o.boxes[1].startsWith(errorBox(QStringLiteral("처리 실패!!!\r\n")))) << o.boxes[1].toStdString();
    EXPECT_EQ(o.boxes[2], box(QStringLiteral("새롭게 업데이트 할 내용이 없습니다.")));
    expectOldProgramUntouched(o);
  }
  // Without an update no folder of the tree is made.
  EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("data"))));
  EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("빈 폴더"))));
  EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("자료"))));
}

TEST_F(UpdaterRun, AFolderLoopOnTheServerLeavesNoFolderHere) {
  // A link to its own folder lists as a folder inside every folder, for ever.
  setStored("14010");
  // The link target "." is relative to the link's own folder, so "loop" leads back to the tree
  // itself.
  ASSERT_TRUE(QFile::link(".", QDir(tree).filePath("loop")));
  FtpServer server({.root = tree});
  const Outcome o = run(server.port());
  // The walk refuses before anything is fetched, so the depth failure is the only box and nothing
  // of the loop is made here.
  ASSERT_EQ(o.boxes.size(), 1) << o.output.toStdString();
  EXPECT_TRUE(o.boxes[0].startsWith(errorBox(QStringLiteral("서버 목록의 폴더가 너무 깊습니다: /loop/loop/"))))
      << o.boxes[0].toStdString();
  expectOldProgramUntouched(o);
  EXPECT_FALSE(QFileInfo::exists(at("loop")));
  EXPECT_FALSE(QFileInfo::exists(at("data")));
}

TEST_F(UpdaterRun, HostileNamesInTheListingAreRefused) {
  setStored("14010");
  FtpServer server({.root = tree, .hostile = true});
  const Outcome o = run(server.port());
  // The first name refused, "/../escape.txt", ends the run with that box alone.
  EXPECT_EQ(o.boxes, QStringList{errorBox(QStringLiteral("서버 목록의 이름을 받아들일 수 없습니다: /../escape.txt"))})
      << o.output.toStdString();
  expectOldProgramUntouched(o);
  // escape.txt would land in root, the parent of the program folder; it must not exist there.
  EXPECT_FALSE(QFileInfo::exists(root.filePath("escape.txt")));
  // No "link" entry is made in the program folder either.
  EXPECT_FALSE(QFileInfo::exists(at("link")));
}

}  // namespace
