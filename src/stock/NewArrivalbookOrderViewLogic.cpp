/*
 * Builds the SQL behind the order-history window, all against the BookOrder table. Each query
 * starts from an always-true where clause, so every condition can be appended as an and-clause.
 * Every value goes through Binds under a named placeholder instead of into the text. The login's
 * AdminLevel decides visibility: at 9 and above there is no office condition, and below it an
 * office condition comes from OfficeTables. Search and OrdersOf share kSelect, so both return rows
 * in the grid's column order from ISBN to idx.
 */
#include "stock/NewArrivalbookOrderViewLogic.h"

#include "app/GlobalVar.h"
#include "app/OfficeTables.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"
#include "stock/StockCommon.h"

namespace NewArrivalbookOrderView {

// Ordered as the Column enum; the blank first title is the check column.
const QStringList& Titles() {
  static const QStringList t = {QString(),           QStringLiteral("연번"),   QStringLiteral("ISBN"),
                                QStringLiteral("서명"), QStringLiteral("저자"),   QStringLiteral("출판사"),
                                QStringLiteral("출판일"), QStringLiteral("수량"), QStringLiteral("가격"),
                                QStringLiteral("주문처"), QStringLiteral("납품처"), QStringLiteral("상태"),
                                QStringLiteral("idx")};
  return t;
}

const QStringList& Statuses() {
  static const QStringList s = {QStringLiteral("주문"), QStringLiteral("주문취소"), QStringLiteral("발송"),
                                QStringLiteral("미출간"), QStringLiteral("품절"), QStringLiteral("절판"),
                                QStringLiteral("완료")};
  return s;
}

namespace {

// Trimmed, then parsed; empty or non-numeric text such as "A" counts as 0, the lowest scope, while
// " 9 " gives 9.
int LevelOf(const TLoginContext& login) {
  bool ok = false;
  const int level = Trim(login.AdminLevel).toInt(&ok);
  return ok ? level : 0;
}

// The grid's columns from "ISBN" on.
const QString kSelect = QStringLiteral(
    "select isbn, title, author, pub, pubdate, orderamount, price, orderofficecode, nappumofficecode, status, idx "
    " from BookOrder ");

// "  kim " becomes "%kim%", matching the text anywhere in the field.
QString Like(const QString& text) { return QStringLiteral("%") + Trim(text) + QStringLiteral("%"); }

// The orders the login office is to deliver: the declared second office of an order.
QString Delivering(const TLoginContext& login, Binds& binds) {
  return OfficeTables::SecondCondition(OfficeTables::Scope::LoginOffice, login, QStringLiteral("BookOrder"), binds, {},
                                       QStringLiteral(":office"));
}

}  // namespace

Scope ScopeOf(const TLoginContext& login) {
  const int level = LevelOf(login);
  // Tested first, so a level of 9 or above is never narrowed by IsDeliveringLevel.
  if (level >= 9) return Scope::AllOrders;
  if (NewArrivalbookOrder::IsDeliveringLevel(login.AdminLevel)) return Scope::DeliveredByOffice;
  return Scope::OrderedByOffice;
}

QStringList OrderingOffices(SqlConnection& db, const TLoginContext& login) {
  QString sql = QStringLiteral("select orderofficecode from BookOrder where 1=1 ");
  Binds binds;
  // Below 9 every login, whichever scope ScopeOf gives it, is limited to the orders its office
  // delivers; group by lists each code once, sorted.
  if (LevelOf(login) < 9) sql += Delivering(login, binds);
  sql += QStringLiteral(" group by orderofficecode order by orderofficecode");
  QStringList offices;
  for (const Row& r : db.rows(sql, binds)) offices << r.value(0);
  return offices;
}

Rows Search(SqlConnection& db, const TLoginContext& login, const Filters& f) {
  QString sql = kSelect + QStringLiteral(" where 1 = 1 ");
  Binds binds;
  switch (ScopeOf(login)) {
    case Scope::AllOrders:
      break;
    case Scope::DeliveredByOffice:
      sql += Delivering(login, binds);
      break;
    case Scope::OrderedByOffice:
      // Only one branch runs, so the :office placeholder is bound once per query.
      sql += OfficeTables::Condition(OfficeTables::Scope::LoginOffice, login, QStringLiteral("BookOrder"), binds, {},
                                     QStringLiteral(":office"));
      break;
  }
  if (f.isbn) sql += Stock::IsbnTwinCondition(QStringLiteral("isbn"), *f.isbn, binds);
  if (f.title) {
    sql += QStringLiteral(" and title like :title ");
    binds.emplace_back(QStringLiteral(":title"), Like(*f.title));
  }
  if (f.author) {
    sql += QStringLiteral(" and author like :author ");
    binds.emplace_back(QStringLiteral(":author"), Like(*f.author));
  }
  if (f.pub) {
    sql += QStringLiteral(" and pub like :pub ");
    binds.emplace_back(QStringLiteral(":pub"), Like(*f.pub));
  }
  // Filters on regdate, not on the pubdate column the grid shows.
  if (f.dates) sql += Stock::DateRangeCondition(QStringLiteral("regdate"), f.dates->first, f.dates->second,
                                                QStringLiteral(":regdate"), binds);
  if (f.deliveringOffice) {
    sql += QStringLiteral(" and nappumofficecode in (:nappum, :nappumname) ");
    binds.emplace_back(QStringLiteral(":nappum"), BindText(Trim(f.deliveringOffice->code)));
    binds.emplace_back(QStringLiteral(":nappumname"), BindText(Trim(f.deliveringOffice->name)));
  }
  sql += QStringLiteral(" order by idx");
  return db.rows(sql, binds);
}

Rows OrdersOf(SqlConnection& db, const TLoginContext& login, const QStringList& orderingOffices) {
  // No office, no query: an empty in-list is never built.
  if (orderingOffices.isEmpty()) return {};
  QString sql = kSelect + QStringLiteral(" where 1=1 ");
  Binds binds;
  if (LevelOf(login) < 9) sql += Delivering(login, binds);
  QStringList marks;
  for (int i = 0; i < orderingOffices.size(); ++i) {
    // One placeholder per office: {"A", "B"} gives " and orderofficecode in (:o0, :o1)" with A and
    // B bound.
    marks << QStringLiteral(":o%1").arg(i);
    binds.emplace_back(marks.last(), BindText(orderingOffices[i]));
  }
  sql += QStringLiteral(" and orderofficecode in (") + marks.join(QStringLiteral(", ")) + QStringLiteral(") order by idx");
  return db.rows(sql, binds);
}

}  // namespace NewArrivalbookOrderView
