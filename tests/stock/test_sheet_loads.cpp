// Workbooks built to break the reader, loaded through the stock upload's own routine: each gives the
// window's message with the reader's reason, and the grid gets no rows.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>

#include "platform/Grid.h"
#include "platform/SheetReader.h"
#include "stock/VorevAro.h"
#include "support/HostileSheets.h"
#include "support/ScriptedDialogs.h"
#include "StockTestUtil.h"

TEST(StockSheetLoads, FarCellAndLongTextGiveTheMessageAndNoRows) {
  StockTest::CleanDb();
  StockTest::LoginAs("ofcA");
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  for (const auto& [file, error] : HostileSheets::RefusedWorkbooks(dir.path())) {
    SCOPED_TRACE(file.toStdString());
    TfrmVorevAro form;
    dialogs.clear();
    form.ReadSheet(file);
    EXPECT_EQ(dialogs.messages(), QStringList{SheetCancelMessage(error)});
    int filled = 0;
    for (int r = 0; r < form.AdvColumnGrid2->rowCount(); ++r) filled += !form.AdvColumnGrid2->rowIsBlank(r);
    EXPECT_EQ(filled, 0);
    EXPECT_TRUE(form.Label10->isHidden());
  }
}
