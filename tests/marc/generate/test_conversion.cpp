/*
 * Tests turning BOOKDATA rows into MARC records in MARCTEXT, both through the TfrmConvMarc window
 * and through ConvMarc::Run directly. Each test starts from empty BOOKDATA and MARCTEXT tables, a
 * fixed login, a fixed clock and no ini file. It fills BOOKDATA through add, runs a conversion,
 * then checks the stored rows, the Result counts, the window's texts, the messages the scripted
 * dialogs saw, and the LASTNO the ini keeps. Some tests route the connection through a TCP proxy
 * or open a second connection, to show how chunks are committed under a lock.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include "GenTestUtil.h"
#include "app/DM.h"
#include "app/GlobalVar.h"
#include "marc/generate/ConvMarc.h"
#include "marc/generate/ConvMarcLogic.h"
#include "marc/record/MarcExport.h"
#include "marc/record/TitleKey.h"
#include "marc/record/marcP.h"
#include "platform/Settings.h"
#include "platform/TextUtil.h"
#include "platform/TransactionGate.h"
#include "support/ScriptedDialogs.h"
#include "support/TcpProxy.h"
#include "support/TestDb.h"
#include "support/TestKit.h"

using namespace ConvMarc;

namespace {

struct Book {
  Book(int bno, const QString& isbn, const QString& title, const QString& group = QStringLiteral("1"),
       const QString& authors = {}, const QString& file = QStringLiteral("upload1.xlsx"), const QDate& day = QDate(2024, 6, 1))
      : bno(bno), isbn(isbn), title(title), group(group), authors(authors), file(file), day(day) {}
  int bno;
  QString isbn, title, group;
  QString authors;  // T_700_A_AUTHNAME
  QString file;
  QDate day;
};

// Sets mode and group, then lets the optional callback fill the fields that only some modes read,
// such as range bounds, upload days, a file name or the last number.
Selection Select(Mode mode, int group, const std::function<void(Selection&)>& more = {}) {
  Selection s;
  s.mode = mode;
  s.group = group;
  if (more) more(s);
  return s;
}

class ConversionTest : public ::testing::Test {
 protected:
  // Emptying both tables makes numbering start at 0, so the first record gets NO 1. Removing the
  // ini leaves LASTNO unset, which is why incremental runs fail until a full run has saved it.
  void SetUp() override {
    db_ = &TestDb::ensure();
    TestDb::truncate({"BOOKDATA", "MARCTEXT"});
    TestDb::LoginAs(QStringLiteral("haneul"));
    QFile::remove(IniPath());
  }
  SqlConnection& db() { return *db_; }

  // The author statement, publisher and year are fixed, so every record built from these rows
  // carries the same 245 $d and 260 values that the tests look for.
  void add(const Book& b) {
    db().exec(QStringLiteral("insert into BOOKDATA (BNO, T_000_A_TYPE2, T_020_A_ISBN, T_245_A_TITLE, T_245_D_AUTH, "
                             "T_260_B_PUBLICATION, T_260_C_PUBYEAR, T_700_A_AUTHNAME, Upload_filename, DATE_IN) "
                             "values (:bno, :grp, :isbn, :title, :auth, :pub, :year, :names, :file, :day)"),
              {{":bno", b.bno},
               {":grp", b.group},
               {":isbn", BindText(b.isbn)},
               {":title", b.title},
               {":auth", "홍길동 지음"},
               {":pub", "한빛"},
               {":year", "2020"},
               {":names", BindText(b.authors)},
               {":file", b.file},
               {":day", b.day}});
  }
  // NO, ISBN and GUBUN of every stored record.
  QStringList stored() {
    // Rows come in NO order and are joined with '/', giving entries such as "1/9788900000011/1". A
    // NULL GUBUN shows as an empty last part, as in "1/8936434268/".
    QStringList out;
    for (const Row& r : db().rows("select NO, ISBN, GUBUN from MARCTEXT order by NO")) out << r.join(u'/');
    return out;
  }

  SqlConnection* db_ = nullptr;
  ScriptedDialogs dialogs_;
  // Pins the time that conversions read, so REGDATE comes out as 20240607 and field 005 starts
  // with that day.
  TestKit::ScopedClock clock_{GenTest::Now()};
};

// Six of the seven rows are in group 1. Rows 1, 2 and 6 become NO 1 to 3. Row 3 repeats row 1's
// ISBN and counts as a duplicate. Row 4 has no ISBN and is skipped. Row 5's author list "||" is
// logged as a failure. Row 7 is in group 2 and is never read.
TEST_F(ConversionTest, SixRowsGiveThreeRecordsAndOneLoggedFailureThenOnlyNewRows) {
  add({1, "9788900000011", "첫째 책: 부제"});
  add({2, "9788900000028", "둘째 책"});
  add({3, "9788900000011", "첫째 책 다시"});  // its ISBN is converted just before
  add({4, "", "ISBN 없는 책"});
  add({5, "9788900000035", "이름 없는 저자", "1", "||"});
  add({6, "9788900000042", "여섯째 책"});
  add({7, "0451524934", "Foreign", "2"});  // another group

  TfrmConvMarc form;
  EXPECT_EQ(form.cb_NationGubun->count(), 13);
  EXPECT_FALSE(form.cb_NationGubun->isEditable());
  EXPECT_FALSE(form.cb_MarcType->isEditable());
  EXPECT_FALSE(form.matching->isEnabled());
  // All seven rows share upload1.xlsx, so the file list holds a single name.
  EXPECT_EQ(form.ListBox1->count(), 1);
  // Queues the Yes answer for the confirm prompt that allConvClick shows before it runs.
  dialogs_.answer(true);
  form.allConvClick(form.allConv);

  EXPECT_EQ(stored(), QStringList({"1/9788900000011/1", "2/9788900000028/1", "3/9788900000042/1"}));
  EXPECT_EQ(dialogs_.messages().value(0), "현재 마크데이타의 최고값 0");
  EXPECT_EQ(dialogs_.messages().value(1), "select * from BOOKDATA where t_000_a_type2 = '1' ORDER BY BNO");
  EXPECT_EQ(form.Edit4->text(), "변환 3건 (입력 3, 수정 0), 중복 1건, 건너뜀 1건, 실패 1건");
  EXPECT_TRUE(dialogs_.lastMessage().startsWith("변환 3건 (입력 3, 수정 0), 중복 1건, 건너뜀 1건, 실패 1건\r\n"
                                                "ISBN이 없어 변환하지 않은 행: BNO 4\r\n"))
      << dialogs_.lastMessage().toStdString();
  EXPECT_TRUE(form.Memo1->toPlainText().contains(" [log] BNO 5: T_700_A_AUTHNAME")) << form.Memo1->toPlainText().toStdString();
  EXPECT_TRUE(form.Memo1->toPlainText().contains(" [log] Work finished"));
  EXPECT_EQ(form.StatusPanel0->text(), "Maked   3 ");
  EXPECT_EQ(form.StatusPanel1->text(), "Processing 6 of 6 ");
  EXPECT_TRUE(form.allConv->isEnabled());

  // The stored columns and the record, read back by the record model.
  QSqlQuery q = db().query("select TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE, COMPANY, MARCFILE from MARCTEXT where NO = 1");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), "첫째 책: 부제");
  EXPECT_EQ(q.value(1).toString(), MarcTitleKey("첫째 책: 부제"));
  EXPECT_EQ(q.value(2).toString(), "홍길동 지음");
  EXPECT_EQ(q.value(3).toString(), "한빛");
  EXPECT_EQ(q.value(4).toString(), "2020");
  EXPECT_EQ(q.value(5).toString(), "20240607");
  EXPECT_TRUE(q.value(6).isNull());
  const QString text = QString::fromUtf8(q.value(7).toByteArray());
  EXPECT_TRUE(text.startsWith("000nam k\r\n0011%\r\n00520240607102030%\r\n008240607s2020")) << text.toStdString();
  EXPECT_TRUE(text.endsWith("%\r\n"));
  EXPECT_EQ(Trim(TMARC(text).GetTagItem("245", "a", false)), "첫째 책 부제");

  // The last visited row is kept beside the settings file.
  EXPECT_EQ(QFileInfo(IniPath()).absolutePath(), QFileInfo(Settings::instance().path()).absolutePath());
  // LASTNO is the last BNO visited in the selection, which is 6 here and not the highest stored
  // NO.
  EXPECT_EQ(ReadIni("CATALOG", "LASTNO", "-"), "6");

  // Only rows after it: one new, one whose ISBN is stored.
  add({8, "9788900000059", "여덟째 책"});
  add({9, "9788900000028", "둘째 책 다시"});
  dialogs_.clear();
  dialogs_.answer(true);
  // With LASTNO 6 and the highest NO at 3, row 8 becomes NO 4. Row 9 repeats row 2's ISBN and
  // counts as a duplicate.
  form.allConvClick(form.incConv);
  EXPECT_EQ(dialogs_.messages().value(0), " WHERE BNO > 6");
  EXPECT_EQ(dialogs_.messages().value(1), "현재 마크데이타의 최고값 3");
  EXPECT_EQ(stored().value(3), "4/9788900000059/1");
  EXPECT_EQ(stored().size(), 4);
  // One of the two was stored already: the counts say so, not the done text.
  EXPECT_EQ(form.Edit4->text(), "변환 1건 (입력 1, 수정 0), 중복 1건, 건너뜀 0건, 실패 0건");
  EXPECT_EQ(dialogs_.lastMessage(), "변환 1건 (입력 1, 수정 0), 중복 1건, 건너뜀 0건, 실패 0건");
  EXPECT_EQ(form.StatusPanel0->text(), "Maked   1 ");
  EXPECT_EQ(ReadIni("CATALOG", "LASTNO", "-"), "9");

  // Every row a record: the system's own text.
  add({10, "9788900000066", "열째 책"});
  dialogs_.clear();
  dialogs_.answer(true);
  // When every row read becomes a record, the window shows its fixed completion text instead of
  // the counts.
  form.allConvClick(form.incConv);
  EXPECT_EQ(form.Edit4->text(), " Complite update~~ ");
  // Nothing new: said as such.
  dialogs_.clear();
  dialogs_.answer(true);
  // Once LASTNO is 10, no row is newer, and the window shows all-zero counts.
  form.allConvClick(form.incConv);
  EXPECT_EQ(form.Edit4->text(), "변환 0건 (입력 0, 수정 0), 중복 0건, 건너뜀 0건, 실패 0건");
}

// An ISBN of a bibliographic row is stored as its key, and a stored record of the book is found by the key
// or its twin, never by a computed ten digits of a 979-10 ISBN nor by a prefix.
TEST_F(ConversionTest, IsbnsAreStoredAndFoundByTheirKey) {
  // These seeded records have no GUBUN, so they show with an empty last part, and they raise the
  // highest NO to 3.
  db().exec("insert into MARCTEXT (NO, ISBN, TITLE) values (1, '8936434268', '있는 책'), (2, '1090636075', '다른 책'), "
            "(3, '9788937462', '잘린 번호')");
  add({1, "978-89-364-3426-7 ", "있는 책 다시"});      // the stored ISBN-10's twin, with hyphens and a blank
  add({2, "979-10-90636-07-1", "979-10 책"});          // no ten-digit twin
  add({3, "9788937462097", "열 자리로 잘린 책"});     // the first ten digits stored as a number of their own
  add({4, "1410442446 (hbk.)", "한정판"});
  add({5, "(pbk.)", "번호 없는 책"});
  TfrmConvMarc form;
  dialogs_.answer(true);
  form.allConvClick(form.allConv);
  // Row 1 is a duplicate of NO 1 through its ten-digit twin. Rows 2 and 3 find no match and become
  // NO 4 and 5. Row 4 is stored under its bare key as NO 6. Row 5 holds no digits and is skipped.
  EXPECT_EQ(stored(), QStringList({"1/8936434268/", "2/1090636075/", "3/9788937462/", "4/9791090636071/1",
                                   "5/9788937462097/1", "6/1410442446/1"}));
  EXPECT_EQ(form.Edit4->text(), "변환 3건 (입력 3, 수정 0), 중복 1건, 건너뜀 1건, 실패 0건");
  EXPECT_TRUE(dialogs_.lastMessage().contains("ISBN이 없어 변환하지 않은 행: BNO 5")) << dialogs_.lastMessage().toStdString();
}

// A title holding the record text's marks is converted into the record it names: 245 ▼a keeps the whole
// title, no line breaks off, and the ISO export of the stored record reads cleanly.
TEST_F(ConversionTest, ATitleWithPercentAndAmpersandIsConvertedWhole) {
  // Inside the record text, the title's %, & and $ are stored as full-width ％, ＆ and ＄ in 245 ▼a,
  // while the TITLE column keeps the plain characters.
  add({1, "9788900000011", "100% 한국사 & 세계사"});
  add({2, "9788900000028", "$5 여행"});
  TfrmConvMarc form;
  dialogs_.answer(true);
  form.allConvClick(form.allConv);
  EXPECT_EQ(stored(), QStringList({"1/9788900000011/1", "2/9788900000028/1"}));
  EXPECT_EQ(db().scalar("select TITLE from MARCTEXT where NO = 1").toString(), "100% 한국사 & 세계사");
  QStringList records;
  for (const Row& r : db().rows("select MARCFILE from MARCTEXT order by NO")) records << r[0];
  ASSERT_EQ(records.size(), 2);
  EXPECT_TRUE(records[0].contains("\r\n24500$a100％ 한국사 ＆ 세계사 /$d홍길동 지음%\r\n")) << records[0].toStdString();
  EXPECT_TRUE(records[1].contains("\r\n24500$a＄5 여행 /$d홍길동 지음%\r\n")) << records[1].toStdString();
  // Every line must start with a three-digit tag, so no piece of the title has split off into a
  // line of its own.
  for (const QString& r : records)
    for (const QString& line : SplitLines(r)) EXPECT_TRUE(line.size() >= 3 && line[2].isDigit()) << line.toStdString();
  QTemporaryDir dir;
  const QString path = dir.filePath("conv_marks.mrc");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Writing the ANSI ISO file and dumping it with yaz shows the export turns the full-width marks
  // back into plain %, & and $.
  f.write(MarcExport::IsoFile(records, MarcExport::DownFormat::Ansi).bytes);
  f.close();
  const TestKit::YazRun yaz = TestKit::YazLines(path);
  EXPECT_EQ(TestKit::YazProblems(yaz), "");
  EXPECT_TRUE(yaz.out.contains("245 00 $a 100% 한국사 & 세계사 / $d 홍길동 지음\n")) << yaz.out.toStdString();
  EXPECT_TRUE(yaz.out.contains("245 00 $a $5 여행 / $d 홍길동 지음\n")) << yaz.out.toStdString();
}

// Each blocked start is checked in turn. 040 is checked with no office code. An incremental run
// has no saved LASTNO. A part run has no bno. A file run has no file chosen. A full run is
// answered No. None of them stores a record or writes the ini.
TEST_F(ConversionTest, StartChecksStopBeforeAnythingRuns) {
  add({1, "9788900000011", "책"});
  TfrmConvMarc form;
  form.ck_040tag->setChecked(true);
  form.ck_040tagClick();
  form.allConvClick(form.allConv);
  EXPECT_EQ(dialogs_.lastMessage(), "040 Tag를 추가 또는 수정할 경우 반드시 작성기관코드을 넣어주세요.");
  form.ck_040tag->setChecked(false);
  dialogs_.answer(true);
  form.allConvClick(form.incConv);
  EXPECT_EQ(dialogs_.lastMessage(), "최종 ibno가 없습니다. 확인바람");
  dialogs_.answer(true);
  form.allConvClick(form.partConv);
  EXPECT_EQ(dialogs_.lastMessage(), "검색할 서지정보의 bno 를 입력하세요..");
  form.Button1Click();
  EXPECT_EQ(dialogs_.lastMessage(), "파일명을 선택하세요!");
  dialogs_.answer(false);
  form.allConvClick(form.allConv);  // answered No
  EXPECT_TRUE(stored().isEmpty());
  EXPECT_FALSE(QFile::exists(IniPath()));
}

// The expected counts follow the four rows. Range 2 to 4 with group 0 finds rows 2 and 4, since
// row 3 is in group 2. Upload days 6-1 to 6-2 find rows 2 and 3. Incremental after 2 finds rows 3
// and 4.
TEST_F(ConversionTest, ModesSelectTheirRows) {
  add({1, "9788900000011", "가", "1", "", "a.xlsx", QDate(2024, 5, 1)});
  add({2, "9788900000028", "나", "1", "", "b.xlsx", QDate(2024, 6, 1)});
  add({3, "9788900000035", "다", "2", "", "b.xlsx", QDate(2024, 6, 2)});
  add({4, "9788900000042", "라", "1", "", "it's.xlsx", QDate(2024, 6, 3)});
  const struct {
    Selection s;
    int count;
  } cases[] = {
      {Select(Mode::All, kEveryGroup), 4},
      {Select(Mode::All, 1), 1},
      {Select(Mode::Range, 0, [](Selection& s) { s.from = "2", s.to = "4"; }), 2},
      {Select(Mode::Range, 0, [](Selection& s) { s.from = "2"; }), 0},  // an empty bound matches nothing
      {Select(Mode::UploadDate, kEveryGroup, [](Selection& s) { s.firstDay = QDate(2024, 6, 1), s.lastDay = QDate(2024, 6, 2); }), 2},
      {Select(Mode::File, 0, [](Selection& s) { s.fileName = "b.xlsx"; }), 1},
      {Select(Mode::File, kEveryGroup, [](Selection& s) { s.fileName = "it's.xlsx"; }), 1},  // a quote in the name is harmless
      {Select(Mode::Incremental, kEveryGroup, [](Selection& s) { s.lastNo = "2"; }), 2},
  };
  for (const auto& c : cases) {
    // CountRows and the rows Run visits must agree for every mode; the shown statements are
    // printed when they do not.
    EXPECT_EQ(CountRows(db(), c.s), c.count) << ShownCountStatement(c.s).toStdString();
    Result r;
    ConvMarc::Run(db(), c.s, {}, GenTest::Now(), {}, r);
    EXPECT_EQ(r.seen, c.count) << ShownRowStatement(c.s).toStdString();
    // Clearing MARCTEXT after each case keeps the next case's rows from being counted as
    // duplicates.
    TestDb::truncate({"MARCTEXT"});
  }
  EXPECT_EQ(UploadFileNames(db()), QStringList({"it's.xlsx", "b.xlsx", "a.xlsx"}));
}

// Row 2's 150-digit ISBN is refused by the server. Its chunk is then sent again row by row, so
// rows 1 and 3 still go in, as NO 1 and 2, and only row 2 is reported through the failed hook and
// in Result.
TEST_F(ConversionTest, ARowTheServerRefusesIsLoggedAndTheChunkGoesInRowByRow) {
  add({1, "9788900000011", "가"});
  add({2, QString(150, u'9'), "너무 긴 ISBN"});  // longer than the stored ISBN may be
  add({3, "9788900000035", "다"});
  Options o;
  o.skip = 0;
  std::vector<Failure> logged;
  Hooks hooks;
  hooks.failed = [&](const Failure& f) { logged.push_back(f); };
  Result r;
  ConvMarc::Run(db(), Select(Mode::All, kEveryGroup), o, GenTest::Now(), hooks, r);
  EXPECT_EQ(stored(), QStringList({"1/9788900000011/1", "2/9788900000035/1"}));
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].bno, "2");
  EXPECT_EQ(r.inserted, 2);
  EXPECT_EQ(r.failures.size(), 1u);
}

// A chunk whose connection breaks (rolled back by the server) or whose commit got no reply (stored by
// it) ends the run and is never sent again, together or row by row.
TEST_F(ConversionTest, AChunkThatMayNotBeSentAgainEndsTheRun) {
  // Six rows in chunks of 3 make two chunks. When the fourth row begins, the proxy is armed
  // against the second chunk's statements. A cut connection leaves 3 stored records, while a lost
  // COMMIT reply leaves 6. Either way Result counts only the 3 confirmed records, and Run throws a
  // connection-lost error.
  for (bool commitReplyLost : {false, true}) {
    SCOPED_TRACE(commitReplyLost ? "reply to COMMIT lost" : "connection cut");
    TestDb::truncate({"BOOKDATA", "MARCTEXT"});
    for (int i = 1; i <= 6; ++i) add({i, QStringLiteral("97889000000%1").arg(i * 11), QStringLiteral("책 %1").arg(i)});
    TcpProxy proxy(TestDb::tcpParams().port);
    DbParams p = TestDb::tcpParams();
    p.port = proxy.port();
    // This connection goes through the proxy, while db() still reaches the server directly to
    // count what was actually stored.
    SqlConnection c(QStringLiteral("via-proxy"), p);
    Hooks hooks;
    hooks.begin = [&](int seen, const QString&) {
      // The second chunk's rows begin: the first chunk is stored.
      if (seen != 4) return;
      if (commitReplyLost)
        proxy.swallowReplyTo("COMMIT");
      else
        proxy.cutBefore("get_lock");
    };
    Options o;
    o.chunk = 3;
    Result r;
    try {
      ConvMarc::Run(c, Select(Mode::All, kEveryGroup), o, GenTest::Now(), hooks, r);
      ADD_FAILURE() << "ran to its end";
    } catch (const SqlError& e) {
      EXPECT_TRUE(e.connectionLost());
      EXPECT_EQ(e.outcomeUnknown(), commitReplyLost);
    }
    EXPECT_EQ(r.inserted, 3);
    EXPECT_TRUE(r.failures.empty());
    EXPECT_EQ(db().scalar("select count(*) from MARCTEXT").toInt(), commitReplyLost ? 6 : 3);
    EXPECT_EQ(db().scalar("select count(distinct ISBN) from MARCTEXT").toInt(), commitReplyLost ? 6 : 3);
    int locks = 0;
    for (const QByteArray& statement : proxy.statements()) locks += statement.contains("get_lock");
    // Each chunk takes the lock once; a third get_lock would mean a chunk was sent again.
    EXPECT_EQ(locks, 2);  // one for each chunk: none sent again
  }
}

// With a chunk of 10, all four rows go in one chunk. The other station takes NO 1 and row 3's ISBN
// 9788900000033 before that chunk is stored, so rows 1, 2 and 4 become NO 2 to 4 and row 3 counts
// as a duplicate.
TEST_F(ConversionTest, AnotherStationStoringMeanwhileIsSeenUnderTheLock) {
  for (int i = 1; i <= 4; ++i) add({i, QStringLiteral("97889000000%1").arg(i * 11), QStringLiteral("책 %1").arg(i)});
  SqlConnection other(QStringLiteral("other"), TestDb::params());
  Hooks hooks;
  bool once = false;
  hooks.begin = [&](int seen, const QString&) {
    // While the rows are built, a second station stores number 1 and the ISBN of row 3.
    if (seen == 3 && !once) {
      once = true;
      other.exec("insert into MARCTEXT (NO, ISBN, GUBUN) values (1, '9788900000033', '1')");
    }
  };
  Result r;
  Options o;
  o.chunk = 10;
  ConvMarc::Run(db(), Select(Mode::All, kEveryGroup), o, GenTest::Now(), hooks, r);
  EXPECT_EQ(stored(), QStringList({"1/9788900000033/1", "2/9788900000011/1", "3/9788900000022/1", "4/9788900000044/1"}));
  EXPECT_EQ(r.duplicates, 1);
  EXPECT_EQ(r.inserted, 3);
}

TEST_F(ConversionTest, FileConversionOverwritesStoredRecordsOfTheIsbn) {
  add({1, "9788900000011", "옛 제목", "1", "", "old.xlsx"});
  Result first;
  ConvMarc::Run(db(), Select(Mode::All, kEveryGroup), {}, GenTest::Now(), {}, first);
  // Changing REGDATE and ISBN_ETC shows which columns the overwrite rewrites: REGDATE goes back to
  // the clock's day, while ISBN_ETC keeps 'x'.
  db().exec("update MARCTEXT set REGDATE = '20000101', ISBN_ETC = 'x' where NO = 1");
  add({2, "9788900000011", "새 제목", "2", "", "new.xlsx"});
  add({3, "9788900000011", "더 새 제목", "2", "", "new.xlsx"});

  TfrmConvMarc form;
  form.cb_NationGubun->setCurrentIndex(kEveryGroup);
  form.ListBox1->setCurrentRow(0);
  ASSERT_EQ(form.ListBox1->currentItem()->text(), "new.xlsx");
  form.cb_Overwrite->setChecked(true);
  dialogs_.answer(true);
  // Rows 2 and 3 of new.xlsx both rewrite NO 1, which ends with row 3's title. GUBUN stays 1 even
  // though both rows are in group 2. Two records made, and LASTNO becomes 3.
  form.Button1Click();
  EXPECT_EQ(dialogs_.messages().mid(0, 5),
            QStringList({"1", "현재 마크데이타의 최고값 1", "3",
                         "test select count(*) as ncnt from BOOKDATA where Upload_filename = 'new.xlsx'", "2"}));
  const Rows rows = db().rows("select NO, TITLE, REGDATE, ISBN_ETC, GUBUN from MARCTEXT");
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0], QStringList({"1", "더 새 제목", "20240607", "x", "1"}));
  EXPECT_EQ(form.StatusPanel0->text(), "Maked   2 ");
  EXPECT_EQ(ReadIni("CATALOG", "LASTNO", "-"), "3");
}

// The overwrite rewrites the login office's records of the ISBN and those of no office; a row whose ISBN
// only another office's record holds fails naming it, and that record stays as it was.
TEST_F(ConversionTest, AnOverwriteKeepsToTheOfficesOwnRecords) {
  // NO 1 belongs to office daon and NO 2 to no office. Running as saebit rewrites only NO 2 and
  // fails row 1, naming daon. Running again as daon rewrites NO 1.
  db().exec("insert into MARCTEXT (NO, ISBN, TITLE, GUBUN, COMPANY) values (1, '9788900000011', '다온 책', '1', 'daon'), "
            "(2, '9788900000022', '옛 책', '1', NULL)");
  add({1, "9788900000011", "새 제목", "1"});
  add({2, "9788900000022", "새 제목", "1"});
  Options o;
  o.overwrite = true;
  o.office = "saebit";
  Result r;
  ConvMarc::Run(db(), Select(Mode::All, kEveryGroup), o, GenTest::Now(), {}, r);
  EXPECT_EQ(db().rows("select NO, TITLE, COMPANY from MARCTEXT order by NO"),
            (Rows{{"1", "다온 책", "daon"}, {"2", "새 제목", ""}}));
  EXPECT_EQ(r.updated, 1);
  ASSERT_EQ(r.failures.size(), 1u);
  EXPECT_EQ(r.failures[0].bno, "1");
  EXPECT_EQ(r.failures[0].reason,
            QStringLiteral("다른 업체의 마크는 수정할 수 없습니다. 아무것도 수정하지 않았습니다: NO 1 (업체 daon)"));
  // The record's own office rewrites it.
  o.office = "daon";
  Result own;
  ConvMarc::Run(db(), Select(Mode::All, kEveryGroup), o, GenTest::Now(), {}, own);
  EXPECT_EQ(db().scalar("select TITLE from MARCTEXT where NO = 1").toString(), "새 제목");
}

// Closes the window when the builder shows the given text, as a user closing it during a run would.
class ClosingDialogs : public ScriptedDialogs {
 public:
  // Held as a QPointer, so no close is attempted once the window has been deleted.
  QPointer<QWidget> window;
  QString trigger;
  // Records the message as usual, then closes the window when the text equals the trigger, in the
  // middle of building the row that showed it.
  void message(const QString& text, const QString& caption) override {
    ScriptedDialogs::message(text, caption);
    if (text == trigger && window) window->close();
  }
};

// Row 2's ISBN_ETC makes the builder show 8900000001 while row 2 is in hand. Closing the window
// there still stores rows 1 and 2, saves LASTNO 2 and reports 2 of 5 rows done.
TEST_F(ConversionTest, ClosingTheWindowStopsAfterTheRowInHand) {
  ClosingDialogs dialogs;
  for (int i = 1; i <= 5; ++i) add({i, QStringLiteral("97889000000%1").arg(i * 11), QStringLiteral("책 %1").arg(i)});
  db().exec("update BOOKDATA set T_020_A_ISBN_ETC = '8900000001|8900000002' where BNO = 2");
  // The form is created with new and watched by a QPointer because closing it is expected to
  // delete it. The deferred-delete events sent at the end must leave the pointer null.
  QPointer<TfrmConvMarc> form = new TfrmConvMarc;
  form->show();
  dialogs.window = form.data();
  dialogs.trigger = "8900000001";
  form->cb_NationGubun->setCurrentIndex(kEveryGroup);
  dialogs.answer(true);
  form->allConvClick(form->allConv);
  // Row 2 was in hand: it is built whole and stored with row 1; the run goes no further.
  EXPECT_EQ(stored(), QStringList({"1/9788900000011/1", "2/9788900000022/1"}));
  EXPECT_EQ(ReadIni("CATALOG", "LASTNO", "-"), "2");
  EXPECT_TRUE(dialogs.lastMessage().contains("창을 닫아 작업을 멈췄습니다. 전체 5건 중 2건을 마쳤습니다.")) << dialogs.lastMessage().toStdString();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());
}

// A zero-interval timer fires whenever the conversion lets events run. Each click inserts through
// Db(), and that insert is either stored or refused with the TransactionGate text. The
// OTHER_ACTIONS count must equal the saved clicks, so no click's insert joined the conversion's
// transaction or was rolled back with it.
TEST_F(ConversionTest, AnotherWindowActingDuringAConversionNeverRunsInsideItsChunks) {
  // While the chunks go in, another window saves again and again; a row the server refuses sends its chunk
  // back row by row. What the other window stored must be exactly what it was told it stored.
  db().exec("create table if not exists OTHER_ACTIONS (id int auto_increment primary key)");
  db().exec("delete from OTHER_ACTIONS");
  QList<QVariantList> rows;
  // Row 2300's 150-digit ISBN is refused, which forces its chunk to be sent again row by row while
  // clicks keep arriving. The other 2499 rows each get a distinct NO.
  for (int i = 1; i <= 2500; ++i)
    rows << QVariantList{i, QStringLiteral("1"), i == 2300 ? QString(150, u'9') : QString::number(9791100000000LL + i),
                         QStringLiteral("책 %1").arg(i), QStringLiteral("upload1.xlsx"), QDate(2024, 6, 1)};
  db().insertRows("BOOKDATA", {"BNO", "T_000_A_TYPE2", "T_020_A_ISBN", "T_245_A_TITLE", "Upload_filename", "DATE_IN"}, rows);
  QWidget other;
  int saved = 0, refused = 0;
  QTimer clicks(&other);
  QObject::connect(&clicks, &QTimer::timeout, &other, [&] {
    const QString e = TestKit::ErrorOf([] { Db().exec(QStringLiteral("insert into OTHER_ACTIONS () values ()")); });
    if (e == "<no error>")
      ++saved;
    else if (e == TransactionGate::foreignStatementText())
      ++refused;
    else
      ADD_FAILURE() << e.toStdString();
  });
  TfrmConvMarc form;
  form.cb_NationGubun->setCurrentIndex(kEveryGroup);
  dialogs_.answer(true);
  clicks.start(0);
  form.allConvClick(form.allConv);
  clicks.stop();
  EXPECT_EQ(db().scalar("select count(*) from MARCTEXT").toInt(), 2499);
  EXPECT_EQ(db().scalar("select count(distinct NO) from MARCTEXT").toInt(), 2499);
  EXPECT_TRUE(form.Edit4->text().contains("실패 1건")) << form.Edit4->text().toStdString();
  EXPECT_GT(saved + refused, 0);
  EXPECT_EQ(db().scalar("select count(*) from OTHER_ACTIONS").toInt(), saved);
  EXPECT_FALSE(TransactionGate::active());
  db().exec("drop table OTHER_ACTIONS");
}

// A skip count of 3 passes over rows 1 to 3, so row 4 becomes NO 1. The progress panel still
// counts the skipped rows, showing 4 of 4.
TEST_F(ConversionTest, SkipCountPassesOverTheFirstRows) {
  for (int i = 1; i <= 4; ++i) add({i, QStringLiteral("97889000000%1").arg(i * 11), QStringLiteral("책 %1").arg(i)});
  TfrmConvMarc form;
  form.cb_NationGubun->setCurrentIndex(kEveryGroup);
  form.Edit5->setText("3");
  dialogs_.answer(true);
  form.allConvClick(form.allConv);
  EXPECT_EQ(stored(), QStringList({"1/9788900000044/1"}));
  EXPECT_EQ(form.StatusPanel1->text(), "Processing 4 of 4 ");
  TestKit::SavePicture(&form, "conv_marc");
}

// The first run fills the status panels, so each failing case must also show them reset. Every
// skip text that is not a number, or is blank, throws its own message before any row is stored.
TEST_F(ConversionTest, ASkipCountThatIsNoNumberStopsBeforeAnyRowAndClearsTheCounts) {
  for (int i = 1; i <= 2; ++i) add({i, QStringLiteral("97889000000%1").arg(i * 11), QStringLiteral("책 %1").arg(i)});
  TfrmConvMarc form;
  form.cb_NationGubun->setCurrentIndex(kEveryGroup);
  dialogs_.answer(true);
  form.allConvClick(form.allConv);
  ASSERT_EQ(form.StatusPanel1->text(), "Processing 2 of 2 ");
  const struct {
    const char* skip;
    QString message;
  } cases[] = {
      {"x", "skip count 칸에는 정수만 넣을 수 있습니다: x"},
      {"3건", "skip count 칸에는 정수만 넣을 수 있습니다: 3건"},
      {" ", "skip count 칸이 비어 있습니다. 숫자를 입력하세요."},
  };
  for (const auto& c : cases) {
    // Deleting MARCTEXT before each case means any record stored by a failing run would show up in
    // stored().
    db().exec("delete from MARCTEXT");
    form.Edit5->setText(c.skip);
    dialogs_.answer(true);
    EXPECT_EQ(TestKit::ErrorOf([&] { form.allConvClick(form.allConv); }), c.message);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(form.Edit4->text(), "작업이 오류로 멈췄습니다.");
    // The counts of the run before do not stand for this one.
    EXPECT_EQ(form.StatusPanel0->text(), "Maked   0 ");
    EXPECT_EQ(form.StatusPanel1->text(), "");
  }
}

}  // namespace
