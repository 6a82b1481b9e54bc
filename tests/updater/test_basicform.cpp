// The updater's window in this process, against a slow FTP server: its picture during a download,
// the progress over all files, and closing it mid-way.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

#include "UpdaterTestUtil.h"
#include "platform/LaunchTokens.h"
#include "platform/Settings.h"
#include "support/FtpServer.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "updater/BasicForm.h"

using namespace UpdaterTest;

namespace {

QByteArray bigBytes() {
  QByteArray b;
  for (int i = 0; i < 700000; ++i) b += char((i * 31 + i / 97) & 0xFF);
  return b;
}

bool pumpUntil(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 120000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

TEST(UpdaterWindow, ShowsProgressAndClosingMidDownloadInstallsNothing) {
  ScriptedDialogs dialogs;
  SqlConnection& db = TestDb::ensure();
  db.exec("delete from VERSION where TARGET = 'vorevaro'");
  db.exec("insert into VERSION (TARGET, version) values ('vorevaro', '1.4.0.10')");

  QTemporaryDir root(QDir(TestKit::TempDir()).filePath("window-XXXXXX"));
  const QString program = root.filePath(QStringLiteral("업데이트 폴더"));
  const QString tree = root.filePath("tree");
  QDir().mkpath(program);
  copyProgram(standIn("standin_old"), QDir(program).filePath(Launch::mainProgramFile()));
  copyProgram(standIn("standin_new"), QDir(tree).filePath(Launch::mainProgramFile()));
  writeFile(QDir(tree).filePath(QStringLiteral("자료/큰 파일.bin")), bigBytes());
  releaseTool({"sign", tree, key("release").pem});
  const qint64 total = QFileInfo(QDir(tree).filePath(Launch::mainProgramFile())).size() + bigBytes().size();

  FtpServer server({.root = tree, .slowBytesPerSec = 100000});
  Settings& s = Settings::instance();
  s.setValue("update/host", "127.0.0.1");
  s.setValue("update/port", QString::number(server.port()));
  s.setValue("update/password", FtpServer::password());
  s.setValue("update/public_key", key("release").publicKey);

  TBasicFrm form(program);
  bool finished = false;
  QObject::connect(&form, &TBasicFrm::finished, [&] { finished = true; });
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Folioark 재고관리 자동업데이트..."));
  EXPECT_EQ(form.size(), QSize(490, 229));
  // The sequence runs inside the window's own event loop: a timer looks in while the big file arrives,
  // takes the picture and closes the window.
  bool seen = false;
  QTimer probe;
  probe.setInterval(10);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (seen || !form.NowWork->text().endsWith(QStringLiteral("큰 파일.bin")) || form.ProgressBar2->value() <= 0) return;
    seen = true;
    EXPECT_EQ(form.edWorkLB->text(), QStringLiteral("UPDATE FILE을 다운로드 받고 있습니다."));
    EXPECT_EQ(form.ProgressBar1->maximum(), total);
    EXPECT_EQ(form.ProgressBar2->maximum(), bigBytes().size());
    EXPECT_LT(form.ProgressBar2->value(), bigBytes().size());
    EXPECT_EQ(form.TotalSize->text(), QStringLiteral("%1 / %2").arg(form.ProgressBar1->value()).arg(total));
    EXPECT_EQ(form.DownSize->text(), QStringLiteral("%1 / %2").arg(form.ProgressBar2->value()).arg(bigBytes().size()));
    // The updater runs without the main program's style: the picture shows it as it is.
    TestKit::SaveImage(form.grab().toImage(), "updater");
    form.close();
    EXPECT_TRUE(form.isVisible());  // it closes once the transfer has stopped
  });
  probe.start();
  form.show();
  ASSERT_TRUE(pumpUntil([&] { return finished; }));
  EXPECT_TRUE(seen) << "the download was never seen under way";
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("신규 업데이트 사항이 있습니다. 업데이트를 진행합니다.")});
  EXPECT_EQ(waitForLines(QDir(program).filePath("standin.log"), 1).value(0),
            "1|" + Launch::kNormalStartToken + "|1.4.0.9");
  EXPECT_EQ(readFile(QDir(program).filePath(Launch::mainProgramFile())), readFile(standIn("standin_old")));
  QStringList files;
  QDirIterator it(program, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(program).relativeFilePath(it.next());
  files.sort();
  EXPECT_EQ(files, QStringList({Launch::mainProgramFile(), "standin.log"}));
  // The folder made for the big file goes with it.
  EXPECT_FALSE(QFileInfo::exists(QDir(program).filePath(QStringLiteral("자료"))));
}

}  // namespace
