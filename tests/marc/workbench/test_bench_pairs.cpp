// The detail search's words through the records' pair tables: the same rows and the same number as the
// plain LIKE over MARCTEXT, for every kind of text and typed word, after every writer's inserts, updates
// and deletes; and the tables filled anew by scripts/db.sh rebuild after a dump was restored, which
// loads the records without their triggers.
#include <unistd.h>

#include "BenchTestUtil.h"
#include "FakeRecordRows.h"
#include "marc/editor/MarcEditStore.h"
#include "marc/record/marcP.h"
#include "marc/workbench/BenchApply.h"
#include "marc/workbench/BenchSearch.h"
#include "support/DbScript.h"
#include "support/MarcPairs.h"
#include "support/SchemaUnder.h"

using namespace Bench;
using namespace BenchTest;

namespace {

// Korean, Latin in both cases, digits, one character, blanks, the server's wildcards and its escape.
const QStringList kTexts = {"어린 왕자",   "어린이 과학 사전", "Harry Potter", "HARRY'S 100 Tips", "2024 연감",
                            "1984",        "가",               "나 너",        "50% 할인 안내",    "a_b 모음",
                            "a b c",       "ＡＢＣ 전각",      "역사\\책",     "왕자와 거지",      "",
                            "  앞뒤 빈칸 "};
const QStringList kTyped = {"어린",  "어린 왕", "왕자", "HARRY", "rry",  "100",    "20",    "가",   "1",   "50%", "50% 할",
                            "a_b",   "a_",      "_b",   "%",     "a%c",  "b c",    "ＡＢ",  "abc",  "\\",  "사\\책",
                            "역사\\", "빈칸",    "앞뒤 빈", "없는 말", "과학 사전", "ab", "n__r"};

class PairTest : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    // The offices whose records these are, as in a real database: the upgrade has no record without its
    // office to name.
    TestDb::truncate({"FOLIOARK_USER"});
    db().exec("insert into FOLIOARK_USER (NO, OFFICECODE, OFFICEDEPT) values (1, 'ofcA', 'A'), (2, 'ofcB', 'B')");
  }
  // Record i: its title text i, author text i+1 and publisher text i+2, a date of its own (some shared).
  void storeAll() {
    for (int i = 0; i < kTexts.size(); ++i) storeRow(i + 1, i);
  }
  void storeRow(qint64 no, int i) { storeRowOn(db(), no, i); }
  static void storeRowOn(SqlConnection& db, qint64 no, int i) {
    const int n = int(kTexts.size());
    db.exec("insert into MARCTEXT (NO, ISBN, TITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE, GUBUN, MARCFILE, COMPANY) "
              "values (:no, '', :t, :a, :p, :y, :reg, '1', :m, 'ofcA')",
              {{":no", no},
               {":t", kTexts[i]},
               {":a", kTexts[(i + 1) % n]},
               {":p", kTexts[(i + 2) % n]},
               {":y", QString(i % 2 ? "2015" : "2020")},
               {":reg", QStringLiteral("202401%1").arg(10 + i / 3)},
               {":m", Record("", kTexts[i]).toUtf8()}});
  }

  // The keys a plain LIKE finds on the column, newest first, and their number.
  std::pair<QStringList, qint64> plain(const DetailQuery& q) { return plainOn(db(), q); }
  static std::pair<QStringList, qint64> plainOn(SqlConnection& db, const DetailQuery& q) {
    QString w;
    Binds b;
    auto like = [&](const QString& value, const char* column) {
      if (value.isEmpty()) return;
      const QString name = QStringLiteral(":%1").arg(QLatin1String(column));
      w += QStringLiteral(" and %1 like %2").arg(QLatin1String(column), name);
      b.emplace_back(name, "%" + value + "%");
    };
    like(q.title, "TITLE");
    like(q.author, "AUTHOR");
    like(q.publisher, "PUBLISHER");
    if (!q.year.isEmpty()) {
      w += " and PUBYEAR = :y";
      b.emplace_back(":y", q.year);
    }
    if (!q.dateFrom.isEmpty()) {
      w += " and REGDATE >= :f";
      b.emplace_back(":f", q.dateFrom);
    }
    if (!q.dateTo.isEmpty()) {
      w += " and REGDATE <= :to";
      b.emplace_back(":to", q.dateTo);
    }
    QStringList keys;
    for (const Row& r : db.rows("select NO from MARCTEXT where 1=1" + w + " order by REGDATE desc, NO desc limit 50", b))
      keys << r.value(0);
    return {keys, db.scalar("select count(*) from MARCTEXT where 1=1" + w, b).toLongLong()};
  }
  std::pair<QStringList, qint64> searched(const DetailQuery& q) { return searchedOn(db(), q); }
  static std::pair<QStringList, qint64> searchedOn(SqlConnection& db, const DetailQuery& q) {
    QStringList keys;
    for (const QStringList& r : DetailRows(db, q, CountMatches(db, q))) keys << r.value(kSno);
    return {keys, CountMatches(db, q)};
  }
  // Every typed word as title, author and publisher, alone and with a year and a date.
  void expectSameAsPlainLike(const char* when) { expectSameAsPlainLikeOn(db(), when); }
  static void expectSameAsPlainLikeOn(SqlConnection& db, const char* when) {
    for (const QString& t : kTyped) {
      const DetailQuery qs[] = {{{}, t, {}, {}, {}, {}, {}},
                                {{}, {}, t, {}, {}, {}, {}},
                                {{}, {}, {}, t, {}, {}, {}},
                                {{}, t, {}, {}, "2015", "20240112", {}},
                                {{}, t, {}, {}, {}, "20240111", "20240113"},
                                {{}, t, "어린", {}, {}, {}, {}}};
      for (const DetailQuery& q : qs)
        EXPECT_EQ(searchedOn(db, q), plainOn(db, q)) << when << ": " << q.description().toStdString();
    }
    EXPECT_EQ(CountAllRecords(db), db.scalar("select count(*) from MARCTEXT").toLongLong()) << when;
    EXPECT_EQ(MarcPairs::Disagreement(db), "") << when;
  }
  QStringList titled(const QString& word) { return searched({{}, word, {}, {}, {}, {}, {}}).first; }
};

}  // namespace

TEST_F(PairTest, TheTablesHoldThePairsWithoutBlanksOfEachColumn) {
  storeRow(1, 0);  // 어린 왕자 / 어린이 과학 사전 / Harry Potter
  EXPECT_EQ(db().rows("select col, gram from MarcTextGram where NO = 1 order by col, gram"),
            (Rows{{"1", "어린"}, {"1", "왕자"}, {"2", "과학"}, {"2", "린이"}, {"2", "사전"}, {"2", "어린"},
                  {"3", "ar"}, {"3", "er"}, {"3", "Ha"}, {"3", "ot"}, {"3", "Po"}, {"3", "rr"}, {"3", "ry"}, {"3", "te"}, {"3", "tt"}}));
  EXPECT_EQ(CountAllRecords(db()), 1);
}

TEST_F(PairTest, WordsFindTheRowsOfThePlainLikeAfterEveryWriter) {
  storeAll();
  expectSameAsPlainLike("stored");

  // The apply step: a new record, then the same record changed.
  FakeRecordRows rows;
  const int r = rows.addRecord(Record("9788936434120", "소년이 온다", "한강"));
  ApplyResult a = ApplyRecord(db(), LoginContext, rows, r, rows.record(r), true, false, kNow);
  ASSERT_EQ(a.outcome, ApplyResult::Inserted);
  EXPECT_EQ(titled("소년"), QStringList({QString::number(a.no)}));
  // The title's "%" is data: asked about, and kept so.
  dialogs_.answer(true);
  a = ApplyRecord(db(), LoginContext, rows, r, Record("9788936434120", "바다 이야기 50%", "한강"), true, false, kNow);
  ASSERT_EQ(a.outcome, ApplyResult::Updated);
  EXPECT_EQ(titled("소년"), QStringList());
  EXPECT_EQ(titled("바다 이야"), QStringList({QString::number(a.no)}));
  expectSameAsPlainLike("apply");

  // The editor: a new record, then every row of its ISBN written over.
  MarcEdit::NewRecordRow e = MarcEdit::NewRecordRowOf(Record("9788901234567", "어린 왕자의 별", "생텍쥐페리"), MarcEdit::kKormarc);
  const qint64 no = MarcEdit::InsertNewRecord(db(), LoginContext, e, kNow);
  EXPECT_TRUE(titled("왕자의").contains(QString::number(no)));
  e = MarcEdit::NewRecordRowOf(Record("9788901234567", "Harry 와 a_b", "가"), MarcEdit::kKormarc);
  MarcEdit::ReplaceRecordsOfIsbn(db(), LoginContext, e, MarcEdit::RecordsOfIsbn(db(), LoginContext, e.isbn), kNow);
  EXPECT_EQ(titled("왕자의"), QStringList());
  expectSameAsPlainLike("editor");

  // Any other write of the table: texts changed in place (case only, blanks only), keys changed, deletes.
  db().exec("update MARCTEXT set TITLE = 'harry potter' where TITLE = 'Harry Potter'");
  db().exec("update MARCTEXT set AUTHOR = '어린왕자' where AUTHOR = '어린 왕자'");
  db().exec("update MARCTEXT set NO = NO + 1000 where TITLE = '1984'");
  db().exec("update MARCTEXT set REGDATE = '20240112' where TITLE in ('가', 'a b c')");
  db().exec("update MARCTEXT set REGDATE = null where TITLE = 'a_b 모음'");
  db().exec("delete from MARCTEXT where TITLE in ('왕자와 거지', '2024 연감')");
  expectSameAsPlainLike("updates and deletes");
  db().exec("delete from MARCTEXT");
  EXPECT_EQ(CountAllRecords(db()), 0);
  EXPECT_EQ(db().scalar("select count(*) from MarcTextGram").toInt(), 0);
  EXPECT_EQ(db().scalar("select count(*) from MarcTextFind").toInt(), 0);
}

// Two stations write records at once: one inside a transaction it then rolls back, one in its own
// statements meanwhile, which wait for nothing of the other's (its count and pairs are rows of their own).
// What the rolled-back station wrote leaves no pair and no count behind; what the other wrote stays whole.
// A word many records hold: its newest are taken from its pairs by the dates they carry, and a word of
// one pair is counted on its pairs alone; both give the rows and the number of the plain LIKE, also
// after the records' dates and texts changed.
TEST_F(PairTest, ManyMatchesGiveTheRowsAndTheNumberOfThePlainLike) {
  // Titles that hold the word, hold its pairs apart, or hold neither; dates and years spread and shared.
  db().exec("insert into MARCTEXT (NO, ISBN, TITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE, GUBUN, MARCFILE, COMPANY) "
            "select seq, '', elt(1 + seq % 6, concat('공룡 나라 ', seq), '공 룡의 숲', '아기공룡이 온다', '공룡이', "
            "'룡공 나라', concat('큰 공룡', seq % 7)), elt(1 + seq % 4, '김공룡', '이나라', '공룡 박사', '나'), "
            "'공룡출판', if(seq % 3, '2020', '2015'), concat('2024', lpad(1 + seq % 12, 2, '0'), lpad(1 + seq % 28, 2, '0')), "
            "'1', '', 'ofcA' from seq_1_to_1500");
  const QStringList typed = {"공룡", "공룡이", "룡이", "공룡 나", "나라", "룡공", "아기공룡이 온다", "공%나라"};
  auto expectSame = [&](const char* when) {
    for (const QString& t : typed) {
      const DetailQuery qs[] = {{{}, t, {}, {}, {}, {}, {}},
                                {{}, t, {}, {}, {}, "20240301", "20240630"},
                                {{}, t, {}, {}, "2015", {}, {}},
                                {{}, t, "공룡", {}, {}, {}, {}},
                                {{}, t, "나", {}, {}, "20240101", {}},
                                {{}, {}, t, {}, {}, {}, "20240315"},
                                {{}, {}, {}, t, {}, {}, {}}};
      for (const DetailQuery& q : qs) {
        const auto expected = plain(q);
        EXPECT_EQ(searched(q), expected) << when << ": " << q.description().toStdString() << " (" << expected.second
                                         << " matches)";
      }
    }
    EXPECT_EQ(MarcPairs::Disagreement(db()), "") << when;
  };
  ASSERT_GE(plain({{}, "공룡", {}, {}, {}, {}, {}}).second, 600);
  expectSame("stored");

  db().exec("update MARCTEXT set REGDATE = '20241231' where NO % 50 = 1");
  db().exec("update MARCTEXT set TITLE = '공 룡', REGDATE = '20250101' where NO % 60 = 2");
  db().exec("update MARCTEXT set REGDATE = null where NO % 70 = 3");
  db().exec("delete from MARCTEXT where NO % 9 = 0");
  expectSame("dates and texts changed, records deleted");
}

TEST_F(PairTest, TwoStationsWritingAtOnceLeaveThePairsOfWhatWasKept) {
  storeAll();
  SqlConnection station2(QStringLiteral("station2"), TestDb::params());
  station2.transaction();
  storeRowOn(station2, 200, 0);
  station2.exec("update MARCTEXT set TITLE = '바다 이야기' where NO = 2");
  storeRowOn(db(), 201, 1);
  db().exec("delete from MARCTEXT where NO = 4");
  station2.rollback();
  expectSameAsPlainLike("one station rolled back beside the other");
  EXPECT_EQ(titled("바다 이야"), QStringList());
  EXPECT_EQ(CountAllRecords(db()), kTexts.size());

  station2.transaction();
  storeRowOn(station2, 202, 2);
  storeRowOn(db(), 203, 3);
  station2.commit();
  expectSameAsPlainLike("both stations kept");
  EXPECT_EQ(CountAllRecords(db()), kTexts.size() + 2);
}

// A station changes five titles inside a transaction of its own (as the MARC import's overwrite and the
// batch conversion do, a chunk a transaction); meanwhile another station stores an unrelated record. The
// other station's insert does not wait for the first to end: it goes through while that transaction is
// still open, under a lock wait of one second (a wait would end it with error 1205 instead).
TEST_F(PairTest, AStationChangingTitlesLetsAnotherStationsInsertThrough) {
  storeAll();
  SqlConnection station2(QStringLiteral("station2"), TestDb::params());
  station2.exec("set session innodb_lock_wait_timeout = 1");
  const auto insertWhileOpen = [&](qint64 no) {
    db().transaction();
    for (int i = 0; i < 5; ++i)
      db().exec("update MARCTEXT set TITLE = :t where NO = :no", {{":t", QStringLiteral("바다 노래 %1").arg(i)}, {":no", i + 1}});
    QString said;
    try {
      station2.exec("insert into MARCTEXT (NO, TITLE, AUTHOR, PUBLISHER, REGDATE, COMPANY) "
                    "values (:no, '어린왕자 이야기', 'Potter Harry', '새출판', '20240301', 'ofcB')",
                    {{":no", no}});
    } catch (const AppError& e) {
      said = e.message();
    }
    db().rollback();
    return said;
  };
  EXPECT_EQ(insertWhileOpen(300), "");
  expectSameAsPlainLike("a title changed and rolled back beside another station's insert");
  EXPECT_EQ(titled("어린왕"), QStringList({"300"}));

  // A database whose triggers still look up pairs holding a blank: scripts/db.sh upgrade brings them up to
  // date. (Whether the earlier look-ups make an insert wait depends on what the server has purged yet, so
  // what is compared is the procedure the upgrade leaves, not a wait.)
  if (qEnvironmentVariableIsEmpty("FOLIOARK_DB_DIR")) GTEST_SKIP() << "run through ./test.sh";
  const auto removal = [] { return TestDb::DumpRoutines(); };
  const QByteArray shipped = removal();
  ASSERT_TRUE(shipped.contains("MarcTextGramsRemove")) << shipped.toStdString();
  TestDb::runSql(TestDb::name(),
                 "CREATE OR REPLACE PROCEDURE MarcTextGramsRemove(p_col TINYINT, p_no BIGINT, "
                 "p_text VARCHAR(2000) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci) "
                 "DELETE G FROM MarcGramPos P JOIN MarcTextGram G ON G.col = p_col AND G.gram = SUBSTRING(p_text, P.n, 2) "
                 "AND G.NO = p_no WHERE P.n < CHAR_LENGTH(p_text);\n");
  ASSERT_NE(removal(), shipped);
  EXPECT_EQ(TestDb::DbScript("upgrade"), "");
  EXPECT_EQ(removal(), shipped);
  EXPECT_EQ(insertWhileOpen(305), "");
  expectSameAsPlainLike("upgraded");
}

TEST_F(PairTest, RestoredRecordsAreFoundAgainAfterTheRebuild) {
  if (qEnvironmentVariableIsEmpty("FOLIOARK_DB_DIR")) GTEST_SKIP() << "run through ./test.sh";
  storeAll();
  const Rows pairs = db().rows("select col, gram, NO from MarcTextGram order by col, gram, NO");

  // The morning's backup; the day's work; the backup restored.
  const QByteArray backup = TestDb::DumpTable("MARCTEXT");
  ASSERT_TRUE(backup.contains("어린 왕자"));
  db().exec("update MARCTEXT set TITLE = '바다 이야기' where NO = 1");
  db().exec("delete from MARCTEXT where NO = 2");
  storeRow(100, 3);
  TestDb::runSql(TestDb::name(), backup);
  ASSERT_EQ(db().scalar("select count(*) from MARCTEXT").toInt(), kTexts.size());

  // The plain LIKE finds the restored title; the search, reading the pairs of the day's work, does not.
  EXPECT_EQ(titled("어린 왕"), QStringList());
  EXPECT_NE(MarcPairs::Disagreement(db()), "");
  EXPECT_TRUE(TestDb::DbScript("upgrade").contains("the work bench's search tables disagree")) << "upgrade";

  EXPECT_TRUE(TestDb::DbScript("rebuild").contains("hold the pairs and the number of its records"));
  EXPECT_EQ(db().rows("select col, gram, NO from MarcTextGram order by col, gram, NO"), pairs);
  expectSameAsPlainLike("rebuilt");
  EXPECT_EQ(TestDb::DbScript("upgrade"), "");
  // The triggers came back with the table.
  db().exec("update MARCTEXT set TITLE = '바다 이야기' where NO = 1");
  EXPECT_EQ(titled("바다"), QStringList({"1"}));

  // A rebuild stopped after it emptied the tables, and one stopped halfway through the fill: until it
  // is run again the search reads the records as before and misses none.
  auto expectPlainWhileStopped = [&](const char* when) {
    for (const QString& t : kTyped)
      for (const DetailQuery& q : {DetailQuery{{}, t, {}, {}, {}, {}, {}}, DetailQuery{{}, {}, t, {}, {}, {}, {}},
                                   DetailQuery{{}, {}, {}, t, {}, {}, {}}})
        EXPECT_EQ(searched(q), plain(q)) << when << ": " << q.description().toStdString();
    EXPECT_EQ(CountAllRecords(db()), db().scalar("select count(*) from MARCTEXT").toLongLong()) << when;
  };
  db().exec("delete from MarcGramFill");
  db().exec("insert into MarcGramFill (what) values ('rebuild')");
  db().exec("truncate table MarcTextGram");
  db().exec("truncate table MarcTextFind");
  expectPlainWhileStopped("rebuild stopped after emptying");
  TestDb::DbScript("rebuild");
  expectSameAsPlainLike("rebuilt again");

  // A rebuild stopped after the titles were filled goes on with the rest, and leaves the titles be.
  db().exec("insert into MarcTextGram (col, gram, NO) values (1, '유령', 1)");
  db().exec("delete from MarcTextGram where col = 2");
  db().exec("delete from MarcGramFill where what in ('authors', 'publishers', 'count')");
  db().exec("update MarcTextCount set n = n + 7");
  db().exec("insert into MarcGramFill (what) values ('rebuild')");
  expectPlainWhileStopped("rebuild stopped after the titles");
  TestDb::DbScript("rebuild");
  EXPECT_EQ(db().scalar("select count(*) from MarcTextGram where gram = '유령'").toInt(), 1);
  db().exec("delete from MarcTextGram where gram = '유령'");
  expectSameAsPlainLike("rebuild resumed");
  EXPECT_EQ(db().rows("select what from MarcGramFill order by what"),
            (Rows{{"authors"}, {"count"}, {"isbnkeys"}, {"isokeys"}, {"publishers"}, {"rows"}, {"titles"}}));
}

// On a server whose default collation for utf8mb4 is another (newer MariaDB releases; 10.11 has
// utf8mb4_unicode_ci, which matches full-width letters and "ß" otherwise), with a connection under that
// collation, the words find the rows of the plain LIKE, and the triggers go through.
TEST_F(PairTest, WordsFindTheRowsOfThePlainLikeUnderAnotherDefaultCollation) {
  const QString other = QStringLiteral("utf8mb4_unicode_ci");
  const QString name = QStringLiteral("t_marc_coll_%1").arg(::getpid());
  TestDb::runSql({}, QStringLiteral("drop database if exists %1; create database %1 character set utf8mb4 collate %2;"
                                    " grant all on %1.* to '%3'@'localhost';")
                         .arg(name, other, TestDb::name())
                         .toUtf8());
  TestDb::runSql(name, TestDb::SchemaUnderDefault(other));
  {
    DbParams p = TestDb::params();
    p.database = name;
    SqlConnection c(QStringLiteral("marc_collations"), p);
    c.exec(QStringLiteral("set collation_connection = ") + other);
    for (int i = 0; i < kTexts.size(); ++i) storeRowOn(c, i + 1, i);
    c.exec("insert into MARCTEXT (NO, TITLE, AUTHOR, PUBLISHER, REGDATE) values (100, 'Straße ＡＢＣ', 'ß', 'ｓｓ', '20240301')");
    expectSameAsPlainLikeOn(c, "another default");
    EXPECT_EQ(searchedOn(c, {{}, "Straße", {}, {}, {}, {}, {}}).first, QStringList({"100"}));
    EXPECT_EQ(searchedOn(c, {{}, "Strasse", {}, {}, {}, {}, {}}).first, QStringList());
    c.exec("update MARCTEXT set TITLE = 'Strasse abc' where NO = 100");
    c.exec("delete from MARCTEXT where NO = 1");
    expectSameAsPlainLikeOn(c, "another default, after an update and a delete");
  }
  TestDb::runSql({}, QStringLiteral("drop database if exists %1;").arg(name).toUtf8());
}

// A database whose pairs were made before they carried their record's work date: scripts/db.sh upgrade
// dates them, and the search reads the records as before until it has.
TEST_F(PairTest, UpgradeDatesPairsMadeBeforeTheyCarriedTheWorkDate) {
  if (qEnvironmentVariableIsEmpty("FOLIOARK_DB_DIR")) GTEST_SKIP() << "run through ./test.sh";
  storeAll();
  const Rows pairs = db().rows("select col, gram, NO from MarcTextGram order by col, gram, NO");
  db().exec("drop trigger MARCTEXT_grams_insert");
  db().exec("drop trigger MARCTEXT_grams_update");
  db().exec("alter table MarcTextGram drop column REGDATE");
  EXPECT_EQ(TestDb::DbScript("upgrade"), "");
  EXPECT_EQ(db().rows("select col, gram, NO from MarcTextGram order by col, gram, NO"), pairs);
  EXPECT_EQ(db().rows("select what from MarcGramFill order by what"),
            (Rows{{"authors"}, {"count"}, {"isbnkeys"}, {"isokeys"}, {"publishers"}, {"rows"}, {"titles"}}));
  expectSameAsPlainLike("dated at the upgrade");
  db().exec("update MARCTEXT set REGDATE = '20240301' where NO = 1");
  expectSameAsPlainLike("dated, then written");

  // Pairs whose dates a restore left behind are told of, and the rebuild dates them again.
  db().exec("update MarcTextGram set REGDATE = '19990101' where NO = 1");
  EXPECT_TRUE(TestDb::DbScript("upgrade").contains("title pairs of a sample with another work date 2"));
  TestDb::DbScript("rebuild");
  expectSameAsPlainLike("rebuilt after the dates were lost");
}

// A database made before the search tables: scripts/db.sh upgrade makes them and fills them from the
// records stored meanwhile, and the triggers keep them from then on.
TEST_F(PairTest, UpgradeFillsTheTablesForRecordsStoredBeforeThem) {
  if (qEnvironmentVariableIsEmpty("FOLIOARK_DB_DIR")) GTEST_SKIP() << "run through ./test.sh";
  db().exec("drop trigger MARCTEXT_grams_insert");
  db().exec("drop trigger MARCTEXT_grams_update");
  db().exec("drop trigger MARCTEXT_grams_delete");
  db().exec("drop table MarcTextGram, MarcTextFind, MarcTextCount, MarcGramPos, MarcGramFill");
  storeAll();
  EXPECT_EQ(TestDb::DbScript("upgrade"), "");
  expectSameAsPlainLike("upgraded");
  EXPECT_EQ(db().rows("select conn, n from MarcTextCount"), (Rows{{"0", QString::number(kTexts.size())}}));
  db().exec("update MARCTEXT set TITLE = '바다 이야기' where NO = 1");
  db().exec("delete from MARCTEXT where NO = 2");
  expectSameAsPlainLike("upgraded, then written");
}

// A database made before the records kept their ISBN's key: scripts/db.sh upgrade adds the column and makes
// the key of every record stored meanwhile, so the ISBN searches find them under any form of their book, and
// the triggers keep it from then on. Keys made otherwise (a restore, a writer past the triggers) are told of,
// and the rebuild makes them again.
TEST_F(PairTest, UpgradeAndRebuildMakeTheIsbnKeysOfRecordsStoredWithoutThem) {
  if (qEnvironmentVariableIsEmpty("FOLIOARK_DB_DIR")) GTEST_SKIP() << "run through ./test.sh";
  db().exec("drop trigger MARCTEXT_isbnkey_insert");
  db().exec("drop trigger MARCTEXT_isbnkey_update");
  db().exec("alter table MARCTEXT drop index idx_marctext_isbnkey, drop column ISBNKEY");
  db().exec("delete from MarcGramFill where what = 'isbnkeys'");
  Store(1, "9788936433871 03810", "열쇠", "ofcA");
  Store(2, "0460010212 (pbk.)", "The rainbow", "ofcA");
  EXPECT_EQ(TestDb::DbScript("upgrade"), "");
  EXPECT_EQ(db().rows("select NO, ISBNKEY from MARCTEXT order by NO"), (Rows{{"1", "9788936433871"}, {"2", "0460010212"}}));
  IsbnChunkSearch search(db(), false);
  const QList<QStringList> found = search.rows({"8936433873", "9780460010214"});
  EXPECT_EQ(found.value(0).value(kSno), "1");
  EXPECT_EQ(found.value(1).value(kSno), "2");
  db().exec("update MARCTEXT set ISBN = '979-11-6254-064-0' where NO = 1");
  EXPECT_EQ(db().scalar("select ISBNKEY from MARCTEXT where NO = 1").toString(), "9791162540640");

  db().exec("drop trigger MARCTEXT_isbnkey_update");
  db().exec("update MARCTEXT set ISBNKEY = '1'");
  EXPECT_TRUE(TestDb::DbScript("upgrade").contains("ISBN keys of a sample made otherwise than from their ISBN 2"));
  TestDb::DbScript("rebuild");
  EXPECT_EQ(db().rows("select NO, ISBNKEY from MARCTEXT order by NO"), (Rows{{"1", "9791162540640"}, {"2", "0460010212"}}));
  EXPECT_EQ(MarcPairs::Disagreement(db()), "");
  EXPECT_EQ(TestDb::DbScript("upgrade"), "");
}

// A database made before the ISO record table and its search rows kept their ISBN's key: scripts/db.sh upgrade
// adds the columns and makes the key of every row stored meanwhile (an earlier version stored the held row's
// ISBN as written), so the ISO table's search finds them under any form of their book, and the triggers keep the
// keys from then on, whoever writes. Keys made otherwise are told of, and the rebuild makes them again.
TEST_F(PairTest, UpgradeAndRebuildMakeTheIsbnKeysOfTheIsoRecords) {
  if (qEnvironmentVariableIsEmpty("FOLIOARK_DB_DIR")) GTEST_SKIP() << "run through ./test.sh";
  for (const char* table : {"MARCFILE", "MARCSCH"}) {
    db().exec(QStringLiteral("drop trigger %1_isbnkey_insert").arg(QLatin1String(table)));
    db().exec(QStringLiteral("drop trigger %1_isbnkey_update").arg(QLatin1String(table)));
    db().exec(QStringLiteral("alter table %1 drop index idx_%2_isbnkey, drop column ISBNKEY")
                  .arg(QLatin1String(table), QString::fromLatin1(table).toLower()));
  }
  db().exec("delete from MarcGramFill where what = 'isokeys'");
  const auto store = [this](int no, const QString& isbn) {
    db().exec("insert into MARCFILE (no, isbn, gubun, regdate, marcfile) values (:no, :isbn, '1', '20240101', :m)",
              {{":no", no}, {":isbn", isbn}, {":m", TMARC(Record(isbn, "열쇠")).MarcStr().toUtf8()}});
    db().exec("insert into MARCSCH (NO, ISBN, TITLE) values (:no, :isbn, '열쇠')", {{":no", no}, {":isbn", isbn}});
  };
  store(1, "9788936433871 03810");
  store(2, "0-460-01021-2 (PBK.)");
  EXPECT_EQ(TestDb::DbScript("upgrade"), "");
  const Rows keyed = {{"1", "9788936433871"}, {"2", "0460010212"}};
  EXPECT_EQ(db().rows("select no, ISBNKEY from MARCFILE order by no"), keyed);
  EXPECT_EQ(db().rows("select NO, ISBNKEY from MARCSCH order by NO"), keyed);
  EXPECT_EQ(IsoTableRows(db(), {"8936433873", {}, {}, {}, {}, {}, {}}).value(0).value(kSno), "1");
  EXPECT_EQ(IsoTableRows(db(), {"9780460010214", {}, {}, {}, {}, {}, {}}).value(0).value(kSno), "2");
  db().exec("update MARCFILE set isbn = '979-11-6254-064-0' where no = 1");
  db().exec("update MARCSCH set ISBN = '979-11-6254-064-0' where NO = 1");
  store(3, "ISBN 978-89-364-3387-1");
  EXPECT_EQ(db().rows("select no, ISBNKEY from MARCFILE order by no"),
            (Rows{{"1", "9791162540640"}, {"2", "0460010212"}, {"3", "9788936433871"}}));
  EXPECT_EQ(MarcPairs::Disagreement(db()), "");

  db().exec("drop trigger MARCSCH_isbnkey_update");
  db().exec("update MARCSCH set ISBNKEY = '1'");
  EXPECT_TRUE(TestDb::DbScript("upgrade").contains(
      "keys: the ISBN keys of MARCSCH disagree with its ISBNs (of a sample, 3 made otherwise than from their ISBN)"));
  TestDb::DbScript("rebuild");
  EXPECT_EQ(db().rows("select NO, ISBNKEY from MARCSCH order by NO"),
            (Rows{{"1", "9791162540640"}, {"2", "0460010212"}, {"3", "9788936433871"}}));
  EXPECT_EQ(MarcPairs::Disagreement(db()), "");
  EXPECT_EQ(TestDb::DbScript("upgrade"), "");
}
