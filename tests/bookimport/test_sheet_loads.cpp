// Workbooks built to break the reader, loaded through the bibliographic upload's own routine, the
// holdings check's and the direct upload into INFO_BOOK: a hostile one gives the window's message with
// the reader's reason and no rows; a careless one gives its rows and no more.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>

#include "BookImportTestUtil.h"
#include "bookimport/ExcelSearch.h"
#include "bookimport/BookImportShared.h"
#include "bookimport/TALVERNBook.h"
#include "bookimport/TALVERNBookLogic.h"
#include "app/RadioGroup.h"
#include "platform/Grid.h"
#include "platform/SheetFormat.h"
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
  // column to the note, more cells than it reads, and says to clear the note.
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
                                                          "10000000셀보다 넓습니다. XFD1 셀처럼 오른쪽 멀리 떨어진 값을 지운 뒤 다시 불러오세요")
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

TEST(BookImportSheetLoads, LongPlainListsLoadWithinTheirMemory) {
  // Lists far longer than a window's hundred (or 117, or 27) columns allowed, but of ten or twenty
  // columns: each loaded in a child process that may take the megabytes given and 60 s. The grid
  // keeps a slot for each of its 101 (or 118) columns in every row: most of what 300,000 rows take
  // (about 850 MB of data at the peak for the longer list).
  BookTest::CleanDb();
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  const struct {
    int lines, cols, layout;
    qint64 megabytes;
  } lists[] = {{120000, 10, TALVERNBook::kKormarc, 400}, {300000, 20, TALVERNBook::kUsmarc, 1200}};
  for (const auto& l : lists) {
    SCOPED_TRACE(QStringLiteral("%1 x %2, layout %3").arg(l.lines).arg(l.cols).arg(l.layout).toStdString());
    const QString file = dir.filePath(QStringLiteral("list-%1-%2.xlsx").arg(l.lines).arg(l.cols));
    ASSERT_TRUE(HostileSheets::XlsxPlainList(file, l.lines, l.cols));
    TfrmTALVERNBook form;
    form.RadioGroup1->item(l.layout)->click();
    const QString got = TestKit::InChildWithin(l.megabytes, 60, [&] {
      dialogs.clear();
      form.LoadSheet(file);
      const int last = form.StringGrid1->rowCount() - 1;
      return QStringLiteral("%1|%2 %3 %4 %5")
          .arg(dialogs.messages().join(u'|'))
          .arg(form.StringGrid1->rowCount())
          .arg(form.Lb_ExcelTotalcount->text(), form.StringGrid1->cell(last, 2), form.StringGrid1->cell(last, l.cols - 1));
    });
    EXPECT_EQ(got, QStringLiteral("|%1 %1 %2 %3")
                       .arg(l.lines)
                       .arg(HostileSheets::PlainListCell(l.lines, 3), HostileSheets::PlainListCell(l.lines, l.cols)));
  }
  // The direct upload into INFO_BOOK takes its lines by 27 columns: 400,000 lines of two.
  const QString file = dir.filePath("list-400000.xlsx");
  ASSERT_TRUE(HostileSheets::XlsxPlainList(file, 400000, 2));
  const QString got = TestKit::InChildWithin(300, 60, [&] { return QString::number(TALVERNBook::InfoBookSheetRows(SheetReader(file))); });
  EXPECT_EQ(got, "400001");
}

TEST(BookImportSheetLoads, TheHoldingsCheckFitsItsColumnsToTextsCostlyToLayOutAtOnce) {
  // 1,000 rows of 256 columns, each cell "a" and 255 combining accents: measured whole, the fit took a
  // minute. In a child process that may take 400 MB and 20 s of processor time.
  BookTest::CleanDb();
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  QString accents(256, QChar(0x0301));
  accents[0] = u'a';
  // Every cell named by its address, as Excel writes them (and packed as loosely).
  QByteArray rows;
  for (int r = 1; r <= 1001; ++r) {
    rows += "<row r=\"" + QByteArray::number(r) + "\">";
    for (int c = 0; c < 256; ++c)
      rows += "<c r=\"" + SheetFormat::columnName(c).toLatin1() + QByteArray::number(r) + "\" t=\"s\"><v>0</v></c>";
    rows += "</row>";
  }
  const QString file = dir.filePath("accents.xlsx");
  ASSERT_TRUE(HostileSheets::WriteXlsx(file, rows, "<si><t>" + accents.toUtf8() + "</t></si>"));
  const QString got = TestKit::InChildWithin(400, 20, [&] {
    TfrmExcelSearch holdings;
    holdings.LoadSheet(file);
    return QStringLiteral("%1 %2 %3 %4")
        .arg(dialogs.messages().join(u'|'))
        .arg(holdings.StringGrid1->rowCount())
        .arg(holdings.StringGrid1->colCount())
        .arg(holdings.StringGrid1->cell(999, 255) == accents);
  });
  EXPECT_EQ(got, " 1000 256 1");

  // What the fit measures in all is bounded, however many rows and columns it is given; a small list
  // is measured whole, and its columns fit their widest text wherever it stands.
  Grid grid(nullptr);
  grid.setColumns(QStringList(256, accents));
  grid.setRowCount(1000);
  for (int r = 0; r < 1000; ++r)
    for (int c = 0; c < 256; ++c) grid.setCell(r, c, accents);
  EXPECT_LE(FitColumns(&grid, 60, 300), qint64(1) << 18);
  Grid small(nullptr);
  small.setColumns({"ISBN", "서명"});
  small.setRowCount(1000);
  for (int r = 0; r < 1000; ++r) small.setCells(r, 0, {"9788912345678", r == 900 ? QString(30, u'가') : "책"});
  const qint64 measured = FitColumns(&small, 10, 3000);
  EXPECT_EQ(measured, 1000 * 13 + 999 + 30 + 4 + 2);
  const QFontMetrics fm(small.font());
  EXPECT_GT(small.columnWidth(1), fm.horizontalAdvance(QString(30, u'가')));
  EXPECT_LT(small.columnWidth(0), small.columnWidth(1));
}
