#include <gtest/gtest.h>
#include <QLabel>

#include <QDialog>
#include <QTest>

#include "app/AdminMngForm.h"
#include "AdminTestUtil.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "app/SalesNoteStore.h"
#include "app/YoungUpMngForm.h"

using namespace AdminTest;

namespace {

void AddNote(const QString& dept, const QString& code, const QString& text, const QString& insdate) {
  db().exec("insert into FOLIOARK_USER_HISTORY (OFFICEDEPT, OFFICECODE, HISTORY, INSDATE) values (:d, :c, :h, :i)",
            {{":d", dept}, {":c", code}, {":h", text}, {":i", insdate}});
}

class SalesNotesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestDb::ensure();
    TestDb::truncate({"FOLIOARK_USER_HISTORY", "FOLIOARK_USER", "FOLIOARK_USER_PRG", "FOLIOARK_Req_User"});
    AddNote("A", "a", "a old", "2024-01-01 09:00:00");
    AddNote("B", "b", "b note", "2024-02-01 09:00:00");
    AddNote("A", "a", "a new", "2024-03-01 09:00:00");
    form = new TfrmYoungUpMng();
  }
  void TearDown() override {
    delete form.data();
    delete frmAdminMng.data();
  }
  TestKit::ScopedClock clock{AdminTest::kFixedTime};
  ScriptedDialogs dialogs;
  QPointer<TfrmYoungUpMng> form;
};

TEST_F(SalesNotesTest, WithoutAnOfficeConsoleListsAllNotesNewestFirst) {
  form->FormActivate();
  EXPECT_EQ(form->Label1->text(), QStringLiteral("전체"));
  EXPECT_TRUE(form->Label2->text().isEmpty());
  EXPECT_EQ(Column(form->AdvColumnGrid1, 3), (QStringList{"a new", "b note", "a old"}));
  EXPECT_EQ(Column(form->AdvColumnGrid1, 2)[0], "2024-03-01 09:00:00");
  // All offices shown: a note cannot be filed.
  form->Memo1->setPlainText("x");
  form->Button1Click();
  EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("업체코드 또는 업체명이 없어서 내용을 등록할 수 없습니다."));
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_HISTORY").toInt(), 3);
}

TEST_F(SalesNotesTest, TakesTheOfficeFromTheConsoleOnActivation) {
  frmAdminMng = new TfrmAdminMng();
  frmAdminMng->Edit5->setText(" A ");
  frmAdminMng->Edit6->setText(" a ");
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  EXPECT_EQ(form->Label1->text(), "A");
  EXPECT_EQ(form->Label2->text(), "a");
  EXPECT_EQ(Column(form->AdvColumnGrid1, 3), (QStringList{"a new", "a old"}));

  // A search covers every office; clicking another office's note makes it the window's office ...
  form->ComboBox1->setCurrentIndex(0);
  form->Edit1->setText("B");
  form->Button2Click();
  EXPECT_EQ(Column(form->AdvColumnGrid1, 3), QStringList{"b note"});
  Click(form->AdvColumnGrid1, 0);
  form->AdvColumnGrid1Click();
  EXPECT_EQ(form->Label2->text(), "b");
  EXPECT_EQ(form->Memo1->toPlainText(), "b note");

  // A dialog closing (a message box, say) gives the window back without taking the office again ...
  {
    QDialog box;
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    box.close();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    EXPECT_EQ(form->Label2->text(), "b");
  }

  // ... but the window becoming active again after another window of the program does.
  frmAdminMng->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frmAdminMng));
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  EXPECT_EQ(form->Label2->text(), "a");
  EXPECT_EQ(Column(form->AdvColumnGrid1, 3), (QStringList{"a new", "a old"}));
}

TEST_F(SalesNotesTest, AddsEditsAndDeletesNotes) {
  form->Label1->setText(QStringLiteral("새 업체"));
  form->Label2->setText("new");
  form->Memo1->setPlainText(QStringLiteral("  첫 줄\n둘째 줄 "));
  form->Button1Click();
  EXPECT_EQ(dialogs.lastMessage(), "insert ok!");
  EXPECT_EQ(db().scalar("select HISTORY from FOLIOARK_USER_HISTORY where OFFICECODE = 'new'").toString(),
            QStringLiteral("  첫 줄\r\n둘째 줄 "));
  EXPECT_EQ(db().scalar("select INSDATE from FOLIOARK_USER_HISTORY where OFFICECODE = 'new'").toDateTime(),
            QDateTime(QDate(2024, 5, 6), QTime(13, 14, 15)));
  // The office's notes are listed again, the new one current.
  EXPECT_EQ(Column(form->AdvColumnGrid1, 3), QStringList{QStringLiteral("  첫 줄\r\n둘째 줄 ")});
  EXPECT_EQ(form->AdvColumnGrid1->currentRowIndex(), 0);

  form->FormActivate();
  EXPECT_EQ(Column(form->AdvColumnGrid1, 1), QStringList{QStringLiteral("새 업체")});
  Click(form->AdvColumnGrid1, 0);
  form->AdvColumnGrid1Click();
  EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("  첫 줄\n둘째 줄 "));
  const QString no = form->AdvColumnGrid1->cell(0, 0);
  clock.set(QDateTime(QDate(2024, 6, 1), QTime(8, 0, 0)));
  form->Memo1->setPlainText("rewritten");
  form->Button3Click();
  EXPECT_EQ(dialogs.lastMessage(), "update ok!");
  QSqlQuery q = db().query("select HISTORY, INSDATE, EDITDATE from FOLIOARK_USER_HISTORY where NO = :no", {{":no", no}});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "rewritten");
  EXPECT_EQ(q.value(1).toDateTime(), QDateTime(QDate(2024, 5, 6), QTime(13, 14, 15)));
  EXPECT_EQ(q.value(2).toDateTime(), QDateTime(QDate(2024, 6, 1), QTime(8, 0, 0)));

  dialogs.clear();
  form->Button4Click();
  EXPECT_EQ(dialogs.messages(), QStringList{"Delete ok!"});
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_HISTORY where NO = :no", {{":no", no}}).toInt(), 0);
  // The note leaves the list (its one row: the empty row stays) and the memo.
  ASSERT_EQ(form->AdvColumnGrid1->rowCount(), 1);
  EXPECT_EQ(form->AdvColumnGrid1->rowTexts(0), QStringList(6, QString()));
  EXPECT_EQ(form->Memo1->toPlainText(), "");
  // 등록 has no deleted text to file again: an empty memo is asked about, 아니오 ready, and 아니오 files nothing.
  dialogs.clear();
  dialogs.answer(false);
  form->Button1Click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text,
            QStringLiteral("1건 중 1건은 내용이 없어 이미 저장되었는지 확인할 수 없습니다.\r\n이 1건도 저장하시겠습니까?"));
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_HISTORY where OFFICECODE = 'new'").toInt(), 0);

  // Neither an edit nor a delete is confirmed; each names the note as deleted here, not elsewhere.
  form->Memo1->setPlainText("rewritten again");
  form->Button3Click();
  EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("\"수정할 영업 메모이(가) 없습니다: NO %1 「새 업체」. 이 자리에서 "
                                                  "삭제했습니다. 아무것도 저장하지 않았습니다.\" 오류 발생")
                                       .arg(no));
  form->Button4Click();
  EXPECT_EQ(dialogs.lastMessage(),
            QStringLiteral("\"삭제할 영업 메모이(가) 없습니다: NO %1 「새 업체」. 이미 이 자리에서 삭제했습니다.\" 오류 발생").arg(no));
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_HISTORY where OFFICECODE = 'new'").toInt(), 0);

  // A memo loaded from no note deletes nothing, whatever row is current (the empty row of an empty list
  // has no number): said in words.
  QPointer<TfrmYoungUpMng> fresh = new TfrmYoungUpMng();
  fresh->Label2->setText("none");
  fresh->FormActivate();
  EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("검색결과가 없습니다. "));
  Click(fresh->AdvColumnGrid1, 0);
  dialogs.clear();
  fresh->Button4Click();
  EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("\"삭제할 영업 메모을(를) 불러오지 않았습니다. 목록에서 "
                                                           "불러온 뒤 삭제해 주세요.\" 오류 발생")});
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_HISTORY").toInt(), 3);
  delete fresh.data();
}

TEST_F(SalesNotesTest, ANoteFiledAgainIsAskedAboutAndTheNewNoteIsTheOneEdited) {
  // The clerk reads an old note, writes a new one in its place and files it.
  form->FormActivate();
  Click(form->AdvColumnGrid1, 2);
  form->AdvColumnGrid1Click();
  ASSERT_EQ(form->Memo1->toPlainText(), "a old");
  form->Memo1->setPlainText("follow-up");
  form->Button1Click();
  EXPECT_EQ(dialogs.lastMessage(), "insert ok!");
  const QString added = db().scalar("select NO from FOLIOARK_USER_HISTORY where HISTORY = 'follow-up'").toString();
  ASSERT_FALSE(added.isEmpty());
  EXPECT_EQ(form->AdvColumnGrid1->cell(form->AdvColumnGrid1->currentRowIndex(), 0), added);

  // Pressed again: asked first, 아니오 ready; declined, nothing is filed.
  dialogs.answer(false);
  form->Button1Click();
  ASSERT_EQ(dialogs.shown.back().kind, "question");
  EXPECT_TRUE(dialogs.shown.back().defaultNo);
  EXPECT_EQ(dialogs.shown.back().text,
            QStringLiteral("1건 중 1건은 같은 업체에 같은 내용으로 이미 저장되어 있습니다.\r\n"
                           "같은 내용의 기록을 한 번 더 등록하시겠습니까?"));
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_HISTORY where HISTORY = 'follow-up'").toInt(), 1);
  // Another office's note of the same text, or a text differing only in letter case, is no second filing.
  form->Memo1->setPlainText("Follow-up");
  form->Button1Click();
  EXPECT_EQ(dialogs.lastMessage(), "insert ok!");

  // A correction now goes to the note just filed, not to the one read before.
  form->Memo1->setPlainText("Follow-up, corrected");
  form->Button3Click();
  EXPECT_EQ(dialogs.lastMessage(), "update ok!");
  EXPECT_EQ(db().scalar("select HISTORY from FOLIOARK_USER_HISTORY where HISTORY like 'a old%'").toString(), "a old");
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_HISTORY where HISTORY = 'Follow-up, corrected'").toInt(), 1);
}

// An edit that makes a note the same as another of its office asks as filing it again does, 아니오 ready; so
// does a note another station filed meanwhile, and a note emptied to blanks is named as one no text finds.
TEST_F(SalesNotesTest, AnEditThatRepeatsAnotherNoteIsAskedAbout) {
  form->FormActivate();
  Click(form->AdvColumnGrid1, 2);  // "a old"
  form->AdvColumnGrid1Click();
  form->Memo1->setPlainText("a new");
  dialogs.answer(false);
  form->Button3Click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_TRUE(dialogs.shown[0].defaultNo);
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("1건 중 1건은 같은 업체에 같은 내용으로 이미 저장되어 있습니다.\r\n"
                                                  "같은 내용의 기록이 둘이 되도록 수정하시겠습니까?"));
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_HISTORY where HISTORY = 'a old'").toInt(), 1);

  // Its own text, in another letter case, or another office's note: no question.
  dialogs.clear();
  for (const char* text : {"a old", "A NEW", "b note"}) {
    form->Memo1->setPlainText(text);
    form->Button3Click();
  }
  EXPECT_EQ(dialogs.messages(), (QStringList{"update ok!", "update ok!", "update ok!"}));
  EXPECT_TRUE(dialogs.shown.size() == 3u);

  // Another station files the text meanwhile: the edit asks; 예 saves it.
  SqlConnection station2(QStringLiteral("station2"), TestDb::params());
  station2.exec("insert into FOLIOARK_USER_HISTORY (OFFICEDEPT, OFFICECODE, HISTORY, INSDATE) values "
                "('A', 'a', '전화 요망', now())");
  form->Memo1->setPlainText("전화 요망");
  dialogs.clear();
  dialogs.answer(true);
  form->Button3Click();
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.lastMessage(), "update ok!");
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_HISTORY where HISTORY = '전화 요망'").toInt(), 2);

  // Emptied: no text can find it again; asked first.
  form->Memo1->setPlainText("  ");
  dialogs.clear();
  dialogs.answer(false);
  form->Button3Click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("1건 중 1건은 내용이 없어 이미 저장되었는지 확인할 수 없습니다.\r\n"
                                                  "이 1건도 저장하시겠습니까?"));
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_HISTORY where HISTORY = '전화 요망'").toInt(), 2);
}

// The memo's text belongs to the note it was loaded from: with the list's current row moved off it by the
// arrow keys, or lost by a new listing, "수정" writes that note and no other; a memo loaded from no note is
// refused.
TEST_F(SalesNotesTest, TheMemoIsWrittenIntoTheNoteItWasLoadedFrom) {
  auto stored = [] {
    QStringList texts;
    for (const Row& r : db().rows("select HISTORY from FOLIOARK_USER_HISTORY order by INSDATE desc")) texts << r[0];
    return texts;
  };
  form->FormActivate();
  Click(form->AdvColumnGrid1, 2);
  form->AdvColumnGrid1Click();
  ASSERT_EQ(form->Memo1->toPlainText(), "a old");
  form->Memo1->setPlainText(QStringLiteral("a old, 전화로 확인함"));
  QTest::keyClick(form->AdvColumnGrid1, Qt::Key_Up);  // the clerk reads the note above
  ASSERT_EQ(form->AdvColumnGrid1->cell(form->AdvColumnGrid1->currentRowIndex(), 3), "b note");
  form->Button3Click();
  EXPECT_EQ(dialogs.messages(), QStringList{"update ok!"});
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(stored(), (QStringList{"a new", "b note", QStringLiteral("a old, 전화로 확인함")}));
  EXPECT_EQ(Column(form->AdvColumnGrid1, 3), stored());

  // Another station files a note and the window lists again: the memo still goes to its own note.
  SqlConnection station2(QStringLiteral("station2"), TestDb::params());
  station2.exec("insert into FOLIOARK_USER_HISTORY (OFFICEDEPT, OFFICECODE, HISTORY, INSDATE) values "
                "('A', 'a', 'a newest', '2024-04-01 09:00:00')");
  form->FormActivate();
  ASSERT_EQ(Column(form->AdvColumnGrid1, 3), (QStringList{"a newest", "a new", QStringLiteral("a old, 전화로 확인함")}));
  form->Memo1->setPlainText(QStringLiteral("a old, 견적 보냄"));
  dialogs.clear();
  form->Button3Click();
  EXPECT_EQ(dialogs.messages(), QStringList{"update ok!"});
  EXPECT_EQ(stored(), (QStringList{"a newest", "a new", "b note", QStringLiteral("a old, 견적 보냄")}));

  // A memo loaded from no note is written nowhere, whatever row is current.
  QPointer<TfrmYoungUpMng> fresh = new TfrmYoungUpMng();
  fresh->FormActivate();
  Click(fresh->AdvColumnGrid1, 0);
  fresh->Memo1->setPlainText("typed");
  fresh->Button3Click();
  EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("\"저장할 영업 메모을(를) 불러오지 않았습니다. 다시 불러온 뒤 저장해 "
                                                  "주세요.\" 오류 발생"));
  EXPECT_EQ(stored(), (QStringList{"a newest", "a new", "b note", QStringLiteral("a old, 견적 보냄")}));
  delete fresh.data();
}

// "삭제" takes the note the memo shows, as "수정" does: with the list's current row moved off it by the arrow
// keys (onto another office's note), or lost by a new listing, the clerk is asked, naming the memo's note,
// 아니오 ready; 아니오 deletes nothing, 예 that note and no other.
TEST_F(SalesNotesTest, DeleteTakesTheNoteTheMemoShows) {
  auto stored = [] {
    QStringList texts;
    for (const Row& r : db().rows("select HISTORY from FOLIOARK_USER_HISTORY order by INSDATE desc")) texts << r[0];
    return texts;
  };
  const auto noOf = [](const char* text) {
    return db().scalar("select NO from FOLIOARK_USER_HISTORY where HISTORY = :h", {{":h", text}}).toString();
  };
  const QString asked =
      QStringLiteral("목록에서 선택한 줄이 아니라 메모에 보이는 영업 메모를 삭제합니다: NO %1 「A」 「%2」\r\n삭제하시겠습니까?");
  form->FormActivate();
  ASSERT_EQ(Column(form->AdvColumnGrid1, 3), (QStringList{"a new", "b note", "a old"}));
  Click(form->AdvColumnGrid1, 2);
  form->AdvColumnGrid1Click();
  ASSERT_EQ(form->Memo1->toPlainText(), "a old");
  QTest::keyClick(form->AdvColumnGrid1, Qt::Key_Up);  // the clerk reads the note above
  ASSERT_EQ(form->AdvColumnGrid1->cell(form->AdvColumnGrid1->currentRowIndex(), 3), "b note");
  dialogs.answer(false);
  form->Button4Click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, asked.arg(noOf("a old"), "a old"));
  EXPECT_TRUE(dialogs.shown[0].defaultNo);
  EXPECT_EQ(stored(), (QStringList{"a new", "b note", "a old"}));
  dialogs.clear();
  dialogs.answer(true);
  form->Button4Click();
  EXPECT_EQ(dialogs.messages(), QStringList{"Delete ok!"});
  EXPECT_EQ(stored(), (QStringList{"a new", "b note"}));
  // Its row leaves the list, the row the clerk reads stays current, and the memo is emptied.
  EXPECT_EQ(Column(form->AdvColumnGrid1, 3), (QStringList{"a new", "b note"}));
  EXPECT_EQ(form->AdvColumnGrid1->cell(form->AdvColumnGrid1->currentRowIndex(), 3), "b note");
  EXPECT_EQ(form->Memo1->toPlainText(), "");

  // Another station files a note of the office and the window lists again: the memo's note goes, no other.
  SqlConnection station2(QStringLiteral("station2"), TestDb::params());
  station2.exec("insert into FOLIOARK_USER_HISTORY (OFFICEDEPT, OFFICECODE, HISTORY, INSDATE) values "
                "('A', 'a', 'a newest', '2024-04-01 09:00:00')");
  form->FormActivate();
  ASSERT_EQ(Column(form->AdvColumnGrid1, 3), (QStringList{"a newest", "a new"}));
  Click(form->AdvColumnGrid1, 1);
  form->AdvColumnGrid1Click();
  ASSERT_EQ(form->Memo1->toPlainText(), "a new");
  const QString aNew = noOf("a new");
  form->FormActivate();
  ASSERT_EQ(Column(form->AdvColumnGrid1, 3), (QStringList{"a newest", "a new"}));
  ASSERT_NE(Trim(form->AdvColumnGrid1->cell(form->AdvColumnGrid1->currentRowIndex(), 0)), aNew);
  dialogs.clear();
  dialogs.answer(true);
  form->Button4Click();
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].text, asked.arg(aNew, "a new"));
  EXPECT_EQ(dialogs.messages(), QStringList{"Delete ok!"});
  EXPECT_EQ(stored(), (QStringList{"a newest", "b note"}));
  EXPECT_EQ(Column(form->AdvColumnGrid1, 3), QStringList{"a newest"});
}

TEST_F(SalesNotesTest, SearchesTextWithAQuoteInTheChosenOrder) {
  AddNote("C", "c", "customer's wish", "2024-04-01 09:00:00");
  db().exec("update FOLIOARK_USER_HISTORY set EDITDATE = '2024-05-01' where HISTORY = 'a old'");
  db().exec("update FOLIOARK_USER_HISTORY set EDITDATE = '2024-04-01' where HISTORY = 'a new'");
  form->ComboBox1->setCurrentIndex(1);  // 내용
  form->Edit1->setText("r's");
  form->Button2Click();
  EXPECT_EQ(Column(form->AdvColumnGrid1, 3), QStringList{"customer's wish"});
  form->Edit1->setText("a ");
  form->ComboBox2->setCurrentIndex(3);  // 수정일 Desc
  form->Button2Click();
  EXPECT_EQ(Column(form->AdvColumnGrid1, 3), (QStringList{"a old", "a new"}));
  form->ComboBox2->setCurrentIndex(0);  // 등록일 Asc
  form->Edit1->clear();
  form->Button2Click();
  EXPECT_EQ(Column(form->AdvColumnGrid1, 3), (QStringList{"a old", "b note", "a new", "customer's wish"}));
  EXPECT_TRUE(dialogs.messages().isEmpty());
  // Enter in the keyword box searches, as the button does.
  form->Edit1->setText("b note");
  emit form->Edit1->returnPressed();
  EXPECT_EQ(Column(form->AdvColumnGrid1, 3), QStringList{"b note"});
}

TEST_F(SalesNotesTest, RendersWithoutCrashOrStrayDialog) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  Click(form->AdvColumnGrid1, 0);
  form->AdvColumnGrid1Click();
  Render(form, "TfrmYoungUpMng");
}

}  // namespace

// Told the office holds no such note, a filing or an edit finds the note another station filed after the
// look and stores nothing; told so and answered 예, it stores.
TEST_F(SalesNotesTest, ANoteFiledMeanwhileAtAnotherStationIsNotFiledTwice) {
  ASSERT_TRUE(SalesNoteStore::SameNotes(db(), "a", "회의 예정").stored().isEmpty());
  SqlConnection station2(QStringLiteral("station2"), TestDb::params());
  station2.exec("insert into FOLIOARK_USER_HISTORY (OFFICEDEPT, OFFICECODE, HISTORY, INSDATE) values "
                "('A', 'a', '회의 예정', now())");
  EXPECT_EQ(TestKit::ErrorOf([] { SalesNoteStore::Add(db(), "A", "a", "회의 예정", false); }),
            SalesNoteStore::StoredMeanwhileText());
  const QString old = db().scalar("select NO from FOLIOARK_USER_HISTORY where HISTORY = 'a old'").toString();
  FormEdit::Loaded loaded = LoadedNow(db(), FormEdit::Table::SalesNotes, old.toLongLong());
  EXPECT_EQ(TestKit::ErrorOf([&] { SalesNoteStore::Edit(db(), old, "회의 예정", loaded, {}, "a", false); }),
            SalesNoteStore::StoredMeanwhileText());
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_HISTORY where HISTORY = '회의 예정'").toInt(), 1);
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_HISTORY where HISTORY = 'a old'").toInt(), 1);
  SalesNoteStore::Add(db(), "A", "a", "회의 예정", true);
  // Another office's note is no such note.
  SalesNoteStore::Add(db(), "B", "b", "회의 예정", false);
  EXPECT_EQ(db().scalar("select count(*) from FOLIOARK_USER_HISTORY where HISTORY = '회의 예정'").toInt(), 3);
}
