#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

#include "app/RadioGroup.h"
#include "platform/Grid.h"
#include "platform/SheetReader.h"
#include "stock/EditBookInfo.h"
#include "stock/IpGo.h"
#include "stock/PurchaseAttempts.h"
#include "stock/kumsuList.h"
#include "stock/kumsuListLogic.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPrinting.h"
#include "support/WindowEvents.h"
#include "OrderLinesFixture.h"
#include "ReceiptFixture.h"
#include "FailingPrinting.h"
#include "StockTestUtil.h"

using namespace KumsuList;
using StockTest::AddLine;
using StockTest::AddStock;
using StockTest::LineSpec;
using StockTest::StockOf;

namespace {
const QString kSpring = QStringLiteral("od24-0301-100000000");
const QString kWinter = QStringLiteral("od24-0201-100000000");
const QString kPrince = QStringLiteral("9788932917245");
const QString kScience = QStringLiteral("9788936434120");
}  // namespace

class ReceiptWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &StockTest::CleanDb();
    LineSpec s;
    s.key = kSpring;
    s.listName = "하늘초 봄";
    s.isbn = kPrince;
    s.title = "어린 왕자";
    idx_ << AddLine(db(), s);
    s.isbn = kScience;
    s.title = "과학 탐험대";
    s.customer = "새빛중학교";
    idx_ << AddLine(db(), s);
    s.isbn = kPrince;
    s.title = "어린 왕자";
    s.customer = "하늘초등학교";
    idx_ << AddLine(db(), s);
    s.key = kWinter;
    s.listName = "하늘초 겨울";
    s.regdate = "2024-02-01 10:00:00";
    idx_ << AddLine(db(), s);
    s.office = "ofcB";
    s.listName = "새빛 봄";
    idx_ << AddLine(db(), s);
    for (int i = 0; i < idx_.size(); ++i)
      db().exec("update OrderDetailMng_2 set odsuseonum = :n, odamount = 2 where idx = :i",
                {{":n", QString("S-%1").arg(i + 1)}, {":i", idx_[i]}});
    // The winter line came in full.
    db().exec("update OrderDetailMng_2 set odipgo = '2024-02-10 10:00:00', odipgoamount = 2, odipgostock = 2 "
              " where idx = :i",
              {{":i", idx_[3]}});
    stock_ = AddStock(db(), "ofcA", kPrince, 5, "A-0001");
    makerStock_ = AddStock(db(), "haneul", kPrince, 9, "H-0001");
    StockTest::LoginAs("ofcA");
    form_ = new TfrmkumsuList;
    frmkumsuList = form_;
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
  }
  void TearDown() override {
    delete frmIpGo.data();
    delete frmEditBookInfo.data();
    delete form_;
  }
  SqlConnection& db() { return *db_; }
  Grid* lines() { return form_->AdvColumnGrid2; }
  QString Value(int line, const char* column) { return CellText(StockTest::LineValue(db(), idx_[line], column)); }
  bool Received(int line) { return !StockTest::LineValue(db(), idx_[line], "odipgo").isNull(); }
  int RowOf(int line) { return lines()->findRow(kIdx, idx_[line]); }
  void LoadSpring() {
    form_->Edit1->setText("봄");
    form_->btnOrderSearchClick();
    form_->AdvColumnGrid1Click(0);
  }
  // The scanner types the ISBN and Enter into the scan box at once (a title is typed in as a whole).
  TfrmIpGo* Scan(const QString& text) {
    form_->Edit2->setFocus();
    form_->Edit2->clear();
    if (text.toLatin1() == text.toUtf8())
      QTest::keyClicks(form_->Edit2, text);
    else
      form_->Edit2->insert(text);
    QTest::keyClick(form_->Edit2, Qt::Key_Return);
    return frmIpGo;
  }
  void FreePopup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  SqlConnection* db_ = nullptr;
  TfrmkumsuList* form_ = nullptr;
  QStringList idx_;
  QString stock_, makerStock_;
  ScriptedDialogs dialogs_;
  StockTest::FixedClock clock_;
};

TEST_F(ReceiptWindowTest, ListsOrderListsAndLinesWithTheirStock) {
  EXPECT_EQ(form_->windowTitle(), "입고관리-검수");
  EXPECT_EQ(form_->AdvOfficePager1->tabText(0), "주문목록별 입고처리");
  EXPECT_TRUE(form_->Edit2->hasFocus());
  form_->btnOrderSearchClick();
  EXPECT_EQ(dialogs_.lastMessage(), "검색할 주문목록 이름을 입력하세요.");

  // A click into the name box empties it; Enter searches.
  form_->Edit1->setText("old");
  QTest::mouseClick(form_->Edit1, Qt::LeftButton);
  EXPECT_EQ(form_->Edit1->text(), "");
  form_->Edit1->insert("하늘초");
  QTest::keyClick(form_->Edit1, Qt::Key_Return);
  Grid* lists = form_->AdvColumnGrid1;
  // Lists with lines not yet received only, newest first, counting those lines.
  ASSERT_EQ(lists->rowCount(), 1);
  EXPECT_EQ(lists->rowTexts(0), (QStringList{"1", "하늘초 봄", "3", kSpring}));
  form_->CheckBox2->setChecked(true);
  form_->btnOrderSearchClick();
  ASSERT_EQ(lists->rowCount(), 2);
  EXPECT_EQ(lists->rowTexts(1), (QStringList{"2", "하늘초 겨울", "1", kWinter}));

  form_->AdvColumnGrid1Click(1);
  ASSERT_EQ(lines()->rowCount(), 1);
  EXPECT_EQ(lines()->cell(0, kIpgo), "2024-02-10 10:00:00");
  form_->CheckBox2->setChecked(false);
  form_->AdvColumnGrid1Click(0);
  ASSERT_EQ(lines()->rowCount(), 3);
  EXPECT_EQ(form_->Label6->text(), "3");
  EXPECT_EQ(lines()->cell(0, kNo), "1");
  EXPECT_EQ(lines()->cell(0, kIsbn), kPrince);
  EXPECT_EQ(lines()->cell(0, kSuseonum), "S-1");
  EXPECT_EQ(lines()->cell(0, kIdx), idx_[0]);
  EXPECT_EQ(lines()->cell(0, kKey), kSpring);
  EXPECT_EQ(lines()->cell(0, kListName), "하늘초 봄");
  EXPECT_EQ(lines()->cell(0, kPriceWon), "9800");
  EXPECT_EQ(lines()->cell(0, kPrice), "0.00");
  EXPECT_EQ(lines()->cell(0, kStockStatus), "A-0001");
  EXPECT_EQ(lines()->cell(0, kStockCount), "5");
  EXPECT_EQ(lines()->cell(1, kStockStatus), "재고아님");
  EXPECT_EQ(lines()->cell(1, kStockCount), "");

  // Every line not fully received, of the own office only.
  form_->AdvGlassButton3Click();
  EXPECT_EQ(lines()->rowCount(), 3);
  // All lines of the lists named like the text; only the fully received ones.
  form_->Edit1->setText("하늘초");
  form_->AdvGlassButton4Click();
  EXPECT_EQ(lines()->rowCount(), 4);
  form_->CheckBox1->setChecked(true);
  form_->AdvGlassButton4Click();
  ASSERT_EQ(lines()->rowCount(), 1);
  EXPECT_EQ(lines()->cell(0, kIdx), idx_[3]);

  // The title search, on Enter.
  QTest::keyClick(form_->Edit4, Qt::Key_Return);
  EXPECT_EQ(dialogs_.lastMessage(), "검색할 도서명을 입력하세요.");
  form_->Edit4->insert("탐험");
  QTest::keyClick(form_->Edit4, Qt::Key_Return);
  ASSERT_EQ(lines()->rowCount(), 1);
  EXPECT_EQ(lines()->cell(0, kIdx), idx_[1]);
  form_->Edit4->setText("없는 책");
  QTest::keyClick(form_->Edit4, Qt::Key_Return);
  EXPECT_EQ(dialogs_.lastMessage(), "검색결과가 없습니다. ");
  EXPECT_EQ(lines()->rowCount(), 1);
  EXPECT_EQ(form_->Label6->text(), "0");  // never an earlier count, nor blank beside "건"
}

TEST_F(ReceiptWindowTest, ScanReceivesTheScannedLineWhateverTheOrder) {
  LoadSpring();
  // Sorted another way: the science book is no longer the second row.
  lines()->sortRows(kTitle, Qt::AscendingOrder);
  ASSERT_EQ(RowOf(1), 0);
  ScriptedPrinting printing;
  TfrmIpGo* popup = Scan(kScience);
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->windowTitle(), "입고처리");
  Grid* g = popup->AdvColumnGrid4;
  ASSERT_EQ(g->rowCount(), 1);
  EXPECT_EQ(g->rowTexts(0), (QStringList{"", "2", "새빛중학교", kScience, "S-2", "과학 탐험대", "9,800", "", "2", "1",
                                         "", idx_[1], kSpring, "하늘초 봄"}));
  EXPECT_TRUE(g->isChecked(0));

  // Enter in the list confirms.
  g->setFocus();
  QTest::keyClick(g, Qt::Key_Return);
  EXPECT_TRUE(Received(1));
  EXPECT_FALSE(Received(0));
  EXPECT_FALSE(Received(2));
  EXPECT_EQ(Value(1, "odchulgo"), "2024-03-05 07:08:09");  // not in stock: released with its receipt
  const int row = RowOf(1);
  EXPECT_EQ(lines()->cell(row, kIpgo), "2024-03-05 07:08:09");
  EXPECT_EQ(lines()->cell(row, kIpgoAmount), "1");
  EXPECT_EQ(lines()->cell(row, kChulgo), "2024-03-05 07:08:09");
  EXPECT_EQ(lines()->cell(row, kChulgoAmount), "1");
  EXPECT_EQ(lines()->cell(RowOf(0), kIpgo), "");
  EXPECT_EQ(printing.jobs.size(), 1);
  EXPECT_EQ(form_->Edit2->text(), "");
  EXPECT_FALSE(popup->isVisible());
  EXPECT_TRUE(dialogs_.messages().isEmpty());
  FreePopup();
  EXPECT_FALSE(frmIpGo);

  // Two lines of the scanned book; one at a time.
  popup = Scan(kPrince);
  g = popup->AdvColumnGrid4;
  ASSERT_EQ(g->rowCount(), 2);
  EXPECT_TRUE(g->isChecked(0));
  EXPECT_FALSE(g->isChecked(1));
  g->setChecked(1, true);
  popup->AdvGlassButton3Click();
  EXPECT_EQ(dialogs_.lastMessage(), "1개만 선택하세요.");
  EXPECT_TRUE(popup->isVisible());
  g->setChecked(0, false);
  g->setCell(1, TfrmIpGo::kCopies, "2");
  const QString chosen = g->cell(1, TfrmIpGo::kIdx);
  popup->AdvGlassButton3Click();
  const int line = idx_.indexOf(chosen);
  EXPECT_EQ(Value(line, "odipgoamount"), "2");
  EXPECT_TRUE(StockTest::LineValue(db(), chosen, "odchulgo").isNull());
  EXPECT_EQ(StockOf(db(), stock_), 3);
  EXPECT_EQ(StockOf(db(), makerStock_), 9);
  EXPECT_EQ(lines()->cell(RowOf(line), kIpgoAmount), "2");
  EXPECT_EQ(lines()->cell(RowOf(line), kStockCount), "3");
  EXPECT_EQ(printing.jobs.size(), 2);
  FreePopup();

  // By part of the title: the one line left; then nothing left to receive.
  popup = Scan("왕자");
  ASSERT_EQ(popup->AdvColumnGrid4->rowCount(), 1);
  popup->AdvGlassButton3Click();
  FreePopup();
  dialogs_.clear();
  popup = Scan(kPrince);
  EXPECT_EQ(dialogs_.messages(), QStringList{"검색된 결과가 없습니다."});
  EXPECT_FALSE(popup && popup->isVisible());
  EXPECT_EQ(StockOf(db(), stock_), 2);
  EXPECT_EQ(printing.jobs.size(), 3);
}

TEST_F(ReceiptWindowTest, ScanFindsTheBookWhateverFormItsIsbnWasWrittenIn) {
  LineSpec s;
  s.key = kSpring;
  s.listName = "하늘초 봄";
  s.isbn = "8932917248";  // the prince in ten digits, from an older sheet
  s.title = "어린 왕자 (구판)";
  const QString ten = AddLine(db(), s);
  s.isbn = "1090636075";  // the computed ten digits of 9791090636071: another book
  s.title = "다른 책";
  AddLine(db(), s);
  LoadSpring();
  // The barcode of the ISBN-13 lists the lines stored under its ISBN-10 too.
  TfrmIpGo* popup = Scan(kPrince);
  ASSERT_TRUE(popup);
  QStringList listed;
  for (int r = 0; r < popup->AdvColumnGrid4->rowCount(); ++r) listed << popup->AdvColumnGrid4->cell(r, TfrmIpGo::kIdx);
  EXPECT_EQ(listed, (QStringList{idx_[0], idx_[2], ten}));
  popup->close();
  FreePopup();
  // Typed with hyphens, the same.
  popup = Scan("89-329-1724-8");
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->AdvColumnGrid4->rowCount(), 3);
  popup->close();
  FreePopup();
  // A 979-10 ISBN has no ten-digit form: the other book is not listed.
  dialogs_.clear();
  popup = Scan("9791090636071");
  EXPECT_EQ(dialogs_.messages(), QStringList{"검색된 결과가 없습니다."});
}

TEST_F(ReceiptWindowTest, PopupStaysOnItsLineAndRefusesNothingToDo) {
  LoadSpring();
  // An empty scan finds nothing, not the lines or rows without an ISBN.
  TfrmIpGo* popup = Scan("");
  EXPECT_EQ(dialogs_.lastMessage(), "검색된 결과가 없습니다.");
  EXPECT_FALSE(popup && popup->isVisible());
  FreePopup();

  // Urgent lines first when asked for, the first one ticked.
  db().exec("update OrderDetailMng_2 set odemergency = '긴급' where idx = :i", {{":i", idx_[2]}});
  LoadSpring();
  popup = Scan(kPrince);
  EXPECT_EQ(popup->AdvColumnGrid4->cell(0, TfrmIpGo::kIdx), idx_[0]);
  popup->close();
  FreePopup();
  form_->cbEmergency1->setChecked(true);
  popup = Scan(kPrince);
  ASSERT_EQ(popup->AdvColumnGrid4->rowCount(), 2);
  EXPECT_EQ(popup->AdvColumnGrid4->cell(0, TfrmIpGo::kIdx), idx_[2]);
  EXPECT_EQ(popup->AdvColumnGrid4->cell(0, TfrmIpGo::kEmergency), "긴급");
  EXPECT_TRUE(popup->AdvColumnGrid4->isChecked(0));
  popup->close();
  FreePopup();

  // No line ticked: nothing stored, the scan box is handed back.
  popup = Scan(kScience);
  popup->AdvColumnGrid4->setChecked(0, false);
  popup->AdvGlassButton3Click();
  EXPECT_FALSE(Received(1));
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(form_->Edit2->text(), "");
  FreePopup();

  // The list filled anew while the popup is open: the popup's line is received and shown where it is.
  popup = Scan(kScience);
  form_->AdvGlassButton3Click();
  lines()->sortRows(kIsbn, Qt::DescendingOrder);
  // Received meanwhile at another station: named with what was done, not received again; the list goes on
  // showing what it read.
  db().exec("update OrderDetailMng_2 set odipgo = '2024-03-04 09:00:00', odipgoamount = 1, odipgostock = 0, "
            " odchulgo = '2024-03-04 09:00:00', odchulgoamount = 1 where idx = :i",
            {{":i", idx_[1]}});
  ScriptedPrinting printing;
  popup->AdvGlassButton3Click();
  EXPECT_EQ(dialogs_.lastMessage(),
            QStringLiteral("1 건은 목록을 불러온 뒤에 다른 곳에서 고쳐져 입고하지 않았습니다. 다시 불러와 확인해 주세요:\r\n"
                           "idx %1 「%2」: 입고 「2024-03-04 09:00:00」, 입고수량 「1」, 출고 「2024-03-04 09:00:00」, "
                           "출고수량 「1」")
                .arg(idx_[1], lines()->cell(RowOf(1), kTitle)));
  EXPECT_EQ(lines()->cell(RowOf(1), kIpgo), "");
  EXPECT_TRUE(printing.jobs.isEmpty());
  EXPECT_FALSE(popup->isVisible());
  FreePopup();

  // A quantity that is no number fails before anything is stored; the popup stays.
  popup = Scan(kPrince);
  popup->AdvColumnGrid4->setCell(0, TfrmIpGo::kCopies, "두");
  popup->AdvGlassButton3Click();
  EXPECT_EQ(dialogs_.lastMessage(), "입고처리실패.\r\r1행 " + popup->AdvColumnGrid4->title(TfrmIpGo::kCopies) +
                                        " 칸에는 정수만 넣을 수 있습니다: 두");
  EXPECT_TRUE(popup->isVisible());
  EXPECT_EQ(StockOf(db(), stock_), 5);
  // The receipt window closing takes the popup with it.
  form_->close();
  form_ = nullptr;
  EXPECT_FALSE(popup->isVisible());
}

// Copies typed into the popup's cell: letters are refused as they are typed; a text that is no number
// keeps the confirm from running; the number typed is the one received, even with the cell still open.
TEST_F(ReceiptWindowTest, TypedCopiesMustBeANumber) {
  LoadSpring();
  ScriptedPrinting printing;
  TfrmIpGo* popup = Scan(kScience);
  ASSERT_TRUE(popup);
  ASSERT_TRUE(QTest::qWaitForWindowActive(popup));
  Grid* g = popup->AdvColumnGrid4;
  g->setFocus();
  g->setCurrentCell(0, TfrmIpGo::kCopies);
  QTest::keyClick(g, Qt::Key_F2);
  QLineEdit* editor = g->findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  QTest::keyClicks(editor, "ab");
  EXPECT_EQ(dialogs_.messages(), QStringList({"입고수량 칸에는 숫자만 넣을 수 있습니다.", "입고수량 칸에는 숫자만 넣을 수 있습니다."}));
  QTest::keyClicks(editor, "2,");
  dialogs_.clear();
  QTest::mouseClick(popup->AdvGlassButton3, Qt::LeftButton);
  EXPECT_EQ(dialogs_.messages(), QStringList{"입고수량 칸에는 숫자만 넣을 수 있습니다: 2,"});
  EXPECT_FALSE(Received(1));
  EXPECT_TRUE(popup->isVisible());
  QTest::keyClick(editor, Qt::Key_Backspace);
  dialogs_.clear();
  popup->AdvGlassButton3Click();  // as Enter in the list does, with the cell still open
  EXPECT_TRUE(Received(1));
  EXPECT_EQ(Value(1, "odipgoamount"), "2");
  EXPECT_TRUE(dialogs_.messages().isEmpty());
  FreePopup();
}

TEST_F(ReceiptWindowTest, PrintFailureAfterTheReceiptOffersAReprint) {
  LoadSpring();
  StockTest::FailingPrinting printing;
  printing.failures = 2;
  TfrmIpGo* popup = Scan(kPrince);
  dialogs_.answer(true);   // print again: fails again
  dialogs_.answer(false);  // give up
  popup->AdvGlassButton3Click();
  const QString offer = "입고처리 완료. 간지인쇄실패.\r\r" + StockTest::SheetError() + "\r\r간지를 다시 인쇄할까요?";
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].kind, "question");
  EXPECT_EQ(dialogs_.shown[0].text, offer);
  EXPECT_EQ(dialogs_.shown[1].text, offer);
  EXPECT_TRUE(Received(0));
  EXPECT_EQ(StockOf(db(), stock_), 4);
  EXPECT_EQ(lines()->cell(RowOf(0), kIpgoAmount), "1");
  EXPECT_FALSE(popup->isVisible());  // no second receipt offered
  FreePopup();

  // A reprint that works.
  printing.failures = 1;
  popup = Scan(kPrince);
  dialogs_.clear();
  dialogs_.answer(true);
  popup->AdvGlassButton3Click();
  EXPECT_EQ(dialogs_.shown.size(), 1u);
  ASSERT_EQ(printing.jobs.size(), 4);
  EXPECT_TRUE(ScriptedPrinting::pdfText(printing.jobs[3]).contains("S-3"));
}

// The print question of a receipt stands while the popup gets an activation it asked for earlier: its
// first (a desktop that holds new windows back gives it when the clerk clicks), or its return from the
// receipt window. The popup is not filled again over the line it has just received: whatever the answer,
// the program goes on, the line is received once, and the popup closes once, without "검색된 결과가
// 없습니다." over the receipt.
TEST_F(ReceiptWindowTest, AnActivationWhileThePrintQuestionStandsLeavesTheReceiptAlone) {
  struct Case {
    bool backFromTheList;  // else its first activation
    bool printAgain;
  };
  for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(QString("back %1, again %2").arg(c.backFromTheList).arg(c.printAgain).toStdString());
    // The one copy of the science book, not received.
    db().exec("update OrderDetailMng_2 set odamount = 1, odipgo = null, odipgoamount = 0, odchulgo = null, "
              " odchulgoamount = 0 where idx = :i",
              {{":i", idx_[1]}});
    LoadSpring();
    StockTest::FailingPrinting printing;
    printing.failures = 1;
    dialogs_.clear();
    const QPointer<TfrmIpGo> popup = Scan(kScience);
    ASSERT_TRUE(popup);
    ASSERT_EQ(popup->AdvColumnGrid4->rowCount(), 1);
    if (c.backFromTheList) {
      ASSERT_TRUE(PendActivation(popup, form_));
    }
    WindowEvents events(popup);
    dialogs_.answer(c.printAgain);
    QTest::mouseClick(popup->AdvGlassButton3, Qt::LeftButton);
    EXPECT_TRUE(events.seen.contains("activate"));
    EXPECT_EQ(events.count("hide"), 1);
    EXPECT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_FALSE(dialogs_.messages().contains("검색된 결과가 없습니다."));
    EXPECT_EQ(Value(1, "odipgoamount"), "1");
    EXPECT_EQ(lines()->cell(RowOf(1), kIpgoAmount), "1");
    EXPECT_EQ(printing.jobs.size(), c.printAgain ? 2 : 1);
    EXPECT_EQ(form_->Edit2->text(), "");
    FreePopup();
    EXPECT_TRUE(popup.isNull());
    // The window goes on: the next scan offers the next line.
    EXPECT_EQ(Scan(kPrince)->AdvColumnGrid4->rowCount(), 2);
    frmIpGo->close();
    FreePopup();
  }
}

// The book editor is filled again whenever it is activated. With nothing typed it follows the list's
// current line; what the clerk typed stays, on the line it was typed for, while the clerk works in the
// list behind it (and picks another line there), and the save stores it on that line.
TEST_F(ReceiptWindowTest, TheBookEditorKeepsTypedEntriesAcrossAnActivation) {
  LoadSpring();
  const auto activate = [](QWidget* w) {
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
  };
  lines()->setCurrentCell(RowOf(1), kTitle);
  form_->N1Click();
  const QPointer<TfrmEditBookInfo> editor = frmEditBookInfo;
  ASSERT_TRUE(editor);
  ASSERT_TRUE(activate(editor));
  EXPECT_EQ(editor->Label7->text(), idx_[1]);
  ASSERT_TRUE(activate(form_));
  lines()->setCurrentCell(RowOf(0), kTitle);
  ASSERT_TRUE(activate(editor));
  EXPECT_EQ(editor->Label7->text(), idx_[0]);
  EXPECT_EQ(editor->Edit6->text(), kPrince);

  const QString price = Value(0, "odprice");
  editor->Edit5->clear();
  QTest::keyClicks(editor->Edit5, "15000");
  ASSERT_TRUE(activate(form_));
  lines()->setCurrentCell(RowOf(1), kTitle);
  ASSERT_TRUE(activate(editor));
  EXPECT_EQ(editor->Edit5->text(), "15000");
  EXPECT_EQ(editor->Label7->text(), idx_[0]);
  EXPECT_EQ(editor->Edit6->text(), kPrince);
  EXPECT_EQ(editor->Edit1->text(), "어린 왕자");
  EXPECT_EQ(Value(0, "odprice"), price);  // nothing stored by the activations

  const QString science = Value(1, "odprice");
  QTest::mouseClick(editor->Button1, Qt::LeftButton);
  EXPECT_EQ(dialogs_.lastMessage(), "저장완료");
  EXPECT_EQ(StockTest::LineValue(db(), idx_[0], "odprice").toDouble(), 15000.0);
  EXPECT_EQ(Value(1, "odprice"), science);
  EXPECT_EQ(lines()->cell(RowOf(0), kPrice), "15000");
}

TEST_F(ReceiptWindowTest, BatchReceiptAndCancelOfTheTickedLines) {
  LoadSpring();
  for (int r = 0; r < 3; ++r) lines()->setChecked(r, true);
  dialogs_.answer(false);
  form_->AdvGlassButton1Click();
  EXPECT_FALSE(Received(0));
  dialogs_.answer(true);
  form_->AdvGlassButton1Click();
  EXPECT_EQ(dialogs_.shown.back().text, "일괄입고 3 건 처리 완료!");
  EXPECT_EQ(StockOf(db(), stock_), 3);
  for (int line : {0, 1, 2}) {
    EXPECT_EQ(lines()->cell(RowOf(line), kIpgo), "2024-03-05 07:08:09");
    EXPECT_EQ(lines()->cell(RowOf(line), kIpgoAmount), "1");
  }
  EXPECT_EQ(lines()->cell(RowOf(1), kChulgoAmount), "1");
  EXPECT_EQ(lines()->cell(RowOf(0), kChulgo), "");
  // Ordered 2, received 1: still not fully received, but received once; the lines are named.
  dialogs_.answer(true);
  form_->AdvGlassButton1Click();
  EXPECT_EQ(dialogs_.lastMessage(),
            QStringLiteral("일괄입고 0 건 처리 완료!\r\r3 건은 이미 입고된 주문건이라 입고하지 않았습니다:\r\n"
                           "idx %1 「어린 왕자」\r\nidx %2 「과학 탐험대」\r\nidx %3 「어린 왕자」")
                .arg(lines()->cell(0, kIdx), lines()->cell(1, kIdx), lines()->cell(2, kIdx)));
  EXPECT_EQ(StockOf(db(), stock_), 3);

  form_->AdvGlassButton7Click();
  EXPECT_EQ(dialogs_.lastMessage(), "3 건 입고 취소.");
  EXPECT_EQ(StockOf(db(), stock_), 5);
  for (int line : {0, 1, 2}) {
    EXPECT_EQ(lines()->cell(RowOf(line), kIpgo), "");
    EXPECT_EQ(lines()->cell(RowOf(line), kIpgoAmount), "0");
    EXPECT_EQ(lines()->cell(RowOf(line), kChulgo), "");
    EXPECT_EQ(lines()->cell(RowOf(line), kChulgoAmount), "0");
  }
  // Each line of the book shows the stock as it is now.
  EXPECT_EQ(lines()->cell(RowOf(0), kStockCount), "5");
  EXPECT_EQ(lines()->cell(RowOf(2), kStockCount), "5");

  // Left in stock by the batch, and so not given back by the cancel.
  form_->CheckBox3->setChecked(true);
  dialogs_.answer(true);
  form_->AdvGlassButton1Click();
  EXPECT_EQ(StockOf(db(), stock_), 5);
  form_->AdvGlassButton7Click();
  EXPECT_EQ(StockOf(db(), stock_), 5);

  // The maker's office sees another office's line but neither receives it nor touches its own stock:
  // the line is refused by name.
  StockTest::LoginAs("haneul");
  form_->AdvGlassButton3Click();
  const int other = RowOf(4);
  ASSERT_GE(other, 0);
  lines()->setAllChecked(false);
  lines()->setChecked(other, true);
  dialogs_.answer(true);
  form_->AdvGlassButton1Click();
  EXPECT_TRUE(dialogs_.lastMessage().startsWith(
      QStringLiteral("일괄입고처리실패.\r\r다른 업체의 주문건은(는) 입고할 수 없습니다. 아무것도 입고하지 않았습니다: idx %1 ")
          .arg(lines()->cell(other, kIdx))))
      << dialogs_.lastMessage().toStdString();
  EXPECT_EQ(lines()->cell(other, kIpgo), "");
  EXPECT_FALSE(Received(4));
  EXPECT_EQ(StockOf(db(), makerStock_), 9);
}

TEST_F(ReceiptWindowTest, ABatchStoppedByAFailureSaysSoAndTheGridShowsWhatWasStored) {
  LoadSpring();
  for (int r = 0; r < 3; ++r) lines()->setChecked(r, true);
  auto refuseStock = [&] {
    QSqlQuery q(db().db());
    ASSERT_TRUE(q.exec("create trigger vorevaro_refuses before update on VorevAro for each row "
                       "signal sqlstate '45000' set message_text = 'stock is locked'"));
  };
  struct Drop {
    SqlConnection& db;
    ~Drop() { QSqlQuery(db.db()).exec("drop trigger if exists vorevaro_refuses"); }
  } drop{db()};
  auto gridAgreesWithTheTable = [&] {
    for (int line : {0, 1, 2})
      EXPECT_EQ(lines()->cell(RowOf(line), kIpgo).isEmpty(), !Received(line)) << line;
  };

  refuseStock();
  dialogs_.answer(true);
  form_->AdvGlassButton1Click();
  EXPECT_TRUE(dialogs_.lastMessage().startsWith("일괄입고처리실패.\r\r")) << dialogs_.lastMessage().toStdString();
  EXPECT_TRUE(dialogs_.lastMessage().contains("stock is locked"));
  EXPECT_FALSE(Received(0));
  EXPECT_FALSE(Received(2));
  EXPECT_EQ(StockOf(db(), stock_), 5);
  gridAgreesWithTheTable();
  EXPECT_FALSE(db().inTransaction());

  QSqlQuery(db().db()).exec("drop trigger if exists vorevaro_refuses");
  dialogs_.answer(true);
  form_->AdvGlassButton1Click();
  ASSERT_TRUE(Received(0) && Received(1) && Received(2));
  EXPECT_EQ(StockOf(db(), stock_), 3);

  refuseStock();
  form_->AdvGlassButton7Click();
  EXPECT_TRUE(dialogs_.lastMessage().startsWith("입고취소처리실패.\r\r")) << dialogs_.lastMessage().toStdString();
  EXPECT_TRUE(Received(0));
  EXPECT_TRUE(Received(2));
  EXPECT_EQ(StockOf(db(), stock_), 3);
  gridAgreesWithTheTable();
}

TEST_F(ReceiptWindowTest, ATypedSupplierTheDatabaseRefusesReturnsToTheStoredOne) {
  LoadSpring();
  Grid* g = lines();
  const QString stored = g->cell(0, kBaljucom);
  QAbstractItemModel* m = g->model();
  ASSERT_TRUE(m->setData(m->index(0, kBaljucom), QString(201, u'가'), Qt::EditRole));
  EXPECT_TRUE(dialogs_.lastMessage().startsWith("업데이트 실패.\r\r데이터베이스 오류 1406")) << dialogs_.lastMessage().toStdString();
  EXPECT_EQ(Value(0, "odbaljucom"), stored);
  EXPECT_EQ(g->cell(0, kBaljucom), stored);
  EXPECT_EQ(g->cell(0, kBalju), Value(0, "odbalju").left(19));
}

TEST_F(ReceiptWindowTest, SuppliersOfTheThreeAttempts) {
  LoadSpring();
  Grid* g = lines();
  g->setCell(0, kBaljucom2, " 현매_서울서적 ");
  form_->AdvColumnGrid2EditCellDone(0, kBaljucom2);
  EXPECT_EQ(dialogs_.messages(), (QStringList{Stock::AttemptSupplierStatement(2), "발주처 변경됨"}));
  EXPECT_EQ(Stock::AttemptSupplierStatement(2),
            "update OrderDetailMng_2 set odbaljucom2 = :ODBALJUCOM , odbalju2 = :chdate\r\n"
            " where odkey = :ODKEY  and odofficecode = :ODOFFICECODE  and idx = :IDX ");
  EXPECT_EQ(g->cell(0, kBalju2), "2024-03-05 07:08:09");
  EXPECT_EQ(Value(0, "odbaljucom2"), "현매_서울서적");
  EXPECT_EQ(Value(0, "odbalju2"), "2024-03-05 07:08:09");

  g->setCell(0, kBaljucom2, "");
  form_->AdvColumnGrid2EditCellDone(0, kBaljucom2);
  EXPECT_EQ(g->cell(0, kBalju2), "");
  EXPECT_EQ(Value(0, "odbaljucom2"), "");
  EXPECT_TRUE(StockTest::LineValue(db(), idx_[0], "odbalju2").isNull());

  dialogs_.clear();
  g->setCell(1, kBaljucom, "교보문고");
  form_->AdvColumnGrid2EditCellDone(1, kBaljucom);
  EXPECT_EQ(dialogs_.messages(), QStringList{"발주처 변경됨"});
  EXPECT_EQ(Value(1, "odbaljucom"), "교보문고");
  EXPECT_EQ(g->cell(1, kBalju), "2024-03-05 07:08:09");
  g->setCell(2, kBaljucom3, "알라딘");
  form_->AdvColumnGrid2EditCellDone(2, kBaljucom3);
  EXPECT_EQ(Value(2, "odbaljucom3"), "알라딘");
  EXPECT_EQ(Value(2, "odbalju3"), "2024-03-05 07:08:09");

  // Urgency and other columns store nothing.
  dialogs_.clear();
  g->setCell(0, kEmergency, "긴급");
  form_->AdvColumnGrid2EditCellDone(0, kEmergency);
  EXPECT_TRUE(dialogs_.messages().isEmpty());
  EXPECT_EQ(Value(0, "odemergency"), "");

  // A line of another office, as the maker's office sees it, is not changed and not shown as done.
  StockTest::LoginAs("haneul");
  form_->AdvGlassButton3Click();
  const int other = RowOf(4);
  g->setCell(other, kBaljucom, "교보문고");
  form_->AdvColumnGrid2EditCellDone(other, kBaljucom);
  EXPECT_TRUE(dialogs_.lastMessage().startsWith(
      QStringLiteral("업데이트 실패.\r\r다른 업체의 주문건은(는) 수정할 수 없습니다. 아무것도 수정하지 않았습니다: idx %1 ")
          .arg(g->cell(other, kIdx))));
  EXPECT_EQ(g->cell(other, kBalju), "");
  EXPECT_EQ(Value(4, "odbaljucom"), "인터파크");
}

TEST_F(ReceiptWindowTest, ExportsPrintsAndOpensTheBookEditor) {
  LoadSpring();
  const QString file = TestKit::TempDir() + "/입고목록";
  dialogs_.answer(file);
  form_->AdvGlassButton2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "엑셀다운로드 완료");
  SheetReader sheet(file + ".xls");
  EXPECT_EQ(sheet.sheetName(), "ResultSheet");
  EXPECT_EQ(sheet.rowCount(), 4);
  EXPECT_EQ(sheet.cell(1, kStockStatus + 1), "재고여부");
  EXPECT_EQ(sheet.cell(2, kIsbn + 1), kPrince);
  EXPECT_EQ(sheet.cell(3, kStockStatus + 1), "재고아님");

  ScriptedPrinting printing;
  form_->AdvGlassButton6Click();
  EXPECT_EQ(printing.previewTitles, QStringList{"Print overview"});
  ASSERT_EQ(printing.jobs.size(), 1);
  EXPECT_TRUE(ScriptedPrinting::pdfText(printing.jobs[0]).contains("과학 탐험대"));

  lines()->setCurrentCell(1, kTitle);
  form_->N1Click();
  ASSERT_TRUE(frmEditBookInfo);
  frmEditBookInfo->FormActivate();
  EXPECT_EQ(frmEditBookInfo->Edit6->text(), kScience);
  EXPECT_EQ(frmEditBookInfo->Label7->text(), idx_[1]);
}

TEST_F(ReceiptWindowTest, TakesItsSizesAndRendersWithoutCrashOrStrayDialog) {
  db().exec("update OrderDetailMng_2 set odemergency = '긴급', odbalju = '2024-03-02 10:00:00', "
            " odbaljunum = 'bj240302100000000' where idx = :i",
            {{":i", idx_[1]}});
  LoadSpring();
  // The book the office does not stock, received and released at once.
  dialogs_.answer(true);
  lines()->setChecked(RowOf(1), true);
  form_->AdvGlassButton1Click();
  lines()->setChecked(RowOf(0), true);
  form_->resize(1280, 800);
  QCoreApplication::processEvents();
  TestKit::SavePicture(form_, "TfrmkumsuList");
  lines()->scrollTo(lines()->model()->index(0, kChulgo), QAbstractItemView::PositionAtTop);
  TestKit::SavePicture(form_, "TfrmkumsuList_right");
  // The size of the second command.
  form_->resize(996, 590);
  QCoreApplication::processEvents();
  EXPECT_EQ(form_->size(), QSize(996, 590));
  TestKit::SavePicture(form_, "TfrmkumsuList_small");

  TfrmIpGo* popup = Scan("왕자");
  ASSERT_TRUE(popup);
  ASSERT_EQ(popup->AdvColumnGrid4->rowCount(), 2);
  popup->resize(1450, 359);
  TestKit::SavePicture(popup, "TfrmIpGo");
}
