/*
 * Finds author marks in the author-mark tables on the server. Each of the three nearest-key tables
 * is held in memory by a TAuthorCodeCache and sorted by gubun in ordinal order. The install step
 * stores pointers to these caches in one process-wide slot, and each lookup reloads the chosen
 * cache from the server before searching it. A lookup before install, or after clear, throws. The
 * Leejaeshul tables and FIRST_CHAR_AUTHORCODE are queried on each call for an exact gubun.
 */
#include "common/AuthorCode.h"

#include <QSqlQuery>
#include <algorithm>

#include "platform/AppError.h"
#include "platform/SqlConnection.h"
#include "platform/TextUtil.h"

namespace {

// The name matches with letter case ignored, so "carter_authorcode" passes as well.
bool oneOf(const QString& name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Compares by UTF-16 code units, with case kept. Sorting and searching both use it, so both agree
// on the order.
bool ordinalLess(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; }

struct Installed {
  TAuthorCodeCache* cutter = nullptr;
  TAuthorCodeCache* jangilse = nullptr;
  TAuthorCodeCache* orient = nullptr;
};

// The slot starts with all pointers null, and it holds pointers only: the caches stay owned by
// whoever installed them.
Installed& installed() {
  static Installed i;
  return i;
}

QString lookup(TAuthorCodeCache* cache, const QString& key) {
  if (!cache) throw AppError(QStringLiteral("저자기호표를 읽을 수 없습니다: 데이터 모듈이 없습니다."));
  // Each lookup rereads and resorts the whole table, so a change on the server is seen by the next
  // lookup.
  cache->Refresh();
  return cache->NearestCode(key);
}

}  // namespace

// The name is kept upper-cased, and only the three fixed names are accepted. That is what lets
// Refresh put table_ into its query text.
TAuthorCodeCache::TAuthorCodeCache(SqlConnection* connection, const QString& tableName)
    : connection_(connection), table_(tableName.toUpper()) {
  if (!oneOf(table_, {"CARTER_AUTHORCODE", "JANGILSE_AUTHORCODE", "ORIENT_AUTHORCODE"}))
    throw AppError(QStringLiteral("없는 저자기호표입니다: ") + tableName);
}

// Loads only when not yet loaded. Close empties the cache, and the next Open loads it again.
void TAuthorCodeCache::Open() {
  if (!active_) Refresh();
}

void TAuthorCodeCache::Close() {
  rows_.clear();
  rows_.shrink_to_fit();
  active_ = false;
}

void TAuthorCodeCache::Refresh() {
  if (!connection_) throw AppError(QStringLiteral("저자기호표를 읽을 수 없습니다: 연결이 없습니다."));
  // table_ is one of the fixed names checked in the constructor.
  QSqlQuery q = connection_->query(QStringLiteral("select gubun, code from ") + table_ + QStringLiteral(" order by gubun"));
  std::vector<Row> rows;
  while (q.next()) rows.push_back(Row{q.value(0).toString(), q.value(1).toString()});
  // The server's collation ignores letter case; the search compares ordinally, so the order must too.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return ordinalLess(a.gubun, b.gubun); });
  rows_ = std::move(rows);
  active_ = true;
}

// Returns the code of an exact key, else that of the greatest key below it. For example, with rows
// "B" and "D": "C" gives B's code, "E" gives D's, and "A", which is below every key, gives B's. An
// empty cache gives the empty text.
QString TAuthorCodeCache::NearestCode(const QString& key) const {
  if (rows_.empty()) return {};
  auto it = std::lower_bound(rows_.begin(), rows_.end(), key,
                             [](const Row& r, const QString& k) { return ordinalLess(r.gubun, k); });
  // Past the last key the greatest key below it is the last row.
  if (it == rows_.end()) return rows_.back().code;
  if (it->gubun != key && it != rows_.begin()) --it;
  return it->code;
}

namespace AuthorCodeCaches {
void install(TAuthorCodeCache* cutter, TAuthorCodeCache* jangilse, TAuthorCodeCache* orient) {
  installed() = Installed{cutter, jangilse, orient};
}
void clear() { installed() = Installed{}; }
}  // namespace AuthorCodeCaches

QString JangilseAuthorCode(const QString& Key) { return lookup(installed().jangilse, Key); }

QString OrientAuthorCode(const QString& Key) { return lookup(installed().orient, Key); }

// Only the Cutter code is trimmed; the other two come back as the table holds them.
QString CutterAuthorCode(const QString& Key) { return Trim(lookup(installed().cutter, Key)); }

// The table name is checked with case ignored and then used upper-cased. Only the first matching
// row's code is returned, or the empty text when none matches.
QString LeejaeshulAuthorCode(SqlConnection& db, const QString& table, const QString& key) {
  if (!oneOf(table, {"LEEJAESHUL2_AUTHORCODE", "LEEJAESHUL5_AUTHORCODE", "LEEJAESHUL6_AUTHORCODE"}))
    throw AppError(QStringLiteral("Unknown author-mark table: ") + table);
  QSqlQuery q = db.query(QStringLiteral("select * from ") + table.toUpper() + QStringLiteral(" where gubun = :gubun"),
                         {{QStringLiteral(":gubun"), key}});
  return q.next() ? q.value(QStringLiteral("code")).toString() : QString();
}

// The key must match exactly, and a character with no row gives the empty text.
QString FirstCharAuthorCode(SqlConnection& db, const QString& character) {
  QSqlQuery q = db.query(QStringLiteral("select gubun, code from FIRST_CHAR_AUTHORCODE where gubun = :gubun"),
                         {{QStringLiteral(":gubun"), character}});
  return q.next() ? q.value(1).toString() : QString();
}
