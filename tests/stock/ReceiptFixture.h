#pragma once
// Stock rows and line states for the receipt tests.
#include <QString>
#include <QVariant>

#include "platform/SqlConnection.h"

namespace StockTest {

// Inserts a stock row of the office; returns its key.
inline QString AddStock(SqlConnection& db, const QString& office, const QString& isbn, int stock,
                        const QString& number) {
  db.exec(QStringLiteral("insert into VorevAro (mngcode, isbn, title, stock, officecode) "
                         " values (:m, :i, '재고도서', :s, :o)"),
          {{":m", number}, {":i", isbn}, {":s", stock}, {":o", office}});
  return db.scalar(QStringLiteral("select last_insert_id()")).toString();
}

inline int StockOf(SqlConnection& db, const QString& stockIdx) {
  return db.scalar(QStringLiteral("select stock from VorevAro where idx = :i"), {{":i", stockIdx}}).toInt();
}

}  // namespace StockTest
