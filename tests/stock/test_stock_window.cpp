#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/FormEdit.h"
#include "app/OfficeTables.h"
#include "app/RadioGroup.h"
#include "platform/Grid.h"
#include "platform/SheetWriter.h"
#include "stock/Chulgo.h"
#include "stock/IpGo.h"
#include "stock/ReceiptLogic.h"
#include "stock/ReleaseMng.h"
#include "stock/ReleaseMngLogic.h"
#include "stock/StockDetailMng.h"
#include "stock/VorevAro.h"
#include "stock/VorevAroLogic.h"
#include "stock/kumsuList.h"
#include "support/HostileSheets.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPrinting.h"
#include "FailingPrinting.h"
#include "OrderLinesFixture.h"
#include "StockBookFixture.h"
#include "StockTestUtil.h"

using namespace StockBook;
using StockTest::AddStock;
using StockTest::StockSpec;

namespace {
const QString kPrince = QStringLiteral("9788932917245");
const QString kCloud = QStringLiteral("9791162540640");  // the book of the cloud_ row

// A stock sheet: titles, then rows of stock number, copies, ISBN and title.
QString WriteSheet(const QString& name, const QList<QStringList>& rows) {
  QList<QStringList> sheet{{"재고번호", "재고수량", "등급", "분야", "나이", "도서명", "저자", "출판사", "ISBN13", "표지",
                            "출판년도", "화페단위", "외화가격", "원화가격", "원화환율", "매입률", "매입가", "비고"}};
  for (const QStringList& r : rows)
    sheet << QStringList{r[0], r[1], "아동", "동화", "7~8", r[3], "저자", "출판사", r[2], "HC", "2015", "", "", "9800", "",
                         "70", "6860", ""};
  const QString file = TestKit::TempDir() + "/" + name;
  SheetWriter::write(file, sheet, {0, 8});
  return file;
}
}  // namespace

class StockWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &StockTest::CleanDb();
    StockSpec s;
    s.stock = 3;
    prince_ = AddStock(db(), s);
    s.isbn = "9791162540640";
    s.mngcode = "A-0002";
    s.title = "구름빵";
    cloud_ = AddStock(db(), s);
    s.office = "ofcB";
    s.mngcode = "B-0001";
    other_ = AddStock(db(), s);
    StockTest::LoginAs("ofcA");
    form_ = new TfrmVorevAro;
    frmVorevAro = form_;
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
  }
  void TearDown() override {
    delete frmReleaseMng.data();
    delete frmStockDetailMng.data();
    delete frmChulgo.data();
    delete frmIpGo.data();
    delete frmkumsuList.data();
    delete form_;
  }
  SqlConnection& db() { return *db_; }
  Grid* grid() { return form_->AdvColumnGrid2; }
  QString Stored(const QString& idx, const char* column) { return StockTest::StockValue(db(), idx, column); }
  void FreePopup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  // A copy of the book received at this station, as the clerk does it: 입고관리-검수, the order list loaded,
  // the book scanned and the receipt confirmed.
  void ReceiveInTheReceiptWindow(const QString& isbn, const QString& title) {
    StockTest::LineSpec line;
    line.key = QStringLiteral("od24-0401-100000000");
    line.listName = QStringLiteral("구름 주문");
    line.isbn = isbn;
    line.title = title;
    StockTest::AddLine(db(), line);
    if (!frmkumsuList) {
      frmkumsuList = new TfrmkumsuList;
      frmkumsuList->show();
    }
    TfrmkumsuList* receipt = frmkumsuList;
    receipt->Edit1->setText(line.listName);
    receipt->btnOrderSearchClick();
    receipt->AdvColumnGrid1Click(0);
    receipt->Edit2->setText(isbn);
    QTest::keyClick(receipt->Edit2, Qt::Key_Return);
    ASSERT_TRUE(frmIpGo);
    frmIpGo->AdvGlassButton3Click();
    FreePopup();
  }
  TfrmStockDetailMng* OpenEditor(int row) {
    grid()->setCurrentCell(row, kTitle);
    form_->AdvColumnGrid2DblClickCell(row, kTitle);
    if (frmStockDetailMng) frmStockDetailMng->FormActivate();
    return frmStockDetailMng;
  }
  // The editor's question before it stores over the count the station's own receipt left in the cloud_ row.
  QString OwnReceiptQuestion(const QString& stock) const {
    return QStringLiteral("이 재고 도서을(를) 불러온 뒤에 이 자리에서 한 작업으로 바뀌었습니다: idx %1 「구름빵」\r\n"
                          "바뀐 칸: 재고수량 「%2」(이 자리의 입고처리)\r\n"
                          "저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")
        .arg(cloud_, stock);
  }
  // A copy of the cloud_ row's book received at this station.
  void ReceiveACloud() { ReceiveInTheReceiptWindow(kCloud, QStringLiteral("구름빵")); }
  // The stock row editor opened from the list on the cloud_ row, two copies in stock, with `typed` entered in
  // its field `column`; then a copy of the book received at this station. Null when no editor opened.
  TfrmStockDetailMng* TypedThenReceived(const char* column, const QString& typed) {
    db().exec("update VorevAro set stock = 2 where idx = :i", {{":i", cloud_}});
    form_->Button2Click();
    TfrmStockDetailMng* editor = OpenEditor(grid()->findRow(kIdx, cloud_));
    if (!editor) return nullptr;
    editor->field(column)->setText(typed);
    ReceiveACloud();
    return editor;
  }

  SqlConnection* db_ = nullptr;
  TfrmVorevAro* form_ = nullptr;
  QString prince_, cloud_, other_;
  ScriptedDialogs dialogs_;
  StockTest::FixedClock clock_;
};

TEST_F(StockWindowTest, SearchesAndListsTheOfficesRows) {
  EXPECT_EQ(form_->windowTitle(), "재고관리");
  ASSERT_EQ(grid()->colCount(), kColumnCount);
  EXPECT_EQ(grid()->title(kPriceKrw), "(\\)원화가격");
  EXPECT_EQ(grid()->title(kPriceUnit), "화페단위");
  EXPECT_EQ(form_->RadioGroup1->itemIndex(), 0);
  EXPECT_TRUE(form_->AdvProgressBar1->isHidden());
  EXPECT_TRUE(form_->Edit5->isHidden());
  form_->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "최소 1개의 조건을 체크해주세요");
  form_->CheckBox1->setChecked(true);
  form_->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "ISBN을 입력해주세요!");
  EXPECT_TRUE(form_->Edit1->hasFocus());
  // Enter in the ISBN box searches, as the button does.
  form_->Edit1->setText("8932917248");
  QTest::keyClick(form_->Edit1, Qt::Key_Return);
  ASSERT_EQ(grid()->rowCount(), 1);
  EXPECT_EQ(grid()->cell(0, kIdx), prince_);
  EXPECT_EQ(grid()->cell(0, kNo), "1");
  EXPECT_EQ(form_->Label5->text(), "1 건");
  form_->Edit1->setText("0000000000");
  form_->Button1Click();
  EXPECT_EQ(form_->Label5->text(), "0 건");
  form_->Edit1->setText("8932917248");
  form_->Button1Click();

  form_->Button2Click();
  ASSERT_EQ(grid()->rowCount(), 2);
  EXPECT_EQ(grid()->cell(0, kTitle), "구름빵");
}

TEST_F(StockWindowTest, LoadsASheetAndUploadsItTwice) {
  const QString file = WriteSheet("재고목록.xlsx", {{"S-1", "2", kPrince, "어린 왕자"},
                                                   {"", "9", "9788936434120", "번호 없는 책"},
                                                   {"S-3", "4", "9788936434120", "과학 탐험대"},
                                                   {"S-4", "1", "", "ISBN 없는 책"}});
  EXPECT_TRUE(form_->Label10->isHidden());  // its blank caption is never shown beside another count
  form_->ReadSheet(file);
  // The book line without its stock number is not taken in, and the clerk is told which it is.
  EXPECT_EQ(dialogs_.messages(),
            QStringList{"재고번호가 없어 불러오지 않은 줄이 1건 있습니다: 엑셀 3행\r\n재고번호를 넣은 뒤 다시 불러오세요."});
  ASSERT_EQ(grid()->rowCount(), 3);
  EXPECT_EQ(form_->Label10->text(), "전체 3 건");
  EXPECT_FALSE(form_->Label10->isHidden());
  EXPECT_EQ(form_->Label5->text(), "3");
  EXPECT_EQ(grid()->cell(1, kMngcode), "S-3");
  EXPECT_EQ(grid()->cell(1, kNo), "2");
  EXPECT_EQ(grid()->cell(1, kIdx), "");
  EXPECT_TRUE(form_->AdvProgressBar1->isHidden());

  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "업로드 할 데이타를 체크해주세요!");
  grid()->setAllChecked(true);
  form_->RadioGroup1->setItemIndex(1);  // add
  // The prince is in stock: asked whether to add to it, 아니오 ready; told so, both go in.
  dialogs_.answer(false);
  dialogs_.answer(true);
  form_->btnElxupupdateClick();
  ASSERT_GE(dialogs_.shown.size(), 3u);
  EXPECT_EQ(dialogs_.shown[dialogs_.shown.size() - 3].text,
            "2건 중 1건은 같은 ISBN으로 재고에 이미 저장되어 있습니다.\r\n나머지 1건만 저장하시겠습니까?");
  EXPECT_EQ(dialogs_.shown[dialogs_.shown.size() - 2].text,
            "이미 재고에 있는 1건은 그 재고수량에 이 목록의 재고수량을 한 번 더 더합니다.\r\n2건을 모두 저장하시겠습니까?");
  // The row without ISBN is named, and the message counts what went in.
  EXPECT_EQ(dialogs_.lastMessage(),
            "재고저장완료!\r\n3건 중 2건을 저장했습니다.\r\nISBN이 없어 저장하지 않은 행: 3번째 행 (1건)");
  EXPECT_EQ(form_->Label5->text(), "신규 1 / 업데이트 1 / skip 1 건");
  EXPECT_TRUE(form_->AdvProgressBar1->isHidden());
  EXPECT_TRUE(form_->isEnabled());
  // Added a second time when the clerk says so.
  dialogs_.answer(true);
  form_->btnElxupupdateClick();
  EXPECT_EQ(Stored(prince_, "stock"), "7");
  EXPECT_EQ(Stored(prince_, "mngcode"), "S-1");
  EXPECT_EQ(db().scalar("select stock from VorevAro where isbn = '9788936434120' and officecode = 'ofcA'").toInt(), 8);

  // A bad number: nothing of the upload stays, and its row is named.
  grid()->setCell(1, kStock, "네 권");
  dialogs_.answer(true);
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "입력실패.\r\rno 2 : 재고수량 칸에는 정수만 넣을 수 있습니다: 네 권");
  EXPECT_EQ(Stored(prince_, "stock"), "7");
  EXPECT_FALSE(form_->AdvProgressBar1->isHidden());

  // A row loaded from a sheet and not stored has no stored row to edit.
  grid()->setCurrentCell(2, kTitle);
  form_->AdvColumnGrid2DblClickCell(2, kTitle);
  EXPECT_EQ(dialogs_.lastMessage(), "저장된 도서가 아니므로 상세정보를 보여줄 수 없습니다.\r\n먼저 목록을 업데이트 해주세요.");
  EXPECT_FALSE(frmStockDetailMng);
}

TEST_F(StockWindowTest, AddingBooksTheOfficeKeepsAsksFirstAlsoFromAReopenedWindow) {
  db().exec("update VorevAro set stock = 10 where idx = :i", {{":i", prince_}});
  const QString sheet = WriteSheet("더하기.xlsx", {{"S-1", "10", kPrince, "어린 왕자"}});
  // Every row in stock: one question, with the counts.
  const QString again =
      "1건 중 1건은 같은 ISBN으로 재고에 이미 저장되어 있습니다.\r\n"
      "이미 재고에 있는 1건은 그 재고수량에 이 목록의 재고수량을 한 번 더 더합니다.\r\n1건을 모두 저장하시겠습니까?";
  form_->ReadSheet(sheet);
  grid()->setAllChecked(true);
  form_->RadioGroup1->setItemIndex(1);  // add
  // A delivery of a book in stock: adding is the point, and the question says so.
  dialogs_.answer(true);
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.shown[0].text, again);
  EXPECT_EQ(dialogs_.lastMessage(), "재고저장완료!");
  EXPECT_EQ(Stored(prince_, "stock"), "20");
  // Pressed again: asked, 아니오 ready, and 아니오 adds nothing.
  dialogs_.clear();
  dialogs_.answer(false);
  form_->btnElxupupdateClick();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].kind, "question");
  EXPECT_EQ(dialogs_.shown[0].text, again);
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(Stored(prince_, "stock"), "20");
  // In mode 0 the sheet's count is stored again without a question: storing it twice leaves it as it is.
  dialogs_.clear();
  form_->RadioGroup1->setItemIndex(0);
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.messages(), QStringList{"재고저장완료!"});
  EXPECT_EQ(Stored(prince_, "stock"), "10");
  // Closed, opened again, the same sheet added: the table tells, and 아니오 adds nothing.
  delete form_;
  form_ = new TfrmVorevAro;
  frmVorevAro = form_;
  form_->ReadSheet(sheet);
  grid()->setAllChecked(true);
  form_->RadioGroup1->setItemIndex(1);
  dialogs_.clear();
  dialogs_.answer(false);
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.shown.back().text, again);
  EXPECT_TRUE(dialogs_.messages().isEmpty());
  EXPECT_EQ(Stored(prince_, "stock"), "10");
  // Written with hyphens, or as its ISBN-10, the sheet's book is the one in stock.
  for (const QString& written : {QString("978-89-329-1724-5"), QString("89-329-1724-8")}) {
    form_->ReadSheet(WriteSheet("더하기2.xlsx", {{"S-1", "1", written, "어린 왕자"}}));
    grid()->setAllChecked(true);
    dialogs_.clear();
    dialogs_.answer(true);
    form_->btnElxupupdateClick();
    EXPECT_EQ(dialogs_.shown[0].text, again) << written.toStdString();
  }
  EXPECT_EQ(Stored(prince_, "stock"), "12");
  EXPECT_EQ(db().scalar("select count(*) from VorevAro where officecode = 'ofcA'").toInt(), 2);
}

// A sheet that stops or is refused, loaded over another list, leaves none of that list to upload: a missing
// file, one that is no workbook, and workbooks built to break the reader (one long text shared by many
// cells, in both formats), each refused within the reader's bounds.
TEST_F(StockWindowTest, AListLoadedOverAnotherLeavesNothingOfItToUpload) {
  const QString first = WriteSheet("첫목록.xlsx", {{"S-1", "7", kPrince, "어린 왕자"}, {"S-2", "2", "9788936434120", "과학"}});
  QStringList refusedFiles{TestKit::TempDir() + "/없는목록.xlsx", TestKit::TempDir() + "/첫목록.xlsx.bad"};
  QTemporaryDir hostile;
  for (const auto& [file, error] : HostileSheets::RefusedWorkbooks(hostile.path())) refusedFiles << file;
  for (const QString& refused : refusedFiles) {
    SCOPED_TRACE(refused.toStdString());
    form_->ReadSheet(first);
    ASSERT_EQ(grid()->rowCount(), 2);
    grid()->setAllChecked(true);
    if (refused.endsWith(".bad")) {
      QFile bad(refused);
      ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
      bad.write("no workbook");
    }
    dialogs_.clear();
    form_->ReadSheet(refused);
    EXPECT_TRUE(dialogs_.lastMessage().startsWith("작업이 취소되었습니다. Data확인요망-")) << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(grid()->rowCount(), 1);
    EXPECT_TRUE(grid()->rowIsBlank(0));
    EXPECT_EQ(form_->Label5->text(), "0");
    EXPECT_TRUE(form_->Label10->isHidden());
    grid()->setAllChecked(true);
    form_->btnElxupupdateClick();
    EXPECT_EQ(dialogs_.lastMessage(), "업로드 할 데이타를 체크해주세요!");
  }
  EXPECT_EQ(Stored(prince_, "stock"), "3");
  EXPECT_EQ(db().scalar("select count(*) from VorevAro where officecode = 'ofcA'").toInt(), 2);
}

// Ten characters whose check character is wrong are no ISBN: never the book whose ISBN-13 their nine
// digits would make; the upload takes no row of them and names it. Ten digits beginning 11 are a 978
// book, never a 979-11 one.
TEST_F(StockWindowTest, AnIsbn10WhoseCheckIsWrongIsNoIsbnAndElevenIsA978Book) {
  StockSpec s;
  s.isbn = "9788936434267";
  s.mngcode = "A-0003";
  s.stock = 5;
  const QString almond = AddStock(db(), s);
  s.isbn = "9791118008187";  // the 979-11 number the digits of 1118008189 would make
  s.mngcode = "A-0004";
  s.stock = 4;
  const QString korean = AddStock(db(), s);
  form_->ReadSheet(WriteSheet("검사문자.xlsx", {{"S-1", "9", "89-364-3426-X (pbk.)", "아몬드?"},
                                               {"S-2", "7", "1118008189", "English book"},
                                               {"S-3", "1", kPrince, "어린 왕자"}}));
  grid()->setAllChecked(true);
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(),
            "재고저장완료!\r\n3건 중 2건을 저장했습니다.\r\n"
            "ISBN이 아닌 값(끝자리가 맞지 않는 ISBN-10)이어서 저장하지 않은 행: 1번째 행 (1건)");
  EXPECT_EQ(Stored(almond, "stock"), "5");
  EXPECT_EQ(Stored(korean, "stock"), "4");
  EXPECT_EQ(db().scalar("select stock from VorevAro where isbn = '1118008189' and officecode = 'ofcA'").toInt(), 7);
  EXPECT_EQ(grid()->cell(0, kIsbn), "89-364-3426-X (pbk.)");  // kept as written
  EXPECT_EQ(grid()->cell(0, kIdx), "");
  // Added again under its ISBN-13, the English book is the one stored under its ten digits.
  form_->ReadSheet(WriteSheet("영문.xlsx", {{"S-2", "1", "978-1-118-00818-8", "English book"}}));
  grid()->setAllChecked(true);
  form_->RadioGroup1->setItemIndex(1);
  dialogs_.clear();
  dialogs_.answer(true);
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.shown[0].text,
            "1건 중 1건은 같은 ISBN으로 재고에 이미 저장되어 있습니다.\r\n"
            "이미 재고에 있는 1건은 그 재고수량에 이 목록의 재고수량을 한 번 더 더합니다.\r\n1건을 모두 저장하시겠습니까?");
  EXPECT_EQ(db().scalar("select stock from VorevAro where isbn = '1118008189' and officecode = 'ofcA'").toInt(), 8);
  EXPECT_EQ(Stored(korean, "stock"), "4");
  // The editor names such a value where it checks the ISBN.
  form_->Button2Click();
  const int row = grid()->findRow(kIdx, almond);
  grid()->setCurrentCell(row, kTitle);
  form_->AdvColumnGrid2DblClickCell(row, kTitle);
  TfrmStockDetailMng* editor = frmStockDetailMng;
  ASSERT_TRUE(editor);
  editor->FormActivate();
  editor->field("isbn")->setText("89-364-3426-X");
  editor->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(),
            QStringLiteral("입력실패.\r\r%1행 ISBN13 칸의 '89-364-3426-X'은(는) ISBN이 아닙니다: 끝자리(검사 문자)가 맞지 않습니다.")
                .arg(row + 1));
  EXPECT_EQ(Stored(almond, "isbn"), "9788936434267");
}

// The row editor is loaded again whenever it is activated. With nothing typed it follows the stock
// window's current row; what the clerk typed stays, on the row it was typed for, while the clerk works in
// the stock window (and picks another row there), and the update stores it on that row.
TEST_F(StockWindowTest, TheEditorKeepsTypedEntriesAcrossAnActivation) {
  form_->Button2Click();
  const auto activate = [](QWidget* w) {
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
  };
  const int princeRow = grid()->findRow(kIdx, prince_), cloudRow = grid()->findRow(kIdx, cloud_);
  grid()->setCurrentCell(princeRow, kTitle);
  form_->AdvColumnGrid2DblClickCell(princeRow, kTitle);
  const QPointer<TfrmStockDetailMng> editor = frmStockDetailMng;
  ASSERT_TRUE(editor);
  ASSERT_TRUE(activate(editor));
  EXPECT_EQ(editor->lbIdx->text(), prince_);
  ASSERT_TRUE(activate(form_));
  grid()->setCurrentCell(cloudRow, kTitle);
  ASSERT_TRUE(activate(editor));
  EXPECT_EQ(editor->lbIdx->text(), cloud_);
  EXPECT_EQ(editor->field("title")->text(), "구름빵");

  editor->field("stock")->clear();
  QTest::keyClicks(editor->field("stock"), "7");
  ASSERT_TRUE(activate(form_));
  grid()->setCurrentCell(princeRow, kTitle);
  ASSERT_TRUE(activate(editor));
  EXPECT_EQ(editor->field("stock")->text(), "7");
  EXPECT_EQ(editor->lbIdx->text(), cloud_);
  EXPECT_EQ(editor->lbRow->text(), QString::number(cloudRow + 1));
  EXPECT_EQ(editor->field("title")->text(), "구름빵");

  QTest::mouseClick(editor->Button2, Qt::LeftButton);
  EXPECT_EQ(dialogs_.lastMessage(), "업데이트 완료");
  EXPECT_EQ(Stored(cloud_, "stock"), "7");
  EXPECT_EQ(Stored(prince_, "stock"), "3");
  EXPECT_EQ(grid()->cell(cloudRow, kStock), "7");
}

// An edit that gives a stock row the book of another row of the office (by its key or twin) is asked
// about as an upload's add is; the row's own ISBN however written is no other book.
TEST_F(StockWindowTest, AnEditThatGivesARowAnotherRowsBookIsAskedFirst) {
  form_->Button2Click();
  const int row = grid()->findRow(kIdx, cloud_);
  grid()->setCurrentCell(row, kTitle);
  form_->AdvColumnGrid2DblClickCell(row, kTitle);
  TfrmStockDetailMng* editor = frmStockDetailMng;
  ASSERT_TRUE(editor);
  editor->FormActivate();
  editor->field("isbn")->setText("89-329-1724-8");  // the prince's ISBN-10
  dialogs_.clear();
  dialogs_.answer(false);
  editor->Button2Click();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "같은 ISBN으로 재고에 이미 저장된 도서가 있습니다: 89-329-1724-8\r\n그래도 수정하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(Stored(cloud_, "isbn"), "9791162540640");
  // Another station gives a third row that book meanwhile: an edit told of none is refused.
  FormEdit::Loaded state;
  const ColumnValues loaded = *StoredRow(db(), LoginContext, cloud_, &state);
  ColumnValues edited = loaded;
  edited["isbn"] = "9788936434120";
  ASSERT_FALSE(OtherRowHoldsIsbn(db(), LoginContext, cloud_, edited["isbn"]));
  {
    SqlConnection station2("station2", TestDb::params());
    Upload(station2, LoginContext, {QStringList{"", "1", "S-9", "1", "", "", "", "과학", "", "", "8936434128"}},
           UploadMode::Replace, StockTest::FixedTime());
  }
  EXPECT_EQ(TestKit::ErrorOf([&] { SaveRow(db(), LoginContext, cloud_, state, edited, 0, false); }),
            StockedMeanwhileText());
  EXPECT_EQ(Stored(cloud_, "isbn"), "9791162540640");
  // Told so, the clerk may store it.
  editor->FormActivate();
  editor->field("isbn")->setText("9788932917245");
  dialogs_.clear();
  dialogs_.answer(true);
  editor->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "업데이트 완료");
  EXPECT_EQ(Stored(cloud_, "isbn"), "9788932917245");
}

TEST_F(StockWindowTest, UploadedRowsCarryTheirKeysSoTheDeleteAndTheEditorReachThem) {
  form_->ReadSheet(WriteSheet("재고키.xlsx", {{"S-1", "2", kPrince, "어린 왕자"},
                                              {"S-2", "4", " 978-89-364-3412-0 ", "과학 탐험대"},
                                              {"S-3", "1", "미정", "ISBN 없는 책"}}));
  grid()->setAllChecked(true);
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(),
            "재고저장완료!\r\n3건 중 2건을 저장했습니다.\r\nISBN이 없어 저장하지 않은 행: 3번째 행 (1건)");
  const QString added = db().scalar("select idx from VorevAro where isbn = '9788936434120'").toString();
  ASSERT_FALSE(added.isEmpty());  // stored under its key
  // Each stored row shows its stock row as stored; the row never stored shows none.
  EXPECT_EQ(grid()->cell(0, kIdx), prince_);
  EXPECT_EQ(grid()->cell(1, kIdx), added);
  EXPECT_EQ(grid()->cell(1, kIsbn), "9788936434120");
  EXPECT_EQ(grid()->cell(1, kStock), "4");
  EXPECT_EQ(grid()->cell(2, kIdx), "");

  // The editor opens on an uploaded row and stores it.
  grid()->setCurrentCell(1, kTitle);
  form_->AdvColumnGrid2DblClickCell(1, kTitle);
  TfrmStockDetailMng* editor = frmStockDetailMng;
  ASSERT_TRUE(editor);
  editor->FormActivate();
  editor->field("stock")->setText("6");
  editor->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "업데이트 완료");
  EXPECT_EQ(Stored(added, "stock"), "6");
  FreePopup();

  // Ticked and deleted: gone from the table too; the row never stored only leaves the list.
  grid()->setAllChecked(true);
  form_->Button3Click();
  EXPECT_EQ(dialogs_.lastMessage(),
            "삭제완료!\r\n3건 중 2건을 삭제했습니다.\r\r1 건은 저장되지 않은 행이어서 목록에서만 지웠습니다.");
  EXPECT_EQ(db().scalar("select count(*) from VorevAro where idx in (:a, :b)", {{":a", prince_}, {":b", added}}).toInt(), 0);
  EXPECT_EQ(grid()->rowCount(), 1);
  EXPECT_EQ(grid()->cell(0, kIdx), "");
  // Rows that are not stored at all: nothing deleted, and said so.
  form_->ReadSheet(WriteSheet("재고키2.xlsx", {{"S-9", "1", "9791162540640", "구름빵"}}));
  grid()->setAllChecked(true);
  form_->Button3Click();
  EXPECT_EQ(dialogs_.lastMessage(), "삭제된 행이 없습니다.\r\r1 건은 저장되지 않은 행이어서 목록에서만 지웠습니다.");
  EXPECT_EQ(Stored(cloud_, "stock"), "3");
}

TEST_F(StockWindowTest, TheEditorStoresTheIsbnAsItsKeyAndNeedsOne) {
  form_->Button2Click();
  const int row = grid()->findRow(kIdx, prince_);
  grid()->setCurrentCell(row, kTitle);
  form_->AdvColumnGrid2DblClickCell(row, kTitle);
  TfrmStockDetailMng* editor = frmStockDetailMng;
  ASSERT_TRUE(editor);
  editor->FormActivate();
  editor->field("isbn")->setText("없음");
  editor->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(),
            QStringLiteral("입력실패.\r\r%1행 ISBN13 칸에 ISBN이 없습니다: '없음'. ISBN이 없는 도서는 저장되지 않습니다.").arg(row + 1));
  EXPECT_EQ(Stored(prince_, "isbn"), kPrince);
  editor->field("isbn")->setText(" 978-89-329-1724-5 ");
  editor->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "업데이트 완료");
  EXPECT_EQ(Stored(prince_, "isbn"), kPrince);
  EXPECT_EQ(grid()->cell(row, kIsbn), kPrince);
}

TEST_F(StockWindowTest, DeletesTickedRowsAndTheWholeStock) {
  StockTest::LoginAs(kMakerOffice);
  form_->Button2Click();
  ASSERT_EQ(grid()->rowCount(), 3);
  form_->Button3Click();
  EXPECT_EQ(dialogs_.lastMessage(), "삭제 할 데이타를 체크해주세요!");
  StockTest::LoginAs("ofcA");
  grid()->setAllChecked(true);
  form_->Button3Click();
  // Another office's row ticked in the maker's list is refused by its row, and nothing is deleted.
  const int theirs = grid()->findRow(kIdx, other_);
  EXPECT_EQ(dialogs_.lastMessage(),
            QStringLiteral("삭제실패.\r\r") +
                OfficeTables::OthersText("VorevAro", {{theirs, other_, grid()->cell(theirs, kTitle), "ofcB"}},
                                         QStringLiteral("삭제"), {"1행", "2행", "3행"}));
  EXPECT_TRUE(dialogs_.lastMessage().contains(QStringLiteral("%1행 idx %2").arg(theirs + 1).arg(other_)));
  EXPECT_EQ(StockTest::StockRowCount(db()), 3);
  grid()->setChecked(theirs, false);
  form_->Button3Click();
  EXPECT_EQ(dialogs_.lastMessage(), "삭제완료!");
  ASSERT_EQ(grid()->rowCount(), 1);
  EXPECT_EQ(grid()->cell(0, kIdx), other_);
  EXPECT_EQ(StockTest::StockRowCount(db()), 1);

  StockTest::LoginAs("ofcB");
  dialogs_.answer(false);
  form_->Button4Click();
  EXPECT_EQ(dialogs_.shown.back().text, "재고목록을 일괄 삭제합니다.\r\n이 사무실의 재고 1 건을 모두 삭제합니다. "
                                         "목록에 보이지 않는 재고도 함께 삭제됩니다.\r\n삭제할까요?");
  EXPECT_EQ(StockTest::StockRowCount(db()), 1);
  dialogs_.answer(true);
  form_->Button4Click();
  EXPECT_EQ(dialogs_.lastMessage(), "삭제완료!");
  EXPECT_EQ(StockTest::StockRowCount(db()), 0);
  EXPECT_EQ(grid()->rowCount(), 1);
  EXPECT_EQ(grid()->cell(0, kIdx), "");
  // Pressed again: nothing left to delete, and said so.
  dialogs_.answer(true);
  form_->Button4Click();
  EXPECT_EQ(dialogs_.lastMessage(), "삭제된 행이 없습니다.");
}

TEST_F(StockWindowTest, EditorStoresTheRowAndAsksBeforeWritingOverAnotherStationsChange) {
  db().exec("update VorevAro set price = 1234.5, price_unit = 'USD' where idx = :i", {{":i", prince_}});
  form_->Button2Click();
  grid()->sortRows(kTitle, Qt::DescendingOrder);  // the prince first
  grid()->setCurrentCell(0, kTitle);
  form_->AdvColumnGrid2DblClickCell(0, kTitle);
  TfrmStockDetailMng* editor = frmStockDetailMng;
  ASSERT_TRUE(editor);
  editor->FormActivate();
  EXPECT_EQ(editor->windowTitle(), "상품상세정보");
  EXPECT_EQ(editor->lbIdx->text(), prince_);
  EXPECT_EQ(editor->lbRow->text(), "1");
  EXPECT_EQ(editor->field("price")->text(), "1,234.50");
  EXPECT_EQ(editor->field("price_unit")->text(), "USD");
  TestKit::SavePicture(editor, "TfrmStockDetailMng");

  editor->field("stock")->setText(" 7 ");
  editor->field("pubdate")->clear();
  editor->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "업데이트 완료");
  EXPECT_EQ(Stored(prince_, "stock"), "7");
  EXPECT_EQ(Stored(prince_, "price"), "1234.5");
  EXPECT_EQ(Stored(prince_, "pubdate"), "");
  EXPECT_EQ(grid()->cell(0, kStock), "7");
  EXPECT_EQ(grid()->cell(0, kPrice), "1,234.50");
  FreePopup();
  EXPECT_FALSE(frmStockDetailMng);

  // Stored elsewhere after it was loaded: asked, 아니오 ready, naming what changed; 아니오 writes nothing
  // and the fields keep what the clerk typed.
  form_->AdvColumnGrid2DblClickCell(0, kTitle);
  editor = frmStockDetailMng;
  ASSERT_TRUE(editor);
  editor->FormActivate();
  db().exec("update VorevAro set stock = 1 where idx = :i", {{":i", prince_}});
  editor->field("title")->setText("덮어쓸 제목");
  const QString changed = QStringLiteral("이 재고 도서을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: idx %1 「어린 왕자」\r\n"
                                         "고친 칸: 재고수량 「1」\r\n저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")
                              .arg(prince_);
  dialogs_.clear();
  dialogs_.answer(false);
  editor->Button2Click();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, changed);
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(Stored(prince_, "title"), "어린 왕자");
  EXPECT_EQ(Stored(prince_, "stock"), "1");
  EXPECT_EQ(editor->field("stock")->text(), "7");
  EXPECT_EQ(editor->field("title")->text(), "덮어쓸 제목");
  EXPECT_EQ(grid()->cell(0, kStock), "7");
  EXPECT_TRUE(editor->isVisible());
  // A number that is no number fails the save, in the clerk's words naming the row and the column;
  // the editor keeps what was typed.
  editor->field("stock")->setText("abc");
  editor->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "입력실패.\r\r1행 재고수량 칸에는 정수만 넣을 수 있습니다: abc");
  editor->field("stock")->setText("1");
  editor->field("maeip_price")->setText("많이");
  editor->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "입력실패.\r\r1행 (\\)매입가 칸에는 숫자만 넣을 수 있습니다: 많이");
  EXPECT_EQ(editor->field("maeip_price")->text(), "많이");
  // Asked again, 예 writes over the change seen.
  editor->field("maeip_price")->setText("6,860");
  dialogs_.clear();
  dialogs_.answer(true);
  editor->Button2Click();
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].text, changed);
  EXPECT_EQ(dialogs_.lastMessage(), "업데이트 완료");
  EXPECT_EQ(Stored(prince_, "maeip_price"), "6860");
  EXPECT_EQ(Stored(prince_, "title"), "덮어쓸 제목");
}

TEST_F(StockWindowTest, ReleaseFromStockLowersItAndPrintsTheStockSheet) {
  db().exec("update VorevAro set title = '이십오자로된아주긴제목을가진한권의그림책입니다' where idx = :i", {{":i", prince_}});
  form_->Button2Click();
  ScriptedPrinting printing;
  form_->Edit5->setText(kPrince);
  form_->Edit5KeyDown();
  TfrmChulgo* popup = frmChulgo;
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->windowTitle(), "출고처리");
  Grid* g = popup->AdvColumnGrid4;
  ASSERT_EQ(g->rowCount(), 1);
  EXPECT_TRUE(g->isChecked(0));
  EXPECT_EQ(g->cell(0, TfrmChulgo::kPriceKrw), "9,800");
  EXPECT_EQ(g->cell(0, TfrmChulgo::kIdx), prince_);
  TestKit::SavePicture(popup, "TfrmChulgo");
  popup->AdvGlassButton3Click();
  EXPECT_EQ(Stored(prince_, "stock"), "2");
  const int row = grid()->findRow(kIdx, prince_);
  EXPECT_EQ(grid()->cell(row, kStock), "2");
  EXPECT_EQ(form_->Edit5->text(), "");
  ASSERT_EQ(printing.jobs.size(), 1);
  const QString sheet = ScriptedPrinting::pdfText(printing.jobs[0]);
  for (const char* text : {"[9788932917245]", "생텍쥐페리", "아동", "동화", "이십오자로된아주긴제", "목을가진한권의그림책",
                           "입니다", "--"})
    EXPECT_TRUE(sheet.contains(QString::fromUtf8(text))) << text << "\n" << sheet.toStdString();
  ScriptedPrinting::pdfToPng(printing.jobs[0], StockTest::PngPath("TfrmChulgo_sheet"));
  FreePopup();

  // A failed print after the stock is lowered offers a reprint, never a failed release.
  StockTest::FailingPrinting failing;
  failing.failures = 1;
  form_->Edit5->setText(kPrince);
  form_->Edit5KeyDown();
  dialogs_.answer(false);
  frmChulgo->AdvGlassButton3Click();
  EXPECT_EQ(dialogs_.shown.back().text,
            "출고처리 완료. 간지인쇄실패.\r\r" + StockTest::SheetError() + "\r\r간지를 다시 인쇄할까요?");
  EXPECT_EQ(Stored(prince_, "stock"), "1");
  FreePopup();
  // The station's own releases are no change to ask about: uploaded again, the listed row writes what it
  // shows.
  dialogs_.clear();
  grid()->setChecked(row, true);
  grid()->setCell(row, kMngcode, "S-1");
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.messages(), QStringList{"재고저장완료!"});
  EXPECT_EQ(Stored(prince_, "stock"), "1");
  EXPECT_EQ(Stored(prince_, "mngcode"), "S-1");

  // A scan finds the book by its key or its twin: the ISBN-10 of the row's ISBN-13 finds it; ten digits
  // cut from it find nothing.
  form_->Edit5->setText("8932917248");
  form_->Edit5KeyDown();
  ASSERT_TRUE(frmChulgo);
  EXPECT_EQ(frmChulgo->AdvColumnGrid4->cell(0, TfrmChulgo::kIdx), prince_);
  frmChulgo->close();
  FreePopup();
  form_->Edit5->setText("9788932917");
  form_->Edit5KeyDown();
  EXPECT_EQ(dialogs_.lastMessage(), "검색된 결과가 없습니다.");
}

// Rows listed from the table, a stock number corrected and uploaded again, while another station changed
// one of them (the stock row editor took copies off; a receipt took its copies): the row changed since is
// named in one question, 아니오 ready; 아니오 writes none of it and keeps the other station's stock, the
// unchanged row goes in unasked. 예 writes the list's row over it (added to the listed stock in the add
// mode). Uploaded again after its own save, or after the editor's save at this station, nothing is asked.
TEST_F(StockWindowTest, RowsListedAndUploadedAgainAskAboutAnotherStationsChangeSince) {
  SqlConnection station2("station2", TestDb::params());
  const struct {
    const char* name;
    std::function<void()> change;  // the prince's stock 3 becomes 1
    UploadMode mode;
    const char* stored;  // the prince's stock after 예
  } cases[] = {
      {"the stock row editor",
       [&] {
         FormEdit::Loaded loaded;
         ColumnValues v = *StoredRow(station2, LoginContext, prince_, &loaded);
         v["stock"] = "1";
         ASSERT_EQ(SaveRow(station2, LoginContext, prince_, loaded, v), FormEdit::Written::Stored);
       },
       UploadMode::Replace, "3"},
      {"a receipt",
       [&] {
         const QString line = StockTest::AddLine(db(), StockTest::LineSpec{});
         Receipt::ReceiveLine(station2, LoginContext, StockTest::ListedNow(station2, {StockTest::LineSpec{}.key, line}), 2,
                              StockTest::FixedTime());
       },
       UploadMode::Add, "6"},
  };
  const QString asked = QStringLiteral("이 재고 도서 1건을(를) 불러온 뒤에 다른 곳에서 고쳤습니다:\r\n"
                                       "idx %1 「어린 왕자」: 재고수량 「1」\r\n"
                                       "저장하면 그 변경은 없어집니다. 그 1건도 저장하시겠습니까?")
                            .arg(prince_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db().exec("update VorevAro set stock = 3, mngcode = 'A-0001' where idx = :i", {{":i", prince_}});
    db().exec("update VorevAro set mngcode = 'A-0002' where idx = :i", {{":i", cloud_}});
    form_->RadioGroup1->setItemIndex(static_cast<int>(c.mode));
    form_->Button2Click();
    const int prince = grid()->findRow(kIdx, prince_), cloud = grid()->findRow(kIdx, cloud_);
    grid()->setCell(prince, kMngcode, "S-9");
    grid()->setCell(cloud, kMngcode, "S-8");
    grid()->setChecked(prince, true);
    grid()->setChecked(cloud, true);
    c.change();
    ASSERT_EQ(Stored(prince_, "stock"), "1");

    // Added to: first asked whether to add again, as any add of books in stock is.
    auto answerAgain = [&] {
      if (c.mode == UploadMode::Add) dialogs_.answer(true);
    };
    dialogs_.clear();
    answerAgain();
    dialogs_.answer(false);
    form_->btnElxupupdateClick();
    ASSERT_FALSE(dialogs_.shown.empty());
    const auto question = dialogs_.shown.end() - 2;
    EXPECT_EQ(question->text, asked);
    EXPECT_TRUE(question->defaultNo);
    EXPECT_EQ(dialogs_.lastMessage(), "재고저장완료!\r\n2건 중 1건을 저장했습니다.");
    EXPECT_EQ(Stored(prince_, "stock"), "1");
    EXPECT_EQ(Stored(prince_, "mngcode"), "A-0001");
    EXPECT_EQ(Stored(cloud_, "mngcode"), "S-8");
    EXPECT_EQ(Stored(cloud_, "stock"), c.mode == UploadMode::Add ? "6" : "3");
    EXPECT_EQ(grid()->cell(prince, kMngcode), "S-9");  // the clerk's entry stays

    // Pressed again, 예: the list's row over the change seen; the row stored before is no change to ask about.
    dialogs_.clear();
    answerAgain();
    dialogs_.answer(true);
    form_->btnElxupupdateClick();
    EXPECT_EQ((dialogs_.shown.end() - 2)->text, asked);
    EXPECT_EQ(dialogs_.lastMessage(), "재고저장완료!");
    EXPECT_EQ(Stored(prince_, "stock"), c.stored);
    EXPECT_EQ(Stored(prince_, "mngcode"), "S-9");
    EXPECT_EQ(grid()->cell(prince, kStock), c.stored);  // the row shows what it stored
  }

  // The editor's save at this station is no change to ask about either.
  form_->RadioGroup1->setItemIndex(0);
  const int prince = grid()->findRow(kIdx, prince_);
  grid()->setCurrentCell(prince, kTitle);
  form_->AdvColumnGrid2DblClickCell(prince, kTitle);
  ASSERT_TRUE(frmStockDetailMng);
  frmStockDetailMng->FormActivate();
  frmStockDetailMng->field("memo1")->setText("ALA 수상작");
  frmStockDetailMng->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "업데이트 완료");
  FreePopup();
  grid()->setCell(prince, kStock, "4");
  dialogs_.clear();
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.messages(), QStringList{"재고저장완료!"});
  EXPECT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(Stored(prince_, "stock"), "4");
  EXPECT_EQ(Stored(prince_, "memo1"), "ALA 수상작");
}

// A delete of listed rows goes over what the list showed: a row another station changed since is asked
// about, 아니오 ready, and 아니오 keeps it (listed, still ticked); the others are deleted.
TEST_F(StockWindowTest, ListedRowsAreDeletedOverWhatTheListShowed) {
  form_->Button2Click();
  grid()->setAllChecked(true);
  SqlConnection station2("station2", TestDb::params());
  FormEdit::Loaded loaded;
  ColumnValues v = *StoredRow(station2, LoginContext, cloud_, &loaded);
  v["title"] = "구름빵 (양장)";
  ASSERT_EQ(SaveRow(station2, LoginContext, cloud_, loaded, v), FormEdit::Written::Stored);
  dialogs_.answer(false);
  form_->Button3Click();
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].text, QStringLiteral("이 재고 도서 1건을(를) 불러온 뒤에 다른 곳에서 고쳤습니다:\r\n"
                                                   "idx %1 「구름빵」: 서명 「구름빵 (양장)」\r\n"
                                                   "삭제하면 그 변경은 없어집니다. 그 1건도 삭제하시겠습니까?")
                                        .arg(cloud_));
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(dialogs_.lastMessage(), "삭제완료!\r\n2건 중 1건을 삭제했습니다.");
  EXPECT_EQ(Stored(prince_, "idx"), "");
  EXPECT_EQ(Stored(cloud_, "title"), "구름빵 (양장)");
  ASSERT_EQ(grid()->rowCount(), 1);
  EXPECT_EQ(grid()->cell(0, kIdx), cloud_);
  EXPECT_TRUE(grid()->isChecked(0));
}

TEST_F(StockWindowTest, TakesTheSmallerSizeAndRendersWithoutCrashOrStrayDialog) {
  form_->Button2Click();
  grid()->setChecked(0, true);
  form_->resize(996, 590);
  QCoreApplication::processEvents();
  EXPECT_EQ(form_->size(), QSize(996, 590));
  TestKit::SavePicture(form_, "TfrmVorevAro");
}

// The station's own work on the row the editor holds, with entries the clerk typed not yet stored: a copy
// received through 입고관리-검수, a copy released from stock, this window's upload of the listed row and of
// a sheet naming the book. The
// fields the clerk did not change follow what the work stored; the update asks nothing and stores the
// clerk's entries beside it, and the stock window shows the row as stored.
TEST_F(StockWindowTest, TheEditorWithTypedEntriesFollowsTheStationsOwnReceiptReleaseAndUpload) {
  ScriptedPrinting printing;
  const QString cloud = QStringLiteral("9791162540640");
  const struct {
    const char* name;
    const char* column;  // the field the clerk typed into
    const char* typed;
    std::function<void()> work;
    const char* stock;    // stored after the update
    const char* mngcode;
  } cases[] = {
      {"입고", "mngcode", "H-0099", [&] { ReceiveACloud(); }, "1", "H-0099"},
      {"재고 출고",
       "mngcode", "H-0099",
       [&] {
         form_->Edit5->setText(cloud);
         form_->Edit5KeyDown();
         ASSERT_TRUE(frmChulgo);
         frmChulgo->AdvGlassButton3Click();
         FreePopup();
       },
       "1", "H-0099"},
      {"목록의 재고 업로드",
       "memo1", "ALA 수상작",
       [&] {
         const int row = grid()->findRow(kIdx, cloud_);
         grid()->setCell(row, kMngcode, "S-1");
         grid()->setChecked(row, true);
         form_->btnElxupupdateClick();
         EXPECT_EQ(dialogs_.lastMessage(), "재고저장완료!");
         grid()->setChecked(row, false);
       },
       "2", "S-1"},
      {"엑셀 재고 업로드",
       "memo1", "ALA 수상작",
       [&] {
         form_->ReadSheet(WriteSheet("구름빵.xlsx", {{"S-7", "4", cloud, "구름빵"}}));
         grid()->setAllChecked(true);
         form_->btnElxupupdateClick();
         EXPECT_EQ(dialogs_.lastMessage(), "재고저장완료!");
       },
       "4", "S-7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db().exec("update VorevAro set stock = 2, mngcode = 'A-0002', memo1 = '' where idx = :i", {{":i", cloud_}});
    form_->Button2Click();
    const int row = grid()->findRow(kIdx, cloud_);
    TfrmStockDetailMng* editor = OpenEditor(row);
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->field("stock")->text(), "2");
    editor->field(c.column)->setText(c.typed);
    c.work();
    editor->FormActivate();
    EXPECT_EQ(editor->lbIdx->text(), cloud_);
    EXPECT_EQ(editor->field(c.column)->text(), c.typed);
    EXPECT_EQ(editor->field("stock")->text(), c.stock);
    EXPECT_EQ(editor->field("mngcode")->text(), c.column == QLatin1String("mngcode") ? c.typed : c.mngcode);
    dialogs_.clear();
    editor->Button2Click();
    EXPECT_EQ(dialogs_.messages(), QStringList{"업데이트 완료"});
    EXPECT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(Stored(cloud_, "stock"), c.stock);
    EXPECT_EQ(Stored(cloud_, "mngcode"), c.mngcode);
    EXPECT_EQ(Stored(cloud_, c.column), c.typed);
    // The stock window's row of it shows it as stored, listed or uploaded from the sheet.
    const int shown = grid()->findRow(kIdx, cloud_);
    ASSERT_GE(shown, 0);
    EXPECT_EQ(grid()->cell(shown, kStock), c.stock);
    EXPECT_EQ(grid()->cell(shown, kMngcode), c.mngcode);
    FreePopup();
  }
}

// With another station's change of the row besides the station's own receipt, the update asks about that
// change alone, and 예 keeps the received copy out. Where the clerk typed the very count the receipt changed,
// the question names this station's receipt, 아니오 ready: 아니오 keeps the receipt's count, 예 the clerk's.
TEST_F(StockWindowTest, TheEditorAsksAboutAnotherStationsChangeAloneAndNamesTheStationsOwnReceipt) {
  ScriptedPrinting printing;
  TfrmStockDetailMng* editor = TypedThenReceived("mngcode", "H-0099");
  ASSERT_TRUE(editor);
  ASSERT_EQ(Stored(cloud_, "stock"), "1");
  SqlConnection station2("station2", TestDb::params());
  station2.exec("update VorevAro set title = '구름빵 (양장)' where idx = :i", {{":i", cloud_}});
  dialogs_.clear();
  dialogs_.answer(true);
  editor->Button2Click();
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].text, QStringLiteral("이 재고 도서을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: idx %1 「구름빵」\r\n"
                                                   "고친 칸: 서명 「구름빵 (양장)」\r\n"
                                                   "저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")
                                        .arg(cloud_));
  EXPECT_EQ(dialogs_.lastMessage(), "업데이트 완료");
  EXPECT_EQ(Stored(cloud_, "stock"), "1");
  EXPECT_EQ(Stored(cloud_, "mngcode"), "H-0099");
  EXPECT_EQ(Stored(cloud_, "title"), "구름빵");
  FreePopup();

  editor = OpenEditor(grid()->findRow(kIdx, cloud_));
  ASSERT_TRUE(editor);
  editor->field("stock")->setText("7");
  ReceiveACloud();
  ASSERT_EQ(Stored(cloud_, "stock"), "0");
  EXPECT_EQ(editor->field("stock")->text(), "7");
  const QString own = OwnReceiptQuestion("0");
  dialogs_.clear();
  dialogs_.answer(false);
  editor->Button2Click();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, own);
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(Stored(cloud_, "stock"), "0");
  EXPECT_EQ(editor->field("stock")->text(), "7");
  dialogs_.clear();
  dialogs_.answer(true);
  editor->Button2Click();
  EXPECT_EQ(dialogs_.shown[0].text, own);
  EXPECT_EQ(dialogs_.lastMessage(), "업데이트 완료");
  EXPECT_EQ(Stored(cloud_, "stock"), "7");
}

// A count the clerk typed, which the station's own receipt then stored as it stands, is the clerk's entry no
// longer: the field follows the next receipt as the untouched ones do, and the update asks nothing.
TEST_F(StockWindowTest, ACountTheStationsReceiptStoredAsTypedIsTheClerksNoLonger) {
  ScriptedPrinting printing;
  TfrmStockDetailMng* editor = TypedThenReceived("stock", "1");
  ASSERT_TRUE(editor);
  ASSERT_EQ(Stored(cloud_, "stock"), "1");
  EXPECT_EQ(editor->field("stock")->text(), "1");
  ReceiveACloud();
  ASSERT_EQ(Stored(cloud_, "stock"), "0");
  EXPECT_EQ(editor->field("stock")->text(), "0");
  dialogs_.clear();
  editor->Button2Click();
  EXPECT_EQ(dialogs_.messages(), QStringList{"업데이트 완료"});
  EXPECT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(Stored(cloud_, "stock"), "0");
  FreePopup();
}

// The station's own receipt stays its own however many other writes the station makes before the editor
// stores: 2,050 lines released in 출고관리 with its list open between the receipt and the save. What is
// remembered of the releases goes with the list that held the lines.
TEST_F(StockWindowTest, TheStationsOwnReceiptStaysItsOwnAfterALongDayOfReleases) {
  ScriptedPrinting printing;
  TfrmStockDetailMng* editor = TypedThenReceived("stock", "7");
  ASSERT_TRUE(editor);
  ASSERT_EQ(Stored(cloud_, "stock"), "1");
  const qsizetype keptBefore = FormEdit::OwnStepsKept();

  constexpr int kLines = 2050;
  db().exec("insert into OrderDetailMng_2 (odkey, odlistname, odregdate, odisbn, odjumuncom, odbaljucom, odtitle, "
            " odamount, odipgo, odipgoamount, odid, odofficecode) "
            "with recursive n (i) as (select 0 union all select i + 1 from n where i < 49) "
            "select 'od24-0402-100000000', '긴 하루', '2024-04-02 10:00:00', '9788936434120', '하늘초등학교', "
            " '인터파크', concat('과학 탐험대 ', a.i * 50 + b.i + 1), 1, '2024-04-02 11:00:00', 1, 'user1', 'ofcA' "
            " from n a, n b where a.i * 50 + b.i < :lines",
            {{":lines", kLines}});
  QPointer<TfrmReleaseMng> release = new TfrmReleaseMng;
  frmReleaseMng = release;
  release->show();
  release->Edit1->setText(QStringLiteral("긴 하루"));
  release->btnOrderSearchClick();
  release->AdvColumnGrid1Click(0);
  ASSERT_EQ(release->AdvColumnGrid2->rowCount(), kLines);
  release->AdvColumnGrid2->setAllChecked(true);
  for (int r = 0; r < kLines; ++r) release->AdvColumnGrid2->setCell(r, ReleaseMng::kChulgoAmount, "1");
  dialogs_.clear();
  release->AdvGlassButton1Click();
  ASSERT_EQ(dialogs_.messages(), QStringList{QStringLiteral("2050 건 출고.")});
  EXPECT_EQ(db().scalar("select count(*) from OrderDetailMng_2 where odlistname = '긴 하루' and odchulgo is not null")
                .toInt(),
            kLines);
  // Each line's release time and copies, for as long as the list holds the line.
  EXPECT_EQ(FormEdit::OwnStepsKept(), keptBefore + 2 * kLines);

  const QString own = OwnReceiptQuestion("1");
  dialogs_.clear();
  dialogs_.answer(false);
  editor->Button2Click();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, own);
  EXPECT_EQ(Stored(cloud_, "stock"), "1");
  EXPECT_EQ(editor->field("stock")->text(), "7");

  // The list closed, what it held goes; the editor still holds its row, and its receipt is still its own.
  release->close();
  FreePopup();
  ASSERT_FALSE(release);
  EXPECT_EQ(FormEdit::OwnStepsKept(), keptBefore);
  dialogs_.clear();
  dialogs_.answer(true);
  editor->Button2Click();
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].text, own);
  EXPECT_EQ(dialogs_.lastMessage(), "업데이트 완료");
  EXPECT_EQ(Stored(cloud_, "stock"), "7");
}

// A listed row uploaded after the station's own receipt of its book: nothing asked, the received copy stays
// out (the row's count followed the receipt) and the stock number typed in goes in. A count the clerk typed
// over the row is asked about, naming the station's receipt, 아니오 ready.
TEST_F(StockWindowTest, AListedRowUploadedAfterTheStationsOwnReceiptAsksNothing) {
  ScriptedPrinting printing;
  form_->Button2Click();
  const int row = grid()->findRow(kIdx, cloud_);
  grid()->setCell(row, kMngcode, "S-9");
  grid()->setChecked(row, true);
  ReceiveACloud();
  EXPECT_EQ(grid()->cell(row, kStock), "2");
  EXPECT_EQ(grid()->cell(row, kMngcode), "S-9");
  dialogs_.clear();
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.messages(), QStringList{"재고저장완료!"});
  EXPECT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(Stored(cloud_, "stock"), "2");
  EXPECT_EQ(Stored(cloud_, "mngcode"), "S-9");

  grid()->setCell(row, kStock, "5");
  ReceiveACloud();
  EXPECT_EQ(grid()->cell(row, kStock), "5");
  dialogs_.clear();
  dialogs_.answer(false);
  form_->btnElxupupdateClick();
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].text, QStringLiteral("이 재고 도서 1건을(를) 불러온 뒤에 이 자리에서 한 작업으로 바뀌었습니다:\r\n"
                                                   "idx %1 「구름빵」: 재고수량 「1」(이 자리의 입고처리)\r\n"
                                                   "저장하면 그 변경은 없어집니다. 그 1건도 저장하시겠습니까?")
                                        .arg(cloud_));
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(dialogs_.lastMessage(), "저장된 행이 없습니다.");
  EXPECT_EQ(Stored(cloud_, "stock"), "1");
}

// Another station changed a listed row's count, then this station's own receipt took a copy of the book off the
// shelf: the row shows the count the receipt left, though what the list read of it stays as read. Its upload asks
// about the other station's change, and 예 stores the count shown: the received copy is not put back.
TEST_F(StockWindowTest, AListedRowShowsTheStationsOwnReceiptOverACountAnotherStationChangedBefore) {
  ScriptedPrinting printing;
  const QString cloud = QStringLiteral("9791162540640");
  form_->Button2Click();
  const int row = grid()->findRow(kIdx, cloud_);
  ASSERT_EQ(grid()->cell(row, kStock), "3");
  SqlConnection station2("station2", TestDb::params());
  FormEdit::Loaded loaded;
  ColumnValues v = *StoredRow(station2, LoginContext, cloud_, &loaded);
  v["stock"] = "5";
  ASSERT_EQ(SaveRow(station2, LoginContext, cloud_, loaded, v), FormEdit::Written::Stored);
  ReceiveInTheReceiptWindow(cloud, QStringLiteral("구름빵"));
  ASSERT_EQ(Stored(cloud_, "stock"), "4");
  EXPECT_EQ(grid()->cell(row, kStock), "4");

  grid()->setCell(row, kMngcode, "S-9");
  grid()->setChecked(row, true);
  dialogs_.clear();
  dialogs_.answer(true);
  form_->btnElxupupdateClick();
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].text, QStringLiteral("이 재고 도서 1건을(를) 불러온 뒤에 다른 곳에서 고쳤습니다:\r\n"
                                                   "idx %1 「구름빵」: 재고수량 「4」\r\n"
                                                   "저장하면 그 변경은 없어집니다. 그 1건도 저장하시겠습니까?")
                                        .arg(cloud_));
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(dialogs_.lastMessage(), "재고저장완료!");
  EXPECT_EQ(Stored(cloud_, "stock"), "4");
  EXPECT_EQ(Stored(cloud_, "mngcode"), "S-9");
}

// A double click on another row while the editor holds entries not yet stored asks first, 취소 ready: 취소
// keeps the editor on its row with the entries; 아니오 drops them and opens the row clicked; 예 stores them
// on their own row, then opens the other. On the row the editor holds, the entries stay unasked.
TEST_F(StockWindowTest, ADoubleClickOnAnotherRowAsksBeforeTheEditorDropsItsEntries) {
  form_->Button2Click();
  const int prince = grid()->findRow(kIdx, prince_), cloud = grid()->findRow(kIdx, cloud_);
  TfrmStockDetailMng* editor = OpenEditor(prince);
  ASSERT_TRUE(editor);
  editor->field("stock")->setText("7");
  dialogs_.clear();
  OpenEditor(prince);
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_EQ(editor->field("stock")->text(), "7");

  const QString question = QStringLiteral("상품상세정보에 저장하지 않은 입력이 있습니다: idx %1 「어린 왕자」\r\n"
                                          "고친 칸: 재고수량 「7」\r\n저장한 뒤 다른 도서를 여시겠습니까?\r\n"
                                          "[예] 저장한 뒤 열기,  [아니오] 입력을 버리고 열기,  [취소] 그대로 두기")
                               .arg(prince_);
  dialogs_.answer(-1);
  EXPECT_EQ(OpenEditor(cloud), editor);
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].kind, "question3");
  EXPECT_EQ(dialogs_.shown[0].text, question);
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(editor->lbIdx->text(), prince_);
  EXPECT_EQ(editor->field("stock")->text(), "7");

  dialogs_.clear();
  dialogs_.answer(0);
  EXPECT_EQ(OpenEditor(cloud), editor);
  EXPECT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(editor->lbIdx->text(), cloud_);
  EXPECT_EQ(editor->field("title")->text(), "구름빵");
  EXPECT_EQ(editor->field("stock")->text(), "3");
  EXPECT_EQ(Stored(prince_, "stock"), "3");

  editor->field("stock")->setText("4");
  dialogs_.clear();
  dialogs_.answer(1);
  EXPECT_EQ(OpenEditor(prince), editor);
  EXPECT_EQ(dialogs_.messages(), QStringList{"업데이트 완료"});
  EXPECT_EQ(Stored(cloud_, "stock"), "4");
  EXPECT_EQ(Stored(prince_, "stock"), "3");
  EXPECT_EQ(grid()->cell(cloud, kStock), "4");
  EXPECT_EQ(editor->lbIdx->text(), prince_);
  EXPECT_EQ(editor->field("stock")->text(), "3");
  EXPECT_FALSE(editor->unsaved());
}

// A listed row's corrected ISBN is not stored by the upload, which stores the stock number and count of the
// rows a list read: the message names the cells of the rows it did not store and where they are changed,
// and says no "완료"; the grid keeps the clerk's entries. The stock row editor stores the ISBN.
TEST_F(StockWindowTest, AnUploadOfAListedRowNamesTheCorrectedCellsItDidNotStore) {
  form_->Button2Click();
  const int row = grid()->findRow(kIdx, cloud_);
  ASSERT_EQ(row, 0);
  grid()->setCell(row, kIsbn, "9788936434120");
  grid()->setCell(row, kMngcode, "S-5");
  grid()->setChecked(row, true);
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(),
            QStringLiteral("재고번호와 재고수량을 저장했습니다.\r\n목록에서 고친 다음 칸은 저장하지 않았습니다. 재고 업로드는 "
                           "불러온 행의 재고번호와 재고수량만 저장합니다. 행을 더블클릭하여 상품상세정보에서 고쳐 주세요.\r\n"
                           "1번째 행 (idx %1): ISBN13 「9788936434120」")
                .arg(cloud_));
  EXPECT_EQ(Stored(cloud_, "isbn"), "9791162540640");
  EXPECT_EQ(Stored(cloud_, "mngcode"), "S-5");
  EXPECT_EQ(grid()->cell(row, kIsbn), "9788936434120");

  form_->RadioGroup1->setItemIndex(static_cast<int>(UploadMode::NumberOnly));
  grid()->setCell(row, kStock, "9");
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(),
            QStringLiteral("재고번호를 저장했습니다.\r\n목록에서 고친 다음 칸은 저장하지 않았습니다. 재고 업로드는 불러온 행의 "
                           "재고번호만 저장합니다. 행을 더블클릭하여 상품상세정보에서 고쳐 주세요.\r\n"
                           "1번째 행 (idx %1): 재고수량 「9」, ISBN13 「9788936434120」")
                .arg(cloud_));
  EXPECT_EQ(Stored(cloud_, "stock"), "3");

  // Where the message says: the editor stores the corrected ISBN.
  grid()->setCell(row, kStock, "3");
  TfrmStockDetailMng* editor = OpenEditor(row);
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->field("isbn")->text(), "9791162540640");
  editor->field("isbn")->setText("9788936434120");
  editor->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "업데이트 완료");
  EXPECT_EQ(Stored(cloud_, "isbn"), "9788936434120");
  // The stored ISBN is the row's own now: uploaded again, nothing is left unstored.
  form_->RadioGroup1->setItemIndex(0);
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "재고저장완료!");
}

// A delete of rows this window's upload stored goes over what the upload wrote of them: another station's
// change of that since is asked about, 아니오 ready; a column the upload did not write, of a row it updated,
// was never shown by the window and is not compared.
TEST_F(StockWindowTest, UploadedRowsAreDeletedOverWhatTheUploadWroteOfThem) {
  form_->ReadSheet(WriteSheet("재고삭제.xlsx", {{"S-1", "2", kPrince, "어린 왕자"}, {"S-2", "4", "9788936434120", "과학 탐험대"}}));
  grid()->setAllChecked(true);
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "재고저장완료!");
  const QString science = db().scalar("select idx from VorevAro where isbn = '9788936434120'").toString();
  SqlConnection station2("station2", TestDb::params());
  station2.exec("update VorevAro set title = '어린 왕자 (양장)' where idx = :i", {{":i", prince_}});
  station2.exec("update VorevAro set memo1 = '파본' where idx = :i", {{":i", science}});
  dialogs_.clear();
  dialogs_.answer(false);
  form_->Button3Click();
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].text, QStringLiteral("이 재고 도서 1건을(를) 불러온 뒤에 다른 곳에서 고쳤습니다:\r\n"
                                                   "idx %1 「과학 탐험대」: 비고 「파본」\r\n"
                                                   "삭제하면 그 변경은 없어집니다. 그 1건도 삭제하시겠습니까?")
                                        .arg(science));
  EXPECT_EQ(dialogs_.lastMessage(), "삭제완료!\r\n2건 중 1건을 삭제했습니다.");
  EXPECT_EQ(Stored(prince_, "idx"), "");
  EXPECT_EQ(Stored(science, "memo1"), "파본");
}
