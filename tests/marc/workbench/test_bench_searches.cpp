// The work bench's record searches on the database: the detail search, the ISBN list search with twins
// and office scope, the ISO record table, and the file of ISBNs not found.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "BenchTestUtil.h"
#include "app/RadioGroup.h"
#include "common/Unit4.h"
#include "marc/record/marcP.h"
#include "platform/SheetReader.h"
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

// The detail search counts both numbers in one pass where it reads every row anyway, and for a few
// matches sorts them instead of walking the date index: the labels and rows stay those of the plain
// statements, whichever way.
TEST_F(SearchTest, DetailSearchShowsWhatThePlainStatementsGive) {
  // 700 records, every one a date of its own but two that share one; one word in most titles, some
  // rarer ones, a quote, a percent sign and an underscore.
  const QString words[] = {"역사", "과학", "O'Brien", "100% 국산", "a_b", "소설"};
  for (int i = 1; i <= 700; ++i) {
    const QString title = QStringLiteral("%1 이야기 %2").arg(i % 7 ? words[0] : words[1 + (i / 7) % 5]).arg(i);
    const QString date = QStringLiteral("2023%1%2").arg(i % 12 + 1, 2, 10, QLatin1Char('0')).arg(i, 6, 10, QLatin1Char('0'));
    Store(i, Isbn(i), title, i % 2 ? "ofcA" : "ofcB", i == 600 ? QStringLiteral("202312000599") : date);
  }
  db().exec("update MARCTEXT set AUTHOR = '김철수', PUBYEAR = '2020' where NO % 50 = 3");
  TfrmMarcDown* w = bench();
  w->PageControl1->setCurrentIndex(0);
  struct Case {
    QString isbn, title, author, year, from, to;
  };
  const Case cases[] = {
      {"", "역사", "", "", "", ""},          // 600 matches: the date index walked newest first
      {"", "과학", "", "", "", ""},          // 20: read once and sorted
      {"", "O'Brien", "", "", "", ""},
      {"", "100%", "", "", "", ""},
      {"", "a_b", "", "", "", ""},
      {"", "%", "", "", "", ""},
      {"", "_이야기 1_", "", "", "", ""},
      {"", "없는 말", "", "", "", ""},
      {"", "", "김철", "2020", "", ""},
      {"", "역사", "", "", "20230300000000", "20230899999999"},
      {Isbn13To10(Isbn(14)), "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.isbn + "|" + c.title + "|" + c.author + "|" + c.year + "|" + c.from).toStdString());
    w->Edit1->setText(c.isbn);
    w->Edit2->setText(c.title);
    w->Edit3->setText(c.author);
    w->Edit5->setText(c.year);
    w->Edit7->setText(c.from);
    w->Edit8->setText(c.to);
    w->AdvSearch2EXEClick();
    // The statements as the search's own text gives them, every value bound.
    QString where = " where 1=1";
    Binds b;
    if (!c.isbn.isEmpty()) {
      where += " and ISBN in (:i, :t)";
      b.emplace_back(":i", c.isbn);
      b.emplace_back(":t", Isbn10To13(c.isbn));
    }
    auto like = [&](const QString& v, const char* column) {
      if (v.isEmpty()) return;
      where += QString(" and %1 like :%1").arg(column);
      b.emplace_back(QString(":") + column, "%" + v + "%");
    };
    like(c.title, "TITLE");
    like(c.author, "AUTHOR");
    if (!c.year.isEmpty()) where += " and PUBYEAR = :y", b.emplace_back(":y", c.year);
    if (!c.from.isEmpty()) where += " and REGDATE >= :f", b.emplace_back(":f", c.from);
    if (!c.to.isEmpty()) where += " and REGDATE <= :e", b.emplace_back(":e", c.to);
    const QString matches = db().scalar("SELECT count(*) as cnt FROM MARCTEXT" + where, b).toString();
    Rows plain = db().rows("SELECT NO, REGDATE FROM MARCTEXT" + where + " order by REGDATE desc limit 50", b);
    // Rows of one date may come in either order.
    std::sort(plain.begin(), plain.end(), [](const Row& x, const Row& y) {
      return x[1] != y[1] ? x[1] > y[1] : x[0].toLongLong() > y[0].toLongLong();
    });
    QStringList expected;
    for (const Row& r : plain) expected << r[0];
    if (expected.isEmpty()) expected << "";

    EXPECT_EQ(w->Label48->text(), FormatThousands(db().scalar("SELECT count(*) as cnt FROM MARCTEXT").toString()));
    EXPECT_TRUE(w->Label50->text().endsWith("  " + FormatThousands(matches) + "건")) << w->Label50->text().toStdString();
    EXPECT_EQ(Column(w->AdvStringGrid2, kSno), expected);
  }
  EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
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

// The record text holds a "&", "%" or "$" of its data as the full-width sign; the grid's cells, their
// Excel download and the columns an apply stores hold the ASCII sign, and the record keeps its own.
TEST_F(SearchTest, SignsOfTheDataReachTheCellsTheSheetAndTheColumnsAsTyped) {
  const QString record = Record("9788936434120", "Watsons ＆ Sanditon", "AT＆T").replace("역사 총서", "말 ＆ 글 100％");
  Store(1, "9788936434120", "Watsons & Sanditon", "ofcA", "20240101", record);
  TfrmMarcDown* w = bench();
  SetMemoText(w->Memo1, "9788936434120");
  w->AdvSearchEXEClick();
  TRecordGrid* g = w->AdvStringGrid1;
  ASSERT_EQ(g->rowCount(), 1);
  EXPECT_EQ(Trim(g->cell(0, kSeries)), "말 & 글 100%");
  EXPECT_EQ(g->cell(0, kRecord), record);

  const QString path = TestKit::TempDir() + "/signs";
  dialogs_.answer(path);
  w->AdvGlassButton42->click();
  EXPECT_EQ(Trim(SheetReader(path + ".xlsx").cell(2, kSeries + 1)), "말 & 글 100%");

  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, kTitle)).center());
  w->Chk_DBUP2->setChecked(true);
  w->Btn_marcModUpdateClick();
  EXPECT_EQ(db().rows("select TITLE, AUTHOR from MARCTEXT where NO = 1"),
            Rows({{"Watsons & Sanditon 부제", "AT&T 지음"}}));
  EXPECT_EQ(StoredRecord(1), record);
  EXPECT_EQ(Trim(g->cell(0, kSeries)), "말 & 글 100%");
}

// The list search asks for many ISBNs at once; every line must still get what the plain statement of
// one ISBN gives: its first row as the server returns it, here through the ISBN index.
TEST_F(SearchTest, IsbnListFindsWhatThePlainStatementOfEachLineFinds) {
  // Three hundred books of three offices, every seventh stored under its ISBN-10.
  const QString offices[] = {"ofcA", "ofcB", "ofcC"};
  for (int i = 1; i <= 300; ++i)
    Store(i, i % 7 ? Isbn(i) : Isbn13To10(Isbn(i)), QStringLiteral("책 %1").arg(i), offices[i % 3]);
  // One ISBN stored four times: neither key order nor office order alone gives the index's order.
  const QString dup = "9788936434120";
  Store(902, dup, "사본 가", "ofcB");
  Store(899, dup, "사본 나", "ofcB");
  Store(901, dup, "사본 다", "ofcA");
  Store(903, dup, "사본 라", "ofcC");
  db().exec("update MARCTEXT set COMPANY = NULL where NO = 903");
  // A book stored under both forms, in two offices.
  const QString both13 = "9788937462733", both10 = Isbn13To10(both13);
  Store(910, both13, "두 번 저장 13", "ofcA");
  Store(911, both10, "두 번 저장 10", "ofcB");
  // An ISBN-10 ending in X (typed in lower case below), and records without ISBN or with "0".
  int x = 1;
  while (!Isbn13To10(Isbn(1000 + x)).endsWith(u'X')) ++x;
  const QString tenX = Isbn13To10(Isbn(1000 + x));
  Store(920, tenX, "X로 끝나는 책", "ofcA");
  Store(930, "", "ISBN 없는 책", "ofcA");
  Store(931, "0", "ISBN이 0인 책", "ofcA");
  Store(932, "가나다라마바사아자차", "한글 ISBN", "ofcA");

  QStringList lines;
  for (int i = 1; i <= 260; ++i) {
    switch (i % 10) {
      case 0: lines << Isbn(i); break;
      case 1: lines << Isbn13To10(Isbn(i)); break;  // found through its twin, or stored so
      case 2: lines << "   "; break;
      case 3: lines << Isbn(i).left(12); break;  // no twin, and never the records without ISBN
      case 4: lines << (i % 20 == 4 ? dup : Isbn13To10(dup)); break;
      case 5: lines << (i % 20 == 5 ? both13 : both10); break;
      case 6: lines << (i % 20 == 6 ? tenX.toLower() : Isbn10To13(tenX)); break;
      case 7: lines << (i % 20 == 7 ? QString("가나다라마바사아자차") : QString("역사 이야기")); break;  // no number
      case 8: lines << Isbn(5000 + i); break;  // not stored
      default: lines << (i % 20 == 9 ? QString("0") : QString(" ") + Isbn(i) + " "); break;
    }
  }
  // The plain statement, one line at a time.
  auto plain = [&](const QString& t, bool myOffice) {
    QString sql = "select NO, GUBUN, ISBN, TITLE, AUTHOR, PUBLISHER, PUBYEAR, MARCFILE from MARCTEXT "
                  "where ISBN in (:isbn, :twin)";
    // The key and its twin where one exists (the key stands in where there is none); a line without a
    // number looks nothing up.
    const QStringList keys = IsbnLookupKeys(t);
    if (keys.isEmpty()) return QStringList();
    Binds b{{":isbn", keys[0]}, {":twin", keys.value(1, keys[0])}};
    if (myOffice) {
      sql += " and COMPANY = :office";
      b.emplace_back(":office", QString("ofcA"));
    }
    const Rows rows = db().rows(sql, b);
    return rows.isEmpty() ? QStringList() : rows.first();
  };
  // The comparison means something only while the server reads the ISBN index.
  const Rows plan = db().rows("explain select NO from MARCTEXT where ISBN in (:a, :b)", {{":a", dup}, {":b", dup}});
  ASSERT_TRUE(plan.first().join(u' ').contains("idx_marctext_isbn")) << plan.first().join(u' ').toStdString();
  EXPECT_EQ(plain(dup, false).first(), "903");
  EXPECT_EQ(plain(Isbn13To10(dup), true).first(), "901");
  EXPECT_EQ(plain(both13, false).first(), "911");

  TfrmMarcDown* w = bench();
  SetMemoText(w->Memo1, lines.join("\r\n"));
  // Scope "전체 DB" and "My DB" of the search, then the earlier search, which keeps blank lines.
  struct Case {
    int scope;
    bool earlier;
  };
  for (const Case c : {Case{0, false}, Case{1, false}, Case{0, true}}) {
    SCOPED_TRACE(testing::Message() << "scope " << c.scope << (c.earlier ? ", earlier search" : ""));
    SetMemoText(w->Memo3, "앞의 검색");
    w->RadioGroup6->setItemIndex(c.scope);
    if (c.earlier)
      w->Button1Click();
    else
      w->AdvSearchEXEClick();
    QList<QStringList> expected;
    QStringList missed = {"앞의 검색"};
    for (const QString& line : lines) {
      const QString t = Trim(line);
      if (t.isEmpty() && !c.earlier) continue;
      const QStringList r = plain(t, c.scope == 1);
      // NO, ISBN, the searched ISBN, title, record.
      expected << (r.isEmpty() ? QStringList({"", "", t, "", ""}) : QStringList({r[0], r[2], t, r[3], r[7]}));
      if (r.isEmpty()) missed << t;
    }
    const Grid* g = w->AdvStringGrid1;
    ASSERT_EQ(g->rowCount(), expected.size());
    for (int row = 0; row < g->rowCount(); ++row) {
      const QStringList got = {g->cell(row, kSno), g->cell(row, kIsbn), g->cell(row, kSearchIsbn),
                               g->cell(row, kTitle), g->cell(row, kRecord)};
      EXPECT_EQ(got, expected[row]) << "row " << row;
      EXPECT_EQ(g->cell(row, kNo), QString::number(row + 1));
    }
    EXPECT_EQ(SplitLines(MemoText(w->Memo3)), missed);
    EXPECT_EQ(w->Label4->text(), QString::number(expected.size()));
  }
  // What the lines found, in short: the stored pairs both ways, the duplicates, the X in either case.
  const Grid* g = w->AdvStringGrid1;
  w->RadioGroup6->setItemIndex(0);
  SetMemoText(w->Memo1, QStringList({dup, both10, both13, tenX.toLower(), Isbn(7), Isbn(7).left(12), "0"}).join("\r\n"));
  w->AdvSearchEXEClick();
  EXPECT_EQ(Column(g, kSno), QStringList({"903", "911", "911", "920", "7", "", "931"}));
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

// The ISO record table's search finds a record an earlier version stored under its ISBN as written (an additional
// code, a qualifier, an ISBN-10, hyphens) under any form of its book, by the key the table keeps of the stored
// ISBN and through that key's index; another book's record is never found for it.
TEST_F(SearchTest, TheIsoTableIsSearchedByTheKeyOfItsStoredIsbn) {
  const struct {
    QString stored;
    QStringList typed;  // the forms of its book
  } cases[] = {
      {"9788936433871 03810", {"9788936433871", "978-89-364-3387-1", "8936433873", "89-364-3387-3 (pbk.)"}},
      {"0460010212 (PBK.)", {"9780460010214", "0-460-01021-2", "0460010212"}},
      {"89-364-3387-3", {"9788936433871", "8936433873"}},
      {"979-11-6254-064-0", {"9791162540640", "979-11-6254-064-0 (세트)"}},
  };
  TfrmMarcDown* w = bench();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    TestDb::truncate({"MARCFILE", "MARCSCH"});
    for (const auto& [no, isbn] : {std::pair{5, c.stored}, std::pair{9, QStringLiteral("9788936433864")}}) {
      db().exec("insert into MARCFILE (no, isbn, gubun, regdate, marcfile) values (:no, :isbn, '1', '20240101', :m)",
                {{":no", no}, {":isbn", isbn}, {":m", TMARC(Record(isbn, "열쇠")).MarcStr().toUtf8()}});
      db().exec("insert into MARCSCH (NO, ISBN, TITLE) values (:no, :isbn, '열쇠')", {{":no", no}, {":isbn", isbn}});
    }
    for (const QString& t : c.typed) {
      SCOPED_TRACE(t.toStdString());
      w->Edit1->setText(t);
      w->Button2Click();
      EXPECT_EQ(Column(w->AdvStringGrid1, kSno), QStringList({"5"}));
      EXPECT_EQ(w->AdvStringGrid1->cell(0, kIsbn), c.stored);
    }
  }
  const Rows plan = db().rows("explain select A.NO from MARCFILE A where A.ISBNKEY in (:a, :b)",
                              {{":a", "9788936433871"}, {":b", "8936433873"}});
  EXPECT_TRUE(plan.first().join(u' ').contains("idx_marcfile_isbnkey")) << plan.first().join(u' ').toStdString();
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

// A search that stopped leaves the memo without the misses among the ISBNs it never reached: the save
// refuses it, saying where the search stopped, until a search runs through.
TEST_F(SearchTest, TheMissesOfASearchThatStoppedAreNotSaved) {
  Store(1, "9788936434120", "소년이 온다", "ofcA");
  TfrmMarcDown* w = bench();
  SetMemoText(w->Memo1, "9788936434120\r\n\r\n9791234567890\r\n9788937462733");
  const QString path = TestKit::TempDir() + "/멈춘 검색.txt";
  db().exec("rename table MARCTEXT to MARCTEXT_AWAY");
  w->AdvSearchEXEClick();
  db().exec("rename table MARCTEXT_AWAY to MARCTEXT");
  ASSERT_EQ(dialogs_.messages().size(), 1);
  dialogs_.answer(path);
  w->AdvNsaveClick();
  EXPECT_EQ(dialogs_.lastMessage(),
            "ISBN검색이 3건 중 0건에서 멈췄습니다. 1번째 ISBN부터는 검색하지 않아 미검색목록에 없습니다.\r\n"
            "ISBN검색을 다시 한 뒤 저장하세요.");
  EXPECT_EQ(dialogs_.messages().size(), 2);
  EXPECT_FALSE(QFile::exists(path));
  dialogs_.answers.clear();

  // The earlier search counts its empty lines too.
  db().exec("rename table MARCTEXT to MARCTEXT_AWAY");
  w->Button1Click();
  db().exec("rename table MARCTEXT_AWAY to MARCTEXT");
  w->AdvNsaveClick();
  EXPECT_EQ(dialogs_.lastMessage(),
            "ISBN검색이 4건 중 0건에서 멈췄습니다. 1번째 ISBN부터는 검색하지 않아 미검색목록에 없습니다.\r\n"
            "ISBN검색을 다시 한 뒤 저장하세요.");
  EXPECT_FALSE(QFile::exists(path));

  // A search that runs through: its misses are saved as before.
  SetMemoText(w->Memo3, QString());
  w->AdvSearchEXEClick();
  const int said = static_cast<int>(dialogs_.messages().size());
  dialogs_.answer(path);
  w->AdvNsaveClick();
  EXPECT_EQ(dialogs_.messages().size(), said);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), TextCodec::toAnsi(QStringLiteral("9791234567890\r\n9788937462733\r\n")));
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

// An ISBN is looked up by its key, however it was typed: hyphens, blanks, a label or a qualifier are
// dropped, and the twin is asked for only where one exists (a 979 ISBN has none: its computed ten digits
// belong to another book, and ten digits beginning "11" name a 978 book).
TEST_F(SearchTest, TypedIsbnsAreLookedUpByTheirKeyAndTwin) {
  Store(1, "9780747524465", "해리 포터와 마법사의 돌", "ofcA");
  Store(2, "8936434128", "엄마를 부탁해", "ofcB");  // stored under its ISBN-10
  Store(3, "1090636075", "다른 책", "ofcB");        // the ten digits a 979-10 ISBN would be cut to
  Store(4, "9791162540640", "979-11 책", "ofcA");
  Store(5, "9781118008188", "Professional C++", "ofcA");
  Store(6, "9791118008187", "979-11 책과 숫자가 겹치는 책", "ofcA");
  TfrmMarcDown* w = bench();

  const struct {
    QString typed, sno;
  } cases[] = {
      {"0-7475-2446-7 (nid.)", "1"}, {"ISBN 0747524467", "1"},  {"978-0-7475-2446-5", "1"},
      {" 9780747524465 ", "1"},      {"978-89-364-3412-0", "2"}, {"89-364-3412-8", "2"},
      {"9791090636071", ""},         {"979-10-90636-07-1", ""},  {"1162540640", ""},  // no ten digits name a 979 book
      {"979-11-6254-064-0", "4"},    {"해리 포터", ""},         {"1118008189", "5"},   // a 978 book, also beginning "11"
  };
  QStringList lines, expected;
  w->PageControl1->setCurrentIndex(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    w->Edit1->setText(c.typed);
    w->AdvSearch2EXEClick();
    EXPECT_EQ(w->AdvStringGrid2->cell(0, kSno), c.sno);
    EXPECT_EQ(w->Label50->text(), "ISBN: " + Trim(c.typed) + (c.sno.isEmpty() ? "  0건" : "  1건"));
    lines << c.typed;
    expected << c.sno;
  }

  // The ISBN list search, one line each; the searched ISBN stays as typed.
  w->PageControl1->setCurrentIndex(1);
  SetMemoText(w->Memo1, lines.join("\r\n"));
  w->AdvSearchEXEClick();
  EXPECT_EQ(Column(w->AdvStringGrid1, kSno), expected);
  EXPECT_EQ(w->AdvStringGrid1->cell(0, kSearchIsbn), "0-7475-2446-7 (nid.)");
  EXPECT_EQ(SplitLines(MemoText(w->Memo3)), QStringList({"9791090636071", "979-10-90636-07-1", "1162540640", "해리 포터"}));
  // The earlier form of it too.
  w->Button1Click();
  EXPECT_EQ(Column(w->AdvStringGrid1, kSno), expected);
}
