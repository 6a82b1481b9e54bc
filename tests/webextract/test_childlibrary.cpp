#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "WebTestUtil.h"
#include "platform/Grid.h"
#include "platform/Http.h"
#include "platform/SheetReader.h"
#include "webextract/ChildLibraryBook.h"
#include "webextract/ChildLibraryBookLogic.h"

using namespace WebTest;
using namespace ChildLibrary;

namespace {
QString Fixture(const QString& name, const QByteArray& charset) {
  return PageText(ReadBytes(TestKit::FixturePath("web/childlib/" + name)), charset);
}

// A record from column 1 on, with the cells that matter here.
QStringList Cloud() {
  return {"구름빵", "Cloud bread", "백희나 글·그림", "Baek, Hee-na", "한솔수북", "2004", "9788953532595", "", "",
          "32 p.", "삽도", "24x30 cm", "한솔 그림책 ; 12", "8500원", "813.8", "개정판"};
}

const QByteArray kView = "/childlib/plus/search_view.php?sort=YR+DESC&beforequery=+IAL%3A%EA%B7%B8%EB%A6%BC%EC%B1%85*+AND++YR%3A";

QByteArray Detail(int offset, const QByteArray& y1 = "2005", const QByteArray& y2 = "2015") {
  return kView + y1 + "%3B" + y2 + "+AND++MEC%3APR++AND+MGC%3AMB+NOT+ULC%3ACL+&collection=tot&offset=" +
         QByteArray::number(offset) + "&msa=&act=2&new_start=";
}
QByteArray List(const QByteArray& y1 = "2005", const QByteArray& y2 = "2015") {
  return "/childlib/plus/search_list.php?Page=1&startpage=1&jongbook=&act=2&limitpage=10&mgc=MB&field1=IAL"
         "&value1=%EA%B7%B8%EB%A6%BC%EC%B1%85&aon1=AND&field2=IT&value2=&aon2=AND&field3=IA&value3=&aon3=AND"
         "&field4=IP&value4=&aon4=AND&field5=IK&value5=&aon5=AND&buho1=SIB&buhovalue1=&aon5=AND&buho2=KDC"
         "&buhovalue2=&aon6=AND&startyear=" + y1 + "&endyear=" + y2 + "&sort=&formclass=PR&x=55&y=13";
}
}  // namespace

TEST(ChildLibraryParse, PagesDecodeByTheOnePageRuleWithTheCodePageLast) {
  EXPECT_EQ(ParseRecord(Fixture("detail_1.html", "utf-8")).mid(1), Cloud());
  // One CP949 page (it names no charset) announced by the answer, by a meta tag only, or not at all;
  // the UTF-8 page named by a short meta tag only.
  const QByteArray dung = ReadBytes(TestKit::FixturePath("web/childlib/detail_3.html"));
  const QByteArray utf8 = TextCodec::fromAnsi(dung).toUtf8();
  struct Case {
    const char* name;
    QByteArray body, charset;
  } cases[] = {
      {"header", dung, "euc-kr"},
      {"meta only", "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-KR\"></head>" + dung, ""},
      {"none", dung, ""},
      {"utf-8 by a short meta tag", "<head><meta charset=\"utf-8\"></head>" + utf8, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QStringList cells = ParseRecord(PageText(c.body, c.charset));
    EXPECT_EQ(cells.mid(1, 6), (QStringList{"강아지똥", "", "권정생 글 ; 정승각 그림", "", "길벗어린이", "1996"}));
    EXPECT_EQ(cells.at(kPrice), "9500원");
  }
  // The same CP949 bytes announced as UTF-8 are no record.
  EXPECT_THROW(PageText(dung, "utf-8"), HttpError);
}

TEST(ChildLibraryParse, RecordCells) {
  auto page = [](const QString& label, const QString& value) {
    return QStringLiteral("머리\n서지정보\n") + label + u'\n' + value + QStringLiteral("\nfunction x()\n") + label +
           QStringLiteral("\n다른값");
  };
  struct Case {
    QString label, value;
    QList<QPair<int, QString>> want;
  } cases[] = {
      {"발행사항", "서울 : 한솔수북 , 2004 ", {{kPublisher, "한솔수북"}, {kYear, "2004"}}},
      {"형태사항", "32 p. : 삽도 ; 24x30 cm", {{kPages, "32 p."}, {kIllus, "삽도"}, {kSize, "24x30 cm"}}},
      {"ISBN/가격", "9788953532595", {{kIsbn, ""}, {kPrice, "9788953532595"}}},
      {"ISBN/가격", "9788953532595 (양장) 12000", {{kIsbn, "9788953532595"}, {kPrice, "(양장) 12000"}}},
      {"총서사항", "(그림책 (1))", {{kSeries, "그림책 1"}}},
      {"표제/책임표시사항", "나무&nbsp;/ 김 지음", {{kTitle, "나무"}, {kAuthor, "김 지음"}}},
      {"판사항", "2판        개정", {{kEdition, "2판개정"}}},
      {"한국십진분류법", " 813.8 ", {{kKdc, "813.8"}}},
  };
  for (const Case& c : cases) {
    const QStringList cells = ParseRecord(page(c.label, c.value));
    ASSERT_EQ(cells.size(), kColumnCount);
    QStringList want(kColumnCount);
    for (const auto& [col, text] : c.want) want[col] = text;
    EXPECT_EQ(cells, want) << c.label.toStdString() << " / " << c.value.toStdString();
  }
  // A label on the last line has no value line.
  EXPECT_EQ(ParseRecord("서지정보\n판사항"), QStringList(kColumnCount));
  EXPECT_EQ(ParseRecord(""), QStringList(kColumnCount));
}

TEST(ChildLibraryParse, HitCount) {
  EXPECT_EQ(HitCount(Fixture("list.html", "utf-8")), "4");
  EXPECT_EQ(HitCount(Fixture("list_big.html", "")), "1203");
  EXPECT_EQ(HitCount(Fixture("list_none.html", "")), "");
  EXPECT_EQ(HitCount("a\n  검색건수 : 12 건\n검색건수 : 99 건"), "12");
}

TEST(ChildLibraryParse, PastedRecordsEndWithTheirIsbnLine) {
  const QStringList lines{"청구기호\t813.8-백92ㄱ\t", "서명\t", "구름빵", "저 자\t백희나 글·그림",
                          "원서명/원저자\tCloud bread/Baek Hee-na", "발행사항\t한솔수북, 2004",
                          "형태사항\t32 p. : 삽도 ; 24x30 cm", "ISBN\t9788953532595", "서명\t", "두 번째 책",
                          "ISBN 9788952770431"};
  const QList<QStringList> records = ParsePasted(lines);
  ASSERT_EQ(records.size(), 2);
  EXPECT_EQ(records[0], (QStringList{"", "구름빵", "Cloud bread", "백희나 글·그림", "Baek Hee-na", "한솔수북", "2004",
                                     "9788953532595", "813.8-백92ㄱ", "", "32 p.", "삽도", "24x30 cm", "", "", "", ""}));
  EXPECT_EQ(records[1].at(kTitle), "두 번째 책");
  EXPECT_EQ(records[1].at(kIsbn), "9788952770431");
  EXPECT_EQ(records[1].at(kCallNo), "");
  // "the next line" of a title label on the last line is not read.
  EXPECT_TRUE(ParsePasted({"서명\t"}).isEmpty());
  // A last record without its ISBN line keeps its fields.
  const QList<QStringList> trailing = ParsePasted(lines + QStringList{"서명\t", "세 번째 책", "발행사항\t길벗, 2001"});
  ASSERT_EQ(trailing.size(), 3);
  EXPECT_EQ(trailing[2].at(kTitle), "세 번째 책");
  EXPECT_EQ(trailing[2].at(kPublisher), "길벗");
  EXPECT_EQ(trailing[2].at(kYear), "2001");
  EXPECT_EQ(trailing[2].at(kIsbn), "");
}

class ChildLibraryTest : public WebFixture {
 protected:
  void SetUp() override {
    WebFixture::SetUp();
    Settings::instance().setValue("childlib/base_url", web().base("childlib"));
    form_ = new TfrmChildLibraryBook;
    form_->show();
  }
  void TearDown() override {
    delete form_.data();
    WebFixture::TearDown();
  }
  void Search() {
    form_->Button3Click();
    ASSERT_TRUE(WaitFor([&] { return !form_->isRunning(); }));
  }
  Grid* grid() { return form_->AdvColumnGrid1; }
  QPointer<TfrmChildLibraryBook> form_;
};

TEST_F(ChildLibraryTest, SearchStopsAndResumes) {
  EXPECT_EQ(form_->windowTitle(), "어린이도서관 도서목록 추출");
  EXPECT_EQ(grid()->rowCount(), 1);
  EXPECT_EQ(grid()->titles(), GridTitles());
  form_->Button3Click();
  // The box is ticked while the second record is on its way: that record is finished, then it stops.
  ASSERT_TRUE(web().waitForRequests(3));
  form_->CheckBox3->setChecked(true);
  ASSERT_TRUE(WaitFor([&] { return !form_->isRunning(); }));
  EXPECT_EQ(web().targets(), (QByteArrayList{List(), Detail(1), Detail(2)}));
  EXPECT_EQ(form_->Edit3->text(), "4");
  EXPECT_EQ(form_->Edit2->text(), "3");
  EXPECT_EQ(grid()->rowCount(), 3);
  EXPECT_EQ(grid()->rowTexts(0), QStringList{"1"} + Cloud());
  EXPECT_EQ(grid()->rowTexts(1).mid(0, 8), (QStringList{"2", "괴물들이 사는 나라", "Where the wild things are", "모리스 샌닥 지음",
                                                         "Sendak, Maurice", "시공주니어", "2002", ""}));
  EXPECT_EQ(grid()->rowTexts(2), QStringList(kColumnCount));
  // The status says it stopped, and where.
  EXPECT_EQ(form_->Label6->text(), "전체  4 건 중   2  번째까지 추출하고 멈췄습니다.");
  EXPECT_EQ(form_->Memo1->toPlainText().split(u'\n').size(), 2);

  // Resumed: on from offset 3, below the rows already read, through the last book (the count).
  form_->CheckBox3->setChecked(false);
  web().clearLog();
  Search();
  EXPECT_EQ(web().targets(), (QByteArrayList{Detail(3), Detail(4)}));
  EXPECT_EQ(form_->Edit2->text(), "5");
  ASSERT_EQ(grid()->rowCount(), 5);
  EXPECT_EQ(grid()->cell(0, kTitle), "구름빵");
  EXPECT_EQ(grid()->cell(2, kNo), "3");
  EXPECT_EQ(grid()->cell(2, kTitle), "강아지똥");
  EXPECT_EQ(grid()->currentRowIndex(), 3);
  EXPECT_EQ(form_->Label6->text(), "전체  4 건 추출 완료");
  EXPECT_TRUE(dialogs_.shown.empty());
  TestKit::SavePicture(form_, "childlibrarybook");

  // Exported as .xls with the ISBN and call-number columns as text.
  dialogs_.answer(workPath("그림책"));
  form_->Button2Click();
  EXPECT_EQ(dialogs_.lastMessage(), "엑셀다운로드 완료");
  SheetReader sheet(workPath("그림책.xls"));
  EXPECT_EQ(sheet.sheetName(), "ResultSheet");
  EXPECT_EQ(sheet.cell(1, 8), "ISBN");
  EXPECT_EQ(sheet.cell(2, 8), "9788953532595");
  EXPECT_EQ(sheet.cell(4, 2), "강아지똥");
}

TEST_F(ChildLibraryTest, TheSearchReadsEveryBookOfTheRangeAndANewSearchStartsANewList) {
  Search();
  EXPECT_EQ(web().targets(), (QByteArrayList{List(), Detail(1), Detail(2), Detail(3), Detail(4)}));
  ASSERT_EQ(grid()->rowCount(), 5);
  EXPECT_EQ(grid()->cell(3, kNo), "4");
  EXPECT_EQ(grid()->cell(3, kTitle), "팥죽 할멈과 호랑이");
  EXPECT_EQ(grid()->rowTexts(4), QStringList(kColumnCount));
  EXPECT_EQ(form_->Edit2->text(), "5");
  // The status ends with the run.
  EXPECT_EQ(form_->Label6->text(), "전체  4 건 추출 완료");

  // Pressed again as it stands: every book is read, nothing is fetched and the list stays.
  web().clearLog();
  Search();
  EXPECT_TRUE(web().targets().isEmpty());
  EXPECT_EQ(grid()->rowCount(), 5);
  EXPECT_EQ(form_->Label6->text(), "전체  4 건 추출 완료");

  // A search from the first book again is a new list, not a second copy below the first.
  form_->Edit2->setText("1");
  form_->Edit3->clear();
  Search();
  ASSERT_EQ(grid()->rowCount(), 5);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(grid()->cell(r, kNo), QString::number(r + 1));
  EXPECT_EQ(grid()->cell(0, kTitle), "구름빵");
  EXPECT_EQ(form_->nextRow(), 5);
  dialogs_.answer(workPath("목록"));
  form_->Button2Click();
  SheetReader sheet(workPath("목록.xls"));
  EXPECT_EQ(sheet.cell(5, 2), "팥죽 할멈과 호랑이");
  EXPECT_EQ(sheet.cell(6, 2), "");
}

TEST_F(ChildLibraryTest, AnotherYearRangeIsCountedAnewAndNoStatusTellsOfARunThatDidNotHappen) {
  Search();
  ASSERT_EQ(form_->Label6->text(), "전체  4 건 추출 완료");
  // Another range with 시작번호 and 끝번호 as the last run left them: a new count, a new list.
  form_->edyear1->setText("1997");
  form_->edyear2->setText("1997");
  web().clearLog();
  Search();
  EXPECT_EQ(web().targets(), (QByteArrayList{List("1997", "1997"), Detail(1, "1997", "1997"), Detail(2, "1997", "1997")}));
  EXPECT_EQ(form_->Edit3->text(), "2");
  EXPECT_EQ(form_->Edit2->text(), "3");
  ASSERT_EQ(grid()->rowCount(), 3);
  EXPECT_EQ(grid()->cell(0, kTitle), "구름빵");
  EXPECT_EQ(grid()->cell(1, kNo), "2");
  EXPECT_EQ(form_->Label6->text(), "전체  2 건 추출 완료");
  // A count typed anew with the range is the clerk's own.
  form_->edyear1->setText("2005");
  form_->edyear2->setText("2015");
  form_->Edit2->setText("4");
  form_->Edit3->setText("4");
  web().clearLog();
  Search();
  EXPECT_EQ(web().targets(), QByteArrayList{Detail(4)});

  // A start beyond the count in a new window reads nothing, and says so.
  TfrmChildLibraryBook other;
  other.Edit2->setText("9");
  other.Edit3->setText("4");
  web().clearLog();
  other.Button3Click();
  ASSERT_TRUE(WaitFor([&] { return !other.isRunning(); }));
  EXPECT_TRUE(web().targets().isEmpty());
  EXPECT_EQ(other.Label6->text(), "시작번호 9이 끝번호 4보다 커서 읽은 책이 없습니다.");
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(ChildLibraryTest, NoHitCountAsksForAnotherSearch) {
  form_->edyear1->setText(" 1990 ");
  // Enter in the start box searches.
  QTest::keyClick(form_->Edit2, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return !dialogs_.messages().isEmpty(); }));
  EXPECT_EQ(web().targets(), QByteArrayList{List("1990")});
  EXPECT_EQ(dialogs_.messages(), QStringList{"전체검색건수가 없습니다. 재검색해주세요"});
  EXPECT_EQ(form_->Edit3->text(), "");
}

TEST_F(ChildLibraryTest, AFailedRecordStopsWhereARetryBegins) {
  form_->Edit2->setText("7");
  form_->Edit3->setText("9");
  Search();
  EXPECT_EQ(web().targets(), QByteArrayList{Detail(7)});
  EXPECT_EQ(form_->Edit2->text(), "7");
  EXPECT_TRUE(form_->Label6->text().startsWith("검색 중단: ")) << form_->Label6->text().toStdString();
  EXPECT_EQ(grid()->rowCount(), 1);
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(ChildLibraryTest, AStartOrEndThatIsNoNumberEndsTheSearchNamingItsBox) {
  struct Case {
    const char *start, *end;
    QString status;
  };
  const Case cases[] = {
      {"x", "9", "검색 중단: 시작번호 칸에는 정수만 넣을 수 있습니다: x"},
      {"1", "9건", "검색 중단: 끝번호 칸에는 정수만 넣을 수 있습니다: 9건"},
      {"1.5", "9", "검색 중단: 시작번호 칸에는 정수만 넣을 수 있습니다: 1.5"},
  };
  for (const Case& c : cases) {
    web().clearLog();
    form_->Edit2->setText(c.start);
    form_->Edit3->setText(c.end);
    Search();
    EXPECT_TRUE(web().targets().isEmpty());
    EXPECT_EQ(form_->Label6->text(), c.status);
    EXPECT_EQ(form_->Edit2->text(), c.start);
  }
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(ChildLibraryTest, AHugeHitCountCostsOnlyTheRecordsFetched) {
  // The server claims a hundred thousand million hits: the search starts at once and goes record by
  // record until the first that fails (offset 5 has no page).
  form_->edyear1->setText("1998");
  Search();
  EXPECT_EQ(form_->Edit3->text(), "99999999999");
  EXPECT_EQ(web().targets(), (QByteArrayList{List("1998"), Detail(1, "1998"), Detail(2, "1998"), Detail(3, "1998"),
                                             Detail(4, "1998"), Detail(5, "1998")}));
  EXPECT_EQ(form_->Edit2->text(), "5");
  EXPECT_EQ(grid()->cell(3, kNo), "4");
  EXPECT_TRUE(form_->Label6->text().startsWith("검색 중단: ")) << form_->Label6->text().toStdString();
}

TEST_F(ChildLibraryTest, RowsGoBelowEarlierOnesAndStartAfreshWithTheWindow) {
  form_->Edit2->setText("3");
  form_->Edit3->setText("3");
  Search();
  form_->ComboBox1->setCurrentIndex(1);
  form_->Memo1->setPlainText("서명\t\n둘째\nISBN\t9788952770431\n서명\t\n셋째\nISBN\t9788952744012");
  form_->Button3Click();
  ASSERT_EQ(grid()->rowCount(), 4);
  EXPECT_EQ(grid()->rowTexts(0).mid(0, 2), (QStringList{"1", "강아지똥"}));
  EXPECT_EQ(grid()->rowTexts(1).mid(0, 2), (QStringList{"2", "둘째"}));
  EXPECT_EQ(grid()->rowTexts(2).mid(7, 1), QStringList{"9788952744012"});
  EXPECT_EQ(form_->nextRow(), 4);
  // Targets 2 to 4 do nothing.
  form_->ComboBox1->setCurrentIndex(3);
  form_->Button3Click();
  EXPECT_EQ(grid()->rowCount(), 4);

  // Another window begins at its first row.
  TfrmChildLibraryBook other;
  other.Edit2->setText("1");
  other.Edit3->setText("1");
  other.Button3Click();
  ASSERT_TRUE(WaitFor([&] { return !other.isRunning(); }));
  EXPECT_EQ(other.AdvColumnGrid1->cell(0, kNo), "1");
  EXPECT_EQ(other.nextRow(), 2);
}

TEST_F(ChildLibraryTest, TheWalkFillsRowByOffsetThroughTheCount) {
  form_->Button1Click();
  ASSERT_TRUE(WaitFor([&] { return !form_->isRunning(); }));
  EXPECT_EQ(web().targets(), (QByteArrayList{List(), Detail(1), Detail(2), Detail(3), Detail(4)}));
  EXPECT_EQ(form_->Memo1->toPlainText().split(u'\n').first(), "4");
  EXPECT_EQ(grid()->cell(0, kTitle), "구름빵");
  EXPECT_EQ(grid()->cell(3, kNo), "4");
  EXPECT_EQ(grid()->cell(3, kTitle), "팥죽 할멈과 호랑이");
  EXPECT_EQ(form_->Label6->text(), "전체  4 건 중   4  번째 진행중...");

  // Its start box is read as every box is: blanks around the number taken, a text that is none named.
  web().clearLog();
  form_->Edit1->setText("x");
  form_->Button1Click();
  EXPECT_TRUE(web().targets().isEmpty());
  EXPECT_EQ(form_->Label6->text(), "검색 중단: 전체페이지 칸에는 정수만 넣을 수 있습니다: x");
  form_->Edit1->setText(" 4 ");
  form_->Button1Click();
  ASSERT_TRUE(WaitFor([&] { return !form_->isRunning(); }));
  EXPECT_EQ(web().targets(), (QByteArrayList{List(), Detail(4)}));
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(ChildLibraryTest, ClosingDuringASlowSearchStopsIt) {
  form_->edyear1->setText("1999");
  form_->Button3Click();
  ASSERT_TRUE(web().waitForRequests(1));
  // A second start is refused while the first runs.
  form_->Button3Click();
  form_->Button1Click();
  form_->close();
  ASSERT_TRUE(WaitFor([&] { return form_.isNull(); }));
  EXPECT_EQ(web().targets(), QByteArrayList{List("1999")});
}
