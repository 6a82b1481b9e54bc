// The upload and the work bench's search tables: what it inserts and what it writes over reaches the
// pairs, the narrow rows and the number of records in the same batch.
#include <gtest/gtest.h>

#include "MarcTestRecords.h"
#include "app/GlobalVar.h"
#include "marc/import/MarcUploadStore.h"
#include "marc/record/marcP.h"
#include "support/MarcPairs.h"
#include "support/TestDb.h"

using namespace MarcUpload;

namespace {

UploadRow Upload(const QString& isbn, const QString& title, const QString& author) {
  // The title in the record as a file brings it: a "%" of the data is no field end there.
  return {isbn, "1", title, author, "한빛 출판사", "2015",
          MarcTest::Text({"000nam k", "24510$a" + MarcDataToText(title) + "%"})};
}

// The pairs of the first stored record.
Rows Pairs(SqlConnection& db) {
  return db.rows("select col, gram from MarcTextGram where NO = (select min(NO) from MARCTEXT) order by col, gram");
}

}  // namespace

TEST(UploadPairs, InsertsAndOverwritesKeepThePairs) {
  SqlConnection& db = TestDb::ensure();
  TestDb::truncate({"MARCTEXT"});
  TestDb::LoginAs("ofcA", "3", "kim");
  const QDate today(2024, 3, 5);
  ASSERT_TRUE(UploadRecords(db, LoginContext, {Upload("9788901234564", "어린 왕자", "가"), Upload("9788932917245", "a_b 50%", "Kim")},
                            false, today)
                  .complete());
  EXPECT_EQ(Pairs(db), (Rows{{"1", "어린"}, {"1", "왕자"}, {"3", "출판"}, {"3", "판사"}, {"3", "한빛"}}));
  EXPECT_EQ(MarcPairs::Disagreement(db), "");

  // Written over: the pairs of the old texts go, those of the new come.
  ASSERT_TRUE(UploadRecords(db, LoginContext, {Upload("8901234564", "바다 이야기", "홍길동")}, true, today).complete());
  EXPECT_EQ(Pairs(db),
            (Rows{{"1", "바다"}, {"1", "야기"}, {"1", "이야"}, {"2", "길동"}, {"2", "홍길"}, {"3", "출판"}, {"3", "판사"}, {"3", "한빛"}}));
  EXPECT_EQ(MarcPairs::Disagreement(db), "");
  TestDb::truncate({"MARCTEXT"});
  EXPECT_EQ(MarcPairs::Disagreement(db), "");
}
