/*
 * Tests for the Naver book-search window, driven through its buttons against WebFixture's fake web
 * server, dialog recorder, database and run log. Each test gets a new form from SetUp, and
 * TearDown deletes it. Run starts a search and blocks until the form reports it is idle, so any
 * check after it sees a finished run. Title mode pages through the hits for each word. ISBN mode
 * sorts a list into found, not found and failed. The tests check the requests sent, the grid rows,
 * the count labels, the saved files and the log lines, along with the list tools, stored-word
 * loading and purging, and cancelling on close.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "WebTestUtil.h"
#include "app/RadioGroup.h"
#include "common/Unit4.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "webextract/NaverSearch.h"
#include "webextract/NaverSearchLogic.h"

using namespace WebTest;
using namespace NaverSearch;

namespace {
// Builds the request target the fake server records, as UTF-8 bytes, so it can be compared byte
// for byte with web().targets().
QByteArray Target(const QString& query) { return ("/naver/search?" + query).toUtf8(); }
// The key as the outgoing request carries it. Only the on-screen log masks it as ****.
QByteArray KeyQuery() { return "key=" + kNaverKey.toUtf8(); }
}  // namespace

class NaverWindowTest : public WebFixture {
 protected:
  void SetUp() override {
    WebFixture::SetUp();
    // form_ is a QPointer, so a test that closes the form can watch it become null. TearDown's
    // delete of a null pointer then does nothing.
    form_ = new TfrmNaverSearch;
  }
  void TearDown() override {
    delete form_.data();
    WebFixture::TearDown();
  }
  // ASSERT_TRUE in a void helper returns only from Run, not from the test, so a run that never
  // ends still lets the later checks execute and fail.
  void Run() {
    form_->Button2Click();
    ASSERT_TRUE(WaitFor([&] { return !form_->isRunning(); }));
  }
  // Empty parts are dropped, so a trailing newline or a blank line is not counted as a line.
  QStringList Lines(QPlainTextEdit* m) { return m->toPlainText().split(u'\n', Qt::SkipEmptyParts); }
  Grid* grid() { return form_->StringGrid1; }

  QPointer<TfrmNaverSearch> form_;
};

TEST_F(NaverWindowTest, TitleSearchPagesThroughTheHits) {
  EXPECT_EQ(form_->windowTitle(), "네이버API 도서검색");
  EXPECT_EQ(form_->ComboBox1->currentText(), "key1");
  EXPECT_EQ(form_->ComboBox1->count(), 12);
  EXPECT_TRUE(form_->Memo1->isHidden());
  form_->Memo4->setPlainText("korean history\n\n  한국사 편지  ");
  // Label7 reads 3 for three typed lines, the blank one included, although only two words are
  // searched.
  EXPECT_EQ(form_->Label7->text(), "3");
  Run();

  // Each word gets one unsorted request, then date-sorted pages of 100 starting at 1, 101 and 201.
  // The first word's total asks for three pages; the second word's total of 1 asks for one. The
  // encoded word is the second line with its surrounding spaces dropped.
  const QByteArray k = KeyQuery();
  const QByteArray hangul = "%ED%95%9C%EA%B5%AD%EC%82%AC%20%ED%8E%B8%EC%A7%80";
  EXPECT_EQ(web().targets(),
            (QByteArrayList{
                Target(k + "&query=korean%20history&d_titl=korean%20history&display=100&start=1&target=book_adv"),
                Target(k + "&query=korean%20history&d_titl=korean%20history&display=100&start=1&target=book_adv&sort=date"),
                Target(k + "&query=korean%20history&d_titl=korean%20history&display=100&start=101&target=book_adv&sort=date"),
                Target(k + "&query=korean%20history&d_titl=korean%20history&display=100&start=201&target=book_adv&sort=date"),
                Target(k + "&query=" + hangul + "&d_titl=" + hangul + "&display=100&start=1&target=book_adv"),
                Target(k + "&query=" + hangul + "&d_titl=" + hangul + "&display=100&start=1&target=book_adv&sort=date"),
            }));
  // The notice, then each word's raw first answer.
  ASSERT_EQ(dialogs_.messages().size(), 3);
  EXPECT_EQ(dialogs_.messages()[0], "Naver 검색 key 인증에 문제가 있어서 검색이 않됩니다.\r\n빠른 시간안에 조치하겠습니다.");
  EXPECT_EQ(dialogs_.messages()[1], QString::fromUtf8(ReadBytes(TestKit::FixturePath("web/naver/title_total.xml"))));
  EXPECT_TRUE(dialogs_.messages()[2].contains("<total>1</total>"));

  // The grid holds the hits of both words, numbered 1 to 5 in one sequence; Label8 shows the same
  // 5.
  ASSERT_EQ(grid()->rowCount(), 5);
  EXPECT_EQ(grid()->rowTexts(0), (QStringList{"1", "8932917248", "9788932917245", "Korean History for Beginners", "Kim Minsu",
                                              "Hanbit Books", "20190305", "15000", "", ""}));
  EXPECT_EQ(grid()->rowTexts(1).mid(0, 4), (QStringList{"2", "9791162540640", "", "A Short Korean History"}));
  EXPECT_EQ(grid()->rowTexts(2).mid(3, 3), (QStringList{"Korean History, Volume Two", "Park Eunbong", "Book & Kids"}));
  EXPECT_EQ(grid()->rowTexts(4).mid(0, 4), (QStringList{"5", "8936434268", "9788936434267", "한국사 편지 1"}));
  EXPECT_EQ(form_->Label8->text(), "5");
  EXPECT_EQ(form_->Label24->text(), "3");
  EXPECT_EQ(form_->Gauge1->value(), 3);
  EXPECT_TRUE(form_->Panel1->isHidden());
  // The on-screen request log masks the key.
  EXPECT_TRUE(form_->Memo3->toPlainText().endsWith(
      "search?key=****&query=한국사%20편지&d_titl=한국사%20편지&display=100&start=1&target=book_adv"))
      << form_->Memo3->toPlainText().toStdString();
  EXPECT_FALSE(form_->Memo3->toPlainText().contains(kNaverKey));

  // The not-held list: the title row and every result, twelve fields, CP949, CR LF. Title mode
  // writes no log line and keeps the grid.
  form_->TxtFileDownClick();
  // The name carries the fixture clock's time down to the second. In title mode the file goes
  // under the work folder.
  const QString file = workPath("미복본/미복본_2024_06_07_10_20_30.txt");
  const QByteArray bytes = ReadBytes(file);
  const QList<QByteArray> lines = bytes.split('\n');
  // Five result rows plus the title row make six lines.
  ASSERT_EQ(lines.size(), 7);  // six lines and the empty rest after the last CR LF
  // Ten named columns plus two empty trailing fields make twelve.
  EXPECT_EQ(lines[0], Ansi("번호\tISBN1\tISBN2\t서명\t저자\t출판사\t출판일\t가격\t책소개\t이미지경로\t\t\r"));
  EXPECT_EQ(lines[5], Ansi("5\t8936434268\t9788936434267\t한국사 편지 1\t박은봉\t책과함께어린이\t20090315\t12000\t\t\t\t\r"));
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  EXPECT_EQ(grid()->rowCount(), 5);
  EXPECT_EQ(runLog(), "");
  // A second file within the same second asks first; No leaves the file as it is.
  dialogs_.answer(false);
  form_->TxtFileDownClick();
  EXPECT_EQ(dialogs_.shown.back().text, "파일이 이미 존재합니다. 덮어쓰시겠습니까?");
  EXPECT_TRUE(form_->Panel1->isHidden());
}

TEST_F(NaverWindowTest, IsbnSearchListsFoundNotFoundAndFailed) {
  form_->RadioGroup1->setItemIndex(1);
  EXPECT_FALSE(form_->Memo1->isHidden());
  EXPECT_TRUE(form_->Memo4->isHidden());
  form_->Edit1->setText(workPath("lists/order.txt"));
  // Seven lines: one has a leading space and one is blank, which is why six requests are sent. Two
  // lines are the same book in its ten- and thirteen-digit forms, and the last two are served as
  // failures.
  form_->Memo1->setPlainText("8932917248\n 9791162540640\n8937460440\n9788937460449\n1111111111\n\n2222222222");
  Run();
  EXPECT_EQ(web().targets().size(), 6);
  EXPECT_EQ(web().targets()[0], Target(KeyQuery() + "&query=8932917248&d_isbn=8932917248&display=100&start=1&target=book_adv"));
  EXPECT_EQ(web().targets()[1], Target(KeyQuery() + "&query=9791162540640&d_isbn=9791162540640&display=100&start=1&target=book_adv"));
  ASSERT_EQ(grid()->rowCount(), 2);
  EXPECT_EQ(grid()->rowTexts(0).mid(0, 4), (QStringList{"1", "8932917248", "9788932917245", "어린 왕자"}));
  EXPECT_EQ(grid()->rowTexts(1).mid(0, 4), (QStringList{"2", "9791162540640", "", "구름빵"}));
  // The same book typed in both forms is not found once; failed requests are not "not found".
  EXPECT_EQ(Lines(form_->Memo2), QStringList{"8937460440"});
  EXPECT_EQ(form_->Label14->text(), "1");
  EXPECT_EQ(form_->Label24->text(), "7");
  ASSERT_EQ(dialogs_.messages().size(), 2);
  const QString failures = dialogs_.messages()[1];
  // Each failed ISBN is listed on its own line with the reason its request failed, after a header
  // giving the count.
  EXPECT_TRUE(failures.startsWith("검색하지 못한 자료 2건 (실행기록 result_process.log 참조)\r\n1111111111 : 응답 XML을 읽을 수 없습니다 ("))
      << failures.toStdString();
  EXPECT_TRUE(failures.endsWith("\r\n2222222222 : 서버가 오류로 응답했습니다: \"HTTP/1.1 500 Internal Server Error\"")) << failures.toStdString();
  // Each failure also gets a log line stamped to the minute.
  const QStringList log = runLog().split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(log.size(), 2);
  EXPECT_TRUE(log[0].startsWith("[2024:06:07:10:20] 검색실패 : 1111111111 : 응답 XML을 읽을 수 없습니다 ("));
  EXPECT_EQ(log[1], "[2024:06:07:10:20] 검색실패 : 2222222222 : 서버가 오류로 응답했습니다: \"HTTP/1.1 500 Internal Server Error\"");

  // In ISBN mode the not-held file goes beside the list, then the log line and an empty grid.
  form_->TxtFileDownClick();
  EXPECT_EQ(ReadBytes(workPath("lists/미복본/미복본_2024_06_07_10_20_30.txt")),
            Ansi("번호\tISBN1\tISBN2\t서명\t저자\t출판사\t출판일\t가격\t책소개\t이미지경로\t\t\r\n"
                 "1\t8932917248\t9788932917245\t어린 왕자\t앙투안 드 생텍쥐페리\t열린책들\t20150610\t9800\t\t\t\t\r\n"
                 "2\t9791162540640\t\t구름빵\t백희나\t한솔수북\t20110720\t11000\t\t\t\t\r\n"));
  // The completion line is 86 equals signs followed by the saved count.
  EXPECT_TRUE(runLog().endsWith(QString(86, u'=') + " 미복본 저장 : 2, 완료 \r\n"));
  EXPECT_EQ(grid()->rowCount(), 1);
  EXPECT_EQ(grid()->rowTexts(0).join(""), "");
  EXPECT_EQ(form_->Label8->text(), "0");
  EXPECT_TRUE(form_->Memo3->toPlainText().endsWith(" 미복본 저장 : 2, 완료 "));
  form_->TxtFileDownClick();  // nothing while the count is 0
  EXPECT_EQ(dialogs_.messages().size(), 2);

  // The not-found list file.
  form_->Button17Click();
  EXPECT_EQ(ReadBytes(workPath("lists/네이버미검색/naver_미검색_2024_06_07_10_20_30.txt")), QByteArray("8937460440\r\n"));
  EXPECT_EQ(form_->Memo2->toPlainText(), "");
  form_->Button17Click();
  EXPECT_EQ(dialogs_.lastMessage(), "저장할 네이버 미검색 데이타가 없슴");
}

// An ISBN is asked for by its key, however the list wrote it; "isbn변환" adds a twin only where one
// exists (none for a 979-10 ISBN), and "중복체크" knows an ISBN by its key.
TEST_F(NaverWindowTest, AnIsbnIsAskedForByItsKey) {
  form_->RadioGroup1->setItemIndex(1);
  // The ISBN is picked out of surrounding text and hyphens, and the request uses it alone.
  form_->Memo1->setPlainText("ISBN 89-329-1724-8 (pbk.)");
  Run();
  EXPECT_EQ(web().targets(),
            QByteArrayList{Target(KeyQuery() + "&query=8932917248&d_isbn=8932917248&display=100&start=1&target=book_adv")});
  ASSERT_EQ(grid()->rowCount(), 1);
  EXPECT_EQ(grid()->cell(0, kTitle), "어린 왕자");

  // Button14 appends 8932917248 as the ten-digit twin of the 978 line, and adds nothing for the
  // 979-10 line. Button15 then removes the appended twin because it shares its key with the
  // earlier written form, which is kept as typed.
  form_->Memo1->setPlainText("9791090636071\n978-89-329-1724-5");
  form_->Button14Click();
  EXPECT_EQ(Lines(form_->Memo1), (QStringList{"9791090636071", "978-89-329-1724-5", "8932917248"}));
  form_->Button15Click();
  EXPECT_EQ(Lines(form_->Memo1), (QStringList{"9791090636071", "978-89-329-1724-5"}));
}

TEST_F(NaverWindowTest, FullAutoChecksDuplicatesSearchesAndLogs) {
  form_->RadioGroup1->setItemIndex(1);
  form_->Edit1->setText(workPath("list.txt"));
  // Button19 deduplicates first, so Label7 is 2 before the run: the three spellings of one book
  // collapse to one, and the failing ISBN makes the second.
  form_->Memo1->setPlainText("8932917248\n9788932917245\n8932917248\n2222222222");
  form_->Button19Click();
  EXPECT_EQ(form_->Label7->text(), "2");
  ASSERT_TRUE(WaitFor([&] { return !form_->isRunning(); }));
  EXPECT_EQ(web().targets().size(), 2);
  // The log line names the list file and the word count. Edit1 is then cleared.
  EXPECT_TRUE(runLog().endsWith("[2024:06:07:10:20][" + workPath("list.txt") + "] /검색어: 2 , 검색완료 \r\n"))
      << runLog().toStdString();
  EXPECT_EQ(form_->Edit1->text(), "");
  // The ISBN whose request failed stays for another run.
  EXPECT_EQ(form_->Memo1->toPlainText(), "2222222222");

  form_->Memo1->clear();
  form_->Button19Click();
  EXPECT_EQ(dialogs_.lastMessage(), "검색어가 없슴");
}

TEST_F(NaverWindowTest, KeysAndListsAreCheckedFirst) {
  form_->Memo4->setPlainText("korean history");
  form_->ComboBox1->setCurrentIndex(0);
  form_->Button2Click();
  // Index 1, because the key notice always comes first, as in the title test.
  EXPECT_EQ(dialogs_.messages().value(1), "검색 key 선택 ");
  form_->ComboBox1->setCurrentText("key5");
  form_->Button2Click();
  // key5 is selectable but has no value in the settings file, and the message names that file's
  // path.
  EXPECT_EQ(dialogs_.lastMessage(), "설정 파일 " + Settings::instance().path() + "에 [naver] key5 값이 없습니다.");
  form_->ComboBox1->setCurrentIndex(1);
  form_->Memo4->clear();
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "검색할 검색어가 없슴");
  // ISBN mode checks Memo1 instead of Memo4, so a different empty-list message appears.
  form_->RadioGroup1->setItemIndex(1);
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "검색할 isbn이 없슴");
  EXPECT_TRUE(web().targets().isEmpty());
  EXPECT_FALSE(form_->isRunning());
}

TEST_F(NaverWindowTest, ListTools) {
  form_->RadioGroup1->setItemIndex(1);
  form_->Memo1->setPlainText("8932917248\n9788932917245\n8932917248");
  form_->Button15Click();
  EXPECT_EQ(form_->Memo1->toPlainText(), "8932917248");
  EXPECT_EQ(form_->Label7->text(), "1");
  form_->Memo1->setPlainText("8932917248\n9791162540640");
  form_->Button14Click();
  // A 979 ISBN has no ISBN-10 to add.
  EXPECT_EQ(Lines(form_->Memo1), (QStringList{"8932917248", "9791162540640", "9788932917245"}));
  EXPECT_EQ(form_->Label7->text(), "3");

  const QString list = workPath("isbns.txt");
  QFile f(list);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The file is CP949 with CR LF endings. A line that is not an ISBN is loaded as it stands.
  f.write(Ansi("8932917248\r\n어린왕자\r\n9791162540640\r\n"));
  f.close();
  dialogs_.answer(list);
  form_->Button16Click();
  EXPECT_EQ(form_->Edit1->text(), list);
  EXPECT_EQ(Lines(form_->Memo1), (QStringList{"8932917248", "어린왕자", "9791162540640"}));
  EXPECT_EQ(form_->Label7->text(), "3");

  dialogs_.answer(true);
  form_->Memo2->setPlainText("x");
  // In ISBN mode, after a yes, Button11 clears both the list and the not-found memo and resets the
  // count.
  form_->Button11Click();
  EXPECT_EQ(dialogs_.shown.back().text, "리스트의 isbn을 모두 삭제합니다. 삭제할까요?");
  EXPECT_EQ(form_->Memo1->toPlainText(), "");
  EXPECT_EQ(form_->Memo2->toPlainText(), "");
  EXPECT_EQ(form_->Label7->text(), "0");

  form_->RadioGroup1->setItemIndex(0);
  form_->Memo4->setPlainText("a\nb");
  // Label7 is set wrong on purpose; Button13 recounts it from Memo4's lines.
  form_->Label7->setText("9");
  form_->Button13Click();
  EXPECT_EQ(form_->Label7->text(), "2");
}

TEST_F(NaverWindowTest, StoredWordsLoadAndPurge) {
  // The Korean keyword is bound as UTF-8 bytes. Both rows are loaded whatever their chk value.
  db().exec("insert into NOT_SEARCHTALVERN (KEYWORD, chk, idate) values (:a, '', '2024-06-02 10:00:00'), "
            "('korean history', 'y', '2024-06-01 10:00:00')",
            {{":a", QStringLiteral("한국사 편지").toUtf8()}});
  form_->Button10Click();
  EXPECT_EQ(Lines(form_->Memo4), (QStringList{"korean history", "한국사 편지"}));
  EXPECT_EQ(form_->Label7->text(), "2");
  EXPECT_EQ(form_->Gauge1->value(), 2);
  // Inserted after loading, so this row is not among the loaded words the purge removes.
  db().exec("insert into NOT_SEARCHTALVERN (KEYWORD, chk, idate) values ('later', '', '2024-06-03 10:00:00')");
  dialogs_.answer(true);
  form_->Button11Click();
  EXPECT_EQ(dialogs_.shown[dialogs_.shown.size() - 2].text, "DB에서 완전삭제합니다. 삭제할까요?");
  EXPECT_EQ(dialogs_.lastMessage(), "삭제 완료");
  EXPECT_EQ(Lines(form_->Memo4).size(), 2);
  EXPECT_EQ(db().rows("select KEYWORD from NOT_SEARCHTALVERN"), Rows{QStringList{"later"}});
  // Answering no to the confirmation leaves the table as it was.
  dialogs_.answer(false);
  form_->Button11Click();
  EXPECT_EQ(db().scalar("select count(*) from NOT_SEARCHTALVERN").toInt(), 1);
  // Purged again with no word marked: nothing goes, and the end says so.
  dialogs_.answer(true);
  form_->Button11Click();
  EXPECT_EQ(dialogs_.lastMessage(), "삭제된 행이 없습니다.");
  EXPECT_EQ(db().scalar("select count(*) from NOT_SEARCHTALVERN").toInt(), 1);
}

TEST_F(NaverWindowTest, ClosingDuringARunCancelsIt) {
  // The fake server holds the reply for "slow", which keeps the run going while the test acts.
  form_->Memo4->setPlainText("slow\nkorean history");
  form_->Button2Click();
  EXPECT_TRUE(form_->isRunning());
  EXPECT_FALSE(form_->Button2->isEnabled());
  form_->Button2Click();  // refused while running
  ASSERT_TRUE(web().waitForRequests(1));
  const int shown = int(dialogs_.shown.size());
  form_->close();
  // Processes the deleteLater queued by closing, so the form is gone before the checks. Afterwards
  // no dialog appears, no second request is sent and nothing is logged.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form_.isNull());
  QCoreApplication::processEvents();
  EXPECT_EQ(int(dialogs_.shown.size()), shown);
  EXPECT_EQ(web().targets().size(), 1);
  EXPECT_EQ(runLog(), "");
}

TEST_F(NaverWindowTest, RendersWithoutCrashOrStrayDialog) {
  form_->Memo4->setPlainText("korean history\n한국사 편지");
  // A filled grid row and a 813 by 868 size give the saved pictures realistic content. Each mode
  // and the busy panel is captured once.
  form_->StringGrid1->setCells(0, 0, {"1", "8932917248", "9788932917245", "어린 왕자", "앙투안 드 생텍쥐페리", "열린책들",
                                      "20150610", "9800", "", ""});
  form_->resize(813, 868);
  form_->show();
  TestKit::SavePicture(form_, "TfrmNaverSearch");
  form_->RadioGroup1->setItemIndex(1);
  form_->Memo1->setPlainText("8932917248\n9791162540640");
  form_->Memo2->setPlainText("8937460440");
  form_->Edit1->setText("/home/user/목록/list.txt");
  TestKit::SavePicture(form_, "TfrmNaverSearch_isbn");
  form_->Panel1->setText("3 번째 검색중......");
  form_->Panel1->show();
  TestKit::SavePicture(form_, "TfrmNaverSearch_panel");
}
