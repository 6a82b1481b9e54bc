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
}

TEST(BookImportSheetLoads, AStrayFormattedCellFarBelowAddsNoRows) {
  SqlConnection& db = BookTest::CleanDb();
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  const QString file = dir.filePath("stray.xlsx");
  ASSERT_TRUE(HostileSheets::XlsxWithStrayCell(file, {{"no", "", "ISBN"}, {"1", "", "9788912345678"}, {"2", "", "8912345678"}}));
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
