#pragma once
// Order lines for the purchase and processing tests, inserted as the order registration leaves them.
#include <QString>
#include <QVariant>

#include "platform/SqlConnection.h"

namespace StockTest {

struct LineSpec {
  QString key = QStringLiteral("od24-0301-100000000");
  QString office = QStringLiteral("ofcA");
  QString isbn = QStringLiteral("9788932917245");
  QString title = QStringLiteral("어린 왕자");
  QString customer = QStringLiteral("하늘초등학교");
  QString supplier = QStringLiteral("인터파크");
  QString listName = QStringLiteral("봄 주문");
  QString regdate = QStringLiteral("2024-03-01 10:00:00");
  double price = 0;
};

// Inserts the line; returns its key as a grid shows it.
inline QString AddLine(SqlConnection& db, const LineSpec& s) {
  db.exec(QStringLiteral(
              "insert into OrderDetailMng_2 (odkey, odlistname, odregdate, odisbn, odjumuncom, odbaljucom, odtitle, "
              " odauthor, odpub, odpubdate, odprice, odprice_won, odamount, odid, odofficecode) values (:k, :l, :r, "
              " :i, :c, :s, :t, '저자', '출판사', '2015', :p, 9800, 1, 'user1', :o)"),
          {{":k", s.key}, {":l", s.listName}, {":r", s.regdate}, {":i", s.isbn}, {":c", s.customer},
           {":s", s.supplier}, {":t", s.title}, {":p", s.price}, {":o", s.office}});
  return db.scalar(QStringLiteral("select last_insert_id()")).toString();
}

// One column of one line, as text (NULL: an invalid QVariant's empty text, told apart by IsNull).
inline QVariant LineValue(SqlConnection& db, const QString& idx, const QString& column) {
  // column comes from the tests' own fixed texts
  return db.scalar(QStringLiteral("select %1 from OrderDetailMng_2 where idx = :idx").arg(column), {{":idx", idx}});
}

}  // namespace StockTest
