#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QList>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include "app/DM.h"
#include "app/WorkWindow.h"
#include "marc/import/MarcUpload.h"
#include "marc/import/MarcUploadFiles.h"
#include "platform/AppError.h"
#include "platform/Grid.h"
#include "platform/SheetWriter.h"
#include "platform/TransactionGate.h"
#include "shell/MainForm.h"
#include "stock/ReleaseMng.h"
#include "stock/ReleaseMngLogic.h"
#include "stock/StockDetailMng.h"
#include "stock/VorevAro.h"
#include "stock/VorevAroLogic.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "support/TestKit.h"
#include "../marc/import/MarcTestRecords.h"
#include "../stock/OrderLinesFixture.h"
#include "../stock/StockBookFixture.h"

namespace {

bool Connected() { return DataModule2->SQLConnection1->connected(); }

// What the program's end looked like: whether the connection was open as each work window closed, and
// whether the application was asked to quit, with every work window closed and the connection closed by then.
class EndWatch : public QObject {
 public:
  EndWatch() { qApp->installEventFilter(this); }
  ~EndWatch() override { qApp->removeEventFilter(this); }
  int quits = 0;
  bool closedFirst = true;  // every work window was closed and the connection too, when the quit came
  QStringList closedWhileConnected;  // the work windows closed while the connection was open, by title
  QStringList closedAfterDisconnect;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == qApp && e->type() == QEvent::Quit) {
      ++quits;
      for (const WorkWindow* w : WorkWindow::all())
        if (w->isVisible()) closedFirst = false;
      if (Connected()) closedFirst = false;
    }
    if (e->type() == QEvent::Close)
      if (auto* w = qobject_cast<WorkWindow*>(o); w && w->isVisible())
        (Connected() ? closedWhileConnected : closedAfterDisconnect) << w->windowTitle();
    return false;
  }
};

// The program ended: the main window and the connection are closed, and the one quit came after every work
// window and the connection had closed.
void ExpectEnded(const EndWatch& end) {
  EXPECT_FALSE(frmMain->isVisible());
  EXPECT_FALSE(Connected());
  EXPECT_EQ(end.quits, 1);
  EXPECT_TRUE(end.closedFirst);
}

class MainCloseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SqlConnection& db = TestDb::ensure();
    TestDb::truncate({"OrderDetailMng_2", "VorevAro"});
    StockTest::StockSpec s;
    s.isbn = QStringLiteral("9791162540640");
    s.title = QStringLiteral("구름빵");
    s.stock = 2;
    cloud_ = StockTest::AddStock(db, s);
    StockTest::LineSpec line;
    line.key = QStringLiteral("od24-0402-100000000");
    line.listName = QStringLiteral("봄 출고");
    for (int i = 0; i < 5; ++i) StockTest::AddLine(db, line);
    db.exec("update OrderDetailMng_2 set odipgo = '2024-04-02 11:00:00', odipgoamount = 1");
    TestDb::LoginAs(QStringLiteral("ofcA"));
    frmMain = new TfrmMain;
    frmMain->show();
  }
  void TearDown() override {
    QList<QPointer<WorkWindow>> left;
    for (WorkWindow* w : WorkWindow::all()) left << w;
    for (const QPointer<WorkWindow>& w : left) delete w.data();
    delete frmMain.data();
  }
  static void Flush() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The stock window lists the book and its row editor holds a count the clerk typed.
  void TypeACountInTheEditor() {
    frmVorevAro = new TfrmVorevAro;
    frmVorevAro->show();
    frmVorevAro->Button2Click();
    const int row = frmVorevAro->AdvColumnGrid2->findRow(StockBook::kIdx, cloud_);
    ASSERT_GE(row, 0);
    frmVorevAro->AdvColumnGrid2->setCurrentCell(row, StockBook::kTitle);
    frmVorevAro->AdvColumnGrid2DblClickCell(row, StockBook::kTitle);
    ASSERT_TRUE(frmStockDetailMng);
    frmStockDetailMng->FormActivate();
    ASSERT_EQ(frmStockDetailMng->field("stock")->text(), "2");
    frmStockDetailMng->field("stock")->setText("7");
  }

  // 출고관리 lists the five lines, each ticked with a copy typed.
  void ListTheLines() {
    frmReleaseMng = new TfrmReleaseMng;
    frmReleaseMng->show();
    frmReleaseMng->Edit1->setText(QStringLiteral("봄 출고"));
    frmReleaseMng->btnOrderSearchClick();
    frmReleaseMng->AdvColumnGrid1Click(0);
    Grid* g = frmReleaseMng->AdvColumnGrid2;
    ASSERT_EQ(g->rowCount(), 5);
    g->setAllChecked(true);
    for (int r = 0; r < g->rowCount(); ++r) g->setCell(r, ReleaseMng::kChulgoAmount, "1");
    // (Opening, it said its supplier columns found no supplier to pick: none is stored here.)
    dialogs_.clear();
  }

  static int Released() {
    return DataModule2->SQLConnection1->scalar("select count(*) from OrderDetailMng_2 where odchulgo is not null").toInt();
  }

  QString cloud_;
  ScriptedDialogs dialogs_;
};

}  // namespace

// The main window closed while 출고관리 releases its lines: the batch stops after the line it is on and says
// so, over the connection it began on; once it has returned, the editor's typed count is asked about, 아니오
// ready, and 아니오 keeps the program running with every window as it was. Exit then, 예: every window closes
// with the connection open, the connection is closed after them, and the program ends.
TEST_F(MainCloseTest, ClosingTheMainWindowDuringABatchWaitsForItThenEndsTheProgram) {
  TypeACountInTheEditor();
  ListTheLines();
  EndWatch end;
  QPointer<TfrmReleaseMng> release = frmReleaseMng.data();
  // The clerk closes the main window while the batch shows its progress.
  QTimer::singleShot(0, frmMain, [] { frmMain->close(); });
  dialogs_.answer(false);
  {
    // As the click on 출고 runs it: a command of the window's own.
    const WorkWindow::Command click(release);
    release->AdvGlassButton1Click();
  }
  EXPECT_EQ(dialogs_.messages(), QStringList{QStringLiteral("창을 닫아 작업을 멈췄습니다. 전체 5건 중 1건을 마쳤습니다.")});
  EXPECT_EQ(Released(), 1);
  EXPECT_TRUE(Connected());
  EXPECT_EQ(end.quits, 0);
  EXPECT_TRUE(frmMain->isVisible());

  const QString question = QStringLiteral("저장하지 않은 입력이 있습니다.\r\n상품상세정보 idx %1 「구름빵」: 재고수량 「7」\r\n"
                                          "입력을 버리고 프로그램을 끝내시겠습니까?")
                               .arg(cloud_);
  Flush();
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[1].text, question);
  EXPECT_TRUE(dialogs_.shown[1].defaultNo);
  EXPECT_FALSE(release);  // its batch stopped, the window closed
  EXPECT_TRUE(frmMain->isVisible());
  ASSERT_TRUE(frmStockDetailMng);
  EXPECT_TRUE(frmStockDetailMng->isVisible());
  EXPECT_EQ(frmStockDetailMng->field("stock")->text(), "7");
  ASSERT_TRUE(frmVorevAro);
  EXPECT_TRUE(frmVorevAro->isVisible());
  EXPECT_TRUE(Connected());
  EXPECT_EQ(end.quits, 0);

  dialogs_.clear();
  dialogs_.answer(true);
  end.closedWhileConnected.clear();
  frmMain->N39Click();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, question);
  ExpectEnded(end);
  end.closedWhileConnected.sort();
  EXPECT_EQ(end.closedWhileConnected, (QStringList{QStringLiteral("상품상세정보"), QStringLiteral("재고관리")}));
  EXPECT_TRUE(end.closedAfterDisconnect.isEmpty());
  Flush();
  EXPECT_FALSE(frmStockDetailMng);
  EXPECT_FALSE(frmVorevAro);
  EXPECT_EQ(Released(), 1);
  EXPECT_EQ(StockTest::StockValue(*DataModule2->SQLConnection1, cloud_, "stock"), "2");
}

// With nothing running and nothing typed, the main window's close ends the program at once, the windows
// closed before the connection.
TEST_F(MainCloseTest, WithNothingRunningTheProgramEndsAtOnce) {
  ListTheLines();
  EndWatch end;
  frmMain->close();
  EXPECT_TRUE(dialogs_.shown.empty());
  ExpectEnded(end);
  EXPECT_EQ(end.closedWhileConnected, QStringList{QStringLiteral("출고관리")});
}

// A command of a window's own still running (a handler that shows a box, say) when the main window closes:
// the window's close waits for it as its own close does, and so does the program's end.
TEST_F(MainCloseTest, AWindowsRunningCommandIsWaitedFor) {
  TypeACountInTheEditor();
  frmStockDetailMng->close();
  Flush();
  QPointer<TfrmVorevAro> stock = frmVorevAro.data();
  EndWatch end;
  {
    const WorkWindow::Command running(stock);
    frmMain->close();
    Flush();
    EXPECT_TRUE(frmMain->isVisible());
    ASSERT_TRUE(stock);
    EXPECT_TRUE(stock->closing());
    EXPECT_TRUE(Connected());
    EXPECT_EQ(end.quits, 0);
  }
  Flush();
  EXPECT_FALSE(stock);
  ExpectEnded(end);
  EXPECT_TRUE(dialogs_.shown.empty());
}

// The main window closed while the stock window uploads a sheet in one transaction (which holds every other
// window's input and close): the close still reaches it, stops the upload as closing its own window does,
// which then stores nothing and says so; once the upload has returned, the program ends as after any batch.
TEST_F(MainCloseTest, ClosingTheMainWindowDuringABatchInOneTransactionWaitsForIt) {
  QList<QStringList> sheet{{"재고번호", "재고수량", "등급", "분야", "나이", "도서명", "저자", "출판사", "ISBN13", "표지",
                            "출판년도", "화페단위", "외화가격", "원화가격", "원화환율", "매입률", "매입가", "비고"}};
  for (int i = 1; i <= 3; ++i)
    sheet << QStringList{QStringLiteral("S-%1").arg(i), "2", "아동", "동화", "7~8", QStringLiteral("책 %1").arg(i), "저자",
                         "출판사", QStringLiteral("97911625%1").arg(i + 10000, 5, 10, QLatin1Char('0')), "HC", "2015",
                         "", "", "9800", "", "70", "6860", ""};
  const QString file = TestKit::TempDir() + "/재고3.xlsx";
  SheetWriter::write(file, sheet, {0, 8});
  frmVorevAro = new TfrmVorevAro;
  frmVorevAro->show();
  QPointer<TfrmVorevAro> stock = frmVorevAro.data();
  stock->ReadSheet(file);
  ASSERT_EQ(stock->AdvColumnGrid2->rowCount(), 3);
  stock->AdvColumnGrid2->setAllChecked(true);
  dialogs_.clear();
  const auto stored = [] {
    return DataModule2->SQLConnection1->scalar("select count(*) from VorevAro where title like '책 %'").toInt();
  };

  EndWatch end;
  bool inTransaction = false;
  bool closed = true;
  QTimer::singleShot(0, frmMain, [&] {
    inTransaction = TransactionGate::active();
    closed = frmMain->close();
  });
  {
    const WorkWindow::Command click(stock);
    stock->btnElxupupdateClick();
    EXPECT_TRUE(inTransaction);
    EXPECT_FALSE(closed);  // asked for, waiting for the upload
  }
  EXPECT_EQ(dialogs_.messages(), QStringList{QStringLiteral("창을 닫아 작업을 멈췄습니다. 아무것도 저장하지 않았습니다.")});
  EXPECT_EQ(stored(), 0);
  EXPECT_TRUE(frmMain->isVisible());
  EXPECT_EQ(end.quits, 0);

  Flush();
  EXPECT_FALSE(stock);
  ExpectEnded(end);
  EXPECT_TRUE(end.closedAfterDisconnect.isEmpty());
  EXPECT_EQ(dialogs_.messages().size(), 1);
}

namespace {

// The MARC upload window on a folder of its own, with 1,200 records loaded and ticked.
class MainCloseDuringMarcUploadTest : public MainCloseTest {
 protected:
  void SetUp() override {
    MainCloseTest::SetUp();
    TestDb::truncate({"MARCTEXT"});
    QFile::remove(MarcUpload::ProcessLogPath());
    dir_ = TestKit::TempDir() + "/main_close_marc";
    QDir(dir_).removeRecursively();
    QDir().mkpath(dir_);
    QList<QStringList> records;
    for (int i = 1; i <= 1200; ++i)
      records << QStringList{"000nam k", QStringLiteral("001%1%").arg(i, 5, 10, QLatin1Char('0')),
                             QStringLiteral("020  $a%1%").arg(9791100000000LL + i),
                             QStringLiteral("24510$a서명 %1 /$d저자 %1 지음%").arg(i)};
    MarcTest::WriteFile(dir_, "many.mrc", MarcTest::FileBytes(records, TextCodec::Encoding::Ansi));
    upload_ = new TfrmMarcUpload;
    upload_->show();
    upload_->setFolder(dir_);
    upload_->FileListBox1->item(0)->setSelected(true);
    upload_->FileListBox1->setCurrentItem(upload_->FileListBox1->item(0));
    upload_->FileListBox1Click();
    upload_->CB_UTF8->setChecked(false);
    dialogs_.answer(true);
    upload_->Adv_marcfileOpenClick();
    ASSERT_EQ(upload_->AdvStringGrid1->rowCount(), 1200);
    upload_->AdvStringGrid1->setAllChecked(true);
    dialogs_.clear();
  }
  void TearDown() override {
    MainCloseTest::TearDown();
    SetUnhandledErrorHandler(nullptr);
  }
  // Runs the upload as its button's click does; the main window is closed, its question answered with
  // `answer`, once the first records are stored (seen from a station of its own).
  void UploadClosingTheMainWindow(bool answer) {
    SqlConnection seen(QStringLiteral("station2"), TestDb::params());
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, frmMain, [&] {
      if (seen.scalar("select count(*) from MARCTEXT").toInt() == 0) return;
      closer.stop();
      dialogs_.answer(answer);
      frmMain->close();
    });
    closer.start(0);
    const WorkWindow::Command click(upload_);
    upload_->Adv_marcUpdateClick();
  }
  static int Stored() { return DataModule2->SQLConnection1->scalar("select count(*) from MARCTEXT").toInt(); }

  QString dir_;
  QPointer<TfrmMarcUpload> upload_;
};

const QString kUploadQuestion = QStringLiteral(
    "마크를 저장하는 중입니다. 창을 닫으면 지금 저장 중인 묶음까지 저장하고 멈춥니다.\r\n창을 닫으시겠습니까?");

}  // namespace

// The upload's own question answered 아니오 (go on with the upload): the upload runs to its end and the
// program keeps running, every window as it was, until the clerk closes the main window again.
TEST_F(MainCloseDuringMarcUploadTest, AWindowThatStaysKeepsTheProgramRunning) {
  EndWatch end;
  UploadClosingTheMainWindow(false);
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, kUploadQuestion);
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(Stored(), 1200);
  EXPECT_EQ(upload_->Label8->text(), "Upload OK");

  Flush();
  Flush();
  ASSERT_TRUE(upload_);
  EXPECT_TRUE(upload_->isVisible());
  EXPECT_TRUE(frmMain->isVisible());
  EXPECT_TRUE(Connected());
  EXPECT_EQ(end.quits, 0);
  EXPECT_EQ(dialogs_.shown.size(), 1u);

  frmMain->N39Click();
  EXPECT_FALSE(Connected());
  EXPECT_EQ(end.quits, 1);
  EXPECT_TRUE(end.closedFirst);
  EXPECT_EQ(dialogs_.shown.size(), 1u);
  Flush();
  EXPECT_FALSE(upload_);
}

// Answered 예: the upload stops after the batch it is on and says which rows went in; the window closes
// then, and the program ends after it.
TEST_F(MainCloseDuringMarcUploadTest, AWindowThatAgreesClosesWhenItsWorkStopsAndTheProgramEnds) {
  EndWatch end;
  UploadClosingTheMainWindow(true);
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].text, kUploadQuestion);
  EXPECT_EQ(dialogs_.shown[1].text,
            QStringLiteral("창을 닫아 업로드를 멈췄습니다.\r\n\r\n저장된 행: 1~500번째 행 (500건)\r\n"
                           "저장하지 않은 행: 501~1200번째 행 (700건)\r\n"
                           "이어서 올리려면 창을 다시 열어 같은 파일을 불러와 마크업데이트를 누르세요. 이미 DB에 저장된 "
                           "마크는 다시 저장하기 전에 묻습니다."));
  EXPECT_EQ(Stored(), 500);
  EXPECT_EQ(end.quits, 0);

  Flush();
  EXPECT_FALSE(upload_);
  ExpectEnded(end);
}
