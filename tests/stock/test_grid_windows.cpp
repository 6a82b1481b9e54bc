// The order desk's line grids as their windows set them up: filter drop-downs of the supplier columns
// and what the actions then act on, the search bar, the cell editors, moved columns and moved rows.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QComboBox>
#include <QPushButton>

#include "platform/Grid.h"
#include "platform/SheetReader.h"
#include "stock/BaljuProcessMng.h"
#include "stock/BaljuProcessMngLogic.h"
#include "stock/NewArrivalbook.h"
#include "stock/NewArrivalbookLogic.h"
#include "stock/OrderMng.h"
#include "stock/OrderMngLogic.h"
#include "stock/OrderprocessMng.h"
#include "stock/OrderprocessMngLogic.h"
#include "stock/Payment.h"
#include "stock/PaymentLogic.h"
#include "stock/ReleaseMng.h"
#include "stock/ReleaseMngLogic.h"
#include "stock/VorevAro.h"
#include "stock/VorevAroLogic.h"
#include "stock/kumsuList.h"
#include "stock/kumsuListLogic.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "CatalogueFixture.h"
#include "GridTestUtil.h"
#include "OrderLinesFixture.h"
#include "StockBookFixture.h"
#include "StockTestUtil.h"

using StockTest::AddLine;
using StockTest::LineSpec;

namespace {
const QString kList = QStringLiteral("od24-0301-100000000");

// One order list of five lines from four suppliers, with Hangul titles.
QStringList AddFiveLines(SqlConnection& db) {
  struct Line {
    const char* isbn;
    const char* title;
    const char* supplier;
  };
  const Line lines[] = {{"9788932917245", "채식주의자", "인터파크"},
                        {"9791162540640", "소년이 온다", "교보문고"},
                        {"9788936434120", "작별하지 않는다", "예스24"},
                        {"9788954651134", "흰", "알라딘"},
                        {"9788936433598", "소년이 온다", "인터파크"}};
  QStringList idx;
  for (const Line& l : lines) {
    LineSpec s;
    s.key = kList;
    s.listName = QStringLiteral("하늘초 봄");
    s.isbn = QString::fromUtf8(l.isbn);
    s.title = QString::fromUtf8(l.title);
    s.supplier = QString::fromUtf8(l.supplier);
    idx << AddLine(db, s);
  }
  return idx;
}

QStringList Texts(const Grid* g, int col) {
  QStringList out;
  for (int r = 0; r < g->rowCount(); ++r) out << g->cell(r, col);
  return out;
}

// The spin editor of a cell opened by F2, as a clerk opens it, its text selected; null when none opened.
QLineEdit* OpenSpinEditor(Grid* g, int row, int col) {
  g->setFocus();
  g->setCurrentCell(row, col);
  QTest::keyClick(g, Qt::Key_F2);
  auto* spin = g->findChild<QLineEdit*>(QStringLiteral("gridSpinEditor"));
  if (spin) spin->selectAll();
  return spin;
}

QString LineText(SqlConnection& db, const QString& idx, const char* column) {
  return CellText(StockTest::LineValue(db, idx, column));
}

class GridWindowsTest : public StockTest::OfficeTest {
 protected:
  ScriptedDialogs dialogs_;
  StockTest::FixedClock clock_;
};
}  // namespace

// Purchase orders: the supplier column filtered to two suppliers shows their lines alone; the purchase
// takes the ticked lines shown; "(All)" shows every line again. The search bar finds a Hangul title.
TEST_F(GridWindowsTest, PurchaseOrdersFilterBySupplierAndOrderTheTickedLinesShown) {
  using namespace BaljuProcess;
  const QStringList idx = AddFiveLines(db());
  TfrmBaljuProcessMng form;
  frmBaljuProcessMng = &form;
  form.resize(1280, 800);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.FormActivate();
  form.AdvColumnGrid1Click(0);
  Grid* g = form.AdvColumnGrid2;
  ASSERT_EQ(g->rowCount(), 5);
  EXPECT_EQ(g->columnEditor(kBaljucom2), Grid::Editor::List);
  g->toggleAllChecked();  // every line ticked, as the title box does

  QListWidget* list = StockTest::OpenFilter(g, kBaljucom);
  ASSERT_TRUE(list);
  // The supplier names of the lines, read as the window opened.
  EXPECT_EQ(list->count(), 5);
  EXPECT_EQ(list->item(0)->text(), "(All)");
  ASSERT_TRUE(StockTest::ClickEntry(list, "교보문고"));
  ASSERT_TRUE(StockTest::ClickEntry(list, "인터파크"));
  EXPECT_EQ(Texts(g, kBaljucom), QStringList({"인터파크", "교보문고", "인터파크"}));
  EXPECT_EQ(Texts(g, kIdx), QStringList({idx[0], idx[1], idx[4]}));
  StockTest::SaveWithPopup(&form, list->window(), "TfrmBaljuProcessMng-filter");
  list->window()->close();

  // The purchase takes the ticked lines shown, not the ticked lines filtered out.
  form.AdvGlassButton3Click();
  EXPECT_EQ(dialogs_.lastMessage(), "3 건 발주 요청건중 .\r\r--------------------------\r\r3 건 발주처리함.\r\r");
  for (int i : {0, 1, 4}) EXPECT_EQ(LineText(db(), idx[i], "odbaljunum"), "bj240305070809045") << i;
  for (int i : {2, 3}) EXPECT_EQ(LineText(db(), idx[i], "odbaljunum"), "") << i;

  list = StockTest::OpenFilter(g, kBaljucom);
  ASSERT_TRUE(list);
  ASSERT_TRUE(StockTest::ClickEntry(list, "(All)"));
  list->window()->close();
  EXPECT_EQ(g->rowCount(), 5);
  EXPECT_EQ(Texts(g, kBalju), QStringList({"2024-03-05 07:08:09", "2024-03-05 07:08:09", "", "", "2024-03-05 07:08:09"}));
  EXPECT_EQ(g->checkedCount(), 5);  // the lines filtered out kept their ticks

  // The search bar under the lines finds the next line of a Hangul title.
  QWidget* footer = g->searchFooter();
  ASSERT_TRUE(footer);
  auto* text = footer->findChild<QLineEdit*>(QStringLiteral("gridSearchText"));
  ASSERT_TRUE(text);
  g->setCurrentCell(0, kNo);
  text->setFocus();
  StockTest::TypeText(text, QStringLiteral("소년이"));
  EXPECT_EQ(g->currentRowIndex(), 1);
  EXPECT_EQ(g->currentCol(), kTitle);
  QTest::mouseClick(footer->findChild<QToolButton*>(QStringLiteral("gridSearchNext")), Qt::LeftButton);
  EXPECT_EQ(g->currentRowIndex(), 4);
  EXPECT_EQ(g->cell(g->currentRowIndex(), kIsbn), "9788936433598");
  TestKit::SavePicture(&form, "TfrmBaljuProcessMng-search");
}

// Receipt: the supplier filter of column 4, the batch receipt of the ticked lines shown, and the spin
// cell of the received copies.
TEST_F(GridWindowsTest, ReceiptFiltersBySupplierAndCountsCopiesInASpinCell) {
  using namespace KumsuList;
  const QStringList idx = AddFiveLines(db());
  TfrmkumsuList form;
  frmkumsuList = &form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.Edit1->setText("봄");
  form.btnOrderSearchClick();
  form.AdvColumnGrid1Click(0);
  Grid* g = form.AdvColumnGrid2;
  ASSERT_EQ(g->rowCount(), 5);
  // The list of column 4: the stored suppliers (none here) and those of the lines.
  EXPECT_EQ(g->filterChoices(kBaljucom), QStringList({"교보문고", "알라딘", "예스24", "인터파크"}));
  g->setFilter(kBaljucom, {"알라딘", "예스24"});
  ASSERT_EQ(Texts(g, kIdx), QStringList({idx[2], idx[3]}));
  g->setAllChecked(true);
  g->setFilter(kBaljucom, {"알라딘"});
  dialogs_.answer(true);
  form.AdvGlassButton1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "일괄입고 1 건 처리 완료!");
  EXPECT_FALSE(StockTest::LineValue(db(), idx[3], "odipgo").isNull());
  EXPECT_TRUE(StockTest::LineValue(db(), idx[2], "odipgo").isNull());  // ticked, but not shown

  // Letters do not go into the received copies.
  EXPECT_EQ(g->columnEditor(kIpgoAmount), Grid::Editor::Spin);
  EXPECT_EQ(g->columnEditor(kTitle), Grid::Editor::Memo);
  EXPECT_EQ(g->columnEditor(kEmergency), Grid::Editor::List);
  EXPECT_EQ(g->columnEditor(kIdx), Grid::Editor::ReadOnly);
  QLineEdit* spin = OpenSpinEditor(g, 0, kIpgoAmount);
  ASSERT_TRUE(spin);
  dialogs_.clear();
  QTest::keyClicks(spin, "x");
  EXPECT_EQ(dialogs_.messages(), QStringList({"입고수량 칸에는 숫자만 넣을 수 있습니다."}));
  QTest::keyClick(spin, Qt::Key_Up);
  ASSERT_TRUE(g->commitEdit());
  EXPECT_EQ(g->cell(0, kIpgoAmount), "2");
}

// Release: the export writes the lines shown, and the batch releases the copies typed in the spin cell.
TEST_F(GridWindowsTest, ReleaseExportsTheLinesShownAndReleasesTheTypedCopies) {
  using namespace ReleaseMng;
  const QStringList idx = AddFiveLines(db());
  TfrmReleaseMng form;
  frmReleaseMng = &form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.Edit1->setText("봄");
  form.btnOrderSearchClick();
  form.AdvColumnGrid1Click(0);
  Grid* g = form.AdvColumnGrid2;
  ASSERT_EQ(g->rowCount(), 5);
  EXPECT_TRUE(g->searchFooter());
  EXPECT_EQ(g->columnEditor(kChulgoAmount), Grid::Editor::Spin);
  for (int c : {kBaljucom, kBaljucom2, kBaljucom3}) EXPECT_TRUE(g->hasColumnFilter(c)) << c;
  QListWidget* list = StockTest::OpenFilter(g, kBaljucom);
  ASSERT_TRUE(list);
  ASSERT_TRUE(StockTest::ClickEntry(list, "인터파크"));
  list->window()->close();
  ASSERT_EQ(Texts(g, kIdx), QStringList({idx[0], idx[4]}));

  QTemporaryDir dir;
  dialogs_.answer(dir.filePath("출고"));
  form.AdvGlassButton2Click();
  const SheetReader sheet(dir.filePath("출고.xls"));
  EXPECT_EQ(sheet.rowCount(), 3);
  EXPECT_EQ(sheet.cell(3, kIsbn + 1), "9788936433598");

  g->setChecked(1, true);
  QLineEdit* spin = OpenSpinEditor(g, 1, kChulgoAmount);
  ASSERT_TRUE(spin);
  QTest::keyClicks(spin, "3");
  QTest::mouseClick(form.AdvGlassButton1, Qt::LeftButton);  // the open cell goes in first
  EXPECT_EQ(dialogs_.lastMessage(), "1 건 출고.");
  EXPECT_EQ(LineText(db(), idx[4], "odchulgoamount"), "3");
  EXPECT_TRUE(StockTest::LineValue(db(), idx[0], "odchulgo").isNull());
}

// Order processing: the title cell's box ticks no line; the supplier columns filter by the design's
// list while their cells take typed text; the batch supplier edit takes the ticked lines shown.
TEST_F(GridWindowsTest, OrderProcessingFiltersByTheDesignListAndItsTitleBoxTicksNothing) {
  using namespace OrderprocessMng;
  const QStringList idx = AddFiveLines(db());
  TfrmOrderprocessMng form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.AdvColumnGrid1Click(0);
  Grid* g = form.AdvColumnGrid2;
  ASSERT_EQ(g->rowCount(), 5);
  QTest::mouseClick(g->horizontalHeader()->viewport(), Qt::LeftButton, {},
                    QPoint(g->horizontalHeader()->sectionViewportPosition(0) + 8, g->horizontalHeader()->height() / 2));
  EXPECT_TRUE(g->isTitleBoxChecked());
  EXPECT_EQ(g->checkedCount(), 0);
  EXPECT_EQ(g->columnEditor(kBaljucom), Grid::Editor::Text);
  EXPECT_TRUE(g->columnItems(kBaljucom).isEmpty());  // typed, not picked
  EXPECT_EQ(g->filterChoices(kBaljucom2).size(), 11);
  EXPECT_EQ(g->columnEditor(kAmount), Grid::Editor::Spin);
  EXPECT_EQ(g->columnEditor(kPrice), Grid::Editor::Number);

  g->setAllChecked(true);
  g->setFilter(kBaljucom, {"교보문고", "예스24"});
  form.cbselectbaljulist->setCurrentIndex(3);  // 알라딘
  dialogs_.answer(true);
  form.btnbatchbaljueditClick();
  EXPECT_EQ(dialogs_.lastMessage(), "발주처 업데이트 완료!");
  for (int i : {1, 2}) EXPECT_EQ(LineText(db(), idx[i], "odbaljucom"), "알라딘") << i;
  for (int i : {0, 4}) EXPECT_EQ(LineText(db(), idx[i], "odbaljucom"), "인터파크") << i;
}

// Payments: the detail grid's editors and filters as its column table sets them.
TEST_F(GridWindowsTest, PaymentLinesPickSuppliersAndCountCopies) {
  using namespace OrderprocessMng;
  TfrmPayment form;
  Grid* g = form.AdvColumnGrid2;
  for (int c : {kBaljucom, kBaljucom2, kBaljucom3}) {
    EXPECT_EQ(g->columnEditor(c), Grid::Editor::List) << c;
    EXPECT_TRUE(g->hasColumnFilter(c)) << c;
    EXPECT_EQ(g->filterChoices(c), g->columnItems(c)) << c;
  }
  EXPECT_EQ(g->columnEditor(kEmergency), Grid::Editor::List);
  EXPECT_EQ(g->columnEditor(kPrice), Grid::Editor::Number);
  EXPECT_EQ(g->columnEditor(kAmount), Grid::Editor::Spin);
  EXPECT_EQ(g->columnEditor(Payment::kPayment), Grid::Editor::ReadOnly);
}

// Stock: a column dragged by its title still exports under its own title; the upload still reads it
// by its number.
TEST_F(GridWindowsTest, StockColumnDraggedStillExportsUnderItsOwnTitle) {
  using namespace StockBook;
  StockTest::StockSpec s;
  s.stock = 3;
  StockTest::AddStock(db(), s);
  TfrmVorevAro form;
  frmVorevAro = &form;
  form.resize(1200, 700);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.Button2Click();
  Grid* g = form.AdvColumnGrid2;
  ASSERT_EQ(g->rowCount(), 1);
  ASSERT_TRUE(g->searchFooter());
  // "도서명" dragged by its title in front of "재고번호".
  QHeaderView* h = g->horizontalHeader();
  QWidget* vp = h->viewport();
  const QPoint from(h->sectionViewportPosition(kTitle) + h->sectionSize(kTitle) / 2, h->height() / 2);
  const QPoint to(h->sectionViewportPosition(kMngcode) + 3, h->height() / 2);
  TestKit::DragTo(vp, from, to, 10);
  ASSERT_EQ(h->visualIndex(kTitle), kMngcode);
  EXPECT_EQ(g->cell(0, kTitle), "어린 왕자");
  EXPECT_EQ(g->cell(0, kMngcode), "A-0001");

  QTemporaryDir dir;
  dialogs_.answer(dir.filePath("재고"));
  form.AdvGlassButton2Click();
  const SheetReader sheet(dir.filePath("재고.xls"));
  EXPECT_EQ(sheet.cell(1, kMngcode + 1), "도서명");
  EXPECT_EQ(sheet.cell(2, kMngcode + 1), "어린 왕자");
  EXPECT_EQ(sheet.cell(1, kMngcode + 2), "재고번호");
  EXPECT_EQ(sheet.cell(2, kMngcode + 2), "A-0001");  // written as text, as the stock number column is
  EXPECT_EQ(sheet.cell(1, kIsbn + 1), "ISBN13");
  EXPECT_EQ(sheet.cell(2, kIsbn + 1), "9788932917245");
  TestKit::SavePicture(&form, "TfrmVorevAro-moved");
}

// New-book catalogue: a row dragged by its number keeps its book, and the ticked export follows the
// order shown.
TEST_F(GridWindowsTest, CatalogueRowDraggedKeepsItsBook) {
  using namespace NewArrivalbook;
  SqlConnection& db = StockTest::CleanCatalogue();
  const char* titles[] = {"봄 그림책", "여름 동화", "가을 시집"};
  for (int i = 0; i < 3; ++i) {
    StockTest::BookSpec b;
    b.title = QString::fromUtf8(titles[i]);
    b.isbn = QStringLiteral("978890000001%1").arg(i);
    b.pubdate = QStringLiteral("2024030%1").arg(3 - i);  // newest first: the order above
    StockTest::AddBook(db, b);
  }
  TfrmNewArrivalbook form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.Button1Click();
  Grid* g = form.AdvColumnGrid1;
  ASSERT_EQ(Texts(g, kTitle), QStringList({"봄 그림책", "여름 동화", "가을 시집"}));
  g->setChecked(0, true);
  g->setChecked(2, true);

  // Row 3 taken by its number and let go above row 1.
  QWidget* vp = g->viewport();
  const QPoint from = g->visualRect(g->model()->index(2, kNo)).center();
  const QPoint to = g->visualRect(g->model()->index(0, kNo)).center() - QPoint(0, 3);
  TestKit::DragTo(vp, from, to);
  EXPECT_EQ(Texts(g, kTitle), QStringList({"가을 시집", "봄 그림책", "여름 동화"}));
  EXPECT_EQ(Texts(g, kIsbn), QStringList({"9788900000012", "9788900000010", "9788900000011"}));
  EXPECT_EQ(Texts(g, kNo), QStringList({"1", "2", "3"}));
  EXPECT_EQ(g->checkedRows(), QList<int>({0, 1}));

  const QString file = TestKit::TempDir() + "/옮긴목록.xlsx";
  form.ExportTicked(file);
  const SheetReader sheet(file);
  ASSERT_EQ(sheet.lastRow(), 3);
  EXPECT_EQ(sheet.cell(2, 3), "가을 시집");
  EXPECT_EQ(sheet.cell(2, 1), "1");
  EXPECT_EQ(sheet.cell(3, 3), "봄 그림책");
}

// Order registration: the supplier filter of column 5; the save and the delete take the ticked lines
// shown, and the lines filtered out stay in the grid.
TEST_F(GridWindowsTest, OrderRegistrationSavesAndDeletesTheTickedLinesShown) {
  using namespace OrderMng;
  TfrmOrderMng form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.FormActivate();
  Grid* g = form.AdvColumnGrid1;
  EXPECT_TRUE(g->searchFooter());
  EXPECT_TRUE(g->hasColumnFilter(kBaljucom));
  EXPECT_EQ(g->columnEditor(kBaljucom), Grid::Editor::List);
  form.ReadSheet(TestDb::sourcePath(QStringLiteral("tests/fixtures/stock/order_sheet.xlsx")));
  ASSERT_EQ(g->rowCount(), 5);
  const QStringList suppliers = {"교보문고", "알라딘", "교보문고", "알라딘", "예스24"};
  for (int r = 0; r < 5; ++r) g->setCell(r, kBaljucom, suppliers[r]);
  g->toggleAllChecked();
  g->setFilter(kBaljucom, {"교보문고"});
  form.Edit1->setText("필터 주문");
  form.btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "저장완료!");
  EXPECT_EQ(db().scalar("select count(*) from OrderDetailMng_2").toInt(), 2);
  EXPECT_EQ(db().scalar("select count(*) from OrderDetailMng_2 where odbaljucom <> '교보문고'").toInt(), 0);

  // The saved lines found again; those of one supplier deleted, the others still listed.
  form.edOrderName->setText("필터 주문");
  form.AdvGlassButton1Click();
  ASSERT_EQ(g->rowCount(), 2);
  g->setCell(1, kBaljucom, "알라딘");
  g->setFilter(kBaljucom, {"교보문고"});
  g->toggleAllChecked();
  form.AdvGlassButton2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "1 건 삭제.");
  EXPECT_EQ(g->rowCount(), 0);
  g->clearFilter();
  EXPECT_EQ(g->rowCount(), 1);
  EXPECT_EQ(g->cell(0, kBaljucom), "알라딘");
  EXPECT_EQ(db().scalar("select count(*) from OrderDetailMng_2").toInt(), 1);
}
