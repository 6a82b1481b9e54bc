// Workbooks built to break the reader, loaded through the project registration's and the registration
// numbers' own routines: a hostile one gives the window's message with the reader's reason and no
// rows; a careless one gives its rows and no more.
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "BenchTestUtil.h"
#include "marc/workbench/RegNumIns.h"
#include "platform/Grid.h"
#include "platform/SheetReader.h"
#include "support/HostileSheets.h"

using namespace BenchTest;

namespace {
class SheetLoads : public Fixture {};

// Counts only rows that are not blank, so a grid that keeps an empty row still reads 0 when
// nothing was loaded; rowCount alone would count that row.
int FilledRows(const Grid* g) {
  int filled = 0;
  for (int r = 0; r < g->rowCount(); ++r) filled += !g->rowIsBlank(r);
  return filled;
}
}  // namespace

// Each refused workbook comes paired with the reader's own error, and the expected message is
// built from that error with SheetCancelMessage, so the test follows the reader's wording rather
// than a copy of it.
TEST_F(SheetLoads, ProjectSheetFarCellAndLongTextGiveTheMessageAndNoRows) {
  QTemporaryDir dir;
  for (const auto& [file, error] : HostileSheets::RefusedWorkbooks(dir.path())) {
    SCOPED_TRACE(file.toStdString());
    TfrmMarcDown* w = bench();
    w->PageControl1->setCurrentIndex(2);
    // Cleared on each pass so a message left from an earlier workbook is not taken for this one's.
    dialogs_.clear();
    dialogs_.answer(file);
    w->Button8->click();
    EXPECT_EQ(dialogs_.messages(), QStringList{SheetCancelMessage(error)});
    EXPECT_EQ(FilledRows(w->AdvStringGrid5), 0);
    // Label25 holds the count of loaded lines, which must stay 0 when the load is cancelled.
    EXPECT_EQ(w->Label25->text(), "0");
  }
}

TEST_F(SheetLoads, RegistrationNumberSheetFarCellAndLongTextGiveTheMessageAndNoRows) {
  QTemporaryDir dir;
  for (const auto& [file, error] : HostileSheets::RefusedWorkbooks(dir.path())) {
    SCOPED_TRACE(file.toStdString());
    TfrmRegNumIns form;
    dialogs_.clear();
    // A refused workbook makes LoadSheet return false, and it shows the same message as the
    // project load.
    EXPECT_FALSE(form.LoadSheet(file));
    EXPECT_EQ(dialogs_.messages(), QStringList{SheetCancelMessage(error)});
    EXPECT_EQ(FilledRows(form.AdvColumnGrid1), 0);
  }
}

TEST_F(SheetLoads, AFarCellOrAFormulaFilledDownToTheLastRowAddsNoRows) {
  QTemporaryDir dir;
  // 500 lines, and in their 가격 column a formula filled down to the sheet's last row.
  const QString filled = dir.filePath("filled.xlsx");
  // The filled-down formula reaches far below the data, yet only the 500 lines that carry values
  // may become rows.
  ASSERT_TRUE(HostileSheets::XlsxFilledDownFormula(
      filled, {"no", "ISBN", "서명", "저자", "출판사", "등록번호", "별치", "가격"},
      {"1", "9788932917245", "어린 왕자", "생텍쥐페리", "열린책들", "EM0001", "", "9800"}, 500, 8));
  QStringList files = HostileSheets::FarCellWorkbooks(dir.path());
  files.prepend(filled);
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    // For example, filled.xlsx expects 500 rows and a count label of "500", while each far-cell
    // workbook expects 0.
    const int lines = file == filled ? 500 : 0;
    TfrmMarcDown* w = bench();
    w->PageControl1->setCurrentIndex(2);
    dialogs_.clear();
    dialogs_.answer(file);
    w->Button8->click();
    EXPECT_EQ(w->Label25->text(), QString::number(lines));
    EXPECT_EQ(FilledRows(w->AdvStringGrid5), lines);

    // The same file goes through the registration numbers' form too, and both routines must agree
    // and raise no message.
    TfrmRegNumIns form;
    EXPECT_TRUE(form.LoadSheet(file));
    EXPECT_EQ(FilledRows(form.AdvColumnGrid1), lines);
    // On failure the recorded messages are joined into the output, so any unexpected message shows
    // its text.
    EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.messages().join(u'|').toStdString();
  }
}

TEST_F(SheetLoads, AStrayFormattedCellFarBelowAddsNoRows) {
  QTemporaryDir dir;
  const QString file = dir.filePath("stray.xlsx");
  ASSERT_TRUE(HostileSheets::XlsxWithStrayCell(
      file, {{"no", "ISBN", "서명", "저자", "출판사", "출판년도", "가격", "화폐단위"},
             {"1", "9788932917245", "어린 왕자", "생텍쥐페리", "열린책들", "2015", "9800", "원"},
             {"2", "8936434128", "엄마를 부탁해", "신경숙", "창비", "2008", "10000", "원"}}));
  TfrmMarcDown* w = bench();
  w->PageControl1->setCurrentIndex(2);
  dialogs_.answer(file);
  w->Button8->click();
  // Two data rows sit under the header, and the stray cell adds none; here rowCount is checked
  // exactly, not only the filled rows.
  EXPECT_EQ(w->Label25->text(), "2");
  EXPECT_EQ(w->AdvStringGrid5->rowCount(), 2);

  TfrmRegNumIns form;
  ASSERT_TRUE(form.LoadSheet(file));
  EXPECT_EQ(form.Label3->text(), "2");
  EXPECT_EQ(form.AdvColumnGrid1->rowCount(), 2);
  // Row 1 holds the second data line, so the header row is not kept in the grid.
  EXPECT_EQ(form.AdvColumnGrid1->cell(1, TfrmRegNumIns::kIsbn), "8936434128");
  EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.messages().join(u'|').toStdString();
}
