#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <initializer_list>
#include <memory>
#include <optional>
#include <thread>

#include "platform/AppError.h"
#include "platform/Grid.h"
#include "platform/SecretBox.h"
#include "platform/Settings.h"
#include "stock/DlsMng.h"
#include "stock/DlsMngLogic.h"
#include "stock/PortalKey.h"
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
  // This station as the settings file of the test run holds it.
  PortalKey::Station& station() {
    station_ = PortalKey::ThisStation();
    return station_;
  }
  PortalKey::Station station_;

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
  // "수   정" of `f`, its questions answered in turn (the first: whether to save at all).
  void Save(TfrmDlsMng* f, std::initializer_list<bool> answers) {
    dialogs_.clear();
    for (bool a : answers) dialogs_.answer(a);
    f->Button2Click();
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
  EXPECT_EQ(SecretBox::Open(stored.value(2), PortalKey::ForOpening(db(), station())), "s3cret!");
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
  EXPECT_EQ(SecretBox::Open(rows[0].value(3), PortalKey::ForOpening(db(), station())), "pw-garam");  // an empty box keeps the password
  EXPECT_EQ(rows[1].value(0), "나래고등학교");

  form_->Edit10->setText("new-pw");
  dialogs_.answer(true);
  form_->Button2Click();
  const QString sealed = db().scalar("select dls_pass from DLSMng where school = '가람중학교 본교'").toString();
  EXPECT_FALSE(sealed.contains("new-pw"));
  EXPECT_EQ(SecretBox::Open(sealed, PortalKey::ForOpening(db(), station())), "new-pw");
  // Renamed to nothing: refused before the question, the stored name kept.
  form_->Edit1->setText(" ");
  dialogs_.clear();
  form_->Button2Click();
  EXPECT_EQ(dialogs_.messages(), QStringList{"거래처명을 입력해주세요."});
  EXPECT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(db().scalar("select count(*) from DLSMng where school = '가람중학교 본교'").toInt(), 1);
  FormEdit::Loaded loaded = StockTest::LoadedNow(db(), FormEdit::Table::Schools, form_->loadedIdx());
  EXPECT_EQ(TestKit::ErrorOf([&] { UpdateSchool(db(), LoginContext, form_->loadedIdx(), {{"school", ""}}, station(), loaded); }),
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
    AddSchool(station2, LoginContext, school, station(), SameSchool{});
  }
  EXPECT_EQ(TestKit::ErrorOf([&] { AddSchool(db(), LoginContext, school, station(), seen); }), AddedMeanwhileText());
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
  Save(form_, {true});
  EXPECT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.lastMessage(), "수정 완료");
  // The other school's portal id: asked, 아니오 ready; 아니오 changes nothing.
  form_->Edit9->setText("garam");
  Save(form_, {true, false});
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
  Save(form_, {true, true});
  EXPECT_EQ(dialogs_.shown[1].text,
            "같은 거래처명으로 이미 저장된 거래처가 있습니다: 가람중학교 (narae)\r\n그래도 수정하시겠습니까?");
  EXPECT_EQ(dialogs_.lastMessage(), "수정 완료");
  EXPECT_EQ(db().scalar("select count(*) from DLSMng where school = '가람중학교'").toInt(), 2);

  // A second station gives the first school the id this one is about to give the second: refused.
  const QString garam = db().scalar("select idx from DLSMng where dls_id = 'garam'").toString();
  const ColumnValues renamed{{"school", "나래고등학교"}, {"dls_id", "nare2"}};
  const SameSchool seen = SameSchools(db(), LoginContext, renamed, narae);
  ASSERT_FALSE(seen.any());
  FormEdit::Loaded naraeLoaded = StockTest::LoadedNow(db(), FormEdit::Table::Schools, narae);
  {
    SqlConnection station2("station2", TestDb::params());
    FormEdit::Loaded loaded = StockTest::LoadedNow(station2, FormEdit::Table::Schools, garam);
    UpdateSchool(station2, LoginContext, garam, {{"school", "가람중학교"}, {"dls_id", "nare2"}}, station(), loaded);
  }
  EXPECT_EQ(TestKit::ErrorOf([&] { UpdateSchool(db(), LoginContext, narae, renamed, station(), naraeLoaded, {}, seen); }),
            QStringLiteral("그 사이에 다른 자리에서 같은 거래처를 저장했습니다. 수정하지 않았습니다.\r\r조회한 뒤 확인해 주세요."));
  EXPECT_EQ(db().scalar("select count(*) from DLSMng where dls_id = 'nare2'").toInt(), 1);
}

TEST_F(DlsRegisterTest, OtherOfficesSchoolsAreNeitherLoadedNorChanged) {
  const QString other = db().scalar("select idx from DLSMng where officecode = 'ofcB'").toString();
  EXPECT_TRUE(LoadSchool(db(), LoginContext, other).isEmpty());
  // Reached by its key, it is refused by name.
  FormEdit::Loaded none;
  EXPECT_EQ(TestKit::ErrorOf([&] { UpdateSchool(db(), LoginContext, other, {{"school", "x"}}, station(), none); }),
            QStringLiteral("다른 업체의 학교 거래처은(는) 수정할 수 없습니다. 아무것도 수정하지 않았습니다: idx %1 「남의학교」 "
                           "(업체 ofcB)").arg(other));
  EXPECT_EQ(TestKit::ErrorOf([&] { DeleteSchool(db(), LoginContext, other, none); }),
            QStringLiteral("다른 업체의 학교 거래처은(는) 삭제할 수 없습니다. 아무것도 삭제하지 않았습니다: idx %1 「남의학교」 "
                           "(업체 ofcB)").arg(other));
  EXPECT_TRUE(TestKit::ErrorOf([&] { PortalAccountOf(db(), LoginContext, other, station()); })
                  .startsWith(QStringLiteral("다른 업체의 학교 거래처은(는) 사용할 수 없습니다.")));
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
  const PortalAccount a = PortalAccountOf(db(), LoginContext, idx, station());
  EXPECT_EQ(a.region, "서울");
  EXPECT_EQ(a.id, "old");
  EXPECT_EQ(a.password, "plain-pw");
  const QString stored = db().scalar("select dls_pass from DLSMng where idx = :i", {{":i", idx}}).toString();
  EXPECT_TRUE(SecretBox::IsSealed(stored));
  EXPECT_EQ(PortalAccountOf(db(), LoginContext, idx, station()).password, "plain-pw");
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
  QByteArray k;
  {
    PortalKey::Sealing sealing(db(), station());
    k = sealing.key();
  }
  EXPECT_EQ(k.size(), 32);
  EXPECT_EQ(PortalKey::ForOpening(db(), station()), k);  // made once
  {
    PortalKey::Sealing again(db(), station());
    EXPECT_EQ(again.key(), k);
  }
  const QString file = Settings::instance().path();
  EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
  // The database keeps a fingerprint of it, never the key.
  EXPECT_EQ(db().scalar("select fingerprint from SealingKey").toString(), PortalKey::Fingerprint(k));
  EXPECT_FALSE(db().scalar("select fingerprint from SealingKey").toString().contains(QString::fromLatin1(k.toBase64())));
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

// A station as another computer's settings file holds the key: in memory here.
PortalKey::Station StationNamed(const QString& name, const QString& keyText = {}) {
  auto held = std::make_shared<QString>(keyText);
  PortalKey::Station s{name, name + "/folioark.ini", keyText, {}};
  s.writeKey = [held](const QString& text) { *held = text; };
  return s;
}

// One key per installation: the first station that seals makes it and records its fingerprint; a station
// without it, or with another, is told which entry to copy from which station, and seals nothing.
TEST_F(DlsRegisterTest, OnePortalKeyServesEveryStation) {
  PortalKey::Station a = StationNamed("pc-a"), b = StationNamed("pc-b");
  SqlConnection stationB("dls-station-b", TestDb::params());
  const ColumnValues school{{"school", "하늘초"}, {"dls_id", "sky"}, {"dls_pass", "s3cret"}, {"jiyuek", "서울"}};
  const qint64 idx = AddSchool(db(), LoginContext, school, a);
  EXPECT_FALSE(a.keyText.isEmpty());  // made at station A, into its own settings
  EXPECT_EQ(db().rows("select station, settings_file from SealingKey"), (Rows{{"pc-a", "pc-a/folioark.ini"}}));

  // Station B, without the key, opens the school: told where to copy it from.
  const QString copy = PortalKey::CopyKeyText("pc-a", "pc-a/folioark.ini", b);
  EXPECT_EQ(copy, QStringLiteral("이 자리(pc-b)에는 학교 비밀번호를 암호화한 키가 없거나 다른 키가 있습니다. 키를 만든 자리(pc-a)의 "
                                 "설정 파일 pc-a/folioark.ini 에서 portal/password_key 값을 이 자리의 설정 파일 "
                                 "pc-b/folioark.ini 의 같은 항목에 그대로 복사한 뒤 다시 하세요. 아무것도 암호화하거나 "
                                 "저장하지 않았습니다."));
  EXPECT_EQ(TestKit::ErrorOf([&] { PortalAccountOf(stationB, LoginContext, QString::number(idx), b); }), copy);
  // It makes no second key and stores nothing sealed with one.
  ColumnValues other = school;
  other["school"] = "바다초";
  EXPECT_EQ(TestKit::ErrorOf([&] { AddSchool(stationB, LoginContext, other, b); }), copy);
  FormEdit::Loaded loaded = StockTest::LoadedNow(stationB, FormEdit::Table::Schools, QString::number(idx));
  EXPECT_EQ(TestKit::ErrorOf([&] { UpdateSchool(stationB, LoginContext, QString::number(idx), other, b, loaded); }), copy);
  EXPECT_TRUE(b.keyText.isEmpty());
  EXPECT_EQ(db().scalar("select count(*) from DLSMng where officecode = 'ofcA'").toInt(), 1);
  EXPECT_EQ(db().scalar("select school from DLSMng where idx = :i", {{":i", idx}}).toString(), "하늘초");
  // A station with another key is told the same, and the recorded key stays.
  PortalKey::Station c = StationNamed("pc-c", QString::fromLatin1(SecretBox::NewKey().toBase64()));
  EXPECT_EQ(TestKit::ErrorOf([&] { AddSchool(stationB, LoginContext, other, c); }),
            PortalKey::CopyKeyText("pc-a", "pc-a/folioark.ini", c));
  EXPECT_EQ(db().rows("select station from SealingKey"), (Rows{{"pc-a"}}));

  // A password the old register kept in clear still logs in at B, and stays clear until a station with
  // the key opens it.
  db().exec("insert into DLSMng (school, dls_id, dls_pass, jiyuek, officecode) values ('옛학교', 'old', 'plain-pw', '서울', 'ofcA')");
  const QString old = db().scalar("select idx from DLSMng where dls_id = 'old'").toString();
  PortalAccount account = PortalAccountOf(stationB, LoginContext, old, b);
  EXPECT_EQ(account.password, "plain-pw");
  EXPECT_EQ(account.notice, copy);
  EXPECT_EQ(db().scalar("select dls_pass from DLSMng where idx = :i", {{":i", old}}).toString(), "plain-pw");

  // With the key copied, B opens both schools and seals the old password with the one key.
  b.keyText = a.keyText;
  EXPECT_EQ(PortalAccountOf(stationB, LoginContext, QString::number(idx), b).password, "s3cret");
  account = PortalAccountOf(stationB, LoginContext, old, b);
  EXPECT_EQ(account.notice, "");
  EXPECT_EQ(PortalAccountOf(db(), LoginContext, old, a).password, "plain-pw");
  EXPECT_TRUE(SecretBox::IsSealed(db().scalar("select dls_pass from DLSMng where idx = :i", {{":i", old}}).toString()));

  // The window says so too: its clerk at a station without the key is told where to copy it from.
  form_->openPortal = [](const PortalAccount&) {};
  form_->Button5Click();
  grid()->setCurrentCell(0, kSchool);
  Settings::instance().setValue(PortalKey::SettingName(), "");
  form_->Button4Click();
  EXPECT_TRUE(dialogs_.lastMessage().contains(QStringLiteral("키를 만든 자리(pc-a)"))) << dialogs_.lastMessage().toStdString();
}

// Two stations sealing the installation's first password at once: one key is made; the other station
// is told to copy it and stores nothing.
TEST_F(DlsRegisterTest, TwoStationsSealingFirstMakeOneKey) {
  PortalKey::Station stations[2] = {StationNamed("pc-a"), StationNamed("pc-b")};
  const QString lock = QStringLiteral("folioark_portal_key");
  ASSERT_EQ(db().scalar("select get_lock(:n, 10)", {{":n", lock}}).toInt(), 1);
  QString errors[2];
  std::thread threads[2];
  for (int s = 0; s < 2; ++s)
    threads[s] = std::thread([&, s] {
      SqlConnection c(QStringLiteral("dls-first%1").arg(s), TestDb::params());
      TLoginContext clerk = LoginContext;
      clerk.OfficeCode = s == 0 ? "ofcA" : "ofcC";
      const ColumnValues school{{"school", QStringLiteral("학교%1").arg(s)}, {"dls_pass", "pw"}};
      errors[s] = TestKit::ErrorOf([&] { AddSchool(c, clerk, school, stations[s]); });
    });
  TestDb::waitForLockWaiters(db(), 2);
  db().scalar("select release_lock(:n)", {{":n", lock}});
  for (std::thread& t : threads) t.join();
  const int first = errors[0] == "<no error>" ? 0 : 1;
  const int second = 1 - first;
  EXPECT_EQ(errors[first], "<no error>");
  EXPECT_EQ(errors[second], PortalKey::CopyKeyText(stations[first].name, stations[first].settingsFile, stations[second]));
  EXPECT_TRUE(stations[second].keyText.isEmpty());
  EXPECT_EQ(db().rows("select station from SealingKey"), (Rows{{stations[first].name}}));
  EXPECT_EQ(db().scalar("select count(*) from DLSMng where dls_pass like 'gcm1:%'").toInt(), 1);
}

// Passwords sealed before the key was recorded (each station made its own): the station whose key opens
// them records it; another is told to copy the key from the station that stored them.
TEST_F(DlsRegisterTest, PasswordsSealedBeforeTheKeyWasRecordedKeepTheirKey) {
  const QByteArray old = SecretBox::NewKey();
  db().exec("insert into DLSMng (school, dls_pass, officecode) values ('옛학교', :p, 'ofcA')",
            {{":p", SecretBox::Seal("old-pw", old)}});
  PortalKey::Station other = StationNamed("pc-b", QString::fromLatin1(SecretBox::NewKey().toBase64()));
  EXPECT_EQ(TestKit::ErrorOf([&] { AddSchool(db(), LoginContext, {{"school", "새학교"}, {"dls_pass", "pw"}}, other); }),
            PortalKey::UnknownKeyText(other));
  EXPECT_EQ(db().scalar("select count(*) from SealingKey").toInt(), 0);
  PortalKey::Station owner = StationNamed("pc-a", QString::fromLatin1(old.toBase64()));
  AddSchool(db(), LoginContext, {{"school", "새학교"}, {"dls_pass", "pw"}}, owner);
  EXPECT_EQ(db().rows("select station from SealingKey"), (Rows{{"pc-a"}}));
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
  EXPECT_EQ(PortalAccountOf(db(), LoginContext, idx, station()).password, "demo-pw");
  EXPECT_TRUE(SecretBox::IsSealed(db().scalar("select dls_pass from DLSMng where idx = :i", {{":i", idx}}).toString()));
  EXPECT_EQ(db().scalar("select count(distinct orderno) from BookOrder").toInt(), 3);
}

// Two stations load one school; the second changes its telephone and portal id and saves; the first,
// loaded before, changes only the person in charge. Its save is asked about, 아니오 ready, naming what the
// second changed: 아니오 keeps the second's telephone and portal id and the first's typing in its panel; 예
// writes the first's panel over them. A panel loaded afresh saves unasked.
TEST_F(DlsRegisterTest, AnEditFromAPanelLoadedBeforeAnotherStationsSaveAsksAndKeepsTheirChange) {
  Add("한빛초등학교", "hanbit01", "pw");
  const QString idx = form_->loadedIdx();
  auto stored = [&](const char* column) {
    return db().scalar(QStringLiteral("select %1 from DLSMng where idx = :i").arg(column), {{":i", idx}}).toString();
  };
  form_->Button5Click();
  form_->AdvColumnGrid1DblClick(0);
  auto second = std::make_unique<TfrmDlsMng>();
  second->Button5Click();
  second->AdvColumnGrid1DblClick(0);
  ASSERT_EQ(second->loadedIdx(), idx);

  second->Edit2->setText("02-999-0000");
  second->Edit9->setText("hanbit02");
  Save(second.get(), {true});
  EXPECT_EQ(dialogs_.messages(), QStringList{"수정 완료"});

  form_->Edit4->setText("이사서");
  Save(form_, {true, false});
  const QString asked = QStringLiteral(
      "이 학교 거래처을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: idx %1 「한빛초등학교」\r\n"
      "고친 칸: 아이디 「hanbit02」, 전화번호 「02-999-0000」\r\n"
      "저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")
                            .arg(idx);
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].text, "수정합니다.");
  EXPECT_EQ(dialogs_.shown[1].text, asked);
  EXPECT_TRUE(dialogs_.shown[1].defaultNo);
  EXPECT_TRUE(dialogs_.messages().isEmpty());  // no "수정 완료"
  EXPECT_EQ(stored("tel"), "02-999-0000");
  EXPECT_EQ(stored("dls_id"), "hanbit02");
  EXPECT_EQ(stored("damdangja"), "김사서");
  EXPECT_EQ(form_->Edit4->text(), "이사서");
  EXPECT_EQ(form_->Edit2->text(), "02-111-2222");

  // Asked again, 예 writes the panel as it stands; the password stays whatever was typed nowhere.
  const QString sealed = stored("dls_pass");
  Save(form_, {true, true});
  ASSERT_EQ(dialogs_.shown.size(), 3u);
  EXPECT_EQ(dialogs_.shown[1].text, asked);
  EXPECT_EQ(dialogs_.lastMessage(), "수정 완료");
  EXPECT_EQ(stored("damdangja"), "이사서");
  EXPECT_EQ(stored("tel"), "02-111-2222");
  EXPECT_EQ(stored("dls_id"), "hanbit01");
  EXPECT_EQ(stored("dls_pass"), sealed);

  // The second window loads afresh: its save asks nothing beyond its own confirmation.
  second->Button5Click();
  second->AdvColumnGrid1DblClick(0);
  second->Edit5->setText("010-2222-3333");
  Save(second.get(), {true});
  EXPECT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.lastMessage(), "수정 완료");
  EXPECT_EQ(stored("damdang_tel"), "010-2222-3333");
  EXPECT_EQ(stored("damdangja"), "이사서");
}

// The delete goes only over the school as the panel loaded it: another station's change since is asked
// about, 아니오 ready, and 아니오 deletes nothing; a school deleted meanwhile is said to be.
TEST_F(DlsRegisterTest, ADeleteFromAPanelLoadedBeforeAnotherStationsSaveAsksAndKeepsTheSchool) {
  Add("한빛초등학교", "hanbit01", "pw");
  const QString idx = form_->loadedIdx();
  form_->Button5Click();
  form_->AdvColumnGrid1DblClick(0);
  ASSERT_EQ(form_->loadedIdx(), idx);
  SqlConnection station2("station2", TestDb::params());
  FormEdit::Loaded there = StockTest::LoadedNow(station2, FormEdit::Table::Schools, idx);
  ColumnValues changed = LoadSchool(station2, LoginContext, idx);
  changed["dls_pass"] = "";  // the box shows the mask only: left empty, it keeps the password
  changed["damdangja"] = "이사서";
  ASSERT_EQ(UpdateSchool(station2, LoginContext, idx, changed, station(), there), FormEdit::Written::Stored);
  const auto count = [&](const QString& i) {
    return db().scalar("select count(*) from DLSMng where idx = :i", {{":i", i}}).toInt();
  };

  const QString asked = QStringLiteral("이 학교 거래처을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: idx %1 「한빛초등학교」\r\n"
                                       "고친 칸: 담당자 「이사서」\r\n"
                                       "삭제하면 그 변경은 없어집니다. 그래도 삭제하시겠습니까?")
                            .arg(idx);
  dialogs_.clear();
  dialogs_.answer(true);
  dialogs_.answer(false);
  form_->Button3Click();
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].text, "삭제합니다?");
  EXPECT_EQ(dialogs_.shown[1].text, asked);
  EXPECT_TRUE(dialogs_.shown[1].defaultNo);
  EXPECT_TRUE(dialogs_.messages().isEmpty());  // no "삭제 완료"
  EXPECT_EQ(count(idx), 1);
  EXPECT_EQ(form_->loadedIdx(), idx);
  dialogs_.clear();
  dialogs_.answer(true);
  dialogs_.answer(true);
  form_->Button3Click();
  ASSERT_EQ(dialogs_.shown.size(), 3u);
  EXPECT_EQ(dialogs_.shown[1].text, asked);
  EXPECT_EQ(dialogs_.lastMessage(), "삭제 완료");
  EXPECT_EQ(count(idx), 0);
  EXPECT_EQ(form_->loadedIdx(), "");

  // Deleted at the other station after this panel loaded it: said so, nothing asked beyond the confirmation.
  Add("나래고등학교", "narae01", "pw");
  const QString narae = form_->loadedIdx();
  station2.exec("delete from DLSMng where idx = :i", {{":i", narae}});
  dialogs_.clear();
  dialogs_.answer(true);
  form_->Button3Click();
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.lastMessage(),
            QStringLiteral("처리실패.\r\r삭제할 학교 거래처이(가) 없습니다: idx %1 「나래고등학교」. 이미 다른 곳에서 삭제되었습니다.")
                .arg(narae));
}

// A password typed at one station is a change the other is asked about, by name only; a password box left
// empty writes no password, so another station's new password is no change it could undo.
TEST_F(DlsRegisterTest, APasswordChangedAtAnotherStationIsNamedAndNeverShown) {
  Add("가람중학교", "garam", "pw-old");
  form_->Button5Click();
  form_->AdvColumnGrid1DblClick(0);
  auto second = std::make_unique<TfrmDlsMng>();
  second->Button5Click();
  second->AdvColumnGrid1DblClick(0);
  second->Edit10->setText("pw-second");
  Save(second.get(), {true});
  ASSERT_EQ(dialogs_.lastMessage(), "수정 완료");
  const QString idx = form_->loadedIdx();
  auto password = [&] {
    return SecretBox::Open(db().scalar("select dls_pass from DLSMng where idx = :i", {{":i", idx}}).toString(),
                           PortalKey::ForOpening(db(), station()));
  };

  // The empty box keeps the stored password: nothing to ask.
  form_->Edit8->setText("3단");
  Save(form_, {true});
  EXPECT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.lastMessage(), "수정 완료");
  EXPECT_EQ(password(), "pw-second");

  // A typed one would replace it: asked, the password named and shown nowhere.
  second->Button5Click();
  second->AdvColumnGrid1DblClick(0);
  second->Edit10->setText("pw-third");
  Save(second.get(), {true});
  form_->Edit10->setText("pw-first");
  Save(form_, {true, false});
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[1].text,
            QStringLiteral("이 학교 거래처을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: idx %1 「가람중학교」\r\n고친 칸: 비밀번호\r\n"
                           "저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")
                .arg(idx));
  EXPECT_EQ(password(), "pw-third");
}

// "D    L   S Work" seals the clear password the panel loaded: the station's own sealing is no change its
// next save asks about, while another station's change, made before the sealing, still is.
TEST_F(DlsRegisterTest, TheStationsOwnSealingIsNoChangeItsNextSaveAsksAbout) {
  SqlConnection station2("dls-station-2", TestDb::params());
  struct Case {
    const char* meanwhile;  // what the other station does between the load and the sealing
    QString asked;          // what the save asks; empty: nothing beyond its confirmation
  };
  const QList<Case> cases{
      {"", {}},
      {"update DLSMng set tel = '02-9' where idx = :i", QStringLiteral("전화번호 「02-9」")},
      // An older program of the office's keeps the password in clear.
      {"update DLSMng set dls_pass = 'other-pw' where idx = :i", QStringLiteral("비밀번호")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meanwhile);
    db().exec("delete from DLSMng where officecode = 'ofcA'");
    db().exec("insert into DLSMng (school, tel, dls_id, dls_pass, jiyuek, officecode) values "
              "('옛학교', '02-1', 'old', 'plain-pw', '서울', 'ofcA')");
    const QString idx = db().scalar("select idx from DLSMng where dls_id = 'old'").toString();
    auto stored = [&](const char* column) {
      return db().scalar(QStringLiteral("select %1 from DLSMng where idx = :i").arg(column), {{":i", idx}}).toString();
    };
    std::optional<PortalAccount> opened;
    form_->openPortal = [&](const PortalAccount& p) { opened = p; };
    form_->Button5Click();
    form_->AdvColumnGrid1DblClick(0);
    grid()->setCurrentCell(0, kSchool);
    if (*c.meanwhile) station2.exec(c.meanwhile, {{":i", idx}});
    dialogs_.clear();
    form_->Button4Click();
    ASSERT_TRUE(opened);
    ASSERT_TRUE(SecretBox::IsSealed(stored("dls_pass")));

    form_->Edit10->setText("new-pw");
    Save(form_, {true, false});
    if (c.asked.isEmpty()) {
      EXPECT_EQ(dialogs_.shown.size(), 2u);
      EXPECT_EQ(dialogs_.messages(), QStringList{"수정 완료"});
      EXPECT_EQ(SecretBox::Open(stored("dls_pass"), PortalKey::ForOpening(db(), station())), "new-pw");
      continue;
    }
    ASSERT_EQ(dialogs_.shown.size(), 2u);
    EXPECT_EQ(dialogs_.shown[1].text,
              QStringLiteral("이 학교 거래처을(를) 불러온 뒤에 다른 곳에서 고쳤습니다: idx %1 「옛학교」\r\n고친 칸: %2\r\n"
                             "저장하면 그 변경은 없어집니다. 그래도 저장하시겠습니까?")
                  .arg(idx, c.asked));
    EXPECT_NE(SecretBox::Open(stored("dls_pass"), PortalKey::ForOpening(db(), station())), "new-pw");
  }
}

// The sealing replaces only the clear password it read: one another station changed meanwhile, also in
// letter case only, stays as that station stored it.
TEST_F(DlsRegisterTest, TheSealingKeepsAPasswordChangedMeanwhile) {
  db().exec("insert into DLSMng (school, dls_id, dls_pass, jiyuek, officecode) values ('옛학교', 'old', 'plain-pw', '서울', 'ofcA')");
  const QString idx = db().scalar("select idx from DLSMng where dls_id = 'old'").toString();
  PortalKey::Station sealer = StationNamed("pc-a", QString::fromLatin1(SecretBox::NewKey().toBase64()));
  // The sealer reads the clear password, then waits for its turn to seal, which this test holds.
  const QString lock = QStringLiteral("folioark_portal_key");
  ASSERT_EQ(db().scalar("select get_lock(:n, 10)", {{":n", lock}}).toInt(), 1);
  PortalAccount account;
  std::thread sealing([&] {
    SqlConnection c("dls-sealer", TestDb::params());
    account = PortalAccountOf(c, LoginContext, idx, sealer);
  });
  ASSERT_EQ(TestDb::waitForLockWaiters(db(), 1), 1);
  SqlConnection station2("dls-station-2", TestDb::params());
  station2.exec("update DLSMng set dls_pass = 'PLAIN-PW' where idx = :i", {{":i", idx}});
  db().scalar("select release_lock(:n)", {{":n", lock}});
  sealing.join();
  EXPECT_EQ(account.password, "plain-pw");
  EXPECT_EQ(db().scalar("select dls_pass from DLSMng where idx = :i", {{":i", idx}}).toString(), "PLAIN-PW");
}
