#pragma once
// Stock rows for the release, stock and payment tests.
#include <QString>
#include <QVariant>

#include "platform/SqlConnection.h"

namespace StockTest {

struct StockSpec {
  QString office = QStringLiteral("ofcA");
  QString isbn = QStringLiteral("9788932917245");
  QString mngcode = QStringLiteral("A-0001");
  int stock = 5;
  QString title = QStringLiteral("어린 왕자");
  QString pubdate = QStringLiteral("2015");
  double price = 0;
  double pricekrw = 9800;
};

// Inserts the stock row; returns its key as a grid shows it.
inline QString AddStock(SqlConnection& db, const StockSpec& s) {
  db.exec(QStringLiteral("insert into VorevAro (mngcode, grade, category, age, isbn, title, author, publisher, pubdate, "
                         " pricekrw, price, stock, mngid, officecode, cover, price_unit, regdate) values (:m, '아동', "
                         " '동화', '7~8', :i, :t, '생텍쥐페리', '열린책들', :pd, :pk, :p, :s, 'user1', :o, 'HC', '', "
                         " '2024-03-01 09:00:00')"),
          {{":m", s.mngcode}, {":i", s.isbn}, {":t", s.title}, {":pd", s.pubdate}, {":pk", s.pricekrw},
           {":p", s.price}, {":s", s.stock}, {":o", s.office}});
  return db.scalar(QStringLiteral("select last_insert_id()")).toString();
}

// One column of one stock row, as text.
inline QString StockValue(SqlConnection& db, const QString& idx, const QString& column) {
  // column comes from the tests' own fixed texts
  return CellText(db.scalar(QStringLiteral("select %1 from VorevAro where idx = :idx").arg(column), {{":idx", idx}}));
}

inline int StockRowCount(SqlConnection& db) {
  return db.scalar(QStringLiteral("select count(*) from VorevAro")).toInt();
}

}  // namespace StockTest
