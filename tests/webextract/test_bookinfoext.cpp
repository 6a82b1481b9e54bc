/*
 * Drives the TfrmBookinfoExt form end to end against the fixture's local web server. Each test
 * writes a spreadsheet, queues the file dialog's answer and clicks the load button. It then clicks
 * the run button and waits for the worker to finish. The log memo, grid, gauge, recorded request
 * targets and dialog messages are then compared with what the run should produce. SetUp points the
 * "kyobo/base_url" setting at the server's "kyobolists" pages before the form is created.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "WebTestUtil.h"
#include "support/ChildRun.h"
#include "support/HostileSheets.h"
#include "platform/Grid.h"
#include "platform/SheetWriter.h"
#include "webextract/BookinfoExt.h"
#include "webextract/BookinfoExtLogic.h"

using namespace WebTest;
using namespace BookinfoExt;

TEST(BookinfoExtAddress, LogShowsCellsAndRequestEncodesThem) {
  // SearchAddress pastes the cells in raw for the log, while SearchRequest percent-encodes them as
  // UTF-8: the blank becomes %20, the ampersand %26, and the escape %41 comes out as A rather than
  // %2541.
  EXPECT_EQ(SearchAddress("http://s", "구름빵", "", "A&B"),
            "http://s/search/SearchKorbookMain.jsp?vPstrCategory=KOR&vPcondition=1&vPbookNM=구름빵&vPauthor=&vPpubNM=A&B");
  EXPECT_EQ(SearchRequest("http://s", "구름 빵", "", "A&B %41"),
            "http://s/search/SearchKorbookMain.jsp?vPstrCategory=KOR&vPcondition=1"
            "&vPbookNM=%EA%B5%AC%EB%A6%84%20%EB%B9%B5&vPauthor=&vPpubNM=A%26B%20A");
}

class BookinfoExtTest : public WebFixture {
 protected:
  void SetUp() override {
    WebFixture::SetUp();
    Settings::instance().setValue("kyobo/base_url", web().base("kyobolists"));
    form_ = new TfrmBookinfoExt;
    form_->show();
  }
  void TearDown() override {
    // form_ is a QPointer, so it is already null when a test closed the form; deleting a null
    // pointer does nothing.
    delete form_.data();
    WebFixture::TearDown();
  }
  // A book list: the title row, then the rows given (twelve columns each).
  void Load(const QList<QStringList>& rows) {
    QList<QStringList> all{{"번호", "isbn", "서명", "부서명", "저자", "출판사", "페이지", "크기", "가격", "최저가격",
                            "최저업체", "비고"}};
    all += rows;
    SheetWriter::write(workPath("books.xlsx"), all);
    // The answer is queued before the click because the load handler takes its path from the
    // dialog.
    dialogs_.answer(workPath("books.xlsx"));
    form_->Btn_ExcelLoadClick();
  }
  void Start() {
    form_->Button2Click();
    // A failing ASSERT here returns only from this helper; the calling test goes on and its later
    // checks fail instead.
    ASSERT_TRUE(WaitFor([&] { return !form_->isRunning(); }));
  }
  QStringList Log() { return form_->Memo1->toPlainText().split(u'\n'); }
  QPointer<TfrmBookinfoExt> form_;
};

TEST_F(BookinfoExtTest, LogsEveryRowsRequestAndPage) {
  EXPECT_EQ(form_->windowTitle(), "서지정보추출");
  EXPECT_EQ(form_->StringGrid1->titles(), GridTitles());
  Load({{"1", "9788953532595", "구름빵", "", "백희나", "한솔수북", "32", "24", "8500", "", "", "넘침"},
        {"2", "", "", "", "", "", "", "", "", "", "", ""},
        {"3", "9788952770431", "괴물들이 사는 나라", "", "모리스 샌닥", "시공주니어", "", "", "", "", "", ""}});
  EXPECT_EQ(form_->Excel_file->text(), workPath("books.xlsx"));
  EXPECT_EQ(form_->Lb_ExcelTotalcount->text(), "3");
  EXPECT_EQ(form_->Lb_ExcelLoadcount->text(), "3");
  ASSERT_EQ(form_->StringGrid1->rowCount(), 3);
  // Twelve columns go in but the grid holds eleven, and cells are placed by position: the ninth,
  // 8500, lands in kPrice.
  EXPECT_EQ(form_->StringGrid1->colCount(), 11);
  EXPECT_EQ(form_->StringGrid1->rowTexts(0).last(), "");  // the twelfth column is not loaded
  EXPECT_EQ(form_->StringGrid1->cell(0, kPrice), "8500");
  TestKit::SavePicture(form_, "bookinfoext");

  Start();
  const QString base = web().base("kyobolists") + "/search/SearchKorbookMain.jsp?vPstrCategory=KOR&vPcondition=1&vPbookNM=";
  const QString page = QString::fromUtf8(ReadBytes(TestKit::FixturePath("web/kyobolists/search_result.html")));
  // Each row logs its title, author and publisher cells, then the unencoded address, then every
  // line of the returned page; the blank second row is still requested, with every parameter
  // empty.
  QStringList want{"구름빵", "백희나", "한솔수북", base + "구름빵&vPauthor=백희나&vPpubNM=한솔수북"};
  want += page.split(u'\n');
  want += QStringList{"", "", "", base + "&vPauthor=&vPpubNM="};
  want += page.split(u'\n');
  want += QStringList{"괴물들이 사는 나라", "모리스 샌닥", "시공주니어", base + "괴물들이 사는 나라&vPauthor=모리스 샌닥&vPpubNM=시공주니어"};
  want += page.split(u'\n');
  EXPECT_EQ(Log(), want);
  EXPECT_EQ(form_->Gauge1->value(), 3);
  EXPECT_EQ(web().targets().size(), 3);
  EXPECT_EQ(web().targets().at(1),
            "/kyobolists/search/SearchKorbookMain.jsp?vPstrCategory=KOR&vPcondition=1&vPbookNM=&vPauthor=&vPpubNM=");
  // The count, twice.
  EXPECT_EQ(dialogs_.messages(), (QStringList{"3", "3"}));
}

TEST_F(BookinfoExtTest, AFailedRowEndsTheRunAndIsNamed) {
  Load({{"1", "", "없는 책", "", "", "", "", "", "", "", "", ""}, {"2", "", "구름빵", "", "", "", "", "", "", "", "", ""}});
  Start();
  // The first row's search fails and the run stops before the second row is requested; the last
  // log line names the row as 1 and the line before is its address, while the gauge stays at 0.
  EXPECT_EQ(web().targets().size(), 1);
  EXPECT_TRUE(Log().last().startsWith("1번째 자료 검색실패 : ")) << Log().last().toStdString();
  EXPECT_TRUE(Log().at(Log().size() - 2).endsWith("vPbookNM=없는 책&vPauthor=&vPpubNM="));
  EXPECT_EQ(form_->Gauge1->value(), 0);
}

TEST_F(BookinfoExtTest, AStrayFormattedCellFarBelowAddsNoRows) {
  ASSERT_TRUE(HostileSheets::XlsxWithStrayCell(workPath("stray.xlsx"), {{"번호", "isbn", "서명"}, {"1", "8932917248", "어린 왕자"}}));
  dialogs_.answer(workPath("stray.xlsx"));
  form_->Btn_ExcelLoadClick();
  // A formatted cell far below the data neither raises a message nor counts as a row.
  EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.messages().join(u'|').toStdString();
  EXPECT_EQ(form_->Lb_ExcelTotalcount->text(), "1");
  ASSERT_EQ(form_->StringGrid1->rowCount(), 1);
  EXPECT_EQ(form_->StringGrid1->cell(0, kIsbn), "8932917248");
}

TEST_F(BookinfoExtTest, AFormulaFilledDownToTheLastRowAddsNoRows) {
  // These header names differ from Load's, yet the ninth column still lands in kPrice, so columns
  // follow position; all 500 rows load and the last, index 499, keeps its price.
  ASSERT_TRUE(HostileSheets::XlsxFilledDownFormula(workPath("filled.xlsx"), {"번호", "isbn", "서명", "부서명", "저자", "출판사", "쪽수", "크기", "정가"},
                                                   {"1", "8932917248", "어린 왕자", "", "", "", "", "", "9800"}, 500, 9));
  dialogs_.answer(workPath("filled.xlsx"));
  form_->Btn_ExcelLoadClick();
  EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.messages().join(u'|').toStdString();
  EXPECT_EQ(form_->Lb_ExcelTotalcount->text(), "500");
  ASSERT_EQ(form_->StringGrid1->rowCount(), 500);
  EXPECT_EQ(form_->StringGrid1->cell(499, kPrice), "9800");
}

TEST_F(BookinfoExtTest, ALongPlainListIsReadWithinItsMemory) {
  // 910,000 lines of two columns, where the window's eleven columns allowed 909,090: read in a child
  // process that may take 600 MB and 60 s.
  ASSERT_TRUE(HostileSheets::XlsxPlainList(workPath("long.xlsx"), 910000, 2));
  dialogs_.answer(workPath("long.xlsx"));
  // The load runs in a child process held to the memory and time limits; messages, total, row
  // count and last ISBN cell come back packed in one string, which starts with a bar when there
  // are no messages.
  const QString got = TestKit::InChildWithin(600, 60, [&] {
    form_->Btn_ExcelLoadClick();
    return QStringLiteral("%1|%2 %3 %4")
        .arg(dialogs_.messages().join(u'|'), form_->Lb_ExcelTotalcount->text())
        .arg(form_->StringGrid1->rowCount())
        .arg(form_->StringGrid1->cell(form_->StringGrid1->rowCount() - 1, kIsbn));
  });
  EXPECT_EQ(got, QStringLiteral("|910000 910000 ") + HostileSheets::PlainListCell(910000, 2));
}

TEST_F(BookinfoExtTest, EmptyListsAndBadInput) {
  // Before a list is loaded: the empty count, then the conversion error; no request.
  form_->Button2Click();
  // With no list the total label is empty, so the run shows that empty text and then fails
  // converting it to an integer.
  EXPECT_EQ(dialogs_.messages(), (QStringList{"", "'' is not a valid integer value"}));
  EXPECT_FALSE(form_->isRunning());
  // A title row alone: a total of 0, nothing fetched.
  dialogs_.clear();
  Load({});
  EXPECT_EQ(form_->Lb_ExcelTotalcount->text(), "0");
  Start();
  EXPECT_TRUE(web().targets().isEmpty());
  // A file that is no workbook, loaded over a list: nothing of the list stays to be run.
  Load({{"1", "8932917248", "어린 왕자", "", "", "", "", "", "", "", "", ""}});
  ASSERT_EQ(form_->Lb_ExcelTotalcount->text(), "1");
  QFile bad(workPath("bad.xlsx"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a workbook");
  bad.close();
  dialogs_.clear();
  dialogs_.answer(workPath("bad.xlsx"));
  // A failed load shows one message, resets the total to 0 and blanks the grid, so the next run
  // finds nothing to request.
  form_->Btn_ExcelLoadClick();
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_TRUE(dialogs_.lastMessage().startsWith("작업이 취소되었습니다.")) << dialogs_.lastMessage().toStdString();
  EXPECT_EQ(form_->Lb_ExcelTotalcount->text(), "0");
  EXPECT_TRUE(form_->StringGrid1->rowIsBlank(0));
  web().clearLog();
  Start();
  EXPECT_TRUE(web().targets().isEmpty());
  // A cancelled dialog changes nothing.
  dialogs_.answer(QVariant());
  form_->Btn_ExcelLoadClick();
  // The cancelled dialog leaves the path field showing bad.xlsx, which the failed load had already
  // set.
  EXPECT_EQ(form_->Excel_file->text(), workPath("bad.xlsx"));
}

TEST_F(BookinfoExtTest, ClosingDuringASlowPageStopsTheWorker) {
  Load({{"1", "", "느린 책", "", "", "", "", "", "", "", "", ""}, {"2", "", "구름빵", "", "", "", "", "", "", "", "", ""}});
  form_->Button2Click();
  // The first request must reach the server before the second click and the close, so both happen
  // while the worker is busy.
  ASSERT_TRUE(web().waitForRequests(1));
  form_->Button2Click();  // refused while the first runs
  form_->close();
  // Closing deletes the form, which clears form_; a single recorded request shows the worker
  // stopped before the second row.
  ASSERT_TRUE(WaitFor([&] { return form_.isNull(); }));
  EXPECT_EQ(web().targets().size(), 1);
}
