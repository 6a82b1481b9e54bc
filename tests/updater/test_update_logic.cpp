#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <map>

#include "UpdaterTestUtil.h"
#include "platform/AppError.h"
#include "platform/LaunchTokens.h"
#include "support/ScriptedDialogs.h"
#include "updater/Launcher.h"
#include "updater/ReleaseManifest.h"
#include "updater/UpdateLogic.h"

using namespace UpdaterTest;

namespace {

TEST(UpdaterVersion, StoredReleaseComparesAsNumbersWhereBothAreDigits) {
  struct Case {
    const char* stored;
    const char* file;
    bool newer;
  };
  const Case cases[] = {
      {"1405", "1.4.0.4", true},
      {"1404", "1.4.0.4", false},
      {"1403", "1.4.0.4", false},
      {"10000", "9.9.9.9", true},  // as text, "10000" would sort before "9999"
      {"01405", "1.4.0.4", true},
      {"14010", "1.4.0.9", true},
      {"1.4.0.10", "1.4.0.9", true},
      {"1.4.0.9", "1.4.0.10", false},
      {"1.4.0.10", "1.4.0.10", false},
      {"1.4.1", "1.4.0.10", true},
      {"1.4", "1.4.0.0", false},
      {"", "1.4.0.4", false},
      {"1404", "", true},
      {"1.0.0.1", "", true},
      {"1405b", "1.4.0.4", true},  // not digits: text order
      {"1.4.0.x", "1.4.0.4", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Updater::StoredVersionIsNewer(c.stored, c.file), c.newer) << c.stored << " vs " << c.file;

  // Which release the VERSION row (or a program's file version) names.
  const struct {
    const char* version;
    const char* release;
    bool names;
  } releases[] = {
      {"1.4.0.11", "1.4.0.11", true}, {"14011", "1.4.0.11", true},   {"014011", "1.4.0.11", true},
      {"1.4.0.011", "1.4.0.11", true}, {"1.4.0.9", "1.4.0.11", false}, {"1409", "1.4.0.11", false},
      {"1.4.0", "1.4.0.0", false},     {"", "1.4.0.11", false},        {"1.4.0.11", "", false},
  };
  for (const auto& r : releases)
    EXPECT_EQ(Updater::NamesRelease(r.version, r.release), r.names) << r.version << " / " << r.release;

  EXPECT_EQ(Updater::DotlessVersion("1.4.0.4"), "1404");
  EXPECT_EQ(Updater::DotlessVersion(""), "");
  // The result stops at 21 characters: after the leading "1", the second field's 22 digits give
  // only their first 20, and the last field is dropped.
  EXPECT_EQ(Updater::DotlessVersion("1.2345678901234567890123.5"), "123456789012345678901");
}

// A name passes when it is one non-empty path part other than "." and "..", so "...", a leading
// blank, Hangul and spaces all pass. Slashes either way, a line break, a NUL (kept by building the
// string with length 3) and the DEL character 0x7f are refused.
TEST(UpdaterNames, OnlyPlainNamesAreAccepted) {
  for (const QString& ok : {QStringLiteral("a"), QStringLiteral("한글 이름.txt"), QStringLiteral("..."),
                            QStringLiteral(" lead")})
    EXPECT_TRUE(Updater::IsSafeName(ok)) << ok.toStdString();
  for (const QString& bad : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"),
                             QStringLiteral("a\\b"), QStringLiteral("a\nb"), QString::fromUtf8("a\0b", 3), QStringLiteral("\x7f")})
    EXPECT_FALSE(Updater::IsSafeName(bad)) << bad.toStdString();
}

// Listing entries as a lister hands them back: a file carries its size, a folder carries -1, and
// the last field stays empty in every entry here.
FtpEntry file(const QString& name, qint64 size) { return {name, FtpEntry::Kind::File, size, {}}; }
FtpEntry folder(const QString& name) { return {name, FtpEntry::Kind::Folder, -1, {}}; }

TEST(UpdaterWalk, LastEntryFirstDepthFirst) {
  const std::map<QString, QList<FtpEntry>> listings = {
      {"/", {file("x", 1), folder("data"), file("y", 2), folder("empty"), {"l", FtpEntry::Kind::Other, 9, {}}, file("z", 3)}},
      {"/data/", {file("b.dat", 5), folder(QStringLiteral("깊은 폴더"))}},
      {QStringLiteral("/data/깊은 폴더/"), {}},
      {"/empty/", {}},
  };
  QStringList asked, names, sizes, shown;
  // at() throws for any folder missing from the map, so the walk may ask only for these four.
  auto lister = [&](const QString& folder) {
    asked << folder;
    return listings.at(folder);
  };
  // The walk goes from the last entry to the first and goes into each folder when it meets it.
  // Tracing "/": z is taken, the Other entry l is skipped, empty is listed and adds nothing, and y
  // is taken. Then data is listed, and its last entry, 깊은 폴더, is listed before b.dat is taken; x
  // comes last. Names hold full server paths and sizes hold the sizes as text. The callback gets
  // the bare name, and the folders passed to the lister end with a slash.
  Updater::WalkTree(lister, "/", names, sizes, [&](const QString& n) { shown << n; });
  EXPECT_EQ(names, QStringList({"/z", "/y", "/data/b.dat", "/x"}));
  EXPECT_EQ(sizes, QStringList({"3", "2", "5", "1"}));
  EXPECT_EQ(shown, QStringList({"z", "y", "b.dat", "x"}));
  EXPECT_EQ(asked, QStringList({"/", "/empty/", "/data/", QStringLiteral("/data/깊은 폴더/")}));
}

TEST(UpdaterWalk, HostileNamesAreRefused) {
  const std::vector<std::pair<FtpEntry, QString>> cases = {
      {file("../escape.txt", 6), "/../escape.txt"},
      {folder("a/b"), "/a/b"},
      {file("..", 1), "/.."},
      {file("a\r\nb", 1), "/a??b"},
      {folder("a\\b"), "/a\\b"},
  };
  for (const auto& [bad, shownName] : cases) {
    QStringList names, sizes;
    try {
      Updater::WalkTree([&](const QString&) { return QList<FtpEntry>{bad, file("ok", 1)}; }, "/", names, sizes);
      ADD_FAILURE() << "accepted " << shownName.toStdString();
    } catch (const AppError& e) {
      EXPECT_EQ(e.message(), QStringLiteral("서버 목록의 이름을 받아들일 수 없습니다: ") + shownName);
    }
    EXPECT_TRUE(names.isEmpty());
  }
}

// Both limits end the walk with an AppError. One lister answers every folder with a folder "d";
// the other answers "/" with more files than the stated limit.
TEST(UpdaterWalk, ABottomlessOrEndlessListingIsRefused) {
  struct Case {
    std::function<QList<FtpEntry>(const QString&)> list;
    QString message;
  };
  const std::vector<Case> cases = {
      // A folder inside every folder, for ever.
      {[](const QString&) { return QList<FtpEntry>{folder("d")}; },
       QStringLiteral("서버 목록의 폴더가 너무 깊습니다: /d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/")},
      // One folder listing more entries than any release holds.
      {[](const QString&) {
         QList<FtpEntry> many;
         // 20001 entries is one more than the 20000 the message names, and the refusal comes from
         // this single listing of "/".
         for (int i = 0; i < 20001; ++i) many << file(QStringLiteral("f%1").arg(i), 1);
         return many;
       },
       QStringLiteral("서버 목록이 너무 깁니다 (20000개 넘음): /")},
  };
  for (const Case& c : cases) {
    QStringList names, sizes;
    try {
      Updater::WalkTree(c.list, "/", names, sizes);
      ADD_FAILURE() << "accepted " << c.message.toStdString();
    } catch (const AppError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
}

// MakeFoldersFor creates the folders missing between root and a file, appending each one it
// creates to made from outer to inner. The existing "data" is not recorded, and a file directly
// under root needs none. RemoveMadeFolders removes those entries of made that are empty, so its
// first call leaves 깊은 폴더 while kept.dat is inside it. A second call with the same list, whose
// inner entry is already gone, then removes it.
TEST(UpdaterFolders, OnlyTheFoldersOfAFileAreMadeAndTheyGoAgainWhenEmpty) {
  QTemporaryDir dir(QDir(TestKit::TempDir()).filePath("folders-XXXXXX"));
  const QString root = dir.path() + "/";
  QDir().mkpath(root + "data");  // an existing folder is used as it is
  QStringList made;
  Updater::MakeFoldersFor(root, root + QStringLiteral("data/깊은 폴더/안/b.dat"), made);
  Updater::MakeFoldersFor(root, root + "top.dat", made);
  EXPECT_EQ(made, QStringList({root + QStringLiteral("data/깊은 폴더"), root + QStringLiteral("data/깊은 폴더/안")}));
  EXPECT_TRUE(QFileInfo(root + QStringLiteral("data/깊은 폴더/안")).isDir());
  // A folder that came to hold a file stays; the empty ones made go, the existing one stays.
  UpdaterTest::writeFile(root + QStringLiteral("data/깊은 폴더/kept.dat"), "x");
  Updater::RemoveMadeFolders(made);
  EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("data/깊은 폴더/안")));
  EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("data/깊은 폴더/kept.dat")));
  QFile::remove(root + QStringLiteral("data/깊은 폴더/kept.dat"));
  Updater::RemoveMadeFolders(made);
  EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("data/깊은 폴더")));
  EXPECT_TRUE(QFileInfo(root + "data").isDir());

  // A local file where the tree has a folder.
  UpdaterTest::writeFile(root + "plain", "x");
  // Here a plain file stands where a folder is needed: the call throws with that path in the
  // message and records nothing in made.
  made.clear();
  EXPECT_EQ(TestKit::ErrorOf([&] { Updater::MakeFoldersFor(root, root + "plain/b.dat", made); }),
            QStringLiteral("폴더를 만들 수 없습니다: ") + root + "plain");
  EXPECT_TRUE(made.isEmpty());
}

// DownloadTarget(server path, local path) adds ".temp" only for the main program at the top of the
// tree, matched with its exact case. The same name in a subfolder, the lower-case name, the
// waiting updater and other files keep their local path. WaitingMainFile is that ".temp" name, and
// IsProgramFile holds only for the top-level main program and the waiting updater.
TEST(UpdaterPlan, OnlyTheMainProgramAtTheTopWaitsUnderTemp) {
  const QString main = Launch::mainProgramFile();
  EXPECT_EQ(Updater::DownloadTarget("/" + main, "/p/" + main), "/p/" + main + ".temp");
  EXPECT_EQ(Updater::DownloadTarget("/old/" + main, "/p/old/" + main), "/p/old/" + main);
  EXPECT_EQ(Updater::DownloadTarget("/" + main.toLower(), "/p/" + main.toLower()), "/p/" + main.toLower());
  EXPECT_EQ(Updater::DownloadTarget("/" + Launch::waitingUpdaterFile(), "/p/u"), "/p/u");
  EXPECT_EQ(Updater::DownloadTarget("/a.dll", "/p/a.dll"), "/p/a.dll");
  EXPECT_EQ(Updater::WaitingMainFile(), main + ".temp");
  EXPECT_TRUE(Updater::IsProgramFile("/" + main));
  EXPECT_TRUE(Updater::IsProgramFile("/" + Launch::waitingUpdaterFile()));
  EXPECT_FALSE(Updater::IsProgramFile("/old/" + main));
}

// kAbcHex is the SHA-256 of kAbc in lower-case hex; FileSha256 is checked against it below.
const QByteArray kAbc = "abc";
const QByteArray kAbcHex = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// A list is the line "FOLIOARK-RELEASE 2", then a "version" line, then one line per file, "<64
// lower-case hex> <size> <path>", each ending in a bare LF. find matches paths with their case.
// The entry with size 0 and the hash of three bytes is accepted, so parsing does not check a size
// against its hash.
TEST(UpdaterManifest, ReadsEntriesAndRefusesMalformedOnes) {
  const QByteArray head = "FOLIOARK-RELEASE 2\nversion 1.4.0.11\n";
  const QByteArray good = head + kAbcHex + " 3 Folioark_VorevAro\n" + kAbcHex +
                          " 0 " + QStringLiteral("자료/한글 이름.txt").toUtf8() + "\n";
  const ReleaseManifest m = ReleaseManifest::parse(good);
  EXPECT_EQ(m.version(), "1.4.0.11");
  ASSERT_NE(m.find(QStringLiteral("자료/한글 이름.txt")), nullptr);
  EXPECT_EQ(m.find("Folioark_VorevAro")->size, 3);
  EXPECT_EQ(m.find("Folioark_VorevAro")->sha256, QByteArray::fromHex(kAbcHex));
  EXPECT_EQ(m.find("folioark_vorevaro"), nullptr);
  EXPECT_EQ(m.paths().size(), 2);

  const QByteArray line = kAbcHex + " 3 a";
  // Each refused list breaks one rule: another format number, no header, CRLF endings, an
  // upper-case or 63-digit hash, a negative size, no path, a ".." part, a leading slash, an empty
  // part, the same path twice, a blank line, or a version line that is missing, empty, not digits
  // or has an empty field.
  for (const QByteArray& bad :
       {QByteArray("FOLIOARK-RELEASE 3\nversion 1.4.0.11\n" + line + "\n"), QByteArray(line + "\n"),
        QByteArray("FOLIOARK-RELEASE 2\r\nversion 1.4.0.11\r\n" + line + "\r\n"),
        QByteArray(head + kAbcHex.toUpper() + " 3 a\n"),
        QByteArray(head + kAbcHex.left(63) + " 3 a\n"),
        QByteArray(head + kAbcHex + " -3 a\n"),
        QByteArray(head + kAbcHex + " 3\n"),
        QByteArray(head + kAbcHex + " 3 ../a\n"),
        QByteArray(head + kAbcHex + " 3 /a\n"),
        QByteArray(head + kAbcHex + " 3 a//b\n"),
        QByteArray(head + line + "\n" + line + "\n"),
        QByteArray(head + "\n" + line + "\n"),
        // No release version, or one that is no version.
        QByteArray("FOLIOARK-RELEASE 2\n" + line + "\n"),
        QByteArray("FOLIOARK-RELEASE 2\nversion \n" + line + "\n"),
        QByteArray("FOLIOARK-RELEASE 2\nversion 1.4.0.x\n" + line + "\n"),
        QByteArray("FOLIOARK-RELEASE 2\nversion 1..4\n" + line + "\n")})
    EXPECT_THROW(ReleaseManifest::parse(bad), AppError) << bad.toStdString();
  // A list of the older form names no release: any earlier signed tree could be one.
  EXPECT_EQ(TestKit::ErrorOf([&] { ReleaseManifest::parse("FOLIOARK-RELEASE 1\n" + line + "\n"); }),
            QStringLiteral("릴리스 목록에 릴리스 버전이 없습니다 (이전 형식의 목록입니다)."));
}

// Signing writes release.manifest with its entries in byte order of their paths, so "abc" comes
// before the UTF-8 Hangul path, and it writes a 64-byte signature. VerifyEd25519 answers false for
// a changed text, another key, or a short or empty signature. It throws for a key it cannot use:
// empty, not base64, "AAAA" (three bytes), or cut to 40 characters.
TEST(UpdaterManifest, SignaturesOfTheReleaseToolVerify) {
  QTemporaryDir dir(QDir(TestKit::TempDir()).filePath("sign-XXXXXX"));
  writeFile(dir.filePath(QStringLiteral("자료/한 글.txt")), "x\r\n");
  writeFile(dir.filePath("abc"), kAbc);
  // A tree without a main program names its release itself.
  EXPECT_TRUE(releaseTool({"sign", dir.path(), key("release").pem}, true).contains("give --version"));
  releaseTool({"sign", dir.path(), key("release").pem, "--version", "1.4.0.11"});
  const QByteArray manifest = readFile(dir.filePath(Updater::kManifestFile));
  const QByteArray signature = readFile(dir.filePath(Updater::kSignatureFile));
  EXPECT_EQ(manifest, "FOLIOARK-RELEASE 2\nversion 1.4.0.11\n" + kAbcHex + " 3 abc\n" +
                          "b35e09fa2ced9ebcad9d16336fb961146fe34bfbebc562679da85f8a314c9dca"
                          " 3 " + QStringLiteral("자료/한 글.txt").toUtf8() + "\n")
      << manifest.toStdString();
  EXPECT_EQ(signature.size(), 64);
  EXPECT_TRUE(VerifyEd25519(manifest, signature, key("release").publicKey));

  QByteArray tampered = manifest;
  // Offset 30 lies in the version line, after the 19-byte header and "version 1.4", so the dot
  // after the 4 becomes "a".
  tampered[30] = tampered[30] == 'a' ? 'b' : 'a';
  EXPECT_FALSE(VerifyEd25519(tampered, signature, key("release").publicKey));
  EXPECT_FALSE(VerifyEd25519(manifest, signature, key("other").publicKey));
  EXPECT_FALSE(VerifyEd25519(manifest, signature.left(63), key("release").publicKey));
  EXPECT_FALSE(VerifyEd25519(manifest, QByteArray(), key("release").publicKey));
  for (const QString& badKey : {QString(), QStringLiteral("not base64!"), QStringLiteral("AAAA"),
                                key("release").publicKey.left(40)})
    EXPECT_THROW(VerifyEd25519(manifest, signature, badKey), AppError) << badKey.toStdString();

  EXPECT_EQ(FileSha256(dir.filePath("abc")).toHex(), kAbcHex);
  EXPECT_THROW(FileSha256(dir.filePath("missing")), AppError);

  // With a main program in the tree the release is the version built into it; another is refused.
  QTemporaryDir tree(QDir(TestKit::TempDir()).filePath("signed-XXXXXX"));
  copyProgram(standIn("standin_new"), tree.filePath(Launch::mainProgramFile()));
  releaseTool({"sign", tree.path(), key("release").pem});
  EXPECT_TRUE(readFile(tree.filePath(Updater::kManifestFile)).startsWith("FOLIOARK-RELEASE 2\nversion 1.4.0.10\n"));
  EXPECT_TRUE(releaseTool({"sign", tree.path(), key("release").pem, "--version", "1.4.0.11"}, true)
                  .contains("is version 1.4.0.10, not 1.4.0.11"));
}

// CommitStaged moves each ".part" onto its target. A program gets the mode of the installed file
// it stands for: 0755 here, although its part was 0600. The data file does not become executable,
// and nothing staged or ".old" stays behind.
TEST(UpdaterStaging, ProgramsMoveLastWithTheModeOfTheProgramTheyStandFor) {
  QTemporaryDir dir(QDir(TestKit::TempDir()).filePath("stage-XXXXXX"));
  const QString main = dir.filePath(Updater::WaitingMainFile()), data = dir.filePath("a.dat");
  const QString installed = dir.filePath(Launch::mainProgramFile());
  writeFile(installed, "old main");
  QFile::setPermissions(installed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                       QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
  writeFile(main + ".part", "new main");
  writeFile(data, "old data");
  writeFile(data + ".part", "new data");
  QFile::setPermissions(main + ".part", QFile::ReadOwner | QFile::WriteOwner);
  // InstalledProgram maps the server path of the main program to the installed file in the folder.
  EXPECT_EQ(Updater::InstalledProgram("/" + Launch::mainProgramFile(), dir.path()), installed);
  Updater::CommitStaged({{main + ".part", main, true, installed}, {data + ".part", data, false}});
  EXPECT_EQ(readFile(main), "new main");
  EXPECT_EQ(readFile(data), "new data");
  EXPECT_EQ(fileMode(main), 0755u);
  EXPECT_FALSE(QFileInfo(data).permissions() & QFile::ExeOwner);
  EXPECT_FALSE(QFileInfo::exists(main + ".part"));
  EXPECT_FALSE(QFileInfo::exists(data + ".old"));

  // A data file that cannot move in stops the commit before the program moves, and the data files
  // already moved in go back to their old contents.
  const QString blocked = dir.filePath("blocked"), fresh = dir.filePath("fresh.dat");
  // A folder with a file in it stands at the target, so moving "blocked.part" there fails.
  writeFile(blocked + "/inside", "x");
  writeFile(blocked + ".part", "new");
  writeFile(data + ".part", "newer data");
  writeFile(fresh + ".part", "fresh");
  writeFile(main + ".part", "newer main");
  const QList<Updater::StagedFile> files{{main + ".part", main, true},
                                         {data + ".part", data, false},
                                         {fresh + ".part", fresh, false},
                                         {blocked + ".part", blocked, false}};
  EXPECT_THROW(Updater::CommitStaged(files), AppError);
  EXPECT_EQ(readFile(main), "new main");
  EXPECT_EQ(readFile(data), "new data");
  // fresh had no earlier file, so undoing its move leaves nothing at that path.
  EXPECT_FALSE(QFileInfo::exists(fresh));
  EXPECT_FALSE(QFileInfo::exists(data + ".old"));
  EXPECT_EQ(readFile(blocked + "/inside"), "x");
  // DiscardStaged removes the parts left by the failed commit, the program's included.
  Updater::DiscardStaged(files);
  EXPECT_FALSE(QFileInfo::exists(main + ".part"));
  EXPECT_FALSE(QFileInfo::exists(blocked + ".part"));
}

// The close step in a folder whose name has a blank and Hangul, with the built stand-ins.
TEST(UpdaterClose, InstallsAWaitingMainProgramAndPassesTheRightToken) {
  // InstallAndRestart(dir) returns true only when it installed a waiting main program. Every case
  // after the first starts the main program, which adds one log line per start, so the n-th start
  // is read as line n.
  ScriptedDialogs dialogs;
  QTemporaryDir root(QDir(TestKit::TempDir()).filePath("close-XXXXXX"));
  const QString dir = root.filePath(QStringLiteral("프로그램 폴더"));
  QDir().mkpath(dir);
  const QString main = QDir(dir).filePath(Launch::mainProgramFile());
  const QString waiting = QDir(dir).filePath(Updater::WaitingMainFile());
  const QString log = QDir(dir).filePath("standin.log");

  // No main program: nothing is installed or started.
  copyProgram(standIn("standin_new"), waiting);
  EXPECT_FALSE(InstallAndRestart(dir));
  EXPECT_EQ(dialogs.messages(), QStringList{main + QStringLiteral("응용 프로그램을 찾을수가 없습니다.")});
  EXPECT_EQ(dialogs.shown.at(0).kind, "error");
  EXPECT_TRUE(QFileInfo::exists(waiting));

  // A link waiting there is refused and goes; neither the program nor what it points to changes.
  dialogs.clear();
  copyProgram(standIn("standin_old"), main);
  const QString outside = root.filePath("outside.txt");
  writeFile(outside, "not a program");
  QFile::setPermissions(outside, QFile::ReadOwner | QFile::WriteOwner);
  const QByteArray kept = readFile(waiting);
  ASSERT_TRUE(QFile::remove(waiting));
  // outside has mode 0600, so any mode change made through the link would show in the check below.
  ASSERT_TRUE(QFile::link(outside, waiting));
  EXPECT_FALSE(InstallAndRestart(dir));
  EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("처리 실패!!!\r\n%1: 일반 파일이 아니어서 설치하지 않았습니다.").arg(waiting)});
  EXPECT_EQ(dialogs.shown.at(0).kind, "error");
  EXPECT_FALSE(QFileInfo(waiting).isSymLink());
  EXPECT_FALSE(QFileInfo(main).isSymLink());
  EXPECT_EQ(readFile(main), readFile(standIn("standin_old")));
  EXPECT_EQ(readFile(outside), "not a program");
  EXPECT_EQ(fileMode(outside), 0600u);
  EXPECT_EQ(waitForLines(log, 1).value(0), "1|" + Launch::kNormalStartToken + "|1.4.0.9");

  // A waiting main program, also one left by an earlier run, goes in with the old program's mode.
  dialogs.clear();
  writeFile(waiting, kept);
  // The waiting file has mode 0600 and must still come out 0755, the mode set on the program it
  // replaces.
  QFile::setPermissions(waiting, QFile::ReadOwner | QFile::WriteOwner);
  QFile::setPermissions(main, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
  EXPECT_TRUE(InstallAndRestart(dir));
  EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("업데이트 완료-업데이트 내역을 확인하세요.!!!")});
  EXPECT_FALSE(QFileInfo::exists(waiting));
  EXPECT_EQ(readFile(main), readFile(standIn("standin_new")));
  EXPECT_EQ(fileMode(main), 0755u);
  EXPECT_EQ(waitForLines(log, 2).value(1), "1|" + Launch::kAfterUpdateToken + "|1.4.0.10");

  // Nothing waiting: the normal token.
  dialogs.clear();
  // With the waiting file gone, the return is false and no box is shown.
  EXPECT_FALSE(InstallAndRestart(dir));
  EXPECT_TRUE(dialogs.messages().isEmpty());
  EXPECT_EQ(waitForLines(log, 3).value(2), "1|" + Launch::kNormalStartToken + "|1.4.0.10");
}

}  // namespace
