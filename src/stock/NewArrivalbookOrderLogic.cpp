#include "stock/NewArrivalbookOrderLogic.h"

#include <QVariant>

#include "app/GlobalVar.h"
#include "common/Unit4.h"
#include "platform/AppError.h"
#include "platform/SheetReader.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"
#include "stock/StockCommon.h"

namespace NewArrivalbookOrder {

const QStringList& Titles() {
  static const QStringList t = {QStringLiteral("연번"), QStringLiteral("ISBN"), QStringLiteral("서명"),
                                QStringLiteral("저자"), QStringLiteral("출판사"), QStringLiteral("출판일"),
                                QStringLiteral("가격"), QStringLiteral("수량")};
  return t;
}

const QStringList& DeliveringOffices() {
  static const QStringList o = {QStringLiteral("다온서가")};
  return o;
}

qint64 LineAmount(const QStringList& line) {
  return qint64(StrToInt(line.value(kPrice))) * StrToInt(line.value(kAmount));
}

QString FormatTotal(qint64 total) { return FormatThousands(QString::number(total)); }

void ReadOrderSheet(const QString& fileName, Rows& lines, qint64& total,
                    const std::function<void(int, int, qint64)>& onLine) {
  lines.clear();
  total = 0;
  SheetReader sheet(fileName);
  const int last = sheet.lastRowIn(1, kColumnCount) - 1;  // sheet rows 2.. are lines 1..
  for (int r = 1; r <= last; ++r) {
    QStringList line;
    for (int c = 0; c < kColumnCount; ++c) line << sheet.cell(r + 1, c + 1);  // sheet columns count from 1
    lines << line;
    total += LineAmount(line);
    if (onLine) onLine(r, last, total);
  }
}

namespace {
int IntOrZero(const QString& text) {
  const QString t = Trim(text);
  return t.isEmpty() ? 0 : StrToInt(t);
}
}  // namespace

QString SendOrder(SqlConnection& db, const TLoginContext& login, const Rows& lines, const QString& deliveringOffice,
                  const QDateTime& now, const std::function<void(int)>& onLine) {
  const QString orderNo = Stock::IssueClockNumber(db, Stock::ClockNumber::NewBookOrder, now);
  const QDateTime regdate = now;
  Stock::InTransaction(db, [&] {
    int done = 0;
    for (const QStringList& line : lines) {
      db.exec(QStringLiteral("insert into BookOrder (orderno, isbn, title, author, pub, pubdate, price, orderamount, "
                             "orderofficecode, nappumofficecode, status, regdate ) values (:ORDERNO, :ISBN, :TITLE, "
                             ":AUTHOR, :PUB, :PUBDATE, :PRICE, :ORDERAMOUNT, :ORDEROFFICECODE, :NAPPUMOFFICECODE, "
                             ":STATUS, :REGDATE)"),
              {{QStringLiteral(":ORDERNO"), orderNo},
               {QStringLiteral(":ISBN"), BindText(line.value(kIsbn))},
               {QStringLiteral(":TITLE"), BindText(Trim(line.value(kTitle)).left(200))},
               {QStringLiteral(":AUTHOR"), BindText(Trim(line.value(kAuthor)).left(100))},
               {QStringLiteral(":PUB"), BindText(Trim(line.value(kPub)).left(50))},
               {QStringLiteral(":PUBDATE"), BindText(Trim(line.value(kPubdate)).left(8))},
               {QStringLiteral(":PRICE"), IntOrZero(line.value(kPrice))},
               {QStringLiteral(":ORDERAMOUNT"), IntOrZero(line.value(kAmount))},
               {QStringLiteral(":ORDEROFFICECODE"), BindText(login.OfficeCode)},
               {QStringLiteral(":NAPPUMOFFICECODE"), BindText(deliveringOffice)},
               {QStringLiteral(":STATUS"), QStringLiteral("주문")},
               {QStringLiteral(":REGDATE"), regdate}});
      if (onLine) onLine(++done);
    }
  });
  return orderNo;
}

}  // namespace NewArrivalbookOrder
