/*
 * Lists, updates and adds suppliers for the login office, and builds the texts the register shows
 * about them. Loading selects the grid's columns plus FormEdit's loaded columns, so that a later
 * update writes only over the supplier as it was listed. Both an add and an update first take a
 * named lock per office, and only then look for a same-named supplier (when the clerk was told
 * there was none). After that they write in one transaction and release the lock. The cash name
 * helpers put the cash prefix on a name or take it off.
 */
#include "stock/RegBaljucomLogic.h"

#include <QSqlQuery>

#include "app/OfficeTables.h"
#include "platform/AppError.h"
#include "app/GlobalVar.h"
#include "app/SameRow.h"
#include "platform/SqlConnection.h"
#include "stock/StockCommon.h"
#include "platform/TextUtil.h"

namespace RegBaljucom {

namespace {
const QString kCashPrefix = QStringLiteral("현매_");

// Shared by add and update; officecode is bound only by the add, so an update never moves a
// supplier to another office. A cash supplier stores "y", any other an empty text.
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

// Built once; the eleven titles follow the Column enum, and the select in LoadSuppliers uses the
// same order.
const QStringList& Titles() {
  static const QStringList t{QStringLiteral("NO"),     QStringLiteral("거래처(발주처)"), QStringLiteral("현매"),
                             QStringLiteral("담당자"), QStringLiteral("전화"),           QStringLiteral("팩스"),
                             QStringLiteral("이메일"), QStringLiteral("계좌번호"),       QStringLiteral("코멘트"),
                             QStringLiteral("할인률"), QStringLiteral("업체코드")};
  return t;
}

Rows LoadSuppliers(SqlConnection& db, const TLoginContext& login, FormEdit::LoadedRows* loaded) {
  Binds b;
  // Appends the office condition to the query and puts its values into b.
  const QString office = Stock::OfficeCondition(Stock::OfficeScope::Scoped, login, QStringLiteral("BALJUCOM"), b);
  // Columns in the grid's order, then each supplier as listed.
  Rows rows = db.rows(QStringLiteral("select no, baljucom, checkcachebuy, operator, tel, fax, email, banknumber, "
                                     "comment, discountpercent, officecode, ") +
                          FormEdit::LoadedColumns(FormEdit::Table::Suppliers) +
                          QStringLiteral(" from BALJUCOM where 1=1 ") + office,
                      b);
  // Each listed supplier is kept by its kNo key; it is copied out only when the caller asks for
  // it.
  const FormEdit::LoadedRows listed = FormEdit::TakeLoaded(rows, kNo);
  if (loaded) *loaded = listed;
  return rows;
}

namespace {
// Stations of one office storing suppliers take turns, so that each one's look at the names holds until
// its own supplier is stored.
void TakeTurn(NamedLock& lock) {
  // Waits for the office's lock; when the turn does not come, the given message asks the clerk to
  // save again later.
  lock.take(60, QStringLiteral("다른 자리에서 이 사무소의 거래처를 저장하고 있습니다. 잠시 뒤 다시 저장해 주십시오."));
}
// One lock per office code, cut to its first 40 characters.
QString LockName(const TLoginContext& login) { return QStringLiteral("folioark_baljucom_") + login.OfficeCode.left(40); }
}  // namespace

bool SameNamed(SqlConnection& db, const TLoginContext& login, const QString& name, const QString& self) {
  const SameRow::Found found =
      SameRow::Look(db, SameRow::Of(SameRow::Table::Suppliers), login.OfficeCode, {SameRow::Probe{{name}, {}, Trim(self)}});
  // True as soon as any stored supplier of the office has the name; the trimmed self key is
  // excluded.
  return !found.stored().isEmpty();
}

QString SameNameQuestion(const QString& name, const QString& verb) {
  // An add asks whether to add the same supplier again; any other verb asks whether to go on with
  // that verb.
  const QString then = verb == QStringLiteral("추가") ? QStringLiteral("같은 거래처를 한 번 더 추가하시겠습니까?")
                                                       : QStringLiteral("그래도 %1하시겠습니까?").arg(verb);
  return QStringLiteral("%1 이미 등록된 거래처가 있습니다: %2\r\n%3")
      .arg(SameRow::Of(SameRow::Table::Suppliers).byKey, Trim(name), then);
}

QString AddedMeanwhileText() {
  return QStringLiteral("그 사이에 다른 자리에서 같은 이름의 거래처를 저장했습니다. 저장하지 않았습니다.\r\r"
                        "목록을 확인한 뒤 다시 저장해 주세요.");
}

FormEdit::Written UpdateSupplier(SqlConnection& db, const TLoginContext& login, const QString& noText,
                                 const Supplier& s, FormEdit::Loaded& loaded, const FormEdit::Ask& ask,
                                 std::optional<bool> sameSeen) {
  const int no = StrToInt(Trim(noText));
  // Runs before the lock is taken, with the key text as typed.
  OfficeTables::RefuseOthers(db, login, QStringLiteral("BALJUCOM"), {noText}, QStringLiteral("수정"));
  return FormEdit::Save(loaded, ask, [&](const FormEdit::Loaded& over) {
    // The lock is taken inside the save, so the name check and the write happen in the same turn.
    NamedLock lock(db, LockName(login));
    TakeTurn(lock);
    // Checked again only when the clerk saw no twin (sameSeen false); the supplier's own key is
    // left out, so keeping its own name never refuses.
    if (sameSeen && !*sameSeen && SameNamed(db, login, s.baljucom, QString::number(no)))
      throw AppError(AddedMeanwhileText());
    FormEdit::Outcome outcome;
    Stock::InTransaction(db, [&] {
      outcome = FormEdit::Update(db, FormEdit::Table::Suppliers, &login, over, no, FormEdit::ValuesOf(Values(s)));
    });
    // Released only after the commit, so the next station's name check sees this supplier.
    lock.release();
    return outcome;
  });
}

qint64 AddSupplier(SqlConnection& db, const TLoginContext& login, const Supplier& s, std::optional<bool> sameSeen) {
  NamedLock lock(db, LockName(login));
  TakeTurn(lock);
  if (sameSeen && !*sameSeen && SameNamed(db, login, s.baljucom)) throw AppError(AddedMeanwhileText());
  qint64 no = 0;
  Stock::InTransaction(db, [&] {
    Binds b = Values(s);
    b.emplace_back(QStringLiteral(":OFFICECODE"), BindText(login.OfficeCode));
    QSqlQuery q = db.query(
        QStringLiteral("insert into BALJUCOM ( baljucom, checkcachebuy, tel, fax, operator, email, banknumber, "
                       "comment,discountpercent,officecode) values (:BALJUCOM, :CHECKCACHEBUY, :TEL, :FAX, :OPERATOR, "
                       ":EMAIL, :BANKNUMBER, :COMMENT,:DISCOUNTPERCENT, :OFFICECODE)"),
        b);
    // The new supplier's key as the driver reports it.
    no = q.lastInsertId().toLongLong();
  });
  lock.release();
  return no;
}

QString CashNameOnUpdate(const QString& typed, bool cashBuy) {
  // The mark counts anywhere in the name, not only in front.
  const bool marked = Trim(typed).contains(kCashPrefix);
  // Cash: "ABC" becomes "현매_ABC", while "현매_ABC" stays as it is. Not cash: every occurrence of the
  // prefix is removed, so "현매_ABC" becomes "ABC".
  if (cashBuy) return marked ? typed : kCashPrefix + typed;
  if (marked) return QString(typed).remove(kCashPrefix);
  return typed;
}

// On an add the prefix is put in front without checking whether it is there already.
QString CashNameOnAdd(const QString& typed, bool cashBuy) { return cashBuy ? kCashPrefix + typed : typed; }

}  // namespace RegBaljucom
