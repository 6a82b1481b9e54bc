#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/Dialogs.h"
#include "platform/FileErrors.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPrinting.h"
#include "support/WindowEvents.h"

namespace {

// What the English check over the recorded texts lets through and what it catches.
TEST(ScriptedDialogsCheck, FindsEnglishSentencesButNotValues) {
  const struct {
    const char* text;
    const char* english;
  } cases[] = {
      {"작업이 취소되었습니다. Data확인요망-The file \"x.txt\" is not an Excel workbook", "The file  is not an Excel workbook"},
      {"입고처리 완료. 간지인쇄실패.\r\rThe printer could not start the print job", "The printer could not start the print job"},
      {"입고처리실패.\r\r'ab' is not a valid integer value", ""},
      {"\"/tmp/목록 a.xls\" 파일을 만들 수 없습니다: 디스크 공간이 부족합니다", ""},
      {"데이터베이스 오류 1406: \"Data too long for column 'GUBUN' at row 2\"", ""},
      {"서버가 오류로 응답했습니다: \"HTTP/1.1 500 Internal Server Error\"", ""},
      {"update ok!", ""},
      {"DB update Ok", ""},
      {"ISBN 9788912345678 MARC 21 형식", ""},
      {"<rss><title>some long english title</title></rss>", ""},
      {"test select count(*) as ncnt from BOOKDATA where Upload_filename = 'new.xlsx'", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScriptedDialogs::EnglishIn(QString::fromUtf8(c.text)), QString::fromUtf8(c.english)) << c.text;
}

TEST(ScriptedDialogsCheck, RecordsTheDefaultAnswer) {
  ScriptedDialogs d;
  d.answer(true);
  d.answer(false);
  d.answer(-1);
  EXPECT_TRUE(Dialogs::questionDefaultNo(QStringLiteral("삭제할까요?")));
  EXPECT_FALSE(Dialogs::questionOkCancel(QStringLiteral("저장할까요?")));
  EXPECT_EQ(Dialogs::questionYesNoCancel(QStringLiteral("덮어쓸까요?"), {}, Dialogs::Default::No), -1);
  ASSERT_EQ(d.shown.size(), 3u);
  EXPECT_TRUE(d.shown[0].defaultNo);
  EXPECT_FALSE(d.shown[1].defaultNo);
  EXPECT_TRUE(d.shown[2].defaultNo);
  Dialogs::error(QStringLiteral("실패"), QStringLiteral("제목"));
  EXPECT_EQ(d.shown[3].kind, "error");
  EXPECT_EQ(d.shown[3].caption, "제목");
}

// Each window's file dialogs open where that window's last one was left, also in a later run.
TEST(ScriptedDialogsCheck, FileDialogsRememberTheLastFolderPerWindow) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("a");
  QDir(dir.path()).mkpath("b");
  QWidget orders, stock;
  orders.setObjectName("orders");
  ScriptedDialogs d;
  auto activate = [](QWidget* w) {
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  };
  QLabel first;  // a window of another class
  activate(&orders);
  d.answer(dir.filePath("a/list.xlsx"));
  Dialogs::openFileName();
  activate(&first);
  d.answer(dir.filePath("b"));
  Dialogs::folderName();
  activate(&orders);
  d.answer(QVariant());
  Dialogs::saveFileName({}, "out.xls");  // a bare name goes into the folder
  d.answer(QVariant());
  Dialogs::openFileName({}, dir.filePath("b"));  // a folder the window names stays
  activate(&first);
  d.answer(QVariant());
  Dialogs::openFileName();
  ASSERT_EQ(d.shown.size(), 5u);
  EXPECT_EQ(d.shown[0].dir, "");
  EXPECT_EQ(d.shown[2].dir, dir.filePath("a/out.xls"));
  EXPECT_EQ(d.shown[3].dir, dir.filePath("b"));
  EXPECT_EQ(d.shown[4].dir, dir.filePath("b"));
}

// The scripted boxes stand for the windows as real modal boxes do: the active window gives the activation
// to the box while it stands and gets it back when it closes; an activation a window asked for earlier is
// delivered while the box stands, and so is what is posted meanwhile (a window closed then is freed
// there); a box that comes up over another is answered first.
TEST(ScriptedDialogsCheck, BoxesActivateTheWindowsAsModalBoxesDo) {
  ScriptedDialogs d;
  QWidget beneath;
  beneath.show();
  beneath.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&beneath));
  WindowEvents beneathEvents(&beneath);
  d.answer(true);
  EXPECT_TRUE(Dialogs::question(QStringLiteral("계속할까요?")));
  EXPECT_EQ(beneathEvents.seen, QStringList({"deactivate", "activate"}));
  EXPECT_EQ(QApplication::activeWindow(), &beneath);
  // The printing dialogs too.
  ScriptedPrinting printing;
  QPrinter printer;
  EXPECT_TRUE(printing.preview(printer, QStringLiteral("Print overview"), {}, &beneath));
  EXPECT_EQ(beneathEvents.seen, QStringList({"deactivate", "activate", "deactivate", "activate"}));

  // Shown, not yet activated: the box's loop activates it, the box takes the activation, and gives it back.
  QWidget later;
  WindowEvents laterEvents(&later);
  later.show();
  beneathEvents.seen.clear();
  Dialogs::message(QStringLiteral("저장완료"));
  EXPECT_EQ(laterEvents.seen, QStringList({"show", "activate", "deactivate", "activate"}));
  EXPECT_EQ(beneathEvents.seen, QStringList{"deactivate"});
  EXPECT_EQ(QApplication::activeWindow(), &later);

  // A window that closes itself while the box stands is freed before the box is answered.
  auto* closing = new QWidget;
  closing->setAttribute(Qt::WA_DeleteOnClose);
  closing->show();
  const QPointer<QWidget> gone = closing;
  QTimer::singleShot(0, closing, &QWidget::close);
  Dialogs::message(QStringLiteral("닫힘"));
  EXPECT_TRUE(gone.isNull());

  // The box on top is answered first.
  d.clear();
  d.answer(false);
  d.answer(true);
  bool upper = true;
  QTimer::singleShot(0, [&] { upper = Dialogs::question(QStringLiteral("위")); });
  EXPECT_TRUE(Dialogs::question(QStringLiteral("아래")));
  EXPECT_FALSE(upper);
  ASSERT_EQ(d.shown.size(), 2u);
  EXPECT_EQ(d.shown[0].text, "아래");
  EXPECT_EQ(d.shown[1].text, "위");
}

// A box is a child of the window it stands over, as the program's are (the active window's; the grid's for
// the print dialogs): a window freed while its own box stands (a message, a print preview, a question) takes
// the box with it, which ends the program, and fails the test. Freed once its box has closed, it is fine.
TEST(ScriptedDialogsCheck, AWindowFreedUnderItsOwnBoxFailsTheTest) {
  ScriptedDialogs d;
  ScriptedPrinting printing;
  QPrinter printer;
  const char* const freed = "a window was freed while its own box stood over it";
  auto window = [] {
    auto* w = new QWidget;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    return w;
  };
  QWidget* w = window();
  QPointer<QWidget> gone = w;
  QTimer::singleShot(0, w, &QWidget::close);
  EXPECT_NONFATAL_FAILURE(Dialogs::message(QStringLiteral("닫힘")), freed);
  EXPECT_TRUE(gone.isNull());

  w = window();
  auto* grid = new QLabel(w);
  gone = w;
  QTimer::singleShot(0, w, &QWidget::close);
  EXPECT_NONFATAL_FAILURE(printing.preview(printer, QStringLiteral("Print overview"), {}, grid), freed);
  EXPECT_TRUE(gone.isNull());

  w = window();
  gone = w;
  QTimer::singleShot(0, w, &QWidget::close);
  d.answer(true);
  EXPECT_NONFATAL_FAILURE(Dialogs::question(QStringLiteral("닫힐까요?")), freed);
  EXPECT_TRUE(gone.isNull());

  // Closed by the clerk's answer's aftermath, once the box is gone.
  w = window();
  gone = w;
  d.answer(true);
  if (Dialogs::question(QStringLiteral("닫을까요?"))) w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(gone.isNull());
}

TEST(FileErrorsTest, ReasonsInKorean) {
  QTemporaryDir dir;
  QFile missing(dir.filePath("none/x.txt"));
  EXPECT_FALSE(missing.open(QIODevice::WriteOnly));
  EXPECT_EQ(FileErrors::reason(missing), "파일이나 폴더가 없습니다");
  QFile folder(dir.path());
  EXPECT_FALSE(folder.open(QIODevice::WriteOnly));
  EXPECT_EQ(FileErrors::reason(folder), "파일이 아니라 폴더입니다");
  EXPECT_EQ(FileErrors::reason(ENOSPC), "디스크 공간이 부족합니다");
  EXPECT_EQ(FileErrors::reason(9999), "시스템 오류 9999");
  EXPECT_EQ(FileErrors::cannotCreate("a.xls", "권한이 없습니다"), "\"a.xls\" 파일을 만들 수 없습니다: 권한이 없습니다");
}

}  // namespace
