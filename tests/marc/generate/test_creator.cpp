#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "GenTestUtil.h"
#include "marc/generate/CreateMarc.h"
#include "marc/generate/CreateMarcLogic.h"
#include "marc/record/MarcTextVersion.h"
#include "marc/record/StoredRecord.h"
#include "marc/record/marcP.h"
#include "platform/Grid.h"
#include "platform/TextCodec.h"
#include "platform/TextUtil.h"
#include "support/Asked.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "support/TestKit.h"

using namespace CreateMarc;

namespace {

class CreatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &TestDb::ensure();
    TestDb::truncate({"INFO_BOOK", "MARCFILE", "MARCSCH", "LEEJAESHUL5_AUTHORCODE", "FIRST_CHAR_AUTHORCODE"});
    TestDb::LoginAs(QStringLiteral("haneul"));
    db().exec("insert into LEEJAESHUL5_AUTHORCODE (gubun, code) values ('길', '15')");
    db().exec("insert into FIRST_CHAR_AUTHORCODE (gubun, code) values ('한', 'ㅎ')");
    held(1, "9788912345679", "한국의 책", "홍길동", "1", QDate(2024, 6, 3));
    held(2, "9788900000028", "두 번째 책", "김철수", "1", QDate(2024, 6, 4));
    held(3, "", "ISBN 없는 책", "이영희", "1", QDate(2024, 6, 5));
    form_ = new TfrmCreateMarc;
  }
  void TearDown() override { delete form_; }
  SqlConnection& db() { return *db_; }

  void held(int ibno, const QString& isbn, const QString& title, const QString& author, const QString& group,
            const QDate& day) {
    db().exec("insert into INFO_BOOK (IBNO, T_000_A_TYPE2, T_020_A_ISBN, T_245_A_TITLE, T_245_A_ITITL, T_245_D_AUTH, "
              "T_100_A_AUTH, T_260_A_PUBL, T_260_B_PUBL, T_260_C_ISSUED, T_300_A_PAGE, T_000_A_PAN, T_056_A_CALL, "
              "T_500_A_GENERAL_NOTE_1, T_950_B_PRIC, DATE_IN) values (:ibno, :grp, :isbn, :title, :ititle, :auth, :auth, "
              "'서울', '한빛', '2021', '200', '15', '813.7', '주기', '12000', :day)",
              {{":ibno", ibno}, {":grp", group}, {":isbn", isbn}, {":title", title}, {":ititle", title}, {":auth", author},
               {":day", day}});
  }
  // Clicks the held row that holds the IBNO, as the user does.
  void clickHeld(const QString& ibno) {
    const int row = form_->DBGrid1->findRow(TfrmCreateMarc::hIbno, ibno);
    ASSERT_GE(row, 0) << ibno.toStdString();
    form_->DBGrid1->setCurrentCell(row, TfrmCreateMarc::hTitle);
    form_->DBGrid1CellClick();
  }
  QStringList tableRows(const QString& sql) {
    QStringList out;
    for (const Row& r : db().rows(sql)) out << r.join(u'/');
    return out;
  }

  SqlConnection* db_ = nullptr;
  TfrmCreateMarc* form_ = nullptr;
  ScriptedDialogs dialogs_;
  TestKit::ScopedClock clock_{GenTest::Now()};
};

TEST_F(CreatorTest, SearchBuildSaveThenUpdateOnTheSecondSave) {
  form_->Memo3->setPlainText("8912345672\n9788900000028");  // a ten-digit ISBN finds its thirteen-digit twin
  form_->Button4Click();
  ASSERT_EQ(form_->DBGrid1->rowCount(), 2);
  EXPECT_EQ(form_->Label7->text(), "2");
  EXPECT_EQ(form_->DBGrid1->rowTexts(0),
            QStringList({"1", "1", "1", "9788912345679", "한국의 책", "홍길동", "한빛", "2021", "", "한국의 책"}));

  clickHeld("1");
  EXPECT_EQ(form_->Edit3->text(), "1");
  EXPECT_EQ(form_->Edit4->text(), "9788912345679");
  const QStringList lines = SplitLines(form_->Memo1->toPlainText());
  EXPECT_EQ(lines.value(0), "000nam a");
  EXPECT_TRUE(lines.contains("090  $b홍15ㅎ%"));
  EXPECT_TRUE(lines.contains("300  $a200 p.  ;$c12 cm%"));
  TestKit::SavePicture(form_, "create_marc");

  dialogs_.clear();
  form_->Button5Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"신규 등록 완료!"}));
  EXPECT_EQ(tableRows("select no, isbn, gubun, regdate from MARCFILE"), QStringList({"1/9788912345679/1/20240607"}));
  EXPECT_EQ(tableRows("select NO, ISBN, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE, GUBUN, "
                      "coalesce(CHECKED,'-'), coalesce(EDITDATE,'-') from MARCSCH"),
            QStringList({"1/9788912345679/한국의 책/한국의 책/홍길동/한빛/2021/20240607/1/-/-"}));
  // The ISO form as every reader of the table reads it back.
  QSqlQuery q = db().query("select marcfile from MARCFILE where no = 1");
  ASSERT_TRUE(q.next());
  const TMARC back(QString::fromUtf8(q.value(0).toByteArray()));
  EXPECT_EQ(back.MarcStr(), TMARC(JoinLines(lines)).MarcStr());
  EXPECT_EQ(Trim(back.GetTagItem("245", "a", false)), "한국의 책");

  // The second save asks; Cancel changes nothing, OK rewrites the record and dates the search row.
  form_->Memo1->appendPlainText("500  $a덧붙인 주기%");
  dialogs_.clear();
  dialogs_.answer(false);
  form_->Button5Click();
  EXPECT_EQ(dialogs_.shown.at(0).text, "중복된 마크가 존재합니다. 업데이트할까요?");
  EXPECT_EQ(tableRows("select coalesce(EDITDATE,'-') from MARCSCH"), QStringList({"-"}));
  dialogs_.clear();
  dialogs_.answer(true);
  form_->Button5Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"중복 업데이트 완료!"}));
  EXPECT_EQ(tableRows("select count(*) from MARCFILE"), QStringList({"1"}));
  EXPECT_EQ(tableRows("select EDITDATE from MARCSCH"), QStringList({"20240607"}));
  QSqlQuery q2 = db().query("select marcfile from MARCFILE where no = 1");
  ASSERT_TRUE(q2.next());
  EXPECT_TRUE(TMARC(QString::fromUtf8(q2.value(0).toByteArray())).RawMarc().contains("500  $a덧붙인 주기%"));
}

// A record another station saved under the ISBN's other form, or under a number that only shares its nine
// digits: found by the key and twin alone, so the first is asked about and the second is not.
TEST_F(CreatorTest, ARecordAnotherStationSavedIsAskedAboutByTheIsbnAndItsTwin) {
  form_->Memo3->setPlainText("9788912345679");
  form_->Button4Click();
  clickHeld("1");
  SqlConnection station2(QStringLiteral("station2"), TestDb::params());
  for (const auto& [no, isbn] : {std::pair{7, "8912345672"}, std::pair{8, "8912345670"}}) {
    station2.exec("insert into MARCFILE (no, isbn, gubun, regdate, marcfile) values (:no, :isbn, '1', '20240101', 'x')",
                  {{":no", no}, {":isbn", isbn}});
    station2.exec("insert into MARCSCH (NO, ISBN, TITLE, REGDATE, GUBUN) values (:no, :isbn, '책', '20240101', '1')",
                  {{":no", no}, {":isbn", isbn}});
  }
  dialogs_.clear();
  dialogs_.answer(false);
  form_->Button5Click();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "중복된 마크가 존재합니다. 업데이트할까요?");
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(tableRows("select count(*) from MARCSCH"), QStringList({"2"}));
  station2.exec("delete from MARCSCH where NO = 7");
  station2.exec("delete from MARCFILE where no = 7");
  dialogs_.clear();
  form_->Button5Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"신규 등록 완료!"}));
  EXPECT_EQ(tableRows("select ISBN from MARCSCH order by NO"), QStringList({"8912345670", "9788912345679"}));
}

TEST_F(CreatorTest, SaveGoesToTheRowTheRecordWasBuiltFrom) {
  form_->DateTimePicker5->setDate(QDate(2024, 6, 1));
  form_->DateTimePicker6->setDate(QDate(2024, 6, 30));
  form_->Button1Click();
  ASSERT_EQ(form_->DBGrid1->rowCount(), 3);
  EXPECT_EQ(form_->Label13->text(), "3");
  clickHeld("2");
  // The user moves to another row without building it.
  form_->DBGrid1->setCurrentCell(form_->DBGrid1->findRow(TfrmCreateMarc::hIbno, "1"), TfrmCreateMarc::hTitle);
  form_->Button5Click();
  EXPECT_EQ(tableRows("select NO, ISBN, TITLE from MARCSCH"), QStringList({"1/9788900000028/두 번째 책"}));
  EXPECT_EQ(tableRows("select no, isbn from MARCFILE"), QStringList({"1/9788900000028"}));

  // A row without ISBN builds, but is never saved.
  clickHeld("3");
  dialogs_.clear();
  form_->Button5Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"ISBN이 없는 자료는 저장할 수 없습니다."}));
  EXPECT_EQ(tableRows("select count(*) from MARCSCH"), QStringList({"1"}));

  // Too short a record is refused before anything.
  form_->Memo1->setPlainText("000nam a\n001x%");
  dialogs_.clear();
  form_->Button5Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"저장할 마크정보가 충분하지 않습니다. 확인바랍니다."}));
}

TEST_F(CreatorTest, AHeightThatIsNoNumberIsNamedByTheRowClickedAndItsColumn) {
  const struct {
    const char *height, *format;
    QString message;
  } cases[] = {
      {"2a", "15", "2행 책크기(300_c) 칸에는 정수만 넣을 수 있습니다: 2a"},
      {"", "A1x5", "2행 판형(A4,12*32) 끝 세 자리 칸에는 정수만 넣을 수 있습니다: 1x5"},
      {"", "12*32", "2행 판형(A4,12*32) 끝 세 자리 칸에는 정수만 넣을 수 있습니다: *32"},
  };
  for (const auto& c : cases) {
    db().exec("update INFO_BOOK set T_300_C_SZ_HIGH = :h, T_000_A_PAN = :f where IBNO = 2",
              {{":h", QString::fromUtf8(c.height)}, {":f", QString::fromUtf8(c.format)}});
    form_->DateTimePicker5->setDate(QDate(2024, 6, 1));
    form_->DateTimePicker6->setDate(QDate(2024, 6, 30));
    form_->Button1Click();
    ASSERT_EQ(form_->DBGrid1->findRow(TfrmCreateMarc::hIbno, "2"), 1);
    EXPECT_EQ(TestKit::ErrorOf([&] { clickHeld("2"); }), c.message);
    // Nothing was built: the save has no record of this row.
    EXPECT_EQ(form_->Memo1->toPlainText(), "select * from INFO_BOOK where ibno = '2'");
  }
}

TEST_F(CreatorTest, StoredRecordsPageInTensAndEditMarksComplete) {
  for (int no = 1; no <= 25; ++no) {
    db().exec("insert into MARCSCH (NO, ISBN, TITLE, ITITLE, GUBUN, REGDATE) values (:no, :isbn, :t, :t, '1', '20240607')",
              {{":no", no}, {":isbn", QStringLiteral("97889000%1").arg(no, 5, 10, QChar(u'0'))}, {":t", QStringLiteral("책%1").arg(no)}});
    db().exec("insert into MARCFILE (no, isbn, gubun, regdate, marcfile) values (:no, :isbn, '1', '20240607', :m)",
              {{":no", no},
               {":isbn", QStringLiteral("97889000%1").arg(no, 5, 10, QChar(u'0'))},
               {":m", StoredIso(QStringLiteral("000nam a\n001%1%\n00520240607102030%\n020  $a97889000%2%\n"
                                               "245  $a책%1%\n260  $a서울%\n300  $a100 p.%\n500  $a주기%\n650  $a주제%\n"
                                               "700  $a저자%")
                                    .arg(no)
                                    .arg(no, 5, 10, QChar(u'0')))}});
  }
  form_->DateTimePicker1->setDate(QDate(2024, 6, 7));
  form_->DateTimePicker2->setDate(QDate(2024, 6, 7));
  form_->Button7Click();
  EXPECT_EQ(form_->Label9->text(), "25");
  EXPECT_EQ(form_->DBGrid2->rowCount(), 10);
  EXPECT_EQ(form_->Label15->text(), "0");
  form_->Button13Click();
  EXPECT_EQ(form_->DBGrid2->rowCount(), 20);
  EXPECT_EQ(form_->Label15->text(), "10");
  form_->Button13Click();
  EXPECT_EQ(form_->DBGrid2->rowCount(), 25);
  EXPECT_EQ(form_->Label15->text(), "15");
  EXPECT_EQ(form_->DBGrid2->cell(24, TfrmCreateMarc::sSn), "25");

  // Show record 3, move the selection, save: record 3 is rewritten and marked complete.
  form_->DBGrid2->setCurrentCell(2, TfrmCreateMarc::sTitle);
  form_->DBGrid2CellClick();
  EXPECT_TRUE(form_->Memo2->toPlainText().contains("245  $a책3%"));
  form_->Memo2->setPlainText(form_->Memo2->toPlainText().replace("책3", "고친 책"));
  form_->DBGrid2->setCurrentCell(5, TfrmCreateMarc::sTitle);
  dialogs_.clear();
  form_->Button11Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"수정완료!", "체크 / 마크 업데이트 완료!"}));
  EXPECT_EQ(tableRows("select NO, CHECKED, EDITDATE from MARCSCH where CHECKED is not null"), QStringList({"3/y/20240607"}));
  EXPECT_TRUE(CreateMarc::StoredRecordText(db(), 3).contains("245  $a고친 책%"));
  EXPECT_TRUE(form_->Memo2->toPlainText().isEmpty());

  // The complete mark filters; the complete row is drawn teal.
  form_->CheckBox2->setChecked(true);
  form_->Button7Click();
  EXPECT_EQ(form_->DBGrid2->rowCount(), 1);
  EXPECT_EQ(form_->DBGrid2->rowColor(0), QColor(0, 128, 128));

  // Edit date, keyword (blanks dropped, a quote harmless) and matching searches.
  form_->DateTimePicker3->setDate(QDate(2024, 6, 7));
  form_->DateTimePicker4->setDate(QDate(2024, 6, 7));
  dialogs_.clear();
  form_->Button12Click();
  EXPECT_EQ(form_->Label9->text(), "1");
  EXPECT_EQ(dialogs_.lastMessage(),
            "select count(*) as CNT from MARCSCH where GUBUN = '1' and (EDITDATE >= '20240607' and EDITDATE <= '20240607')");
  form_->ComboBox2->setCurrentIndex(1);
  form_->Edit7->setText(" 책 1");
  QTest::keyClick(form_->Edit7, Qt::Key_Return);
  EXPECT_EQ(form_->Label9->text(), "11");  // 책1, 책10 .. 책19
  EXPECT_EQ(form_->Memo9->toPlainText(), "책 1");
  form_->Edit7->setText("O'Brien");
  form_->Button9Click();
  EXPECT_EQ(form_->Label9->text(), "0");
  form_->Edit4->setText("9788900000007");
  form_->Button3Click();
  ASSERT_EQ(form_->DBGrid2->rowCount(), 1);
  EXPECT_EQ(form_->DBGrid2->cell(0, TfrmCreateMarc::sNo), "7");
}

TEST_F(CreatorTest, DeleteRemovesWhatExistsOfTheNumbers) {
  db().exec("insert into MARCFILE (no, isbn) values (1, 'a'), (2, 'b')");
  db().exec("insert into MARCSCH (NO, ISBN) values (2, 'b'), (3, 'c')");
  form_->Memo7->setPlainText("1\n3\n99\nabc");
  QTest::mouseDClick(form_->Memo7->viewport(), Qt::LeftButton);
  EXPECT_EQ(form_->Label9->text(), "4");
  dialogs_.answer(false);
  form_->Button10Click();
  EXPECT_EQ(dialogs_.lastMessage(), "취소!.");
  EXPECT_EQ(tableRows("select no from MARCFILE order by no"), QStringList({"1", "2"}));
  dialogs_.clear();
  dialogs_.answer(true);
  form_->Button10Click();
  // Said by what went: of four numbers, two had a record (1 its record alone, 3 its search row alone).
  EXPECT_EQ(dialogs_.messages(),
            QStringList({"삭제완료!.\r\n4건 중 2건을 삭제했습니다.", "검색할 Isbn을 최소 1개, 최대 100개까지 검색하세요."}));
  EXPECT_EQ(tableRows("select no from MARCFILE order by no"), QStringList({"2"}));
  EXPECT_EQ(tableRows("select NO from MARCSCH order by NO"), QStringList({"2"}));
  EXPECT_EQ(form_->Label15->text(), "4");
  EXPECT_TRUE(form_->Memo7->toPlainText().isEmpty());
  // Every number's record, a number listed twice counted once: the system's own text.
  form_->Memo7->setPlainText("2\n2\n");
  dialogs_.clear();
  dialogs_.answer(true);
  form_->Button10Click();
  EXPECT_EQ(dialogs_.messages().value(0), "삭제완료!.");
  EXPECT_TRUE(tableRows("select no from MARCFILE order by no").isEmpty());
  // The same numbers again: nothing went, and that is said.
  form_->Memo7->setPlainText("2");
  dialogs_.clear();
  dialogs_.answer(true);
  form_->Button10Click();
  EXPECT_EQ(dialogs_.messages().value(0), "삭제된 행이 없습니다.");
  dialogs_.clear();
  form_->Button10Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"삭제할 Marc 레코드 no를 최소 1개, 최대 500개까지 검색하세요."}));
}

// The questions a test was asked (yes/no and OK/Cancel), in order.
QStringList Questions(const ScriptedDialogs& d) {
  QStringList out;
  for (const auto& s : d.shown)
    if (s.kind == u"question" || s.kind == u"okcancel") out << s.text;
  return out;
}

// Two stations: records taken from the list into the delete list go only over what the list showed of
// them. Those the other station changed since (a search row's mark, a record's text alone) are named in one
// question, 아니오 ready: 아니오 keeps both rows of each and their numbers in the delete list, 예 deletes
// them; the unchanged one goes either way, and so does one this window rewrote itself since. A record
// deleted meanwhile is named as such.
TEST_F(CreatorTest, ADeleteFromTheListAsksAboutTheRecordsAnotherStationChangedSince) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "예" : "아니오");
    TestDb::truncate({"MARCFILE", "MARCSCH"});
    form_->Memo7->clear();
    const auto iso = [](int no, const QString& title) {
      return StoredIso(QStringLiteral("000nam a\n001%1%\n00520240607102030%\n020  $a97889000%2%\n245  $a%3%\n"
                                      "260  $a서울%\n300  $a100 p.%\n500  $a주기%\n650  $a주제%\n700  $a저자%")
                           .arg(no)
                           .arg(no, 5, 10, QChar(u'0'))
                           .arg(title));
    };
    for (int no = 1; no <= 6; ++no) {
      const QString isbn = QStringLiteral("97889000%1").arg(no, 5, 10, QChar(u'0'));
      db().exec("insert into MARCSCH (NO, ISBN, TITLE, ITITLE, GUBUN, REGDATE) values (:no, :isbn, :t, :t, '1', '20240607')",
                {{":no", no}, {":isbn", isbn}, {":t", QStringLiteral("책%1").arg(no)}});
      db().exec("insert into MARCFILE (no, isbn, gubun, regdate, marcfile) values (:no, :isbn, '1', '20240607', :m)",
                {{":no", no}, {":isbn", isbn}, {":m", iso(no, QStringLiteral("책%1").arg(no))}});
    }
    form_->DateTimePicker1->setDate(QDate(2024, 6, 7));
    form_->DateTimePicker2->setDate(QDate(2024, 6, 7));
    form_->Button7Click();
    ASSERT_EQ(form_->DBGrid2->rowCount(), 6);
    for (int row : {0, 1, 2, 4}) {
      form_->DBGrid2->setCurrentCell(row, TfrmCreateMarc::sTitle);
      form_->DBGrid2DblClick();
    }
    EXPECT_EQ(form_->Memo7->toPlainText(), "1\n2\n3\n5");

    // Record 5 is rewritten and marked complete in this window: its row shows what was stored.
    form_->DBGrid2->setCurrentCell(4, TfrmCreateMarc::sTitle);
    form_->DBGrid2CellClick();
    form_->Memo2->setPlainText(form_->Memo2->toPlainText().replace("책5", "이 창이 고친 책"));
    dialogs_.clear();
    form_->Button11Click();
    ASSERT_EQ(dialogs_.messages(), QStringList({"수정완료!", "체크 / 마크 업데이트 완료!"}));
    EXPECT_EQ(form_->DBGrid2->cell(4, TfrmCreateMarc::sChecked), "y");
    EXPECT_EQ(form_->DBGrid2->cell(4, TfrmCreateMarc::sEditdate), "20240607");

    // A later search does not change what was taken from the list.
    form_->Memo5->setPlainText("9788900000004");
    form_->Button8Click();

    SqlConnection station2(QStringLiteral("station2"), TestDb::params());
    station2.exec("update MARCSCH set CHECKED = 'y' where NO = 1");
    station2.exec("update MARCFILE set marcfile = :m where no = 2", {{":m", iso(2, "다른 PC가 고친 책")}});

    dialogs_.clear();
    dialogs_.answer(true);  // 정말로 삭제하겠습니까?
    dialogs_.answer(yes);
    form_->Button10Click();
    const QStringList asked = Questions(dialogs_);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1], "이 마크 2건을(를) 불러온 뒤에 다른 곳에서 고쳤습니다:\r\n"
                        "NO 1 「책1」: Checked 「y」\r\nNO 2 「책2」: 마크\r\n"
                        "삭제하면 그 변경은 없어집니다. 그 2건도 삭제하시겠습니까?");
    EXPECT_TRUE(dialogs_.shown.at(1).defaultNo);
    EXPECT_EQ(dialogs_.messages().value(0), yes ? "삭제완료!." : "삭제완료!.\r\n4건 중 2건을 삭제했습니다.");
    const QStringList kept = yes ? QStringList({"4", "6"}) : QStringList({"1", "2", "4", "6"});
    EXPECT_EQ(tableRows("select no from MARCFILE order by no"), kept);
    EXPECT_EQ(tableRows("select NO from MARCSCH order by NO"), kept);
    if (!yes) {
      EXPECT_EQ(tableRows("select CHECKED from MARCSCH where NO = 1"), QStringList({"y"}));
      EXPECT_TRUE(CreateMarc::StoredRecordText(db(), 2).contains("245  $a다른 PC가 고친 책%"));
    }
    // What the clerk kept stays to be deleted.
    EXPECT_EQ(form_->Memo7->toPlainText(), yes ? "" : "1\n2");

    // Record 4, deleted at the other station after the list showed it, is named; record 6 goes.
    form_->Button7Click();
    form_->Memo7->clear();
    for (const char* no : {"4", "6"}) {
      form_->DBGrid2->setCurrentCell(form_->DBGrid2->findRow(TfrmCreateMarc::sNo, no), TfrmCreateMarc::sTitle);
      form_->DBGrid2DblClick();
    }
    station2.exec("delete from MARCSCH where NO = 4");
    station2.exec("delete from MARCFILE where no = 4");
    dialogs_.clear();
    dialogs_.answer(true);
    form_->Button10Click();
    EXPECT_EQ(Questions(dialogs_), QStringList({"정말로 삭제하겠습니까?"}));
    EXPECT_EQ(dialogs_.messages().value(0), "삭제완료!.\r\n2건 중 1건을 삭제했습니다.\r\n"
                                            "마크이(가) 이미 다른 곳에서 삭제되었습니다: NO 4 「책4」");
    EXPECT_TRUE(tableRows("select no from MARCFILE where no in (4, 6)").isEmpty());
    EXPECT_TRUE(tableRows("select NO from MARCSCH where NO in (4, 6)").isEmpty());
  }
}

}  // namespace

// An ISBN with no twin (a length other than 10 or 13, or a ten-character text that is no ISBN, whose twin
// would be "0") finds only itself: never the rows stored without an ISBN or with "0".
TEST_F(CreatorTest, AnIsbnWithoutTwinFindsNoRecordStoredWithoutAnIsbn) {
  held(4, "0", "ISBN이 0인 책", "박민수", "1", QDate(2024, 6, 6));
  db().exec("insert into MARCSCH (NO, ISBN, TITLE, ITITLE, GUBUN, REGDATE) values "
            "(90, '', '없음', '없음', '1', '20240607'), (91, '0', '영', '영', '1', '20240607'), "
            "(92, '978890000000', '열두자리', '열두자리', '1', '20240607')");
  const struct {
    const char* isbn;
    QStringList stored;
  } cases[] = {{"", {}}, {"978890000000", {"92"}}, {"8936-43412", {}}, {"  ", {}}};
  for (const auto& c : cases) {
    form_->Edit4->setText(c.isbn);
    form_->Button3Click();
    QStringList found;
    for (int r = 0; r < form_->DBGrid2->rowCount(); ++r)
      if (!form_->DBGrid2->cell(r, TfrmCreateMarc::sNo).isEmpty()) found << form_->DBGrid2->cell(r, TfrmCreateMarc::sNo);
    EXPECT_EQ(found, c.stored) << c.isbn;
  }
  form_->Memo3->setPlainText("8936-43412");
  form_->Button4Click();
  EXPECT_EQ(form_->DBGrid1->findRow(TfrmCreateMarc::hIbno, "4"), -1);
  form_->Memo5->setPlainText("8936-43412");
  form_->Button8Click();
  EXPECT_EQ(form_->DBGrid2->findRow(TfrmCreateMarc::sNo, "91"), -1);
}

// The creator saves a record under its ISBN's key, and a record of the same book (its twin, written with
// hyphens) is asked about before it is saved again; the searches find it however the ISBN is written.
TEST_F(CreatorTest, ARecordIsSavedUnderItsIsbnKeyAndFoundByItsTwin) {
  held(5, "89-364-3426-8 ", "소년이 온다", "한강", "1", QDate(2024, 6, 6));
  held(6, "978-89-364-3426-7", "소년이 온다 (개정판)", "한강", "1", QDate(2024, 6, 6));
  held(7, "(pbk.)", "번호 없는 책", "한강", "1", QDate(2024, 6, 6));
  form_->DateTimePicker5->setDate(QDate(2024, 6, 6));
  form_->DateTimePicker6->setDate(QDate(2024, 6, 6));
  form_->Button1Click();
  ASSERT_EQ(form_->DBGrid1->rowCount(), 3);
  clickHeld("5");
  dialogs_.clear();
  form_->Button5Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"신규 등록 완료!"}));
  EXPECT_EQ(tableRows("select no, isbn from MARCFILE"), QStringList({"1/8936434268"}));
  EXPECT_EQ(tableRows("select NO, ISBN from MARCSCH"), QStringList({"1/8936434268"}));

  clickHeld("6");
  dialogs_.clear();
  dialogs_.answer(false);
  form_->Button5Click();
  ASSERT_FALSE(dialogs_.shown.empty());
  EXPECT_EQ(dialogs_.shown.at(0).text, "중복된 마크가 존재합니다. 업데이트할까요?");
  EXPECT_TRUE(dialogs_.shown.at(0).defaultNo);
  EXPECT_EQ(tableRows("select count(*) from MARCFILE"), QStringList({"1"}));

  for (const char* written : {"978-89-364-3426-7", "8936434268 (pbk.)"}) {
    form_->Edit4->setText(written);
    form_->Button3Click();
    EXPECT_EQ(form_->DBGrid2->findRow(TfrmCreateMarc::sNo, "1"), 0) << written;
    form_->Memo5->setPlainText(written);
    form_->Button8Click();
    EXPECT_EQ(form_->DBGrid2->findRow(TfrmCreateMarc::sNo, "1"), 0) << written;
  }

  // A qualifier without a number is no ISBN: refused, never saved under the qualifier.
  clickHeld("7");
  dialogs_.clear();
  form_->Button5Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"ISBN이 없는 자료는 저장할 수 없습니다."}));
  EXPECT_EQ(tableRows("select count(*) from MARCFILE"), QStringList({"1"}));
}

// A record an earlier version stored under the held row's ISBN as written (an additional code, a qualifier, an
// ISBN-10, hyphens) is the book that text names in every look-up of the creator, with and without record 9 of
// another book: the stored-record searches by the held row's ISBN and by a list find it under any form of its
// book, and the save of a held row of the book asks before writing over it (아니오 changes nothing), then writes
// it over keeping its ISBN as stored, and leaves record 9 alone.
TEST_F(CreatorTest, ARecordStoredUnderItsIsbnAsWrittenIsFoundUnderAnyFormOfItsBook) {
  const struct {
    const char* what;
    QString stored, book, ten, other;  // the ISBN as stored, its book's ISBN-13 and ISBN-10, another book
  } forms[] = {
      {"an additional code", "9788936433871 03810", "9788936433871", "8936433873", "9788936433864"},
      {"a volume qualifier", "9788936433871 (V.1)", "9788936433871", "8936433873", "9788936433864"},
      {"an ISBN-10 with a qualifier", "0460010212 (PBK.)", "9780460010214", "0460010212", "9780460000215"},
      {"an ISBN-10 with hyphens", "89-364-3387-3", "9788936433871", "8936433873", "9788936433864"},
      {"hyphens", "979-11-6254-064-0", "9791162540640", "", "9791162540657"},
  };
  const auto iso = [](const QString& isbn, const QString& title) {
    return StoredIso("000nam a\n001x%\n020  $a" + isbn + "%\n245  $a" + title + "%\n260  $a서울%\n300  $a100 p.%\n"
                     "500  $a주기%\n650  $a주제%\n700  $a저자%\n950  $b10000%");
  };
  const auto store = [&](int no, const QString& isbn, const QString& title) {
    db().exec("insert into MARCFILE (no, isbn, gubun, regdate, marcfile) values (:no, :isbn, '1', '20200101', :m)",
              {{":no", no}, {":isbn", isbn}, {":m", iso(isbn, title)}});
    db().exec("insert into MARCSCH (NO, ISBN, TITLE, ITITLE, GUBUN, REGDATE) values (:no, :isbn, :t, :t, '1', '20200101')",
              {{":no", no}, {":isbn", isbn}, {":t", title}});
  };
  const auto listed = [this] {
    QStringList numbers;
    for (int r = 0; r < form_->DBGrid2->rowCount(); ++r) numbers << form_->DBGrid2->cell(r, TfrmCreateMarc::sNo);
    return numbers;
  };
  for (const auto& f : forms) {
    for (const bool otherStored : {false, true}) {
      SCOPED_TRACE(std::string(f.what) + (otherStored ? ", another book stored" : ""));
      TestDb::truncate({"MARCFILE", "MARCSCH", "INFO_BOOK"});
      store(5, f.stored, "열쇠");
      if (otherStored) store(9, f.other, "다른 책");
      const QByteArray other = db().scalar("select marcfile from MARCFILE where no = 9").toByteArray();
      QStringList typed = {f.book, f.book.left(3) + "-" + f.book.mid(3, 2) + "-" + f.book.mid(5), f.stored};
      if (!f.ten.isEmpty()) typed << f.ten << f.ten.left(2) + "-" + f.ten.mid(2);
      for (const QString& t : typed) {
        SCOPED_TRACE(t.toStdString());
        form_->Edit4->setText(t);
        form_->Button3Click();
        EXPECT_EQ(listed(), QStringList({"5"}));
        form_->Memo5->setPlainText(t);
        form_->Button8Click();
        EXPECT_EQ(listed(), QStringList({"5"}));
        EXPECT_EQ(form_->DBGrid2->cell(0, TfrmCreateMarc::sIsbn), f.stored);
      }
      if (otherStored) {
        form_->Edit4->setText(f.other);
        form_->Button3Click();
        EXPECT_EQ(listed(), QStringList({"9"}));
      }

      held(8, f.ten.isEmpty() ? f.book : f.ten, "열쇠 (개정판)", "홍길동", "1", QDate(2024, 6, 6));
      form_->Memo3->setPlainText(f.ten.isEmpty() ? f.book : f.ten);
      form_->Button4Click();
      clickHeld("8");
      dialogs_.clear();
      dialogs_.answer(false);
      form_->Button5Click();
      ASSERT_EQ(dialogs_.shown.size(), 1u);
      EXPECT_EQ(dialogs_.shown[0].text, "중복된 마크가 존재합니다. 업데이트할까요?");
      EXPECT_EQ(db().scalar("select marcfile from MARCFILE where no = 5").toByteArray(), iso(f.stored, "열쇠"));
      dialogs_.clear();
      dialogs_.answer(true);
      form_->Button5Click();
      EXPECT_EQ(dialogs_.messages(), QStringList({"중복 업데이트 완료!"}));
      EXPECT_TRUE(CreateMarc::StoredRecordText(db(), 5).contains("열쇠 (개정판)")) << StoredRecordText(db(), 5).toStdString();
      EXPECT_EQ(tableRows("select no, isbn from MARCFILE order by no"),
                otherStored ? QStringList({"5/" + f.stored, "9/" + f.other}) : QStringList({"5/" + f.stored}));
      EXPECT_EQ(tableRows("select NO, ISBN, coalesce(EDITDATE, '-') from MARCSCH order by NO"),
                otherStored ? QStringList({"5/" + f.stored + "/20240607", "9/" + f.other + "/-"})
                            : QStringList({"5/" + f.stored + "/20240607"}));
      EXPECT_EQ(db().scalar("select marcfile from MARCFILE where no = 9").toByteArray(), other);
    }
  }
}

// Text typed after a field's end in the creator's memo is stored inside that field.
TEST_F(CreatorTest, TextTypedAfterAFieldsEndIsStoredInsideThatField) {
  form_->Memo3->setPlainText("9788912345679");
  form_->Button4Click();
  clickHeld("1");
  QStringList lines = form_->Memo1->toPlainText().split(u'\n');
  const qsizetype at = lines.indexOf(QRegularExpression("^245.*\\$a한국의 책.*%$"));
  ASSERT_GE(at, 0) << form_->Memo1->toPlainText().toStdString();
  const QString field = lines[at];
  lines[at] = field + " 2판$e개정";
  form_->Memo1->setPlainText(lines.join(u'\n'));
  dialogs_.clear();
  form_->Button5Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"신규 등록 완료!"}));
  const qint64 no = db().scalar("select no from MARCFILE").toLongLong();
  const QString iso = QString::fromUtf8(db().scalar("select marcfile from MARCFILE where no = :no", {{":no", no}}).toByteArray());
  EXPECT_FALSE(StoredRecord::HoldsMarksInsideFields(iso));
  EXPECT_TRUE(SplitLines(CreateMarc::StoredRecordText(db(), no)).contains(field.chopped(1) + " 2판$e개정%"))
      << CreateMarc::StoredRecordText(db(), no).toStdString();
}

// A "%" typed inside a field with more of the field after it and a closing "%" ("500  $a50% 할인%") reads both as
// data and as the field's end: the creator's save of a built record and its "수정" of a stored one ask first, 아니오
// ready, as the work bench asks about the same line. 아니오 stores nothing and says nothing; 예 keeps the sign as
// data.
TEST_F(CreatorTest, APercentFollowedByMoreOfTheFieldIsAskedAboutBeforeItIsStored) {
  const QString typed = QStringLiteral("500  $a50% 할인%");
  const auto question = [&](const QString& where) {
    return where + ": 필드 중간에 필드 끝 기호(%)가 있고 그 뒤에 같은 필드의 내용이 이어지는 줄이 있습니다:\r\n" + typed +
           "\r\n\r\n이 %를 필드 끝으로 읽으면 %는 없어지고 뒤의 내용이 필드에 붙습니다. 중간의 %를 데이터(50% 같은 글자)로 "
           "두고 저장하시겠습니까?";
  };
  const auto storedText = [this] {
    const Rows rows = db().rows("select no from MARCFILE");
    return rows.size() == 1 ? CreateMarc::StoredRecordText(db(), rows[0].value(0).toLongLong()) : QString();
  };
  for (const bool update : {false, true}) {
    for (const bool yes : {false, true}) {
      SCOPED_TRACE(std::string(update ? "수정" : "저장") + (yes ? ": 예" : ": 아니오"));
      TestDb::truncate({"MARCFILE", "MARCSCH"});
      form_->Memo3->setPlainText("9788912345679");
      form_->Button4Click();
      clickHeld("1");
      QString before;
      if (update) {
        form_->Button5Click();
        form_->Memo5->setPlainText("9788912345679");
        form_->Button8Click();
        ASSERT_EQ(form_->DBGrid2->rowCount(), 1);
        form_->DBGrid2->setCurrentCell(0, TfrmCreateMarc::sTitle);
        form_->DBGrid2CellClick();
        before = storedText();
        form_->Memo2->setPlainText(form_->Memo2->toPlainText() + "\n" + typed);
      } else {
        form_->Memo1->setPlainText(form_->Memo1->toPlainText() + "\n" + typed);
      }
      dialogs_.clear();
      dialogs_.answer(yes);
      update ? form_->Button6Click() : form_->Button5Click();
      ASSERT_FALSE(dialogs_.shown.empty());
      EXPECT_EQ(dialogs_.shown[0].text, question(update ? "no 1" : "ISBN 9788912345679"));
      EXPECT_TRUE(dialogs_.shown[0].defaultNo);
      if (!yes) {
        EXPECT_EQ(dialogs_.shown.size(), 1u);
        EXPECT_EQ(storedText(), before);
        continue;
      }
      EXPECT_EQ(dialogs_.messages(), QStringList({update ? "수정완료!" : "신규 등록 완료!"}));
      EXPECT_TRUE(SplitLines(storedText()).contains("500  $a50％ 할인%")) << storedText().toStdString();
    }
  }
}

// The creator's two memos store through the door: a text without a field holding data is refused naming
// the record, marks and controls typed in are left out (the stored ISO record reads cleanly), and "수정"
// writes only over the record as it was shown, asking when another station changed it since.
TEST_F(CreatorTest, TheMemosStoreThroughTheDoor) {
  form_->Memo3->setPlainText("9788912345679");
  form_->Button4Click();
  clickHeld("1");
  const QString built = form_->Memo1->toPlainText();
  for (const QString& memo : {QStringList(10, "\u00A0\u00A0\u00A0").join(u'\n'), QStringList(10, "24510").join(u'\n')}) {
    dialogs_.clear();
    form_->Memo1->setPlainText(memo);
    form_->Button5Click();
    EXPECT_EQ(dialogs_.messages(), QStringList({"ISBN 9788912345679: 태그, 지시기호, 식별기호와 빈칸 말고는 내용이 있는 "
                                                "필드가 없어 저장하지 않았습니다."}));
  }
  EXPECT_EQ(db().scalar("select count(*) from MARCFILE").toInt(), 0);

  QString typed = built;
  ASSERT_TRUE(typed.contains("$a한국의 책"));
  typed.replace("$a한국의 책", QStringLiteral("$a한국의\x1E 책\x1D") + QChar(0) + "\t\x7F\uFEFF");
  form_->Memo1->setPlainText(typed);
  dialogs_.clear();
  form_->Button5Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"신규 등록 완료!"}));
  const qint64 no = db().scalar("select no from MARCFILE").toLongLong();
  const QByteArray iso = db().scalar("select marcfile from MARCFILE where no = :no", {{":no", no}}).toByteArray();
  // The table counts its records in UTF-16 units; written out as the download writes them (counted again in
  // CP949 bytes), the record reads cleanly.
  ASSERT_EQ(StoredRecord::CountOf(QString::fromUtf8(iso)), StoredRecord::Count::Utf16Units);
  EXPECT_FALSE(StoredRecord::HoldsMarksInsideFields(QString::fromUtf8(iso)));
  QString why;
  const QString cp949 = StoredRecord::Cp949Counted(QString::fromUtf8(iso), StoredRecord::Count::Utf16Units, why);
  ASSERT_EQ(why, "");
  QTemporaryDir dir;
  QFile f(dir.filePath("created.mrc"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(TextCodec::toAnsi(cp949));
  f.close();
  const TestKit::YazRun yaz = TestKit::YazLines(dir.filePath("created.mrc"));
  EXPECT_EQ(TestKit::YazProblems(yaz), "");
  EXPECT_TRUE(yaz.out.contains("$a 한국의 책")) << yaz.out.toStdString();

  // "수정": shown, changed by another station, then saved.
  form_->Memo5->setPlainText("9788912345679");
  form_->Button8Click();
  ASSERT_EQ(form_->DBGrid2->rowCount(), 1);
  form_->DBGrid2->setCurrentCell(0, TfrmCreateMarc::sTitle);
  form_->DBGrid2CellClick();
  const QString shown = form_->Memo2->toPlainText();
  SqlConnection station2(QStringLiteral("station2"), TestDb::params());
  const QByteArray theirs = StoredIso(QString(shown).replace("$a한국의 책", "$a다른 PC가 고친 책"));
  station2.exec("update MARCFILE set marcfile = :m where no = :no", {{":m", theirs}, {":no", no}});

  form_->Memo2->setPlainText(QStringList(10, "245  $a\u3000").join(u'\n'));
  dialogs_.clear();
  form_->Button6Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({QStringLiteral("no %1: 태그, 지시기호, 식별기호와 빈칸 말고는 내용이 있는 "
                                                             "필드가 없어 저장하지 않았습니다.").arg(no)}));

  form_->Memo2->setPlainText(QString(shown).replace("$a한국의 책", "$a고친 책"));
  dialogs_.clear();
  dialogs_.answer(false);
  form_->Button6Click();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, Asked::RecordChanged(QStringLiteral("no %1").arg(no)));
  EXPECT_TRUE(dialogs_.shown[0].defaultNo);
  EXPECT_EQ(db().scalar("select marcfile from MARCFILE where no = :no", {{":no", no}}).toByteArray(), theirs);
  EXPECT_EQ(tableRows("select EDITDATE from MARCSCH"), QStringList({""}));

  dialogs_.clear();
  dialogs_.answer(true);
  form_->Button6Click();
  EXPECT_EQ(dialogs_.messages(), QStringList({"수정완료!"}));
  EXPECT_TRUE(CreateMarc::StoredRecordText(db(), no).contains("$a고친 책")) << StoredRecordText(db(), no).toStdString();
  EXPECT_EQ(tableRows("select EDITDATE from MARCSCH"), QStringList({"20240607"}));
}
