// Workbooks built to break the reader, loaded through the order desk's own reading routines: each
// gives the reader's reason and no rows, and a stray cell far below the lines, or a formula filled
// down beside them, adds none.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <functional>

#include "platform/Grid.h"
#include "platform/Rows.h"
#include "platform/SheetReader.h"
#include "stock/NewArrivalbookOrderLogic.h"
#include "stock/OrderMng.h"
#include "stock/OrderMngLogic.h"
#include "stock/RegBookLogic.h"
#include "stock/VorevAro.h"
#include "stock/VorevAroLogic.h"
#include "support/ChildRun.h"
#include "support/HostileSheets.h"
#include "support/ScriptedDialogs.h"
#include "support/TestKit.h"
#include "StockTestUtil.h"

namespace {
int FilledRows(const Grid* g) {
  int filled = 0;
  for (int r = 0; r < g->rowCount(); ++r) filled += !g->rowIsBlank(r);
  return filled;
}
}  // namespace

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
    EXPECT_EQ(FilledRows(form.AdvColumnGrid2), 0);
    EXPECT_TRUE(form.Label10->isHidden());
  }
  // A far cell lies outside the stock sheet's lines: none is read, and nothing is said.
  for (const QString& file : HostileSheets::FarCellWorkbooks(dir.path())) {
    SCOPED_TRACE(file.toStdString());
    TfrmVorevAro form;
    dialogs.clear();
    form.ReadSheet(file);
    EXPECT_EQ(dialogs.messages(), QStringList());
    EXPECT_EQ(FilledRows(form.AdvColumnGrid2), 0);
  }
}

TEST(StockSheetLoads, AFormulaFilledDownToTheLastRowAddsNoLinesToTheStockSheet) {
  StockTest::CleanDb();
  StockTest::LoginAs("ofcA");
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  const QString file = dir.filePath("filled.xlsx");
  ASSERT_TRUE(HostileSheets::XlsxFilledDownFormula(file, {"관리코드", "재고"}, {"A-1", "3", "", "", "", "", "9800"}, 500, 7));
  TfrmVorevAro form;
  form.ReadSheet(file);
  EXPECT_EQ(dialogs.messages(), QStringList());
  EXPECT_EQ(FilledRows(form.AdvColumnGrid2), 500);
}

// The order registration, the new-book order list and the new-books sheet, each through its own
// reading routine: a stray formatted cell far below the lines adds none, and a refused workbook gives
// the reader's reason (in the window's box, or thrown by a routine without one) and no lines.
TEST(StockSheetLoads, TheOrderAndBookSheetsStopAtTheirLastLine) {
  StockTest::CleanDb();
  StockTest::LoginAs("ofcA");
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  // Each reads the file and returns what it said ("" when nothing), setting the lines it read.
  auto thrown = [](const std::function<void()>& read) {
    const QString e = TestKit::ErrorOf(read);
    return e == "<no error>" ? QString() : e;
  };
  const struct Reader {
    const char* name;
    std::function<QString(const QString& file, int& lines)> read;
    std::function<QString(const QString& reason)> said;
  } readers[] = {
      {"order registration",
       [&](const QString& file, int& lines) {
         dialogs.clear();
         TfrmOrderMng form;
         form.ReadSheet(file);
         lines = 0;
         for (int r = 0; r < form.AdvColumnGrid1->rowCount(); ++r) lines += !form.AdvColumnGrid1->rowIsBlank(r);
         return dialogs.messages().join(u'|');
       },
       [](const QString& reason) { return SheetCancelMessage(reason); }},
      {"new-book order list",
       [&](const QString& file, int& lines) {
         Rows read;
         qint64 total = 0;
         const QString e = thrown([&] { NewArrivalbookOrder::ReadOrderSheet(file, read, total); });
         lines = static_cast<int>(read.size());
         return e;
       },
       [](const QString& reason) { return reason; }},
      {"new-books sheet",
       [&](const QString& file, int& lines) {
         lines = 0;
         return thrown([&] { RegBook::ReadBookSheet(file, [&](int n) { lines = n; }, {}); });
       },
       [](const QString& reason) { return reason; }},
  };
  // Eight columns of two lines under a title row: each routine finds the columns it reads in them.
  const QStringList title{"1", "2", "3", "4", "5", "6", "7", "8"};
  const QStringList line{"1", "9788932917245", "어린 왕자", "생텍쥐페리", "열린책들", "20150101", "9800", "1"};
  const QString stray = dir.filePath("stray.xlsx");
  ASSERT_TRUE(HostileSheets::XlsxWithStrayCell(stray, {title, line, line}));
  // 500 lines, and in their 가격 column a formula filled down to the sheet's last row.
  const QString filled = dir.filePath("filled.xlsx");
  ASSERT_TRUE(HostileSheets::XlsxFilledDownFormula(filled, title, line, 500, 7));
  const auto refused = HostileSheets::RefusedWorkbooks(dir.path());
  ASSERT_FALSE(refused.isEmpty());
  for (const Reader& reader : readers) {
    SCOPED_TRACE(reader.name);
    int lines = -1;
    EXPECT_EQ(reader.read(stray, lines), "");
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(reader.read(filled, lines), "");
    EXPECT_EQ(lines, 500);
    for (const QString& far : HostileSheets::FarCellWorkbooks(dir.path())) {
      SCOPED_TRACE(far.toStdString());
      EXPECT_EQ(reader.read(far, lines), "");
      EXPECT_EQ(lines, 0);
    }
    for (const auto& [file, reason] : refused) {
      SCOPED_TRACE(file.toStdString());
      lines = -1;
      EXPECT_EQ(reader.read(file, lines), reader.said(reason));
      EXPECT_EQ(lines, 0);
    }
  }
}

// Lists far longer than the order registration's 19 columns, the stock sheet's 18 and the new-books
// sheet's 12 allowed, but narrower: each read through its routine in a child process that may take the
// megabytes given and 60 s. The two windows hold every line as a row of texts, each column of their grid
// a text, and then the grid: about 940 and 580 MB at most.
TEST(StockSheetLoads, LongPlainListsAreReadWithinTheirMemory) {
  StockTest::CleanDb();
  StockTest::LoginAs("ofcA");
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  using HostileSheets::PlainListCell;
  const struct {
    const char* name;
    int lines, cols;
    qint64 megabytes;
    std::function<QString(const QString& file)> read;  // what was said, the lines and the last one's key
    int keyCol;                                        // of the sheet
  } readers[] = {
      {"order registration", 530000, 8, 1200,
       [&](const QString& file) {
         TfrmOrderMng form;
         form.ReadSheet(file);
         const Grid* g = form.AdvColumnGrid1;
         return QStringLiteral("%1|%2 %3")
             .arg(dialogs.messages().join(u'|'))
             .arg(g->rowCount())
             .arg(g->cell(g->rowCount() - 1, OrderMng::kTitle));
       },
       8},
      {"stock upload", 560000, 1, 800,
       [&](const QString& file) {
         TfrmVorevAro form;
         form.ReadSheet(file);
         const Grid* g = form.AdvColumnGrid2;
         return QStringLiteral("%1|%2 %3")
             .arg(dialogs.messages().join(u'|'))
             .arg(FilledRows(g))
             .arg(g->cell(g->rowCount() - 1, StockBook::kMngcode));
       },
       1},
      {"new-books sheet", 840000, 2, 300,
       [&](const QString& file) {
         int lines = 0;
         QString last;
         const QString e = TestKit::ErrorOf([&] {
           RegBook::ReadBookSheet(file, [&](int n) { lines = n; }, [&](int, const QStringList& texts) { last = texts.value(1); });
         });
         return QStringLiteral("%1|%2 %3").arg(e == "<no error>" ? QString() : e).arg(lines).arg(last);
       },
       2},
  };
  for (const auto& r : readers) {
    SCOPED_TRACE(r.name);
    const QString file = dir.filePath(QString::fromLatin1(r.name) + QStringLiteral(".xlsx"));
    ASSERT_TRUE(HostileSheets::XlsxPlainList(file, r.lines, r.cols));
    dialogs.clear();
    const QString got = TestKit::InChildWithin(r.megabytes, 60, [&] { return r.read(file); });
    EXPECT_EQ(got, QStringLiteral("|%1 %2").arg(r.lines).arg(PlainListCell(r.lines, r.keyCol)));
    QFile::remove(file);
  }
}
