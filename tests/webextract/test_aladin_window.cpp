/*
 * Drives the Aladin search window against the fixture server: searches by title, author, publisher
 * or ISBN list, checking the requests sent, the rows filled and the counters shown. Other tests
 * save the grid into the catalogue tables and check how prices, ISBNs and categories are parsed on
 * the way. They also read workbooks, including broken, padded and very long ones, and write the
 * list as .xls. Some close the window in the middle of a save or a search. Each test gets a fresh
 * form, created after the shared fixture has set up the settings, and TearDown deletes it with any
 * cover preview it opened.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "WebTestUtil.h"
#include "support/ChildRun.h"
#include "support/HostileSheets.h"
#include "support/OpenedUrls.h"
#include "app/RadioGroup.h"
#include "platform/Grid.h"
#include "platform/SheetReader.h"
#include "platform/SheetWriter.h"
#include "webextract/AladinSearch.h"
#include "webextract/AladinSearchLogic.h"
#include "webextract/CoverPreview.h"

using namespace WebTest;
using namespace AladinSearch;

namespace {
// Builds the exact target one result page must be asked for by; the query goes in as given, so
// callers pass it already percent-encoded, and start is the 1-based first item of the page.
QByteArray Search(const QByteArray& query, const char* type, const char* start) {
  return "/aladin/ttb/api/ItemSearch.aspx?ttbkey=" + kTtbKey.toUtf8() + "&Query=" + query + "&QueryType=" + type +
         "&MaxResults=100&start=" + start + "&SearchTarget=Book&output=xml&Version=20070901";
}
// Builds the expected lookup target; in the tests below, hits of a search are looked up with type
// isbn and listed ISBNs with isbn13.
QByteArray Lookup(const char* type, const char* isbn) {
  return "/aladin/ttb/api/ItemLookUp.aspx?ttbkey=" + kTtbKey.toUtf8() + "&itemIdType=" + type + "&ItemId=" + isbn +
         "&output=xml&Cover=big";
}
}  // namespace

class AladinWindowTest : public WebFixture {
 protected:
  // The form is made only after the base SetUp, so it reads settings already pointed at the server
  // and the admin login that shows the save and load buttons.
  void SetUp() override {
    WebFixture::SetUp();
    form_ = new TfrmAladinSearch;
  }
  void TearDown() override {
    // form_ is a QPointer, so a window that deleted itself on close is null here and the delete
    // does nothing; the global cover preview goes too, so no test inherits one.
    delete form_.data();
    delete frmCoverPreview.data();
    WebFixture::TearDown();
  }
  void Run() {
    // The search runs on after the click; Run returns once the window reports it stopped, and the
    // ASSERT ends the test if WaitFor gives up first.
    form_->Button2Click();
    ASSERT_TRUE(WaitFor([&] { return !form_->isRunning(); }));
  }
  Grid* grid() { return form_->AdvColumnGrid1; }
  void Rows3() {
    // Three listed rows: one new book, one already held, one new book without price.
    const QList<QStringList> rows{
        {"1", "8932917248", "9788932917245", "어린 왕자", "", "Le Petit Prince", "생텍쥐페리", "열린책들", "20150610", "8820",
         "9800", "160", "<p>사막</p>", "1장*", "", "50998", "국내도서>소설/시/희곡>프랑스소설"},
        {"2", "", "9791162540640", "구름빵", "", "", "백희나", "한솔수북", "", "9900", "11000", "", "", "", "", "",
         "국내도서>유아>그림책"},
        {"3", "", "9780000000002", "값 없는 책", "", "", "", "", "", "", "", "", "", "", "", "", "국내도서>과학"}};
    // Rows are replaced, not appended, so the three rows are rows 1 to 3 in the save messages
    // below.
    grid()->clearRows();
    for (const QStringList& r : rows) grid()->addRow(r);
  }

  QPointer<TfrmAladinSearch> form_;
};

TEST_F(AladinWindowTest, TitleSearchLooksUpEveryHit) {
  EXPECT_EQ(form_->windowTitle(), "가격, 목차, ISBN 추출");
  EXPECT_EQ(grid()->titles(), GridTitles());
  EXPECT_TRUE(form_->Memo3->isHidden());
  EXPECT_TRUE(form_->GroupBox1->isHidden());
  EXPECT_TRUE(form_->Button14->isHidden());
  // Blanks around the title are trimmed before sending: the encoded query has no leading or
  // trailing %20.
  form_->Memo4->setPlainText(" 어린 왕자 ");
  Run();
  const QByteArray prince = "%EC%96%B4%EB%A6%B0%20%EC%99%95%EC%9E%90";
  // The first page is asked for twice before any lookup, then one lookup per hit; the ten-digit
  // hit is looked up by its ten digits.
  EXPECT_EQ(web().targets(), (QByteArrayList{Search(prince, "Title", "1"), Search(prince, "Title", "1"),
                                             Lookup("isbn", "8932917248"), Lookup("isbn", "9791162540640")}));
  EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
  ASSERT_EQ(grid()->rowCount(), 2);
  EXPECT_EQ(grid()->rowTexts(0),
            (QStringList{"1", "8932917248", "9788932917245", "어린 왕자", "개정판", "Le Petit Prince",
                         "앙투안 드 생텍쥐페리 지음, 황현산 옮김", "열린책들", "20150610", "8820", "9800", "160",
                         "<p>사막에 불시착한 비행사 &amp; 어린 왕자.</p> 5 &gt; 3 < 4",
                         "<p>1장 *보아뱀*</p><br/>2장 양 &gt; 상자", "http://image.example.test/cover/8932917248.jpg",
                         "50998", "국내도서>소설/시/희곡>프랑스소설>고전 프랑스 소설"}));
  // An unreadable date gives an empty cell; no bookinfo, no subtitle, pages or contents.
  EXPECT_EQ(grid()->rowTexts(1).mid(0, 12),
            (QStringList{"2", "9791162540640", "9791162540640", "구름빵", "", "", "백희나 글·그림", "한솔수북", "", "9900",
                         "11000", ""}));
  EXPECT_EQ(form_->Label8->text(), "2");
  EXPECT_EQ(form_->Label24->text(), "1");
  Run();
  EXPECT_EQ(form_->Label24->text(), "2");  // counts for the life of the window
}

TEST_F(AladinWindowTest, PagesStartAtOneHundredAndOneAndTheAddressIsEncoded) {
  // Item index 3 is the author search, sent as QueryType=Author.
  form_->RadioGroup1->setItemIndex(3);
  form_->Memo4->setPlainText("history");
  Run();
  // Pages step by the page size of 100, so start runs 1, 101, 201, and each hit's lookup is sent
  // before the next page is asked for.
  EXPECT_EQ(web().targets(), (QByteArrayList{Search("history", "Author", "1"), Search("history", "Author", "1"),
                                             Lookup("isbn", "8932917248"), Search("history", "Author", "101"),
                                             Lookup("isbn", "9791162540640"), Search("history", "Author", "201")}));
  EXPECT_EQ(grid()->rowCount(), 2);

  web().clearLog();
  form_->RadioGroup1->setItemIndex(2);
  // The percent sign, space and hash go out as %25, %20 and %23 and the Hangul as UTF-8 bytes, so
  // none can end the query or start a fragment.
  form_->Memo4->setPlainText("100% 한국#사");
  Run();
  EXPECT_EQ(web().targets(), QByteArrayList{Search("100%25%20%ED%95%9C%EA%B5%AD%23%EC%82%AC", "Publisher", "1")});
  EXPECT_EQ(grid()->rowCount(), 1);
  // Label8 counts rows holding a book, so the one blank row left by an empty result counts 0.
  EXPECT_EQ(form_->Label8->text(), "0");
}

// A listed ISBN-10 is asked for as its 978 ISBN-13, also when it begins 11; ten characters whose check
// character is wrong are asked for as written, never as another book's ISBN-13.
TEST_F(AladinWindowTest, AListedIsbn10IsAskedForAsItsOwnBook) {
  // Item index 1 is the ISBN list, read from Memo1 one line at a time.
  form_->RadioGroup1->setItemIndex(1);
  form_->Memo1->setPlainText("1118008189\n89-364-3426-X");
  Run();
  // Worked check: 978 and the first nine digits 111800818, weighted 1 and 3 in turn, sum to 102,
  // so the check digit is 8; the second line loses its hyphens but keeps its ten characters and
  // the X.
  EXPECT_EQ(web().targets(), (QByteArrayList{Lookup("isbn13", "9781118008188"), Lookup("isbn13", "893643426X")}));
}

TEST_F(AladinWindowTest, IsbnListLookups) {
  form_->RadioGroup1->setItemIndex(1);
  // Choosing the ISBN list swaps the visible input from Memo4 to Memo1.
  EXPECT_FALSE(form_->Memo1->isHidden());
  EXPECT_TRUE(form_->Memo4->isHidden());
  form_->Memo1->setPlainText("9788932917245");
  Run();
  // The request log on screen masks the key (the run log file reloads over it after a failure).
  EXPECT_EQ(form_->Memo3->toPlainText(),
            web().base("aladin") + "/ttb/api/ItemLookUp.aspx?ttbkey=****&itemIdType=isbn13&ItemId=9788932917245&output=xml&Cover=big");
  web().clearLog();
  form_->Memo1->setPlainText("9788932917245\n8936434268\n9788937460449\n8937460440\n9780000000002\n9781111111113");
  // Label7 counts the lines in Memo1 as soon as the text is set, before any search.
  EXPECT_EQ(form_->Label7->text(), "6");
  Run();
  // Each line is looked up in 13 digits: 8936434268 becomes 9788936434267, and 8937460440 becomes
  // the ISBN of the line before it, which is asked for again, not skipped.
  EXPECT_EQ(web().targets(),
            (QByteArrayList{Lookup("isbn13", "9788932917245"), Lookup("isbn13", "9788936434267"),
                            Lookup("isbn13", "9788937460449"), Lookup("isbn13", "9788937460449"),
                            Lookup("isbn13", "9780000000002"), Lookup("isbn13", "9781111111113")}));
  // Six lookups give three rows; the two failures are reported in the message below, and
  // 9788937460449 is listed in Memo2 and counted 1 in Label14.
  ASSERT_EQ(grid()->rowCount(), 3);
  // The subtitle keeps the markup the service sent.
  EXPECT_EQ(grid()->cell(0, kSubTitle), "양장 <b>특별판</b>");
  EXPECT_EQ(grid()->rowTexts(1).mid(1, 5),
            (QStringList{"8936434268", "9788936434267", "한국사 편지 1", "원시 사회부터 통일 신라와 발해까지", ""}));
  // The second item takes the first item's bookinfo.
  EXPECT_EQ(grid()->rowTexts(2).mid(2, 3), (QStringList{"9788936434999", "한국사 편지 1 (큰글자)", "원시 사회부터 통일 신라와 발해까지"}));
  EXPECT_EQ(grid()->cell(2, kPage), "256");
  EXPECT_EQ(grid()->cell(2, kToc), "첫째 편지");
  EXPECT_EQ(form_->Memo2->toPlainText(), "9788937460449");
  EXPECT_EQ(form_->Label14->text(), "1");
  EXPECT_EQ(dialogs_.messages(),
            QStringList{"검색하지 못한 자료 2건 (실행기록 result_process.log 참조)\r\n"
                        "9780000000002 : 잘못된 TTBKey 입니다.\r\n"
                        "9781111111113 : 서버가 오류로 응답했습니다: \"HTTP/1.1 500 Internal Server Error\""});
  // After the failures the on-screen log is reloaded from the run log file, and the key must be
  // masked there as well.
  EXPECT_FALSE(form_->Memo3->toPlainText().contains(kTtbKey));

  form_->Memo1->clear();
  form_->Button2Click();
  // Each empty input stops before any request with its own message: no ISBN lines, no search
  // words, then no ttbkey in the settings file, whose path the message names.
  EXPECT_EQ(dialogs_.lastMessage(), "검색할 isbn이 없슴");
  form_->RadioGroup1->setItemIndex(0);
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "검색할 검색어가 없습니다.");
  Settings::instance().setValue("aladin/ttbkey", "");
  form_->Memo4->setPlainText("x");
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "설정 파일 " + Settings::instance().path() + "에 [aladin] ttbkey 값이 없습니다.");
}

TEST_F(AladinWindowTest, SaveAsksThenSavesEveryRowAndKeepsTheConnection) {
  EXPECT_TRUE(form_->AdvGlassButton2->isVisibleTo(form_));
  db().exec("insert into BookMng (category1, isbn, title) values ('기존', '9791162540640', 'held')");
  Rows3();
  // Declining the question saves nothing; only the row inserted above stays.
  dialogs_.answer(false);
  form_->AdvGlassButton2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "사용자 취소를 했습니다.");
  EXPECT_EQ(db().scalar("select count(*) from BookMng").toInt(), 1);

  dialogs_.answer(true);
  form_->AdvGlassButton2Click();
  // The message names the first failing row by its grid number and the price column by its title,
  // spaces and all.
  EXPECT_EQ(dialogs_.lastMessage(), "처리실패.\r\r3행 정   가 칸이 비어 있습니다. 숫자를 입력하세요.");
  // One of the three went in: the one held already changed nothing, the third failed.
  EXPECT_EQ(form_->Label2->text(), "업데이트 완료 3건 중 1건을 저장했습니다.");
  EXPECT_TRUE(form_->Panel1->isHidden());
  // The category path drops its first segment and fills category1 and category2 from the rest; the
  // intro and index lose their tags and asterisks.
  EXPECT_EQ(db().rows("select isbn, category1, category2, category3, title, price, bookintro, bookindex from BookMng order by idx"),
            (Rows{{"9791162540640", "기존", "", "", "held", "0", "", ""},
                  {"9788932917245", "소설/시/희곡", "프랑스소설", "", "어린 왕자", "9800", "사막", "1장"}}));
  // The category table also gains the held book's categories, though its BookMng row was left as
  // it was.
  EXPECT_EQ(db().rows("select category1, category2, category3 from BookMng_category order by category1"),
            (Rows{{"소설/시/희곡", "프랑스소설", ""}, {"유아", "그림책", ""}}));
  // A failing row leaves the database connection open.
  EXPECT_TRUE(db().connected());
}

TEST_F(AladinWindowTest, APriceThatIsNoWholeNumberIsNamedByRowAndColumnAndTheSaveGoesOn) {
  // The price as the service gave it, as typed into the grid or as loaded from a workbook: a decimal
  // whole number, blanks around it and grouping commas taken.
  const struct {
    const char* price;
    QString message;  // empty: stored as `stored`
    QString stored;
  } cases[] = {
      {"abc", "처리실패.\r\r2행 정   가 칸에는 정수만 넣을 수 있습니다: abc", {}},
      {"$12", "처리실패.\r\r2행 정   가 칸에는 정수만 넣을 수 있습니다: $12", {}},
      {"12.5", "처리실패.\r\r2행 정   가 칸에는 정수만 넣을 수 있습니다: 12.5", {}},
      {" ", "처리실패.\r\r2행 정   가 칸이 비어 있습니다. 숫자를 입력하세요.", {}},
      {"2147483648", "처리실패.\r\r2행 정   가 칸의 값이 너무 큽니다 (2147483647까지): 2147483648", {}},
      {" 5 ", {}, "5"},
      {"9,800", {}, "9800"},
      {"-5", "처리실패.\r\r2행 정   가 칸의 값이 너무 작습니다 (0부터): -5", {}},
      {"0", {}, "0"},
      {"1e3", "처리실패.\r\r2행 정   가 칸에는 정수만 넣을 수 있습니다: 1e3", {}},
      {"12,34", "처리실패.\r\r2행 정   가 칸에는 정수만 넣을 수 있습니다: 12,34", {}},
  };
  // Each case rebuilds table and grid so only row 2's price differs; rows 1 and 3 must be stored
  // whatever happens to row 2.
  for (const auto& c : cases) {
    db().exec("delete from BookMng");
    grid()->clearRows();
    grid()->addRow({"1", "", "9791162540640", "구름빵", "", "", "백희나", "한솔수북", "", "9900", "11000", "", "", "", "", "",
                    "국내도서>유아>그림책"});
    grid()->addRow({"2", "", "9780000000002", "값 없는 책", "", "", "", "", "", "", c.price, "", "", "", "", "", ""});
    grid()->addRow({"3", "", "9788932917245", "어린 왕자", "", "", "", "", "", "", "9800", "", "", "", "", "", ""});
    dialogs_.clear();
    dialogs_.answer(true);
    form_->AdvGlassButton2Click();
    // A rejected price shows exactly one message; an accepted one shows no dialog at all.
    EXPECT_EQ(dialogs_.messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.price;
    Rows stored{{"9791162540640", "11000"}, {"9788932917245", "9800"}};
    // An accepted price puts row 2 between the others in idx order, stored as the parsed number: "
    // 5 " as 5 and "9,800" as 9800.
    if (c.message.isEmpty()) stored.insert(1, {"9780000000002", c.stored});
    EXPECT_EQ(db().rows("select isbn, price from BookMng order by idx"), stored) << c.price;
    // Label2 says plain done when every row was saved, and 2 of 3 when row 2 was rejected.
    EXPECT_EQ(form_->Label2->text(), c.message.isEmpty() ? "업데이트 완료" : "업데이트 완료 3건 중 2건을 저장했습니다.");
  }
}

// The catalogue knows a book by the key of its ISBN and that key's twin: a row loaded from a workbook
// with hyphens finds the book another writer stored by its ISBN-10, and fills only its categories; a
// new book goes in by its key in thirteen digits. A row without an ISBN is named. Saved again, nothing
// changes and the end says so.
TEST_F(AladinWindowTest, ABookIsFoundByItsIsbnKeyOrTwinAndStoredOnce) {
  // The held book is stored by its ten-digit ISBN, with an empty category and another office code.
  db().exec("insert into BookMng (category1, isbn, title, officecode) values ('', '8932917248', 'uploaded', 'haneul')");
  grid()->clearRows();
  grid()->addRow({"1", "", "978-89-329-1724-5", "어린 왕자", "", "", "", "", "", "", "9800", "", "", "", "", "",
                  "국내도서>소설>프랑스소설"});
  grid()->addRow({"2", "", " 9788936434267 ", "괭이부리말 아이들", "", "", "", "", "", "", "12000", "", "", "", "", "",
                  "국내도서>어린이"});
  grid()->addRow({"3", "", "없음", "ISBN 없는 책", "", "", "", "", "", "", "1000", "", "", "", "", "", ""});
  grid()->addRow({"4", "", "", "빈 칸", "", "", "", "", "", "", "1000", "", "", "", "", "", ""});
  dialogs_.answer(true);
  form_->AdvGlassButton2Click();
  // Rows 3 and 4, one holding a word and one empty, are gathered into one message naming the
  // range.
  EXPECT_EQ(dialogs_.messages(), QStringList{"ISBN13이 없어 저장하지 않은 행 2건: 3~4번째 행"});
  EXPECT_EQ(form_->Label2->text(), "업데이트 완료");
  // The held row keeps its title and ISBN-10 and gains only categories; the new book goes in under
  // its trimmed 13 digits with its title.
  EXPECT_EQ(db().rows("select isbn, category1, category2, title from BookMng order by idx"),
            (Rows{{"8932917248", "소설", "프랑스소설", "uploaded"}, {"9788936434267", "어린이", "", "괭이부리말 아이들"}}));

  dialogs_.clear();
  dialogs_.answer(true);
  form_->AdvGlassButton2Click();
  // The second save finds nothing to change and says so; the count stays at two.
  EXPECT_EQ(form_->Label2->text(), "저장된 행이 없습니다.");
  EXPECT_EQ(db().scalar("select count(*) from BookMng").toInt(), 2);
}

// A workbook whose reading stops (an error cell in its third row) leaves no row to be saved as if the
// list were whole.
TEST_F(AladinWindowTest, AWorkbookReadOnlyInPartLeavesNothingToSave) {
  const QString book = workPath("broken.xlsx");
  // Row 3 has an error cell in column D, so reading stops there.
  ASSERT_TRUE(HostileSheets::WriteXlsx(book, "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>ISBN</t></is></c></row>"
                                             "<row r=\"2\"><c r=\"A2\"><v>8932917248</v></c><c r=\"B2\"><v>9788932917245</v></c>"
                                             "<c r=\"J2\"><v>9800</v></c></row>"
                                             "<row r=\"3\"><c r=\"A3\"><v>8936434268</v></c><c r=\"B3\"><v>9788936434267</v></c>"
                                             "<c r=\"D3\" t=\"e\"><v>#N/A</v></c></row>"
                                             "<row r=\"4\"><c r=\"A4\"><v>8954651135</v></c><c r=\"B4\"><v>9788954651134</v></c></row>"));
  form_->ReadWorkbook(book);
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_TRUE(dialogs_.lastMessage().startsWith("작업이 취소되었습니다. Data확인요망-")) << dialogs_.lastMessage().toStdString();
  // The row read before the error is dropped as well: the grid holds one blank row.
  ASSERT_EQ(grid()->rowCount(), 1);
  EXPECT_TRUE(grid()->rowIsBlank(0));
  dialogs_.answer(true);
  form_->AdvGlassButton2Click();
  EXPECT_EQ(db().scalar("select count(*) from BookMng").toInt(), 0);
  EXPECT_EQ(form_->Label2->text(), "저장된 행이 없습니다.");
}

// The list saved as .xls under a name typed without extension: a file of the full name is written over
// only when the clerk says so (the dialog asked about the name as typed).
TEST_F(AladinWindowTest, AnXlsNameTypedWithoutExtensionAsksBeforeWritingOver) {
  Rows3();
  // A file of the full name already exists with known bytes, so any overwrite shows in its
  // contents.
  QFile old(workPath("out.xls"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("mine");
  old.close();
  // The first answer goes to the save dialog, the second to the overwrite question.
  dialogs_.answer(workPath("out"));
  dialogs_.answer(false);
  form_->Button22Click();
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[1].text, "파일이 이미 존재합니다. 덮어쓰시겠습니까?");
  // The question defaults to No, so Enter leaves the file alone.
  EXPECT_TRUE(dialogs_.shown[1].defaultNo);
  EXPECT_EQ(ReadBytes(workPath("out.xls")), "mine");
  dialogs_.answer(workPath("out"));
  dialogs_.answer(true);
  form_->Button22Click();
  EXPECT_EQ(dialogs_.lastMessage(), "저장완료");
  EXPECT_NE(ReadBytes(workPath("out.xls")), "mine");
}

TEST_F(AladinWindowTest, ClosingDuringTheSaveStopsAfterTheRow) {
  Rows3();
  dialogs_.answer(true);
  // The clerk closes the window once the save runs (the question's box, while it stands, holds the close
  // back).
  QTimer closer;
  // The timer fires during the save's event processing; it waits until Panel1 is shown, which
  // happens once the save runs, then stops itself and closes the window once.
  QObject::connect(&closer, &QTimer::timeout, form_, [&] {
    if (form_->Panel1->isHidden()) return;
    closer.stop();
    form_->close();
  });
  closer.start(0);
  form_->AdvGlassButton2Click();
  // The save finishes the row in hand and stops, so only the first row is stored.
  EXPECT_EQ(db().rows("select isbn from BookMng"), Rows{QStringList{"9788932917245"}});
  // The window is not deleted at once; it goes when the posted DeferredDelete events are sent.
  EXPECT_FALSE(form_.isNull());
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form_.isNull());
}

TEST_F(AladinWindowTest, ClosingDuringASearchCancelsIt) {
  form_->Memo4->setPlainText("slow\n어린 왕자");
  form_->Button2Click();
  // The close comes after the first request has reached the server.
  ASSERT_TRUE(web().waitForRequests(1));
  form_->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form_.isNull());
  QCoreApplication::processEvents();
  // No request follows the close, so the second line is never searched, and no message is shown.
  EXPECT_EQ(web().targets().size(), 1);
  EXPECT_TRUE(dialogs_.messages().isEmpty());
}

TEST_F(AladinWindowTest, OnlyAdminLevelNineSavesAndLoads) {
  // Level 3 hides both the save and the load button.
  TestDb::LoginAs("ofcA", "3");
  TfrmAladinSearch other;
  EXPECT_FALSE(other.AdvGlassButton2->isVisibleTo(&other));
  EXPECT_FALSE(other.AdvGlassButton3->isVisibleTo(&other));
  // A level that merely ends in 9 is not level nine.
  TestDb::LoginAs("ofcA", "x9");
  TfrmAladinSearch odd;
  EXPECT_FALSE(odd.AdvGlassButton2->isVisibleTo(&odd));
  // form_ was built under the fixture's level 9 login, before these logins, so its load button
  // stays shown.
  EXPECT_TRUE(form_->AdvGlassButton3->isVisibleTo(form_));
}

TEST_F(AladinWindowTest, WorkbookInAndXlsOut) {
  const QString book = workPath("list.xlsx");
  // Sheet columns 1 to 11 are the grid's "ISBN" to "페이지".
  SheetWriter::write(book, {GridTitles().mid(1, 11),
                            {"8932917248", "9788932917245", "어린 왕자", "", "", "생텍쥐페리", "열린책들", "20150610", "8820", "9800", "160"},
                            {"", "9791162540640", "구름빵", "", "", "백희나", "한솔수북", "", "", "11000", ""}},
                     {0, 1});
  form_->ReadWorkbook(book);
  ASSERT_EQ(grid()->rowCount(), 2);
  // Reading adds a check column with nothing checked.
  EXPECT_TRUE(grid()->hasCheckColumn());
  EXPECT_EQ(grid()->checkedCount(), 0);
  EXPECT_EQ(grid()->rowTexts(0).mid(1, 11), (QStringList{"8932917248", "9788932917245", "어린 왕자", "", "", "생텍쥐페리",
                                                         "열린책들", "20150610", "8820", "9800", "160"}));
  EXPECT_TRUE(form_->AdvProgressBar1->isHidden());
  EXPECT_EQ(form_->Label8->text(), "2");
  // A workbook that cannot be read leaves nothing of the list before it to save.
  form_->ReadWorkbook(workPath("missing.xlsx"));
  EXPECT_TRUE(dialogs_.lastMessage().startsWith("작업이 취소되었습니다. Data확인요망-")) << dialogs_.lastMessage().toStdString();
  EXPECT_EQ(grid()->rowCount(), 1);
  EXPECT_TRUE(grid()->rowIsBlank(0));
  EXPECT_EQ(form_->Label8->text(), "0");
  // The workbook is read again so the .xls below holds its two rows.
  form_->ReadWorkbook(book);

  dialogs_.answer(workPath("out"));
  form_->Button22Click();
  EXPECT_EQ(dialogs_.lastMessage(), "저장완료");
  // Read back by another program: the title row and the ISBNs as text.
  QProcess xlrd;
  // An outside reader checks the .xls: sheet name, three rows (titles and two books), the price
  // title at column index 10, and the ISBN-13 at index 2 stored as text, which xlrd reports as
  // ctype 1.
  xlrd.start("/usr/bin/python3", {"-c",
                                  "import sys, xlrd\n"
                                  "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                                  "print(s.name, s.nrows, s.cell(0, 10).value, s.cell(1, 2).ctype, s.cell(1, 2).value)",
                                  workPath("out.xls")});
  ASSERT_TRUE(xlrd.waitForFinished(30000));
  EXPECT_EQ(QString::fromUtf8(xlrd.readAllStandardOutput()).trimmed(), "ResultSheet 3 정   가 1 9788932917245")
      << xlrd.readAllStandardError().toStdString();
}

TEST_F(AladinWindowTest, AStrayFormattedCellFarBelowAddsNoRows) {
  const QString book = workPath("stray.xlsx");
  // A formatted cell far below the data must not stretch the read down to it.
  ASSERT_TRUE(HostileSheets::XlsxWithStrayCell(book, {GridTitles().mid(1, 11), {"8932917248", "9788932917245", "어린 왕자"}}));
  form_->ReadWorkbook(book);
  EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.messages().join(u'|').toStdString();
  ASSERT_EQ(grid()->rowCount(), 1);
  EXPECT_EQ(grid()->cell(0, kIsbn13), "9788932917245");
}

TEST_F(AladinWindowTest, AFormulaFilledDownToTheLastRowAddsNoRows) {
  const QString book = workPath("filled.xlsx");
  ASSERT_TRUE(HostileSheets::XlsxFilledDownFormula(book, GridTitles().mid(1, 11),
                                                   {"8932917248", "9788932917245", "어린 왕자", "", "", "", "", "", "9800"}, 500, 9));
  // All 500 filled rows are read, and the last still has its price.
  form_->ReadWorkbook(book);
  EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.messages().join(u'|').toStdString();
  ASSERT_EQ(grid()->rowCount(), 500);
  EXPECT_EQ(grid()->cell(499, kPriceSales), "9800");
}

TEST_F(AladinWindowTest, ALongPlainListIsReadWithinItsMemory) {
  // 910,000 lines of one column, where the window's eleven columns allowed 909,090: read in a child
  // process that may take 600 MB and 60 s.
  const QString book = workPath("long.xlsx");
  ASSERT_TRUE(HostileSheets::XlsxPlainList(book, 910000, 1));
  // The read runs in a child process capped at 600 MB and 60 s; the returned string carries the
  // messages, the row count and the last row's ISBN back.
  const QString got = TestKit::InChildWithin(600, 60, [&] {
    form_->ReadWorkbook(book);
    return QStringLiteral("%1|%2 %3")
        .arg(dialogs_.messages().join(u'|'))
        .arg(grid()->rowCount())
        .arg(grid()->cell(grid()->rowCount() - 1, kIsbn));
  });
  // No message, all 910,000 rows, and the last cell as written.
  EXPECT_EQ(got, QStringLiteral("|910000 ") + HostileSheets::PlainListCell(910000, 1));
}

TEST_F(AladinWindowTest, TheListForTheSpreadsheetProgramIsPrivate) {
  Rows3();
  form_->Label8->setText("3");
  OpenedUrls opened;
  // Opened twice, the list is written twice, each time into a new folder.
  form_->Button21Click();
  form_->Button21Click();
  ASSERT_EQ(opened.urls.size(), 2) << dialogs_.messages().join(" | ").toStdString();
  QStringList folders;
  for (const QUrl& url : opened.urls) {
    const QFileInfo file(url.toLocalFile());
    // The file holds the grid: the first book's ISBN-13 is read back from it.
    EXPECT_EQ(SheetReader(file.filePath()).cell(2, 3), "9788932917245");
    EXPECT_TRUE(file.fileName().startsWith("aladin_")) << file.fileName().toStdString();
    // A folder of its own in the temporary folder, that only this user may enter.
    const QFileInfo folder(file.path());
    // The file's folder sits directly in the system temporary folder.
    EXPECT_EQ(QFileInfo(folder.path()).canonicalFilePath(), QFileInfo(QDir::tempPath()).canonicalFilePath());
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther),
              QFileDevice::Permissions());
    folders << folder.filePath();
  }
  EXPECT_NE(folders[0], folders[1]);  // a name nobody could have taken in advance
  for (const QString& f : folders) QDir(f).removeRecursively();
}

TEST_F(AladinWindowTest, CoverPreviewOpensForAnAddressCell) {
  grid()->setCell(0, kCover, web().base("aladin") + "/cover/ok.png");
  // Row -1 is the header, so clicking the cover column there opens nothing; neither does another
  // column of a row.
  form_->AdvColumnGrid1Click(-1, kCover);
  EXPECT_TRUE(frmCoverPreview.isNull());
  form_->AdvColumnGrid1Click(0, kTitle);
  EXPECT_TRUE(frmCoverPreview.isNull());
  form_->AdvColumnGrid1Click(0, kCover);
  ASSERT_FALSE(frmCoverPreview.isNull());
  // The preview opens at a fixed geometry.
  EXPECT_EQ(frmCoverPreview->geometry(), QRect(450, 400, 370, 500));
  ASSERT_TRUE(WaitFor([] { return frmCoverPreview->hasImage(); }));
  TestKit::SavePicture(frmCoverPreview, "TCoverPreview");
  grid()->setCell(0, kCover, "file:///etc/passwd");
  // A file: address does not replace the shown one; the preview keeps the http address.
  form_->AdvColumnGrid1Click(0, kCover);
  EXPECT_EQ(frmCoverPreview->url(), web().base("aladin") + "/cover/ok.png");
}

TEST_F(AladinWindowTest, HeldBooksLackingDetails) {
  // The fixture does not truncate INFO_BOOK, so it is emptied here.
  db().exec("delete from INFO_BOOK");
  // Book 1 has no pages, book 2 has 40; both came in between the dates chosen below.
  db().exec("insert into INFO_BOOK (IBNO, T_020_A_ISBN, T_000_A_TYPE2, DATE_IN, T_300_A_PAGE) values "
            "(1, '9788932917245', '1', '2024-06-03', ''), (2, '9791162540640', '1', '2024-06-04', '40')");
  form_->Button20Click();
  // With no option checked the search refuses and asks for one.
  EXPECT_EQ(dialogs_.lastMessage(), "1개 이상의 옵션을 선택해야 합니다.");
  form_->CheckBox1->setChecked(true);
  form_->CheckBox7->setChecked(true);
  // Checking box 7 clears box 1 and disables box 8; unchecking it enables box 8 again.
  form_->CheckBox7Click();
  EXPECT_FALSE(form_->CheckBox1->isChecked());
  EXPECT_FALSE(form_->CheckBox8->isEnabled());
  form_->CheckBox7->setChecked(false);
  form_->CheckBox7Click();
  EXPECT_TRUE(form_->CheckBox8->isEnabled());
  form_->CheckBox8->setChecked(true);
  form_->DateTimePicker1->setDate(QDate(2024, 6, 1));
  form_->DateTimePicker2->setDate(QDate(2024, 6, 30));
  form_->Button20Click();
  // Only the book without pages is listed, and Label7 counts it.
  EXPECT_EQ(form_->Memo1->toPlainText(), "9788932917245");
  EXPECT_EQ(form_->Label7->text(), "1");
}

TEST_F(AladinWindowTest, RendersWithoutCrashOrStrayDialog) {
  Rows3();
  form_->Memo4->setPlainText("어린 왕자\n구름빵");
  form_->resize(1300, 868);
  form_->show();
  // Pictures are saved at 1300 and 801 pixels wide, the second in ISBN-list mode with Memo1 and
  // Memo2 filled.
  TestKit::SavePicture(form_, "TfrmAladinSearch");
  form_->RadioGroup1->setItemIndex(1);
  form_->Memo1->setPlainText("9788932917245\n8936434268");
  form_->Memo2->setPlainText("9788937460449");
  form_->resize(801, 868);
  TestKit::SavePicture(form_, "TfrmAladinSearch_801");
}
