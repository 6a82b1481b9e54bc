// Two stations writing an order line's purchase attempts through the order desk's windows: station 1 lists
// the lines in its window, station 2 changes a line on its own connection, and station 1 then writes from
// what its window showed. It is asked, 아니오 ready, naming the line and what changed (아니오 writes nothing
// and keeps the clerk's entry, 예 writes it), or, for a purchase order and its cancel, refused by name.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

#include "app/RadioGroup.h"
#include "platform/Grid.h"
#include "stock/BaljuProcessMng.h"
#include "stock/BaljuProcessMngLogic.h"
#include "stock/LineSteps.h"
#include "stock/OrderprocessMng.h"
#include "stock/OrderprocessMngLogic.h"
#include "stock/PumjulMng.h"
#include "stock/PumjulMngLogic.h"
#include "stock/kumsuList.h"
#include "stock/kumsuListLogic.h"
#include "support/ScriptedDialogs.h"
#include "OrderLinesFixture.h"
#include "StockTestUtil.h"

using StockTest::AddLine;
using StockTest::LineSpec;

namespace {

const QString kList = QStringLiteral("od24-0301-100000000");
// When station 2 acts.
const QDateTime kElsewhere(QDate(2024, 3, 2), QTime(10, 0, 0));

// The question about one line, as the clerk reads it.
QString LineChanged(const QString& idx, const QString& changes) {
  return QStringLiteral("이 주문건을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: idx %1 「어린 왕자」\r\n고친 칸: %2\r\n"
                        "저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")
      .arg(idx, changes);
}

// The question before a supplier of lines whose purchase order stands is corrected, each line with its order.
QString Correction(const QString& supplier, const QStringList& lines) {
  return QStringLiteral("발주된 주문건 %1건의 발주처를 「%2」(으)로 고칩니다:\r\n%3\r\n"
                        "발주는 그대로 두고 발주처만 고칩니다(새로 발주하지 않습니다). 다른 발주처로 다시 발주하려면 먼저 "
                        "발주취소하세요.\r\n발주처를 고치시겠습니까?")
      .arg(lines.size())
      .arg(supplier, lines.join(QStringLiteral("\r\n")));
}

// A line with its order as placed elsewhere in attempt 1, 2 or 3 under 예스24.
QString PlacedLine(const QString& idx, int attempt) {
  const QString n = attempt == 1 ? QString() : QString::number(attempt);
  return QStringLiteral("idx %1 「어린 왕자」: %2발주처%3 「예스24」, %4 「2024-03-02 10:00:00」")
      .arg(idx, attempt == 1 ? QStringLiteral("발주번호 「bj240302100000000」, ") : QString(), n,
           attempt == 1 ? QStringLiteral("발주") : QStringLiteral("발주%1차").arg(attempt));
}

class AttemptWritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    station2_.reset();
    idx_.clear();
    db_ = &StockTest::CleanDb();
    LineSpec s;
    s.key = kList;
    s.listName = "하늘초 봄";
    for (int i = 0; i < 3; ++i) idx_ << AddLine(db(), s);
    StockTest::LoginAs("ofcA");
    station2_ = std::make_unique<SqlConnection>(QStringLiteral("station2"), TestDb::params());
  }
  void TearDown() override {
    delete frmPumjulMng.data();
    delete frmBaljuProcessMng.data();
  }
  SqlConnection& db() { return *db_; }
  QString Value(int line, const QString& column) { return CellText(StockTest::LineValue(db(), idx_[line], column)); }
  QStringList Questions() const {
    return dialogs_.questions();
  }
  // Station 2 places the attempt of a line as its own purchase-order window lists it now.
  void PlacedElsewhere(int line, int attempt, const QString& supplier) {
    const BaljuProcess::Placed p = BaljuProcess::PurchaseOrder(
        *station2_, LoginContext, attempt,
        {{{kList, idx_[line]}, supplier, StockTest::LoadedNow(*station2_, FormEdit::Table::PurchaseAttempts, idx_[line])}},
        kElsewhere);
    ASSERT_EQ(p.changed, 1);
  }
  TfrmBaljuProcessMng* PurchaseWindow() {
    auto* f = new TfrmBaljuProcessMng;
    frmBaljuProcessMng = f;
    f->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
    f->FormActivate();
    f->AdvColumnGrid1Click(0);
    return f;
  }

  SqlConnection* db_ = nullptr;
  std::unique_ptr<SqlConnection> station2_;
  QStringList idx_;
  ScriptedDialogs dialogs_;
  StockTest::FixedClock clock_;
};

// Station 2 records a reason, a memo and a corrected supplier for a line that station 1's reasons window
// shows; station 1's save is asked about them: 아니오 keeps station 2's and station 1's boxes, 예 writes
// station 1's, and then the window and the purchase-order grid show what was stored.
TEST_F(AttemptWritesTest, TheReasonsWindowSavesOverWhatItShowed) {
  TfrmBaljuProcessMng* orders = PurchaseWindow();
  Grid* g = orders->AdvColumnGrid2;
  using namespace BaljuProcess;
  g->setCurrentCell(1, kTitle);
  orders->N1Click();
  ASSERT_TRUE(frmPumjulMng);
  TfrmPumjulMng* reasons = frmPumjulMng;

  FormEdit::Loaded listed2 = StockTest::LoadedNow(*station2_, FormEdit::Table::PurchaseAttempts, idx_[1]);
  ASSERT_EQ(PumjulMng::SaveReason(*station2_, LoginContext, {kList, idx_[1]}, 1, 2, "출판사 확인: 절판", "예스24",
                                  listed2),
            LineSteps::Wrote::Stored);

  reasons->ComboBox1->setCurrentText("보류");
  reasons->Edit4->setText("재입고 문의");
  const QString asked = LineChanged(idx_[1], "발주처 「예스24」, 사유1 「절판」, 메모1 「출판사 확인: 절판」");
  dialogs_.answer(false);
  reasons->Button1Click();
  EXPECT_EQ(Questions(), QStringList{asked});
  EXPECT_TRUE(dialogs_.shown.back().defaultNo);
  EXPECT_TRUE(dialogs_.messages().isEmpty());
  EXPECT_EQ(Value(1, "odcause1"), "절판");
  EXPECT_EQ(Value(1, "odcausememo1"), "출판사 확인: 절판");
  EXPECT_EQ(Value(1, "odbaljucom"), "예스24");
  EXPECT_EQ(reasons->ComboBox1->currentText(), "보류");
  EXPECT_EQ(reasons->Edit4->text(), "재입고 문의");
  EXPECT_EQ(reasons->Edit1->text(), "인터파크");
  EXPECT_EQ(g->cell(1, kCause1), "");

  dialogs_.clear();
  dialogs_.answer(true);
  reasons->Button1Click();
  EXPECT_EQ(Questions(), QStringList{asked});
  EXPECT_EQ(dialogs_.lastMessage(), "사유1 메모1 업데이트!");
  EXPECT_EQ(Value(1, "odcause1"), "보류");
  EXPECT_EQ(Value(1, "odcausememo1"), "재입고 문의");
  EXPECT_EQ(Value(1, "odbaljucom"), "인터파크");
  EXPECT_EQ(g->cell(1, kCause1), "보류");
  EXPECT_EQ(g->cell(1, kMemo1), "재입고 문의");

  // Its own save asks nothing, from the reasons window or from the grid it wrote into.
  dialogs_.clear();
  reasons->Edit4->setText(" 재입고 문의, 4월 예정 ");
  reasons->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "사유1 메모1 업데이트!");
  EXPECT_EQ(reasons->Edit4->text(), "재입고 문의, 4월 예정");
  EXPECT_EQ(Value(1, "odcausememo1"), "재입고 문의, 4월 예정");
  QAbstractItemModel* m = g->model();
  ASSERT_TRUE(m->setData(m->index(1, kBaljucom), "알라딘", Qt::EditRole));
  EXPECT_EQ(dialogs_.lastMessage(), "발주처 수정");
  EXPECT_TRUE(Questions().isEmpty());
  EXPECT_EQ(Value(1, "odbaljucom"), "알라딘");
}

// A supplier of the line chosen in a line grid while the reasons window shows it: the station's own (the
// purchase-order grid, the receipt list's grid) is taken into the reasons window's box, and its save asks
// nothing and keeps it; another station's is asked about as made elsewhere, and 아니오 keeps it.
TEST_F(AttemptWritesTest, TheReasonsWindowFollowsTheStationsOwnSupplierAndAsksAboutAnothers) {
  struct Case {
    const char* name;
    std::function<void(TfrmBaljuProcessMng* orders)> choose;  // 교보문고 for attempt 1 of line 1
    bool own;
  };
  const Case cases[] = {
      {"발주관리", [](TfrmBaljuProcessMng* orders) {
         QAbstractItemModel* m = orders->AdvColumnGrid2->model();
         ASSERT_TRUE(m->setData(m->index(1, BaljuProcess::kBaljucom), "교보문고", Qt::EditRole));
       }, true},
      {"입고관리-검수", [this](TfrmBaljuProcessMng*) {
         TfrmkumsuList receipts;
         receipts.Edit1->setText("봄");
         receipts.btnOrderSearchClick();
         receipts.AdvColumnGrid1Click(0);
         Grid* g = receipts.AdvColumnGrid2;
         const int r = g->findRow(KumsuList::kIdx, idx_[1]);
         ASSERT_GE(r, 0);
         ASSERT_TRUE(g->model()->setData(g->model()->index(r, KumsuList::SupplierColumn(1)), "교보문고", Qt::EditRole));
         EXPECT_EQ(dialogs_.lastMessage(), "발주처 변경됨");
       }, true},
      {"다른 자리", [this](TfrmBaljuProcessMng*) {
         FormEdit::Loaded listed = StockTest::LoadedNow(*station2_, FormEdit::Table::PurchaseAttempts, idx_[1]);
         ASSERT_EQ(BaljuProcess::SetSupplierOfLine(*station2_, LoginContext, 1, {kList, idx_[1]}, "교보문고", kElsewhere,
                                                   listed, {}),
                   LineSteps::Wrote::Stored);
       }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    dialogs_.clear();
    TfrmBaljuProcessMng* orders = PurchaseWindow();
    orders->AdvColumnGrid2->setCurrentCell(1, BaljuProcess::kTitle);
    orders->N1Click();
    ASSERT_TRUE(frmPumjulMng);
    TfrmPumjulMng* reasons = frmPumjulMng;
    reasons->ComboBox1->setCurrentText("품절");
    reasons->Edit4->setText("재입고 문의");
    c.choose(orders);
    dialogs_.clear();
    dialogs_.answer(false);
    reasons->Button1Click();
    if (c.own) {
      EXPECT_TRUE(Questions().isEmpty()) << Questions().join(" / ").toStdString();
      EXPECT_EQ(dialogs_.lastMessage(), "사유1 메모1 업데이트!");
      EXPECT_EQ(reasons->Edit1->text(), "교보문고");
      EXPECT_EQ(Value(1, "odcause1"), "품절");
      EXPECT_EQ(Value(1, "odcausememo1"), "재입고 문의");
    } else {
      // The supplier picked elsewhere set attempt 1's time too: the attempt the reason speaks of is named whole.
      EXPECT_EQ(Questions(), QStringList{LineChanged(idx_[1], "발주처 「교보문고」, 발주 「2024-03-02 10:00:00」")});
      EXPECT_TRUE(dialogs_.messages().isEmpty());
      EXPECT_EQ(reasons->Edit1->text(), "인터파크");
      EXPECT_EQ(Value(1, "odcause1"), "");
    }
    EXPECT_EQ(Value(1, "odbaljucom"), "교보문고");
    EXPECT_EQ(orders->AdvColumnGrid2->cell(1, BaljuProcess::kBaljucom), c.own ? "교보문고" : "인터파크");
    delete frmPumjulMng.data();
    delete frmBaljuProcessMng.data();
  }
}

// A supplier the clerk typed into the reasons window, and the station's own choice of another in the grid
// meanwhile: the save asks, naming the change as this station's work, 아니오 ready; 예 writes the clerk's.
TEST_F(AttemptWritesTest, TheReasonsWindowNamesTheStationsOwnChangeOfASupplierTypedThere) {
  TfrmBaljuProcessMng* orders = PurchaseWindow();
  Grid* g = orders->AdvColumnGrid2;
  g->setCurrentCell(1, BaljuProcess::kTitle);
  orders->N1Click();
  TfrmPumjulMng* reasons = frmPumjulMng;
  reasons->Edit1->setText("반디");
  QAbstractItemModel* m = g->model();
  ASSERT_TRUE(m->setData(m->index(1, BaljuProcess::kBaljucom), "교보문고", Qt::EditRole));
  EXPECT_EQ(reasons->Edit1->text(), "반디");  // the clerk's entry stays

  dialogs_.clear();
  dialogs_.answer(false);
  reasons->Button1Click();
  const QString asked = QStringLiteral("이 주문건을(를) 불러온 뒤에 이 자리에서 한 작업으로 바뀌었습니다: idx %1 「어린 왕자」\r\n"
                                       "바뀐 칸: 발주처 「교보문고」(이 자리의 발주처 수정)\r\n"
                                       "저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")
                            .arg(idx_[1]);
  EXPECT_EQ(Questions(), QStringList{asked});
  EXPECT_TRUE(dialogs_.shown.back().defaultNo);
  EXPECT_EQ(Value(1, "odbaljucom"), "교보문고");

  dialogs_.clear();
  dialogs_.answer(true);
  reasons->Button1Click();
  EXPECT_EQ(Questions(), QStringList{asked});
  EXPECT_EQ(dialogs_.lastMessage(), "사유1 메모1 업데이트!");
  EXPECT_EQ(Value(1, "odbaljucom"), "반디");
  EXPECT_EQ(g->cell(1, BaljuProcess::kBaljucom), "반디");
}

// A supplier typed into a grid cell (or chosen from its list) of a line station 2 placed meanwhile: each
// window asks, naming the order placed, 아니오 ready; 아니오 writes nothing and the cell shows the supplier
// again, 예 writes the supplier alone: the order stays placed with its time, which the grid then shows.
// Every later correction of it asks again.
TEST_F(AttemptWritesTest, ASupplierTypedOverALinePlacedMeanwhileIsAskedAboutAsACorrectionOfTheOrder) {
  struct Window {
    QWidget* window = nullptr;
    Grid* grid = nullptr;
    int supplier = 0, time = 0;
    QStringList stored;  // what the window says after storing
  };
  struct Case {
    const char* name;
    int attempt;
    std::function<Window(int attempt)> open;
  };
  const auto orderView = [](int a) {
    auto* f = new TfrmOrderprocessMng;
    f->AdvColumnGrid1Click(0);
    using namespace OrderprocessMng;
    return Window{f, f->AdvColumnGrid2, Stock::ByAttempt(a, kBaljucom, kBaljucom2, kBaljucom3), TimeColumn(a), {"발주처 업데이트 완료!"}};
  };
  const Case cases[] = {
      {"주문현황", 1, orderView},
      {"주문현황", 3, orderView},
      {"발주관리", 2,
       [](int a) {
         auto* f = new TfrmBaljuProcessMng;
         frmBaljuProcessMng = f;
         f->FormActivate();
         f->AdvColumnGrid1Click(0);
         return Window{f, f->AdvColumnGrid2, BaljuProcess::SupplierColumn(a), BaljuProcess::TimeColumn(a), {"발주처 수정"}};
       }},
      {"입고관리-검수", 1,
       [](int a) {
         auto* f = new TfrmkumsuList;
         f->Edit1->setText("봄");
         f->btnOrderSearchClick();
         f->AdvColumnGrid1Click(0);
         return Window{f, f->AdvColumnGrid2, KumsuList::SupplierColumn(a), KumsuList::TimeColumn(a), {"발주처 변경됨"}};
       }},
      {"입고관리-검수", 2,
       [](int a) {
         auto* f = new TfrmkumsuList;
         f->Edit1->setText("봄");
         f->btnOrderSearchClick();
         f->AdvColumnGrid1Click(0);
         // A typed supplier of attempts 2 and 3 shows its statement first.
         return Window{f, f->AdvColumnGrid2, KumsuList::SupplierColumn(a), KumsuList::TimeColumn(a),
                       {Stock::AttemptSupplierStatement(a), "발주처 변경됨"}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2차").arg(c.name).arg(c.attempt).toStdString());
    SetUp();
    dialogs_.clear();
    const Window w = c.open(c.attempt);
    std::unique_ptr<QWidget> owned(w.window);
    Grid* g = w.grid;
    ASSERT_EQ(g->rowCount(), 3);
    const QString before = g->cell(0, w.supplier);
    PlacedElsewhere(0, c.attempt, "예스24");
    const QString placed = Value(0, Stock::AttemptTimeColumn(c.attempt));
    ASSERT_EQ(placed, "2024-03-02 10:00:00");
    const QString line = PlacedLine(idx_[0], c.attempt);

    QAbstractItemModel* m = g->model();
    dialogs_.answer(false);
    ASSERT_TRUE(m->setData(m->index(0, w.supplier), "교보문고", Qt::EditRole));
    EXPECT_EQ(Questions(), QStringList{Correction("교보문고", {line})});
    EXPECT_TRUE(dialogs_.shown.back().defaultNo);
    EXPECT_EQ(Value(0, Stock::AttemptSupplierColumn(c.attempt)), "예스24");
    EXPECT_EQ(Value(0, Stock::AttemptTimeColumn(c.attempt)), placed);
    EXPECT_EQ(Value(0, Stock::AttemptPlacedColumn(c.attempt)), "y");
    EXPECT_EQ(g->cell(0, w.supplier), "예스24");  // the line keeps its order's supplier: so does the cell
    EXPECT_EQ(g->cell(0, w.time), "");
    EXPECT_NE(before, "교보문고");
    QStringList shown = dialogs_.messages();
    if (c.attempt > 1 && QString(c.name) == "입고관리-검수") shown.removeFirst();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(" / ").toStdString();

    dialogs_.clear();
    dialogs_.answer(true);
    ASSERT_TRUE(m->setData(m->index(0, w.supplier), "알라딘", Qt::EditRole));
    EXPECT_EQ(Questions(), QStringList{Correction("알라딘", {line})});
    EXPECT_EQ(dialogs_.messages(), w.stored);
    EXPECT_EQ(Value(0, Stock::AttemptSupplierColumn(c.attempt)), "알라딘");
    EXPECT_EQ(Value(0, Stock::AttemptTimeColumn(c.attempt)), placed);
    EXPECT_EQ(Value(0, Stock::AttemptPlacedColumn(c.attempt)), "y");
    EXPECT_EQ(Value(0, "odbaljunum"), c.attempt == 1 ? "bj240302100000000" : "");
    EXPECT_EQ(g->cell(0, w.time), placed);

    // The order still stands: corrected again, it is asked about again, naming the supplier it has now.
    dialogs_.clear();
    dialogs_.answer(true);
    ASSERT_TRUE(m->setData(m->index(0, w.supplier), "반디", Qt::EditRole));
    EXPECT_EQ(Questions(), QStringList{Correction("반디", {QString(line).replace("예스24", "알라딘")})});
    EXPECT_EQ(Value(0, Stock::AttemptSupplierColumn(c.attempt)), "반디");
    EXPECT_EQ(Value(0, Stock::AttemptTimeColumn(c.attempt)), placed);
    dialogs_.clear();  // the statement a receipt list shows is no text of ours
  }
}

// A supplier set over ticked lines, one of which station 2 placed meanwhile: the batch writes the others and
// names that line with its order in one question; 아니오 leaves it as station 2 placed it (and its cell as it
// was), 예 writes its supplier alone (the order stays placed with its time), and so does every later batch,
// asking each time.
TEST_F(AttemptWritesTest, ASupplierSetOverTickedLinesNamesTheLinesPlacedMeanwhile) {
  struct Window {
    QWidget* window = nullptr;
    Grid* grid = nullptr;
    std::function<void()> press;  // sets 교보문고 and presses the batch button
  };
  struct Case {
    const char* name;
    int attempt;
    int supplierColumn;
    std::function<Window()> open;
    QString changes;
  };
  const Case cases[] = {
      {"주문현황", 1, OrderprocessMng::kBaljucom,
       [this] {
         auto* f = new TfrmOrderprocessMng;
         f->show();
         EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
         f->AdvColumnGrid1Click(0);
         return Window{f, f->AdvColumnGrid2, [this, f] {
                         f->cbselectbaljulist->setCurrentIndex(1);
                         f->btnbatchbaljueditClick();
                       }};
       },
       "발주번호 「bj240302100000000」, 발주처 「예스24」, 발주 「2024-03-02 10:00:00」"},
      {"발주관리", 2, BaljuProcess::kBaljucom2,
       [this] {
         auto* f = new TfrmBaljuProcessMng;
         frmBaljuProcessMng = f;
         f->show();
         EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
         f->FormActivate();
         f->AdvColumnGrid1Click(0);
         f->RadioGroup2->setItemIndex(1);
         return Window{f, f->AdvColumnGrid2, [this, f] {
                         f->Edit2->setText("교보문고");
                         f->btnbatchbaljueditClick();
                       }};
       },
       "발주처2 「예스24」, 발주2차 「2024-03-02 10:00:00」"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    dialogs_.clear();
    const Window w = c.open();
    std::unique_ptr<QWidget> owned(w.window);
    Grid* g = w.grid;
    ASSERT_EQ(g->rowCount(), 3);
    g->setAllChecked(true);
    PlacedElsewhere(1, c.attempt, "예스24");
    const QString column = Stock::AttemptSupplierColumn(c.attempt);
    const QString asked =
        Correction("교보문고", {QStringLiteral("idx %1 「어린 왕자」: %2").arg(idx_[1], c.changes)});

    const QString shown = g->cell(1, c.supplierColumn);
    dialogs_.answer(true);  // the window's own confirmation
    dialogs_.answer(false);
    w.press();
    ASSERT_EQ(Questions().size(), 2);
    EXPECT_EQ(Questions()[1], asked);
    EXPECT_TRUE(dialogs_.shown[1].defaultNo);
    EXPECT_EQ(dialogs_.lastMessage(), "발주처 업데이트 완료!\r\n3건 중 2건을 수정했습니다.");
    EXPECT_EQ(Value(0, column), "교보문고");
    EXPECT_EQ(Value(1, column), "예스24");
    EXPECT_EQ(Value(2, column), "교보문고");
    EXPECT_EQ(g->cell(0, c.supplierColumn), "교보문고");
    EXPECT_EQ(g->cell(1, c.supplierColumn), shown);

    dialogs_.clear();
    dialogs_.answer(true);
    dialogs_.answer(true);
    w.press();
    EXPECT_EQ(Questions().size(), 2);
    EXPECT_EQ(Questions().value(1), asked);
    EXPECT_EQ(dialogs_.lastMessage(), "발주처 업데이트 완료!");
    EXPECT_EQ(Value(1, column), "교보문고");
    EXPECT_EQ(Value(1, Stock::AttemptTimeColumn(c.attempt)), "2024-03-02 10:00:00");
    EXPECT_EQ(Value(1, Stock::AttemptPlacedColumn(c.attempt)), "y");
    EXPECT_EQ(g->cell(1, c.supplierColumn), "교보문고");
    // The lines not placed take the time of the batch where it writes one (발주관리); the order keeps its own.
    EXPECT_EQ(Value(0, Stock::AttemptTimeColumn(c.attempt)), c.attempt == 1 ? "" : "2024-03-05 07:08:09");

    dialogs_.clear();
    dialogs_.answer(true);
    dialogs_.answer(true);
    w.press();
    EXPECT_EQ(Questions().size(), 1);  // the confirmation alone: the order has that supplier already
    EXPECT_EQ(dialogs_.lastMessage(), "발주처 업데이트 완료!");
    EXPECT_EQ(Value(1, Stock::AttemptTimeColumn(c.attempt)), "2024-03-02 10:00:00");
  }
}

// 주문현황's batch sets the supplier alone: a line placed since under the very supplier the list showed is
// still asked about, naming its order by number and purchase time.
TEST_F(AttemptWritesTest, ASupplierSetOverALinePlacedSinceUnderTheSameSupplierIsAskedAbout) {
  db().exec("update OrderDetailMng_2 set odbaljucom = '예스24' where idx = :i", {{":i", idx_[1]}});
  auto* f = new TfrmOrderprocessMng;
  std::unique_ptr<QWidget> owned(f);
  f->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  f->AdvColumnGrid1Click(0);
  ASSERT_EQ(f->AdvColumnGrid2->rowCount(), 3);
  f->AdvColumnGrid2->setAllChecked(true);
  PlacedElsewhere(1, 1, "예스24");
  dialogs_.clear();
  dialogs_.answer(true);  // the window's own confirmation
  dialogs_.answer(false);
  f->cbselectbaljulist->setCurrentIndex(1);
  f->btnbatchbaljueditClick();
  ASSERT_EQ(Questions().size(), 2);
  EXPECT_EQ(Questions()[1], Correction("교보문고", {PlacedLine(idx_[1], 1)}));
  EXPECT_EQ(Value(1, "odbaljucom"), "예스24");
  EXPECT_EQ(Value(0, "odbaljucom"), "교보문고");
}

// A purchase order from a list read before station 2 placed, received or paid a line is refused for that
// line, by name, for every attempt; the other ticked line is placed.
TEST_F(AttemptWritesTest, APurchaseOrderOverALineChangedSinceTheListIsRefusedByName) {
  const QString taken = QStringLiteral("이미 발주된 주문건이라 처리하지 않았습니다");
  const QString changed =
      QStringLiteral("목록을 불러온 뒤에 다른 곳에서 고쳐져 처리하지 않았습니다. 다시 불러와 확인해 주세요");
  struct Case {
    const char* name;
    int attempt;
    std::function<void()> elsewhere;
    QString why;
    QString changes;
  };
  const Case cases[] = {
      {"2차 발주", 2, [this] { PlacedElsewhere(0, 2, "예스24"); }, taken,
       "발주처2 「예스24」, 발주2차 「2024-03-02 10:00:00」, 발주완료2 「y」"},
      {"3차 발주", 3, [this] { PlacedElsewhere(0, 3, "예스24"); }, taken,
       "발주처3 「예스24」, 발주3차 「2024-03-02 10:00:00」, 발주완료3 「y」"},
      {"입고", 2,
       [this] {
         station2_->exec("update OrderDetailMng_2 set odipgo = '2024-03-02 10:00:00', odipgoamount = 1 where idx = :i",
                           {{":i", idx_[0]}});
       },
       changed, "입고 「2024-03-02 10:00:00」, 입고수량 「1」"},
      {"입금", 1,
       [this] {
         station2_->exec("update OrderDetailMng_2 set odpayment = '3000', odpaymentdate = '2024-03-02 00:00:00' "
                           " where idx = :i",
                           {{":i", idx_[0]}});
       },
       changed, "입금액 「3000」, 입금일자 「2024-03-02 00:00:00」"},
  };
  using namespace BaljuProcess;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    dialogs_.clear();
    std::unique_ptr<TfrmBaljuProcessMng> orders(PurchaseWindow());
    Grid* g = orders->AdvColumnGrid2;
    orders->RadioGroup2->setItemIndex(c.attempt - 1);
    const QString before = Value(0, Stock::AttemptSupplierColumn(c.attempt));
    c.elsewhere();
    const QString stored = Value(0, Stock::AttemptSupplierColumn(c.attempt));
    for (int r : {0, 1}) {
      g->setChecked(r, true);
      g->setCell(r, SupplierColumn(c.attempt), "알라딘");
    }
    orders->AdvGlassButton3Click();
    EXPECT_EQ(dialogs_.lastMessage(),
              QStringLiteral("2 건 발주 요청건중 .\r\r--------------------------\r\r1 건 발주처리함.\r\r"
                             "1 건은 %1:\r\nidx %2 「어린 왕자」: %3\r\r")
                  .arg(c.why, idx_[0], c.changes));
    EXPECT_EQ(Value(0, Stock::AttemptSupplierColumn(c.attempt)), stored);
    EXPECT_EQ(g->cell(0, TimeColumn(c.attempt)), "");
    EXPECT_EQ(Value(1, Stock::AttemptSupplierColumn(c.attempt)), "알라딘");
    EXPECT_EQ(Value(1, Stock::AttemptTimeColumn(c.attempt)), "2024-03-05 07:08:09");
    EXPECT_EQ(g->cell(1, TimeColumn(c.attempt)), "2024-03-05 07:08:09");
    if (c.why == taken) {
      EXPECT_NE(stored, before);
    }
  }
}

// A cancel from a list read before station 2 placed the attempt leaves it placed, and says so by name; from
// the list read again it cancels.
TEST_F(AttemptWritesTest, ACancelFromAnOlderListLeavesAnAttemptPlacedSince) {
  using namespace BaljuProcess;
  for (int attempt : {1, 2, 3}) {
    SCOPED_TRACE(attempt);
    SetUp();
    dialogs_.clear();
    std::unique_ptr<TfrmBaljuProcessMng> orders(PurchaseWindow());
    Grid* g = orders->AdvColumnGrid2;
    orders->RadioGroup2->setItemIndex(attempt - 1);
    PlacedElsewhere(0, attempt, "예스24");
    g->setChecked(0, true);
    orders->AdvGlassButton5Click();
    const QString time = attempt == 1 ? QStringLiteral("발주") : QStringLiteral("발주%1차").arg(attempt);
    const QString supplier = attempt == 1 ? QStringLiteral("발주처") : QStringLiteral("발주처%1").arg(attempt);
    EXPECT_EQ(dialogs_.lastMessage(),
              QStringLiteral("1 건 발주 취소요청건중 .\r\r--------------------------\r\r0 건 발주 취소처리함.\r\r"
                             "1 건은 목록을 불러온 뒤에 다른 곳에서 고쳐져 취소하지 않았습니다. 다시 불러와 확인해 주세요:\r\n"
                             "idx %1 「어린 왕자」: %2 「예스24」, %3 「2024-03-02 10:00:00」%4, 발주완료%5 「y」\r\r")
                  .arg(idx_[0], supplier, time,
                       attempt == 1 ? QStringLiteral(", 발주번호 「bj240302100000000」") : QString(),
                       attempt == 1 ? QString() : QString::number(attempt)));
    EXPECT_EQ(Value(0, Stock::AttemptSupplierColumn(attempt)), "예스24");
    EXPECT_EQ(Value(0, Stock::AttemptTimeColumn(attempt)), "2024-03-02 10:00:00");

    orders->AdvColumnGrid1Click(0);
    EXPECT_EQ(g->cell(0, SupplierColumn(attempt)), "예스24");
    g->setChecked(0, true);
    orders->AdvGlassButton5Click();
    EXPECT_EQ(dialogs_.lastMessage(),
              "1 건 발주 취소요청건중 .\r\r--------------------------\r\r1 건 발주 취소처리함.\r\r");
    EXPECT_EQ(Value(0, Stock::AttemptSupplierColumn(attempt)), "");
    EXPECT_TRUE(StockTest::LineValue(db(), idx_[0], Stock::AttemptTimeColumn(attempt)).isNull());
  }
}

}  // namespace
