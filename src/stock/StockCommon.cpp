#include "stock/StockCommon.h"

#include <QSet>

#include "platform/AppError.h"
#include "platform/CellValues.h"
#include "platform/Dialogs.h"
#include "app/DM.h"
#include "app/GlobalVar.h"
#include "common/Unit4.h"
#include "platform/SheetReader.h"
#include "platform/TextUtil.h"

namespace Stock {

QString OrderListKey(const QDateTime& t) { return FormatDateTime(QStringLiteral("'od'yy-mmdd-hhnnsszzz"), t); }

QString PurchaseOrderNumber(const QDateTime& t) { return FormatDateTime(QStringLiteral("'bj'yymmddhhnnsszzz"), t); }

QString NewBookOrderNumber(const QDateTime& t) { return FormatDateTime(QStringLiteral("'HD'yy-mmdd-hhnnsszzz"), t); }

QString IssueClockNumber(SqlConnection& db, ClockNumber kind, const QDateTime& t) {
  auto format = [kind](const QDateTime& at) {
    switch (kind) {
      case ClockNumber::OrderList: return OrderListKey(at);
      case ClockNumber::PurchaseOrder: return PurchaseOrderNumber(at);
      case ClockNumber::NewBookOrder: break;
    }
    return NewBookOrderNumber(at);
  };
  // The fields run from the year down to the millisecond at fixed widths, so the numbers of one kind
  // sort as their times do and a second's worth of them is one range of the key.
  constexpr int kWindowMs = 1000;
  QDateTime from = t;
  for (int tries = 0; tries < 100; ++tries) {
    QSet<QString> taken;
    for (const Row& r : db.rows(QStringLiteral("select number from IssuedNumber where number >= :from and number <= :to"),
                                {{QStringLiteral(":from"), format(from)},
                                 {QStringLiteral(":to"), format(from.addMSecs(kWindowMs - 1))}}))
      taken.insert(r.value(0));
    int ms = 0;
    while (ms < kWindowMs && taken.contains(format(from.addMSecs(ms)))) ++ms;
    const QString number = format(from.addMSecs(ms));
    if (ms < kWindowMs) {
      try {
        db.exec(QStringLiteral("insert into IssuedNumber (number) values (:number)"),
                {{QStringLiteral(":number"), number}});
        return number;
      } catch (const SqlError& e) {
        if (e.code() != SqlError::kDuplicateKey) throw;
      }
    }
    // Taken meanwhile by another station (or the whole second is): look again from there.
    from = from.addMSecs(ms);
  }
  throw AppError(QStringLiteral("번호를 만들지 못했습니다: 다른 자리에서 같은 시각의 번호를 계속 가져갑니다. 다시 해 주세요."));
}

bool SeesEveryOffice(const QString& officeCode) { return OfficeTables::SeesEveryOffice(officeCode); }

QString OfficeCondition(OfficeScope scope, const TLoginContext& login, const QString& table, Binds& binds,
                        const QString& alias, const QString& param) {
  return OfficeTables::Condition(scope, login, table, binds, alias, param);
}

QString DateRangeCondition(const QString& column, const QDate& from, const QDate& to, const QString& param,
                           Binds& binds) {
  binds.emplace_back(param + QStringLiteral("from"), QDateTime(from, QTime(0, 0, 0)));
  binds.emplace_back(param + QStringLiteral("to"), QDateTime(to, QTime(23, 59, 59)));
  return QStringLiteral(" and (%1 >= %2from) and (%1 <= %2to) ").arg(column, param);
}

QString IsbnTwin(const QString& typed) { return IsbnTwinKey(IsbnKey(typed)); }

QString IsbnTwinCondition(const QString& column, const QString& typed, Binds& binds) {
  QStringList values = IsbnLookupKeys(typed);
  if (values.isEmpty()) values << Trim(typed);
  QStringList params;
  for (const QString& v : values) {
    params << QStringLiteral(":isbn%1").arg(params.size());
    binds.emplace_back(params.last(), v);
  }
  return QStringLiteral(" and %1 in (%2) ").arg(column, params.join(QStringLiteral(", ")));
}

QString IsbnPartCondition(const QString& column, const QString& typed, Binds& binds) {
  const QString key = IsbnKey(typed);
  if (key.size() == 10 || key.size() == 13) return IsbnTwinCondition(column, typed, binds);
  // A part of a number: the ISBNs that begin with its digits (a text without digits as typed, wildcards
  // acting as in every like search).
  binds.emplace_back(QStringLiteral(":isbnpart"), (key.isEmpty() ? Trim(typed) : key) + QStringLiteral("%"));
  return QStringLiteral(" and %1 like :isbnpart ").arg(column);
}

QList<int> OfficeHoldsIsbns(SqlConnection& db, const TLoginContext& login, const QString& table,
                            const QStringList& written, QList<int>* unkeyed) {
  QSet<QString> held;
  for (const Row& r : db.rowsIn(QStringLiteral("select distinct isbn from %1 where %2 = :OFFICECODE and isbn in (%3)")
                                    .arg(table, OfficeTables::Of(table).officeColumn, QStringLiteral("%1")),
                                {{QStringLiteral(":OFFICECODE"), BindText(login.OfficeCode)}}, IsbnLookupKeysOf(written)))
    held.insert(IsbnKey(r.value(0)));
  QList<int> found;
  for (int i = 0; i < written.size(); ++i) {
    if (unkeyed && IsbnLookupKeys(written[i]).isEmpty()) *unkeyed << i;
    if (IsbnAmong(held, written[i])) found << i;
  }
  return found;
}

QString StockJoin() {
  return QStringLiteral(" left join VorevAro B on B.%1 = A.%2 and B.isbn = A.odisbn ")
      .arg(OfficeTables::Of(QStringLiteral("VorevAro")).officeColumn,
           OfficeTables::Of(QStringLiteral("OrderDetailMng_2")).officeColumn);
}

QString NotInStockMark() { return QStringLiteral("재고아님"); }

void ShowStockStatus(Row& row, int mngcodeAt, int stockAt) {
  // stock is never NULL in a stored row, so an empty count means no row was joined.
  if (row.value(stockAt).isEmpty()) {
    if (mngcodeAt < row.size()) row[mngcodeAt] = NotInStockMark();
    if (stockAt < row.size()) row[stockAt] = QString();
  }
}

const QStringList& DesignSupplierList() {
  static const QStringList t{
      QStringLiteral("인터파크"), QStringLiteral("교보문고"), QStringLiteral("예스24"), QStringLiteral("알라딘"),
      QStringLiteral("반디"), QStringLiteral("영풍"), QStringLiteral("기타(중고)"), QStringLiteral("북센"),
      QStringLiteral("새도연"), QStringLiteral("북플러스"), QStringLiteral("현매")};
  return t;
}

QString FailureText(const QString& fixedText, const std::exception& e) {
  return FailureMessage(fixedText + QStringLiteral("\r\r%1"), e);
}

QString LineCondition(const LineRef& line, OfficeScope scope, const TLoginContext& login, Binds& binds) {
  binds.emplace_back(QStringLiteral(":ODKEY"), BindText(line.odkey));
  binds.emplace_back(QStringLiteral(":IDX"), StrToInt(line.idx));
  return QStringLiteral(" where odkey = :ODKEY ") +
         OfficeCondition(scope, login, QStringLiteral("OrderDetailMng_2"), binds, {}, QStringLiteral(":ODOFFICECODE")) +
         QStringLiteral(" and idx = :IDX ");
}

void RefuseOtherOfficesLines(SqlConnection& db, const TLoginContext& login, const std::vector<LineRef>& lines,
                             const QString& verb) {
  QStringList keys;
  for (const LineRef& line : lines) keys << line.idx;
  OfficeTables::RefuseOthers(db, login, QStringLiteral("OrderDetailMng_2"), keys, verb);
}

QString NoLineChangedText() { return QStringLiteral("변경된 주문건이 없습니다."); }

QString NothingTickedText() { return QStringLiteral("체크된 도서가 없습니다. 처리할 도서를 먼저 체크해주세요."); }

bool AnyTicked(const QList<int>& rows) {
  if (!rows.isEmpty()) return true;
  Dialogs::message(NothingTickedText());
  return false;
}

QString StoppedUploadText() { return QStringLiteral("창을 닫아 작업을 멈췄습니다. 아무것도 저장하지 않았습니다."); }

QString SheetCell(const SheetReader& sheet, int row, int col, const QString& title) {
  try {
    return sheet.cell(row, col);
  } catch (const AppError& e) {
    // The reader's words end with the value the cell shows (#N/A, #DIV/0!, ...).
    const QString message = e.message();
    const qsizetype at = message.indexOf(QStringLiteral(": "));
    throw AppError(QStringLiteral("%1 칸에 오류 값이 있습니다: %2")
                       .arg(CellPlace(row, title), at < 0 ? message : message.mid(at + 2)));
  }
}

}  // namespace Stock
