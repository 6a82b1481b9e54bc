#include "stock/RegBaljucomLogic.h"

#include <QSqlQuery>

#include "app/OfficeTables.h"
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
                             QStringLiteral("할인률"), QStringLiteral("업체코드")};
  return t;
}

Rows LoadSuppliers(SqlConnection& db, const TLoginContext& login) {
  Binds b;
  const QString office = Stock::OfficeCondition(Stock::OfficeScope::Scoped, login, QStringLiteral("BALJUCOM"), b);
  // Columns in the grid's order.
  return db.rows(QStringLiteral("select no, baljucom, checkcachebuy, operator, tel, fax, email, banknumber, "
                                "comment, discountpercent, officecode from BALJUCOM where 1=1 ") + office,
                 b);
}

void UpdateSupplier(SqlConnection& db, const TLoginContext& login, const QString& noText, const Supplier& s) {
  Stock::InTransaction(db, [&] {
    Binds b = Values(s);
    const int no = StrToInt(Trim(noText));
    OfficeTables::RefuseOthers(db, login, QStringLiteral("BALJUCOM"), {noText}, QStringLiteral("수정"));
    b.emplace_back(QStringLiteral(":NO"), no);
    const QString office = OfficeTables::WriteCondition(login, QStringLiteral("BALJUCOM"), b);
    db.execOne(QStringLiteral("update BALJUCOM set baljucom=:BALJUCOM, checkcachebuy=:CHECKCACHEBUY, tel=:TEL,"
                              " fax=:FAX, operator=:OPERATOR, email=:EMAIL, banknumber=:BANKNUMBER, comment=:COMMENT,"
                              " discountpercent=:DISCOUNTPERCENT where no = :NO ") + office,
               b, QStringLiteral("NO %1: 거래처가 없습니다.").arg(no));
  });
}

QStringList SameNamed(SqlConnection& db, const TLoginContext& login, const QString& name) {
  // Blanks around a name typed by mistake make no other supplier.
  Binds b{{QStringLiteral(":BALJUCOM"), BindText(Trim(name))}};
  const QString office =
      Stock::OfficeCondition(Stock::OfficeScope::LoginOffice, login, QStringLiteral("BALJUCOM"), b);
  QStringList keys;
  for (const Row& r : db.rows(QStringLiteral("select no from BALJUCOM where trim(baljucom) = :BALJUCOM ") + office +
                                  QStringLiteral(" order by no"),
                              b))
    keys << r.value(0);
  return keys;
}

QString SameNameQuestion(const QString& name, const QStringList& keys) {
  return QStringLiteral("같은 이름의 거래처가 이미 등록되어 있습니다: %1 (NO %2)\r\n같은 거래처를 한 번 더 추가하시겠습니까?")
      .arg(name, keys.join(QStringLiteral(", ")));
}

QString AddedMeanwhileText() {
  return QStringLiteral("그 사이에 다른 자리에서 같은 이름의 거래처를 추가했습니다. 추가하지 않았습니다.\r\r"
                        "목록을 확인한 뒤 다시 추가해 주세요.");
}

qint64 AddSupplier(SqlConnection& db, const TLoginContext& login, const Supplier& s,
                   const std::optional<QStringList>& sameSeen) {
  // Two stations of one office adding take turns, so that each one's look at the names holds until its
  // own supplier is in.
  NamedLock lock(db, QStringLiteral("folioark_baljucom_") + login.OfficeCode.left(40));
  lock.take(60, QStringLiteral("다른 자리에서 이 사무소의 거래처를 추가하고 있습니다. 잠시 뒤 다시 추가해 주십시오."));
  if (sameSeen)
    for (const QString& no : SameNamed(db, login, s.baljucom))
      if (!sameSeen->contains(no)) throw AppError(AddedMeanwhileText());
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
  lock.release();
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
