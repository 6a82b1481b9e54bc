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
  return {{QStringLiteral(":BALJUCOM"), BindText(s.baljucom)},
          {QStringLiteral(":CHECKCACHEBUY"), BindText(s.cashBuy ? QStringLiteral("y") : QString())},
          {QStringLiteral(":TEL"), BindText(s.tel)},
          {QStringLiteral(":FAX"), BindText(s.fax)},
          {QStringLiteral(":OPERATOR"), BindText(s.operatorName)},
          {QStringLiteral(":EMAIL"), BindText(s.email)},
          {QStringLiteral(":BANKNUMBER"), BindText(s.banknumber)},
          {QStringLiteral(":COMMENT"), BindText(s.comment)},
          {QStringLiteral(":DISCOUNTPERCENT"), BindText(s.discountpercent)}};
}
}  // namespace

const QStringList& Titles() {
  static const QStringList t{QStringLiteral("NO"),     QStringLiteral("거래처(발주처)"), QStringLiteral("현매"),
                             QStringLiteral("담당자"), QStringLiteral("전화"),           QStringLiteral("팩스"),
                             QStringLiteral("이메일"), QStringLiteral("계좌번호"),       QStringLiteral("코멘트"),
                             QStringLiteral("할인률")};
  return t;
}

Rows LoadSuppliers(SqlConnection& db, const TLoginContext& login) {
  Binds b;
  const QString office = Stock::OfficeCondition(Stock::OfficeScope::Scoped, login, QStringLiteral("officecode"), b);
  // Columns in the grid's order.
  return db.rows(QStringLiteral("select no, baljucom, checkcachebuy, operator, tel, fax, email, banknumber, "
                                "comment, discountpercent from BALJUCOM where 1=1 ") + office,
                 b);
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

qint64 AddSupplier(SqlConnection& db, const TLoginContext& login, const Supplier& s) {
  qint64 no = 0;
  Stock::InTransaction(db, [&] {
    Binds b = Values(s);
    b.emplace_back(QStringLiteral(":OFFICECODE"), BindText(login.OfficeCode));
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
