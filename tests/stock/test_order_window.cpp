#include <gtest/gtest.h>

#include <QTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <vector>

#include "app/DM.h"
#include "platform/Grid.h"
#include "platform/SheetWriter.h"
#include "stock/OrderMng.h"
#include "stock/BaljuProcessMngLogic.h"
#include "stock/OrderMngLogic.h"
#include "stock/ReceiptLogic.h"
#include "stock/ReleaseMngLogic.h"
#include "stock/RegBaljucom.h"
#include "support/ScriptedDialogs.h"
#include "OrderLinesFixture.h"
#include "StockTestUtil.h"

using namespace OrderMng;

namespace {
QString Fixture(const char* name) { return TestDb::sourcePath(QStringLiteral("tests/fixtures/stock/") + name); }

}  // namespace

class OrderWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &StockTest::CleanDb();
    db().exec("insert into BALJUCOM (baljucom, checkcachebuy, officecode) values "
              "('인터파크', '', 'haneul'), ('빛고을도매', '', 'ofcB'), ('현매_서울서적', 'y', 'ofcA')");
    db().exec("insert into VorevAro (mngcode, isbn, stock, officecode) values "
              "('A-17', '9788932917245', 4, 'ofcA'), ('H-1', '9791162540640', 9, 'haneul'), "
              "('B-3', '8932917248', 1, 'ofcB')");
    StockTest::LoginAs("ofcA", "kim");
    form_ = new TfrmOrderMng;
    form_->FormActivate();
  }
  void TearDown() override { delete form_; }
  SqlConnection& db() { return *db_; }
  Grid* grid() { return form_->AdvColumnGrid1; }
  int Lines() { return db().scalar("select count(*) from OrderDetailMng_2").toInt(); }

  SqlConnection* db_ = nullptr;
  TfrmOrderMng* form_ = nullptr;
  StockTest::WatchingDialogs dialogs_;
  StockTest::FixedClock clock_;
};

TEST_F(OrderWindowTest, SheetToGridAndStockOfTheLoginOffice) {
  EXPECT_EQ(form_->cbselectbaljulist->count(), 3);  // every office's suppliers, in key order
  EXPECT_EQ(form_->cbselectbaljulist->itemText(2), "현매_서울서적");
  EXPECT_EQ(form_->cbselectbaljulist->currentText(), "인터파크");

  dialogs_.answer(Fixture("order_sheet.xlsx"));
  form_->btnOrderXlsReadClick();
  EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
  ASSERT_EQ(grid()->rowCount(), 5);
  EXPECT_EQ(grid()->cell(0, kNo), "1");
  EXPECT_EQ(grid()->cell(4, kNo), "5");
  EXPECT_EQ(grid()->cell(0, kIsbn), "9788932917245");  // a numeric cell, all its digits
  EXPECT_EQ(grid()->cell(0, kJumuncom), "St. Mary's School");
  EXPECT_EQ(grid()->cell(1, kIsbn), "8932917248");
  EXPECT_EQ(grid()->cell(1, kTitle), "Harry's Book");
  EXPECT_EQ(grid()->cell(1, kPrice), "12.5");
  EXPECT_EQ(grid()->cell(2, kAmount), "1");  // empty copies
  EXPECT_EQ(grid()->cell(2, kOrderjong), "1");
  EXPECT_EQ(grid()->cell(2, kPrice), "0.00");
  EXPECT_EQ(grid()->checkedCount(), 0);
  EXPECT_TRUE(form_->AdvProgressBar1->isHidden());

  form_->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "재고확인완료!");
  EXPECT_EQ(grid()->cell(0, kStockMark), "A-17");
  EXPECT_EQ(grid()->cell(0, kStockAmount), "4");
  EXPECT_EQ(grid()->cell(1, kStockMark), "A-17");  // the ISBN-10 of the office's stock book, not ofcB's row
  EXPECT_EQ(grid()->cell(2, kStockMark), "재고아님");
  EXPECT_EQ(grid()->cell(2, kStockAmount), "0");

  form_->resize(1280, 640);
  form_->show();
  TestKit::SavePicture(form_, QStringLiteral("TfrmOrderMng"));
}

TEST_F(OrderWindowTest, SavesTickedRowsAsOneList) {
  dialogs_.answer(Fixture("order_sheet.xlsx"));
  form_->btnOrderXlsReadClick();
  for (int r = 0; r < 4; ++r) grid()->setChecked(r, true);

  // The supplier for many rows goes into the ticked rows only.
  form_->cbselectbaljulist->setCurrentIndex(2);
  dialogs_.answer(true);
  form_->btnbatchbaljueditClick();
  EXPECT_EQ(grid()->cell(3, kBaljucom), "현매_서울서적");
  EXPECT_EQ(grid()->cell(4, kBaljucom), "인터파크");

  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "저장할 주문목록이름을 입력해주세요");
  form_->Edit1->setText("St. Mary's 봄 주문");
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "저장완료!");

  EXPECT_EQ(Lines(), 4);
  EXPECT_EQ(db().scalar("select count(distinct odkey) from OrderDetailMng_2").toInt(), 1);
  EXPECT_EQ(db().scalar("select count(distinct odregdate) from OrderDetailMng_2").toInt(), 1);
  EXPECT_EQ(db().scalar("select odkey from OrderDetailMng_2").toString(), "od24-0305-070809045");
  QSqlQuery q = db().query("select odisbn, odtitle, odamount, odjumuncom, odbaljucom, odlistname, odofficecode, odid, "
                           "odprice, odprice_unit from OrderDetailMng_2 order by idx");
  struct Expect {
    QString isbn, title;
    int amount;
  } expect[] = {{"9788932917245", "어린 왕자", 3},
                {"8932917248", "Harry's Book", 2},
                {"9791162540640", "구름빵", 1},
                {"9788936434120", QString(200, u'T'), 1}};
  for (const Expect& e : expect) {
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("odisbn").toString(), e.isbn);
    EXPECT_EQ(q.value("odtitle").toString(), e.title);
    EXPECT_EQ(q.value("odamount").toInt(), e.amount) << e.isbn.toStdString();
    EXPECT_EQ(q.value("odbaljucom").toString(), "현매_서울서적");
    EXPECT_EQ(q.value("odlistname").toString(), "St. Mary's 봄 주문");
    EXPECT_EQ(q.value("odofficecode").toString(), "ofcA");
    EXPECT_EQ(q.value("odid").toString(), "kim");
  }
  EXPECT_EQ(db().scalar("select odprice from OrderDetailMng_2 where odisbn = '8932917248'").toDouble(), 12.5);
  EXPECT_EQ(db().scalar("select odjumuncom from OrderDetailMng_2 where odisbn = '8932917248'").toString(),
            "St. Mary's School");
  EXPECT_EQ(grid()->rowCount(), 5);  // the grid keeps its rows
  EXPECT_TRUE(form_->AdvProgressBar1->isHidden());

  // Another office finds none of this office's lists; the office finds its own, its office shown.
  StockTest::LoginAs("ofcB");
  form_->AdvGlassButton1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "검색할 주문목록이름을 입력해주세요");
  form_->edOrderName->setText("Mary's");
  QTest::keyClick(form_->edOrderName, Qt::Key_Return);  // Enter searches, as the button does
  EXPECT_EQ(dialogs_.lastMessage(), "검색결과가 없습니다. ");
  StockTest::LoginAs("ofcA");
  QTest::keyClick(form_->edOrderName, Qt::Key_Return);
  ASSERT_EQ(grid()->rowCount(), 4);
  EXPECT_EQ(grid()->cell(0, kOffice), "ofcA");
  EXPECT_EQ(form_->Label6->text(), "4");
  EXPECT_EQ(grid()->cell(1, kTitle), "Harry's Book");
  EXPECT_EQ(grid()->cell(1, kPrice), "12.50");
  EXPECT_EQ(grid()->cell(3, kNo), "4");
  EXPECT_EQ(grid()->cell(0, kListName), "St. Mary's 봄 주문");
  EXPECT_FALSE(grid()->cell(0, kIdx).isEmpty());
  form_->edOrderName->setText("없는 목록");
  form_->AdvGlassButton1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "검색결과가 없습니다. ");
  EXPECT_EQ(grid()->rowCount(), 1);
  EXPECT_EQ(form_->Label6->text(), "0");  // never the count of an earlier list
}

TEST_F(OrderWindowTest, SheetWithBlankFirstRowKeepsItsLastRow) {
  // No title row: the data still begins in row 2 and runs to the last used row, here row 5.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("제목없음.xlsx"));
  auto line = [](const QString& code, const QString& title, const QString& isbn) {
    QStringList cells(19);
    cells[0] = code;
    cells[7] = title;
    cells[12] = isbn;
    return cells;
  };
  SheetWriter::write(path, {QStringList(19), line("A-001", "첫 줄", "9788932917245"), line("A-002", "둘째 줄", "8932917248"),
                            line("A-003", "셋째 줄", "9791162540640"), line("A-004", "마지막 줄", "9788936434120")});
  dialogs_.answer(path);
  form_->btnOrderXlsReadClick();
  EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
  ASSERT_EQ(grid()->rowCount(), 4);
  EXPECT_EQ(form_->Label6->text(), "4");
  EXPECT_EQ(grid()->cell(0, kSuseonum), "A-001");
  EXPECT_EQ(grid()->cell(3, kNo), "4");
  EXPECT_EQ(grid()->cell(3, kTitle), "마지막 줄");
  EXPECT_EQ(grid()->cell(3, kIsbn), "9788936434120");
}

TEST_F(OrderWindowTest, BadNumberStoresNothing) {
  dialogs_.answer(Fixture("order_sheet_bad.xlsx"));
  form_->btnOrderXlsReadClick();
  ASSERT_EQ(grid()->rowCount(), 5);
  EXPECT_EQ(grid()->cell(2, kAmount), "2권");
  grid()->setAllChecked(true);
  form_->Edit1->setText("bad");
  // The message names the row and the column in the clerk's words; the bar shows how far the save went.
  QStringList atMessage;
  dialogs_.onBox = [&] {
    atMessage = {QString::number(form_->AdvProgressBar1->value()), QString::number(form_->AdvProgressBar1->maximum()),
                 form_->AdvProgressBar1->isHidden() ? "hidden" : "shown"};
  };
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "입력실패.\r\r3행 (주문)권수 칸에는 정수만 넣을 수 있습니다: 2권");
  EXPECT_EQ(atMessage, QStringList({"2", "5", "shown"}));
  EXPECT_EQ(Lines(), 0);
  grid()->setCell(2, kAmount, "2");
  grid()->setCell(3, kPrice, "x");
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "입력실패.\r\r4행 외화가격 칸에는 숫자만 넣을 수 있습니다: x");
  EXPECT_EQ(Lines(), 0);

  // What the server refuses: its own words quoted after the row.
  grid()->setCell(3, kPrice, "0.00");
  grid()->setCell(1, kGrade, QString(201, u'가'));
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(),
            "입력실패.\r\r2행: 데이터베이스 오류 1406: \"Data too long for column 'odgrade' at row 1\"");
  EXPECT_EQ(atMessage, QStringList({"1", "5", "shown"}));
  EXPECT_EQ(Lines(), 0);

  // The server down: its words, found before the save began (the look at the stored lines), and no bar.
  grid()->setCell(1, kGrade, "아동");
  DbParams down = TestDb::params();
  down.socket = TestKit::TempDir() + "/no-server.sock";
  Db().setParams(down);
  Db().close();
  form_->btnElxupupdateClick();
  Db().setParams(TestDb::params());
  EXPECT_TRUE(dialogs_.lastMessage().startsWith("입력실패.\r\r데이터베이스 오류 2002: \"")) << dialogs_.lastMessage().toStdString();
  EXPECT_EQ(atMessage.value(2), "hidden");
  dialogs_.onBox = nullptr;
  EXPECT_EQ(Lines(), 0);
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "저장완료!");
  EXPECT_EQ(Lines(), 5);
  EXPECT_TRUE(form_->AdvProgressBar1->isHidden());

  grid()->setAllChecked(false);
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "업로드 할 데이타를 체크해주세요!");
}

// A line another station deleted meanwhile is named; the other ticked lines are deleted and counted, and
// the line gone stays listed.
TEST_F(OrderWindowTest, ALineGoneMeanwhileIsNamedAndTheOthersAreDeleted) {
  dialogs_.answer(Fixture("order_sheet.xlsx"));
  form_->btnOrderXlsReadClick();
  for (int r = 0; r < 3; ++r) grid()->setChecked(r, true);
  form_->Edit1->setText("봄 주문");
  form_->btnElxupupdateClick();
  form_->edOrderName->setText("봄");
  form_->AdvGlassButton1Click();
  ASSERT_EQ(grid()->rowCount(), 3);
  for (int r = 0; r < 3; ++r) grid()->setChecked(r, true);
  const QString gone = grid()->cell(1, kIdx);
  {
    SqlConnection station2("station2", TestDb::params());
    EXPECT_EQ(station2.exec("delete from OrderDetailMng_2 where idx = :idx", {{":idx", gone}}), 1);
  }
  const int shown = dialogs_.messages().size();
  form_->AdvGlassButton2Click();
  EXPECT_EQ(dialogs_.messages().mid(shown),
            QStringList{"2 건 삭제.\r\r주문건이(가) 이미 다른 곳에서 삭제되었습니다: idx " + gone + " 「Harry's Book」"});
  EXPECT_EQ(Lines(), 0);
  ASSERT_EQ(grid()->rowCount(), 1);
  EXPECT_EQ(grid()->cell(0, kIdx), gone);
}

TEST_F(OrderWindowTest, DeletesTickedLinesAndWholeLists) {
  dialogs_.answer(Fixture("order_sheet.xlsx"));
  form_->btnOrderXlsReadClick();
  for (int r = 0; r < 3; ++r) grid()->setChecked(r, true);
  form_->Edit1->setText("봄 주문");
  form_->btnElxupupdateClick();
  ASSERT_EQ(Lines(), 3);

  // A ticked sheet row that was never saved has no key: refused by its row, nothing is deleted.
  grid()->setChecked(4, true);
  form_->AdvGlassButton2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "삭제처리실패.\r\r저장되지 않은 행은 삭제할 수 없습니다: 5번째 행");
  EXPECT_EQ(Lines(), 3);
  EXPECT_EQ(grid()->rowCount(), 5);

  form_->edOrderName->setText("봄");
  form_->AdvGlassButton1Click();
  ASSERT_EQ(grid()->rowCount(), 3);
  grid()->setChecked(0, true);
  grid()->setChecked(2, true);
  form_->AdvGlassButton2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "2 건 삭제.");
  EXPECT_EQ(Lines(), 1);
  ASSERT_EQ(grid()->rowCount(), 1);
  EXPECT_EQ(grid()->cell(0, kTitle), "Harry's Book");

  // The list delete names the login office: ofcB has no such list.
  StockTest::LoginAs("ofcB");
  form_->Edit2->setText("봄 주문");
  dialogs_.answer(true);
  form_->AdvGlassButton4Click();
  EXPECT_EQ(dialogs_.lastMessage(),
            "입력한 주문목록명과 일치하는 주문건이 없어서 삭제하지 못했습니다.\r\n확인바랍니다.");
  EXPECT_EQ(Lines(), 1);

  StockTest::LoginAs("ofcA");
  dialogs_.answer(false);
  form_->AdvGlassButton4Click();
  EXPECT_EQ(Lines(), 1);
  form_->Edit2->setText("  ");
  dialogs_.answer(true);
  form_->AdvGlassButton4Click();
  EXPECT_EQ(dialogs_.lastMessage(), "주문목록명입력창에 삭제할 주문목록명을 입력해 주세요.");
  form_->Edit2->setText(" 봄 주문 ");
  dialogs_.answer(true);
  const int shown = dialogs_.messages().size();
  form_->AdvGlassButton4Click();
  EXPECT_EQ(dialogs_.shown[dialogs_.shown.size() - 1].kind, "okcancel");  // OK/Cancel, not Yes/No
  EXPECT_EQ(dialogs_.messages().size(), shown);
  EXPECT_EQ(Lines(), 0);
  EXPECT_EQ(grid()->rowCount(), 1);
  EXPECT_EQ(grid()->cell(0, kTitle), "");
}

TEST_F(OrderWindowTest, UnreadableSheetCancels) {
  const QString notABook = Fixture("../../stock/StockTestUtil.h");
  dialogs_.answer(notABook);
  form_->btnOrderXlsReadClick();
  EXPECT_TRUE(dialogs_.lastMessage().startsWith("작업이 취소되었습니다. Data확인요망-"))
      << dialogs_.lastMessage().toStdString();
  EXPECT_EQ(grid()->rowCount(), 1);
  dialogs_.answer(QVariant());  // cancelled dialog
  form_->btnOrderXlsReadClick();
  EXPECT_EQ(dialogs_.messages().size(), 1);
}

// Two offices naming a list alike: each clerk finds only the own office's lines, and the maker's office,
// which lists every office's lines with their office, deletes none of another office's: the ticked line
// is refused by its row and nothing is deleted.
TEST_F(OrderWindowTest, ALineOfAnotherOfficeIsNeitherFoundNorDeleted) {
  StockTest::LineSpec s;
  s.office = "haneul";
  s.listName = "NU-LIST1";
  s.title = "하늘 도서";
  const QString makers = StockTest::AddLine(db(), s);
  // Purchase-ordered, received without taking a copy off the stock, and paid.
  db().exec("update OrderDetailMng_2 set odbaljunum = 'bj240301100000000', odipgo = '2024-03-02 10:00:00', "
            "odipgoamount = 1, odipgostock = 0, odpayment = '9800' where idx = :i", {{":i", makers}});
  s.office = "saebit";
  s.listName = "NU 봄 주문";
  s.title = "새빛 도서";
  s.key = "od24-0302-100000000";
  const QString theirs = StockTest::AddLine(db(), s);

  StockTest::LoginAs("saebit");
  form_->edOrderName->setText("NU");
  form_->AdvGlassButton1Click();
  ASSERT_EQ(grid()->rowCount(), 1);
  EXPECT_EQ(grid()->cell(0, kIdx), theirs);
  EXPECT_EQ(grid()->cell(0, kOffice), "saebit");

  StockTest::LoginAs("haneul");
  form_->AdvGlassButton1Click();
  ASSERT_EQ(grid()->rowCount(), 2);
  EXPECT_EQ(grid()->cell(1, kOffice), "saebit");  // the maker's list shows each line's office
  grid()->setAllChecked(true);
  form_->AdvGlassButton2Click();
  EXPECT_EQ(dialogs_.lastMessage(),
            QStringLiteral("삭제처리실패.\r\r다른 업체의 주문건은(는) 삭제할 수 없습니다. 아무것도 삭제하지 않았습니다: "
                           "2행 idx %1 「새빛 도서」 (업체 saebit)")
                .arg(theirs));
  EXPECT_EQ(Lines(), 2);
  EXPECT_EQ(grid()->rowCount(), 2);
  // Its own line alone goes.
  grid()->setChecked(1, false);
  form_->AdvGlassButton2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "1 건 삭제.");
  EXPECT_EQ(db().scalar("select group_concat(idx) from OrderDetailMng_2").toString(), theirs);
}

// Both deletes of saved lines go over the lines as the window listed them. Station 2 purchase-orders one
// of the two lines listed: the delete names it and what changed, 아니오 ready; 아니오 keeps it and deletes
// the other. Received since (a copy off the office's stock of 4), it is refused by name and nothing is
// asked or deleted: only the receipt's cancel gives the copy back. Its receipt cancelled, it goes unasked.
TEST_F(OrderWindowTest, DeletesOfListedLinesAskAboutWhatChangedSince) {
  const struct {
    const char* name;
    std::function<void(std::optional<bool> answer)> press;  // answer: to the question about a change
    QString failed;  // what a refusal begins with
  } deletes[] = {
      {"선택_삭제",
       [this](std::optional<bool> answer) {
         if (answer) dialogs_.answer(*answer);
         grid()->setAllChecked(true);
         form_->AdvGlassButton2Click();
       },
       "삭제처리실패.\r\r"},
      {"주문목록별 일괄삭제",
       [this](std::optional<bool> answer) {
         form_->Edit2->setText("봄 주문");
         dialogs_.answer(true);  // 주문목록명이 같은 주문건은 모두 삭제됩니다.
         if (answer) dialogs_.answer(*answer);
         form_->AdvGlassButton4Click();
       },
       "삭제실패.\r\r"},
  };
  SqlConnection station2("station2", TestDb::params());
  const StockTest::LineSpec spec;
  const QDateTime t = StockTest::FixedTime();
  for (const auto& d : deletes) {
    SCOPED_TRACE(d.name);
    StockTest::CleanDb();
    db().exec("insert into VorevAro (mngcode, isbn, stock, officecode) values ('A-17', '9788932917245', 4, 'ofcA')");
    const QString a = StockTest::AddLine(db(), spec), b = StockTest::AddLine(db(), spec);
    const auto list = [&] {
      form_->edOrderName->setText("봄");
      form_->AdvGlassButton1Click();
    };
    list();
    ASSERT_EQ(grid()->rowCount(), 2);
    ASSERT_EQ(BaljuProcess::PurchaseOrder(station2, LoginContext, 1,
                                          {{{spec.key, a}, "예스24",
                                            StockTest::LoadedNow(station2, FormEdit::Table::PurchaseAttempts, a)}},
                                          t)
                  .changed,
              1);

    dialogs_.clear();
    d.press(false);
    const ScriptedDialogs::Shown* asked = dialogs_.firstQuestion();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->text, QStringLiteral("이 주문건 1건을(를) 불러온 뒤에 다른 곳에서 고쳤습니다:\r\n"
                                          "idx %1 「어린 왕자」: 발주처 「예스24」, 발주 「2024-03-05 07:08:09」, "
                                          "발주번호 「bj240305070809045」, 발주완료 「y」\r\n"
                                          "삭제하면 그 변경은 없어집니다. 그 1건도 삭제하시겠습니까?")
                               .arg(a));
    EXPECT_TRUE(asked->defaultNo);
    EXPECT_EQ(Lines(), 1);
    EXPECT_EQ(CellText(StockTest::LineValue(db(), a, "odbaljunum")), "bj240305070809045");

    list();
    Receipt::ReceiveLine(station2, LoginContext, StockTest::ListedNow(station2, {spec.key, a}), 1, t);
    ASSERT_EQ(db().scalar("select stock from VorevAro").toInt(), 3);
    dialogs_.clear();
    d.press(std::nullopt);
    EXPECT_EQ(dialogs_.lastMessage(), d.failed + QStringLiteral("입고 때 재고에서 뺀 주문건은 삭제하지 않습니다: "
                                                                "idx %1 「어린 왕자」\r\n"
                                                                "입고취소로 재고를 돌려놓은 뒤 삭제해 주세요.")
                                                     .arg(a));
    EXPECT_TRUE(dialogs_.questions().isEmpty());
    EXPECT_EQ(Lines(), 1);
    EXPECT_EQ(db().scalar("select stock from VorevAro").toInt(), 3);

    // The receipt cancelled gives the copy back and leaves the line as it was listed: nothing to ask.
    Receipt::CancelReceipt(station2, LoginContext,
                           {{spec.key, a}, StockTest::LoadedNow(station2, FormEdit::Table::PurchaseAttempts, a)});
    dialogs_.clear();
    d.press(std::nullopt);
    EXPECT_EQ(Lines(), 0);
    EXPECT_EQ(db().scalar("select stock from VorevAro").toInt(), 4);
    EXPECT_TRUE(dialogs_.questions().isEmpty());
  }
}

TEST_F(OrderWindowTest, OpensTheSupplierRegisterOnce) {
  form_->AdvGlassButton3Click();
  ASSERT_TRUE(frmRegBaljucom);
  TfrmRegBaljucom* first = frmRegBaljucom;
  form_->AdvGlassButton3Click();
  EXPECT_EQ(frmRegBaljucom.data(), first);
  delete first;
  EXPECT_FALSE(frmRegBaljucom);
}

TEST_F(OrderWindowTest, ShowsItsCaptionsAndTitles) {
  EXPECT_EQ(form_->windowTitle(), "주문도서등록");
  const std::pair<QPushButton*, const char*> buttons[] = {
      {form_->btnOrderXlsRead, "주문Excel가져오기"}, {form_->Button1, "재고확인"},
      {form_->btnbatchbaljuedit, "발주처일괄수정"},   {form_->AdvGlassButton3, "발주처(거래처)추가등록"},
      {form_->btnElxupupdate, "저장(업로드)"},         {form_->AdvGlassButton1, "주문목록검색"},
      {form_->AdvGlassButton2, "선택_삭제"},           {form_->AdvGlassButton4, "주문목록별 일괄삭제"}};
  for (const auto& [button, caption] : buttons) EXPECT_EQ(button->text(), QString::fromUtf8(caption));
  QStringList labels;
  for (const QLabel* l : form_->findChildren<QLabel*>()) labels << l->text();
  for (const char* text : {"검색 주문목록명", "업로드 주문목록명", "일괄삭제 \r\n주문목록명", "건",
                           "업로드할 엑셀파일은 아래 Grid의\"간지(관리)번호\" 부터 \"매입가\" 항목까지 순서를 "
                           "맞춰주세요."})
    EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
  ASSERT_EQ(grid()->colCount(), 26);
  EXPECT_EQ(grid()->title(17), "(\\)원화가격");
  EXPECT_EQ(grid()->title(19), "(%)매입률");
  EXPECT_EQ(grid()->title(24), "idx");
  EXPECT_EQ(grid()->title(25), "업체코드");
}

TEST_F(OrderWindowTest, TheDemoSheetLoadsAndSavesAsItIs) {
  StockTest::LoginAs("haneul", "admin");
  form_->ReadSheet(TestDb::sourcePath("db/demo/02_order_sheet.xlsx"));
  EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
  ASSERT_EQ(grid()->rowCount(), 4);
  EXPECT_EQ(grid()->cell(0, kIsbn), "9788932917245");
  EXPECT_EQ(grid()->cell(3, kPriceUnit), "USD");
  grid()->setAllChecked(true);
  form_->Edit1->setText("하늘초 데모");
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.lastMessage(), "저장완료!");
  EXPECT_EQ(Lines(), 4);
}

TEST_F(OrderWindowTest, TheSameSheetSavedAgainIsAskedAboutFirstByItsCustomerAndIsbn) {
  StockTest::LoginAs("haneul", "admin");
  form_->ReadSheet(TestDb::sourcePath("db/demo/02_order_sheet.xlsx"));
  ASSERT_EQ(grid()->rowCount(), 4);
  grid()->setAllChecked(true);
  form_->Edit1->setText("하늘초 데모");
  form_->btnElxupupdateClick();
  ASSERT_EQ(dialogs_.lastMessage(), "저장완료!");
  ASSERT_EQ(Lines(), 4);

  // Pressed again: the table holds every line; 아니오 stores nothing.
  dialogs_.clear();
  dialogs_.answer(false);
  form_->btnElxupupdateClick();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].kind, "question");
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(dialogs_.shown[0].text,
            "4건 중 4건은 같은 주문처와 ISBN으로 이미 저장되어 있습니다.\r\n4건을 모두 다시 저장하시겠습니까?");
  EXPECT_EQ(Lines(), 4);

  // Closed and opened again, the same sheet with one book written as its ISBN-10, one without its ISBN
  // (found by its customer and title) and one other book: the clerk stores only the other book.
  delete form_;
  form_ = new TfrmOrderMng;
  form_->FormActivate();
  form_->ReadSheet(TestDb::sourcePath("db/demo/02_order_sheet.xlsx"));
  grid()->setCell(3, kIsbn, "0-7475-3269-9");
  grid()->setCell(1, kIsbn, "");
  grid()->setCell(2, kIsbn, "978-89-364-3412-0 (세트)");
  grid()->setAllChecked(true);
  form_->Edit1->setText("하늘초 데모 2");
  dialogs_.clear();
  dialogs_.answer(true);
  form_->btnElxupupdateClick();
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].text,
            "4건 중 3건은 이미 저장되어 있습니다(2건은 같은 주문처와 ISBN으로, 1건은 ISBN이 없어 같은 주문처와 서명으로 "
            "찾았습니다).\r\n나머지 1건만 저장하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(dialogs_.lastMessage(), "저장완료!");
  EXPECT_EQ(Lines(), 5);
  // Stored by its key; the row stored carries its row key, the others none.
  EXPECT_EQ(db().scalar("select odisbn from OrderDetailMng_2 where odlistname = '하늘초 데모 2'").toString(),
            "9788936434120");
  EXPECT_FALSE(grid()->cell(2, kIdx).isEmpty());
  EXPECT_EQ(grid()->cell(2, kListName), "하늘초 데모 2");
  for (int r : {0, 1, 3}) EXPECT_TRUE(grid()->cell(r, kIdx).isEmpty()) << r;

  // Another office's clerk has none of them.
  StockTest::LoginAs("ofcB");
  dialogs_.clear();
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.messages(), QStringList{"저장완료!"});
  EXPECT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(Lines(), 9);
}

// Lines with a title and no ISBN are found again by their customer and title: saved twice, from the same
// window or a reopened one, they are asked about, 아니오 ready.
TEST_F(OrderWindowTest, RowsWithATitleAndNoIsbnSavedTwiceAreAskedAbout) {
  // The sheet's four lines, their ISBNs taken out, ticked under one list name.
  const auto loadWithoutIsbns = [this] {
    dialogs_.answer(Fixture("order_sheet.xlsx"));
    form_->btnOrderXlsReadClick();
    for (int r = 0; r < 4; ++r) {
      grid()->setCell(r, kIsbn, "");
      grid()->setChecked(r, true);
    }
    form_->Edit1->setText("ISBN 없는 목록");
  };
  loadWithoutIsbns();
  form_->btnElxupupdateClick();
  ASSERT_EQ(dialogs_.lastMessage(), "저장완료!");
  ASSERT_EQ(Lines(), 4);
  const QString asked =
      "4건 중 4건은 ISBN이 없어 같은 주문처와 서명으로 이미 저장되어 있습니다.\r\n4건을 모두 다시 저장하시겠습니까?";
  dialogs_.clear();
  dialogs_.answer(false);
  form_->btnElxupupdateClick();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, asked);
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(Lines(), 4);
  // A reopened window: the same question; 예 stores them again.
  delete form_;
  form_ = new TfrmOrderMng;
  dialogs_.clear();
  loadWithoutIsbns();
  dialogs_.answer(true);
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.shown[1].text, asked);
  EXPECT_EQ(dialogs_.lastMessage(), "저장완료!");
  EXPECT_EQ(Lines(), 8);
}

TEST_F(OrderWindowTest, RowsJustSavedAreDeletedByTheirKeys) {
  dialogs_.answer(Fixture("order_sheet.xlsx"));
  form_->btnOrderXlsReadClick();
  for (int r = 0; r < 3; ++r) grid()->setChecked(r, true);
  form_->Edit1->setText("봄 주문");
  form_->btnElxupupdateClick();
  ASSERT_EQ(Lines(), 3);
  grid()->setChecked(0, false);
  form_->AdvGlassButton2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "2 건 삭제.");
  EXPECT_EQ(Lines(), 1);
  ASSERT_EQ(grid()->rowCount(), 3);
  EXPECT_EQ(grid()->cell(0, kTitle), "어린 왕자");
}

// A row with neither an ISBN nor a title can be looked for by no key: it is named in a question of its own
// before it is saved, also when nothing else was found, 아니오 ready.
TEST_F(OrderWindowTest, ARowWithNeitherIsbnNorTitleIsNamedInAQuestionFirst) {
  dialogs_.answer(Fixture("order_sheet.xlsx"));
  form_->btnOrderXlsReadClick();
  grid()->setCell(1, kIsbn, " - ");
  grid()->setCell(1, kTitle, "  ");
  grid()->setCell(3, kIsbn, "");
  grid()->setCell(3, kTitle, "");
  grid()->setAllChecked(true);
  form_->Edit1->setText("빈 줄");
  dialogs_.clear();
  dialogs_.answer(false);
  form_->btnElxupupdateClick();
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].text,
            "5건 중 2건은 ISBN도 서명도 없어 이미 저장되었는지 확인할 수 없습니다.\r\n이 2건도 저장하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(dialogs_.lastMessage(), "저장완료!");
  EXPECT_EQ(Lines(), 3);
  EXPECT_TRUE(grid()->cell(1, kIdx).isEmpty());
  EXPECT_TRUE(grid()->cell(3, kIdx).isEmpty());
  // The two alone, 예: saved.
  grid()->setAllChecked(false);
  grid()->setChecked(1, true);
  grid()->setChecked(3, true);
  dialogs_.clear();
  dialogs_.answer(true);
  form_->btnElxupupdateClick();
  EXPECT_EQ(dialogs_.shown[0].text,
            "2건 중 2건은 ISBN도 서명도 없어 이미 저장되었는지 확인할 수 없습니다.\r\n이 2건도 저장하시겠습니까?");
  EXPECT_EQ(dialogs_.lastMessage(), "저장완료!");
  EXPECT_EQ(Lines(), 5);
}

TEST_F(OrderWindowTest, ASheetReadOnlyInPartLeavesNothingToSave) {
  dialogs_.answer(Fixture("order_sheet.xlsx"));
  form_->btnOrderXlsReadClick();
  ASSERT_EQ(grid()->rowCount(), 5);
  dialogs_.answer(Fixture("order_sheet_error.xlsx"));
  form_->btnOrderXlsReadClick();
  EXPECT_EQ(dialogs_.lastMessage(), "작업이 취소되었습니다. Data확인요망-P4 셀에 오류 값이 있습니다: #N/A");
  // Neither the lines read before the error nor the earlier sheet's stay to be saved.
  EXPECT_EQ(grid()->rowCount(), 1);
  EXPECT_EQ(grid()->cell(0, kTitle), "");
  EXPECT_EQ(form_->Label6->text(), "0");
  grid()->setAllChecked(true);
  form_->Edit1->setText("반쪽");
  form_->btnElxupupdateClick();
  EXPECT_EQ(Lines(), 0);
}

// A listed line received at this station since the list was read: its delete still asks about the receipt,
// naming it as this station's own, never as another station's.
TEST_F(OrderWindowTest, ADeleteNamesTheStationsOwnReceiptOfAListedLineAsItsOwn) {
  StockTest::LineSpec spec;
  spec.isbn = QStringLiteral("9788936434120");  // a book the office does not stock: released with its receipt
  const QString a = StockTest::AddLine(db(), spec);
  form_->edOrderName->setText("봄");
  form_->AdvGlassButton1Click();
  ASSERT_EQ(grid()->rowCount(), 1);
  ASSERT_EQ(Receipt::ReceiveLine(db(), LoginContext, StockTest::ListedNow(db(), {spec.key, a}), 1, StockTest::FixedTime())
                .outcome,
            Receipt::Outcome::Done);
  dialogs_.clear();
  dialogs_.answer(false);
  grid()->setAllChecked(true);
  form_->AdvGlassButton2Click();
  const ScriptedDialogs::Shown* asked = dialogs_.firstQuestion();
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->text, QStringLiteral("이 주문건 1건을(를) 불러온 뒤에 이 자리에서 한 작업으로 바뀌었습니다:\r\n"
                                        "idx %1 「어린 왕자」: 입고 「2024-03-05 07:08:09」(이 자리의 입고처리), "
                                        "입고수량 「1」(이 자리의 입고처리), 출고 「2024-03-05 07:08:09」(이 자리의 입고처리), "
                                        "출고수량 「1」(이 자리의 입고처리)\r\n"
                                        "삭제하면 그 변경은 없어집니다. 그 1건도 삭제하시겠습니까?")
                             .arg(a));
  EXPECT_TRUE(asked->defaultNo);
  EXPECT_EQ(Lines(), 1);
}

// The release window's and the purchase-order window's writes of a listed line since the list was read: the
// delete still asks about them, naming each as this station's own work; the same from another station is
// named as made elsewhere.
TEST_F(OrderWindowTest, ADeleteNamesTheStationsOwnReleaseAndPurchaseWritesAsItsOwn) {
  using Step = std::function<void(SqlConnection& station, const Stock::LineRef& line)>;
  const auto listed = [](SqlConnection& s, const Stock::LineRef& line) {
    return Stock::ListedLine{line, StockTest::LoadedNow(s, FormEdit::Table::PurchaseAttempts, line.idx)};
  };
  const Step release = [](SqlConnection& s, const Stock::LineRef& line) {
    ASSERT_EQ(ReleaseMng::ReleaseLines(s, LoginContext, {{line, StockTest::ListedNow(s, line).over, QStringLiteral("1")}},
                                       StockTest::FixedTime())
                  .done,
              1);
  };
  const Step place = [](SqlConnection& s, const Stock::LineRef& line) {
    ASSERT_EQ(BaljuProcess::PurchaseOrder(s, LoginContext, 1,
                                          {{line, QStringLiteral("인터파크"),
                                            StockTest::LoadedNow(s, FormEdit::Table::PurchaseAttempts, line.idx)}},
                                          StockTest::FixedTime())
                  .changed,
              1);
  };
  struct Case {
    const char* what;
    Step before;  // done before the list is read
    Step work;
  };
  const Case cases[] = {
      {"출고", {}, release},
      {"출고",
       {},
       [](SqlConnection& s, const Stock::LineRef& line) {
         FormEdit::Loaded shown = StockTest::ListedNow(s, line).over;
         ASSERT_EQ(ReleaseMng::ReleaseOne(s, LoginContext, line, shown, "2", StockTest::FixedTime(), {}),
                   LineSteps::Wrote::Stored);
       }},
      {"출고취소", release,
       [&](SqlConnection& s, const Stock::LineRef& line) {
         ASSERT_EQ(ReleaseMng::CancelReleases(s, LoginContext, {listed(s, line)}).done, 1);
       }},
      {"발주처리", {}, place},
      {"발주취소", place,
       [&](SqlConnection& s, const Stock::LineRef& line) {
         ASSERT_EQ(BaljuProcess::CancelOrder(s, LoginContext, 1, {listed(s, line)}).done, 1);
       }},
      {"발주처일괄수정",
       {},
       [&](SqlConnection& s, const Stock::LineRef& line) {
         std::vector<Stock::ListedLine> lines{listed(s, line)};
         ASSERT_EQ(BaljuProcess::SetSupplierForLines(s, LoginContext, 1, lines, "교보문고", StockTest::FixedTime(), {})
                       .out.stored.size(),
                   1);
       }},
  };
  SqlConnection station2("station2", TestDb::params());
  for (const Case& c : cases) {
    for (SqlConnection* station : {&db(), &station2}) {
      const bool own = station == &db();
      SCOPED_TRACE(QStringLiteral("%1, %2").arg(c.what, own ? "이 자리" : "다른 자리").toStdString());
      db().exec("delete from OrderDetailMng_2");
      StockTest::LineSpec spec;
      const Stock::LineRef line{spec.key, StockTest::AddLine(db(), spec)};
      if (c.before) c.before(db(), line);
      form_->edOrderName->setText("봄");
      form_->AdvGlassButton1Click();
      ASSERT_EQ(grid()->rowCount(), 1);
      c.work(*station, line);
      dialogs_.clear();
      dialogs_.answer(false);
      grid()->setAllChecked(true);
      form_->AdvGlassButton2Click();
      const ScriptedDialogs::Shown* asked = dialogs_.firstQuestion();
      ASSERT_TRUE(asked);
      const QString text = asked->text;
      if (own) {
        EXPECT_TRUE(text.startsWith(QStringLiteral("이 주문건 1건을(를) 불러온 뒤에 이 자리에서 한 작업으로 바뀌었습니다:\r\n"
                                                   "idx %1 「어린 왕자」: ")
                                        .arg(line.idx)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("(이 자리의 %1)").arg(c.what))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("다른 곳에서"))) << text.toStdString();
      } else {
        EXPECT_TRUE(text.startsWith(QStringLiteral("이 주문건 1건을(를) 불러온 뒤에 다른 곳에서 고쳤습니다:\r\n")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("이 자리"))) << text.toStdString();
      }
      EXPECT_TRUE(asked->defaultNo);
      EXPECT_EQ(Lines(), 1);
    }
  }
}
