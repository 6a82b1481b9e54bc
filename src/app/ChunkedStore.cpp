#include "app/ChunkedStore.h"

#include <algorithm>
#include <optional>

#include "platform/AppError.h"
#include "platform/SqlConnection.h"

namespace ChunkedStore {

bool MaySendAgain(const std::exception& e) {
  if (const auto* a = dynamic_cast<const AppError*>(&e); a && a->outcomeUnknown()) return false;
  if (const auto* s = dynamic_cast<const SqlError*>(&e); s && s->connectionLost()) return false;
  return true;
}

namespace {

// Rows [from, to) in one transaction, committed; throws what failed (rolled back then, or of unknown
// outcome when the reply to COMMIT was lost).
void Transact(SqlConnection& db, int from, int to, const Steps& s, bool meanwhile) {
  std::optional<SqlConnection::Overlap> overlap;
  if (meanwhile && s.meanwhile) overlap.emplace(db, [&s, to] { return s.meanwhile(to); });
  TransactionGuard tx(db);
  s.store(from, to);
  tx.commit();
}

Outcome Ended(Outcome::End end, int done, int at, const std::exception& e, int unknownTo = -1) {
  Outcome o;
  o.end = end;
  o.done = done;
  o.at = at;
  o.unknownTo = unknownTo;
  o.error = std::current_exception();
  o.message = ExceptionMessage(e);
  return o;
}

// A failure that may not be sent again, for rows [from, to) sent together.
Outcome LostAt(int from, int to, const std::exception& e) {
  const auto* a = dynamic_cast<const AppError*>(&e);
  return Ended(Outcome::Lost, from, from, e, a && a->outcomeUnknown() ? to : -1);
}

}  // namespace

Outcome StoreChunk(SqlConnection& db, int from, int to, const Steps& s) {
  Outcome o;
  o.done = from;
  if (from >= to) return o;
  try {
    if (s.prepare) s.prepare(from, to);
    Transact(db, from, to, s, true);
    o.done = to;
    if (s.committed && !s.committed(to)) o.end = Outcome::Stopped;
    return o;
  } catch (const std::exception& e) {
    if (!MaySendAgain(e)) return LostAt(from, to, e);
  }
  // Refused: the rows again, one at a time, each by itself.
  for (int r = from; r < to; ++r) {
    try {
      Transact(db, r, r + 1, s, false);
    } catch (const std::exception& e) {
      if (!MaySendAgain(e)) return LostAt(r, r + 1, e);
      if (!s.refused || !s.refused(r, e)) return Ended(Outcome::Refused, r, r, e);
      // Counted as failed by the caller: done, and the next row goes on.
      o.done = r + 1;
      continue;
    }
    o.done = r + 1;
    if (s.committed && !s.committed(r + 1)) {
      o.end = Outcome::Stopped;
      return o;
    }
  }
  return o;
}

Outcome Store(SqlConnection& db, int count, int chunk, const Steps& steps) {
  Outcome o;
  chunk = std::max(1, chunk);
  for (int from = 0; from < count; from += chunk) {
    o = StoreChunk(db, from, std::min(count, from + chunk), steps);
    if (o.end != Outcome::Complete) {
      // A stop asked for at the very end leaves nothing undone.
      if (o.end == Outcome::Stopped && o.done >= count) o.end = Outcome::Complete;
      return o;
    }
  }
  return o;
}

}  // namespace ChunkedStore
