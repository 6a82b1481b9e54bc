// The work bench's record searches on the database: the detail search, the ISBN list search with twins
// and office scope, the ISO record table, and the file of ISBNs not found.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "BenchTestUtil.h"
#include "app/RadioGroup.h"
#include "common/Unit4.h"
#include "marc/record/marcP.h"
#include "platform/TextCodec.h"

using namespace Bench;
using namespace BenchTest;

namespace {

class SearchTest : public Fixture {};

// A valid ISBN-13 of its own for every number.
QString Isbn(int i) { return Isbn10To13(QStringLiteral("8900%1").arg(i, 5, 10, QLatin1Char('0')) + u'0'); }

QStringList Column(const Grid* g, int col) {
  QStringList out;
  for (int r = 0; r < g->rowCount(); ++r) out << g->cell(r, col);
  return out;
}

}  // namespace

TEST_F(SearchTest, DetailSearchCountsEveryMatchAndShowsTheFiftyNewest) {
  for (int i = 1; i <= 120; ++i)
    Store(i, Isbn(i), QStringLiteral("역사 이야기 %1").arg(i), "ofcA",
          QStringLiteral("2023%1").arg(i, 4, 10, QLatin1Char('0')));
  Store(200, "9788900099999", "O'Brien의 역사", "ofcB");
  Store(201, "", "ISBN 없는 역사", "ofcB");
  TfrmMarcDown* w = bench();
  w->PageControl1->setCurrentIndex(0);

  w->AdvSearch2EXEClick();
  EXPECT_EQ(dialogs_.messages(), QStringList({"검색할 검색어를 최소 1개이상  입력하세요."}));

  w->Edit2->setText(" 역사 이야기 ");
  w->AdvSearch2EXEClick();
  const Grid* g = w->AdvStringGrid2;
  ASSERT_EQ(g->rowCount(), 50);
  EXPECT_EQ(w->Label50->text(), "서명 역사 이야기  120건");
  EXPECT_EQ(w->Label48->text(), "122");
  EXPECT_EQ(g->cell(0, kSno), "120");  // newest first
  EXPECT_EQ(g->cell(49, kSno), "71");
  EXPECT_EQ(g->cell(49, kNo), "50");
  EXPECT_EQ(g->rowTexts(0).mid(kSearchIsbn, 1), QStringList({""}));
  EXPECT_EQ(g->cell(0, kTitle), "역사 이야기 120");
  EXPECT_EQ(g->cell(0, kCallMark), "홍13ㅎ");
  EXPECT_EQ(g->cell(0, kPages), "234");
  EXPECT_EQ(g->cell(0, kSize), "23");
  EXPECT_EQ(g->cell(0, kPrice), "15000");
  EXPECT_EQ(g->cell(0, kRecord), Record(Isbn(120), "역사 이야기 120"));
  EXPECT_FALSE(g->isChecked(0));

  // A quote typed is a character like any other; a 12-character ISBN has no twin and finds no record
  // stored without ISBN.
  w->Edit2->setText("O'Brien");
  w->AdvSearch2EXEClick();
  EXPECT_EQ(Column(g, kSno), QStringList({"200"}));
  w->Edit2->clear();
  w->Edit1->setText("978890009999");
  w->AdvSearch2EXEClick();
  EXPECT_EQ(w->Label50->text(), "ISBN: 978890009999  0건");
  EXPECT_EQ(Column(g, kSno), QStringList({""}));
  // The ISBN-10 of a stored ISBN-13 finds it, and the dates bound the registration.
  w->Edit1->setText(Isbn13To10(Isbn(7)));
  w->Edit7->setText("20230001");
  w->Edit8->setText("20230010");
  w->AdvSearch2EXEClick();
  EXPECT_EQ(Column(g, kSno), QStringList({"7"}));
  EXPECT_EQ(g->cell(0, kSearchIsbn), Isbn13To10(Isbn(7)));
  EXPECT_EQ(w->Label50->text(), "ISBN: " + Isbn13To10(Isbn(7)) + " 작업일 20230001부터 20230010까지  1건");
}

TEST_F(SearchTest, IsbnListFindsTwinsKeepsToTheOfficeAndListsWhatItMissed) {
  const QString tenOf1 = Isbn13To10("9788936434120");
  const QString tenOf2 = Isbn13To10("9788937462733");
  Store(1, "9788936434120", "소년이 온다", "ofcA");
  Store(2, tenOf2, "채식주의자", "ofcB");  // stored under its ISBN-10
  Store(3, "", "ISBN 없는 책", "ofcA");
  Store(4, "9788970123455", "다른 기관의 책", "ofcB");
  TfrmMarcDown* w = bench();
  EXPECT_EQ(w->PageControl1->currentIndex(), 1);

  SetMemoText(w->Memo1, "");
  w->AdvSearchEXEClick();
  EXPECT_EQ(dialogs_.messages(), QStringList({"검색할 Isbn을 입력하세요."}));

  SetMemoText(w->Memo1, tenOf1 + "\r\n 9788937462733 \r\n   \r\n978893746273\r\n9788970123455");
  EXPECT_EQ(w->Label2->text(), "5");
  struct Case {
    int scope;
    QStringList sno, notFound;
  };
  const Case cases[] = {
      {0, {"1", "2", "", "4"}, {"978893746273"}},
      {1, {"1", "", "", ""}, {"9788937462733", "978893746273", "9788970123455"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scope);
    w->RadioGroup6->setItemIndex(c.scope);
    w->AdvSearchEXEClick();
    const Grid* g = w->AdvStringGrid1;
    EXPECT_EQ(Column(g, kSno), c.sno);
    EXPECT_EQ(Column(g, kNo), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(Column(g, kSearchIsbn), QStringList({tenOf1, "9788937462733", "978893746273", "9788970123455"}));
    EXPECT_EQ(w->Label4->text(), "4");
    // Earlier searches' misses stay ahead of this one's.
    EXPECT_EQ(SplitLines(MemoText(w->Memo3)).mid(c.scope ? 1 : 0), c.notFound);
  }
  EXPECT_EQ(w->Label18->text(), "4");
  const Grid* g = w->AdvStringGrid1;
  EXPECT_EQ(g->cell(0, kIsbn), "9788936434120");
  EXPECT_EQ(g->cell(0, kKind), "1");
  EXPECT_EQ(g->cell(0, kPartNo), "");
  QStringList missed(kRecordCols);
  missed[kNo] = "2";
  missed[kSearchIsbn] = "9788937462733";
  EXPECT_EQ(g->rowTexts(1), missed);

  // The earlier form of the search reads every office and keeps a row for each line, a blank one too.
  w->Button1Click();
  EXPECT_EQ(Column(g, kSno), QStringList({"1", "2", "", "", "4"}));

  // A ten-character line that is no ISBN has the twin "0", which is what records stored without an
  // ISBN hold: it finds nothing, in either search.
  Store(5, "0", "ISBN이 0으로 저장된 책", "ofcA");
  SetMemoText(w->Memo1, "8936-43412");
  w->AdvSearchEXEClick();
  EXPECT_EQ(Column(g, kSno), QStringList({""}));
  w->Button1Click();
  EXPECT_EQ(Column(g, kSno), QStringList({""}));
  w->PageControl1->setCurrentIndex(0);
  w->Edit1->setText("8936-43412");
  w->AdvSearch2EXEClick();
  EXPECT_EQ(w->Label50->text(), "ISBN: 8936-43412  0건");
}

TEST_F(SearchTest, TheIsoTableRowsCarryTheRecordAsStored) {
  const QString iso = TMARC(Record("9788936434120", "소년이 온다")).MarcStr();
  db().exec("insert into MARCFILE (no, isbn, gubun, regdate, marcfile) values (7, '9788936434120', '1', '20240101', :m)",
            {{":m", iso.toUtf8()}});
  db().exec("insert into MARCSCH (NO, ISBN, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR) values "
            "(7, '9788936434120', '소년이 온다', '소년이온다', '한강', '창비', '2014')");
  TfrmMarcDown* w = bench();
  w->Edit2->setText("소년이온다");
  w->Button2Click();
  const Grid* g = w->AdvStringGrid1;
  ASSERT_EQ(g->rowCount(), 1);
  EXPECT_EQ(g->rowTexts(0).mid(kSno, 8),
            QStringList({"7", "9788936434120", "", "EM0000123", "소년이 온다", "한강", "창비", "2014"}));
  EXPECT_EQ(g->cell(0, kRecord), iso);
  EXPECT_EQ(g->cell(0, kCallMark), "홍13ㅎ");
  EXPECT_TRUE(w->AdvStringGrid1->isForeign(0));
}

TEST_F(SearchTest, TheIsbnsNotFoundGoToATextFile) {
  TfrmMarcDown* w = bench();
  SetMemoText(w->Memo3, "9791234567890\r\n89ㄱ가12345");
  const QString path = TestKit::TempDir() + "/미검색.txt";
  dialogs_.answer(path);
  w->AdvNsaveClick();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), TextCodec::toAnsi(QStringLiteral("9791234567890\r\n89ㄱ가12345\r\n")));
  EXPECT_TRUE(dialogs_.messages().isEmpty());

  dialogs_.answer(QVariant());  // cancelled
  w->AdvNsaveClick();
  dialogs_.answer(TestKit::TempDir() + "/없는 폴더/미검색.txt");
  w->AdvNsaveClick();
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_TRUE(dialogs_.lastMessage().contains("없는 폴더")) << dialogs_.lastMessage().toStdString();
}

TEST_F(SearchTest, ARefusedStatementIsShownAndTheOverlayGoes) {
  Store(1, "9788936434120", "소년이 온다", "ofcA");
  TfrmMarcDown* w = bench();
  SetMemoText(w->Memo1, "9788936434120\r\n9788937462733");
  db().exec("rename table MARCTEXT to MARCTEXT_AWAY");
  w->AdvSearchEXEClick();
  db().exec("rename table MARCTEXT_AWAY to MARCTEXT");
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_TRUE(dialogs_.lastMessage().contains("doesn't exist")) << dialogs_.lastMessage().toStdString();
  EXPECT_FALSE(w->AdvPanel1->isVisible());
  EXPECT_EQ(w->AdvStringGrid1->rowCount(), 1);
  EXPECT_EQ(w->Label4->text(), "0");

  w->PageControl1->setCurrentIndex(0);
  w->Edit2->setText("소년");
  db().exec("rename table MARCTEXT to MARCTEXT_AWAY");
  w->AdvSearch2EXEClick();
  db().exec("rename table MARCTEXT_AWAY to MARCTEXT");
  EXPECT_EQ(dialogs_.messages().size(), 2);
  EXPECT_FALSE(w->AdvPanel1->isVisible());
  w->AdvSearch2EXEClick();
  EXPECT_EQ(w->AdvStringGrid2->cell(0, kSno), "1");
}
