#pragma once
// Stock rows and line states for the receipt tests.
#include <QString>
#include <QVariant>

#include "platform/SqlConnection.h"
#include "StockBookFixture.h"

namespace StockTest {

// Inserts a stock row of the office; returns its key.
inline QString AddStock(SqlConnection& db, const QString& office, const QString& isbn, int stock,
                        const QString& number) {
  StockSpec s;
  s.office = office;
  s.isbn = isbn;
  s.stock = stock;
  s.mngcode = number;
  s.title = QStringLiteral("재고도서");
  return AddStock(db, s);
}

inline int StockOf(SqlConnection& db, const QString& stockIdx) {
  return db.scalar(QStringLiteral("select stock from VorevAro where idx = :i"), {{":i", stockIdx}}).toInt();
}

}  // namespace StockTest
