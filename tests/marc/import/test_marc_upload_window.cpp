// The MARC import window: picking and loading files, the upload and its log, the batch run, the parked
// grid, the row operations, the exports and the error boxes it installs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stdexcept>

#include "../workbench/FakeRecordRows.h"
#include "MarcTestRecords.h"
#include "PublicRecords.h"
#include "app/DM.h"
#include "app/GlobalVar.h"
#include "app/Panel.h"
#include "app/RadioGroup.h"
#include "common/Unit4.h"
#include "marc/import/MarcUpload.h"
#include "marc/import/MarcUploadFiles.h"
#include "marc/import/MarcUploadGrid.h"
#include "marc/record/marcP.h"
#include "marc/workbench/BenchApply.h"
#include "marc/workbench/BenchSearch.h"
#include "marc/workbench/MarcDown.h"
#include "platform/AppError.h"
#include "platform/Grid.h"
#include "platform/SheetReader.h"
#include "platform/TransactionGate.h"
#include "support/ScriptedDialogs.h"
#include "support/TcpProxy.h"
#include "support/TestDb.h"
#include "support/TestKit.h"

using namespace MarcUpload;
using namespace MarcTest;
using TextCodec::Encoding;

namespace {

QStringList Numbered(int n, const QString& isbn) {
  return {"000nam k", QStringLiteral("001%1%").arg(n, 5, 10, QLatin1Char('0')), "020  $a" + isbn + "%",
          QStringLiteral("24510$a서명 %1 :$b부제 /$d저자 %1 지음%").arg(n), "260  $a서울 :$b출판사,$c2020.%"};
}

QString Log() { return TextCodec::fromAnsi(ReadFile(ProcessLogPath())); }

const QString kGoOn =
    "이어서 올리려면 창을 다시 열어 같은 파일을 불러와 마크업데이트를 누르세요. 이미 DB에 저장된 마크는 다시 저장하기 "
    "전에 묻습니다.";

class MarcUploadWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &TestDb::ensure();
    TestDb::truncate({"MARCTEXT", "MARCTEMP"});
    TestDb::LoginAs("ofcA", "3", "kim");
    QFile::remove(ProcessLogPath());
    QFile::remove(ErrorLogPath(QDate(2024, 3, 5)));
    dir_ = TestKit::TempDir() + "/marc_window_" + QString::fromUtf8(
        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir(dir_).removeRecursively();
    QDir().mkpath(dir_);
    Reopen();
  }
  void TearDown() override {
    delete form_.data();
    SetUnhandledErrorHandler(nullptr);
  }
  SqlConnection& db() { return *db_; }
  Grid* grid() { return form_->AdvStringGrid1; }
  // A window asked to close goes once its work has stopped and the events are handled.
  void WaitUntilGone() {
    for (int i = 0; i < 5 && form_; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // 1,200 numbered records in many.mrc.
  void PutMany() {
    QList<QStringList> records;
    for (int i = 1; i <= 1200; ++i) records << Numbered(i, QString::number(9791100000000LL + i));
    Put("many.mrc", FileBytes(records, Encoding::Ansi));
  }
  // The window's connection goes through the proxy until the guard returned ends.
  [[nodiscard]] static auto ThroughProxy(const TcpProxy& proxy) {
    DbParams viaProxy = TestDb::tcpParams();
    viaProxy.port = proxy.port();
    Db().setParams(viaProxy);
    return qScopeGuard([] { Db().setParams(TestDb::params()); });
  }
  // Asks the window to close, its question answered with `answer`, once the upload has stored its first
  // batch (the records already stored are looked up before it begins).
  void CloseOnceStored(QTimer& timer, bool answer) {
    QObject::connect(&timer, &QTimer::timeout, form_.data(), [this, &timer, answer] {
      if (Stored() == 0) return;
      timer.stop();
      dialogs_.answer(answer);
      form_->close();
    });
    timer.start(0);
  }
  // The window opened (again) on the test's folder.
  void Reopen() {
    form_ = new TfrmMarcUpload;
    form_->setFolder(dir_);
  }
  int Stored() { return db().scalar("select count(*) from MARCTEXT").toInt(); }
  // The same user parks two rows at station B on `day`, titled `title` and their number.
  static void ParkAtStationB(const QString& title, const QDate& day) {
    SqlConnection stationB(QStringLiteral("stationB"), TestDb::params());
    Rows parked;
    for (int i = 1; i <= 2; ++i) {
      QStringList r(kColumnCount);
      r[kNo] = QString::number(i);
      r[kIsbn] = QStringLiteral("979116254064%1").arg(i);
      r[kTitle] = title + QString::number(i);
      parked << r;
    }
    SaveTempGrid(stationB, LoginContext, parked, day);
  }
  // The park pressed and its question answered 아니오: the one box shown is a question, 아니오 ready; *asked
  // gets its text.
  void ParkAnsweringNo(QString* asked) {
    dialogs_.clear();
    dialogs_.answer(false);
    form_->AdvTmpsaveClick();
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].kind, "question");
    EXPECT_TRUE(dialogs_.shown[0].defaultNo);
    *asked = dialogs_.shown[0].text;
  }
  // The titles of the user's parked rows, in their order.
  Rows ParkedTitles() {
    return db().rows("select TITLE from MARCTEMP where USERID = :u and LISTNUM is null order by NO",
                     {{":u", Trim(LoginContext.UserId)}});
  }

  // Puts a file into the folder and shows the folder again.
  void Put(const QString& name, const QByteArray& bytes) {
    WriteFile(dir_, name, bytes);
    form_->setFolder(dir_);
  }
  void Select(const QStringList& names) {
    form_->FileListBox1->clearSelection();
    for (int i = 0; i < form_->FileListBox1->count(); ++i) {
      QListWidgetItem* item = form_->FileListBox1->item(i);
      if (names.contains(item->text())) {
        item->setSelected(true);
        form_->FileListBox1->setCurrentItem(item, QItemSelectionModel::Select);
      }
    }
    form_->FileListBox1Click();
  }
  void Load(const QString& name, bool utf8) {
    Select({name});
    form_->CB_UTF8->setChecked(utf8);
    dialogs_.answer(true);
    form_->Adv_marcfileOpenClick();
  }

  SqlConnection* db_ = nullptr;
  QPointer<TfrmMarcUpload> form_;
  QString dir_;
  ScriptedDialogs dialogs_;
  TestKit::ScopedClock clock_{QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))};
};

}  // namespace

TEST_F(MarcUploadWindowTest, LayoutStateAndPictures) {
  EXPECT_EQ(form_->windowTitle(), "마크파일 파싱/업로드");
  EXPECT_EQ(grid()->colCount(), kColumnCount);
  EXPECT_EQ(grid()->title(kIsbn), "isbn");
  EXPECT_EQ(grid()->title(kTotTitle), "총서명");
  EXPECT_EQ(grid()->rowCount(), 1);
  EXPECT_TRUE(grid()->hasCheckColumn());
  EXPECT_EQ(form_->RadioGroup5->itemIndex(), 1);
  EXPECT_EQ(form_->FilterComboBox1->currentText(), "Marc(*.mrc, *.mac,*.dat)");
  EXPECT_TRUE(QFile::exists(ProcessLogPath()));  // created empty on opening
  for (QWidget* hidden : {static_cast<QWidget*>(form_->CheckBox1), static_cast<QWidget*>(form_->Edit1),
                          static_cast<QWidget*>(form_->Button2), static_cast<QWidget*>(form_->Button4),
                          static_cast<QWidget*>(form_->Button5), static_cast<QWidget*>(form_->Button7),
                          static_cast<QWidget*>(form_->AdvAutoMARCUpdate)})
    EXPECT_TRUE(hidden->isHidden());

  // Batch mode swaps the buttons.
  form_->CheckBox2->setChecked(true);
  form_->CheckBox2Click();
  EXPECT_FALSE(form_->AdvAutoMARCUpdate->isHidden());
  EXPECT_TRUE(form_->Adv_marcfileOpen->isHidden());
  EXPECT_TRUE(form_->Adv_marcUpdate->isHidden());
  EXPECT_TRUE(form_->AdvMarcApply->isHidden());
  form_->CheckBox2->setChecked(false);
  form_->CheckBox2Click();
  EXPECT_TRUE(form_->AdvAutoMARCUpdate->isHidden());

  // The agency option, when shown, enables its box.
  form_->CheckBox1->setChecked(true);
  form_->CheckBox1Click();
  EXPECT_TRUE(form_->Edit1->isEnabled());

  Put("kormarc.mrc", FileBytes({KoreanLines(), EnglishLines(), Numbered(3, "9791162540640")}, Encoding::Utf8));
  Put("other.dat", "x");
  Put("notes.txt", "x");
  EXPECT_EQ(form_->FileListBox1->count(), 2);
  Load("kormarc.mrc", true);
  grid()->setChecked(0, true);
  form_->Adv_marcUpdateClick();
  form_->AdvDupCheckClick();
  grid()->setChecked(1, true);
  grid()->setCurrentCell(1, kTitle);
  form_->AdvStringGrid1ClickCell(1, kTitle);
  form_->resize(1592, 900);
  form_->show();
  TestKit::SavePicture(form_, "TfrmMarcUpload");
  form_->resize(1125, 723);
  QCoreApplication::processEvents();
  EXPECT_EQ(form_->size(), QSize(1125, 723));  // the smaller opening size fits everything
  TestKit::SavePicture(form_, "TfrmMarcUpload_1125x723");
}

TEST_F(MarcUploadWindowTest, LoadsAFileAndUploadsTheTickedRows) {
  LogFile(ProcessLogPath()).append({"이전 작업"});
  Put("kormarc.mrc", FileBytes({KoreanLines(), EnglishLines(), Numbered(3, "9791162540640")}, Encoding::Utf8));

  form_->Adv_marcfileOpenClick();
  EXPECT_EQ(dialogs_.lastMessage(), "파일을 선택하시오");
  Load("kormarc.mrc", true);
  EXPECT_EQ(dialogs_.shown[1].text, "====확 인==== \r\n\r\n선택 파일을 로드하시겠습니까?");
  EXPECT_EQ(dialogs_.lastMessage(), "1 파일 불러오기 완료");
  EXPECT_EQ(form_->Edit2->text(), "kormarc.mrc");
  EXPECT_EQ(form_->Label1->text(), "3 건 ");
  EXPECT_EQ(form_->Label2->text(), "시작시간 : 2024-03-05 07:08");
  EXPECT_EQ(form_->Label5->text(), "3");
  EXPECT_TRUE(form_->Panel1->isHidden());
  ASSERT_EQ(grid()->rowCount(), 3);
  EXPECT_EQ(grid()->cell(0, kNo), "1");
  EXPECT_EQ(grid()->cell(2, kNo), "3");
  EXPECT_EQ(grid()->cell(0, kTitle), "한국의 역사 고대편");
  EXPECT_EQ(grid()->checkedCount(), 0);
  form_->AdvStringGrid1ClickCell(1, kIsbn);
  EXPECT_EQ(form_->Memo2->toPlainText(), Text(EnglishLines()).replace("\r\n", "\n"));

  form_->Adv_marcUpdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "업로드 할 마크를 선택하지 않았습니다.");
  grid()->setChecked(0, true);
  grid()->setChecked(2, true);
  form_->Adv_marcUpdateClick();
  EXPECT_EQ(Stored(), 2);
  EXPECT_EQ(db().scalar("select ISBN from MARCTEXT where NO = 1").toString(), "9788901234564");
  EXPECT_EQ(db().scalar("select GUBUN from MARCTEXT where NO = 2").toString(), "1");
  EXPECT_EQ(form_->Label8->text(), "Upload OK");
  EXPECT_EQ(form_->LabelCounts->text(), "입력 2건, 수정 0건, 건너뜀 0건");
  const QString expected = "이전 작업\r\n[2024-03-05 07:08] / " + dir_ +
                           "/kormarc.mrc, 1번째 파일, 3건 Update OK \r\n입력 2건, 수정 0건, 건너뜀 0건\r\n" +
                           QString(81, u'-') + "\r\n";
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(MemoText(form_->Memo3), expected);
}

// A record whose data holds "&", "%" and "$" and a line break inside a field: the stored columns hold the
// signs as a clerk's search types them, the record is stored whole (no line of its own) and counted once,
// and the window writes it out again cleanly.
TEST_F(MarcUploadWindowTest, SignsAndLineBreaksInsideFieldsAreStoredAsTheyWere) {
  // "~~" stands in for the CR LF the field holds, two bytes either way.
  QByteArray bytes = IsoBytes({"000nam k", "020  $a9791162540640$c＄15.00%",
                               "24510$aWatsons ＆ Sanditon~~둘째 줄 /$dAT＆T 지음%", "260  $a서울 :$b100％ 출판,$c2015.%"},
                              Encoding::Ansi);
  bytes.replace("~~", "\r\n");
  Put("marks.mrc", bytes + IsoBytes(KoreanLines(), Encoding::Ansi));
  Load("marks.mrc", false);
  ASSERT_EQ(grid()->rowCount(), 2);
  grid()->setAllChecked(true);
  form_->Adv_marcUpdateClick();
  EXPECT_EQ(form_->LabelCounts->text(), "입력 2건, 수정 0건, 건너뜀 0건");
  const Rows found = db().rows("select TITLE, AUTHOR, PUBLISHER, MARCFILE from MARCTEXT where TITLE like :t",
                               {{":t", "%Watsons & Sanditon%"}});
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0].mid(0, 3), QStringList({"Watsons & Sanditon|둘째 줄", "AT&T 지음", "100% 출판"}));
  EXPECT_EQ(db().scalar("select count(*) from MARCTEXT where PUBLISHER = :p", {{":p", "100% 출판"}}).toInt(), 1);
  EXPECT_EQ(SplitLines(found[0][3]),
            QStringList({"000nam k", "020  $a9791162540640$c＄15.00%", "24510$aWatsons ＆ Sanditon|둘째 줄 /$dAT＆T 지음%",
                         "260  $a서울 :$b100％ 출판,$c2015.%"}));

  form_->RadioGroup5->setItemIndex(0);
  dialogs_.answer(dir_ + "/out.mrc");
  form_->advbtn_mrc_downClick();
  EXPECT_EQ(dialogs_.lastMessage(), "다운로드 완료");
  const TestKit::YazRun yaz = TestKit::YazLines(dir_ + "/out.mrc");
  EXPECT_EQ(TestKit::YazProblems(yaz), "");
  EXPECT_TRUE(yaz.out.contains("245 10 $a Watsons & Sanditon|둘째 줄 / $d AT&T 지음\n")) << yaz.out.toStdString();
}

// A field mark or record mark inside a field's data (within the length the directory gives it) is left out
// of the text form, as the marks typed into a cell are: the field stays whole in the grid, in MARCTEXT and
// in the file written again, which reads back cleanly.
TEST_F(MarcUploadWindowTest, MarksInsideAFieldAreLeftOutAndTheFieldStaysWhole) {
  for (const Encoding e : {Encoding::Ansi, Encoding::Utf8}) {
    SCOPED_TRACE(e == Encoding::Ansi ? "ANSI" : "UTF-8");
    TestDb::truncate({"MARCTEXT"});
    // "~" and "^" stand in for the field and record marks, one byte either way.
    QByteArray bytes = IsoBytes({"000nam k", "020  $a9791162540640%", "24510$a바다~이야기 /$d홍길동 지음%",
                                 "500  $a첫째^둘째~셋째%", "650 8$a바다%"},
                                e);
    bytes.replace('~', '\x1E').replace('^', '\x1D');
    Put("inner.mrc", bytes);
    Load("inner.mrc", e == Encoding::Utf8);
    ASSERT_EQ(grid()->rowCount(), 1);
    EXPECT_EQ(grid()->cell(0, kTitle), "바다이야기");  // as MARCTEXT stores it
    grid()->setAllChecked(true);
    form_->Adv_marcUpdateClick();
    EXPECT_EQ(form_->LabelCounts->text(), "입력 1건, 수정 0건, 건너뜀 0건");
    const Rows stored = db().rows("select TITLE, MARCFILE from MARCTEXT");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0][0], "바다이야기");
    EXPECT_EQ(SplitLines(stored[0][1]), QStringList({"000nam k", "020  $a9791162540640%", "24510$a바다이야기 /$d홍길동 지음%",
                                                     "500  $a첫째둘째셋째%", "650 8$a바다%"}));

    const QString out = dir_ + (e == Encoding::Ansi ? "/inner_ansi_out.mrc" : "/inner_utf8_out.mrc");
    form_->RadioGroup5->setItemIndex(0);
    dialogs_.answer(out);
    form_->advbtn_mrc_downClick();
    EXPECT_EQ(dialogs_.lastMessage(), "다운로드 완료");
    const TestKit::YazRun yaz = TestKit::YazLines(out);
    EXPECT_EQ(TestKit::YazProblems(yaz), "");
    EXPECT_TRUE(yaz.out.contains("245 10 $a 바다이야기 / $d 홍길동 지음\n")) << yaz.out.toStdString();
    EXPECT_TRUE(yaz.out.contains("500    $a 첫째둘째셋째\n")) << yaz.out.toStdString();
    dialogs_.clear();
  }
}

TEST_F(MarcUploadWindowTest, ALoadedFileWrittenOverInPlaceIsNeitherUploadedNorExported) {
  Put("kormarc.mrc", FileBytes({KoreanLines(), EnglishLines()}, Encoding::Utf8));
  Load("kormarc.mrc", true);
  ASSERT_EQ(grid()->rowCount(), 2);
  grid()->setAllChecked(true);
  QFile f(dir_ + "/kormarc.mrc");
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.resize(100));
  f.close();
  const QString lost = "불러온 파일이 그 뒤에 바뀌어 마크를 읽을 수 없습니다. 파일을 다시 불러오십시오.";
  form_->Adv_marcUpdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), lost);
  EXPECT_EQ(Stored(), 0);
  form_->advbtn_mrc_downClick();
  EXPECT_EQ(dialogs_.lastMessage(), lost);
  form_->AdvTmpsaveClick();
  EXPECT_EQ(dialogs_.lastMessage(), lost);
  EXPECT_EQ(db().scalar("select count(*) from MARCTEMP").toInt(), 0);
  // Loaded again, the file's records as they are now.
  Put("kormarc.mrc", FileBytes({EnglishLines()}, Encoding::Utf8));
  Load("kormarc.mrc", true);
  grid()->setAllChecked(true);
  form_->Adv_marcUpdateClick();
  EXPECT_EQ(Stored(), 1);
}

TEST_F(MarcUploadWindowTest, AFailedUploadIsShownAndLoggedAndNeverCalledOk) {
  Put("kormarc.mrc", FileBytes({KoreanLines(), EnglishLines()}, Encoding::Ansi));
  Load("kormarc.mrc", false);
  grid()->setAllChecked(true);
  form_->Adv_marcUpdateClick();
  ASSERT_EQ(form_->Label8->text(), "Upload OK");
  // The same rows again, one with a kind the table cannot take.
  grid()->setCell(1, kGubun, QString(300, u'x'));
  dialogs_.clear();
  dialogs_.answer(true);  // stored again, as the user asked
  form_->Adv_marcUpdateClick();
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].text, "이 목록에서 이미 저장한 2건을 다시 저장하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[1].text.startsWith("데이터베이스에서 에러 발생.\r\n\r\n2번째 행에서 멈췄습니다 (그 앞의 1건은 저장됨): "
                                               "데이터베이스 오류 1406: \"Data too long for column 'GUBUN'"))
      << dialogs_.shown[1].text.toStdString();
  EXPECT_TRUE(dialogs_.shown[1].text.endsWith("\r\n\r\n저장된 행: 1번째 행 (1건)\r\n저장하지 않은 행: 2번째 행 (1건)\r\n"
                                             "다시 저장하면 2번째 행부터 이어서 저장합니다."))
      << dialogs_.shown[1].text.toStdString();
  EXPECT_EQ(dialogs_.shown[1].caption, "DB 에러");
  EXPECT_EQ(dialogs_.shown[1].kind, "error");
  EXPECT_EQ(form_->Label8->text(), "");
  EXPECT_EQ(Stored(), 3);  // the row before the failing one went in again
  const QStringList log = SplitLines(Log());
  ASSERT_EQ(log.size(), 7);
  EXPECT_TRUE(log[3].endsWith("kormarc.mrc, 1번째 파일, 2건 Update Not Complete~ ")) << log[3].toStdString();
  EXPECT_EQ(log[4], "입력 1건, 수정 0건, 건너뜀 0건");
  EXPECT_TRUE(log[5].startsWith("오류: 2번째 행에서 멈췄습니다 (그 앞의 1건은 저장됨): 데이터베이스 오류 1406: \"Data too long for column 'GUBUN'"))
      << log[5].toStdString();
  const QString errors = TextCodec::fromAnsi(ReadFile(ErrorLogPath(QDate(2024, 3, 5))));
  EXPECT_TRUE(errors.startsWith("[2024:03:05:07:08][kormarc.mrc] / 데이타 저장오류 -2번째 행에서 멈췄습니다 (그 앞의 1건은 저장됨): "
                                "데이터베이스 오류 1406: \"Data too long"))
      << errors.toStdString();
}

TEST_F(MarcUploadWindowTest, BatchRunSkipsEmptyFilesAndUploadsEveryRecord) {
  Put("a.mrc", FileBytes({Numbered(1, "9788901234564"), Numbered(2, "9788932917245")}, Encoding::Utf16LE));
  Put("b.mrc", "  \r\n" + FileBytes({Numbered(3, "9791162540640")}, Encoding::Ansi));
  Put("c.mrc", FileBytes({Numbered(4, "8932917248")}, Encoding::Ansi));
  form_->CheckBox2->setChecked(true);
  form_->CheckBox2Click();
  form_->AdvAutoMARCUpdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "파일을 선택하시오");
  Select({"a.mrc", "b.mrc", "c.mrc"});
  dialogs_.answer(true);
  dialogs_.answer(true);
  form_->AdvAutoMARCUpdateClick();
  EXPECT_EQ(dialogs_.shown[1].text, "====확 인==== \r\n\r\n선택 파일수 : 3\r\n\r\n업데이트하시겠습니까?");
  // c.mrc's record has the ISBN-10 twin of a.mrc's second one: stored once more only when the clerk says so.
  EXPECT_EQ(dialogs_.shown[2].text, "1건 중 1건은 같은 ISBN으로 이미 저장되어 있습니다.\r\n"
                                    "1건을 모두 다시 저장하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[2].defaultNo);
  EXPECT_EQ(dialogs_.lastMessage(), "3 파일 업로드 완료\r\n입력 3건, 수정 0건, 건너뜀 0건");
  EXPECT_EQ(Stored(), 3);  // the UTF-16 file's rows as well
  EXPECT_EQ(db().scalar("select count(*) from MARCTEXT where ISBN = '9791162540640'").toInt(), 0);
  const QStringList log = SplitLines(Log());
  ASSERT_EQ(log.size(), 6);
  EXPECT_TRUE(log[0].endsWith("/a.mrc, 1번째 파일, 2건 Update OK ")) << log[0].toStdString();
  EXPECT_TRUE(log[3].endsWith("/c.mrc, 1번째 파일, 1건 Update OK ")) << log[3].toStdString();
  // Each file's grid is cleared after its upload.
  EXPECT_EQ(grid()->rowCount(), 1);
  EXPECT_EQ(form_->Label10->text(), "");
}

TEST_F(MarcUploadWindowTest, DuplicateCheckPaintsStoredRows) {
  db().exec("insert into MARCTEXT (NO, ISBN, COMPANY) values (1, '9788901234564', 'ofcB')");
  Put("k.mrc", FileBytes({KoreanLines(), EnglishLines()}, Encoding::Ansi));
  Load("k.mrc", false);
  form_->AdvDupCheckClick();
  EXPECT_EQ(dialogs_.lastMessage(), "복본 마크 확인 완료");
  EXPECT_EQ(grid()->rowColor(0), QColor(Qt::yellow));
  EXPECT_FALSE(grid()->rowColor(1).isValid());
}

TEST_F(MarcUploadWindowTest, ParkedGridComesBackAlone) {
  form_->AdvTmpsaveClick();
  EXPECT_EQ(dialogs_.lastMessage(), "저장할 데이타가 없습니다.");
  Put("k.mrc", FileBytes({KoreanLines(), EnglishLines(), Numbered(3, "9791162540640")}, Encoding::Ansi));
  Load("k.mrc", false);
  form_->AdvTmpsaveClick();
  EXPECT_EQ(dialogs_.lastMessage(), "임시저장 완료");
  EXPECT_EQ(form_->Edit2->text(), "k.mrc 임시저장");
  // A grid of five rows: loading shows exactly the three parked ones.
  Put("five.mrc", FileBytes({Numbered(1, "1"), Numbered(2, "2"), Numbered(3, "3"), Numbered(4, "4"), Numbered(5, "5")},
                            Encoding::Ansi));
  Load("five.mrc", false);
  ASSERT_EQ(grid()->rowCount(), 5);
  form_->AdvTmpopenClick();
  ASSERT_EQ(grid()->rowCount(), 3);
  EXPECT_EQ(grid()->cell(0, kTitle), "한국의 역사 고대편");
  EXPECT_EQ(grid()->cell(2, kNo), "3");
  EXPECT_EQ(grid()->cell(1, kRawMarc), Text(EnglishLines()));
  EXPECT_EQ(form_->Edit2->text(), "five.mrc 임시저장파일 불러오기");
  const QStringList log = SplitLines(Log());
  ASSERT_EQ(log.size(), 4);
  EXPECT_EQ(log[0], "[2024-03-05 07:08] / k.mrc, 3건 임시저장");
  EXPECT_EQ(log[2], "[2024-03-05 07:08] / 임시 저장파일 불러오기, 3건 불러오기 완료!");

  TestDb::LoginAs("ofcA", "3", "lee");
  form_->AdvTmpopenClick();
  EXPECT_EQ(dialogs_.lastMessage(), "임시저장한 내용이 없습니다.");
}

// The same user parks at station B after this window parked: this window's next park asks before it
// replaces B's (아니오 ready, B's kept); 예 replaces it, and a park after that asks nothing.
TEST_F(MarcUploadWindowTest, AGridParkedElsewhereSinceIsAskedAbout) {
  Put("k.mrc", FileBytes({KoreanLines(), EnglishLines(), Numbered(3, "9791162540640")}, Encoding::Ansi));
  Load("k.mrc", false);
  form_->AdvTmpsaveClick();
  ASSERT_EQ(dialogs_.lastMessage(), "임시저장 완료");
  ParkAtStationB(QStringLiteral("다른 자리의 목록 "), QDate(2024, 3, 6));
  QString asked;
  ASSERT_NO_FATAL_FAILURE(ParkAnsweringNo(&asked));
  EXPECT_EQ(asked, "이 창이 임시저장 내용을 불러오거나 저장한 뒤에 다른 곳에서 임시저장했습니다: 2건 "
                   "(20240306)\r\n저장하면 그 내용은 없어집니다. 그래도 임시저장하시겠습니까?");
  ASSERT_EQ(ParkedTitles().size(), 2);
  EXPECT_EQ(ParkedTitles()[1].value(0), "다른 자리의 목록 2");

  dialogs_.clear();
  dialogs_.answer(true);
  form_->AdvTmpsaveClick();
  EXPECT_EQ(dialogs_.messages(), QStringList({"임시저장 완료"}));
  EXPECT_EQ(ParkedTitles().size(), 3);
  dialogs_.clear();
  form_->AdvTmpsaveClick();
  EXPECT_EQ(dialogs_.messages(), QStringList({"임시저장 완료"}));
  EXPECT_EQ(dialogs_.shown.size(), 1u);
}

// One user parks two rows at station B; at station A the import window, which never loaded that park, loads
// three records and parks: it names what is parked and asks first, 아니오 ready (B's rows stay); 예 replaces
// them. A window that loaded the park replaces it unasked.
TEST_F(MarcUploadWindowTest, AParkThisWindowNeverLoadedIsNamedAndAskedAboutFirst) {
  ParkAtStationB(QStringLiteral("B에서 임시저장한 "), QDate(2024, 3, 4));
  Put("k.mrc", FileBytes({KoreanLines(), EnglishLines(), Numbered(3, "9791162540640")}, Encoding::Ansi));
  Load("k.mrc", false);
  QString asked;
  ASSERT_NO_FATAL_FAILURE(ParkAnsweringNo(&asked));
  EXPECT_EQ(asked, "이 창에서 불러오지 않은 임시저장 내용이 있습니다: 2건 (20240304)\r\n"
                   "저장하면 그 내용은 없어집니다. 그래도 임시저장하시겠습니까?");
  EXPECT_EQ(ParkedTitles(), Rows({{"B에서 임시저장한 1"}, {"B에서 임시저장한 2"}}));
  EXPECT_EQ(form_->Edit2->text(), "k.mrc");

  dialogs_.clear();
  dialogs_.answer(true);
  form_->AdvTmpsaveClick();
  EXPECT_EQ(dialogs_.messages(), QStringList({"임시저장 완료"}));
  ASSERT_EQ(ParkedTitles().size(), 3);
  EXPECT_EQ(ParkedTitles()[0].value(0), "한국의 역사 고대편");

  // Another window loads the park and parks it again: nothing to ask.
  delete form_.data();
  Reopen();
  form_->AdvTmpopenClick();
  ASSERT_EQ(grid()->rowCount(), 3);
  dialogs_.clear();
  form_->AdvTmpsaveClick();
  EXPECT_EQ(dialogs_.messages(), QStringList({"임시저장 완료"}));
  EXPECT_EQ(dialogs_.shown.size(), 1u);
}

TEST_F(MarcUploadWindowTest, RowsAreAddedAndDeleted) {
  Put("five.mrc", FileBytes({Numbered(1, "1"), Numbered(2, "2"), Numbered(3, "3"), Numbered(4, "4"), Numbered(5, "5")},
                            Encoding::Ansi));
  Load("five.mrc", false);
  dialogs_.answer(true);
  form_->AdvRowDeleteClick();
  EXPECT_EQ(dialogs_.lastMessage(), "삭제할 행을 선택하지 않았습니다.");
  grid()->setChecked(1, true);
  grid()->setChecked(3, true);
  dialogs_.answer(true);
  form_->AdvRowDeleteClick();
  EXPECT_EQ(dialogs_.lastMessage(), "삭제완료");
  ASSERT_EQ(grid()->rowCount(), 3);
  EXPECT_EQ(grid()->cell(0, kNo) + grid()->cell(1, kNo) + grid()->cell(2, kNo), "135");

  grid()->setCurrentCell(1, kTitle);
  dialogs_.answer(1);  // above the current row
  form_->AdvRowAddClick();
  EXPECT_EQ(dialogs_.shown.back().text, "선택한 행 위에 추가 [예],   아래에 추가 [아니오],   추가 취소 [취소]   ");
  EXPECT_EQ(dialogs_.shown.back().caption, "알림");
  ASSERT_EQ(grid()->rowCount(), 4);
  EXPECT_EQ(grid()->cell(1, kTitle), "");
  EXPECT_EQ(grid()->cell(2, kTitle), "서명 3 부제");
  EXPECT_EQ(grid()->cell(3, kNo), "4");
  grid()->setCurrentCell(3, kTitle);
  dialogs_.answer(0);  // below
  form_->AdvRowAddClick();
  EXPECT_EQ(grid()->rowCount(), 5);
  EXPECT_EQ(grid()->cell(4, kTitle), "");
  dialogs_.answer(-1);
  form_->AdvRowAddClick();
  EXPECT_EQ(dialogs_.shown.back().text, "취소되었습니다.          ");
  EXPECT_EQ(dialogs_.shown.back().caption, "알림");
  EXPECT_EQ(grid()->rowCount(), 5);

  // The record memo's text goes back into the current row.
  form_->AdvStringGrid1ClickCell(0, kTitle);
  grid()->setCurrentCell(0, kTitle);
  form_->Memo2->setPlainText("000nam k\n24500$a고침%\n");
  form_->AdvMarcApplyClick();
  EXPECT_EQ(dialogs_.lastMessage(), "수정완료!");
  EXPECT_EQ(grid()->cell(0, kRawMarc), "000nam k\r\n24500$a고침%\r\n");

  form_->AdvTableClearClick();
  EXPECT_EQ(grid()->rowCount(), 1);
  EXPECT_EQ(grid()->cell(0, kTitle), "");
  EXPECT_EQ(form_->Edit2->text(), "");
}

TEST_F(MarcUploadWindowTest, ExportsTheTickedRows) {
  QStringList english = EnglishLines();
  english[2] = "020  $a0747532699%";
  english[3] = "24500$aHarry Potter ก /$cJ.K. Rowling.%";
  Put("k.mrc", FileBytes({KoreanLines(), english}, Encoding::Utf8));
  Load("k.mrc", true);
  form_->advbtn_mrc_downClick();
  EXPECT_EQ(dialogs_.lastMessage(), "다운로드 할 마크를 선택하지 않았습니다.");
  grid()->setAllChecked(true);

  // UTF-16: read back, the same records.
  dialogs_.answer(dir_ + "/wide");
  form_->advbtn_mrc_downClick();
  EXPECT_EQ(dialogs_.messages().mid(dialogs_.messages().size() - 2),
            QStringList({"저장 파일 타입은 Unicode 입니다.", "다운로드 완료"}));
  const Rows back = [&] {
    const MarcFileBuffer buf = LoadMarcFile(dir_ + "/wide.mrc", false);
    RecordCursor cursor(buf);
    Rows rows;
    QStringList row;
    while (cursor.next({}, row)) rows << row;
    return rows;
  }();
  ASSERT_EQ(back.size(), 2);
  EXPECT_EQ(back[0][kRawMarc], grid()->cell(0, kRawMarc));
  EXPECT_EQ(back[1][kRawMarc], grid()->cell(1, kRawMarc));

  // ANSI: the Thai letter cannot be written, and the user is told.
  form_->RadioGroup5->setItemIndex(0);
  dialogs_.answer(dir_ + "/ansi.mrc");
  form_->advbtn_mrc_downClick();
  EXPECT_EQ(dialogs_.lastMessage(), "다운로드 완료\r\n\r\nANSI(CP949)에 없는 문자 1자는 \"?\"로 저장되었습니다.");
  EXPECT_EQ(ReadFile(dir_ + "/ansi.mrc"), IsoFile({grid()->cell(0, kRawMarc), grid()->cell(1, kRawMarc)},
                                                  DownFormat::Ansi).bytes);
  EXPECT_FALSE(QFile::exists(dir_ + "/ansi.mrc.mrc"));
  // An existing file is overwritten only on Yes.
  dialogs_.answer(dir_ + "/ansi.mrc");
  dialogs_.answer(false);
  QFile::resize(dir_ + "/ansi.mrc", 3);
  form_->advbtn_mrc_downClick();
  EXPECT_EQ(dialogs_.shown.back().text, "파일이 이미 존재합니다. 덮어쓰시겠습니까?");
  EXPECT_EQ(QFileInfo(dir_ + "/ansi.mrc").size(), 3);

  // The proof sheet, in ANSI.
  dialogs_.answer(dir_ + "/proof");
  form_->advbtn_kyoYulgi_downClick();
  EXPECT_EQ(TextCodec::fromAnsi(ReadFile(dir_ + "/proof.txt")),
            ProofSheet({grid()->cell(0, kRawMarc), grid()->cell(1, kRawMarc)}).replace(QStringLiteral("ก"), QStringLiteral("?")));
  EXPECT_TRUE(ReadFile(dir_ + "/proof.txt").startsWith("\r\n\r\n000nam k\r\n"));

  // The workbook: every row, the ISBN as text.
  grid()->setChecked(0, false);
  dialogs_.answer(dir_ + "/grid");
  form_->advbtn_error_checkClick();
  EXPECT_EQ(dialogs_.lastMessage(), "엑셀다운로드 완료");
  SheetReader sheet(dir_ + "/grid.xlsx");
  ASSERT_EQ(sheet.rowCount(), 3);
  EXPECT_EQ(sheet.cell(1, kIsbn + 1), "isbn");
  EXPECT_EQ(sheet.cell(3, kIsbn + 1), "9780747532699");
  EXPECT_EQ(sheet.cell(2, kTitle + 1), "한국의 역사 고대편");
  EXPECT_EQ(sheet.cell(3, kFileLen + 1), grid()->cell(1, kFileLen));

  // A record longer than a cell holds is cut there, and the rest of the workbook is written.
  const QString longRecord = QStringLiteral("000nam k\r\n500  $a") + QString(40000, u'가') + QStringLiteral("%\r\n");
  grid()->setCell(1, kRawMarc, longRecord);
  dialogs_.answer(dir_ + "/long");
  form_->advbtn_error_checkClick();
  EXPECT_EQ(dialogs_.lastMessage(), "엑셀다운로드 완료\r\n\r\n32,767자가 넘는 셀 1개는 앞의 32,767자만 저장되었습니다.");
  SheetReader cut(dir_ + "/long.xlsx");
  EXPECT_EQ(cut.cell(3, kRawMarc + 1), longRecord.left(32767));
  EXPECT_EQ(cut.cell(3, kFileLen + 1), grid()->cell(1, kFileLen));

  // A workbook that exists is written over only on Yes, also when its name was typed without ".xlsx".
  const QByteArray before = ReadFile(dir_ + "/long.xlsx");
  dialogs_.clear();
  dialogs_.answer(dir_ + "/long");
  dialogs_.answer(false);
  form_->advbtn_error_checkClick();
  ASSERT_FALSE(dialogs_.shown.empty());
  EXPECT_EQ(dialogs_.shown.back().text, "파일이 이미 존재합니다. 덮어쓰시겠습니까?");
  EXPECT_TRUE(dialogs_.shown.back().defaultNo);
  EXPECT_EQ(ReadFile(dir_ + "/long.xlsx"), before);
}

TEST_F(MarcUploadWindowTest, ClosingHalfwayAsksFirstAndSaysWhichRowsWentIn) {
  PutMany();
  const QString asked = "마크를 저장하는 중입니다. 창을 닫으면 지금 저장 중인 묶음까지 저장하고 멈춥니다.\r\n창을 닫으시겠습니까?";
  // Not closed: the upload goes on to its end.
  Load("many.mrc", false);
  grid()->setAllChecked(true);
  dialogs_.clear();
  QTimer closeOnce;
  CloseOnceStored(closeOnce, false);
  form_->Adv_marcUpdateClick();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, asked);
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(Stored(), 1200);
  EXPECT_EQ(form_->Label8->text(), "Upload OK");
  QCoreApplication::processEvents();
  ASSERT_FALSE(form_.isNull());

  // Closed: the upload stops after the batch it is on, says so, and the window closes then.
  TestDb::truncate({"MARCTEXT"});
  QFile::remove(ProcessLogPath());
  Load("many.mrc", false);
  grid()->setAllChecked(true);
  dialogs_.clear();
  QTimer closeAgain;
  CloseOnceStored(closeAgain, true);
  form_->Adv_marcUpdateClick();
  EXPECT_EQ(Stored(), 500);
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].text, asked);
  EXPECT_EQ(dialogs_.shown[1].text, "창을 닫아 업로드를 멈췄습니다.\r\n\r\n저장된 행: 1~500번째 행 (500건)\r\n"
                                    "저장하지 않은 행: 501~1200번째 행 (700건)\r\n" + kGoOn);
  EXPECT_TRUE(SplitLines(Log())[0].endsWith("1200건 Update Not Complete~ "));
  EXPECT_EQ(SplitLines(Log())[2], "중단: 창을 닫아 업로드를 멈췄습니다.");
  // The close that was asked for happens once the work has stopped.
  WaitUntilGone();
  EXPECT_TRUE(form_.isNull());
}

// An upload stopped halfway (the window closed, or the connection cut and the window closed after it),
// then the same file in a new window: the table holds the first records, so storing them again is
// asked first and said how many; 아니오 stores none twice.
TEST_F(MarcUploadWindowTest, TheSameFileInANewWindowAfterAStopAsksBeforeStoringRecordsTwice) {
  PutMany();
  for (bool connectionCut : {false, true}) {
    SCOPED_TRACE(connectionCut ? "connection cut, then closed" : "closed halfway");
    TestDb::truncate({"MARCTEXT"});
    TcpProxy proxy(TestDb::tcpParams().port);
    const auto back = ThroughProxy(proxy);
    Load("many.mrc", false);
    grid()->setAllChecked(true);
    dialogs_.clear();
    // Closed, or cut, once the first batch is stored.
    QTimer fault;
    if (connectionCut) {
      QObject::connect(&fault, &QTimer::timeout, form_.data(), [&] {
        if (Stored() == 0) return;
        fault.stop();
        proxy.cutBefore("get_lock");
      });
      fault.start(0);
    } else {
      CloseOnceStored(fault, true);
    }
    form_->Adv_marcUpdateClick();
    EXPECT_EQ(Stored(), 500);
    if (!connectionCut) {
      EXPECT_TRUE(dialogs_.lastMessage().endsWith("(700건)\r\n" + kGoOn)) << dialogs_.lastMessage().toStdString();
    }
    form_->close();
    WaitUntilGone();
    ASSERT_TRUE(form_.isNull());
    Db().setParams(TestDb::params());

    Reopen();
    Load("many.mrc", false);
    grid()->setAllChecked(true);
    dialogs_.clear();
    dialogs_.answer(false);
    dialogs_.answer(false);
    form_->Adv_marcUpdateClick();
    ASSERT_EQ(dialogs_.shown.size(), 2u);
    EXPECT_EQ(dialogs_.shown[0].text, "1200건 중 500건은 같은 ISBN으로 이미 저장되어 있습니다.\r\n"
                                      "나머지 700건만 저장하시겠습니까?");
    EXPECT_TRUE(dialogs_.shown[0].defaultNo);
    EXPECT_EQ(dialogs_.shown[1].text, "이미 저장된 500건까지 1200건을 모두 다시 저장하시겠습니까?");
    EXPECT_TRUE(dialogs_.shown[1].defaultNo);
    EXPECT_EQ(Stored(), 500);
    // The rest only: every record once.
    dialogs_.clear();
    dialogs_.answer(true);
    form_->Adv_marcUpdateClick();
    EXPECT_EQ(Stored(), 1200);
    EXPECT_EQ(db().scalar("select count(distinct ISBN) from MARCTEXT").toInt(), 1200);
    EXPECT_EQ(form_->Label8->text(), "Upload OK");
  }
}

// The same key as the duplicate check, stored by any office (the ISBN's twin too); every record already
// stored: asked once, 아니오 ready; with "중복마크 Overwrite" nothing is stored twice and nothing asked.
TEST_F(MarcUploadWindowTest, RecordsStoredByAnyOfficeAreAskedAboutUnlessOverwritten) {
  db().exec("insert into MARCTEXT (NO, ISBN, COMPANY) values (1, '9788901234564', 'ofcB'), (2, '8932917248', 'ofcA')");
  Put("k.mrc", FileBytes({Numbered(1, "8901234564"), Numbered(2, "9788932917245")}, Encoding::Ansi));
  Load("k.mrc", false);
  grid()->setAllChecked(true);
  dialogs_.clear();
  dialogs_.answer(false);
  form_->Adv_marcUpdateClick();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "2건 중 2건은 같은 ISBN으로 이미 저장되어 있습니다.\r\n"
                                    "2건을 모두 다시 저장하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(Stored(), 2);
  form_->cb_Overwrite->setChecked(true);
  dialogs_.clear();
  form_->Adv_marcUpdateClick();
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_EQ(Stored(), 2);
  EXPECT_EQ(form_->LabelCounts->text(), "입력 0건, 수정 1건, 건너뜀 1건");
}

// The work bench lists NO 2; this station's import overwrites it ("중복마크 Overwrite"). The bench's row, which
// holds no typing, shows the record as the import stored it, and a note applied to it stores without a
// question, over the import's record.
TEST_F(MarcUploadWindowTest, ARecordTheImportOverwroteIsFollowedByTheWorkBenchRowThatReadIt) {
  const QString isbn = "9791162540640";
  db().exec("insert into MARCTEXT (NO, ISBN, TITLE, MARCFILE, COMPANY) values (2, :isbn, '서명 2', :m, 'ofcA')",
            {{":isbn", isbn}, {":m", Text(Numbered(2, isbn)).toUtf8()}});
  auto* bench = new TfrmMarcDown;
  frmMarcDown = bench;
  const auto closeBench = qScopeGuard([bench] { delete bench; });
  SetMemoText(bench->Memo1, isbn);
  bench->AdvSearchEXEClick();
  bench->Chk_DBUP2->setChecked(true);
  TRecordPage* page = bench->page(1);
  ASSERT_EQ(page->cell(0, Bench::kSno), "2");
  page->setCurrentRow(0);

  Put("k.mrc", FileBytes({Numbered(7, isbn)}, Encoding::Ansi));
  Load("k.mrc", false);
  grid()->setAllChecked(true);
  form_->cb_Overwrite->setChecked(true);
  dialogs_.clear();
  form_->Adv_marcUpdateClick();
  ASSERT_EQ(form_->LabelCounts->text(), "입력 0건, 수정 1건, 건너뜀 0건");
  const auto stored = [this] { return QString::fromUtf8(db().scalar("select MARCFILE from MARCTEXT where NO = 2").toByteArray()); };
  const QString imported = stored();
  ASSERT_TRUE(imported.contains("서명 7"));
  EXPECT_EQ(page->cell(0, Bench::kRecord), imported);
  EXPECT_EQ(MemoText(bench->Memo7), imported);

  dialogs_.clear();
  SetMemoText(bench->Memo7, MemoText(bench->Memo7) + "\r\n500  $a가져온 뒤 넣은 주기%");
  bench->Button27->click();
  EXPECT_EQ(dialogs_.questions(), QStringList());
  EXPECT_TRUE(bench->StatusPanel1->text().startsWith("수정 및 DB업데이트 완료.")) << bench->StatusPanel1->text().toStdString();
  EXPECT_TRUE(stored().contains("500  $a가져온 뒤 넣은 주기%")) << stored().toStdString();
  EXPECT_TRUE(stored().contains("서명 7"));
}

// A batch run closed halfway and run again over the same files: the file that went in half asks first,
// the one not begun does not.
TEST_F(MarcUploadWindowTest, ABatchRunClosedHalfwayAndRunAgainAsksBeforeStoringRecordsTwice) {
  QList<QStringList> a, b;
  for (int i = 1; i <= 700; ++i) (i <= 600 ? a : b) << Numbered(i, QString::number(9791100000000LL + i));
  Put("a.mrc", FileBytes(a, Encoding::Ansi));
  Put("b.mrc", FileBytes(b, Encoding::Ansi));
  form_->CheckBox2->setChecked(true);
  form_->CheckBox2Click();
  Select({"a.mrc", "b.mrc"});
  dialogs_.answer(true);
  QTimer closeOnce;
  CloseOnceStored(closeOnce, true);
  form_->AdvAutoMARCUpdateClick();
  EXPECT_EQ(Stored(), 500);
  EXPECT_TRUE(dialogs_.lastMessage().endsWith(
      "올리지 않은 파일: b.mrc\r\n\r\n이어서 올리려면 올리지 못한 파일을 다시 선택해 일괄 업로드하세요. 이미 DB에 저장된 "
      "마크는 다시 저장하기 전에 묻습니다."))
      << dialogs_.lastMessage().toStdString();
  WaitUntilGone();
  ASSERT_TRUE(form_.isNull());

  Reopen();
  form_->CheckBox2->setChecked(true);
  form_->CheckBox2Click();
  Select({"a.mrc", "b.mrc"});
  dialogs_.clear();
  dialogs_.answer(true);  // the run
  dialogs_.answer(true);  // a.mrc: the rest only
  form_->AdvAutoMARCUpdateClick();
  ASSERT_EQ(dialogs_.shown.size(), 3u);
  EXPECT_EQ(dialogs_.shown[1].text, "600건 중 500건은 같은 ISBN으로 이미 저장되어 있습니다.\r\n"
                                    "나머지 100건만 저장하시겠습니까?");
  EXPECT_EQ(dialogs_.lastMessage(), "2 파일 업로드 완료\r\n입력 200건, 수정 0건, 건너뜀 0건");
  EXPECT_EQ(Stored(), 700);
  EXPECT_EQ(db().scalar("select count(distinct ISBN) from MARCTEXT").toInt(), 700);
}

// A press while the upload runs (the second click of a double click) is ignored; a press after it, on
// rows this grid stored, asks first with 아니오 ready.
TEST_F(MarcUploadWindowTest, APressWhileTheUploadRunsIsIgnoredAndAnotherAsksFirst) {
  PutMany();
  Load("many.mrc", false);
  grid()->setAllChecked(true);
  dialogs_.clear();
  int pressed = 0;
  QTimer again;
  QObject::connect(&again, &QTimer::timeout, form_.data(), [&] {
    if (form_->busy() && pressed < 3) {
      ++pressed;
      form_->Adv_marcUpdateClick();
    }
  });
  again.start(0);
  form_->Adv_marcUpdateClick();
  again.stop();
  EXPECT_GT(pressed, 0);
  EXPECT_EQ(Stored(), 1200);
  EXPECT_TRUE(dialogs_.shown.empty());

  dialogs_.answer(false);
  form_->Adv_marcUpdateClick();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "이 목록에서 이미 저장한 1200건을 다시 저장하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(Stored(), 1200);
  // Sorted, and a new row ticked beside the stored ones: only the new one is taken, from its row on.
  grid()->sortRows(kTitle, Qt::DescendingOrder);
  grid()->insertRow(1);
  grid()->setCell(1, kRawMarc, Text(Numbered(9999, "9791199999999")));
  grid()->setCell(1, kIsbn, "9791199999999");
  grid()->setChecked(1, true);
  dialogs_.clear();
  dialogs_.answer(true);
  form_->Adv_marcUpdateClick();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "1201건 중 1200건은 이 목록에서 이미 저장했습니다.\r\n나머지 1건을 2번째 행부터 이어서 "
                                    "저장하시겠습니까?");
  EXPECT_EQ(Stored(), 1201);
  EXPECT_EQ(db().scalar("select count(distinct ISBN) from MARCTEXT").toInt(), 1201);
}

// In a batch run the upload button does nothing either: each file's rows go in once.
TEST_F(MarcUploadWindowTest, APressDuringABatchRunIsIgnored) {
  QList<QStringList> a, b;
  for (int i = 1; i <= 700; ++i) (i <= 600 ? a : b) << Numbered(i, QString::number(9791100000000LL + i));
  Put("a.mrc", FileBytes(a, Encoding::Ansi));
  Put("b.mrc", FileBytes(b, Encoding::Ansi));
  form_->CheckBox2->setChecked(true);
  form_->CheckBox2Click();
  Select({"a.mrc", "b.mrc"});
  dialogs_.answer(true);
  int pressed = 0;
  QTimer again;
  QObject::connect(&again, &QTimer::timeout, form_.data(), [&] {
    if (form_->busy() && form_->AdvStringGrid1->checkedCount() > 0 && pressed < 3) {
      ++pressed;
      form_->Adv_marcUpdateClick();
    }
  });
  again.start(0);
  form_->AdvAutoMARCUpdateClick();
  again.stop();
  EXPECT_GT(pressed, 0);
  EXPECT_EQ(dialogs_.lastMessage(), "2 파일 업로드 완료\r\n입력 700건, 수정 0건, 건너뜀 0건");
  EXPECT_EQ(Stored(), 700);
}

// The connection breaks halfway (cut inside a batch, or the reply to a batch's commit lost): the upload
// says which rows went in, and a new press goes on from the next row without storing any row twice.
TEST_F(MarcUploadWindowTest, ADatabaseStopHalfwaySaysWhatWentInAndGoesOnFromTheNextRow) {
  PutMany();
  for (bool commitReplyLost : {false, true}) {
    SCOPED_TRACE(commitReplyLost ? "reply to COMMIT lost" : "connection cut");
    TestDb::truncate({"MARCTEXT"});
    TcpProxy proxy(TestDb::tcpParams().port);
    const auto back = ThroughProxy(proxy);
    Load("many.mrc", false);
    grid()->setAllChecked(true);
    dialogs_.clear();
    // Once the first batch is stored, the second one breaks.
    bool armed = false;
    QTimer fault;
    QObject::connect(&fault, &QTimer::timeout, form_.data(), [&] {
      if (armed || Stored() == 0) return;
      armed = true;
      if (commitReplyLost)
        proxy.swallowReplyTo("COMMIT");
      else
        proxy.cutBefore("get_lock");
    });
    fault.start(0);
    form_->Adv_marcUpdateClick();
    fault.stop();
    ASSERT_TRUE(armed);
    const int kept = commitReplyLost ? 1000 : 500;
    EXPECT_EQ(Stored(), kept);
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    const QString said = dialogs_.shown[0].text;
    EXPECT_EQ(dialogs_.shown[0].caption, "DB 에러");
    EXPECT_TRUE(said.startsWith("데이터베이스에서 에러 발생.\r\n\r\n501번째 행부터의 묶음에서 멈췄습니다 (그 앞의 500건은 저장됨): "))
        << said.toStdString();
    const QString rows =
        commitReplyLost
            ? "저장된 행: 1~500번째 행 (500건)\r\n저장되었는지 알 수 없는 행: 501~1000번째 행 (500건). 다시 저장하기 전에 "
              "저장된 내용을 확인해 주세요.\r\n저장하지 않은 행: 1001~1200번째 행 (200건)\r\n다시 저장하면 1001번째 행부터 "
              "이어서 저장합니다."
            : "저장된 행: 1~500번째 행 (500건)\r\n저장하지 않은 행: 501~1200번째 행 (700건)\r\n다시 저장하면 "
              "501번째 행부터 이어서 저장합니다.";
    EXPECT_TRUE(said.endsWith(rows)) << said.toStdString();

    // Pressed again: it goes on from the next row, and every record is stored once.
    dialogs_.clear();
    dialogs_.answer(true);
    form_->Adv_marcUpdateClick();
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].text, QStringLiteral("1200건 중 %1건은 이 목록에서 이미 저장했습니다.\r\n나머지 %2건을 %3번째 "
                                                     "행부터 이어서 저장하시겠습니까?")
                                          .arg(kept)
                                          .arg(1200 - kept)
                                          .arg(kept + 1));
    EXPECT_EQ(Stored(), 1200);
    EXPECT_EQ(db().scalar("select count(distinct ISBN) from MARCTEXT").toInt(), 1200);
    EXPECT_EQ(form_->Label8->text(), "Upload OK");
  }
}

// A record the import cannot read is not stored: it is named and counted as failed, and the others go in.
TEST_F(MarcUploadWindowTest, AnUnreadableRecordIsNamedAndCountedAsFailed) {
  // Two public records, with one between them whose leader gives its length but whose directory is
  // damaged.
  const QByteArray broken = "00040nam a2200037   4500" "245ab#d00000" "\x1e" "x" "\x1e\x1d";
  ASSERT_EQ(broken.size(), 40);
  Put("broken.mrc", ReadFile(TestKit::SourcePath("tests/fixtures/marc/us_sandburg.mrc")) + broken +
                        ReadFile(TestKit::SourcePath("tests/fixtures/marc/us_multi_isbn.mrc")));
  Load("broken.mrc", true);
  ASSERT_EQ(grid()->rowCount(), 3);
  ASSERT_EQ(grid()->cell(1, kRawMarc), "");
  ASSERT_NE(grid()->cell(0, kRawMarc), "");
  ASSERT_NE(grid()->cell(2, kRawMarc), "");
  grid()->setAllChecked(true);
  dialogs_.clear();
  form_->Adv_marcUpdateClick();
  EXPECT_EQ(Stored(), 2);
  EXPECT_EQ(db().scalar("select count(*) from MARCTEXT where MARCFILE is null or MARCFILE = ''").toInt(), 0);
  EXPECT_EQ(dialogs_.messages(),
            QStringList{"입력 2건, 수정 0건, 건너뜀 0건, 실패 1건\r\n2번째 행: 마크를 읽을 수 없어 저장하지 않았습니다."});
  EXPECT_EQ(form_->LabelCounts->text(), "입력 2건, 수정 0건, 건너뜀 0건, 실패 1건");
  EXPECT_NE(form_->Label8->text(), "Upload OK");
  EXPECT_TRUE(SplitLines(Log())[0].endsWith("3건 Update Not Complete~ "));
}

// The broken public file: records whose leader gives no base address of theirs are no ISO record to any
// reader and came in as one line holding the raw record, its field ends and subfield marks inside it. Each
// is refused naming that line and counted as failed; the file's sound records are stored, and what went
// in is exported whole.
TEST_F(MarcUploadWindowTest, ARecordHoldingFieldEndsInsideALineIsRefusedByName) {
  const QByteArray broken = "00127     2299937   4500245008900000\x1E" "01\x1F" "aThe pragmatic programmer : \x1F"
                            "bfrom journeyman to master /\x1F" "cAndrew Hunt, David Thomas.\x1E\x1D";
  ASSERT_EQ(broken.size(), 127);
  Put("broken.mrc", ReadFile(TestKit::SourcePath("tests/fixtures/marc/us_sandburg.mrc")) + broken + broken + broken +
                        ReadFile(TestKit::SourcePath("tests/fixtures/marc/us_multi_isbn.mrc")) + broken + broken);
  Load("broken.mrc", true);
  ASSERT_EQ(grid()->rowCount(), 7);
  ASSERT_EQ(grid()->cell(1, kRawMarc),
            "00127     2299937   4500245008900000%01$aThe pragmatic programmer : $bfrom journeyman to master /$cAndrew "
            "Hunt, David Thomas.%&");
  grid()->setAllChecked(true);
  dialogs_.clear();
  form_->Adv_marcUpdateClick();
  EXPECT_EQ(Stored(), 2);
  const QString named = "번째 행: 1번째 줄 \"00127     2299937   4500245008900000%01$…\"에 필드 끝(%) 뒤에 내용이 있어 "
                        "저장하지 않았습니다.";
  EXPECT_EQ(dialogs_.messages(), QStringList{"입력 2건, 수정 0건, 건너뜀 0건, 실패 5건\r\n2" + named + "\r\n3" + named +
                                             "\r\n4" + named + "\r\n6" + named + "\r\n7" + named});
  EXPECT_EQ(form_->LabelCounts->text(), "입력 2건, 수정 0건, 건너뜀 0건, 실패 5건");
  const Rows stored = db().rows("select MARCFILE from MARCTEXT order by NO");
  ASSERT_EQ(stored.size(), 2);
  for (const auto& record : stored)
    EXPECT_EQ(LinesWithFieldEndInside(record[0]), QList<qsizetype>()) << record[0].toStdString();
}

// Text a clerk types after a field's end in the row's memo joins that field in the row, and goes into
// MARCTEXT so.
TEST_F(MarcUploadWindowTest, TextTypedAfterAFieldsEndInTheRowsMemoJoinsThatField) {
  Put("one.mrc", FileBytes({KoreanLines()}, Encoding::Ansi));
  Load("one.mrc", false);
  ASSERT_EQ(grid()->rowCount(), 1);
  grid()->setCurrentCell(0, kTitle);
  form_->Memo2->setPlainText(grid()->cell(0, kRawMarc));
  QTextCursor at = form_->Memo2->document()->find("$cc2015.%");
  ASSERT_FALSE(at.isNull());
  at.clearSelection();
  form_->Memo2->setTextCursor(at);
  QTest::keyClick(form_->Memo2, Qt::Key_End);
  QTest::keyClicks(form_->Memo2, "$e2nd print");
  dialogs_.clear();
  form_->AdvMarcApplyClick();
  EXPECT_EQ(dialogs_.messages(), QStringList({"수정완료!"}));
  QStringList lines = KoreanLines();
  lines[9] = "260  $a서울 :$b한빛출판사,$cc2015.$e2nd print%";
  EXPECT_EQ(SplitLines(grid()->cell(0, kRawMarc)), lines);

  grid()->setAllChecked(true);
  form_->Adv_marcUpdateClick();
  EXPECT_EQ(form_->LabelCounts->text(), "입력 1건, 수정 0건, 건너뜀 0건");
  EXPECT_EQ(SplitLines(db().scalar("select MARCFILE from MARCTEXT").toString()), lines);
}

// A "%" typed inside a field with more of the field after it and a closing "%" ("500  $a50% 할인%") reads both as
// data and as the field's end: the row's memo (수정완료) and the record's cell ask before the row takes it, 아니오
// ready, as the work bench asks about the same line. 아니오 leaves the row as it was and says no "수정완료"; 예 keeps
// the sign as data, and the upload stores it so.
TEST_F(MarcUploadWindowTest, APercentFollowedByMoreOfTheFieldIsAskedAboutBeforeTheRowTakesIt) {
  const QString typed = QStringLiteral("500  $a50% 할인%");
  const auto question = [&](const QString& asked) {
    return "1행: 필드 중간에 필드 끝 기호(%)가 있고 그 뒤에 같은 필드의 내용이 이어지는 줄이 있습니다:\r\n" + typed +
           "\r\n\r\n이 %를 필드 끝으로 읽으면 %는 없어지고 뒤의 내용이 필드에 붙습니다. 중간의 %를 데이터(50% 같은 글자)로 "
           "두고 " + asked;
  };
  const struct {
    const char* what;
    std::function<void(Grid*, TfrmMarcUpload*)> act;
    QString question;
    QStringList saidOnYes;
  } cases[] = {
      {"the row's memo, 수정완료",
       [&](Grid* g, TfrmMarcUpload* f) {
         g->setCurrentCell(0, kTitle);
         f->Memo2->setPlainText(Text(KoreanLines() << typed));
         f->AdvMarcApplyClick();
       },
       question("행에 적용하시겠습니까?"), {"수정완료!"}},
      {"the record's cell typed over",
       [&](Grid* g, TfrmMarcUpload*) {
         g->model()->setData(g->model()->index(0, kRawMarc), Text(KoreanLines() << typed), Qt::EditRole);
       },
       question("행의 마크로 두시겠습니까?"), {}},
  };
  Put("one.mrc", FileBytes({KoreanLines()}, Encoding::Ansi));
  for (const auto& c : cases) {
    for (const bool yes : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (yes ? ": 예" : ": 아니오"));
      TestDb::truncate({"MARCTEXT"});
      Load("one.mrc", false);
      ASSERT_EQ(grid()->rowCount(), 1);
      const QString row = grid()->cell(0, kRawMarc);
      dialogs_.clear();
      dialogs_.answer(yes);
      c.act(grid(), form_);
      ASSERT_EQ(dialogs_.shown.size(), yes ? 1u + c.saidOnYes.size() : 1u);
      EXPECT_EQ(dialogs_.shown[0].kind, "question");
      EXPECT_EQ(dialogs_.shown[0].text, c.question);
      EXPECT_TRUE(dialogs_.shown[0].defaultNo);
      if (!yes) {
        EXPECT_EQ(grid()->cell(0, kRawMarc), row);
        EXPECT_EQ(dialogs_.messages(), QStringList());
        continue;
      }
      EXPECT_EQ(dialogs_.messages(), c.saidOnYes);
      const QStringList lines = KoreanLines() << "500  $a50％ 할인%";
      EXPECT_EQ(SplitLines(grid()->cell(0, kRawMarc)), lines);
      grid()->setAllChecked(true);
      form_->Adv_marcUpdateClick();
      EXPECT_EQ(form_->LabelCounts->text(), "입력 1건, 수정 0건, 건너뜀 0건");
      EXPECT_EQ(SplitLines(db().scalar("select MARCFILE from MARCTEXT").toString()), lines);
    }
  }
}

TEST_F(MarcUploadWindowTest, ABatchRunCountsAnUnreadableRecordAsFailed) {
  const QByteArray broken = "00040nam a2200037   4500" "245ab#d00000" "\x1e" "x" "\x1e\x1d";
  Put("a.mrc", ReadFile(TestKit::SourcePath("tests/fixtures/marc/us_sandburg.mrc")) + broken);
  Put("b.mrc", ReadFile(TestKit::SourcePath("tests/fixtures/marc/us_multi_isbn.mrc")));
  form_->CheckBox2->setChecked(true);
  form_->CheckBox2Click();
  form_->CB_UTF8->setChecked(true);
  Select({"a.mrc", "b.mrc"});
  dialogs_.answer(true);
  form_->AdvAutoMARCUpdateClick();
  EXPECT_EQ(Stored(), 2);
  const QString said = dialogs_.lastMessage();
  EXPECT_TRUE(said.startsWith("2 파일 업로드 완료\r\n입력 2건, 수정 0건, 건너뜀 0건, 실패 1건\r\n\r\n업로드 오류:\r\na.mrc: "))
      << said.toStdString();
}

TEST_F(MarcUploadWindowTest, AnotherWindowActingDuringAnUploadNeverRunsInsideItsBatches) {
  // While the batches go in (the next one made ready as the server stores), another window saves again and
  // again; a failing row rolls its batch back. What the other window stored must be exactly what it was
  // told it stored: none of its statements may run inside a batch and go with that batch's rollback.
  db().exec("create table if not exists OTHER_ACTIONS (id int auto_increment primary key)");
  db().exec("delete from OTHER_ACTIONS");
  QList<QStringList> records;
  for (int i = 1; i <= 6000; ++i) records << Numbered(i, QString::number(9791100000000LL + i));
  Put("many.mrc", FileBytes(records, Encoding::Ansi));
  Load("many.mrc", false);
  ASSERT_EQ(grid()->rowCount(), 6000);
  grid()->setAllChecked(true);
  grid()->setCell(5199, kGubun, QString(300, u'x'));
  QWidget other;
  int saved = 0, refused = 0;
  QTimer clicks(&other);
  QObject::connect(&clicks, &QTimer::timeout, &other, [&] {
    const QString e = TestKit::ErrorOf([] { Db().exec(QStringLiteral("insert into OTHER_ACTIONS () values ()")); });
    if (e == "<no error>")
      ++saved;
    else if (e == TransactionGate::foreignStatementText())
      ++refused;
    else
      ADD_FAILURE() << e.toStdString();
  });
  clicks.start(0);
  dialogs_.clear();
  form_->Adv_marcUpdateClick();
  clicks.stop();
  EXPECT_EQ(Stored(), 5199);  // the rows before the failing one
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_TRUE(dialogs_.shown[0].text.contains("5200번째 행에서 멈췄습니다 (그 앞의 5199건은 저장됨)"))
      << dialogs_.shown[0].text.toStdString();
  EXPECT_GT(saved + refused, 0);
  EXPECT_EQ(db().scalar("select count(*) from OTHER_ACTIONS").toInt(), saved);
  EXPECT_FALSE(TransactionGate::active());
  db().exec("drop table OTHER_ACTIONS");
}

TEST_F(MarcUploadWindowTest, ItsErrorBoxesServeTheWholeProgram) {
  form_->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(form_.isNull());
  ShowUnhandledError(std::overflow_error("x"));
  ShowUnhandledError(AppError("'abc' is not a valid integer value"));
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].text, "오브플로우가 발생했습니다.");
  EXPECT_EQ(dialogs_.shown[0].caption, "계산 에러");
  EXPECT_EQ(dialogs_.shown[1].text, "'abc' is not a valid integer value");
  EXPECT_EQ(dialogs_.shown[1].caption, "예기치 않은 에러");
}

TEST_F(MarcUploadWindowTest, FileCountsAndTheRecordTestMemo) {
  Put("a.mrc", "x");
  Put("b.mac", "x");
  Select({"b.mac"});
  form_->Button2Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"전체 파일갯수 2", "선택한 파일갯수 1"}));
  form_->Memo4->setPlainText(IsoChars(KoreanLines()));
  form_->Button4Click();
  EXPECT_EQ(dialogs_.lastMessage(), "HANEUL");
  EXPECT_EQ(MemoText(form_->Memo2), Text(KoreanLines()));
  form_->Button5Click();
  EXPECT_EQ(form_->Memo1->toPlainText(), form_->Memo2->toPlainText());
}

// The demo rows and files of ./run.sh work together: the demo file's stored records are found, and
// admin's parked grid comes back.
TEST_F(MarcUploadWindowTest, DemoRowsAndFiles) {
  TestDb::truncate({"MARCFILE", "MARCSCH"});
  TestDb::loadFile("db/demo/05_marc.sql");
  TestDb::LoginAs(kMakerOffice, "9", "admin");
  for (const char* name : {"demo_kormarc_utf8.mrc", "demo_kormarc_ansi.mrc"}) {
    SCOPED_TRACE(name);
    QFile::copy(TestKit::SourcePath(QStringLiteral("db/demo/marc/") + name), dir_ + "/" + name);
    form_->setFolder(dir_);
    Load(name, QByteArray(name).contains("utf8"));
    ASSERT_EQ(grid()->rowCount(), 5);
    EXPECT_EQ(grid()->cell(0, kTitle), "어린 왕자");
    EXPECT_EQ(grid()->cell(3, kIsbn), "9780747532699");
    form_->AdvDupCheckClick();
    QString painted;
    for (int r = 0; r < 5; ++r) painted += grid()->rowColor(r).isValid() ? u'y' : u'-';
    EXPECT_EQ(painted, "y-y--");
  }
  form_->AdvTmpopenClick();
  ASSERT_EQ(grid()->rowCount(), 2);
  EXPECT_EQ(grid()->cell(1, kTitle), "봄날의 책방 작은 서점 이야기 ");
  EXPECT_EQ(db().scalar("select count(*) from MARCFILE").toInt(), 1);
  const QByteArray iso = db().scalar("select marcfile from MARCFILE").toByteArray();
  EXPECT_EQ(TMARC(QString::fromUtf8(iso)).RawMarc(),
            Text({"000nam k", "020  $a9788932917245%", "24500$a어린 왕자 /$d생텍쥐페리 지음%"}));
}

// While a load runs, the buttons and the choices it reads stand still; afterwards each is as it was
// (the agency option of this layout stays off).
TEST_F(MarcUploadWindowTest, WorkKeepsItsControlsStill) {
  Put("k.mrc", FileBytes({KoreanLines()}, Encoding::Ansi));
  bool seenDisabled = false;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (form_->busy())
      seenDisabled = !form_->Adv_marcUpdate->isEnabled() && !form_->CB_UTF8->isEnabled() &&
                     !form_->FileListBox1->isEnabled() && !grid()->isEnabled();
  });
  probe.start(0);
  Load("k.mrc", false);
  EXPECT_TRUE(seenDisabled);
  EXPECT_TRUE(form_->Adv_marcUpdate->isEnabled());
  EXPECT_TRUE(form_->CB_UTF8->isEnabled());
  EXPECT_TRUE(grid()->isEnabled());
  EXPECT_FALSE(form_->CheckBox1->isEnabled());
  EXPECT_FALSE(form_->Edit1->isEnabled());
}

// A row moved in the upload grid keeps its record and its tick; the running numbers follow, and the
// upload takes the ticked rows in the order shown.
TEST_F(MarcUploadWindowTest, AMovedRowKeepsItsRecord) {
  Put("three.mrc", FileBytes({Numbered(1, "1"), Numbered(2, "2"), Numbered(3, "3")}, Encoding::Ansi));
  Load("three.mrc", false);
  ASSERT_EQ(grid()->rowCount(), 3);
  EXPECT_TRUE(grid()->rowsMovable());
  EXPECT_EQ(grid()->numberColumn(), kNo);
  const QString third = grid()->cell(2, kRawMarc);
  grid()->setChecked(2, true);
  grid()->moveRow(2, 0);
  EXPECT_EQ(grid()->cell(0, kRawMarc), third);
  EXPECT_EQ(grid()->cell(0, kTitle), "서명 3 부제");
  EXPECT_EQ(grid()->cell(0, kNo) + grid()->cell(1, kNo) + grid()->cell(2, kNo), "123");
  EXPECT_EQ(grid()->checkedRows(), QList<int>({0}));
}

// The import closed halfway and the same public file loaded in a new window: every record stored before is
// found, by its ISBN however its 020 writes it, or by its title, author, publisher and year when it has none; the question says how many with
// 아니오 ready, and storing the rest stores every record once, under its ISBN, found by it however a clerk
// writes it, and painted by "복본확인".
TEST_F(MarcUploadWindowTest, APublicFileLoadedAgainAfterAStopStoresEachRecordOnceUnderItsIsbn) {
  const QList<PublicRecords::Record>& records = PublicRecords::All();
  const int n = static_cast<int>(records.size());
  Put("public.mrc", FileBytes(PublicRecords::AllLines(), Encoding::Utf8));
  Load("public.mrc", true);
  ASSERT_EQ(grid()->rowCount(), n);
  for (int r = 0; r < 10; ++r) grid()->setChecked(r, true);
  form_->Adv_marcUpdateClick();
  ASSERT_EQ(Stored(), 10);
  form_->close();
  WaitUntilGone();
  ASSERT_TRUE(form_.isNull());

  Reopen();
  Load("public.mrc", true);
  grid()->setAllChecked(true);
  dialogs_.clear();
  dialogs_.answer(true);
  form_->Adv_marcUpdateClick();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  // The question says how the records without ISBN were found.
  EXPECT_EQ(dialogs_.shown[0].text, QStringLiteral("%1건 중 10건은 이미 저장되어 있습니다(7건은 같은 ISBN으로, 3건은 ISBN이 없어 "
                                                   "같은 서명·저자·출판사·발행년으로 찾았습니다).\r\n"
                                                   "나머지 %2건만 저장하시겠습니까?")
                                        .arg(n)
                                        .arg(n - 10));
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(Stored(), n);
  EXPECT_EQ(db().scalar("select count(distinct MARCFILE) from MARCTEXT").toInt(), n);

  // Each record under its ISBN, and found by it as a clerk writes it, also by the work bench's ISBN search.
  Bench::IsbnListSearch search(db(), false);
  QHash<QString, QString> isbnOf;
  for (const Row& r : db().rows("select ISBN, MARCFILE from MARCTEXT")) isbnOf[r[1].mid(r[1].indexOf("001pub"), 11)] = r[0];
  for (int i = 0; i < n; ++i) {
    const PublicRecords::Record& rec = records[i];
    SCOPED_TRACE(rec.title.toStdString());
    EXPECT_EQ(isbnOf.value(QStringLiteral("001pub%1").arg(i + 1, 5, 10, QLatin1Char('0'))), rec.isbn);
    if (rec.isbn.isEmpty()) continue;
    const QStringList keys = IsbnLookupKeys(rec.written);
    EXPECT_EQ(db().scalar("select count(*) from MARCTEXT where ISBN in (:a, :b)", {{":a", keys.value(0)}, {":b", keys.value(1, keys.value(0))}})
                  .toInt(),
              1);
    Bench::StoredRecord found;
    EXPECT_TRUE(search.find(IsbnKey(rec.written), found));
    EXPECT_EQ(found.isbn, rec.isbn);
  }
  form_->AdvDupCheckClick();
  // Every record is stored: those without ISBN are found by their title, author, publisher and year.
  for (int i = 0; i < n; ++i) EXPECT_TRUE(grid()->rowColor(i).isValid()) << records[i].title.toStdString();

  // Loaded once more, every record is found and none is stored again on 아니오.
  Load("public.mrc", true);
  grid()->setAllChecked(true);
  dialogs_.clear();
  dialogs_.answer(false);
  dialogs_.answer(false);
  form_->Adv_marcUpdateClick();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, QStringLiteral("%1건 중 %1건은 이미 저장되어 있습니다(15건은 같은 ISBN으로, 7건은 ISBN이 없어 "
                                                   "같은 서명·저자·출판사·발행년으로 찾았습니다).\r\n"
                                                   "%1건을 모두 다시 저장하시겠습니까?")
                                        .arg(n));
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(Stored(), n);
}

// A file whose run of records ends before the file does (a line break between records, a cut last record)
// was not read whole: its rows are shown, the clerk is told, and neither the upload nor the temporary save
// stores them.
TEST_F(MarcUploadWindowTest, AFileNotReadWholeIsShownButNeverStored) {
  const QByteArray one = FileBytes({Numbered(1, "9791100000011")}, Encoding::Ansi);
  const QByteArray two = FileBytes({Numbered(2, "9791100000028")}, Encoding::Ansi);
  const struct {
    const char* name;
    QByteArray bytes;
    int rows;
    int unreadFrom;
  } files[] = {
      {"breaks.mrc", one + "\r\n" + two + "\r\n", 1, 2},
      {"cut.mrc", one + two.left(two.size() - 10), 2, 2},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    Put(f.name, f.bytes);
    dialogs_.clear();
    Load(f.name, false);
    ASSERT_EQ(grid()->rowCount(), f.rows);
    const QString unread = QStringLiteral("파일의 %1번째 마크부터 읽지 못했습니다. 읽지 못한 마크가 있는 목록은 저장하지 않습니다.\r\n"
                                          "파일을 고친 뒤 다시 불러오세요.")
                               .arg(f.unreadFrom);
    EXPECT_EQ(dialogs_.lastMessage(), "1 파일 불러오기 완료\r\n\r\n" + unread);
    grid()->setAllChecked(true);
    form_->Adv_marcUpdateClick();
    EXPECT_EQ(dialogs_.shown.back().text, unread);
    form_->AdvTmpsaveClick();
    EXPECT_EQ(dialogs_.shown.back().text, unread);
    EXPECT_EQ(Stored(), 0);
    EXPECT_EQ(db().scalar("select count(*) from MARCTEMP").toInt(), 0);
  }
  // A last line break after the records is no unread record.
  Put("whole.mrc", one + two + "\r\n");
  dialogs_.clear();
  Load("whole.mrc", false);
  EXPECT_EQ(dialogs_.lastMessage(), "1 파일 불러오기 완료");
  grid()->setAllChecked(true);
  form_->Adv_marcUpdateClick();
  EXPECT_EQ(Stored(), 2);

  // A batch run stores none of a file not read whole, says so at its end and goes on with the next file.
  TestDb::truncate({"MARCTEXT"});
  form_->CheckBox2->setChecked(true);
  form_->CheckBox2Click();
  Select({"breaks.mrc", "whole.mrc"});
  dialogs_.clear();
  dialogs_.answer(true);
  form_->AdvAutoMARCUpdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "2 파일 업로드 완료\r\n입력 2건, 수정 0건, 건너뜀 0건\r\n\r\n업로드 오류:\r\nbreaks.mrc: "
                                    "파일의 2번째 마크부터 읽지 못했습니다. 읽지 못한 마크가 있는 목록은 저장하지 않습니다.\r\n"
                                    "파일을 고친 뒤 다시 불러오세요.");
  EXPECT_EQ(Stored(), 2);
}

// A MARC 21 record with two 020 (an ISBN-10, then the ISBN-13 "(pbk.)") and a 100, imported, then applied in
// the work bench with a 500 added: the columns stay the ISBN and the author the import stored, and the
// import's own "수정마크 적용" makes the same of the record it changes.
TEST_F(MarcUploadWindowTest, ImportAndApplyStoreTheSameColumnsOfARecord) {
  const QStringList lines{"000cam a",
                          "001ocm12345%",
                          "020  $a0786808772%",
                          "020  $a9780786808779 (pbk.)%",
                          "1001 $aGaiman, Neil.%",
                          "24510$aCoraline /$cNeil Gaiman.%",
                          "260  $aNew York :$bHarperCollins,$c2002.%"};
  Put("coraline.mrc", FileBytes({lines}, Encoding::Utf8));
  Load("coraline.mrc", true);
  grid()->setAllChecked(true);
  form_->Adv_marcUpdateClick();
  const QString columns = "ISBN, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR, GUBUN";
  const Rows imported = db().rows("select " + columns + " from MARCTEXT");
  ASSERT_EQ(imported,
            Rows({{"9780786808779", "Coraline", "CORALINE", "Neil Gaiman.", "HarperCollins", "2002", "2"}}));

  FakeRecordRows rows;
  Bench::StoredRecord s;
  s.no = db().scalar("select NO from MARCTEXT").toString();
  s.isbn = imported[0][0];
  s.record = QString::fromUtf8(db().scalar("select MARCFILE from MARCTEXT").toByteArray());
  const int row = rows.addRow(Bench::FoundRow(s, s.isbn, true));
  const Bench::ApplyResult applied = Bench::ApplyRecord(db(), LoginContext, rows, row, s.record + "500  $aA note.%\r\n",
                                                        true, false, Clock::now());
  EXPECT_EQ(applied.outcome, Bench::ApplyResult::Updated);
  EXPECT_EQ(db().rows("select ISBN, AUTHOR from MARCTEXT"), Rows({{"9780786808779", imported[0][3]}}));
  EXPECT_TRUE(db().scalar("select MARCFILE from MARCTEXT").toString().contains("500  $aA note.%"));

  // The import's own apply: the row's columns follow the record it now holds.
  QStringList changed = lines;
  changed[2] = "020  $a0-7475-2446-7 (nid.)%";
  changed[5] = "24510$aCoraline /$dN. Gaiman.%";
  grid()->setCurrentCell(0, kTitle);
  SetMemoText(form_->Memo2, Text(changed));
  form_->AdvMarcApplyClick();
  EXPECT_EQ(grid()->cell(0, kIsbn), "9780747524465");
  EXPECT_EQ(grid()->cell(0, kAuthor), "N. Gaiman.");
  EXPECT_EQ(grid()->cell(0, kRawMarc), Text(changed));
}

// A record typed into the memo ("수정마크 적용") or into the record's cell enters as the door lets a typed
// record in: a text without a field holding data is refused naming its row, the row keeps its record;
// marks and controls typed or pasted are left out and a pasted separator stays inside its field. The upload
// ("마크업데이트") and the upload over a stored record ("중복마크 Overwrite") store that record, and the
// file written from the rows reads cleanly.
TEST_F(MarcUploadWindowTest, ARecordTypedIntoTheRowEntersAsTheDoorLetsItIn) {
  Put("two.mrc", FileBytes({KoreanLines(), EnglishLines()}, Encoding::Ansi));
  Load("two.mrc", false);
  ASSERT_EQ(grid()->rowCount(), 2);
  const QString korean = grid()->cell(0, kRawMarc);
  const QString english = grid()->cell(1, kRawMarc);
  grid()->setCurrentCell(0, kTitle);
  for (const QString& memo : {QStringLiteral("\u00A0"), QStringLiteral("24510"), QStringLiteral("24510%"),
                             QStringLiteral("245  $a%"), QStringLiteral("245\u00A0\u00A0$a\u3000%"),
                             QStringLiteral("000nam k\n24510$a\u200B%")}) {
    SCOPED_TRACE(memo.toStdString());
    dialogs_.clear();
    form_->Memo2->setPlainText(memo);
    form_->AdvMarcApplyClick();
    EXPECT_EQ(dialogs_.messages(), QStringList({"1행: 태그, 지시기호, 식별기호와 빈칸 말고는 내용이 있는 필드가 없어 "
                                                "적용하지 않았습니다. 행의 마크는 그대로입니다."}));
    EXPECT_EQ(grid()->cell(0, kRawMarc), korean);
  }

  // Marks, controls of a bad paste and a pasted paragraph separator in the 245.
  QString typed = korean;
  typed.replace("$a한국의 역사 :$b고대편", QStringLiteral("$a한국의\x1E 역사\x1D :$b고\x1Fx대") + QChar(0) + "\t\x7F\uFEFF편");
  form_->Memo2->setPlainText(typed);
  QTextCursor at = form_->Memo2->document()->find("편 /$d");
  ASSERT_FALSE(at.isNull());
  at.setPosition(at.selectionStart() + 1);
  form_->Memo2->setTextCursor(at);
  QGuiApplication::clipboard()->setText(QStringLiteral("\u2029부록"));
  form_->Memo2->paste();
  dialogs_.clear();
  form_->AdvMarcApplyClick();
  EXPECT_EQ(dialogs_.messages(), QStringList({"수정완료!"}));
  const QString entered = QString(korean).replace("$a한국의 역사 :$b고대편", "$a한국의 역사 :$b고x대편|부록");
  EXPECT_EQ(SplitLines(grid()->cell(0, kRawMarc)), SplitLines(entered));
  EXPECT_EQ(grid()->cell(0, kTitle), "한국의 역사 고x대편|부록");

  // A record typed into its cell: refused, the cell keeps the record it had.
  form_->show();
  grid()->setCurrentCell(1, kRawMarc);
  QTest::keyClick(grid(), Qt::Key_F2);
  auto* editor = grid()->findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  editor->selectAll();
  QTest::keyClicks(editor, "24510");
  dialogs_.clear();
  EXPECT_TRUE(grid()->commitEdit());
  EXPECT_EQ(dialogs_.messages(), QStringList({"2행: 태그, 지시기호, 식별기호와 빈칸 말고는 내용이 있는 필드가 없어 "
                                              "적용하지 않았습니다. 행의 마크는 그대로입니다."}));
  EXPECT_EQ(grid()->cell(1, kRawMarc), english);

  grid()->setAllChecked(true);
  form_->Adv_marcUpdateClick();
  EXPECT_EQ(form_->LabelCounts->text(), "입력 2건, 수정 0건, 건너뜀 0건");
  const auto storedOf = [this](const QString& title) {
    return db().scalar("select MARCFILE from MARCTEXT where TITLE = :t", {{":t", title}}).toString();
  };
  EXPECT_EQ(SplitLines(storedOf("한국의 역사 고x대편|부록")), SplitLines(entered));

  // Typed again and uploaded over the stored record.
  typed = entered;
  typed.replace("$b고x대편|부록", QStringLiteral("$b중세\x1E편") + QChar(0));
  grid()->setCurrentCell(0, kTitle);
  form_->Memo2->setPlainText(typed);
  form_->AdvMarcApplyClick();
  grid()->setAllChecked(false);
  grid()->setChecked(0, true);
  form_->cb_Overwrite->setChecked(true);
  dialogs_.answer(true);  // stored from this grid before: asked again
  form_->Adv_marcUpdateClick();
  EXPECT_EQ(form_->LabelCounts->text(), "입력 0건, 수정 1건, 건너뜀 0건");
  EXPECT_EQ(db().scalar("select count(*) from MARCTEXT").toInt(), 2);
  EXPECT_TRUE(storedOf("한국의 역사 중세편").contains("\r\n24510$a한국의 역사 :$b중세편 /$d홍길동 지음%\r\n"));

  grid()->setAllChecked(true);
  form_->RadioGroup5->setItemIndex(0);
  dialogs_.answer(dir_ + "/typed.mrc");
  form_->advbtn_mrc_downClick();
  EXPECT_EQ(dialogs_.lastMessage(), "다운로드 완료");
  const TestKit::YazRun yaz = TestKit::YazLines(dir_ + "/typed.mrc");
  EXPECT_EQ(TestKit::YazProblems(yaz), "");
  EXPECT_TRUE(yaz.out.contains("245 10 $a 한국의 역사 : $b 중세편 / $d 홍길동 지음\n")) << yaz.out.toStdString();
}

// Records whose directory misplaces their fields (as public files hold some) are read with no mark inside a
// line: stored, and written out again, they read cleanly.
TEST_F(MarcUploadWindowTest, RecordsWithAMisplacedDirectoryAreStoredWithoutAMarkInsideAField) {
  QByteArray shortBase = IsoBytes(KoreanLines(), Encoding::Utf8);
  const qint64 base = shortBase.mid(12, 5).toLongLong();
  shortBase.replace(12, 5, QByteArray::number(base - 12).rightJustified(5, '0'));
  QByteArray longField = IsoBytes(Numbered(2, "9788936434120"), Encoding::Utf8);
  ASSERT_EQ(longField.mid(24, 3), "001");
  longField.replace(27, 4, "0040");  // the 001 runs into the 020 and the 245
  Put("misplaced.mrc", shortBase + longField + IsoBytes(EnglishLines(), Encoding::Utf8));
  Load("misplaced.mrc", true);
  ASSERT_EQ(grid()->rowCount(), 3);
  grid()->setAllChecked(true);
  form_->Adv_marcUpdateClick();
  EXPECT_EQ(form_->LabelCounts->text(), "입력 3건, 수정 0건, 건너뜀 0건");
  for (const QStringList& stored : db().rows("select MARCFILE from MARCTEXT order by NO")) {
    for (const QString& line : SplitLines(stored.value(0))) {
      EXPECT_FALSE(line.left(line.size() - 1).contains(u'%')) << line.toStdString();
      EXPECT_FALSE(line.contains(u'&')) << line.toStdString();
    }
  }
  form_->RadioGroup5->setItemIndex(0);
  dialogs_.answer(dir_ + "/again.mrc");
  form_->advbtn_mrc_downClick();
  // Half characters where a field was cut inside one are written as "?".
  EXPECT_TRUE(dialogs_.lastMessage().startsWith("다운로드 완료")) << dialogs_.lastMessage().toStdString();
  EXPECT_EQ(TestKit::YazProblems(TestKit::YazLines(dir_ + "/again.mrc")), "");
}

// Records with neither ISBN nor title cannot be looked for: asked about on their own, 아니오 ready, whether
// or not other records were found, and never stored as part of "the rest" (the same file loaded again in a
// new window, with one record more).
TEST_F(MarcUploadWindowTest, RecordsWithoutIsbnOrTitleAreAskedAboutOnTheirOwn) {
  const auto bare = [](int n) {
    return QStringList{"000nam k", QStringLiteral("001bare%1%").arg(n), QStringLiteral("500  $a메모 %1.%").arg(n)};
  };
  Put("a.mrc", FileBytes({Numbered(1, "9788932917245"), bare(1), bare(2)}, Encoding::Ansi));
  Load("a.mrc", false);
  grid()->setAllChecked(true);
  dialogs_.clear();
  dialogs_.answer(true);
  form_->Adv_marcUpdateClick();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text,
            "3건 중 2건은 ISBN도 서명도 없어 이미 저장되었는지 확인할 수 없습니다.\r\n이 2건도 저장하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  ASSERT_EQ(Stored(), 3);

  Reopen();
  Put("b.mrc", FileBytes({Numbered(1, "9788932917245"), Numbered(2, "9788936434120"), bare(1), bare(2)}, Encoding::Ansi));
  Load("b.mrc", false);
  grid()->setAllChecked(true);
  dialogs_.clear();
  dialogs_.answer(true);   // the rest that was looked for
  dialogs_.answer(false);  // not the two that could not be
  form_->Adv_marcUpdateClick();
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].text,
            "4건 중 1건은 같은 ISBN으로 이미 저장되어 있습니다.\r\n2건은 ISBN도 서명도 없어 이미 저장되었는지 확인할 수 "
            "없습니다.\r\n확인된 나머지 1건만 저장하시겠습니까?");
  EXPECT_EQ(dialogs_.shown[1].text,
            "2건은 ISBN도 서명도 없어 이미 저장되었는지 확인할 수 없습니다.\r\n이 2건도 저장하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[1].defaultNo);
  EXPECT_EQ(Stored(), 4);
  EXPECT_EQ(db().scalar("select count(*) from MARCTEXT where ISBN = '9788936434120'").toInt(), 1);
}

// A record without ISBN is known again by its title key, author, publisher and year: after an apply in the
// work bench that only sorted its fields, and after another station added a note, the same file in a new
// window finds both, and the question says how.
TEST_F(MarcUploadWindowTest, ARecordWithoutIsbnIsFoundAfterAnApplyOrAnotherStationsNote) {
  const auto poem = [](int n) {
    return QStringList{"000nam k", QStringLiteral("001poem%1%").arg(n), "500  $a시 모음.%",
                       QStringLiteral("24510$a봄의 시 %1 :$b시집 /$d김시인 지음%").arg(n), "260  $a서울 :$b시출판,$c2019.%"};
  };
  Put("poems.mrc", FileBytes({poem(1), poem(2)}, Encoding::Utf8));
  Load("poems.mrc", true);
  grid()->setAllChecked(true);
  form_->Adv_marcUpdateClick();
  ASSERT_EQ(Stored(), 2);
  const QString first = QString::fromUtf8(db().scalar("select MARCFILE from MARCTEXT where NO = 1").toByteArray());

  // The work bench applies the first without an edit: its fields come back sorted.
  FakeRecordRows rows;
  Bench::StoredRecord s;
  s.no = "1";
  s.record = first;
  const int row = rows.addRow(Bench::FoundRow(s, {}, true));
  ASSERT_EQ(Bench::ApplyRecord(db(), LoginContext, rows, row, first, true, false, Clock::now()).outcome,
            Bench::ApplyResult::Updated);
  ASSERT_NE(QString::fromUtf8(db().scalar("select MARCFILE from MARCTEXT where NO = 1").toByteArray()), first);
  // Another station adds a note to the second.
  SqlConnection station2(QStringLiteral("station2"), TestDb::params());
  station2.exec("update MARCTEXT set MARCFILE = concat(MARCFILE, '590  $a다른 자리의 메모.%\\r\\n') where NO = 2");

  form_->close();
  WaitUntilGone();
  Reopen();
  Load("poems.mrc", true);
  grid()->setAllChecked(true);
  dialogs_.clear();
  dialogs_.answer(false);
  form_->Adv_marcUpdateClick();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text,
            "2건 중 2건은 ISBN이 없어 같은 서명·저자·출판사·발행년으로 이미 저장되어 있습니다.\r\n"
            "2건을 모두 다시 저장하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(Stored(), 2);
  form_->AdvDupCheckClick();
  EXPECT_TRUE(grid()->rowColor(0).isValid() && grid()->rowColor(1).isValid());
}

// Ten characters are the book they name: an ISBN-10 whose check character is wrong is stored as written and
// never taken for the book whose ISBN-13 its nine digits would make; ten digits beginning "11" are stored as
// their 978 ISBN-13 and found by it, also when loaded again.
TEST_F(MarcUploadWindowTest, TenCharactersAreStoredAsTheBookTheyName) {
  db().exec("insert into MARCTEXT (NO, ISBN, TITLE, COMPANY) values (1, '9788932917245', '태백산맥', 'ofcB')");
  Put("ten.mrc", FileBytes({Numbered(1, "8932917249"), Numbered(2, "1118008189")}, Encoding::Ansi));
  Load("ten.mrc", false);
  grid()->setAllChecked(true);
  dialogs_.clear();
  form_->Adv_marcUpdateClick();
  EXPECT_TRUE(dialogs_.shown.empty()) << dialogs_.shown[0].text.toStdString();
  EXPECT_EQ(db().rows("select ISBN from MARCTEXT where NO > 1 order by NO"), Rows({{"8932917249"}, {"9781118008188"}}));

  Reopen();
  Load("ten.mrc", false);
  grid()->setAllChecked(true);
  dialogs_.clear();
  dialogs_.answer(false);
  form_->Adv_marcUpdateClick();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "2건 중 2건은 같은 ISBN으로 이미 저장되어 있습니다.\r\n2건을 모두 다시 저장하시겠습니까?");
  EXPECT_EQ(Stored(), 3);
  Bench::IsbnListSearch search(db(), false);
  Bench::StoredRecord found;
  ASSERT_TRUE(search.find("9781118008188", found));
  EXPECT_EQ(found.no, "3");
  ASSERT_TRUE(search.find("8932917248", found));
  EXPECT_EQ(found.no, "1");
}

// The two broken files of tests/fixtures/marc (fields without data, a field of one indicator, a field without
// its end, a subfield mark without a code, a control byte in the leader, a directory whose lengths and starts
// do not add up, an oversize field), imported and stored, then exported: by this window's export and by the
// writer of the work bench from the stored records, in ANSI and read back by yaz-marcdump without a complaint.
// A field without data is never written as one byte that a reader takes for an indicator ("(No separator at
// end of field length=1)").
TEST_F(MarcUploadWindowTest, RecordsOfBrokenFilesAreExportedWellFormed) {
  for (const char* name : {"broken_many_errors.mrc", "broken_oversize_bad_directory.mrc"}) {
    SCOPED_TRACE(name);
    TestDb::truncate({"MARCTEXT"});
    dialogs_.clear();
    QFile f(TestKit::SourcePath(QStringLiteral("tests/fixtures/marc/") + name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    Put(name, f.readAll());
    Load(name, true);
    ASSERT_EQ(grid()->rowCount(), 5);
    grid()->setAllChecked(true);
    dialogs_.clear();
    form_->Adv_marcUpdateClick();
    // Every record is stored but one whose directory gives a field no tag (refused by name, as before).
    const int stored = Stored();
    EXPECT_EQ(stored, QLatin1String(name) == "broken_many_errors.mrc" ? 5 : 4) << form_->LabelCounts->text().toStdString();
    // No stored line holds a field end before its own.
    for (const QStringList& r : db().rows("select MARCFILE from MARCTEXT order by NO"))
      for (const QString& line : SplitLines(r.value(0))) EXPECT_FALSE(line.chopped(line.isEmpty() ? 0 : 1).contains(u'%')) << line.toStdString();

    form_->RadioGroup5->setItemIndex(0);
    dialogs_.answer(dir_ + "/again.mrc");
    form_->advbtn_mrc_downClick();
    EXPECT_TRUE(dialogs_.lastMessage().startsWith("다운로드 완료")) << dialogs_.lastMessage().toStdString();
    const TestKit::YazRun again = TestKit::YazLines(dir_ + "/again.mrc");
    EXPECT_EQ(TestKit::YazProblems(again), "");
    QFile::remove(dir_ + "/again.mrc");

    QStringList records;
    for (const QStringList& r : db().rows("select MARCFILE from MARCTEXT order by NO")) records << r.value(0);
    const QString written = dir_ + "/stored.mrc";
    EXPECT_EQ(TestKit::YazProblemsOfWritten(written, IsoFile(records, DownFormat::Ansi).bytes, "cp949"), "");
    // Every record is read, its fields with data among them.
    const TestKit::YazRun yaz = TestKit::YazLines(written, "cp949");
    EXPECT_EQ(yaz.out.count(QStringLiteral(" 4500\n")), stored) << yaz.out.toStdString();
  }
}
