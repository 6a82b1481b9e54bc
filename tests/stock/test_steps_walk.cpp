// Every command over an order line goes over the steps it builds on. The walk lists seven lines of one
// order list in a command's window; then, on each of six of them, one step is done since (attempt 1, 2 or 3,
// the receipt, the release, the payment), at another station (its own connection) or at this station in
// another window; the seventh is left as listed. The command is pressed over them. A line whose step the
// command builds on is passed over, or asked about by name and answered 아니오: nothing is stored over it.
// The others are done, and the step done since is kept. What each command builds on is stated here, row by
// row, as the clerk meets it; the table the commands read (stock/LineSteps) must agree with it, or the walk
// fails.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <utility>

#include "app/RadioGroup.h"
#include "platform/Grid.h"
#include "stock/BaljuProcessMng.h"
#include "stock/BaljuProcessMngLogic.h"
#include "stock/Chulgo.h"
#include "stock/Chulgo2.h"
#include "stock/EditBookInfo.h"
#include "stock/IpGo.h"
#include "stock/LineSteps.h"
#include "stock/OrderMng.h"
#include "stock/OrderMngLogic.h"
#include "stock/OrderprocessMng.h"
#include "stock/OrderprocessMngLogic.h"
#include "stock/Payment.h"
#include "stock/PaymentLogic.h"
#include "stock/PumjulMng.h"
#include "stock/ReceiptLogic.h"
#include "stock/ReleaseMng.h"
#include "stock/ReleaseMngLogic.h"
#include "stock/VorevAro.h"
#include "stock/VorevAroLogic.h"
#include "stock/kumsuList.h"
#include "stock/kumsuListLogic.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPrinting.h"
#include "OrderLinesFixture.h"
#include "ReceiptFixture.h"
#include "StockTestUtil.h"

namespace {

using LineSteps::Command;
using LineSteps::Step;
using LineSteps::Steps;

const QString kList = QStringLiteral("od24-0301-100000000");
const QString kBook = QStringLiteral("9788932917245");
// When the steps since the list are done; the commands are pressed at the fixed clock's time.
const QDateTime kSince(QDate(2024, 3, 5), QTime(9, 30, 0));
const QString kPressed = QStringLiteral("2024-03-05 07:08:09");
// When attempt 1 of every line was placed, before the list; and when a reopened line's order was paid.
const QString kPlacedBefore = QStringLiteral("2024-03-01 10:00:00");
const QString kPaidBefore = QStringLiteral("2024-03-02 00:00:00");
constexpr int kLines = 7;  // a line for each step done since, and one left as listed

enum class Where { Elsewhere, Here };
// How the lines stand when the list is read.
enum class Shape {
  Placed,    // attempt 1 placed under a purchase-order number of its own
  Received,  // placed, and received with a copy from the shelf
  Released,  // placed, and released (a book the release window hands over unreceived)
  OneOrder,  // attempt 1 placed, every line under one purchase-order number
  // Attempt 1 placed under a number of its own, paid and cancelled: the line keeps the number and the payment
  // of the order it was on, and its attempt 1 is open.
  Reopened,
};

// The boxes of the walk: each question about a change since the list, or naming a line whose step the
// command builds on was done since (a correction of an order placed since), is answered 아니오; a command's
// own confirmation, and a correction of an order the list showed, 예.
class WalkDialogs : public ScriptedDialogs {
 public:
  bool question(const QString& text, const QString& caption, Dialogs::Default def) override {
    answers.push_front(!Since(text));
    return ScriptedDialogs::question(text, caption, def);
  }
  bool questionOkCancel(const QString& text, const QString& caption, Dialogs::Default def) override {
    answers.push_front(!Since(text));
    return ScriptedDialogs::questionOkCancel(text, caption, def);
  }
  QStringList texts() const {
    QStringList t;
    for (const Shown& s : shown) t << s.text;
    return t;
  }
  QStringList changedLines;  // the lines named "idx 7 「…」" whose step the command builds on was done since

 private:
  bool Since(const QString& text) const {
    if (text.contains(QStringLiteral("불러온 뒤에"))) return true;
    for (const QString& line : changedLines)
      if (text.contains(line)) return true;
    return false;
  }
};

class StepsWalkTest;

// One command as the walk drives it: the steps it builds on, as the clerk meets them, and its window.
struct Driver {
  Command command;
  int attempt;
  Steps buildsOn;
  Shape shape;
  std::function<void(StepsWalkTest&)> list;  // opens the command's windows and lists the lines
  std::function<void(StepsWalkTest&)> press;  // the command over every line
  // What a line the command did holds (its columns by name, as text).
  std::function<void(StepsWalkTest&, const QHash<QString, QString>& line)> done;
  int stockPerLine = 0;  // what the command does to the shelf's count for each line it does
  int stockOnce = 0;     // and once for the press
  // A receipt done since leaves the shelf as it is (the delete refuses a line holding shelf copies first).
  bool receiptKeepsStock = false;
  int alsoPlaced = 0;  // attempt 2 or 3, placed too (under 예스24) before the list
};

class StepsWalkTest : public ::testing::Test {
 public:
  void Start(const Driver& d) {
    Clear();
    db_ = &StockTest::CleanDb();
    StockTest::LoginAs("ofcA");
    station2_ = std::make_unique<SqlConnection>(QStringLiteral("station2"), TestDb::params());
    idx_.clear();
    StockTest::LineSpec s;
    s.key = kList;
    s.listName = "하늘초 봄";
    s.isbn = kBook;
    for (int i = 0; i < kLines; ++i) {
      idx_ << StockTest::AddLine(db(), s);
      db().exec("update OrderDetailMng_2 set odbaljunum = :n, odbalju = :t, odbaljuplaced = 'y' where idx = :i",
                {{":n", Number(d.shape == Shape::OneOrder ? 0 : i)}, {":t", kPlacedBefore}, {":i", idx_[i]}});
    }
    if (d.shape == Shape::Reopened)
      db().exec("update OrderDetailMng_2 set odbaljucom = '', odbalju = NULL, odbaljuplaced = '', odpayment = '9800', "
                " odpaymentdate = :paid",
                {{":paid", kPaidBefore}});
    if (d.alsoPlaced)
      db().exec(QStringLiteral("update OrderDetailMng_2 set %1 = '예스24', %2 = :t, %3 = 'y'")
                    .arg(Stock::AttemptSupplierColumn(d.alsoPlaced), Stock::AttemptTimeColumn(d.alsoPlaced),
                         Stock::AttemptPlacedColumn(d.alsoPlaced)),
                {{":t", kPlacedBefore}});
    int shelf = 10;
    if (d.shape == Shape::Received) {
      db().exec("update OrderDetailMng_2 set odipgo = '2024-03-02 10:00:00', odipgoamount = 1, odipgostock = 1");
      shelf -= kLines;
    }
    if (d.shape == Shape::Released)
      db().exec("update OrderDetailMng_2 set odchulgo = '2024-03-03 10:00:00', odchulgoamount = 1");
    stock_ = StockTest::AddStock(db(), "ofcA", kBook, shelf, "A-0001");
    shape_ = d.shape;
    receiptKeeps_ = d.receiptKeepsStock;
    dialogs_.clear();
  }
  void TearDown() override { Clear(); }
  void Clear() {
    for (QWidget* w : std::initializer_list<QWidget*>{frmIpGo.data(), frmChulgo2.data(), frmChulgo.data(),
                                                      frmPumjulMng.data(), frmEditBookInfo.data()})
      delete w;
    delete frmkumsuList.data();
    delete frmReleaseMng.data();
    delete frmBaljuProcessMng.data();
    delete frmVorevAro.data();
    delete frmPayment.data();
    orders_.reset();
    view_.reset();
    station2_.reset();
  }
  SqlConnection& db() { return *db_; }
  SqlConnection& At(Where w) { return w == Where::Here ? db() : *station2_; }
  Stock::LineRef Ref(int line) const { return {kList, idx_[line]}; }
  QString Number(int line) const { return QStringLiteral("bj24030110000000%1").arg(line); }
  QString Named(int line) const { return QStringLiteral("idx %1 「어린 왕자」").arg(idx_[line]); }
  void FreeClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // The line's columns as stored (empty when it is gone): its purchase attempts and steps, and the rest a
  // command of the walk writes.
  QHash<QString, QString> Stored(int line) {
    QStringList columns = FormEdit::Columns(FormEdit::Table::PurchaseAttempts);
    columns << "odipgostock" << "odtitle";
    QHash<QString, QString> out;
    const Rows rows = db().rows("select " + columns.join(", ") + " from OrderDetailMng_2 where idx = :i",
                                {{":i", idx_[line]}});
    if (rows.isEmpty()) return out;
    for (int c = 0; c < columns.size(); ++c) out.insert(columns[c], rows[0].value(c));
    return out;
  }

  // The step done on the line since the list, through the routine its window calls, at the station.
  void Since(Where w, int line, Step step) {
    SqlConnection& c = At(w);
    const Stock::ListedLine listed = StockTest::ListedNow(c, Ref(line));
    switch (step) {
      case Step::Attempt1:
      case Step::Attempt2:
      case Step::Attempt3: {
        // An attempt placed before the list is cancelled since; an open one placed since.
        const int a = step == Step::Attempt1 ? 1 : step == Step::Attempt2 ? 2 : 3;
        if (CellText(StockTest::LineValue(c, idx_[line], Stock::AttemptPlacedColumn(a))) == "y") {
          ASSERT_EQ(BaljuProcess::CancelOrder(c, LoginContext, a, {listed}).done, 1);
        } else {
          ASSERT_EQ(BaljuProcess::PurchaseOrder(c, LoginContext, a, {{Ref(line), "알라딘", listed.over}}, kSince).changed,
                    1);
        }
        break;
      }
      case Step::Receipt:
        if (shape_ == Shape::Received) {
          ASSERT_EQ(Receipt::CancelLines(c, LoginContext, {listed}).done, 1);
        } else {
          const Receipt::StockMode mode = receiptKeeps_ ? Receipt::StockMode::Keep : Receipt::StockMode::Lower;
          ASSERT_EQ(Receipt::ReceiveLines(c, LoginContext, {listed}, kSince, mode).done, 1);
        }
        break;
      case Step::Release:
        if (shape_ == Shape::Released) {
          ASSERT_EQ(ReleaseMng::CancelReleases(c, LoginContext, {listed}).done, 1);
        } else {
          ASSERT_EQ(ReleaseMng::ReleaseLines(c, LoginContext, {{Ref(line), listed.over, "1"}}, kSince).done, 1);
        }
        break;
      case Step::Payment: {
        // A line whose attempt 1 is open is on no purchase order to pay: it is placed, paid and cancelled again.
        const bool open = shape_ == Shape::Reopened;
        if (open) {
          ASSERT_EQ(BaljuProcess::PurchaseOrder(c, LoginContext, 1, {{Ref(line), "알라딘", listed.over}}, kSince).changed, 1);
        }
        // The line alone, as a panel that loaded it pays it.
        const QString number = CellText(StockTest::LineValue(c, idx_[line], "odbaljunum"));
        Payment::PaidLines paid{number, {StockTest::LoadedNow(c, FormEdit::Table::WholeOrderLines, idx_[line])}, {}, {}};
        ASSERT_EQ(Payment::Pay(c, LoginContext, paid, "9,800", QDateTime(kSince.date(), QTime())).stored.size(), 1);
        if (open) {
          ASSERT_EQ(BaljuProcess::CancelOrder(c, LoginContext, 1, {StockTest::ListedNow(c, Ref(line))}).done, 1);
        }
        break;
      }
    }
  }

  void Walk(const Driver& d, Where where);

  // Whether a text names the line with a change of the step ("idx 7 「어린 왕자」: 출고 「…」", or the name and
  // the line after it, "고친 칸: 출고 「…」"), each column as the order line's declaration captions it.
  bool NamedWithStep(const QStringList& texts, int line, Step step) const {
    QStringList shown;
    for (const FormEdit::Column& c : FormEdit::Of(FormEdit::Table::PurchaseAttempts).columns)
      if (LineSteps::ColumnsOf(step).contains(c.name)) shown << c.caption + QStringLiteral(" 「");
    for (const QString& t : texts) {
      const QStringList parts = t.split(QStringLiteral("\r\n"));
      for (int p = 0; p < parts.size(); ++p) {
        if (!parts[p].contains(Named(line))) continue;
        const QString about = parts[p].mid(parts[p].indexOf(Named(line))) + parts.value(p + 1);
        for (const QString& caption : shown)
          if (about.contains(caption)) return true;
      }
    }
    return false;
  }

  // The windows the drivers list the lines in.
  TfrmkumsuList* ReceiptList() {
    auto* f = new TfrmkumsuList;
    frmkumsuList = f;
    Show(f);
    f->CheckBox2->setChecked(true);  // received lines too
    f->Edit1->setText("봄");
    f->btnOrderSearchClick();
    f->AdvColumnGrid1Click(0);
    return f;
  }
  TfrmReleaseMng* ReleaseList() {
    auto* f = new TfrmReleaseMng;
    frmReleaseMng = f;
    Show(f);
    // Every line of the title, released ones too.
    f->Edit4->setText("어린 왕자");
    f->Edit4KeyDown();
    return f;
  }
  TfrmBaljuProcessMng* PurchaseList() {
    auto* f = new TfrmBaljuProcessMng;
    frmBaljuProcessMng = f;
    Show(f);
    f->Edit1->setText("봄");
    f->CheckBox1->setChecked(true);
    f->Button2Click();
    return f;
  }
  TfrmOrderprocessMng* OrderView() {
    view_ = std::make_unique<TfrmOrderprocessMng>();
    Show(view_.get());
    view_->CheckBox2->setChecked(true);
    view_->Edit2->setText("하늘초");
    view_->Button1Click();
    return view_.get();
  }
  // 입금관리 with the panel open on the one purchase order of the lines.
  TfrmPayment* Payments() {
    auto* f = new TfrmPayment;
    frmPayment = f;
    Show(f);
    f->Button1Click();
    f->AdvColumnGrid1DblClick(f->AdvColumnGrid1->findRow(Payment::kSumBaljunum, Number(0)));
    EXPECT_EQ(f->lbNumber->text(), Number(0));
    return f;
  }
  TfrmOrderMng* Registration() {
    auto* f = new TfrmOrderMng;
    orders_.reset(f);
    Show(f);
    f->edOrderName->setText("봄");
    f->AdvGlassButton1Click();
    return f;
  }
  TfrmVorevAro* StockList() {
    auto* f = new TfrmVorevAro;
    frmVorevAro = f;
    Show(f);
    f->Button2Click();
    return f;
  }
  static void Show(QWidget* w) {
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
  }
  // Ticks the line's row alone in a grid of lines (row keys in column idxCol).
  void TickOnly(Grid* g, int idxCol, int line) {
    g->setAllChecked(false);
    g->setChecked(g->findRow(idxCol, idx_[line]), true);
  }

  SqlConnection* db_ = nullptr;
  std::unique_ptr<SqlConnection> station2_;
  std::unique_ptr<QWidget> orders_;
  std::unique_ptr<TfrmOrderprocessMng> view_;
  QStringList idx_;
  QString stock_;
  Shape shape_ = Shape::Placed;
  bool receiptKeeps_ = false;
  WalkDialogs dialogs_;
  ScriptedPrinting printing_;
  StockTest::FixedClock clock_;
};

// The six steps, line by line: line i has step i done since the list; the last line none.
const Steps& StepOfLine() { return LineSteps::AllSteps(); }

void StepsWalkTest::Walk(const Driver& d, Where where) {
  Start(d);
  d.list(*this);
  for (int i = 0; i < StepOfLine().size(); ++i) {
    Since(where, i, StepOfLine()[i]);
    if (HasFatalFailure()) return;
  }
  std::vector<QHash<QString, QString>> since;
  for (int i = 0; i < kLines; ++i) since.push_back(Stored(i));
  const int shelf = StockTest::StockOf(db(), stock_);
  dialogs_.clear();
  dialogs_.changedLines.clear();
  for (int i = 0; i < StepOfLine().size(); ++i)
    if (d.buildsOn.contains(StepOfLine()[i])) dialogs_.changedLines << Named(i);
  d.press(*this);
  FreeClosed();

  const QStringList texts = dialogs_.texts();
  int done = 0;
  for (int i = 0; i < kLines; ++i) {
    const bool stepSince = i < StepOfLine().size();
    const Step step = stepSince ? StepOfLine()[i] : Step::Payment;
    SCOPED_TRACE(stepSince ? LineSteps::StepName(step).toStdString() : std::string("목록 그대로"));
    const QHash<QString, QString> now = Stored(i);
    if (stepSince && d.buildsOn.contains(step)) {
      // Passed over or asked about, named with what was done since; nothing stored over it.
      EXPECT_EQ(now, since[i]);
      EXPECT_TRUE(NamedWithStep(texts, i, step)) << texts.join(" / ").toStdString();
      continue;
    }
    ++done;
    d.done(*this, now);
    // The step done since is kept.
    if (!stepSince) continue;
    for (const QString& column : LineSteps::ColumnsOf(step))
      EXPECT_EQ(now.value(column), since[i].value(column)) << column.toStdString();
  }
  EXPECT_EQ(StockTest::StockOf(db(), stock_), shelf + d.stockOnce + d.stockPerLine * done);
  // This station's own work is never named as made elsewhere.
  if (where == Where::Here) {
    for (const QString& t : texts) EXPECT_FALSE(t.contains(QStringLiteral("다른 곳에서"))) << t.toStdString();
  }
}

// The commands the walk drives, each with the steps it builds on.
std::vector<Driver> Drivers() {
  using A = StepsWalkTest;
  const Step A1 = Step::Attempt1, A2 = Step::Attempt2, A3 = Step::Attempt3, R = Step::Receipt, Rl = Step::Release,
             P = Step::Payment;
  std::vector<Driver> d;
  const auto received = [](A&, const QHash<QString, QString>& line) {
    EXPECT_EQ(line.value("odipgo"), kPressed);
    EXPECT_EQ(line.value("odipgoamount"), "1");
  };
  const auto released = [](A&, const QHash<QString, QString>& line) {
    EXPECT_EQ(line.value("odchulgo"), kPressed);
    EXPECT_EQ(line.value("odchulgoamount"), "1");
  };
  const auto untouched = [](A&, const QHash<QString, QString>& line) { EXPECT_FALSE(line.isEmpty()); };

  d.push_back({Command::BatchReceipt, 0, {A1, A2, A3, R, Rl, P}, Shape::Placed,
               [](A& t) { t.ReceiptList(); },
               [](A&) {
                 frmkumsuList->AdvColumnGrid2->setAllChecked(true);
                 frmkumsuList->AdvGlassButton1Click();
               },
               received, -1});
  d.push_back({Command::ScanReceipt, 0, {A1, A2, A3, R, Rl, P}, Shape::Placed,
               [](A& t) { t.ReceiptList(); },
               [](A& t) {
                 for (int i = 0; i < kLines; ++i) {
                   frmkumsuList->Edit2->setText(kBook);
                   frmkumsuList->Edit2Enter();
                   ASSERT_TRUE(frmIpGo);
                   t.TickOnly(frmIpGo->AdvColumnGrid4, TfrmIpGo::kIdx, i);
                   frmIpGo->AdvGlassButton3Click();
                   t.FreeClosed();
                 }
               },
               received, -1});
  d.push_back({Command::ReceiptCancel, 0, {R, Rl, P}, Shape::Received,
               [](A& t) { t.ReceiptList(); },
               [](A&) {
                 frmkumsuList->AdvColumnGrid2->setAllChecked(true);
                 frmkumsuList->AdvGlassButton7Click();
               },
               [](A&, const QHash<QString, QString>& line) {
                 EXPECT_EQ(line.value("odipgo"), "");
                 EXPECT_EQ(line.value("odipgoamount"), "0");
               },
               1});
  d.push_back({Command::BatchRelease, 0, {A1, A2, A3, R, Rl}, Shape::Received,
               [](A& t) { t.ReleaseList(); },
               [](A&) {
                 Grid* g = frmReleaseMng->AdvColumnGrid2;
                 for (int r = 0; r < g->rowCount(); ++r) g->setCell(r, ReleaseMng::kChulgoAmount, "1");
                 g->setAllChecked(true);
                 frmReleaseMng->AdvGlassButton1Click();
               },
               released});
  d.push_back({Command::ScanRelease, 0, {A1, A2, A3, R, Rl}, Shape::Received,
               [](A& t) { t.ReleaseList(); },
               [](A& t) {
                 for (int i = 0; i < kLines; ++i) {
                   frmReleaseMng->Edit2->setText(kBook);
                   frmReleaseMng->Edit2KeyDown();
                   ASSERT_TRUE(frmChulgo2);
                   t.TickOnly(frmChulgo2->AdvColumnGrid4, TfrmChulgo2::kIdx, i);
                   frmChulgo2->AdvGlassButton3Click();
                   t.FreeClosed();
                 }
               },
               released});
  d.push_back({Command::ReleaseCancel, 0, {R, Rl, P}, Shape::Released,
               [](A& t) { t.ReleaseList(); },
               [](A&) {
                 frmReleaseMng->AdvColumnGrid2->setAllChecked(true);
                 frmReleaseMng->AdvGlassButton3Click();
               },
               [](A&, const QHash<QString, QString>& line) {
                 EXPECT_EQ(line.value("odchulgo"), "");
                 EXPECT_EQ(line.value("odchulgoamount"), "0");
               }});
  for (int n = 1; n <= Stock::kAttempts; ++n) {
    d.push_back({Command::ReceiptSupplierCell, n, {LineSteps::AttemptStep(n)}, Shape::Placed,
                 [](A& t) { t.ReceiptList(); },
                 [n](A& t) {
                   Grid* g = frmkumsuList->AdvColumnGrid2;
                   QAbstractItemModel* m = g->model();
                   for (int i = 0; i < kLines; ++i)
                     ASSERT_TRUE(m->setData(m->index(g->findRow(KumsuList::kIdx, t.idx_[i]), KumsuList::SupplierColumn(n)),
                                            "교보문고", Qt::EditRole));
                 },
                 [n](A&, const QHash<QString, QString>& line) {
                   EXPECT_EQ(line.value(Stock::AttemptSupplierColumn(n)), "교보문고");
                   // Attempt 1's order stands as listed: its supplier corrected (asked), its time kept.
                   EXPECT_EQ(line.value(Stock::AttemptTimeColumn(n)), n == 1 ? kPlacedBefore : kPressed);
                 }});
    d.push_back({Command::Reasons, n, {LineSteps::AttemptStep(n)}, Shape::Placed,
                 [](A& t) { t.PurchaseList(); },
                 [n](A& t) {
                   Grid* g = frmBaljuProcessMng->AdvColumnGrid2;
                   for (int i = 0; i < kLines; ++i) {
                     g->setCurrentCell(g->findRow(BaljuProcess::kIdx, t.idx_[i]), BaljuProcess::kTitle);
                     frmBaljuProcessMng->N1Click();
                     ASSERT_TRUE(frmPumjulMng);
                     QComboBox* reasons[] = {frmPumjulMng->ComboBox1, frmPumjulMng->ComboBox2, frmPumjulMng->ComboBox3};
                     reasons[n - 1]->setCurrentText("품절");
                     if (n == 1) frmPumjulMng->Button1Click();
                     if (n == 2) frmPumjulMng->Button2Click();
                     if (n == 3) frmPumjulMng->Button3Click();
                     delete frmPumjulMng.data();
                   }
                 },
                 [n](A&, const QHash<QString, QString>& line) {
                   EXPECT_EQ(line.value(Stock::AttemptCauseColumn(n)), "품절");
                 }});
  }
  // The purchase commands of 발주관리, over the attempt its radio group picks.
  const auto purchaseList = [](int n) {
    return [n](A& t) {
      t.PurchaseList();
      frmBaljuProcessMng->RadioGroup2->setItemIndex(n - 1);
    };
  };
  for (int n = 1; n <= Stock::kAttempts; ++n) {
    const Step an = LineSteps::AttemptStep(n);
    // Placed to the supplier each row shows, picked in the cell unseen by the cell's own write.
    d.push_back({Command::PurchaseOrder, n, {an, R, Rl, P}, n == 1 ? Shape::Reopened : Shape::Placed, purchaseList(n),
                 [n](A&) {
                   Grid* g = frmBaljuProcessMng->AdvColumnGrid2;
                   for (int r = 0; r < g->rowCount(); ++r) g->setCell(r, BaljuProcess::SupplierColumn(n), "교보문고");
                   g->setAllChecked(true);
                   frmBaljuProcessMng->AdvGlassButton3Click();
                 },
                 [n](A&, const QHash<QString, QString>& line) {
                   EXPECT_EQ(line.value(Stock::AttemptSupplierColumn(n)), "교보문고");
                   EXPECT_EQ(line.value(Stock::AttemptTimeColumn(n)), kPressed);
                   EXPECT_EQ(line.value(Stock::AttemptPlacedColumn(n)), "y");
                   if (n > 1) return;
                   // A new number; the payment of the order the line was on moves beside it.
                   EXPECT_EQ(line.value("odbaljunum"), "bj240305070809045");
                   EXPECT_EQ(line.value("odpayment"), "");
                   EXPECT_EQ(line.value("odprevpayment"), "9800");
                   EXPECT_EQ(line.value("odprevpaymentdate"), kPaidBefore);
                   EXPECT_TRUE(line.value("odprevbaljunum").startsWith("bj24030110000000"));
                 }});
    d.push_back({Command::PurchaseCancel, n, {an, R, Rl, P}, Shape::Placed, purchaseList(n),
                 [](A&) {
                   frmBaljuProcessMng->AdvColumnGrid2->setAllChecked(true);
                   frmBaljuProcessMng->AdvGlassButton5Click();
                 },
                 [n](A&, const QHash<QString, QString>& line) {
                   EXPECT_EQ(line.value(Stock::AttemptSupplierColumn(n)), "");
                   EXPECT_EQ(line.value(Stock::AttemptTimeColumn(n)), "");
                   EXPECT_EQ(line.value(Stock::AttemptPlacedColumn(n)), "");
                 },
                 0, 0, false, n == 1 ? 0 : n});
    // A supplier for attempt 1, whose order stands as listed, is a correction: asked, and its time kept.
    const auto corrected = [n](A&, const QHash<QString, QString>& line) {
      EXPECT_EQ(line.value(Stock::AttemptSupplierColumn(n)), "교보문고");
      EXPECT_EQ(line.value(Stock::AttemptTimeColumn(n)), n == 1 ? kPlacedBefore : kPressed);
      EXPECT_EQ(line.value(Stock::AttemptPlacedColumn(n)), n == 1 ? "y" : "");
    };
    d.push_back({Command::OrderSupplierCell, n, {an}, Shape::Placed, purchaseList(n),
                 [n](A& t) {
                   Grid* g = frmBaljuProcessMng->AdvColumnGrid2;
                   QAbstractItemModel* m = g->model();
                   for (int i = 0; i < kLines; ++i)
                     ASSERT_TRUE(m->setData(m->index(g->findRow(BaljuProcess::kIdx, t.idx_[i]), BaljuProcess::SupplierColumn(n)),
                                            "교보문고", Qt::EditRole));
                 },
                 corrected});
    d.push_back({Command::OrderSupplierBatch, n, {an, R, Rl, P}, Shape::Placed, purchaseList(n),
                 [](A&) {
                   frmBaljuProcessMng->Edit2->setText("교보문고");
                   frmBaljuProcessMng->AdvColumnGrid2->setAllChecked(true);
                   frmBaljuProcessMng->btnbatchbaljueditClick();
                 },
                 corrected});
    d.push_back({Command::ViewSupplierCell, n, {an}, Shape::Placed, [](A& t) { t.OrderView(); },
                 [n](A& t) {
                   Grid* g = t.view_->AdvColumnGrid2;
                   QAbstractItemModel* m = g->model();
                   const int column = Stock::ByAttempt(n, OrderprocessMng::kBaljucom, OrderprocessMng::kBaljucom2,
                                                       OrderprocessMng::kBaljucom3);
                   for (int i = 0; i < kLines; ++i)
                     ASSERT_TRUE(m->setData(m->index(g->findRow(OrderprocessMng::kIdx, t.idx_[i]), column), "교보문고",
                                            Qt::EditRole));
                 },
                 corrected});
  }
  // Attempt 1's supplier alone: the time stays as it was.
  d.push_back({Command::ViewSupplierBatch, 1, {A1, R, Rl, P}, Shape::Placed, [](A& t) { t.OrderView(); },
               [](A& t) {
                 QComboBox* combo = t.view_->cbselectbaljulist;
                 combo->setCurrentIndex(combo->findText("교보문고"));
                 t.view_->AdvColumnGrid2->setAllChecked(true);
                 t.view_->btnbatchbaljueditClick();
               },
               [](A&, const QHash<QString, QString>& line) {
                 EXPECT_EQ(line.value("odbaljucom"), "교보문고");
                 EXPECT_EQ(line.value("odbalju"), kPlacedBefore);
               }});
  // The payment panel, loaded before the steps since, paid.
  d.push_back({Command::Payment, 0, {A1, P}, Shape::OneOrder, [](A& t) { t.Payments(); },
               [](A&) {
                 frmPayment->MoneyEdit1->setText("9,800");
                 frmPayment->Button2Click();
               },
               [](A&, const QHash<QString, QString>& line) { EXPECT_EQ(line.value("odpayment"), "9800"); }});
  d.push_back({Command::BookInfo, 0, {}, Shape::Placed,
               [](A& t) { t.ReceiptList(); },
               [](A& t) {
                 Grid* g = frmkumsuList->AdvColumnGrid2;
                 for (int i = 0; i < kLines; ++i) {
                   g->setCurrentCell(g->findRow(KumsuList::kIdx, t.idx_[i]), KumsuList::kTitle);
                   frmkumsuList->N1Click();
                   ASSERT_TRUE(frmEditBookInfo);
                   frmEditBookInfo->FormActivate();
                   frmEditBookInfo->Edit1->setText("어린 왕자 (개정판)");
                   frmEditBookInfo->Button1Click();
                   t.FreeClosed();
                 }
               },
               [](A&, const QHash<QString, QString>& line) { EXPECT_EQ(line.value("odtitle"), "어린 왕자 (개정판)"); }});
  const Steps all = LineSteps::AllSteps();
  const auto deleted = [](A&, const QHash<QString, QString>& line) { EXPECT_TRUE(line.isEmpty()); };
  d.push_back({Command::OrderDeleteTicked, 0, all, Shape::Placed,
               [](A& t) { t.Registration(); },
               [](A& t) {
                 auto* f = static_cast<TfrmOrderMng*>(t.orders_.get());
                 f->AdvColumnGrid1->setAllChecked(true);
                 f->AdvGlassButton2Click();
               },
               deleted, 0, 0, true});
  d.push_back({Command::OrderDeleteList, 0, all, Shape::Placed,
               [](A& t) { t.Registration(); },
               [](A& t) {
                 auto* f = static_cast<TfrmOrderMng*>(t.orders_.get());
                 f->Edit2->setText("하늘초 봄");
                 f->AdvGlassButton4Click();
               },
               deleted, 0, 0, true});
  d.push_back({Command::StockRelease, 0, {}, Shape::Placed,
               [](A& t) { t.StockList(); },
               [](A&) {
                 frmVorevAro->Edit5->setText(kBook);
                 frmVorevAro->Edit5KeyDown();
                 ASSERT_TRUE(frmChulgo);
                 frmChulgo->AdvGlassButton3Click();
               },
               untouched, 0, -1});
  return d;
}

QString Title(const Driver& d) {
  const LineSteps::Entry& e = LineSteps::Of(d.command, d.attempt);
  return e.window + " " + e.name;
}

}  // namespace

TEST_F(StepsWalkTest, EachCommandPassesOverALineWhoseStepItBuildsOnWasDoneSince) {
  for (const Driver& d : Drivers()) {
    for (Where where : {Where::Elsewhere, Where::Here}) {
      SCOPED_TRACE((Title(d) + (where == Where::Here ? " / 이 자리의 다른 창" : " / 다른 자리")).toStdString());
      Walk(d, where);
    }
  }
}

// The table and the walk cover each other: every command of the table is walked, and every command walked is
// declared there.
TEST(StepsTable, EveryCommandIsWalked) {
  std::set<std::pair<Command, int>> walked;
  for (const Driver& d : Drivers()) EXPECT_TRUE(walked.insert({d.command, d.attempt}).second) << Title(d).toStdString();
  std::set<std::pair<Command, int>> declared;
  for (const LineSteps::Entry& e : LineSteps::Entries()) {
    EXPECT_TRUE(declared.insert({e.command, e.attempt}).second) << e.name.toStdString();
    EXPECT_TRUE(walked.count({e.command, e.attempt})) << e.window.toStdString() << " " << e.name.toStdString();
  }
  for (const auto& w : walked) EXPECT_TRUE(declared.count(w)) << static_cast<int>(w.first) << " " << w.second;
}

// A command writes only steps it builds on; every step's columns are the order line's declared columns, and an
// attempt's hold whether its order stands, so that a command building on the attempt compares that too.
TEST(StepsTable, ACommandWritesNoStepItDoesNotBuildOn) {
  for (const LineSteps::Entry& e : LineSteps::Entries())
    for (Step s : e.writes) EXPECT_TRUE(e.buildsOn.contains(s)) << e.name.toStdString() << " " << LineSteps::StepName(s).toStdString();
  for (FormEdit::Table t : {FormEdit::Table::PurchaseAttempts, FormEdit::Table::WholeOrderLines})
    for (const QString& column : LineSteps::ColumnsOf(LineSteps::AllSteps()))
      EXPECT_TRUE(FormEdit::Columns(t).contains(column)) << column.toStdString();
  for (int n = 1; n <= Stock::kAttempts; ++n)
    EXPECT_TRUE(LineSteps::ColumnsOf(LineSteps::AttemptStep(n)).contains(Stock::AttemptPlacedColumn(n))) << n;
}
