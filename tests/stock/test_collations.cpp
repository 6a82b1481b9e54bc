// The order desk on a server whose default collation for utf8mb4 is not utf8mb4_general_ci (newer
// MariaDB releases default to another): a table, a procedure parameter or a database that names only
// its character set takes that default there. The contains-searches must still return exactly the rows
// of their plain LIKE, and title changes and line deletes, which the pair tables' triggers follow,
// must still go through.
#include <gtest/gtest.h>
#include <unistd.h>

#include "stock/BaljuProcessMngLogic.h"
#include "stock/EditBookInfoLogic.h"
#include "stock/OrderMngLogic.h"
#include "OrderLinesFixture.h"
#include "StockTestUtil.h"
#include "support/SchemaUnder.h"

using StockTest::AddLine;
using StockTest::LineSpec;

namespace {

// A collation that MariaDB 10.11 has, which orders and matches texts otherwise than
// utf8mb4_general_ci (full-width letters are the letters, "ß" is "ss").
const QString kOther = QStringLiteral("utf8mb4_unicode_ci");

// The lines' texts: what the two collations match differently, and what both match alike.
const char* const kTexts[] = {"ＡＢＣ 그림책", "ABC 그림책", "abc 동화", "àbc 이야기", "Straße 여행",
                              "Strasse 기차", "어린 왕자", "ｓｓ 노래"};
const char* const kTyped[] = {"ABC", "abc", "ＡＢＣ", "àbc", "ss", "ß", "Straße", "그림책", "어린 왕자", "ｓｓ"};

}  // namespace

class CollationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    TestDb::ensure();
    name_ = QStringLiteral("t_coll_%1").arg(::getpid());
    TestDb::atShutdown([] { TestDb::runSql({}, QStringLiteral("drop database if exists %1;").arg(name_).toUtf8()); });
    TestDb::runSql({}, QStringLiteral("drop database if exists %1; create database %1 character set utf8mb4 collate %2;"
                                      " grant all on %1.* to '%3'@'localhost';")
                           .arg(name_, kOther, TestDb::name())
                           .toUtf8());
    TestDb::runSql(name_, TestDb::SchemaUnderDefault(kOther));
  }

  void SetUp() override {
    DbParams p = TestDb::params();
    p.database = name_;
    db_ = std::make_unique<SqlConnection>(QStringLiteral("collations"), p);
    // The connection itself under the other collation, as a client of that server has it.
    db_->exec(QStringLiteral("set collation_connection = ") + kOther);
    db_->exec(QStringLiteral("delete from OrderDetailMng_2"));
    StockTest::LoginAs("ofcA");
    int i = 0;
    for (const char* text : kTexts) {
      LineSpec s;
      s.key = QStringLiteral("od24-0301-1000000%1").arg(i, 2, 10, QLatin1Char('0'));
      s.title = text;
      s.listName = QString(text) + " 목록";
      s.customer = QString(text) + " 학교";
      idx_ << AddLine(*db_, s);
      ++i;
    }
  }

  Rows Plain(const char* column, const QString& typed) {
    Rows keys;
    for (const Row& r : db_->rows(QStringLiteral("select idx from OrderDetailMng_2 where %1 like :t order by idx").arg(column),
                                  {{":t", "%" + typed + "%"}}))
      keys << Row{r.value(0)};
    return keys;
  }

  static Rows Keys(const Rows& rows, int at) {
    Rows keys;
    for (const Row& r : rows) keys << Row{r.value(at)};
    return keys;
  }

  static inline QString name_;
  std::unique_ptr<SqlConnection> db_;
  QStringList idx_;
};

TEST_F(CollationTest, TheTablesAndParametersSayTheirCollation) {
  EXPECT_EQ(db_->rows("select distinct collation_name from information_schema.columns where table_schema = database() "
                      " and collation_name is not null"),
            Rows{{"utf8mb4_general_ci"}});
  EXPECT_EQ(db_->rows("select distinct collation_name from information_schema.parameters where specific_schema = database() "
                      " and collation_name is not null"),
            Rows{{"utf8mb4_general_ci"}});
}

TEST_F(CollationTest, SearchesFindTheRowsOfTheirLike) {
  using BaljuProcess::Criteria;
  const struct {
    const char* column;
    std::function<Rows(const QString&)> search;
  } searches[] = {
      {"odtitle",
       [&](const QString& t) {
         Criteria c;
         c.byTitle = true;
         c.title = t;
         return Keys(BaljuProcess::Search(*db_, LoginContext, c), BaljuProcess::kIdx - BaljuProcess::kIsbn);
       }},
      {"odjumuncom",
       [&](const QString& t) {
         Criteria c;
         c.byCustomer = true;
         c.customer = t;
         return Keys(BaljuProcess::Search(*db_, LoginContext, c), BaljuProcess::kIdx - BaljuProcess::kIsbn);
       }},
      {"odlistname", [&](const QString& t) { return Keys(OrderMng::SearchByListName(*db_, LoginContext, t), OrderMng::kIdx); }},
  };
  int found = 0;
  for (const auto& s : searches)
    for (const char* typed : kTyped) {
      const Rows expected = Plain(s.column, typed);
      EXPECT_EQ(s.search(typed), expected) << s.column << ", typed " << typed;
      found += expected.size();
    }
  EXPECT_GT(found, 0);
}

TEST_F(CollationTest, TitleChangesAndLineDeletesGoThrough) {
  FormEdit::Loaded loaded = StockTest::LoadedNow(*db_, FormEdit::Table::OrderLineBooks, idx_[0]);
  EditBookInfo::Save(*db_, LoginContext, idx_[0], {"ＸＹＺ 그림책", "저자", "출판사", "2015", "9800", "9788932917245"},
                     loaded);
  BaljuProcess::Criteria c;
  c.byTitle = true;
  c.title = "ＸＹＺ";
  EXPECT_EQ(Keys(BaljuProcess::Search(*db_, LoginContext, c), BaljuProcess::kIdx - BaljuProcess::kIsbn),
            Rows{{idx_[0]}});
  QList<FormEdit::RowWrite> line{{StockTest::LoadedNow(*db_, FormEdit::Table::WholeOrderLines, idx_[1]), {}, true}};
  EXPECT_EQ(OrderMng::DeleteLines(*db_, LoginContext, line).deleted, QList<int>{0});
  EXPECT_EQ(db_->scalar("select count(*) from OrderTitleGram where idx = :i", {{":i", idx_[1]}}).toInt(), 0);
  EXPECT_EQ(db_->scalar("select count(*) from OrderDetailMng_2").toInt(), static_cast<int>(std::size(kTexts)) - 1);
}
