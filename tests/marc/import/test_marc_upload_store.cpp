// The MARC import and the database: the upload into MARCTEXT with its duplicate handling, the duplicate
// check, the parked grid in MARCTEMP and the rewrite of MARCFILE.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <thread>

#include "MarcTestRecords.h"
#include "app/GlobalVar.h"
#include "marc/import/MarcUploadGrid.h"
#include "marc/import/MarcUploadStore.h"
#include "platform/AppError.h"
#include "support/TestDb.h"
#include "support/TestKit.h"

using namespace MarcUpload;

namespace {

const QDate kToday(2024, 3, 5);

UploadRow MakeRow(const QString& isbn, const QString& title, const QString& gubun = "1") {
  return {isbn, gubun, title, "  저자 ", "출판사", " 2015 ", MarcTest::Text({"000nam k", "24510$a" + title + "%"})};
}

class MarcUploadStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = &TestDb::ensure();
    TestDb::truncate({"MARCTEXT", "MARCTEMP", "MARCFILE"});
    TestDb::LoginAs("ofcA", "3", "kim");
  }
  SqlConnection& db() { return *db_; }
  int Count(const QString& where = "1=1") {
    return db().scalar("select count(*) from MARCTEXT where " + where).toInt();
  }
  void Store(qint64 no, const QString& isbn, const QString& company, const QString& title = "옛 서명") {
    db().exec("insert into MARCTEXT (NO, ISBN, TITLE, GUBUN, REGDATE, COMPANY, MARCFILE) values "
              "(:no, :isbn, :title, '9', '20200101', :company, 'old')",
              {{":no", no}, {":isbn", isbn}, {":title", title}, {":company", company}});
  }
  SqlConnection* db_ = nullptr;
};

}  // namespace

TEST_F(MarcUploadStoreTest, InsertsNumberFromTheLargestKeyWithThirteenDigitIsbns) {
  Store(41, "9780000000002", "ofcB");
  const UploadResult r = UploadRecords(
      db(), LoginContext,
      {MakeRow("8901234564", " Harry Potter: the [1st] book "), MakeRow("8901234564", "둘째"), MakeRow("89ABCDEFGH", "셋째"),
       MakeRow("12345", "넷째"), MakeRow("", "다섯째")},
      false, kToday);
  EXPECT_TRUE(r.complete()) << r.error.toStdString();
  EXPECT_EQ(r.inserted, 5);
  EXPECT_EQ(r.done, 5);
  QSqlQuery q = db().query("select NO, ISBN, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE, GUBUN, MARCFILE, "
                           "COMPANY, EDITDATE from MARCTEXT where NO > 41 order by NO");
  struct Expect {
    qint64 no;
    QString isbn;
  } expect[] = {{42, "9788901234564"}, {43, "9788901234564"}, {44, ""}, {45, ""}, {46, ""}};
  for (const Expect& e : expect) {
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("NO").toLongLong(), e.no);
    EXPECT_EQ(q.value("ISBN").toString(), e.isbn) << e.no;
    EXPECT_EQ(q.value("AUTHOR").toString(), "저자");
    EXPECT_EQ(q.value("PUBLISHER").toString(), "출판사");
    EXPECT_EQ(q.value("PUBYEAR").toString(), "2015");
    EXPECT_EQ(q.value("REGDATE").toString(), "20240305");
    EXPECT_EQ(q.value("GUBUN").toString(), "1");
    EXPECT_EQ(q.value("COMPANY").toString(), "ofcA");
    EXPECT_TRUE(q.value("EDITDATE").isNull());
  }
  EXPECT_EQ(Count("ISBN = '0'"), 0);  // a twin that cannot be formed is never stored
  QSqlQuery f = db().query("select TITLE, ITITLE, MARCFILE from MARCTEXT where NO = 42");
  ASSERT_TRUE(f.next());
  EXPECT_EQ(f.value(0).toString(), "Harry Potter: the [1st] book");
  EXPECT_EQ(f.value(1).toString(), "HARRYPOTTERTHE1STBOOK");
  EXPECT_EQ(f.value(2).toByteArray(), MarcTest::Text({"000nam k", "24510$a Harry Potter: the [1st] book %"}).toUtf8());
}

TEST_F(MarcUploadStoreTest, LongTextsAreCutToTheirColumns) {
  UploadRow row = MakeRow("8901234564", QString(450, u'가'));
  row.author = QString(120, u'나');
  row.publisher = QString(120, u'다');
  ASSERT_TRUE(UploadRecords(db(), LoginContext, {row}, false, kToday).complete());
  QSqlQuery q = db().query("select TITLE, ITITLE, AUTHOR, PUBLISHER from MARCTEXT");
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString().size(), 400);
  EXPECT_EQ(q.value(1).toString().size(), 400);
  EXPECT_EQ(q.value(2).toString().size(), 100);
  EXPECT_EQ(q.value(3).toString().size(), 100);
}

TEST_F(MarcUploadStoreTest, OverwriteUpdatesOwnRowsAndCountsOtherOfficesDuplicates) {
  Store(10, "9788901234564", "ofcA");  // own office, 13-digit form
  Store(11, "8901234564", "ofcA");     // own office, 10-digit form
  Store(12, "9788932917245", "ofcB");  // another office only
  Store(13, "9788901234564", "ofcB");  // another office's copy of the first
  Store(14, "ABC-1", "ofcA");          // no ISBN: a row of it is no key to look up by
  const UploadResult r = UploadRecords(
      db(), LoginContext,
      {MakeRow("8901234564", "새 서명", "2"), MakeRow("9788932917245", "남의 책"), MakeRow("abc-1", "기타 번호"), MakeRow("9791162540640", "새 책")},
      true, kToday);
  EXPECT_TRUE(r.complete()) << r.error.toStdString();
  EXPECT_EQ(r.updated, 1);
  EXPECT_EQ(r.skipped, 1);
  EXPECT_EQ(r.inserted, 2);
  EXPECT_EQ(r.done, 4);
  // Both forms of the own office's rows: new title data and record; NO, GUBUN and COMPANY stay.
  QSqlQuery q = db().query("select NO, TITLE, GUBUN, REGDATE, COMPANY from MARCTEXT order by NO");
  struct Expect {
    qint64 no;
    QString title, gubun, regdate, company;
  } expect[] = {{10, "새 서명", "9", "20240305", "ofcA"},   {11, "새 서명", "9", "20240305", "ofcA"},
                {12, "옛 서명", "9", "20200101", "ofcB"},   {13, "옛 서명", "9", "20200101", "ofcB"},
                {14, "옛 서명", "9", "20200101", "ofcA"},   {15, "기타 번호", "1", "20240305", "ofcA"},
                {16, "새 책", "1", "20240305", "ofcA"}};
  for (const Expect& e : expect) {
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), e.no);
    EXPECT_EQ(q.value(1).toString(), e.title) << e.no;
    EXPECT_EQ(q.value(2).toString(), e.gubun) << e.no;
    EXPECT_EQ(q.value(3).toString(), e.regdate) << e.no;
    EXPECT_EQ(q.value(4).toString(), e.company) << e.no;
  }
  EXPECT_FALSE(q.next());
}

// The maker's office, too, overwrites only its own records (and those of no office): other offices' stay.
TEST_F(MarcUploadStoreTest, MakersOfficeOverwritesOnlyItsOwnRows) {
  Store(1, "9788901234564", "ofcA");
  Store(2, "9788901234564", "ofcB");
  TestDb::LoginAs(kMakerOffice, "9", "admin");
  UploadResult r = UploadRecords(db(), LoginContext, {MakeRow("9788901234564", "본사 수정")}, true, kToday);
  EXPECT_EQ(r.updated, 0);
  EXPECT_EQ(r.skipped, 1);
  EXPECT_EQ(Count("TITLE = '본사 수정'"), 0);
  db().exec("update MARCTEXT set COMPANY = NULL where NO = 2");
  r = UploadRecords(db(), LoginContext, {MakeRow("9788901234564", "본사 수정")}, true, kToday);
  EXPECT_EQ(r.updated, 1);
  EXPECT_EQ(Count("TITLE = '본사 수정'"), 1);
  EXPECT_EQ(Count(), 2);
}

TEST_F(MarcUploadStoreTest, DuplicatesWithinOneUploadOverwriteTheRowJustStored) {
  for (int batch : {500, 1}) {
    TestDb::truncate({"MARCTEXT"});
    const UploadResult r = UploadRecords(
        db(), LoginContext,
        {MakeRow("8901234564", "처음"), MakeRow("9788901234564", "나중"), MakeRow("8932917248", "다른 책")}, true, kToday, {}, batch);
    EXPECT_EQ(r.inserted, 2) << batch;
    EXPECT_EQ(r.updated, 1) << batch;
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(db().scalar("select TITLE from MARCTEXT where NO = 1").toString(), "나중") << batch;
  }
}

TEST_F(MarcUploadStoreTest, AFailingRowEndsTheUploadAndKeepsTheBatchesBefore) {
  std::vector<UploadRow> rows{MakeRow("8901234564", "하나"), MakeRow("8932917248", "둘"), MakeRow("9791162540640", "셋"),
                              MakeRow("9788932917245", "넷")};
  rows[2].gubun = QString(300, u'x');  // wider than GUBUN: the server refuses the row
  int calls = 0;
  const UploadResult r = UploadRecords(db(), LoginContext, rows, false, kToday, [&](int) { return ++calls > 0; }, 2);
  EXPECT_FALSE(r.complete());
  EXPECT_FALSE(r.error.isEmpty());
  EXPECT_TRUE(r.failure);
  EXPECT_EQ(r.done, 2);
  EXPECT_EQ(r.inserted, 2);
  EXPECT_EQ(r.failedAt, 2);
  EXPECT_TRUE(r.failedRowKnown);
  EXPECT_EQ(FailureDetail(r, 7), "7번째 행에서 멈췄습니다 (그 앞의 2건은 저장됨)");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(db().scalar("select max(NO) from MARCTEXT").toInt(), 2);
  try {
    std::rethrow_exception(r.failure);
  } catch (const SqlError&) {
  } catch (...) {
    ADD_FAILURE() << "not a database error";
  }
}

TEST_F(MarcUploadStoreTest, TheFailingRowOfAMultiRowInsertIsNamed) {
  // Inside one batch of 300 new rows, with and without overwrite; row 201 of the batch (upload row 501).
  // The rows of its batch before it go in one by one.
  for (bool overwrite : {false, true}) {
    TestDb::truncate({"MARCTEXT"});
    std::vector<UploadRow> rows;
    for (int i = 0; i < 600; ++i) rows.push_back(MakeRow(QString::number(9791100000000LL + i), QString::number(i)));
    rows[500].gubun = QString(300, u'x');
    const UploadResult r = UploadRecords(db(), LoginContext, rows, overwrite, kToday, {}, 300);
    EXPECT_EQ(r.failedAt, 500) << overwrite;
    EXPECT_TRUE(r.failedRowKnown);
    EXPECT_EQ(r.done, 500);
    EXPECT_EQ(r.inserted, 500);
    EXPECT_EQ(Count(), 500);
    EXPECT_EQ(db().scalar("select count(distinct ISBN) from MARCTEXT").toInt(), 500);
  }
}

TEST_F(MarcUploadStoreTest, TwoStationsOverwritingTheSameRecordsStoreEachOnce) {
  std::vector<UploadRow> rows;
  for (int i = 0; i < 300; ++i) rows.push_back(MakeRow(QString::number(9791100000000LL + i), QString::number(i)));
  // The test holds the key lock while both stations start, so that both reach it before either stores.
  const QString lock = "folioark_key_marctext";
  ASSERT_EQ(db().scalar("select get_lock(:n, 10)", {{":n", lock}}).toInt(), 1);
  const TLoginContext login = LoginContext;
  UploadResult results[2];
  std::thread stations[2];
  for (int s = 0; s < 2; ++s)
    stations[s] = std::thread([&, s] {
      SqlConnection c(QStringLiteral("station%1").arg(s), TestDb::params());
      results[s] = UploadRecords(c, login, rows, true, kToday, {}, 100);
    });
  TestDb::waitForLockWaiters(db(), 2);
  db().scalar("select release_lock(:n)", {{":n", lock}});
  for (std::thread& s : stations) s.join();
  for (const UploadResult& r : results) EXPECT_TRUE(r.complete()) << r.error.toStdString();
  EXPECT_EQ(results[0].inserted + results[1].inserted, 300);
  EXPECT_EQ(results[0].updated + results[1].updated, 300);
  EXPECT_EQ(Count(), 300);
  EXPECT_EQ(db().scalar("select count(distinct ISBN) from MARCTEXT").toInt(), 300);
}

TEST_F(MarcUploadStoreTest, ProgressFalseStopsAfterTheBatch) {
  std::vector<UploadRow> rows;
  for (int i = 0; i < 5; ++i) rows.push_back(MakeRow(QString(), QString::number(i)));
  const UploadResult r = UploadRecords(db(), LoginContext, rows, false, kToday, [](int) { return false; }, 2);
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(r.done, 2);
  EXPECT_EQ(Count(), 2);
}

TEST_F(MarcUploadStoreTest, StoredIsbnsMatchEitherFormOfAnyOffice) {
  Store(1, "9788901234564", "ofcB");
  Store(2, "", "ofcA");
  Store(3, "0", "ofcA");
  Store(4, "8932917248", "ofcA");  // an ISBN-10, as the work bench stored some
  Store(5, "9791090636071", "ofcA");
  Store(6, "9788937462", "ofcA");  // ten digits cut from a longer number
  Store(7, "9781118008188", "ofcA");
  Store(8, "9788936434267", "ofcA");
  const QStringList isbns{"8901234564", " 9788901234564", "978-89-329-1724-5", "", "89ABCDEFGH", "89-01234-56-4 (pbk.)",
                          "1090636075", "9788937462097", "0", "1118008189", "9791118008187", "893643426X"};
  const SameRow::Found found =
      StoredRecords(db(), static_cast<int>(isbns.size()), [&isbns](int i) { return RowKeys{isbns[i], {}, {}, {}, {}}; });
  std::vector<bool> stored;
  for (SameRow::Match m : found.match) stored.push_back(m == SameRow::Match::ByKey);
  // A 979-10 ISBN has no ten-digit twin: the computed one names another book. A ten-character key never
  // finds a longer number that begins with it, nor a longer one a cut of itself. Ten digits beginning "11"
  // name a 978 book, never a 979-11 one; a check character that is wrong names no book at all.
  EXPECT_EQ(stored, (std::vector<bool>{true, true, true, false, false, true, false, false, false, true, false, false}));
  // Without ISBN and title a row cannot be looked for.
  EXPECT_EQ(found.unfindable, (QList<int>{3, 4, 8}));
}

// What the upload's question and its batches find stored: by the ISBN the row is stored under or its twin,
// whoever stored it; a row without ISBN by its title key, author, publisher and year, which a sort of its
// fields or an added note leaves as they are; nothing for a row without ISBN and title.
TEST_F(MarcUploadStoreTest, StoredRecordsAreFoundByIsbnOrByTitleAuthorPublisherAndYear) {
  Store(1, "013699900X", "ofcB");
  db().exec("insert into MARCTEXT (NO, ISBN, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR, COMPANY, MARCFILE) values "
            "(2, '', 'Poems', 'POEMS', 'An Author', 'Pub', '2001', 'ofcB', 'x'), "
            "(3, '', '봄: 시집', '봄시집', '김 시인', '', '', 'ofcA', 'x'), "
            "(4, '', 'Poems', 'POEMS', 'Another', 'Pub', '2001', 'ofcA', 'x')");
  const struct {
    RowKeys keys;
    SameRow::Match match;
  } rows[] = {
      {{"9780136999003", "Any", "", "", ""}, SameRow::Match::ByKey},
      {{"", " Poems ", "An Author", "Pub", "2001"}, SameRow::Match::BySecond},
      {{"", "poems", "an author", "pub", "2001"}, SameRow::Match::BySecond},  // as the table compares
      {{"", "봄 : 시집", "김 시인", "", ""}, SameRow::Match::BySecond},      // the title key, not the title
      {{"", "Poems", "An Author", "Pub", "2002"}, SameRow::Match::New},      // another year is another edition
      {{"9780000000002", "Poems", "An Author", "Pub", "2001"}, SameRow::Match::New},  // found by its ISBN only
      {{"", "", "An Author", "", ""}, SameRow::Match::Unfindable},
  };
  const SameRow::Found found = StoredRecords(db(), static_cast<int>(std::size(rows)), [&](int i) { return rows[i].keys; });
  for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(found.match[i], rows[i].match) << i;
  EXPECT_EQ(found.count[1], 1);
}

// Two stations that both found nothing stored and upload the same records, the clerk having chosen to store
// only what is not stored: the second finds at its batches what the first stored meanwhile, and skips it.
TEST_F(MarcUploadStoreTest, TwoStationsStoringOnlyWhatIsNotStoredStoreEachRecordOnce) {
  std::vector<UploadRow> rows;
  for (int i = 0; i < 300; ++i) {
    UploadRow r = MakeRow(i % 3 ? QString::number(9791100000000LL + i) : QString(), QStringLiteral("서명 %1").arg(i));
    if (i % 3 == 1) r.isbn = QStringLiteral("979-11-0000-%1-0").arg(i, 3, 10, QLatin1Char('0'));  // written with hyphens
    rows.push_back(r);
  }
  const QString lock = "folioark_key_marctext";
  ASSERT_EQ(db().scalar("select get_lock(:n, 10)", {{":n", lock}}).toInt(), 1);
  const TLoginContext login = LoginContext;
  UploadResult results[2];
  std::thread stations[2];
  for (int s = 0; s < 2; ++s)
    stations[s] = std::thread([&, s] {
      SqlConnection c(QStringLiteral("station%1").arg(s), TestDb::params());
      results[s] = UploadRecords(c, login, rows, false, kToday, {}, 100, true);
    });
  TestDb::waitForLockWaiters(db(), 2);
  db().scalar("select release_lock(:n)", {{":n", lock}});
  for (std::thread& s : stations) s.join();
  for (const UploadResult& r : results) EXPECT_TRUE(r.complete()) << r.error.toStdString();
  EXPECT_EQ(results[0].inserted + results[1].inserted, 300);
  EXPECT_EQ(results[0].skipped + results[1].skipped, 300);
  EXPECT_EQ(Count(), 300);
  EXPECT_EQ(db().scalar("select count(distinct MARCFILE) from MARCTEXT").toInt(), 300);
  // Without the choice, every row goes in again: the clerk asked for it.
  const UploadResult again = UploadRecords(db(), login, rows, false, kToday, {}, 100, false);
  EXPECT_EQ(again.inserted, 300);
}

TEST_F(MarcUploadStoreTest, ParkedGridReplacesOnlyTheImportRowsOfTheUser) {
  db().exec("insert into MARCTEMP (SNO, NUM, ISBN, MARCFILE, REGDATE, USERID, OFFICECODE, LISTNAME, LISTNUM) values "
            "(7, 1, '8901234567', 'list', '20240101', 'kim', 'ofcA', '목록', 1), "
            "(8, 2, '8932917248', 'list', '20240101', 'kim', 'ofcA', '목록2', 2), "
            "(null, null, null, null, null, 'lee', null, null, null)");
  db().exec("update MARCTEMP set NO = 1, TITLE = '남의 것' where USERID = 'lee'");
  auto gridRow = [](const QString& no, const QString& isbn) {
    QStringList r(kColumnCount);
    r[kNo] = no;
    r[kIsbn] = isbn;
    r[kTitle] = " 서명 " + no;
    r[kRawMarc] = "000nam k\r\n";
    r[kFileLen] = "10";
    r[kRegNum] = "EM1";
    return r;
  };
  SaveTempGrid(db(), LoginContext, {gridRow("1", "a"), gridRow("2", "b"), gridRow("3", "c")}, kToday);
  SaveTempGrid(db(), LoginContext, {gridRow("2", "x"), gridRow("1", "y")}, kToday);
  const Rows back = LoadTempGrid(db(), LoginContext);
  ASSERT_EQ(back.size(), 2);
  EXPECT_EQ(back[0], QStringList({"1", "y", "", " 서명 1", "", "", "", "000nam k\r\n", "10", "", "", "", "", "", ""}));
  EXPECT_EQ(back[1][1], "x");
  EXPECT_EQ(db().scalar("select count(*) from MARCTEMP where USERID = 'kim' and LISTNUM is not null").toInt(), 2);
  EXPECT_EQ(db().scalar("select REGDATE from MARCTEMP where USERID = 'kim' and NO = 1").toString(), "20240305");
  EXPECT_EQ(db().scalar("select count(*) from MARCTEMP where USERID = 'lee'").toInt(), 1);

  // A row number that is no number changes nothing.
  EXPECT_EQ(TestKit::ErrorOf([&] { SaveTempGrid(db(), LoginContext, {gridRow("1", "z"), gridRow("삼", "w")}, kToday); }),
            "2행 번호 칸에는 정수만 넣을 수 있습니다: 삼");
  EXPECT_EQ(LoadTempGrid(db(), LoginContext).size(), 2);

  TestDb::LoginAs("ofcA", "3", " park ");
  EXPECT_TRUE(LoadTempGrid(db(), LoginContext).isEmpty());
  EXPECT_TRUE(GridHasData({gridRow("1", "a")}));
  EXPECT_FALSE(GridHasData({QStringList({"", "1", "", ""})}));
}

TEST_F(MarcUploadStoreTest, MarcFileRowsBecomeIsoAndABadRowStopsTheRun) {
  const QString text = MarcTest::Text(MarcTest::KoreanLines());
  db().exec("insert into MARCFILE (no, isbn, gubun, regdate, marcfile) values (1, 'a', '', '20240101', :m1), "
            "(2, 'b', '', '20240101', :m2), (3, 'c', '', '20240101', '00050nam  22000xx k 4500xxxxxxxxxxxxxxxxxxxxxxxxxx'), (4, 'd', '3', '', :m1)",
            {{":m1", text.toUtf8()}, {":m2", MarcTest::IsoChars(MarcTest::EnglishLines()).toUtf8()}});
  EXPECT_EQ(CountConvertRows(db(), ""), 3);
  int seen = 0;
  try {
    ConvertMarcFileRows(db(), "", [&](int k) { return (seen = k) > 0; });
    FAIL() << "no error";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), "no 3: 레코드를 읽을 수 없어 변환을 멈췄습니다.");
  }
  EXPECT_EQ(seen, 2);
  auto stored = [&](int no) {
    return QString::fromUtf8(db().scalar("select marcfile from MARCFILE where no = :n", {{":n", no}}).toByteArray());
  };
  EXPECT_EQ(stored(1), MarcTest::IsoChars(MarcTest::KoreanLines()));
  EXPECT_EQ(stored(2), MarcTest::IsoChars(MarcTest::EnglishLines()));
  EXPECT_EQ(stored(3), "00050nam  22000xx k 4500xxxxxxxxxxxxxxxxxxxxxxxxxx");
  EXPECT_EQ(stored(4), text);
}
