#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <thread>

#include "BookImportTestUtil.h"
#include "app/RadioGroup.h"
#include "bookimport/TALVERNBook.h"
#include "bookimport/TALVERNBookLogic.h"
#include "platform/AppError.h"
#include "platform/Grid.h"
#include "platform/SheetReader.h"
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

TEST_F(UploadWindowTest, ABadCellCancelsTheLoadAndKeepsTheRowsRead) {
  load("kormarc_bad.xlsx");
  ASSERT_EQ(dialogs_.messages().size(), 2);
  EXPECT_TRUE(dialogs_.lastMessage().startsWith(kCancel)) << dialogs_.lastMessage().toStdString();
  ASSERT_EQ(grid()->rowCount(), 3);
  EXPECT_EQ(grid()->cell(1, 21), "Second title");
  EXPECT_EQ(grid()->cell(2, 0), "");
  EXPECT_EQ(form_->Lb_ExcelLoadcount->text(), "1");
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

  // A cell edited in the grid is stored as edited; the same grid saved again is stored again.
  grid()->setCell(0, 100, "renamed.xlsx");
  form_->Btn_DBinsertClick();
  EXPECT_EQ(keys("BOOKDATA", "BNO").size(), 7);
  EXPECT_EQ(stored("BOOKDATA", "BNO", 45).value("UPLOAD_FILENAME"), "renamed.xlsx");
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
  form_->Button3Click();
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
  EXPECT_EQ(dialogs_.messages(), QStringList({"end"}));
  EXPECT_EQ(form_->Label2->text(), "0");

  const QString notBook = BookTest::FreshDir("notbook") + "/list.xlsx";
  QFile f(notBook);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("ISBN\r\n9788936434120\r\n");
  f.close();
  dialogs_.clear();
  dialogs_.answer(notBook);
  form_->Button3Click();
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_TRUE(dialogs_.lastMessage().startsWith(kCancel));

  // A cell the sheet cannot give stops the upload at its row; the rows before it stay stored.
  dialogs_.clear();
  dialogs_.answer(Fixture("info_book_bad.xlsx"));
  form_->Button3Click();
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_TRUE(dialogs_.lastMessage().startsWith(kCancel + "3번째 자료를 저장하지 못했습니다. 앞의 2건은 저장되었습니다."))
      << dialogs_.lastMessage().toStdString();
  EXPECT_EQ(form_->Label1->text(), "2");
  EXPECT_EQ(keys("INFO_BOOK", "IBNO"), QList<int>({1, 2}));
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
