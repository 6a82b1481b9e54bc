// The batch conversion and the work bench's search tables: the records it inserts and those it writes
// over reach the pairs, the narrow rows and the number of records.
#include <gtest/gtest.h>

#include <QFile>

#include "GenTestUtil.h"
#include "app/GlobalVar.h"
#include "marc/generate/ConvMarcLogic.h"
#include "support/MarcPairs.h"
#include "support/TestDb.h"
#include "support/TestKit.h"

using namespace ConvMarc;

namespace {

// Inserts one BOOKDATA row with a fixed type, author, publisher, year, upload file and entry date;
// only the number, ISBN and title vary between calls.
void AddBook(SqlConnection& db, int bno, const QString& isbn, const QString& title) {
  db.exec("insert into BOOKDATA (BNO, T_000_A_TYPE2, T_020_A_ISBN, T_245_A_TITLE, T_245_D_AUTH, T_260_B_PUBLICATION, "
          "T_260_C_PUBYEAR, Upload_filename, DATE_IN) values (:bno, '1', :isbn, :title, '홍길동 지음', '한빛', '2020', "
          "'a.xlsx', '2024-06-01')",
          {{":bno", bno}, {":isbn", isbn}, {":title", title}});
}

}  // namespace

TEST(ConversionPairs, InsertsAndOverwritesKeepThePairs) {
  SqlConnection& db = TestDb::ensure();
  TestDb::truncate({"BOOKDATA", "MARCTEXT"});
  TestDb::LoginAs(QStringLiteral("haneul"));
  // Removes the file at IniPath() so no file from an earlier run is read by this one.
  QFile::remove(IniPath());
  TestKit::ScopedClock clock(GenTest::Now());
  AddBook(db, 1, "9788900000011", "어린 왕자");
  // This title holds "_" and "%", so the pair check below also covers data with those signs.
  AddBook(db, 2, "9788900000028", "a_b 50% 할인");
  Selection s;
  s.mode = Mode::All;
  s.group = kEveryGroup;
  Result r;
  ConvMarc::Run(db, s, {}, GenTest::Now(), {}, r);
  ASSERT_EQ(r.inserted, 2);
  // Record 1's title "어린 왕자" must leave exactly one gram "왕자" in column 1, joined to its MARCTEXT
  // row by NO.
  EXPECT_EQ(db.scalar("select count(*) from MarcTextGram G join MARCTEXT M on M.NO = G.NO "
                      "where M.ISBN = '9788900000011' and G.col = 1 and G.gram = '왕자'").toInt(), 1);
  EXPECT_EQ(MarcPairs::Disagreement(db), "");

  // Retitling record 1 and converting again with overwrite must remove the old gram: both records
  // count in made(), and no "왕자" row is left in column 1.
  db.exec("update BOOKDATA set T_245_A_TITLE = '바다 이야기' where BNO = 1");
  Options o;
  o.overwrite = true;
  Result again;
  ConvMarc::Run(db, s, o, GenTest::Now(), {}, again);
  ASSERT_EQ(again.made(), 2);
  EXPECT_EQ(db.scalar("select count(*) from MarcTextGram where col = 1 and gram = '왕자'").toInt(), 0);
  EXPECT_EQ(MarcPairs::Disagreement(db), "");
  // Empties both tables so later tests start without these records.
  TestDb::truncate({"BOOKDATA", "MARCTEXT"});
}
