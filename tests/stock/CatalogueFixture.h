/*
 * Builds catalogue test data: CleanCatalogue empties the book and category tables and hands back
 * the test connection, then AddBook and AddCategory insert rows on it. A BookSpec's defaults
 * describe one complete book, so a test sets only the fields it checks.
 */
#pragma once
// Rows of the new-book catalogue for the catalogue view, the publisher stock and upload tests.
#include <QString>

#include "platform/SqlConnection.h"
#include "support/TestDb.h"

namespace StockTest {

struct BookSpec {
  QString isbn = QStringLiteral("9788932917245");
  QString title = QStringLiteral("어린 왕자");
  QString author = QStringLiteral("생텍쥐페리");
  QString pub = QStringLiteral("열린책들");
  QString pubdate = QStringLiteral("20240301");
  int price = 9800;
  int amount = 1;
  QString status;
  QString office = QStringLiteral("ofcA");
  QString regdate = QStringLiteral("2024-03-01 09:00:00");
  QString category1, category2, category3;
};

// An empty catalogue and category table.
inline SqlConnection& CleanCatalogue() {
  SqlConnection& db = TestDb::ensure();
  // Both tables are emptied so rows left by earlier tests cannot show up in a view or count.
  TestDb::truncate({"BookMng", "BookMng_category"});
  return db;
}

// Inserts the catalogue row; returns its key as a grid shows it.
inline QString AddBook(SqlConnection& db, const BookSpec& s) {
  // The intro and index texts are the title plus a fixed suffix, and every row is registered by
  // user1.
  db.exec(QStringLiteral("insert into BookMng (category1, category2, category3, isbn, title, author, pub, pubdate, "
                         "price, amount, bookintro, bookindex, id, officecode, regdate, status) values (:c1, :c2, :c3, "
                         ":i, :t, :a, :p, :pd, :pr, :am, :intro, :idx, 'user1', :o, :rd, :st)"),
          {{":c1", s.category1},
           {":c2", s.category2},
           {":c3", s.category3},
           {":i", s.isbn},
           {":t", s.title},
           {":a", s.author},
           {":p", s.pub},
           {":pd", s.pubdate},
           {":pr", s.price},
           {":am", s.amount},
           {":intro", s.title + QStringLiteral(" 소개")},
           {":idx", s.title + QStringLiteral(" 목차")},
           {":o", s.office},
           {":rd", s.regdate},
           {":st", BindText(s.status)}});
  // last_insert_id() is per connection, so it must follow the insert on the same db to return this
  // row's key.
  return db.scalar(QStringLiteral("select last_insert_id()")).toString();
}

inline void AddCategory(SqlConnection& db, const QString& c1, const QString& c2, const QString& c3) {
  db.exec(QStringLiteral("insert into BookMng_category (category1, category2, category3) values (:a, :b, :c)"),
          {{":a", c1}, {":b", c2}, {":c", c3}});
}

}  // namespace StockTest
