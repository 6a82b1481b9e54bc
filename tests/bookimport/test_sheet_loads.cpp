// Workbooks built to break the reader, loaded through the bibliographic upload's own routine, the
// holdings check's and the direct upload into INFO_BOOK: a hostile one gives the window's message with
// the reader's reason and no rows; a careless one gives its rows and no more.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>

#include "BookImportTestUtil.h"
#include "bookimport/ExcelSearch.h"
#include "bookimport/TALVERNBook.h"
#include "platform/Grid.h"
#include "platform/SheetReader.h"
#include "platform/SqlConnection.h"
#include "support/ChildRun.h"
#include "support/HostileSheets.h"
#include "support/ScriptedDialogs.h"

namespace {
int Filled(const Grid* grid) {
  int filled = 0;
  for (int r = 0; r < grid->rowCount(); ++r) filled += !grid->rowIsBlank(r);
  return filled;
}
}  // namespace

TEST(BookImportSheetLoads, FarCellAndLongTextGiveTheMessageAndNoRows) {
  SqlConnection& db = BookTest::CleanDb();
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  for (const auto& [file, error] : HostileSheets::RefusedWorkbooks(dir.path())) {
    SCOPED_TRACE(file.toStdString());
    TfrmTALVERNBook form;
    dialogs.clear();
    form.LoadSheet(file);
    EXPECT_EQ(dialogs.messages(), QStringList{SheetCancelMessage(error)});
    EXPECT_EQ(Filled(form.StringGrid1), 0);

    TfrmExcelSearch holdings;
    dialogs.clear();
    holdings.LoadSheet(file);
    EXPECT_EQ(dialogs.messages(), QStringList{SheetCancelMessage(error)});
    EXPECT_EQ(Filled(holdings.StringGrid1), 0);

    dialogs.clear();
    form.UploadInfoBook(file);
    EXPECT_EQ(dialogs.messages(), QStringList{SheetCancelMessage(error)});
    EXPECT_EQ(db.scalar("select count(*) from INFO_BOOK").toInt(), 0);
  }
  // A far cell lies outside every window's lines: none is read, and nothing is said.
  for (const QString& file : HostileSheets::FarCellWorkbooks(dir.path())) {
    SCOPED_TRACE(file.toStdString());
    TfrmTALVERNBook form;
    dialogs.clear();
    form.LoadSheet(file);
    EXPECT_EQ(Filled(form.StringGrid1), 0);
    TfrmExcelSearch holdings;
    holdings.LoadSheet(file);
    EXPECT_EQ(holdings.StringGrid1->rowCount(), 0);
    form.UploadInfoBook(file);
    EXPECT_EQ(dialogs.messages(), QStringList{"저장된 행이 없습니다."});
    EXPECT_EQ(db.scalar("select count(*) from INFO_BOOK").toInt(), 0);
  }
  // ISBNs down to the sheet's last row beside a note far to the right: the holdings check walks every
  // column to the note, more cells than it reads, and says what to do.
  const QString far = dir.filePath("far-lines.xlsx");
  ASSERT_TRUE(HostileSheets::WriteXlsx(far, "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>no</t></is></c>"
                                            "<c r=\"B1\" t=\"inlineStr\"><is><t>ISBN</t></is></c>"
                                            "<c r=\"XFD1\" t=\"inlineStr\"><is><t>메모</t></is></c></row>"
                                            "<row r=\"1048576\"><c r=\"B1048576\"><v>9788912345678</v></c></row>"));
  TfrmExcelSearch holdings;
  dialogs.clear();
  holdings.LoadSheet(far);
  EXPECT_EQ(dialogs.messages(),
            QStringList{SheetCancelMessage(QStringLiteral("\"%1\" 엑셀 파일을 읽을 수 없습니다: 값이 있는 범위(A1:XFD1048576)가 "
                                                          "10000000셀보다 넓습니다. 아래쪽까지 채워진 수식이나 값을 지운 뒤 다시 불러오세요")
                                               .arg(far))});
  EXPECT_EQ(Filled(holdings.StringGrid1), 0);
}

TEST(BookImportSheetLoads, AFormulaFilledDownToTheLastRowAddsNoRows) {
  SqlConnection& db = BookTest::CleanDb();
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  const QString file = dir.filePath("filled.xlsx");
  // 500 lines with their ISBN and title where each window looks (the holdings check and INFO_BOOK:
  // B and E; the bibliographic upload: C and V), and a formula filled down in G.
  QStringList line(24);
  line[1] = line[2] = "9788912345678";
  line[4] = line[21] = "어린 왕자";
  line[6] = "9800";
  ASSERT_TRUE(HostileSheets::XlsxFilledDownFormula(file, QStringList(24, "제목"), line, 500, 7));
  TfrmTALVERNBook form;
  form.LoadSheet(file);
  EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
  EXPECT_EQ(form.StringGrid1->rowCount(), 500);
  EXPECT_EQ(form.Lb_ExcelTotalcount->text(), "500");

  TfrmExcelSearch holdings;
  holdings.LoadSheet(file);
  EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
  EXPECT_EQ(holdings.StringGrid1->rowCount(), 500);
  EXPECT_EQ(holdings.StringGrid1->cell(499, 6), "9800");

  form.UploadInfoBook(file);
  EXPECT_EQ(dialogs.messages(), QStringList{"end"});
  EXPECT_EQ(db.scalar("select count(*) from INFO_BOOK").toInt(), 500);
}

TEST(BookImportSheetLoads, TheHoldingsCheckFitsItsColumnsToLongTextsAtOnce) {
  BookTest::CleanDb();
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  // 2,000 rows whose first cell shares one text of 30,000 characters: just under the text limit.
  QByteArray rows = "<row r=\"1\"><c t=\"inlineStr\"><is><t>내용</t></is></c><c t=\"inlineStr\"><is><t>ISBN</t></is></c></row>";
  for (int r = 2; r <= 2001; ++r) rows += "<row><c t=\"s\"><v>0</v></c><c><v>9788912345678</v></c></row>";
  const QString file = dir.filePath("long.xlsx");
  ASSERT_TRUE(HostileSheets::WriteXlsx(file, rows, "<si><t>" + QByteArray(30000, 'a') + "</t></si>"));
  // In a child process that may take 400 MB and 20 s of processor time.
  const QString got = TestKit::InChildWithin(400, 20, [&] {
    TfrmExcelSearch holdings;
    holdings.LoadSheet(file);
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(dialogs.messages().join(u'|'))
        .arg(holdings.StringGrid1->rowCount())
        .arg(holdings.StringGrid1->cell(1999, 0).size())
        .arg(holdings.StringGrid1->columnWidth(0))
        .arg(holdings.StringGrid1->columnWidth(1) < 300);
  });
  EXPECT_EQ(got, " 2000 30000 300 1");
}

TEST(BookImportSheetLoads, AStrayFormattedCellFarBelowAddsNoRows) {
  SqlConnection& db = BookTest::CleanDb();
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  const QString file = dir.filePath("stray.xlsx");
  // The ISBN where the holdings check and INFO_BOOK look for it (B) and where the bibliographic upload
  // does (C).
  ASSERT_TRUE(HostileSheets::XlsxWithStrayCell(
      file, {{"no", "ISBN", "ISBN"}, {"1", "9788912345678", "9788912345678"}, {"2", "8912345678", "8912345678"}}));
  TfrmTALVERNBook form;
  form.LoadSheet(file);
  EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
  ASSERT_EQ(form.StringGrid1->rowCount(), 2);
  EXPECT_EQ(form.StringGrid1->cell(1, 2), "8912345678");
  EXPECT_EQ(form.Lb_ExcelTotalcount->text(), "2");

  TfrmExcelSearch holdings;
  holdings.LoadSheet(file);
  EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
  ASSERT_EQ(holdings.StringGrid1->rowCount(), 2);
  EXPECT_EQ(holdings.StringGrid1->colCount(), 3);
  EXPECT_EQ(holdings.StringGrid1->cell(1, 2), "8912345678");

  form.UploadInfoBook(file);
  EXPECT_EQ(dialogs.messages(), QStringList{"end"});
  EXPECT_EQ(form.Label2->text(), "2");
  EXPECT_EQ(db.scalar("select count(*) from INFO_BOOK").toInt(), 2);
}
