#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "app/FormEdit.h"
#include "app/GlobalVar.h"
#include "platform/Grid.h"
#include "stock/RegBaljucom.h"
#include "stock/RegBaljucomLogic.h"
#include "stock/kyunjukSet.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "StockTestUtil.h"

using namespace RegBaljucom;

class SupplierWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &StockTest::CleanDb();
    db().exec("insert into BALJUCOM (baljucom, checkcachebuy, tel, operator, discountpercent, officecode) values "
              "('인터파크', '', '1588', '최구매', '15', 'ofcA'), ('빛고을도매', '', '062', '오도매', '18', 'ofcB')");
    StockTest::LoginAs("ofcA");
    form_ = new TfrmRegBaljucom;
  }
  void TearDown() override { delete form_; }
  SqlConnection& db() { return *db_; }
  Grid* grid() { return form_->AdvStringGrid1; }
  void Tick(QCheckBox* box, bool on) {
    if (box->isChecked() != on) box->click();
  }

  SqlConnection* db_ = nullptr;
  TfrmRegBaljucom* form_ = nullptr;
  ScriptedDialogs dialogs_;
};

TEST_F(SupplierWindowTest, AddsAndEditsTheOfficesSuppliers) {
  ASSERT_EQ(grid()->rowCount(), 1);  // the own office's suppliers only
  EXPECT_EQ(grid()->cell(0, kBaljucom), "인터파크");

  form_->AdvStringGrid1ClickCell(0, 1);
  EXPECT_EQ(form_->Edit1->text(), "인터파크");
  EXPECT_EQ(form_->Edit7->text(), "최구매");
  EXPECT_EQ(form_->Edit5->text(), "1588");
  EXPECT_EQ(form_->Edit8->text(), "15");
  EXPECT_FALSE(form_->Label8->text().isEmpty());

  // "추가" needs "신규추가"; ticking it empties the whole edit area: a new supplier takes nothing of the
  // one shown before, its discount neither.
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "신규추가가 아닙니다. 확인바랍니다.");
  Tick(form_->CheckBox2, true);
  EXPECT_FALSE(form_->CheckBox1->isChecked());
  EXPECT_EQ(form_->Label8->text(), "");
  for (QLineEdit* box : {form_->Edit1, form_->Edit7, form_->Edit5, form_->Edit2, form_->Edit6, form_->Edit3,
                         form_->Edit4, form_->Edit8})
    EXPECT_EQ(box->text(), "");
  form_->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "업데이트가 아닙니다. 확인바랍니다.");
  form_->Edit1->setText("  ");
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "거래처(발주처명)이 없습니다. 확인바랍니다.");

  form_->Edit1->setText("현매_Harry's Books");
  Tick(form_->CheckBox1, true);
  form_->Edit5->setText("02-735-1111");
  form_->Edit8->setText("12");
  dialogs_.answer(false);
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "사용자 취소를 했습니다.");
  const int shown = dialogs_.messages().size();
  dialogs_.answer(true);
  form_->Button2Click();
  EXPECT_EQ(dialogs_.messages().size(), shown);  // no message on success
  ASSERT_EQ(grid()->rowCount(), 2);
  EXPECT_EQ(grid()->cell(1, kBaljucom), "현매_Harry's Books");
  EXPECT_EQ(grid()->cell(1, kCash), "y");
  EXPECT_EQ(db().scalar("select officecode from BALJUCOM where baljucom = :n", {{":n", "현매_Harry's Books"}}).toString(),
            "ofcA");
  EXPECT_EQ(form_->Edit1->text(), "현매_Harry's Books");  // kept for the next add
  EXPECT_TRUE(form_->CheckBox2->isChecked());
  EXPECT_EQ(db().scalar("select discountpercent from BALJUCOM where baljucom = :n", {{":n", "현매_Harry's Books"}}).toString(),
            "12");

  // Edit: the discount stays unless changed; the name is stored as typed.
  Tick(form_->CheckBox2, false);
  form_->AdvStringGrid1ClickCell(1, 1);
  Tick(form_->CheckBox1, false);
  form_->Edit7->setText("한현금");
  dialogs_.answer(true);
  form_->Button1Click();
  EXPECT_EQ(dialogs_.messages().size(), shown);
  EXPECT_EQ(grid()->cell(1, kOperator), "한현금");
  EXPECT_EQ(grid()->cell(1, kCash), "");
  EXPECT_EQ(grid()->cell(1, kBaljucom), "현매_Harry's Books");
  EXPECT_EQ(grid()->cell(1, kDiscount), "12");
  EXPECT_EQ(db().scalar("select count(*) from BALJUCOM").toInt(), 3);

  form_->Edit1->setText("");
  form_->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "발주처명이 없습니다. 확인바랍니다.");
  form_->Edit1->setText("x");
  dialogs_.answer(false);
  form_->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "사용자 취소를 했습니다.");
}

TEST_F(SupplierWindowTest, AddingANameTheOfficeHoldsIsAskedFirst) {
  Tick(form_->CheckBox2, true);
  form_->Edit1->setText("인터파크");
  dialogs_.answer(true);
  dialogs_.answer(false);
  form_->Button2Click();
  ASSERT_EQ(dialogs_.shown.size(), 3u);
  EXPECT_EQ(dialogs_.shown[1].text,
            "같은 발주처명으로 이미 등록된 거래처가 있습니다: 인터파크\r\n같은 거래처를 한 번 더 추가하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[1].defaultNo);
  EXPECT_EQ(dialogs_.lastMessage(), "사용자 취소를 했습니다.");
  EXPECT_EQ(db().scalar("select count(*) from BALJUCOM").toInt(), 2);

  // A name another office holds is added at once; pressed again, it is asked about.
  form_->Edit1->setText("빛고을도매");
  dialogs_.clear();
  dialogs_.answer(true);
  form_->Button2Click();
  EXPECT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(db().scalar("select count(*) from BALJUCOM where baljucom = '빛고을도매'").toInt(), 2);
  dialogs_.answer(true);
  dialogs_.answer(true);
  form_->Button2Click();
  EXPECT_EQ(dialogs_.shown.size(), 3u);
  EXPECT_EQ(db().scalar("select count(*) from BALJUCOM where baljucom = '빛고을도매'").toInt(), 3);
  EXPECT_EQ(grid()->rowCount(), 3);
}

// An edit that gives a supplier the name of another of the office is asked about as an add is; the
// supplier's own name is no other's.
TEST_F(SupplierWindowTest, RenamingASupplierAsAnotherIsAskedFirst) {
  Tick(form_->CheckBox2, true);
  form_->Edit1->setText("예스24");
  dialogs_.answer(true);
  form_->Button2Click();
  ASSERT_EQ(grid()->rowCount(), 2);
  Tick(form_->CheckBox2, false);
  const int yes24 = grid()->findRow(kBaljucom, "예스24");
  form_->AdvStringGrid1ClickCell(yes24, 1);
  // Its own name, another telephone: nothing asked.
  form_->Edit5->setText("1544");
  dialogs_.clear();
  dialogs_.answer(true);
  form_->Button1Click();
  EXPECT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(db().scalar("select tel from BALJUCOM where baljucom = '예스24'").toString(), "1544");
  // The other supplier's name: asked, 아니오 ready; 아니오 keeps the name.
  form_->AdvStringGrid1ClickCell(grid()->findRow(kBaljucom, "예스24"), 1);
  form_->Edit1->setText("인터파크 ");
  dialogs_.clear();
  dialogs_.answer(true);
  dialogs_.answer(false);
  form_->Button1Click();
  ASSERT_EQ(dialogs_.shown.size(), 3u);
  EXPECT_EQ(dialogs_.shown[1].text, "같은 발주처명으로 이미 등록된 거래처가 있습니다: 인터파크\r\n그래도 수정하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[1].defaultNo);
  EXPECT_EQ(dialogs_.lastMessage(), "사용자 취소를 했습니다.");
  EXPECT_EQ(db().scalar("select count(*) from BALJUCOM where baljucom = '인터파크'").toInt(), 1);
  // A reopened window, 예: renamed.
  delete form_;
  form_ = new TfrmRegBaljucom;
  form_->AdvStringGrid1ClickCell(grid()->findRow(kBaljucom, "예스24"), 1);
  form_->Edit1->setText("인터파크");
  dialogs_.clear();
  dialogs_.answer(true);
  dialogs_.answer(true);
  form_->Button1Click();
  EXPECT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(db().scalar("select count(*) from BALJUCOM where baljucom = '인터파크'").toInt(), 2);
}

TEST_F(SupplierWindowTest, UpdateOfAVanishedSupplierFails) {
  form_->AdvStringGrid1ClickCell(0, 1);
  const QString no = form_->Label8->text();
  db().exec("delete from BALJUCOM where no = :n", {{":n", no}});
  dialogs_.answer(true);
  form_->Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(),
            QStringLiteral("처리실패.\r\r수정할 거래처이(가) 없습니다: no %1 「인터파크」. 다른 곳에서 삭제되었습니다. 아무것도 저장하지 않았습니다.").arg(no));
  EXPECT_EQ(grid()->cell(0, kBaljucom), "인터파크");  // not reloaded
}

TEST_F(SupplierWindowTest, MakerOfficeListsEveryOffice) {
  StockTest::LoginAs("haneul");
  TfrmRegBaljucom all;
  EXPECT_EQ(all.AdvStringGrid1->rowCount(), 2);
  all.AdvStringGrid1ClickCell(1, 1);
  all.show();
  TestKit::SavePicture(&all, QStringLiteral("TfrmRegBaljucom"));
  all.CheckBox1->setChecked(true);
  TestKit::SavePicture(&all, QStringLiteral("TfrmRegBaljucom-ticked"));
}

TEST_F(SupplierWindowTest, ShowsItsCaptionsAndTitles) {
  EXPECT_EQ(form_->windowTitle(), "거래저 등록 및 수정");
  EXPECT_EQ(grid()->titles(), QStringList({"NO", "거래처(발주처)", "현매", "담당자", "전화", "팩스", "이메일",
                                           "계좌번호", "코멘트", "할인률", "업체코드"}));
  EXPECT_EQ(form_->CheckBox1->text(), "현매(현금매입)");
  EXPECT_EQ(form_->CheckBox2->text(), "신규추가");
  EXPECT_EQ(form_->Button1->text(), "수정");
  EXPECT_EQ(form_->Button2->text(), "추가");
  QStringList labels;
  for (const QLabel* l : form_->findChildren<QLabel*>()) labels << l->text();
  for (const char* text : {"거래처명", "담당자명", "전화", "팩스", "이메일", "계좌정보", "추신(코멘트)", "할인률", "%"})
    EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
  EXPECT_TRUE(form_->Label8->isHidden());
}

// Two stations load one supplier; the second sets its discount to 20 and saves; the first, loaded before,
// changes only the person in charge. Its save is asked about, 아니오 ready, naming the discount: 아니오 keeps
// the 20 and the first's typing in its edit area; 예 writes the first's edit area over it. Loaded afresh,
// a save asks nothing more than its confirmation.
TEST_F(SupplierWindowTest, AnEditFromAnAreaLoadedBeforeAnotherStationsSaveAsksAndKeepsTheirDiscount) {
  form_->AdvStringGrid1ClickCell(0, 1);
  const QString no = form_->Label8->text();
  auto stored = [&](const char* column) {
    return db().scalar(QStringLiteral("select %1 from BALJUCOM where no = :n").arg(column), {{":n", no}}).toString();
  };

  // The other station's supplier register, on its own connection.
  {
    SqlConnection station2("station2", TestDb::params());
    FormEdit::LoadedRows listed;
    Supplier s;
    for (const Row& r : LoadSuppliers(station2, LoginContext, &listed))
      if (r.value(kNo) == no) s = Supplier{r.value(kBaljucom), false, r.value(kOperator), r.value(kTel), r.value(kFax),
                                           r.value(kEmail), r.value(kBank), r.value(kComment), QStringLiteral("20")};
    FormEdit::Loaded loaded = listed.value(no);
    ASSERT_EQ(UpdateSupplier(station2, LoginContext, no, s, loaded), FormEdit::Written::Stored);
  }
  EXPECT_EQ(stored("discountpercent"), "20");

  form_->Edit7->setText("김구매");
  dialogs_.clear();
  dialogs_.answer(true);
  dialogs_.answer(false);
  form_->Button1Click();
  const QString asked = QStringLiteral("이 거래처을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: no %1 「인터파크」\r\n"
                                       "고친 칸: 할인률 「20」\r\n저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")
                            .arg(no);
  ASSERT_EQ(dialogs_.shown.size(), 3u);
  EXPECT_EQ(dialogs_.shown[0].text, "업데이트합니다.");
  EXPECT_EQ(dialogs_.shown[1].text, asked);
  EXPECT_TRUE(dialogs_.shown[1].defaultNo);
  EXPECT_EQ(dialogs_.lastMessage(), "사용자 취소를 했습니다.");
  EXPECT_EQ(stored("discountpercent"), "20");
  EXPECT_EQ(stored("operator"), "최구매");
  EXPECT_EQ(form_->Edit7->text(), "김구매");
  EXPECT_EQ(form_->Edit8->text(), "15");

  dialogs_.clear();
  dialogs_.answer(true);
  dialogs_.answer(true);
  form_->Button1Click();
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[1].text, asked);
  EXPECT_EQ(stored("operator"), "김구매");
  EXPECT_EQ(stored("discountpercent"), "15");
  EXPECT_EQ(grid()->cell(0, kOperator), "김구매");  // reloaded after the update

  // A window loaded from a fresh list asks nothing.
  auto second = std::make_unique<TfrmRegBaljucom>();
  second->AdvStringGrid1ClickCell(0, 1);
  second->Edit5->setText("1600");
  dialogs_.clear();
  dialogs_.answer(true);
  second->Button1Click();
  EXPECT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(stored("tel"), "1600");
  EXPECT_EQ(stored("operator"), "김구매");
}

// Each box an update writes goes only over the supplier as the edit area loaded it: another station's change
// of any one of them since is named in the question, 아니오 ready, and 아니오 keeps it. A column the update
// writes but its comparison left out would be written over unasked.
TEST_F(SupplierWindowTest, AChangeOfEachColumnTheUpdateWritesIsAskedAbout) {
  const struct {
    const char* column;
    const char* value;  // as another station stores it
    const char* named;  // as the question names it
  } cases[] = {
      {"baljucom", "인터파크도서", "거래처명 「인터파크도서」"},
      {"checkcachebuy", "y", "현매(현금매입) 「y」"},
      {"tel", "1600", "전화 「1600」"},
      {"fax", "02-2", "팩스 「02-2」"},
      {"operator", "김구매", "담당자명 「김구매」"},
      {"email", "buy@example.kr", "이메일 「buy@example.kr」"},
      {"banknumber", "국민 1-2", "계좌정보 「국민 1-2」"},
      {"comment", "월말 결제", "추신(코멘트) 「월말 결제」"},
      {"discountpercent", "20", "할인률 「20」"},
  };
  SqlConnection station2("station2", TestDb::params());
  const QString no = db().scalar("select no from BALJUCOM where baljucom = '인터파크'").toString();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    db().exec("update BALJUCOM set baljucom = '인터파크', checkcachebuy = '', tel = '1588', fax = '', "
              " operator = '최구매', email = '', banknumber = '', comment = '', discountpercent = '15' where no = :n",
              {{":n", no}});
    form_->FormCreate();
    form_->AdvStringGrid1ClickCell(0, 1);
    ASSERT_EQ(form_->Label8->text(), no);
    // column is the test's own fixed text
    station2.exec(QStringLiteral("update BALJUCOM set %1 = :v where no = :n").arg(c.column),
                  {{":v", QString::fromUtf8(c.value)}, {":n", no}});
    // The clerk corrects another box.
    const bool comment = QString(c.column) == "comment";
    (comment ? form_->Edit7 : form_->Edit4)->setText("고친 값");
    dialogs_.clear();
    dialogs_.answer(true);   // 업데이트합니다.
    dialogs_.answer(false);  // the change since
    form_->Button1Click();
    ASSERT_EQ(dialogs_.shown.size(), 3u);
    EXPECT_EQ(dialogs_.shown[1].text, QStringLiteral("이 거래처을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: no %1 「인터파크」\r\n"
                                                     "고친 칸: %2\r\n저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")
                                          .arg(no, QString::fromUtf8(c.named)));
    EXPECT_EQ(dialogs_.lastMessage(), "사용자 취소를 했습니다.");
    EXPECT_EQ(db().scalar(QStringLiteral("select %1 from BALJUCOM where no = :n").arg(c.column), {{":n", no}}).toString(),
              QString::fromUtf8(c.value));
    EXPECT_EQ(db().scalar(QStringLiteral("select %1 from BALJUCOM where no = :n").arg(comment ? "operator" : "comment"),
                          {{":n", no}})
                  .toString(),
              comment ? "최구매" : "");
  }
}

// The supplier register and the quotation setup open on the same supplier at this station: an update from
// one is this station's own work, which the other's edit area and list follow. Its update then asks
// nothing and keeps the first one's discount beside the clerk's own entry.
TEST_F(SupplierWindowTest, AnUpdateFromTheOtherSupplierWindowOfTheStationIsNotAskedAbout) {
  auto quotation = std::make_unique<TfrmkyunjukSet>();
  form_->AdvStringGrid1ClickCell(0, 1);
  quotation->AdvStringGrid1ClickCell(0, 1);
  const QString no = form_->Label8->text();
  auto stored = [&](const char* column) {
    return db().scalar(QStringLiteral("select %1 from BALJUCOM where no = :n").arg(column), {{":n", no}}).toString();
  };
  form_->Edit7->setText("김구매");
  quotation->Edit8->setText("20");
  dialogs_.answer(true);
  quotation->Button1Click();
  EXPECT_EQ(dialogs_.messages(), QStringList{"업데이트 완료."});
  EXPECT_EQ(stored("discountpercent"), "20");
  EXPECT_EQ(form_->Edit8->text(), "20");
  EXPECT_EQ(form_->Edit7->text(), "김구매");
  EXPECT_EQ(grid()->cell(0, kDiscount), "20");

  dialogs_.clear();
  dialogs_.answer(true);
  form_->Button1Click();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "업데이트합니다.");
  EXPECT_EQ(stored("operator"), "김구매");
  EXPECT_EQ(stored("discountpercent"), "20");
}
