/*
 * Helpers shared by the order-desk windows: clock-based numbers and their issue, SQL condition
 * fragments, the stock columns of line lists, sheet-cell reading and fixed message texts. The
 * condition builders return text to append to a statement and push their named parameters onto the
 * caller's Binds, so several fragments can be joined and run with one Binds. IssueClockNumber
 * reserves a number in table IssuedNumber; the plain formatters only spell a time.
 */
#include "stock/StockCommon.h"

#include <QHash>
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

QDateTime PurchaseOrderTime(const QString& number) {
  // A number is "bj" followed by 15 digits read as yyMMddHHmmsszzz; "20" is put in front to get a
  // four-digit year, and a text that does not parse gives a null time.
  if (!number.startsWith(QStringLiteral("bj")) || number.size() != 17) return {};
  const QDateTime t = QDateTime::fromString(QStringLiteral("20") + number.mid(2), QStringLiteral("yyyyMMddHHmmsszzz"));
  return t.isValid() ? t : QDateTime();
}

QString NewBookOrderNumber(const QDateTime& t) { return FormatDateTime(QStringLiteral("'HD'yy-mmdd-hhnnsszzz"), t); }

QString IssueClockNumber(SqlConnection& db, ClockNumber kind, const QDateTime& t) {
  // NewBookOrder breaks out of the switch to the last return.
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
  // Each try reads the numbers already issued in the 1000 ms starting at from, takes the first
  // millisecond not among them and inserts it; a duplicate-key error on the insert means another
  // station took it first. Example: with .000 and .001 of from taken, ms is 2 and the .002 number
  // is inserted. After a clash from moves to the clashed millisecond and the window is read again;
  // when all 1000 are taken (ms is 1000) nothing is inserted and from moves on a whole second.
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
        // Any other server error ends the issue at once.
        if (e.code() != SqlError::kDuplicateKey) throw;
      }
    }
    // Taken meanwhile by another station (or the whole second is): look again from there.
    from = from.addMSecs(ms);
  }
  // Reached only after 100 tries without an insertable number.
  throw AppError(QStringLiteral("번호를 만들지 못했습니다: 다른 자리에서 같은 시각의 번호를 계속 가져갑니다. 다시 해 주세요."));
}

bool SeesEveryOffice(const QString& officeCode) { return OfficeTables::SeesEveryOffice(officeCode); }

QString OfficeCondition(OfficeScope scope, const TLoginContext& login, const QString& table, Binds& binds,
                        const QString& alias, const QString& param) {
  return OfficeTables::Condition(scope, login, table, binds, alias, param);
}

QString DateRangeCondition(const QString& column, const QDate& from, const QDate& to, const QString& param,
                           Binds& binds) {
  // The range runs from midnight of the first day to 23:59:59 of the last.
  binds.emplace_back(param + QStringLiteral("from"), QDateTime(from, QTime(0, 0, 0)));
  binds.emplace_back(param + QStringLiteral("to"), QDateTime(to, QTime(23, 59, 59)));
  return QStringLiteral(" and (%1 >= %2from) and (%1 <= %2to) ").arg(column, param);
}

QString IsbnTwin(const QString& typed) { return IsbnTwinKey(IsbnKey(typed)); }

QString IsbnTwinCondition(const QString& column, const QString& typed, Binds& binds) {
  // Each lookup key of the text gets its own parameter, :isbn0, :isbn1 and so on; a text with no
  // lookup keys binds its trimmed self as :isbn0.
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

QString NotInStockMark() { return QStringLiteral("재고아님"); }

void ShowStockOf(SqlConnection& db, Rows& rows, int isbnAt, int mngcodeAt, int stockAt) {
  // Stock rows are matched on the case-folded office code and the ISBN key, joined by a tab.
  auto place = [](const QString& office, const QString& key) { return office.toCaseFolded() + u'\t' + key; };
  QStringList keys, offices;
  QSet<QString> asked, officesAsked;
  // First pass: the distinct lookup keys of every row's ISBN and the distinct office codes, a
  // row's office being its last cell.
  for (const Row& r : rows) {
    for (const QString& k : IsbnLookupKeys(r.value(isbnAt)))
      if (!asked.contains(k)) {
        asked.insert(k);
        keys << k;
      }
    if (!r.isEmpty() && !officesAsked.contains(r.last())) {
      officesAsked.insert(r.last());
      offices << r.last();
    }
  }
  struct Held {
    qint64 idx = 0;
    QString number, count;
  };
  QHash<QString, Held> held;
  // Of several stock rows under one office and key, the one with the smallest idx is kept, e.g.
  // idx 3 over idx 7; a held idx of 0 counts as none held yet.
  const auto keep = [&](const RawRows& found) {
    for (qsizetype i = 0; i < found.size(); ++i) {
      const qint64 idx = found.text(i, 2).toLongLong();
      Held& h = held[place(found.text(i, 0), IsbnKey(found.text(i, 1)))];
      if (h.idx == 0 || idx < h.idx) h = {idx, found.text(i, 3), found.text(i, 4)};
    }
  };
  // A few books are asked for by their ISBNs; a long list reads its offices' stock books whole, in a
  // statement or two rather than one per thousand ISBNs.
  constexpr qsizetype kByIsbn = 2000;
  const QString select = QStringLiteral("select officecode, isbn, idx, mngcode, stock from VorevAro where ");
  // With more than 2000 keys whole offices are read; otherwise only the asked ISBNs, and with no
  // keys nothing is read, so every row gets the mark.
  if (keys.size() > kByIsbn)
    db.rawRowsIn(select + QStringLiteral("officecode in (%1)"), offices, keep);
  else if (!keys.isEmpty())
    db.rawRowsIn(select + QStringLiteral("isbn in (%1)"), keys, keep);
  for (Row& r : rows) {
    const QString office = r.isEmpty() ? QString() : r.last();
    const Held* first = nullptr;
    // Each of the row's lookup keys is tried under the row's office; among the hits the smallest
    // idx wins.
    for (const QString& k : IsbnLookupKeys(r.value(isbnAt))) {
      const auto at = held.constFind(place(office, k));
      if (at != held.constEnd() && (!first || at->idx < first->idx)) first = &*at;
    }
    // A stock row counts by its copies (a stored row always has them).
    if (first && first->count.isEmpty()) first = nullptr;
    // Indexes past the row's end are left unwritten.
    if (mngcodeAt < r.size()) r[mngcodeAt] = first ? first->number : NotInStockMark();
    if (stockAt < r.size()) r[stockAt] = first ? first->count : QString();
  }
}

const QStringList& DesignSupplierList() {
  // Built once, on the first call, and shared by every caller.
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
  // idx goes through StrToInt while the condition is built; the office column is bound as
  // :ODOFFICECODE with no table alias.
  binds.emplace_back(QStringLiteral(":ODKEY"), BindText(line.odkey));
  binds.emplace_back(QStringLiteral(":IDX"), StrToInt(line.idx));
  return QStringLiteral(" where odkey = :ODKEY ") +
         OfficeCondition(scope, login, QStringLiteral("OrderDetailMng_2"), binds, {}, QStringLiteral(":ODOFFICECODE")) +
         QStringLiteral(" and idx = :IDX ");
}

void RefuseOtherOfficesLines(SqlConnection& db, const TLoginContext& login, const std::vector<LineRef>& lines,
                             const QString& verb) {
  // Only the row keys are passed on, not the order-list keys.
  QStringList keys;
  for (const LineRef& line : lines) keys << line.idx;
  OfficeTables::RefuseOthers(db, login, QStringLiteral("OrderDetailMng_2"), keys, verb);
}

QString NoLineChangedText() { return QStringLiteral("변경된 주문건이 없습니다."); }

QString NothingTickedText() { return QStringLiteral("체크된 도서가 없습니다. 처리할 도서를 먼저 체크해주세요."); }

// The message is shown here, so a false needs no further text from the caller.
bool AnyTicked(const QList<int>& rows) {
  if (!rows.isEmpty()) return true;
  Dialogs::message(NothingTickedText());
  return false;
}

QString StoppedUploadText() { return QStringLiteral("창을 닫아 작업을 멈췄습니다. 아무것도 저장하지 않았습니다."); }

QString SheetCell(const SheetReader& sheet, int row, int col, const QString& title) {
  try {
    // Only AppError is reworded; other exceptions pass as they are.
    return sheet.cell(row, col);
  } catch (const AppError& e) {
    // The reader's words end with the value the cell shows (#N/A, #DIV/0!, ...).
    const QString message = e.message();
    // The part after the first ": " is kept, or the whole message when there is none; e.g. "...:
    // #N/A" gives "#N/A".
    const qsizetype at = message.indexOf(QStringLiteral(": "));
    throw AppError(QStringLiteral("%1 칸에 오류 값이 있습니다: %2")
                       .arg(CellPlace(row, title), at < 0 ? message : message.mid(at + 2)));
  }
}

}  // namespace Stock
