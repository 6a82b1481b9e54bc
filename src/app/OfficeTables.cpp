/*
 * Declares each table that stores rows under an office code, with its office, key and readable
 * row-name columns, and builds SQL conditions and refusals from that list. Reads use Condition or
 * SecondCondition, which drop the restriction for the maker's office under Scope::Scoped. Writes
 * use WriteCondition, which always restricts. OthersAmong and RefuseOthers look up the keys a
 * clerk picked and refuse the whole action when any row belongs to another office. Every lookup
 * goes through Of, so a table missing from All() throws instead of going unchecked.
 */
#include "app/OfficeTables.h"

#include <QHash>
#include <algorithm>

#include "platform/AppError.h"
#include "platform/Grid.h"
#include "platform/TextUtil.h"

namespace OfficeTables {

// The list is built once, on the first call. Of and HeldUnder walk it in this order, so HeldUnder
// reports tables in this order.
const std::vector<Table>& All() {
  // Order lines, stock, suppliers, schools and the offices' own new-book and MARC rows: each names the
  // office that stored it, and every window of that office reads it back by that column.
  static const std::vector<Table> tables{
      // An office's logins of every program and the maker's notes about it: kept by the consoles.
      {"FOLIOARK_USER_PRG", "OFFICECODE", "NO", "ID", QStringLiteral("프로그램 사용자"), {}, {}, false, false, true},
      {"FOLIOARK_USER_HISTORY", "OFFICECODE", "NO", "OFFICEDEPT", QStringLiteral("영업 메모"), {}, {}, false, false, true},
      {"OrderDetailMng_2", "odofficecode", "idx", "odtitle", QStringLiteral("주문건"), {}, {}},
      {"VorevAro", "officecode", "idx", "title", QStringLiteral("재고 도서"), {}, {}},
      {"BALJUCOM", "officecode", "no", "baljucom", QStringLiteral("거래처"), {}, {}},
      // The delivering office lists the orders it is to deliver (the order history of level 5).
      {"BookOrder", "orderofficecode", "idx", "title", QStringLiteral("신간 주문"), "nappumofficecode",
       QStringLiteral("납품처: 주문받은 업체가 납품할 주문을 봅니다")},
      {"DLSMng", "officecode", "idx", "school", QStringLiteral("학교 거래처"), {}, {}},
      {"BookMng", "officecode", "idx", "title", QStringLiteral("신간 목록 도서"), {}, {}},
      // Each office corrects its own records (the maker's office too keeps to its own); a record stored
      // without an office is nobody's, and every office may correct it.
      {"MARCTEXT", "COMPANY", "NO", "TITLE", QStringLiteral("마크"), {}, {}, true, true},
      // The import window parks a person's grid by login id alone; the named lists carry the office.
      {"MARCTEMP", "OFFICECODE", "LISTNUM", "LISTNAME", QStringLiteral("마크 목록"), {}, {}, false, true},
      {"projectMng", "companycode", "no", "ProjectName", QStringLiteral("공동작업"), {}, {}},
  };
  return tables;
}

// The name is matched case-insensitively, so "bookmng" finds BookMng; the first match wins.
const Table& Of(const QString& table) {
  for (const Table& t : All())
    if (t.name.compare(table, Qt::CaseInsensitive) == 0) return t;
  throw AppError(QStringLiteral("업체별 표로 선언되지 않은 표입니다: %1").arg(table));
}

const std::vector<OwnedThrough>& Through() {
  static const std::vector<OwnedThrough> tables{
      {"project_excel", "projectcode", "projectMng", "projectCode"},
      {"project_tmpMarc", "projectcode", "projectMng", "projectCode"},
  };
  return tables;
}

// Only an exact, case-sensitive match with the maker's office code sees every office.
bool SeesEveryOffice(const QString& officeCode) { return officeCode == kMakerOffice; }

namespace {
QString Qualified(const QString& alias, const QString& column) {
  return alias.isEmpty() ? column : alias + u'.' + column;
}

// Returns either an empty string or " and column = param ". It binds the login's office code only
// in the second case, so callers can append the result to a where clause unconditionally.
QString ConditionOn(Scope scope, const TLoginContext& login, const QString& column, Binds& binds,
                    const QString& alias, const QString& param) {
  // A table with no column to restrict on gets no restriction either.
  if (scope == Scope::AllOffices || column.isEmpty()) return {};
  // Under any scope other than AllOffices and Scoped, the maker's office is restricted like any
  // other office.
  if (scope == Scope::Scoped && SeesEveryOffice(login.OfficeCode)) return {};
  binds.emplace_back(param, BindText(login.OfficeCode));
  return QStringLiteral(" and %1 = %2 ").arg(Qualified(alias, column), param);
}

// What a row's office must be for a clerk of the login office to change it, as a condition.
QString Reached(const Table& t, const TLoginContext& login, Binds& binds, const QString& alias, const QString& param) {
  // The office code is bound once and the same param is reused in every alternative. BookOrder
  // gives "(orderofficecode = :p or nappumofficecode = :p)". For a table with sharedRows set, a
  // blank or null office also passes.
  binds.emplace_back(param, BindText(login.OfficeCode));
  QStringList any{QStringLiteral("%1 = %2").arg(Qualified(alias, t.officeColumn), param)};
  if (!t.secondColumn.isEmpty()) any << QStringLiteral("%1 = %2").arg(Qualified(alias, t.secondColumn), param);
  if (t.sharedRows) any << QStringLiteral("coalesce(%1, '') = ''").arg(Qualified(alias, t.officeColumn));
  return QStringLiteral("(") + any.join(QStringLiteral(" or ")) + u')';
}
}  // namespace

QString Condition(Scope scope, const TLoginContext& login, const QString& table, Binds& binds, const QString& alias,
                  const QString& param) {
  return ConditionOn(scope, login, Of(table).officeColumn, binds, alias, param);
}

QString Condition(Scope scope, const TLoginContext& login, const QString& table, QVariantList& values,
                  const QString& alias) {
  // ConditionOn adds at most one bind, so values gains the office code only when a condition comes
  // back, matching its single "?".
  Binds bound;
  const QString condition =
      ConditionOn(scope, login, Of(table).officeColumn, bound, alias, QStringLiteral("?"));
  for (const auto& b : bound) values << b.second;
  return condition;
}

QString SecondCondition(Scope scope, const TLoginContext& login, const QString& table, Binds& binds,
                        const QString& alias, const QString& param) {
  const Table& t = Of(table);
  // Asking for the second column of a table that has none throws, rather than returning no
  // restriction.
  if (t.secondColumn.isEmpty()) throw AppError(QStringLiteral("%1: 두 번째 업체 칸이 없습니다.").arg(table));
  return ConditionOn(scope, login, t.secondColumn, binds, alias, param);
}

// No scope and no maker exception apply here: a write is always limited to the rows the login
// office reaches.
QString WriteCondition(const TLoginContext& login, const QString& table, Binds& binds, const QString& alias,
                       const QString& param) {
  return QStringLiteral(" and ") + Reached(Of(table), login, binds, alias, param) + u' ';
}

std::vector<OtherRow> OthersAmong(SqlConnection& db, const TLoginContext& login, const QString& table,
                                  const QStringList& keys) {
  const Table& t = Of(table);
  QHash<QString, QList<int>> at;
  QStringList asked;
  for (int i = 0; i < keys.size(); ++i) {
    qint64 key = 0;
    // Keys that do not parse as whole numbers are skipped. Keys that parse to the same number are
    // asked once, and that row is reported at each position that named it.
    if (!TryStrToInt64(Trim(keys[i]), key)) continue;
    const QString k = QString::number(key);
    if (!at.contains(k)) asked << k;
    at[k] << i;
  }
  std::vector<OtherRow> others;
  // When no key parses, there is nothing to refuse and no query is run.
  if (asked.isEmpty()) return others;
  Binds b;
  const QString reached = Reached(t, login, b, {}, QStringLiteral(":officecode"));
  // The multi-argument arg fills %1 to %6 and leaves a literal "%1" where the in-list goes, for
  // rowsIn, which is given asked. Keys with no row in the table are not reported.
  const Rows rows = db.rowsIn(QStringLiteral("select %1, %2, %3 from %4 where %1 in (%5) and not %6")
                                  .arg(t.key, t.rowName, t.officeColumn, t.name, QStringLiteral("%1"), reached),
                              b, asked);
  for (const Row& r : rows)
    for (int i : at.value(QString::number(r.value(0).toLongLong())))
      others.push_back({i, r.value(0), r.value(1), r.value(2)});
  // Rows are sorted by their position in the caller's list, so the message names them in the order
  // the clerk picked them.
  std::sort(others.begin(), others.end(), [](const OtherRow& a, const OtherRow& b) { return a.at < b.at; });
  return others;
}

QString OthersText(const QString& table, const std::vector<OtherRow>& rows, const QString& verb,
                   const QStringList& labels) {
  const Table& t = Of(table);
  QStringList named;
  constexpr size_t kNamed = 10;
  // At most ten rows are named. With 12 others, the message names ten and ends with "그 밖에 2건".
  for (size_t i = 0; i < rows.size() && i < kNamed; ++i) {
    const OtherRow& r = rows[i];
    // A label prefix is used only when labels has an entry at this position.
    QString label = r.at < labels.size() ? labels[r.at] + u' ' : QString();
    label += QStringLiteral("%1 %2").arg(t.key, r.key);
    if (!Trim(r.name).isEmpty()) label += QStringLiteral(" 「%1」").arg(Trim(r.name));
    named << label + QStringLiteral(" (업체 %1)").arg(r.office.isEmpty() ? QStringLiteral("없음") : r.office);
  }
  if (rows.size() > kNamed) named << QStringLiteral("그 밖에 %1건").arg(rows.size() - kNamed);
  return QStringLiteral("다른 업체의 %1은(는) %2할 수 없습니다. 아무것도 %2하지 않았습니다: %3")
      .arg(t.caption, verb, named.join(QStringLiteral(", ")));
}

// This throws before the caller writes anything, which is why the message says nothing was done.
void RefuseOthers(SqlConnection& db, const TLoginContext& login, const QString& table, const QStringList& keys,
                  const QString& verb, const QStringList& labels) {
  const std::vector<OtherRow> others = OthersAmong(db, login, table, keys);
  if (!others.empty()) throw AppError(OthersText(table, others, verb, labels));
}

void RefuseOthersTicked(SqlConnection& db, const TLoginContext& login, const QString& table, const Grid& grid,
                        int keyColumn, const QString& verb) {
  QStringList keys, labels;
  for (int r : grid.checkedRows()) {
    keys << grid.cell(r, keyColumn);
    // Labels are one-based row numbers, in the same order as keys, so grid row 0 is reported as
    // "1행".
    labels << QStringLiteral("%1행").arg(r + 1);
  }
  RefuseOthers(db, login, table, keys, verb, labels);
}

// Tables named in leaving are skipped, compared case-insensitively. Each remaining table costs one
// count query per office column.
std::vector<Held> HeldUnder(SqlConnection& db, const QString& code, const QStringList& leaving) {
  std::vector<Held> held;
  for (const Table& t : All()) {
    if (leaving.contains(t.name, Qt::CaseInsensitive)) continue;
    for (const QString& column : {t.officeColumn, t.secondColumn}) {
      if (column.isEmpty()) continue;
      const qint64 n = db.scalar(QStringLiteral("select count(*) from %1 where %2 = :code").arg(t.name, column),
                                 {{QStringLiteral(":code"), BindText(code)}})
                           .toLongLong();
      // A table with both office columns can give two entries, each with its own count.
      if (n > 0) held.push_back({t.name, column, t.caption, n});
    }
  }
  return held;
}

QString HeldText(const std::vector<Held>& held) {
  QStringList parts;
  // Each entry reads as caption(table.column) N건, and entries are joined by commas. An empty list
  // gives an empty string.
  for (const Held& h : held) parts << QStringLiteral("%1(%2.%3) %4건").arg(h.caption, h.table, h.column).arg(h.rows);
  return parts.join(QStringLiteral(", "));
}

// Sums the row counts over all entries; an empty list gives 0.
qint64 RowsOf(const std::vector<Held>& held) {
  qint64 n = 0;
  for (const Held& h : held) n += h.rows;
  return n;
}

}  // namespace OfficeTables
