#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <thread>
#include <utility>

#include "BookImportTestUtil.h"
#include "app/DM.h"
#include "app/RadioGroup.h"
#include "bookimport/TALVERNBook.h"
#include "bookimport/TALVERNBookLogic.h"
#include "platform/AppError.h"
#include "platform/Grid.h"
#include "platform/SheetReader.h"
#include "support/HostileSheets.h"
#include "support/ScriptedDialogs.h"
#include "support/TcpProxy.h"

using namespace TALVERNBook;
using BookTest::Fixture;

namespace {

const QString kCancel = QStringLiteral("작업이 취소되었습니다. Data확인요망-");

// The text of a sheet cell of the upload fixtures (sheet row and column counted from 1), as stored:
// "r-c" unless the fixture script wrote something else there.
QString FixtureCell(int layout, int row, int col) {
  static const QMap<QPair<int, int>, QString> kormarc = {
      {{2, 1}, "1"}, {{3, 1}, "1"}, {{4, 1}, "2"}, {{2, 3}, "9788912345678"}, {{3, 3}, "8912345678"},
      {{4, 3}, ""}, {{2, 22}, "한글 서명"}, {{3, 22}, "Second title"}, {{3, 57}, "첫 줄\n둘째 줄"}, {{4, 26}, ""},
      {{2, 91}, "15000"}, {{2, 92}, "\\"}};
  static const QMap<QPair<int, int>, QString> usmarc = {
      {{2, 1}, "2"}, {{3, 1}, "2"}, {{4, 1}, "2"}, {{2, 3}, "0451524934"}, {{2, 24}, "Nineteen eighty-four"},
      {{2, 35}, "George Orwell."}, {{2, 108}, "12.5"}, {{2, 109}, "USD"}};
  const auto& special = layout == kKormarc ? kormarc : usmarc;
  return special.value({row, col}, QStringLiteral("%1-%2").arg(row).arg(col));
}

// Answers as the test's scripted dialogs do, but runs `meanwhile` once before the first question is
// answered: another station's work while the clerk reads the question.
class MeanwhileDialogs : public DialogBackend {
 public:
  MeanwhileDialogs(ScriptedDialogs& d, std::function<void()> meanwhile) : d_(d), meanwhile_(std::move(meanwhile)) {
    Dialogs::install(this);
  }
  ~MeanwhileDialogs() override { Dialogs::install(&d_); }
  void message(const QString& t, const QString& c) override { d_.message(t, c); }
  void error(const QString& t, const QString& c) override { d_.error(t, c); }
  bool question(const QString& t, const QString& c, Dialogs::Default def) override {
    if (auto f = std::exchange(meanwhile_, {})) f();
    return d_.question(t, c, def);
  }
  bool questionOkCancel(const QString& t, const QString& c, Dialogs::Default def) override { return d_.questionOkCancel(t, c, def); }
  int questionYesNoCancel(const QString& t, const QString& c, Dialogs::Default def) override {
    return d_.questionYesNoCancel(t, c, def);
  }
  QString openFileName(const QString& c, const QString& dir, const QString& f) override { return d_.openFileName(c, dir, f); }
  QStringList openFileNames(const QString& c, const QString& dir, const QString& f) override { return d_.openFileNames(c, dir, f); }
  QString saveFileName(const QString& c, const QString& dir, const QString& f) override { return d_.saveFileName(c, dir, f); }
  QString folderName(const QString& c, const QString& dir) override { return d_.folderName(c, dir); }
  bool inputText(const QString& c, const QString& p, QString& v) override { return d_.inputText(c, p, v); }

 private:
  ScriptedDialogs& d_;
  std::function<void()> meanwhile_;
};

class UploadWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &BookTest::CleanDb();
    form_ = new TfrmTALVERNBook;
  }
  void TearDown() override { delete form_; }
  SqlConnection& db() { return *db_; }
  Grid* grid() { return form_->StringGrid1; }
  void chooseLayout(int layout) { form_->RadioGroup1->item(layout)->click(); }
  void load(const QString& fixture) {
    dialogs_.answer(Fixture(fixture));
    form_->Btn_UploadExcelClick();
  }
  // Every column of one stored row, by name.
  QMap<QString, QString> stored(const QString& table, const QString& key, int value) {
    QSqlQuery q = db().query("select * from " + table + " where " + key + " = :k", {{":k", value}});
    QMap<QString, QString> out;
    if (!q.next()) return out;
    for (int i = 0; i < q.record().count(); ++i) out[q.record().fieldName(i).toUpper()] = CellText(q.value(i));
    return out;
  }
  QList<int> keys(const QString& table, const QString& key) {
    QList<int> out;
    for (const Row& r : db().rows("select " + key + " from " + table + " order by " + key)) out << r[0].toInt();
    return out;
  }
  // Checks every element column of the rows a save stored against the sheet cell the layout maps to it.
  void expectMapped(int layout, int firstKey, int books, const QString& fileName) {
    for (int b = 0; b < books; ++b) {
      const auto row = stored("BOOKDATA", "BNO", firstKey + b);
      ASSERT_FALSE(row.isEmpty()) << firstKey + b;
      for (const BookColumn& c : BookColumns()) {
        const int g = c.gridColumn(layout);
        const QString expect = g < 0 ? QString() : g == FileNameColumn(layout) ? fileName : FixtureCell(layout, b + 2, g + 1);
        EXPECT_EQ(row.value(QString::fromLatin1(c.column).toUpper()), expect) << c.column << " of book " << b + 1;
      }
      EXPECT_EQ(row.value("T_245_A_ITITL"), "");
      EXPECT_EQ(row.value("DATE_IN"), "2024-06-07");
    }
  }

  SqlConnection* db_ = nullptr;
  TfrmTALVERNBook* form_ = nullptr;
  ScriptedDialogs dialogs_;
  BookTest::FixedClock clock_;
};

}  // namespace

TEST_F(UploadWindowTest, OpensInKormarcAndSwitchesLayouts) {
  EXPECT_EQ(form_->windowTitle(), "도서데이타(엑셀) To DB 업로드 폼");
  EXPECT_EQ(form_->Label3->text(), "KORMARC 서지입력");
  EXPECT_EQ(form_->Author_code_combo->currentText(), "이재철 6표");
  EXPECT_EQ(form_->Author_code_combo->count(), 6);
  EXPECT_EQ(grid()->rowCount(), 1);  // one empty book row
  EXPECT_TRUE(form_->Button3->isHidden());
  EXPECT_EQ(form_->Memo1->toPlainText().split(u'\n'),
            QStringList({"주1) 국가구분은 한국 1, 영미 2, 중국3, 일본 4 ,비도서 5, 독일 6,",
                         "필리핀 7, 몽골 8, 인도네시아 9, 캄보디아 10,  태국 11, 베트남 12 ",
                         "을 참고하여 엑셀에 미리 변환해야 한다.", "주2) ISBN 자리는 있으면 넣고 없으면 공백으로 만든다.",
                         "주3) 화폐단위는 해당 국가의 화폐단위를 넣어주면 된다. ", "  한국 \\ ",
                         "주4) 주제어(653) => 동화,어린이,만화  형식으로 '|'로 키워드를 구분하여 입력하세요."}));

  const struct {
    int col;
    const char* kormarc;
    const char* usmarc;
  } captions[] = {
      {0, "국가구분", "국가구분"},
      {14, "KDC", "KDC(056_a)"},
      {16, "DDC", "DDC(082_a)"},
      {19, "저자기호(090_b)", "DDC(082_04_a)"},
      {21, "서명(245_a)", "저자기호(090_b)"},
      {23, "잡제(245_c)", "서명(245_a)"},
      {25, "제1저자(245_d)", "서명(245_02_a)"},
      {34, "기타표제(246_13_a)", "저자(245_c)"},
      {77, "부출저자(700_a)", "기금정보(536_a)"},
      {93, "출판일자(8자리)", "부출역자(700_a)"},
      {79, "부출역자(700_0B_a)", "주제명부풀표목(600_10_a)"},
      {83, "부출표목(740_B2_a)", "주제명부풀표목(610_B4_a)"},
      {87, "다른언어부출총서명(949_a)", "주제명부출표목(650_B0_a)"},
      {90, "가격(950_0B_b)", "주제명부출표목(651_B4_a)"},
      {91, "화폐단위(950_0B_b)", "주제어(653_a)"},
      {92, "세트가격(950_0B_c)", "부출저자(700_a)"},
      {100, "업로드파일명", "부출표목(740_B2_a)"},
      {101, nullptr, "다른언어부출저자(900_10_a)"},
      {107, nullptr, "가격(950_0B_b)"},
      {108, nullptr, "화폐단위(950_0B_b)"},
      {117, nullptr, "업로드파일명"},
  };
  EXPECT_EQ(grid()->colCount(), 101);
  for (const auto& c : captions) {
    if (!c.kormarc) continue;
    EXPECT_EQ(grid()->title(c.col), QString::fromUtf8(c.kormarc)) << c.col;
  }

  grid()->setCell(0, 5, "kept");
  chooseLayout(kUsmarc);
  EXPECT_EQ(form_->Label3->text(), "USMARC 서지입력");
  EXPECT_EQ(grid()->colCount(), 118);
  for (const auto& c : captions) EXPECT_EQ(grid()->title(c.col), QString::fromUtf8(c.usmarc)) << c.col;
  for (int col = 79; col <= 83; ++col) EXPECT_TRUE(grid()->title(col).startsWith("주제명부풀표목")) << col;
  for (int col = 87; col <= 90; ++col) EXPECT_TRUE(grid()->title(col).startsWith("주제명부출표목")) << col;
  EXPECT_EQ(grid()->cell(0, 5), "kept");  // the switch leaves the cells alone

  chooseLayout(kKormarc);
  EXPECT_EQ(grid()->colCount(), 101);
  EXPECT_EQ(grid()->title(34), "기타표제(246_13_a)");
  EXPECT_EQ(form_->Label3->text(), "KORMARC 서지입력");
}

TEST(UploadLayouts, EveryGridColumnFillsOneTableColumn) {
  for (int layout : {kKormarc, kUsmarc}) {
    QList<int> seen(ColumnCount(layout), 0);
    for (const BookColumn& c : BookColumns())
      if (const int g = c.gridColumn(layout); g >= 0) ++seen[g];
    EXPECT_EQ(seen, QList<int>(ColumnCount(layout), 1)) << layout;
    EXPECT_FALSE(Captions(layout).contains(QString())) << layout;
  }
  EXPECT_EQ(BookColumns().size(), 128u);  // with BNO, T_245_A_ITITL and DATE_IN: 131
}

TEST_F(UploadWindowTest, LoadsAKormarcSheet) {
  load("kormarc_3.xlsx");
  EXPECT_EQ(dialogs_.messages(), QStringList({"kormarc_3.xlsx"}));  // the file name, then nothing
  EXPECT_EQ(form_->Ed_Exclefile->text(), Fixture("kormarc_3.xlsx"));
  ASSERT_EQ(grid()->rowCount(), 3);
  EXPECT_EQ(grid()->colCount(), 101);
  EXPECT_EQ(grid()->cell(0, 0), "1");
  EXPECT_EQ(grid()->cell(0, 2), "9788912345678");
  EXPECT_EQ(grid()->cell(1, 2), "  8912345678 \t");  // not trimmed until saved
  EXPECT_EQ(grid()->cell(2, 2), "");
  EXPECT_EQ(grid()->cell(1, 56), "첫 줄\n둘째 줄");
  EXPECT_EQ(grid()->cell(0, 99), "2-100");
  for (int r = 0; r < 3; ++r) EXPECT_EQ(grid()->cell(r, 100), "kormarc_3.xlsx");
  EXPECT_EQ(form_->Lb_ExcelTotalcount->text(), "3");
  EXPECT_EQ(form_->Lb_ExcelLoadcount->text(), "3");
  EXPECT_EQ(form_->Gauge1->value(), form_->Gauge1->maximum());

  // A cancelled dialog changes nothing; a shorter sheet cuts the rows of the longer one.
  dialogs_.answer(QVariant());
  form_->Btn_UploadExcelClick();
  EXPECT_EQ(grid()->rowCount(), 3);
  EXPECT_EQ(form_->Ed_Exclefile->text(), Fixture("kormarc_3.xlsx"));
  load("titles_only.xlsx");
  EXPECT_EQ(grid()->rowCount(), 0);
  EXPECT_EQ(form_->Lb_ExcelTotalcount->text(), "0");
  EXPECT_EQ(form_->Lb_ExcelLoadcount->text(), "0");
}

TEST_F(UploadWindowTest, LoadsAUsmarcSheetAndAnyLayoutColumnByColumn) {
  chooseLayout(kUsmarc);
  load("usmarc_3.xls");
  ASSERT_EQ(grid()->rowCount(), 3);
  EXPECT_EQ(grid()->colCount(), 118);
  EXPECT_EQ(grid()->cell(0, 34), "George Orwell.");
  EXPECT_EQ(grid()->cell(0, 100), "2-101");  // sheet column CW
  EXPECT_EQ(grid()->cell(0, 116), "2-117");
  EXPECT_EQ(grid()->cell(0, 117), "usmarc_3.xls");
  EXPECT_EQ(grid()->cell(0, 107), "12.5");

  // The same sheet under the KORMARC layout: read as far as that layout reads, no warning.
  chooseLayout(kKormarc);
  dialogs_.clear();
  load("usmarc_3.xls");
  EXPECT_EQ(dialogs_.messages(), QStringList({"usmarc_3.xls"}));
  EXPECT_EQ(grid()->colCount(), 101);
  EXPECT_EQ(grid()->cell(0, 99), "2-100");
  EXPECT_EQ(grid()->cell(0, 100), "usmarc_3.xls");
}

// A load that fails (a cell the sheet cannot give, a file that is no workbook) leaves no rows behind, of
// that sheet or of the one before, so that a save after it stores nothing again.
TEST_F(UploadWindowTest, AFailedLoadLeavesTheGridEmpty) {
  const QString notBook = BookTest::FreshDir("failedload") + "/list.txt";
  QFile f(notBook);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("ISBN\r\n9788936434120\r\n");
  f.close();
  for (const QString& file : {Fixture("kormarc_bad.xlsx"), notBook}) {
    SCOPED_TRACE(file.toStdString());
    TestDb::truncate({"BOOKDATA"});
    load("kormarc_3.xlsx");
    form_->Btn_DBinsertClick();
    ASSERT_EQ(keys("BOOKDATA", "BNO").size(), 3);
    dialogs_.clear();
    dialogs_.answer(file);
    form_->Btn_UploadExcelClick();
    ASSERT_EQ(dialogs_.messages().size(), 2);
    EXPECT_TRUE(dialogs_.lastMessage().startsWith(kCancel)) << dialogs_.lastMessage().toStdString();
    ASSERT_EQ(grid()->rowCount(), 1);
    EXPECT_TRUE(grid()->rowIsBlank(0));
    EXPECT_EQ(form_->Ed_Exclefile->text(), "");
    // No count of the sheet before is left standing either.
    for (QLabel* count : {form_->Lb_ExcelLoadcount, form_->Lb_ExcelTotalcount, form_->Label1, form_->Label2})
      EXPECT_EQ(count->text(), "");
    dialogs_.clear();
    form_->Btn_DBinsertClick();
    EXPECT_EQ(dialogs_.messages(), QStringList({"저장할 자료가 없습니다. 먼저 엑셀 파일을 불러오세요."}));
    EXPECT_EQ(keys("BOOKDATA", "BNO").size(), 3);
  }
}

TEST_F(UploadWindowTest, SavesKormarcRowsIntoBookdataByTheMapping) {
  db().exec("insert into BOOKDATA (BNO, T_245_A_TITLE) values (41, 'older')");
  load("kormarc_3.xlsx");
  dialogs_.clear();
  form_->Btn_DBinsertClick();
  EXPECT_EQ(dialogs_.messages(), QStringList({"end"}));
  EXPECT_EQ(form_->Label2->text(), "3");
  EXPECT_EQ(form_->Label1->text(), "3");
  EXPECT_EQ(keys("BOOKDATA", "BNO"), QList<int>({41, 42, 43, 44}));
  expectMapped(kKormarc, 42, 3, "kormarc_3.xlsx");

  const auto first = stored("BOOKDATA", "BNO", 42);
  EXPECT_EQ(first.value("T_020_A_ISBN"), "9788912345678");
  EXPECT_EQ(first.value("T_245_A_TITLE"), "한글 서명");
  EXPECT_EQ(first.value("T_245_C_ETC_TITLE"), "2-24");  // 잡제(245_c)
  EXPECT_EQ(first.value("T_950_0B_B_PRICE"), "15000");
  EXPECT_EQ(first.value("T_950_0B_B_PRICE_BK"), "\\");
  EXPECT_EQ(first.value("T_245_00_A_TITLE"), "");  // USMARC only
  EXPECT_EQ(stored("BOOKDATA", "BNO", 43).value("T_020_A_ISBN"), "8912345678");
  EXPECT_EQ(stored("BOOKDATA", "BNO", 43).value("T_500_A_GENERAL_NOTE_1"), "첫 줄\n둘째 줄");
  EXPECT_EQ(grid()->rowCount(), 3);  // the grid stays as it was

  // The same grid saved again: asked first, with 아니오 ready; stored again only on 예. A cell edited in
  // the grid is stored as edited.
  grid()->setCell(0, 100, "renamed.xlsx");
  dialogs_.clear();
  dialogs_.answer(false);
  form_->Btn_DBinsertClick();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "이 목록에서 이미 저장한 3건을 다시 저장하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(keys("BOOKDATA", "BNO").size(), 4);
  dialogs_.answer(true);
  form_->Btn_DBinsertClick();
  EXPECT_EQ(dialogs_.lastMessage(), "end");
  EXPECT_EQ(keys("BOOKDATA", "BNO").size(), 7);
  EXPECT_EQ(stored("BOOKDATA", "BNO", 45).value("UPLOAD_FILENAME"), "renamed.xlsx");
}

// The same sheet saved from a window opened again (or at another station) is asked of the table: every
// row is found, by its ISBN key or, without an ISBN, by its file and title; the clerk is asked with 아니오
// ready and only 예 stores the rows again.
TEST_F(UploadWindowTest, TheSameSheetFromAReopenedWindowIsAskedOfTheTable) {
  load("kormarc_3.xlsx");
  form_->Btn_DBinsertClick();
  ASSERT_EQ(keys("BOOKDATA", "BNO").size(), 3);
  // Stored by its key: the blanks and the tab around the second book's ISBN are gone.
  EXPECT_EQ(stored("BOOKDATA", "BNO", 2).value("T_020_A_ISBN"), "8912345678");

  delete form_;
  form_ = new TfrmTALVERNBook;
  load("kormarc_3.xlsx");
  dialogs_.clear();
  dialogs_.answer(false);
  form_->Btn_DBinsertClick();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  // The question says how each was found.
  EXPECT_EQ(dialogs_.shown[0].text,
            "3건 중 3건은 이미 저장되어 있습니다(2건은 같은 ISBN으로, 1건은 ISBN이 없어 같은 파일의 같은 서명으로 찾았습니다)."
            "\r\n3건을 모두 다시 저장하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(keys("BOOKDATA", "BNO").size(), 3);

  // One book new (its ISBN written with hyphens), one without ISBN nor title: the rest is only the new one,
  // and the unknown one is asked about on its own (아니오 ready) and stored when the clerk says so.
  grid()->setCell(0, 2, "979-11-6254-064-0");
  grid()->setCell(2, 21, "");
  dialogs_.clear();
  dialogs_.answer(true);
  dialogs_.answer(true);
  form_->Btn_DBinsertClick();
  ASSERT_EQ(dialogs_.shown.size(), 3u);
  EXPECT_EQ(dialogs_.shown[0].text,
            "3건 중 1건은 같은 ISBN으로 이미 저장되어 있습니다.\r\n1건은 ISBN도 서명도 "
            "없어 이미 저장되었는지 확인할 수 없습니다.\r\n확인된 나머지 1건만 저장하시겠습니까?");
  EXPECT_EQ(dialogs_.shown[1].text, "1건은 ISBN도 서명도 없어 이미 저장되었는지 확인할 수 없습니다.\r\n이 1건도 저장하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[1].defaultNo);
  EXPECT_EQ(dialogs_.lastMessage(), "end");
  EXPECT_EQ(keys("BOOKDATA", "BNO"), QList<int>({1, 2, 3, 4, 5}));
  EXPECT_EQ(stored("BOOKDATA", "BNO", 4).value("T_020_A_ISBN"), "9791162540640");
  EXPECT_EQ(stored("BOOKDATA", "BNO", 5).value("T_245_A_TITLE"), "");

  // All again, on 예 to the second question.
  delete form_;
  form_ = new TfrmTALVERNBook;
  load("kormarc_3.xlsx");
  dialogs_.clear();
  dialogs_.answer(true);
  form_->Btn_DBinsertClick();
  EXPECT_EQ(dialogs_.lastMessage(), "end");
  EXPECT_EQ(keys("BOOKDATA", "BNO").size(), 8);
}

// Another station stores the same sheet while the clerk reads the question: the save looks at the table
// again under the lock both take and stores nothing twice unasked.
TEST_F(UploadWindowTest, AnotherStationStoringMeanwhileIsNotStoredTwice) {
  load("kormarc_3.xlsx");
  SqlConnection second(QStringLiteral("second_station"), TestDb::params());
  const auto rowOf = [this](int r) { return grid()->rowTexts(r); };
  SaveToBookdata(second, kKormarc, 1, rowOf, QDate(2024, 6, 7));
  {
    MeanwhileDialogs meanwhile(dialogs_, [&] { SaveToBookdata(second, kKormarc, 3, rowOf, QDate(2024, 6, 7)); });
    dialogs_.clear();
    dialogs_.answer(true);  // only the other two
    form_->Btn_DBinsertClick();
  }
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[1].text,
            "그 사이에 다른 자리에서 같은 자료를 저장했습니다: 2~3번째 행\r\n저장하지 않았습니다. 다시 저장하면 저장된 자료를 "
            "확인합니다.");
  EXPECT_EQ(keys("BOOKDATA", "BNO").size(), 4);
  // Saved again, the table is asked again: everything is there now.
  dialogs_.clear();
  dialogs_.answer(false);
  form_->Btn_DBinsertClick();
  EXPECT_TRUE(dialogs_.shown[0].text.startsWith("3건 중 3건은 이미 저장되어 있습니다(2건은 같은 ISBN으로"))
      << dialogs_.shown[0].text.toStdString();
  EXPECT_EQ(keys("BOOKDATA", "BNO").size(), 4);
}

// A sheet row the loader filled with nothing but the file name is no book.
TEST_F(UploadWindowTest, ARowOfNothingButTheFileNameIsNoBook) {
  load("kormarc_3.xlsx");
  for (int c = 0; c < 100; ++c) grid()->setCell(1, c, c == 7 ? QStringLiteral(" ") : QString());
  dialogs_.clear();
  form_->Btn_DBinsertClick();
  EXPECT_EQ(dialogs_.messages(), QStringList({"end"}));
  EXPECT_EQ(form_->Label2->text(), "2");
  EXPECT_EQ(keys("BOOKDATA", "BNO"), QList<int>({1, 2}));
}

TEST_F(UploadWindowTest, SavesUsmarcRowsIntoBookdataByTheMapping) {
  chooseLayout(kUsmarc);
  load("usmarc_3.xls");
  form_->Btn_DBinsertClick();
  EXPECT_EQ(dialogs_.lastMessage(), "end");
  EXPECT_EQ(keys("BOOKDATA", "BNO"), QList<int>({1, 2, 3}));  // an empty table starts at 1
  expectMapped(kUsmarc, 1, 3, "usmarc_3.xls");

  const auto first = stored("BOOKDATA", "BNO", 1);
  EXPECT_EQ(first.value("T_245_A_TITLE"), "Nineteen eighty-four");
  EXPECT_EQ(first.value("T_245_C_ETC_TITLE"), "George Orwell.");  // 저자(245_c) goes where 잡제 goes
  EXPECT_EQ(first.value("T_950_0B_B_PRICE"), "12.5");
  EXPECT_EQ(first.value("T_950_0B_B_PRICE_BK"), "USD");
  EXPECT_EQ(first.value("T_090_B_AUTHOR_CODE"), "2-22");
  EXPECT_EQ(first.value("T_245_D_AUTH"), "");  // KORMARC only
  EXPECT_EQ(first.value("T_440_A_TITLE"), "");
}

TEST_F(UploadWindowTest, SavingWithNothingLoadedSaysSoAndStoresNothing) {
  form_->Btn_DBinsertClick();
  EXPECT_EQ(dialogs_.messages(), QStringList({"저장할 자료가 없습니다. 먼저 엑셀 파일을 불러오세요."}));
  EXPECT_TRUE(keys("BOOKDATA", "BNO").isEmpty());
  // A loaded sheet's rows emptied by hand are no books either: only the filled one is stored.
  load("kormarc_3.xlsx");
  dialogs_.clear();
  for (int r : {0, 2})
    for (int c = 0; c < grid()->colCount(); ++c) grid()->setCell(r, c, c == 5 ? QStringLiteral("  ") : QString());
  form_->Btn_DBinsertClick();
  EXPECT_EQ(dialogs_.messages(), QStringList({"end"}));
  EXPECT_EQ(keys("BOOKDATA", "BNO"), QList<int>({1}));
  EXPECT_EQ(stored("BOOKDATA", "BNO", 1).value("T_020_A_ISBN"), "8912345678");
  EXPECT_EQ(form_->Label1->text(), "1");
  EXPECT_EQ(form_->Label2->text(), "1");
}

TEST_F(UploadWindowTest, AFailingRowStopsTheSaveAndTellsHowManyWereStored) {
  load("kormarc_3.xlsx");
  dialogs_.clear();
  grid()->setCell(1, 0, QString(60, u'9'));  // longer than the nation group column takes
  form_->Btn_DBinsertClick();
  ASSERT_EQ(dialogs_.messages().size(), 1);  // the failure alone, no "end"
  EXPECT_TRUE(dialogs_.lastMessage().startsWith("2번째 자료를 저장하지 못했습니다. 앞의 1건은 저장되었습니다.\r\n"))
      << dialogs_.lastMessage().toStdString();
  EXPECT_EQ(form_->Label1->text(), "1");
  EXPECT_EQ(keys("BOOKDATA", "BNO"), QList<int>({1}));
}

// A save that stopped (a row the server refused, or the reply to a chunk's commit lost) says which rows
// went in; saved again it goes on from the next row and stores no row twice.
TEST_F(UploadWindowTest, AStoppedSaveGoesOnFromTheNextRow) {
  const auto fill = [this](int bad) {
    grid()->setRowCount(1000);
    for (int r = 0; r < 1000; ++r) {
      grid()->setCell(r, 0, r == bad ? QString(60, u'9') : QStringLiteral("1"));  // 60 digits: too long
      grid()->setCell(r, 21, QStringLiteral("book %1").arg(r + 1));
    }
    form_->Ed_Exclefile->setText("books.xlsx");
  };
  // Refused at row 450: rows 1 to 449 went in.
  fill(449);
  form_->Btn_DBinsertClick();
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_TRUE(dialogs_.lastMessage().startsWith("450번째 자료를 저장하지 못했습니다. 앞의 449건은 저장되었습니다.\r\n"))
      << dialogs_.lastMessage().toStdString();
  EXPECT_TRUE(dialogs_.lastMessage().endsWith("\r\n\r\n저장된 행: 1~449번째 행 (449건)\r\n저장하지 않은 행: 450~1000번째 행 "
                                              "(551건)\r\n다시 저장하면 450번째 행부터 이어서 저장합니다."))
      << dialogs_.lastMessage().toStdString();
  EXPECT_EQ(db().scalar("select count(*) from BOOKDATA").toInt(), 449);
  // The row put right, saved again: the rest from row 450.
  grid()->setCell(449, 0, "1");
  dialogs_.clear();
  dialogs_.answer(true);
  form_->Btn_DBinsertClick();
  EXPECT_EQ(dialogs_.shown[0].text, "1000건 중 449건은 이 목록에서 이미 저장했습니다.\r\n나머지 551건을 450번째 행부터 이어서 저장하시겠습니까?");
  EXPECT_EQ(dialogs_.lastMessage(), "end");
  EXPECT_EQ(form_->Label2->text(), "551");
  EXPECT_EQ(db().scalar("select count(*) from BOOKDATA").toInt(), 1000);
  EXPECT_EQ(db().scalar("select count(distinct T_245_A_TITLE) from BOOKDATA").toInt(), 1000);

  // The reply to the first chunk's commit lost: those rows may be stored, and are not sent again.
  TestDb::truncate({"BOOKDATA"});
  grid()->clearRows();
  fill(-1);
  TcpProxy proxy(TestDb::tcpParams().port);
  DbParams viaProxy = TestDb::tcpParams();
  viaProxy.port = proxy.port();
  Db().setParams(viaProxy);
  const auto back = qScopeGuard([] { Db().setParams(TestDb::params()); });
  proxy.swallowReplyTo("COMMIT");
  dialogs_.clear();
  form_->Btn_DBinsertClick();
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_EQ(dialogs_.lastMessage(), "1번째부터 400번째 자료까지 저장되었는지 알 수 없습니다. 그 앞의 0건은 저장되었습니다.\r\n" +
                                        SqlConnection::CommitUnknownText() +
                                        "\r\n\r\n저장된 행: 없음\r\n저장되었는지 알 수 없는 행: 1~400번째 행 (400건). 다시 "
                                        "저장하기 전에 저장된 내용을 확인해 주세요.\r\n저장하지 않은 행: 401~1000번째 행 (600건)\r\n"
                                        "다시 저장하면 401번째 행부터 이어서 저장합니다.");
  EXPECT_EQ(db().scalar("select count(*) from BOOKDATA").toInt(), 400);
  dialogs_.clear();
  dialogs_.answer(true);
  form_->Btn_DBinsertClick();
  EXPECT_EQ(dialogs_.shown[0].text, "1000건 중 400건은 이 목록에서 이미 저장했습니다.\r\n나머지 600건을 401번째 행부터 이어서 저장하시겠습니까?");
  EXPECT_EQ(dialogs_.lastMessage(), "end");
  EXPECT_EQ(db().scalar("select count(*) from BOOKDATA").toInt(), 1000);
  EXPECT_EQ(db().scalar("select count(distinct T_245_A_TITLE) from BOOKDATA").toInt(), 1000);
}

TEST_F(UploadWindowTest, SavesAtTheSameTimeNeverShareAKey) {
  const auto save = [](SqlConnection& c) {
    SaveToBookdata(c, kKormarc, 150, [](int r) { return QStringList{QString::number(r)}; }, QDate(2024, 6, 7));
  };
  std::thread other([&] {
    SqlConnection second(QStringLiteral("second_station"), TestDb::params());
    save(second);
  });
  save(db());
  other.join();
  EXPECT_EQ(db().scalar("select count(distinct BNO) from BOOKDATA").toInt(), 300);
  EXPECT_EQ(db().scalar("select max(BNO) from BOOKDATA").toInt(), 300);
}

TEST_F(UploadWindowTest, AKeyTakenByAnotherWriterIsPassedOver) {
  // A writer that does not take the key lock stores key 2 while the save is under way.
  // The save may read a row's texts more than once; the other writer stores its row once.
  bool taken = false;
  const auto row = [this, &taken](int r) {
    if (r == 1 && !taken) {
      taken = true;
      db().exec("insert into BOOKDATA (BNO, T_245_A_TITLE) values (2, 'foreign')");
    }
    return QStringList{QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                       QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                       QString(), QString(), QString(), QString(), QString(), QStringLiteral("book %1").arg(r)};
  };
  int count = 0;
  SaveToBookdata(db(), kKormarc, 3, row, QDate(2024, 6, 7), [&count](int n) { count = n; });
  EXPECT_EQ(count, 3);
  // The rows go in together, after the key the other writer took.
  EXPECT_EQ(db().rows("select BNO, T_245_A_TITLE from BOOKDATA order by BNO"),
            Rows({{"2", "foreign"}, {"3", "book 0"}, {"4", "book 1"}, {"5", "book 2"}}));
}

TEST_F(UploadWindowTest, AFailingRowInALaterChunkKeepsExactlyTheRowsBeforeIt) {
  const auto row = [](int r) {
    QStringList cells(22);
    cells[0] = r == 449 ? QString(60, u'9') : QStringLiteral("1");  // longer than the nation group column takes
    cells[21] = QStringLiteral("book %1").arg(r);
    return cells;
  };
  int count = 0;
  try {
    SaveToBookdata(db(), kKormarc, 1000, row, QDate(2024, 6, 7), [&count](int n) { count = n; });
    ADD_FAILURE() << "saved";
  } catch (const AppError& e) {
    EXPECT_TRUE(e.message().startsWith("450번째 자료를 저장하지 못했습니다. 앞의 449건은 저장되었습니다.\r\n")) << e.message().toStdString();
  }
  EXPECT_EQ(count, 449);
  EXPECT_EQ(db().scalar("select count(*) from BOOKDATA").toInt(), 449);
  EXPECT_EQ(db().scalar("select max(BNO) from BOOKDATA").toInt(), 449);
  EXPECT_EQ(db().scalar("select T_245_A_TITLE from BOOKDATA where BNO = 449").toString(), "book 448");
}

TEST_F(UploadWindowTest, AChunkWhoseCommitGotNoReplyIsNeverSentAgain) {
  // The server stores the first chunk, but its reply to COMMIT never comes: those rows may be stored,
  // so the save stops there and says so, instead of storing them once more row by row.
  TcpProxy proxy(TestDb::tcpParams().port);
  DbParams p = TestDb::tcpParams();
  p.port = proxy.port();
  SqlConnection c(QStringLiteral("via-proxy"), p);
  proxy.swallowReplyTo("COMMIT");
  const auto row = [](int r) {
    QStringList cells(22);
    cells[21] = QStringLiteral("book %1").arg(r);
    return cells;
  };
  int count = -1;
  try {
    SaveToBookdata(c, kKormarc, 1000, row, QDate(2024, 6, 7), [&count](int n) { count = n; });
    ADD_FAILURE() << "saved";
  } catch (const AppError& e) {
    EXPECT_TRUE(e.outcomeUnknown());
    EXPECT_EQ(e.message(), "1번째부터 400번째 자료까지 저장되었는지 알 수 없습니다. 그 앞의 0건은 저장되었습니다.\r\n" +
                               SqlConnection::CommitUnknownText());
  }
  EXPECT_EQ(count, 0);
  EXPECT_EQ(db().scalar("select count(*) from BOOKDATA").toInt(), 400);
  EXPECT_EQ(db().scalar("select count(distinct T_245_A_TITLE) from BOOKDATA").toInt(), 400);
}

TEST_F(UploadWindowTest, UploadsASheetIntoInfoBookUntrimmed) {
  db().exec("insert into INFO_BOOK (IBNO, T_020_A_ISBN) values (7, '1')");
  dialogs_.answer(Fixture("info_book.xlsx"));
  dialogs_.answer(true);  // the third book has no ISBN: asked on its own
  form_->Button3Click();
  ASSERT_EQ(dialogs_.shown.size(), 3u);
  EXPECT_EQ(dialogs_.shown[1].text, "3건 중 1건은 ISBN이 없어 이미 저장되었는지 확인할 수 없습니다.\r\n이 1건도 저장하시겠습니까?");
  EXPECT_EQ(dialogs_.messages(), QStringList({"end"}));
  EXPECT_EQ(form_->Ed_Exclefile->text(), Fixture("info_book.xlsx"));
  EXPECT_EQ(form_->Label2->text(), "3");
  EXPECT_EQ(form_->Label1->text(), "3");
  EXPECT_EQ(keys("INFO_BOOK", "IBNO"), QList<int>({7, 8, 9, 10}));
  const QStringList& columns = InfoBookUploadColumns();
  ASSERT_EQ(columns.size(), 27);
  for (int book = 0; book < 3; ++book) {
    const auto row = stored("INFO_BOOK", "IBNO", 8 + book);
    for (int c = 0; c < columns.size(); ++c) {
      QString expect = QStringLiteral("%1-%2").arg(book + 2).arg(c + 1);
      if (book == 0 && c == 0) expect = "1";
      if (book == 0 && c == 1) expect = "9788936434120";
      if (book == 0 && c == 4) expect = "  구름빵  ";
      if (book == 1 && c == 1) expect = "8932917248";
      if (book == 2 && c == 9) expect = "12000";
      EXPECT_EQ(row.value(columns[c]), expect) << columns[c].toStdString() << " of book " << book + 1;
    }
    EXPECT_EQ(row.value("DATE_IN"), "2024-06-07");
    EXPECT_FALSE(row.values().contains(QStringLiteral("%1-28").arg(book + 2)));  // column 28 is not read
  }
  EXPECT_EQ(columns.first(), "T_000_A_TYPE2");
  EXPECT_EQ(columns[10], "T_950_B_PRIC_BK");
  EXPECT_EQ(columns.last(), "T_090_C_CODE");
}

TEST_F(UploadWindowTest, InfoBookUploadFailures) {
  dialogs_.answer(QVariant());
  form_->Button3Click();
  EXPECT_TRUE(dialogs_.shown.size() == 1 && dialogs_.messages().isEmpty());  // cancelled: nothing at all

  dialogs_.answer(Fixture("titles_only.xlsx"));
  form_->Button3Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"저장된 행이 없습니다."}));
  EXPECT_EQ(form_->Label2->text(), "0");

  const QString notBook = BookTest::NotAWorkbook(BookTest::FreshDir("notbook") + "/list.xlsx");
  dialogs_.clear();
  dialogs_.answer(notBook);
  form_->Button3Click();
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_TRUE(dialogs_.lastMessage().startsWith(kCancel));

  // A cell the sheet cannot give (in its fourth row): the sheet was read only in part, and none of it
  // is stored.
  dialogs_.clear();
  dialogs_.answer(Fixture("info_book_bad.xlsx"));
  form_->Button3Click();
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_TRUE(dialogs_.lastMessage().startsWith(kCancel + "파일의 4번째 행부터 읽지 못했습니다. 읽지 못한 행이 있는 목록은 "
                                                          "저장하지 않습니다.\r\n파일을 고친 뒤 다시 불러오세요.\r\n"))
      << dialogs_.lastMessage().toStdString();
  EXPECT_EQ(form_->Label1->text(), "0");
  EXPECT_TRUE(keys("INFO_BOOK", "IBNO").isEmpty());
}

// The upload chosen twice (or a sheet another station stored) is asked of INFO_BOOK first, by the
// ISBN key: 아니오 stores nothing again and says nothing done; 예 stores again and says "end".
TEST_F(UploadWindowTest, TheInfoBookUploadChosenTwiceIsAskedFirst) {
  dialogs_.answer(Fixture("info_book.xlsx"));
  dialogs_.answer(true);  // the book without ISBN
  form_->Button3Click();
  ASSERT_EQ(dialogs_.messages(), QStringList({"end"}));
  ASSERT_EQ(keys("INFO_BOOK", "IBNO").size(), 3);

  // Another station keeps the first book under its ISBN-10: found by the twin all the same.
  SqlConnection second(QStringLiteral("second_station"), TestDb::params());
  second.exec("delete from INFO_BOOK where IBNO = 1");
  second.exec("insert into INFO_BOOK (IBNO, T_020_A_ISBN) values (9, '8936434128')");
  dialogs_.clear();
  dialogs_.answer(Fixture("info_book.xlsx"));
  dialogs_.answer(false);
  dialogs_.answer(false);
  dialogs_.answer(false);
  form_->Button3Click();
  // The book without ISBN is never stored as part of "the rest": it is named, and asked about on its own,
  // also when the books found are not stored again.
  ASSERT_EQ(dialogs_.shown.size(), 3u);
  EXPECT_EQ(dialogs_.shown[1].text,
            "3건 중 2건은 같은 ISBN으로 이미 저장되어 있습니다.\r\n1건은 ISBN이 없어 이미 저장되었는지 확인할 수 없습니다.\r\n"
            "2건을 모두 다시 저장하시겠습니까?");
  EXPECT_EQ(dialogs_.shown[2].text, "1건은 ISBN이 없어 이미 저장되었는지 확인할 수 없습니다.\r\n이 1건도 저장하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[1].defaultNo && dialogs_.shown[2].defaultNo);
  EXPECT_TRUE(dialogs_.messages().isEmpty());
  EXPECT_EQ(keys("INFO_BOOK", "IBNO"), QList<int>({2, 3, 9}));

  dialogs_.clear();
  dialogs_.answer(Fixture("info_book.xlsx"));
  dialogs_.answer(true);
  dialogs_.answer(true);
  form_->Button3Click();
  EXPECT_EQ(dialogs_.lastMessage(), "end");
  EXPECT_EQ(keys("INFO_BOOK", "IBNO"), QList<int>({2, 3, 9, 10, 11, 12}));
}

// A wholly blank row between two books is no book: not stored, not counted, not named in the question.
// A row holding neither ISBN nor title is stored all the same, and named as one that cannot be looked up.
TEST_F(UploadWindowTest, TheInfoBookUploadPassesOverAWhollyBlankRow) {
  const auto text = [](const char* ref, const char* value) {
    return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + value + "</t></is></c>";
  };
  const QString file = BookTest::FreshDir("blank_row") + "/books.xlsx";
  ASSERT_TRUE(HostileSheets::WriteXlsx(
      file, "<row r=\"1\">" + text("A1", "구분") + text("B1", "ISBN") + text("E1", "서명") + text("J1", "가격") + "</row>" +
                "<row r=\"2\">" + text("A2", "1") + text("B2", "9788936434120") + text("E2", "구름빵") + "</row>" +
                "<row r=\"3\">" + text("A3", "") + text("B3", "") + text("E3", "  ") + "</row>" +
                "<row r=\"4\">" + text("J4", "12000") + "</row>" + "<row r=\"5\">" + text("A5", "1") +
                text("B5", "8932917248") + text("E5", "Second title") + "</row>"));
  dialogs_.answer(file);
  dialogs_.answer(true);
  form_->Button3Click();
  ASSERT_EQ(dialogs_.shown.size(), 3u);
  EXPECT_EQ(dialogs_.shown[1].text, "3건 중 1건은 ISBN이 없어 이미 저장되었는지 확인할 수 없습니다.\r\n이 1건도 저장하시겠습니까?");
  EXPECT_EQ(dialogs_.messages(), QStringList({"end"}));
  EXPECT_EQ(form_->Label2->text(), "3");
  EXPECT_EQ(form_->Label1->text(), "3");
  EXPECT_EQ(keys("INFO_BOOK", "IBNO"), QList<int>({1, 2, 3}));
  EXPECT_EQ(stored("INFO_BOOK", "IBNO", 1).value("T_245_A_TITLE"), "구름빵");
  const auto unkeyed = stored("INFO_BOOK", "IBNO", 2);
  EXPECT_EQ(unkeyed.value("T_950_B_PRIC"), "12000");
  EXPECT_EQ(unkeyed.value("T_020_A_ISBN"), "");
  EXPECT_EQ(unkeyed.value("T_245_A_TITLE"), "");
  EXPECT_EQ(stored("INFO_BOOK", "IBNO", 3).value("T_020_A_ISBN"), "8932917248");

  // Chosen again: the two books are found by their ISBN, the row without one is named, the blank row is not;
  // 예 to the two, and the one that cannot be looked up is asked about on its own.
  dialogs_.clear();
  dialogs_.answer(file);
  dialogs_.answer(true);
  dialogs_.answer(false);
  form_->Button3Click();
  ASSERT_EQ(dialogs_.shown.size(), 4u);
  EXPECT_EQ(dialogs_.shown[1].text,
            "3건 중 2건은 같은 ISBN으로 이미 저장되어 있습니다.\r\n1건은 ISBN이 없어 이미 저장되었는지 확인할 수 없습니다.\r\n"
            "2건을 모두 다시 저장하시겠습니까?");
  EXPECT_EQ(dialogs_.shown[2].text, "1건은 ISBN이 없어 이미 저장되었는지 확인할 수 없습니다.\r\n이 1건도 저장하시겠습니까?");
  EXPECT_EQ(dialogs_.lastMessage(), "end");
  EXPECT_EQ(form_->Label2->text(), "3");
  EXPECT_EQ(form_->Label1->text(), "2");
  EXPECT_EQ(keys("INFO_BOOK", "IBNO"), QList<int>({1, 2, 3, 4, 5}));
  EXPECT_EQ(stored("INFO_BOOK", "IBNO", 4).value("T_245_A_TITLE"), "구름빵");
  EXPECT_EQ(stored("INFO_BOOK", "IBNO", 5).value("T_020_A_ISBN"), "8932917248");
}

TEST_F(UploadWindowTest, AListNamedWithoutExtensionAsksBeforeWritingOverTheWorkbook) {
  load("kormarc_3.xlsx");
  const QString file = BookTest::FreshDir("list_again") + "/목록";
  QFile old(file + ".xlsx");
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("mine");
  old.close();
  dialogs_.clear();
  dialogs_.answer(file);
  dialogs_.answer(false);
  form_->Btn_ListdownClick();
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[1].text, "파일이 이미 존재합니다. 덮어쓰시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[1].defaultNo);
  EXPECT_EQ(BookTest::ReadBytes(file + ".xlsx"), "mine");
  dialogs_.answer(file);
  dialogs_.answer(true);
  form_->Btn_ListdownClick();
  EXPECT_EQ(dialogs_.lastMessage(), "엑셀다운로드 완료");
  EXPECT_EQ(SheetReader(file + ".xlsx").cell(1, 1), "국가구분");
}

TEST_F(UploadWindowTest, ListGoesToAWorkbookAsText) {
  load("kormarc_3.xlsx");
  const QString file = BookTest::FreshDir("list") + "/목록";
  dialogs_.answer(file);
  form_->Btn_ListdownClick();
  EXPECT_EQ(dialogs_.lastMessage(), "엑셀다운로드 완료");
  SheetReader sheet(file + ".xlsx");
  EXPECT_EQ(sheet.rowCount(), 4);
  EXPECT_EQ(sheet.colCount(), 101);  // A to CW
  EXPECT_EQ(sheet.cell(1, 1), "국가구분");
  EXPECT_EQ(sheet.cell(1, 101), "업로드파일명");
  EXPECT_EQ(sheet.cell(2, 3), "9788912345678");
  EXPECT_EQ(sheet.cell(3, 3), "  8912345678 \t");
  EXPECT_EQ(sheet.cell(4, 101), "kormarc_3.xlsx");
  EXPECT_EQ(form_->Gauge1->value(), form_->Gauge1->maximum());
}

TEST_F(UploadWindowTest, RendersWithoutCrashOrStrayDialog) {
  load("kormarc_3.xlsx");
  form_->Btn_DBinsertClick();
  form_->resize(900, 600);
  form_->show();
  TestKit::SavePicture(form_, QStringLiteral("TfrmTALVERNBook"));
}
