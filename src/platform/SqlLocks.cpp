// The named locks of SqlConnection and the inserts that number keys under them.
#include "platform/SqlConnection.h"

#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <utility>

#include "platform/AppError.h"
#include "platform/SqlConnectionInternal.h"

using SqlInternal::errorOf;

qint64 SqlConnection::insertWithNextKey(const QString& table, const QString& keyColumn, const Binds& columns) {
  // The named lock serialises stations between reading the largest key and inserting; the locking
  // read also waits for a key inserted by a transaction not yet committed. The read and the insert run
  // only on the session that holds the lock.
  NamedLock lock(*this, KeyLockName(table));
  QStringList cols{keyColumn}, marks{QStringLiteral(":__key")};
  Binds all;
  for (const auto& [name, value] : columns) {
    const QString bare = name.startsWith(u':') ? name.mid(1) : name;
    cols << bare;
    marks << u':' + bare;
    all.emplace_back(u':' + bare, value);
  }
  const QString insert = QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(u','), marks.join(u','));
  for (int attempt = 0;; ++attempt) {
    // A session lost before anything was sent under the lock: the allocation begins again on a new one.
    if (!lock.held()) lock.take(30, QStringLiteral("%1: 키를 할당할 수 없습니다 (잠금 시간 초과)").arg(table));
    try {
      const qint64 key =
          scalar(QStringLiteral("select coalesce(max(%1),0)+1 from %2 for update").arg(keyColumn, table)).toLongLong();
      Binds b = all;
      b.emplace_back(QStringLiteral(":__key"), key);
      exec(insert, b);
      lock.release();
      return key;
    } catch (const SqlError& e) {
      if (attempt >= 4) throw;
      // Another station took the key: read the largest again.
      if (e.code() == SqlError::kDuplicateKey) continue;
      // The connection died before the statement went out: lock again on a new one.
      if (e.connectionLost() && !e.sent() && !inTransaction_) continue;
      throw;
    }
  }
}

QString SqlConnection::KeyLockName(const QString& table) { return QStringLiteral("folioark_key_") + table.toLower(); }

bool SqlConnection::releaseLock(const QString& name) {
  if (inTransaction_) {
    if (heldLocksEpoch_ != epoch_) heldLocks_.clear();  // those went with their connection
    heldLocksEpoch_ = epoch_;
    heldLocks_ << name;
    return true;
  }
  QVariant released;
  try {
    released = scalar(QStringLiteral("select release_lock(:n)"), {{":n", name}});
  } catch (const SqlError& e) {
    // The session went, and the lock with it, after everything that ran under it.
    if (e.connectionLost()) return true;
    throw;
  }
  return released.toInt() == 1;
}

bool SqlConnection::releaseHeldLocks() {
  const QStringList held = std::exchange(heldLocks_, {});
  // A connection closed since then holds no lock any more.
  if (heldLocksEpoch_ != epoch_ || !connected()) return true;
  // Not reopened to release what a lost session already let go.
  ++holdConnection_;
  bool all = true;
  for (const QString& name : held) try {
      all = releaseLock(name) && all;
    } catch (...) {
    }
  --holdConnection_;
  return all;
}

NamedLock::NamedLock(SqlConnection& c, const QString& name) : c_(c), name_(name) {}

NamedLock::~NamedLock() {
  // Released while still held, so that a dead connection is not reopened just to release nothing.
  try {
    if (held()) c_.releaseLock(name_);
  } catch (...) {
  }
  unhold();
}

bool NamedLock::held() const { return epoch_ && epoch_ == c_.epoch_ && c_.connected(); }

void NamedLock::unhold() {
  if (!epoch_) return;
  epoch_ = 0;
  --c_.holdConnection_;
}

bool NamedLock::tryTake(int waitSeconds) {
  if (held()) return true;
  unhold();  // its session is gone
  const QVariant got = c_.scalar(QStringLiteral("select get_lock(:n, :w)"), {{":n", name_}, {":w", waitSeconds}});
  if (got.toInt() != 1) return false;
  epoch_ = c_.epoch_;
  ++c_.holdConnection_;
  return true;
}

void NamedLock::take(int waitSeconds, const QString& busyText) {
  if (!tryTake(waitSeconds)) throw AppError(busyText);
}

void NamedLock::release() {
  if (!epoch_) return;
  bool released = true;
  try {
    if (held()) released = c_.releaseLock(name_);
  } catch (...) {
    unhold();
    throw;
  }
  unhold();
  if (!released) throw AppError(SqlConnection::LockGoneText());
}

KeyedInserter::KeyedInserter(SqlConnection& c, const QString& table, const QString& keyColumn, const QStringList& columns)
    : c_(c), table_(table), keyColumn_(keyColumn), lock_(c, SqlConnection::KeyLockName(table)),
      columns_(columns) {
  // The lock lives only as long as this connection: it may not be reopened behind the batch's back.
  lock_.take(30, QStringLiteral("%1: 키를 할당할 수 없습니다 (잠금 시간 초과)").arg(table));
  last_ = largestKey();
}

KeyedInserter::~KeyedInserter() {
  query_ = QSqlQuery();
  try { lock_.release(); } catch (...) {}
}

void KeyedInserter::checkHeld() const {
  if (!lock_.held()) throw SqlError(SqlConnection::LockLostText(), 2006, false);
}

qint64 KeyedInserter::largestKey() {
  // The locking read also waits for a key inserted by a transaction not yet committed.
  return c_.scalar(QStringLiteral("select coalesce(max(%1),0) from %2 for update").arg(keyColumn_, table_)).toLongLong();
}

void KeyedInserter::resync() {
  checkHeld();
  last_ = largestKey();
}

qint64 KeyedInserter::insert(const QVariantList& values) {
  c_.refuseForeign();
  c_.refuseAfterDeadlock();
  for (int attempt = 0;; ++attempt) {
    checkHeld();
    // Prepared on first use: a batch that inserts many rows at once never needs it.
    if (!prepared_) {
      query_ = QSqlQuery(c_.openForStatement());
      QStringList marks(columns_.size() + 1, QStringLiteral("?"));
      if (!query_.prepare(QStringLiteral("insert into %1 (%2,%3) values (%4)")
                              .arg(table_, keyColumn_, columns_.join(u','), marks.join(u','))))
        throw errorOf(query_.lastError(), false);
      prepared_ = true;
    }
    const qint64 key = last_ + 1;
    query_.bindValue(0, key);
    for (int i = 0; i < values.size(); ++i) query_.bindValue(i + 1, values[i]);
    if (query_.exec()) {
      last_ = key;
      return key;
    }
    const SqlError e = errorOf(query_.lastError(), true);
    c_.noteFailure(e);
    if (e.connectionLost()) c_.drop();
    // A key taken by a writer that does not hold the lock: count on from the largest stored key.
    if (e.code() != SqlError::kDuplicateKey || attempt >= 4) throw e;
    last_ = std::max(last_, largestKey());
  }
}

qint64 KeyedInserter::insertRows(const QList<QVariantList>& rows) {
  const qint64 first = last_ + 1;
  const QStringList all = QStringList{keyColumn_} + columns_;
  qsizetype done = 0;
  for (int attempt = 0; done < rows.size(); ++attempt) {
    checkHeld();
    qsizetype stored = 0;
    try {
      c_.insertRows(table_, all, done == 0 ? rows : rows.mid(done), last_ + 1, &stored);
      last_ += stored;
      done += stored;
    } catch (const SqlError& e) {
      // The statements before the failing one stay; a key taken by a writer that does not hold the lock
      // sends the rest again after the largest stored key.
      last_ += stored;
      done += stored;
      if (e.code() != SqlError::kDuplicateKey || attempt >= 4) throw;
      last_ = std::max(last_, largestKey());
    }
  }
  return first;
}
