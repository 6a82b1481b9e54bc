#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include "BookImportTestUtil.h"
#include "bookimport/ExcelSearch.h"
#include "bookimport/ExcelSearchLogic.h"
#include "common/Unit4.h"
#include "platform/Grid.h"
#include "platform/SheetReader.h"
#include "platform/SheetWriter.h"
#include "support/HostileSheets.h"
#include "support/ScriptedDialogs.h"
#include "support/SmallDisk.h"

using namespace ExcelSearch;

namespace {

class HoldingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &BookTest::CleanDb();
    int key = 0;
    for (const char* isbn : {"9791162540640", "9788932917245", "8936434128", "9788912345678 (세트)", "0123456789",
                             "9780000000002", "9781118008188"})
      db_->exec("insert into INFO_BOOK (IBNO, T_020_A_ISBN) values (:k, :i)", {{":k", ++key}, {":i", QString::fromUtf8(isbn)}});
    dir_ = BookTest::FreshDir("holdings");
    workbook_ = dir_ + "/복본목록.xlsx";
    ASSERT_TRUE(QFile::copy(BookTest::Fixture("holdings.xlsx"), workbook_));
    form_ = new TfrmExcelSearch;
  }
  void TearDown() override { delete form_; }
  void loadAndCheck() {
    dialogs_.answer(workbook_);
    form_->Button1Click();
    form_->Button6Click();
  }
  QStringList column(Grid* g, int col) {
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r) out << g->cell(r, col);
    return out;
  }
  QString listFile() { return dir_ + "/미복본/미복본_2024_06_07_10_20_30.txt"; }

  SqlConnection* db_ = nullptr;
  QString dir_, workbook_;
  TfrmExcelSearch* form_ = nullptr;
  ScriptedDialogs dialogs_;
  BookTest::FixedClock clock_;
};

}  // namespace

TEST_F(HoldingsTest, SearchKeysAndPatterns) {
  // A cell is searched by the key of its ISBN and the twin of that key.
  // Ten digits beginning "11" are a 978 book; no ten digits name a 979 one.
  EXPECT_EQ(IsbnLookupKeys(SheetIsbn("1118008189")), QStringList({"1118008189", "9781118008188"}));
  EXPECT_EQ(IsbnLookupKeys(SheetIsbn("1162540640")), QStringList());  // the 979-11 book's digits: no ISBN-10
  EXPECT_EQ(IsbnLookupKeys(SheetIsbn("8932917248")), QStringList({"8932917248", "9788932917245"}));
  EXPECT_EQ(IsbnLookupKeys(SheetIsbn(" 978-89-364-3412-0 ")), QStringList({"9788936434120", "8936434128"}));
  EXPECT_EQ(IsbnLookupKeys(SheetIsbn("89-1234567")), QStringList());  // nine digits: no ISBN
  EXPECT_EQ(IsbnLookupKeys(SheetIsbn("97889364341")), QStringList());  // eleven
  EXPECT_EQ(IsbnLookupKeys(SheetIsbn("")), QStringList());
  EXPECT_EQ(PrefixPattern("9_8%!x"), "9!_8!%!!x%");
  EXPECT_EQ(NotHeldFileName(BookTest::FixedTime()), "미복본_2024_06_07_10_20_30.txt");
  EXPECT_EQ(NotHeldFileName(QDateTime(QDate(2024, 12, 31), QTime(22, 5, 9))), "미복본_2024_12_31_22_05_09.txt");
  EXPECT_EQ(NotHeldFolder("/data/lists/a.xlsx"), "/data/lists/미복본");
}

TEST_F(HoldingsTest, DividesTheRowsIntoHeldAndNotHeld) {
  // Before a workbook is loaded the grids name the sheet's columns.
  for (Grid* g : {form_->StringGrid1, form_->StringGrid2, form_->StringGrid3})
    EXPECT_EQ(g->titles().mid(0, 4), QStringList({"A", "ISBN", "C", "D"}));
  form_->Button6Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"선택한 엑셀 자료가 없습니다."}));
  dialogs_.clear();

  loadAndCheck();
  EXPECT_EQ(form_->Edit1->text(), workbook_);
  ASSERT_EQ(form_->StringGrid1->rowCount(), 10);
  EXPECT_EQ(form_->StringGrid1->colCount(), 5);
  EXPECT_EQ(form_->StringGrid1->titles(), QStringList({"번호", "ISBN", "서명", "저자", "비고"}));
  EXPECT_EQ(form_->StringGrid1->cell(1, 1), "8932917248");  // a numeric cell, all its digits
  EXPECT_EQ(dialogs_.messages(), QStringList({"검색이 완료되었습니다.\r\r검색도서 : 4건\r미검색도서 : 6건"
                                              "\r\r그중 ISBN이 아닌 값 : 5건 (엑셀 6, 7, 8, 9, 11행)"}));
  // Found: by the 978 twin of an ISBN-10 beginning "11", by the 978 twin, by the ISBN-10 twin of an ISBN-13, and by
  // a stored value of the ISBN with a qualifier after it. A wildcard, a quote, an empty ISBN, nine digits
  // or a number that begins with no digit find nothing.
  EXPECT_EQ(column(form_->StringGrid2, 0), QStringList({"1", "2", "3", "4", ""}));
  EXPECT_EQ(column(form_->StringGrid3, 0), QStringList({"5", "6", "7", "8", "9", "10", ""}));
  EXPECT_EQ(form_->StringGrid2->rowTexts(1), form_->StringGrid1->rowTexts(1));
  EXPECT_EQ(form_->StringGrid3->titles(), form_->StringGrid1->titles());
  EXPECT_EQ(form_->Label2->text(), "4");
  EXPECT_EQ(form_->Label3->text(), "6");
  EXPECT_TRUE(form_->Panel1->isHidden());
  EXPECT_EQ(form_->Gauge1->value(), form_->Gauge1->maximum());

  // A second check shows its own result only; edits in the sheet grid count.
  form_->StringGrid1->setCell(5, 1, "9780000000002");
  dialogs_.clear();
  form_->Button6Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"검색이 완료되었습니다.\r\r검색도서 : 5건\r미검색도서 : 5건"
                                              "\r\r그중 ISBN이 아닌 값 : 4건 (엑셀 6, 8, 9, 11행)"}));
  EXPECT_EQ(column(form_->StringGrid2, 0), QStringList({"1", "2", "3", "4", "6", ""}));
  EXPECT_EQ(form_->StringGrid3->rowCount(), 6);

  form_->resize(925, 691);
  form_->show();
  TestKit::SavePicture(form_, QStringLiteral("TfrmExcelSearch"));
}

TEST_F(HoldingsTest, OnlyAWholeIsbnIsHeldAndTheRestAreToldApart) {
  // Fragments of a held ISBN are no ISBN; a held ISBN with blanks around it is held.
  SheetWriter::write(workbook_,
                     {{"번호", "ISBN", "서명"},
                      {"1", "9", "조각 하나"},
                      {"2", "97", "조각 둘"},
                      {"3", "979116", "조각 셋"},
                      {"4", " 9791162540640", "앞에 빈칸"},
                      {"5", "8932917248 ", "뒤에 빈칸"},
                      {"6", "", "빈 칸"},
                      {"7", "9791198765432", "없는 책"}},
                     {1});
  loadAndCheck();
  EXPECT_EQ(column(form_->StringGrid2, 0), QStringList({"4", "5", ""}));
  EXPECT_EQ(column(form_->StringGrid3, 0), QStringList({"1", "2", "3", "6", "7", ""}));
  EXPECT_EQ(form_->StringGrid2->cell(0, 1), " 9791162540640");
  EXPECT_EQ(dialogs_.messages(), QStringList({"검색이 완료되었습니다.\r\r검색도서 : 2건\r미검색도서 : 5건"
                                              "\r\r그중 ISBN이 아닌 값 : 4건 (엑셀 2, 3, 4, 7행)"}));
}

TEST_F(HoldingsTest, TenCharactersAreAnIsbnOnlyWithTheirCheckAndHyphensAreRead) {
  SheetWriter::write(workbook_,
                     {{"번호", "ISBN", "서명"},
                      {"1", "9791162540", "잘린 ISBN-13"},
                      {"2", "9788932917", "잘린 ISBN-13"},
                      {"3", "979-11-6254-064-0", "하이픈"},
                      {"4", "89-329-1724-8", "하이픈 ISBN-10"},
                      {"5", "9798936434129", "979-8: ISBN-10이 없는 책"},
                      {"6", "893291724X", "검사 문자가 틀림"}},
                     {1});
  loadAndCheck();
  EXPECT_EQ(column(form_->StringGrid2, 0), QStringList({"3", "4", ""}));
  EXPECT_EQ(column(form_->StringGrid3, 0), QStringList({"1", "2", "5", "6", ""}));
  EXPECT_EQ(dialogs_.messages(), QStringList({"검색이 완료되었습니다.\r\r검색도서 : 2건\r미검색도서 : 4건"
                                              "\r\r그중 ISBN이 아닌 값 : 3건 (엑셀 2, 3, 7행)"}));
  struct Case {
    const char* text;
    bool isbn10;
  };
  // Only the ISBN-10 check counts: the house's ten digits of a 979-11 book are no ISBN-10.
  const Case cases[] = {{"8932917248", true},  {"0123456789", true},  {"080442957X", true}, {"080442957x", true},
                        {"1162540640", false}, {"1162540648", true},  {"1162540641", false}, {"9791162540", false},
                        {"893291724X", false}, {"89329172 8", false}, {"893291724", false}, {"1118008189", true}};
  for (const Case& c : cases) EXPECT_EQ(IsIsbn10(c.text), c.isbn10) << c.text;
  EXPECT_EQ(IsbnLookupKeys(SheetIsbn("9798936434129")), QStringList{"9798936434129"});  // no ISBN-10 twin
  EXPECT_EQ(IsbnLookupKeys(SheetIsbn("9791162540640")), QStringList({"9791162540640"}));  // 979-11: none either
}

// Ten digits beginning "11" name the 978 book of their nine digits, both ways: held by its ISBN-13, never by
// the 979-11 number with the same nine digits, and a 979-11 holding is never found by ten digits.
TEST_F(HoldingsTest, TenDigitsBeginningElevenAreA978Book) {
  db_->exec("insert into INFO_BOOK (IBNO, T_020_A_ISBN) values (50, '9791119000005')");
  SheetWriter::write(workbook_,
                     {{"번호", "ISBN", "서명"},
                      {"1", "1118008189", "978-1-118 책"},
                      {"2", "1119000009", "979-11-19 책과 숫자 아홉이 같은 978 책"},
                      {"3", "9791119000005", "979-11 책"},
                      {"4", "9791118008187", "978-1-118 책과 숫자 아홉이 같은 979-11 책"}},
                     {1});
  loadAndCheck();
  EXPECT_EQ(column(form_->StringGrid2, 0), QStringList({"1", "3", ""}));
  EXPECT_EQ(column(form_->StringGrid3, 0), QStringList({"2", "4", ""}));
}

// About one cut in eleven of a held ISBN-13 passes the ISBN-10 check. Such a cut is another number: it
// is held only where it, or its twin, is stored whole, never because a longer stored number begins
// with it.
TEST_F(HoldingsTest, ATenCharacterCutOfAHeldIsbn13IsNotHeld) {
  int key = 100;
  for (const char* isbn : {"9788937462887", "9791162549001", "9788953530003 (반양장)", "9788954651134"})
    db_->exec("insert into INFO_BOOK (IBNO, T_020_A_ISBN) values (:k, :i)", {{":k", ++key}, {":i", QString::fromUtf8(isbn)}});
  SheetWriter::write(workbook_,
                     {{"번호", "ISBN", "서명"},
                      {"1", "9788937462", "잘린 ISBN-13"},
                      {"2", "9791162549", "잘린 ISBN-13"},
                      {"3", "9788953530", "잘린 ISBN-13"},
                      {"4", "9788937462887", "온전한 ISBN"},
                      {"5", "978-89-5353-000-3", "하이픈, 보관된 값 뒤에 부가 기호"},
                      {"6", "8954651135", "ISBN-10 쌍둥이"}},
                     {1});
  loadAndCheck();
  EXPECT_EQ(column(form_->StringGrid2, 0), QStringList({"4", "5", "6", ""}));
  EXPECT_EQ(column(form_->StringGrid3, 0), QStringList({"1", "2", "3", ""}));
  EXPECT_EQ(dialogs_.messages(), QStringList({"검색이 완료되었습니다.\r\r검색도서 : 3건\r미검색도서 : 3건"}));
  // Two stations: what another station stores meanwhile is held at the next check.
  SqlConnection second(QStringLiteral("second_station"), TestDb::params());
  second.exec("insert into INFO_BOOK (IBNO, T_020_A_ISBN) values (200, '9788937462')");
  dialogs_.clear();
  form_->Button6Click();
  EXPECT_EQ(column(form_->StringGrid2, 0), QStringList({"1", "4", "5", "6", ""}));
}

// A workbook refused after a list was checked: nothing of that list stays to be listed, exported or saved.
TEST_F(HoldingsTest, AWorkbookRefusedAfterACheckLeavesNothingOfTheListBefore) {
  loadAndCheck();
  ASSERT_EQ(form_->Label3->text(), "6");
  const QString notBook = BookTest::NotAWorkbook(dir_ + "/list.xlsx");
  dialogs_.clear();
  dialogs_.answer(notBook);
  form_->Button1Click();
  EXPECT_TRUE(dialogs_.lastMessage().startsWith("작업이 취소되었습니다. Data확인요망-")) << dialogs_.lastMessage().toStdString();
  for (Grid* g : {form_->StringGrid1, form_->StringGrid2, form_->StringGrid3}) EXPECT_EQ(g->rowCount(), 0);
  EXPECT_EQ(form_->Label2->text(), "");
  EXPECT_EQ(form_->Label3->text(), "");
  dialogs_.clear();
  form_->Button2Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"선택한 엑셀 자료가 없습니다."}));
  EXPECT_FALSE(QDir(dir_ + "/미복본").exists());
}

// A workbook whose reading stops at an error cell leaves no rows to be checked or listed as if the sheet
// were whole.
TEST_F(HoldingsTest, AWorkbookReadOnlyInPartLeavesNothingToCheck) {
  ASSERT_TRUE(HostileSheets::WriteXlsx(workbook_, "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>번호</t></is></c>"
                                                  "<c r=\"B1\" t=\"inlineStr\"><is><t>ISBN</t></is></c></row>"
                                                  "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\"><v>9788932917245</v></c></row>"
                                                  "<row r=\"3\"><c r=\"A3\" t=\"e\"><v>#N/A</v></c><c r=\"B3\"><v>9788954651134</v></c></row>"
                                                  "<row r=\"4\"><c r=\"A4\"><v>3</v></c><c r=\"B4\"><v>9788936434267</v></c></row>"));
  dialogs_.answer(workbook_);
  form_->Button1Click();
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_TRUE(dialogs_.lastMessage().startsWith("작업이 취소되었습니다. Data확인요망-")) << dialogs_.lastMessage().toStdString();
  EXPECT_EQ(form_->StringGrid1->rowCount(), 0);
  EXPECT_EQ(form_->Edit1->text(), "");
  dialogs_.clear();
  form_->Button6Click();
  form_->Button2Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"선택한 엑셀 자료가 없습니다.", "선택한 엑셀 자료가 없습니다."}));
  EXPECT_FALSE(QDir(dir_ + "/미복본").exists());
}

TEST_F(HoldingsTest, NotHeldListIsAnAnsiFileBesideTheWorkbook) {
  loadAndCheck();
  dialogs_.clear();
  form_->Button2Click();
  const QByteArray expected =
      "\xb9\xf8\xc8\xa3\x09ISBN\x09\xbc\xad\xb8\xed\x09\xc0\xfa\xc0\xda\x09\xba\xf1\xb0\xed\x09\x0d\x0a" "5\x09" "978%\x09\xbf\xcd\xc0\xcf\xb5\xe5\xc4\xab\xb5\xe5\x09\x09%\xb4\xc2 \xb1\xdb\xc0\xda \xb1\xd7\xb4\xeb\xb7\xce\x09\x0d\x0a" "6\x09\x09ISBN \xbe\xf8\xc0\xbd\x09\x09\x09\x0d\x0a" "7\x09" "12'34\x09\xb5\xfb\xbf\xc8\xc7\xa5\x09O'Brien\x09\x09\x0d\x0a" "8\x09" "89-1234567\x09\xbd\xd6\xb5\xd5\xc0\xcc \xbe\xf8\xc0\xbd\x09\x09" "0\xc0\xb8\xb7\xce \xbd\xc3\xc0\xdb\xc7\xcf\xb4\xc2 ISBN\xb0\xfa \xb9\xab\xb0\xfc\x09\x0d\x0a" "9\x09" "9791198765432\x09\?sz a faluban\x09\xc1\xd9\xb9\xd9\xb2\xde\x09" "CP949\xbf\xa1 \xbe\xf8\xb4\xc2 \xb1\xdb\xc0\xda\x09\x0d\x0a" "10\x09_788932917245\x09\xb9\xd8\xc1\xd9\x09\x09_\xb5\xb5 \xb1\xdb\xc0\xda \xb1\xd7\xb4\xeb\xb7\xce\x09\x0d\x0a";
  EXPECT_EQ(BookTest::ReadBytes(listFile()), expected);
  EXPECT_EQ(dialogs_.messages(), QStringList({"CP949에 없는 문자 1개는 '?'로 저장했습니다."}));
  EXPECT_TRUE(form_->Panel1->isHidden());

  // Within the same second: asked before overwriting; No leaves the file alone.
  QFile f(listFile());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("mine");
  f.close();
  dialogs_.clear();
  dialogs_.answer(false);
  form_->Button2Click();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "파일이 이미 존재합니다. 덮어쓰시겠습니까?");
  EXPECT_EQ(BookTest::ReadBytes(listFile()), "mine");
  dialogs_.answer(true);
  form_->Button2Click();
  EXPECT_EQ(BookTest::ReadBytes(listFile()), expected);
}

TEST_F(HoldingsTest, ANotHeldListOnAFullDiskKeepsTheOldFileAndSaysWhy) {
  loadAndCheck();
  // A list longer than the block the old file frees.
  for (int i = 0; i < 300; ++i) {
    form_->StringGrid3->insertRow(0);
    form_->StringGrid3->setCells(0, 0, {QString::number(100 + i), "9788900000000", "없는 책 제목 " + QString::number(i)});
  }
  const QString folder = dir_ + "/미복본";
  ASSERT_TRUE(QDir().mkpath(folder));
  QString why;
  const auto got = TestKit::OnSmallDisk(
      folder,
      [&] {
        QFile old(listFile());
        old.open(QIODevice::WriteOnly);
        old.write("mine");
        old.close();
        TestKit::FillDisk(folder);
        dialogs_.clear();
        dialogs_.answer(true);  // overwrite
        form_->Button2Click();
        QFile::remove(folder + "/filler");
        return QStringList{dialogs_.messages().join(u'|'), QString::fromLatin1(BookTest::ReadBytes(listFile())),
                           QDir(folder).entryList(QDir::Files | QDir::Hidden).join(u' ')};
      },
      &why);
  if (!got) GTEST_SKIP() << why.toStdString();
  EXPECT_EQ(*got, QStringList({QStringLiteral("\"%1\" 파일을 만들 수 없습니다: 디스크 공간이 부족합니다").arg(listFile()),
                               "mine", "미복본_2024_06_07_10_20_30.txt"}));
}

TEST_F(HoldingsTest, EitherListGoesToAWorkbook) {
  // A blank title of the sheet shows as the column's letter and is written blank again.
  SheetReader source(workbook_);
  Rows rows;
  for (int r = 1; r <= source.rowCount(); ++r) {
    QStringList cells;
    for (int c = 1; c <= source.colCount(); ++c) cells << (r == 1 && c == 3 ? QString() : source.cell(r, c));
    rows << cells;
  }
  SheetWriter::write(workbook_, rows, {1});
  loadAndCheck();
  EXPECT_EQ(form_->StringGrid3->titles(), QStringList({"번호", "ISBN", "C", "저자", "비고"}));
  const QString file = dir_ + "/미검색";
  dialogs_.clear();
  dialogs_.answer(file);
  form_->Button4Click();
  EXPECT_EQ(dialogs_.lastMessage(), "엑셀다운로드 완료");
  SheetReader sheet(file + ".xlsx");
  EXPECT_EQ(sheet.cell(1, 2), "ISBN");
  EXPECT_EQ(sheet.cell(1, 3), "");
  EXPECT_EQ(sheet.cell(2, 2), "978%");
  EXPECT_EQ(sheet.cell(2, 1), "5");
  EXPECT_EQ(sheet.cell(7, 2), "_788932917245");
  EXPECT_EQ(sheet.cell(8, 1), "");

  dialogs_.answer(dir_ + "/검색.xlsx");
  form_->Button3Click();
  EXPECT_EQ(SheetReader(dir_ + "/검색.xlsx").cell(3, 2), "8932917248");
}
