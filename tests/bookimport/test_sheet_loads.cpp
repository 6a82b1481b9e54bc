// Workbooks built to break the reader, loaded through the bibliographic upload's own routine: a
// hostile one gives the window's message with the reader's reason and no rows; a careless one gives
// its rows and no more.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>

#include "BookImportTestUtil.h"
#include "bookimport/TALVERNBook.h"
#include "platform/Grid.h"
#include "platform/SheetReader.h"
#include "support/HostileSheets.h"
#include "support/ScriptedDialogs.h"

TEST(BookImportSheetLoads, FarCellAndLongTextGiveTheMessageAndNoRows) {
  BookTest::CleanDb();
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  for (const auto& [file, error] : HostileSheets::RefusedWorkbooks(dir.path())) {
    SCOPED_TRACE(file.toStdString());
    TfrmTALVERNBook form;
    dialogs.clear();
    form.LoadSheet(file);
    EXPECT_EQ(dialogs.messages(), QStringList{SheetCancelMessage(error)});
    int filled = 0;
    for (int r = 0; r < form.StringGrid1->rowCount(); ++r) filled += !form.StringGrid1->rowIsBlank(r);
    EXPECT_EQ(filled, 0);
  }
}

TEST(BookImportSheetLoads, AStrayFormattedCellFarBelowAddsNoRows) {
  BookTest::CleanDb();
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
}
