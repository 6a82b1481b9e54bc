#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <optional>

#include "platform/AppError.h"
#include "platform/Grid.h"
#include "platform/SecretBox.h"
#include "platform/Settings.h"
#include "stock/DlsMng.h"
#include "stock/DlsMngLogic.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "StockTestUtil.h"

using namespace DlsMng;

class DlsRegisterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &StockTest::CleanDb();
    // A school of another office, which this office never sees.
    db().exec("insert into DLSMng (school, dls_id, dls_pass, jiyuek, officecode) values ('남의학교', 'other', 'x', '서울', 'ofcB')");
    StockTest::LoginAs("ofcA");
    form_ = new TfrmDlsMng;
  }
  void TearDown() override { delete form_; }
  SqlConnection& db() { return *db_; }
  Grid* grid() { return form_->AdvColumnGrid1; }
  QByteArray key() { return SecretBox::KeyFromSettings(PasswordKeySetting()); }

  void Fill(const QString& school, const QString& id, const QString& password) {
    form_->Edit1->setText("  " + school + " ");
    form_->Edit2->setText("02-111-2222");
    form_->Edit4->setText("김사서");
    form_->Edit7->setText("24");
    form_->Edit9->setText(id);
    form_->Edit10->setText(password);
    form_->Edit12->setText("서울시 종로구");
    form_->Memo1->setPlainText(" 첫 줄\n둘째 줄");
  }
  void Add(const QString& school, const QString& id, const QString& password) {
    Fill(school, id, password);
    dialogs_.answer(true);
    form_->Button1Click();
    ASSERT_EQ(dialogs_.lastMessage(), "추가 완료");
  }
  // Everything the window shows: grid cells and the edit boxes.
  QString Screen() {
    QStringList texts;
    for (int r = 0; r < grid()->rowCount(); ++r) texts << grid()->rowTexts(r);
    for (QLineEdit* e : form_->findChildren<QLineEdit*>()) texts << e->text() << e->placeholderText();
    return texts.join('|');
  }

  SqlConnection* db_ = nullptr;
  TfrmDlsMng* form_ = nullptr;
  ScriptedDialogs dialogs_;
};

TEST_F(DlsRegisterTest, AddsListsAndLoadsWithThePasswordNeverReadable) {
  Add("한빛초등학교", "hanbit01", "s3cret!");
  const Row stored = db().rows("select school, dls_id, dls_pass, gauraegubun, use_program, jiyuek, regnumprint, bigo, "
                               "officecode from DLSMng where officecode = 'ofcA'").value(0);
  EXPECT_EQ(stored.value(0), "한빛초등학교");
  EXPECT_EQ(stored.value(1), "hanbit01");
  EXPECT_TRUE(stored.value(2).startsWith("gcm1:"));
  EXPECT_FALSE(stored.value(2).contains("s3cret"));
  EXPECT_EQ(SecretBox::Open(stored.value(2), key()), "s3cret!");
  EXPECT_EQ(stored.value(3), "");  // no school type picked
  EXPECT_EQ(stored.value(4), "D  L  S");
  EXPECT_EQ(stored.value(5), "서울");
  EXPECT_EQ(stored.value(6), "n");
  EXPECT_EQ(stored.value(7), " 첫 줄\r\n둘째 줄");
  EXPECT_EQ(stored.value(8), "ofcA");

  form_->Button5Click();
  ASSERT_EQ(grid()->rowCount(), 1);  // the own office's school only
  EXPECT_EQ(grid()->cell(0, kNo), "1");
  EXPECT_EQ(grid()->cell(0, kSchool), "한빛초등학교");
  EXPECT_EQ(grid()->cell(0, kDlsId), "hanbit01");
  EXPECT_EQ(grid()->cell(0, kDlsPass), "********");

  Fill("", "", "");
  form_->AdvColumnGrid1DblClick(0);
  EXPECT_EQ(form_->Edit1->text(), "한빛초등학교");
  EXPECT_EQ(form_->Edit9->text(), "hanbit01");
  EXPECT_EQ(form_->Edit10->text(), "");
  EXPECT_EQ(form_->Edit10->placeholderText(), "********");
  EXPECT_EQ(form_->Edit10->echoMode(), QLineEdit::Password);
  EXPECT_EQ(form_->ComboBox1->currentIndex(), -1);
  EXPECT_EQ(form_->ComboBox3->currentText(), "서울");
  EXPECT_FALSE(Screen().contains("s3cret"));
  EXPECT_FALSE(Screen().contains("gcm1:"));
  form_->resize(1305, 766);
  TestKit::SavePicture(form_, "DlsMng");
}

TEST_F(DlsRegisterTest, UpdateAndDeleteActOnTheLoadedSchool) {
  // Nothing loaded yet: no change, not even a question.
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "목록에서 거래처를 두 번 눌러 불러온 뒤 수정하거나 삭제하세요.");

  Add("가람중학교", "garam", "pw-garam");
  Add("나래고등학교", "narae", "pw-narae");
  form_->Button5Click();
  ASSERT_EQ(grid()->rowCount(), 2);

  form_->AdvColumnGrid1DblClick(0);  // 가람중학교
  grid()->setCurrentCell(1, kSchool);  // then 나래고등학교 is selected
  form_->Edit1->setText("가람중학교 본교");
  form_->ComboBox1->setCurrentIndex(1);
  form_->CheckBox1->setChecked(true);
  dialogs_.answer(false);
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "사용자가 취소를 했습니다.");
  dialogs_.answer(true);
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "수정 완료");
  const Rows rows = db().rows("select school, gauraegubun, regnumprint, dls_pass from DLSMng where officecode = 'ofcA' order by idx");
  EXPECT_EQ(rows[0].value(0), "가람중학교 본교");
  EXPECT_EQ(rows[0].value(1), "중  학  교");
  EXPECT_EQ(rows[0].value(2), "y");
  EXPECT_EQ(SecretBox::Open(rows[0].value(3), key()), "pw-garam");  // an empty box keeps the password
  EXPECT_EQ(rows[1].value(0), "나래고등학교");

  form_->Edit10->setText("new-pw");
  dialogs_.answer(true);
  form_->Button2Click();
  const QString sealed = db().scalar("select dls_pass from DLSMng where school = '가람중학교 본교'").toString();
  EXPECT_FALSE(sealed.contains("new-pw"));
  EXPECT_EQ(SecretBox::Open(sealed, key()), "new-pw");
  // Renamed to nothing: refused before the question, the stored name kept.
  form_->Edit1->setText(" ");
  dialogs_.clear();
  form_->Button2Click();
  EXPECT_EQ(dialogs_.messages(), QStringList{"거래처명을 입력해주세요."});
  EXPECT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(db().scalar("select count(*) from DLSMng where school = '가람중학교 본교'").toInt(), 1);
  EXPECT_EQ(TestKit::ErrorOf([&] { UpdateSchool(db(), LoginContext, form_->loadedIdx(), {{"school", ""}}, key()); }),
            "거래처명을 입력해주세요.");
  form_->Edit1->setText("가람중학교 본교");

  dialogs_.answer(true);
  form_->Button3Click();
  EXPECT_EQ(dialogs_.lastMessage(), "삭제 완료");
  EXPECT_EQ(db().rows("select school from DLSMng where officecode = 'ofcA'"), (Rows{{"나래고등학교"}}));
  EXPECT_EQ(db().scalar("select count(*) from DLSMng where officecode = 'ofcB'").toInt(), 1);
  form_->Button3Click();  // the deleted school is no longer loaded
  EXPECT_EQ(dialogs_.lastMessage(), "목록에서 거래처를 두 번 눌러 불러온 뒤 수정하거나 삭제하세요.");
}

TEST_F(DlsRegisterTest, AddingASchoolAgainAsksFirstAndTheAddedSchoolIsTheOneLoaded) {
  auto count = [&] { return db().scalar("select count(*) from DLSMng where officecode = 'ofcA'").toInt(); };
  Add("가람중학교", "garam", "pw-garam");
  const QString added = db().scalar("select idx from DLSMng where dls_id = 'garam'").toString();
  // The panel shows the school added: an update reaches it, no other.
  EXPECT_EQ(form_->loadedIdx(), added);
  form_->Edit2->setText("02-333-4444");
  dialogs_.answer(true);
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "수정 완료");
  EXPECT_EQ(db().scalar("select tel from DLSMng where idx = :i", {{":i", added}}).toString(), "02-333-4444");

  // Pressed again: asked, 아니오 ready; 아니오 adds nothing.
  dialogs_.clear();
  dialogs_.answer(true);
  dialogs_.answer(false);
  form_->Button1Click();
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].text, "신규추가합니다.");
  EXPECT_EQ(dialogs_.shown[1].text,
            "같은 거래처명으로, 같은 DLS 아이디로 이미 저장된 거래처가 있습니다: 가람중학교 (garam)\r\n"
            "그래도 추가하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[1].defaultNo);
  EXPECT_EQ(count(), 1);
  // A reopened window, the same portal id under another name: found by the id; told so, added.
  delete form_;
  form_ = new TfrmDlsMng;
  Fill("가람중학교 분교", "garam", "pw");
  dialogs_.clear();
  dialogs_.answer(true);
  dialogs_.answer(true);
  form_->Button1Click();
  EXPECT_EQ(dialogs_.shown[1].text,
            "같은 DLS 아이디로 이미 저장된 거래처가 있습니다: 가람중학교 분교 (garam)\r\n그래도 추가하시겠습니까?");
  EXPECT_EQ(dialogs_.lastMessage(), "추가 완료");
  EXPECT_EQ(count(), 2);
  // Schools without a portal id are told apart by their names alone.
  Add("나래고등학교", "", "");
  EXPECT_EQ(count(), 3);

  // A school without a name is refused before anything is asked.
  Fill("", "nameless", "");
  dialogs_.clear();
  form_->Button1Click();
  EXPECT_EQ(dialogs_.messages(), QStringList{"거래처명을 입력해주세요."});
  EXPECT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(count(), 3);

  // Another station adds the same school after this one looked: refused, nothing stored twice.
  const ColumnValues school{{"school", "다솜초등학교"}, {"dls_id", "dasom"}};
  const SameSchool seen = SameSchools(db(), LoginContext, school);
  ASSERT_FALSE(seen.any());
  {
    SqlConnection station2("station2", TestDb::params());
    AddSchool(station2, LoginContext, school, key(), SameSchool{});
  }
  EXPECT_EQ(TestKit::ErrorOf([&] { AddSchool(db(), LoginContext, school, key(), seen); }), AddedMeanwhileText());
  EXPECT_EQ(db().scalar("select count(*) from DLSMng where dls_id = 'dasom'").toInt(), 1);
}

// An edit that makes a school the same as another of the office is asked about as an add is, the school
// itself never being its own twin; another station's edit meanwhile refuses this one.
TEST_F(DlsRegisterTest, AnEditThatGivesASchoolAnothersIdOrNameIsAskedFirst) {
  Add("가람중학교", "garam", "pw-garam");
  Add("나래고등학교", "narae", "pw-narae");
  form_->Button5Click();
  form_->AdvColumnGrid1DblClick(1);  // 나래고등학교
  const QString narae = form_->loadedIdx();
  // Its own name and id again, another telephone: nothing to ask.
  form_->Edit2->setText("02-555-6666");
  dialogs_.clear();
  dialogs_.answer(true);
  form_->Button2Click();
  EXPECT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.lastMessage(), "수정 완료");
  // The other school's portal id: asked, 아니오 ready; 아니오 changes nothing.
  form_->Edit9->setText("garam");
  dialogs_.clear();
  dialogs_.answer(true);
  dialogs_.answer(false);
  form_->Button2Click();
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[1].text,
            "같은 DLS 아이디로 이미 저장된 거래처가 있습니다: 나래고등학교 (garam)\r\n그래도 수정하시겠습니까?");
  EXPECT_TRUE(dialogs_.shown[1].defaultNo);
  EXPECT_EQ(db().scalar("select dls_id from DLSMng where idx = :i", {{":i", narae}}).toString(), "narae");
  // The other school's name, from a reopened window: asked the same way; 예 stores it.
  delete form_;
  form_ = new TfrmDlsMng;
  form_->Button5Click();
  form_->AdvColumnGrid1DblClick(1);
  form_->Edit1->setText("가람중학교");
  dialogs_.clear();
  dialogs_.answer(true);
  dialogs_.answer(true);
  form_->Button2Click();
  EXPECT_EQ(dialogs_.shown[1].text,
            "같은 거래처명으로 이미 저장된 거래처가 있습니다: 가람중학교 (narae)\r\n그래도 수정하시겠습니까?");
  EXPECT_EQ(dialogs_.lastMessage(), "수정 완료");
  EXPECT_EQ(db().scalar("select count(*) from DLSMng where school = '가람중학교'").toInt(), 2);

  // A second station gives the first school the id this one is about to give the second: refused.
  const QString garam = db().scalar("select idx from DLSMng where dls_id = 'garam'").toString();
  const ColumnValues renamed{{"school", "나래고등학교"}, {"dls_id", "nare2"}};
  const SameSchool seen = SameSchools(db(), LoginContext, renamed, narae);
  ASSERT_FALSE(seen.any());
  {
    SqlConnection station2("station2", TestDb::params());
    UpdateSchool(station2, LoginContext, garam, {{"school", "가람중학교"}, {"dls_id", "nare2"}}, key());
  }
  EXPECT_EQ(TestKit::ErrorOf([&] { UpdateSchool(db(), LoginContext, narae, renamed, key(), seen); }),
            ChangedMeanwhileText());
  EXPECT_EQ(db().scalar("select count(*) from DLSMng where dls_id = 'nare2'").toInt(), 1);
}

TEST_F(DlsRegisterTest, OtherOfficesSchoolsAreNeitherLoadedNorChanged) {
  const QString other = db().scalar("select idx from DLSMng where officecode = 'ofcB'").toString();
  EXPECT_TRUE(LoadSchool(db(), LoginContext, other).isEmpty());
  EXPECT_EQ(TestKit::ErrorOf([&] { UpdateSchool(db(), LoginContext, other, {{"school", "x"}}, key()); }),
            "수정할 거래처가 없습니다 (다른 곳에서 삭제되었습니다).");
  EXPECT_EQ(TestKit::ErrorOf([&] { DeleteSchool(db(), LoginContext, other); }),
            "삭제할 거래처가 없습니다 (이미 삭제되었습니다).");
  EXPECT_EQ(db().scalar("select school from DLSMng where idx = :i", {{":i", other}}).toString(), "남의학교");

  form_->Button5Click();
  EXPECT_EQ(dialogs_.lastMessage(), "검색결과가 없습니다. ");
  form_->AdvColumnGrid1DblClick(0);  // the empty row loads nothing
  EXPECT_EQ(form_->loadedIdx(), "");
}

TEST_F(DlsRegisterTest, StoredTextsOutsideTheListsLeaveTheCombosUnchosen) {
  db().exec("insert into DLSMng (school, gauraegubun, use_program, jiyuek, regnumprint, officecode) "
            "values ('별빛학교', '대안학교', 'KOLAS', '강원', 'Y', 'ofcA')");
  form_->Button5Click();
  form_->AdvColumnGrid1DblClick(0);
  EXPECT_EQ(form_->loadedIdx(), grid()->cell(0, kIdx));
  EXPECT_EQ(form_->ComboBox1->currentIndex(), -1);
  EXPECT_EQ(form_->ComboBox2->currentIndex(), -1);
  EXPECT_EQ(form_->ComboBox3->currentIndex(), -1);
  EXPECT_FALSE(form_->CheckBox1->isChecked());  // only "y" ticks it
  EXPECT_EQ(form_->Edit10->placeholderText(), "");  // no password stored
}

TEST_F(DlsRegisterTest, AClearPasswordWorksOnceAndIsRewrittenSealed) {
  db().exec("insert into DLSMng (school, dls_id, dls_pass, jiyuek, officecode) values ('옛학교', 'old', 'plain-pw', '서울', 'ofcA')");
  const QString idx = db().scalar("select idx from DLSMng where dls_id = 'old'").toString();
  const PortalAccount a = PortalAccountOf(db(), LoginContext, idx, key());
  EXPECT_EQ(a.region, "서울");
  EXPECT_EQ(a.id, "old");
  EXPECT_EQ(a.password, "plain-pw");
  const QString stored = db().scalar("select dls_pass from DLSMng where idx = :i", {{":i", idx}}).toString();
  EXPECT_TRUE(SecretBox::IsSealed(stored));
  EXPECT_EQ(PortalAccountOf(db(), LoginContext, idx, key()).password, "plain-pw");
  EXPECT_EQ(db().scalar("select dls_pass from DLSMng where idx = :i", {{":i", idx}}).toString(), stored);

  // The register's button hands the selected school to the portal window.
  std::optional<PortalAccount> opened;
  form_->Button4Click();
  EXPECT_EQ(dialogs_.lastMessage(), "이 프로그램은 내장 웹 브라우저 없이 만들어져 DLS Work 창을 열 수 없습니다.");
  form_->openPortal = [&](const PortalAccount& p) { opened = p; };
  form_->Button5Click();
  grid()->setCurrentCell(0, kSchool);
  form_->Button4Click();
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->id, "old");
  EXPECT_EQ(opened->password, "plain-pw");
}

TEST_F(DlsRegisterTest, TheKeyLivesInTheOwnersSettingsFileAndOpensNothingElse) {
  const QByteArray k = key();
  EXPECT_EQ(k.size(), 32);
  EXPECT_EQ(key(), k);  // made once
  const QString file = Settings::instance().path();
  EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
  const QString sealed = SecretBox::Seal("비밀 pw", k);
  EXPECT_NE(SecretBox::Seal("비밀 pw", k), sealed);  // a fresh nonce every time
  EXPECT_EQ(SecretBox::Open(sealed, k), "비밀 pw");
  QByteArray other = k;
  other[0] = char(other[0] ^ 1);
  const QString failure = "저장된 비밀번호를 풀 수 없습니다. 설정 파일의 암호화 키가 바뀌었거나 값이 손상되었습니다.";
  EXPECT_EQ(TestKit::ErrorOf([&] { SecretBox::Open(sealed, other); }), failure);
  QString changed = sealed;
  changed[12] = changed[12] == 'A' ? 'B' : 'A';  // inside the nonce
  EXPECT_EQ(TestKit::ErrorOf([&] { SecretBox::Open(changed, k); }), failure);
  EXPECT_EQ(SecretBox::Seal("", k), "");
}

TEST_F(DlsRegisterTest, DemoSchoolsLoadAndTheirPlainPasswordIsSealedOnFirstUse) {
  TestDb::truncate({"DLSMng", "BookOrder"});
  TestDb::loadFile("db/demo/10_interoffice.sql");
  StockTest::LoginAs("haneul");
  form_->Button5Click();
  ASSERT_EQ(grid()->rowCount(), 3);
  EXPECT_EQ(grid()->cell(0, kSchool), "한빛초등학교");
  EXPECT_EQ(grid()->cell(0, kDlsPass), "********");
  EXPECT_EQ(grid()->cell(1, kDlsPass), "");
  const QString idx = grid()->cell(0, kIdx);
  EXPECT_EQ(PortalAccountOf(db(), LoginContext, idx, key()).password, "demo-pw");
  EXPECT_TRUE(SecretBox::IsSealed(db().scalar("select dls_pass from DLSMng where idx = :i", {{":i", idx}}).toString()));
  EXPECT_EQ(db().scalar("select count(distinct orderno) from BookOrder").toInt(), 3);
}
