#include "stock/RegBaljucomLogic.h"

#include <QSqlQuery>

#include "platform/AppError.h"
#include "app/GlobalVar.h"
#include "platform/SqlConnection.h"
#include "stock/StockCommon.h"
#include "platform/TextUtil.h"

namespace RegBaljucom {

namespace {
const QString kCashPrefix = QStringLiteral("현매_");

Binds Values(const Supplier& s) {
  return {{QStringLiteral(":BALJUCOM"), Stock::Text(s.baljucom)},
          {QStringLiteral(":CHECKCACHEBUY"), Stock::Text(s.cashBuy ? QStringLiteral("y") : QString())},
          {QStringLiteral(":TEL"), Stock::Text(s.tel)},
          {QStringLiteral(":FAX"), Stock::Text(s.fax)},
          {QStringLiteral(":OPERATOR"), Stock::Text(s.operatorName)},
          {QStringLiteral(":EMAIL"), Stock::Text(s.email)},
          {QStringLiteral(":BANKNUMBER"), Stock::Text(s.banknumber)},
          {QStringLiteral(":COMMENT"), Stock::Text(s.comment)},
          {QStringLiteral(":DISCOUNTPERCENT"), Stock::Text(s.discountpercent)}};
}
}  // namespace

const QStringList& Titles() {
  static const QStringList t{QStringLiteral("NO"),     QStringLiteral("거래처(발주처)"), QStringLiteral("현매"),
                             QStringLiteral("담당자"), QStringLiteral("전화"),           QStringLiteral("팩스"),
                             QStringLiteral("이메일"), QStringLiteral("계좌번호"),       QStringLiteral("코멘트"),
                             QStringLiteral("할인률")};
  return t;
}

std::vector<QStringList> LoadSuppliers(SqlConnection& db) {
  Binds b;
  const QString office = Stock::OfficeCondition(Stock::OfficeScope::Scoped, QStringLiteral("officecode"), b);
  QSqlQuery q = db.query(QStringLiteral("select no, baljucom, checkcachebuy, tel, fax, operator, email, banknumber, "
                                        "comment,discountpercent from BALJUCOM where 1=1 ") + office,
                         b);
  std::vector<QStringList> rows;
  while (q.next()) {
    auto v = [&q](const char* f) { return q.value(QString::fromLatin1(f)).toString(); };
    rows.push_back({v("no"), v("baljucom"), v("checkcachebuy"), v("operator"), v("tel"), v("fax"), v("email"),
                    v("banknumber"), v("comment"), v("discountpercent")});
  }
  return rows;
}

void UpdateSupplier(SqlConnection& db, const QString& noText, const Supplier& s) {
  Stock::InTransaction(db, [&] {
    Binds b = Values(s);
    const int no = StrToInt(Trim(noText));
    b.emplace_back(QStringLiteral(":NO"), no);
    db.execOne(QStringLiteral("update BALJUCOM set baljucom=:BALJUCOM, checkcachebuy=:CHECKCACHEBUY, tel=:TEL,"
                              " fax=:FAX, operator=:OPERATOR, email=:EMAIL, banknumber=:BANKNUMBER, comment=:COMMENT,"
                              " discountpercent=:DISCOUNTPERCENT where no = :NO "),
               b, QStringLiteral("NO %1: 거래처가 없습니다.").arg(no));
  });
}

qint64 AddSupplier(SqlConnection& db, const Supplier& s) {
  qint64 no = 0;
  Stock::InTransaction(db, [&] {
    Binds b = Values(s);
    b.emplace_back(QStringLiteral(":OFFICECODE"), Stock::Text(LoginContext.OfficeCode));
    QSqlQuery q = db.query(
        QStringLiteral("insert into BALJUCOM ( baljucom, checkcachebuy, tel, fax, operator, email, banknumber, "
                       "comment,discountpercent,officecode) values (:BALJUCOM, :CHECKCACHEBUY, :TEL, :FAX, :OPERATOR, "
                       ":EMAIL, :BANKNUMBER, :COMMENT,:DISCOUNTPERCENT, :OFFICECODE)"),
        b);
    no = q.lastInsertId().toLongLong();
  });
  return no;
}

QString CashNameOnUpdate(const QString& typed, bool cashBuy) {
  const bool marked = Trim(typed).contains(kCashPrefix);
  if (cashBuy) return marked ? typed : kCashPrefix + typed;
  if (marked) return QString(typed).remove(kCashPrefix);
  return typed;
}

QString CashNameOnAdd(const QString& typed, bool cashBuy) { return cashBuy ? kCashPrefix + typed : typed; }

}  // namespace RegBaljucom
