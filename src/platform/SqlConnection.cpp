#include "platform/SqlConnection.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <utility>

#include "platform/AppError.h"

namespace {
QString errorText(const QSqlError& e) {
  QString t = e.databaseText();
  if (t.isEmpty()) t = e.text();
  return t;
}

[[noreturn]] void fail(const QSqlError& e) { throw DbError(errorText(e), e.nativeErrorCode().toInt()); }

constexpr int kDuplicateKey = 1062;
// The most placeholders one prepared statement may hold.
constexpr qsizetype kMaxPlaceholders = 65535;
}  // namespace

SqlConnection::SqlConnection(const QString& connectionName, const QString& settingsSection)
    : SqlConnection(connectionName, DbParams::fromSettings(settingsSection)) {}

SqlConnection::SqlConnection(const QString& connectionName, const DbParams& params)
    : name_(connectionName), params_(params) {
  QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name_);
  setParams(params);
}

SqlConnection::~SqlConnection() {
  { QSqlDatabase::database(name_, false).close(); }
  QSqlDatabase::removeDatabase(name_);
}

void SqlConnection::setParams(const DbParams& p) {
  params_ = p;
  QSqlDatabase d = QSqlDatabase::database(name_, false);
  d.close();
  // The client library takes the socket only for "localhost"; any other host name goes over TCP.
  d.setHostName(p.socket.isEmpty() ? p.host : QStringLiteral("localhost"));
  d.setPort(p.port);
  d.setDatabaseName(p.database);
  d.setUserName(p.user);
  d.setPassword(p.password);
  QString opts = QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=60;CLIENT_FOUND_ROWS=1");
  if (!p.socket.isEmpty()) opts += QStringLiteral(";UNIX_SOCKET=") + p.socket;
  d.setConnectOptions(opts);
}

void SqlConnection::open() {
  QSqlDatabase d = QSqlDatabase::database(name_, false);
  if (d.isOpen()) return;
  if (!d.open()) fail(d.lastError());
  inTransaction_ = false;
  QSqlQuery q(d);
  if (!q.exec(QStringLiteral("set names utf8mb4"))) fail(q.lastError());
}

void SqlConnection::close() {
  QSqlDatabase::database(name_, false).close();
  inTransaction_ = false;
  heldLocks_.clear();  // the server drops a closed session's locks
}

bool SqlConnection::connected() const { return QSqlDatabase::database(name_, false).isOpen(); }

QSqlDatabase SqlConnection::db() {
  open();
  return QSqlDatabase::database(name_, false);
}

bool SqlConnection::isSetNames(const QString& sql) {
  static const QRegularExpression re(QStringLiteral("^\\s*set\\s+names\\b"), QRegularExpression::CaseInsensitiveOption);
  return re.match(sql).hasMatch();
}

QSqlQuery SqlConnection::query(const QString& sql, const Binds& binds) {
  QSqlQuery q(db());
  q.setForwardOnly(true);
  auto run = [&]() {
    if (!q.prepare(sql)) return false;
    for (const auto& [name, value] : binds) q.bindValue(name.startsWith(u':') ? name : u':' + name, value);
    return q.exec();
  };
  if (!run()) {
    const QSqlError e = q.lastError();
    // A connection the server dropped is reopened once, outside a transaction.
    const int code = e.nativeErrorCode().toInt();
    if (!inTransaction_ && (code == 2006 || code == 2013)) {
      close();
      open();
      q = QSqlQuery(QSqlDatabase::database(name_, false));
      q.setForwardOnly(true);
      if (run()) return q;
    }
    fail(q.lastError());
  }
  return q;
}

int SqlConnection::exec(const QString& sql, const Binds& binds) {
  if (isSetNames(sql)) return 0;
  QSqlQuery q = query(sql, binds);
  return q.numRowsAffected();
}

void SqlConnection::execOne(const QString& sql, const Binds& binds, const QString& failureText) {
  if (exec(sql, binds) < 1) throw AppError(failureText);
}

Rows SqlConnection::rows(const QString& sql, const Binds& binds) {
  QSqlQuery q = query(sql, binds);
  const int n = q.record().count();
  Rows out;
  while (q.next()) {
    Row r;
    r.reserve(n);
    for (int i = 0; i < n; ++i) r << CellText(q.value(i));
    out << r;
  }
  return out;
}

QString CellText(const QVariant& v) {
  if (v.isNull()) return QStringLiteral("");
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
  return v.toString();
}

QVariant SqlConnection::scalar(const QString& sql, const Binds& binds) {
  QSqlQuery q = query(sql, binds);
  if (q.next()) return q.value(0);
  return {};
}

namespace {
// The largest stored key plus one; the locking read also waits for a key inserted by a transaction not
// yet committed.
qint64 nextKey(SqlConnection& c, const QString& table, const QString& keyColumn) {
  return c.scalar(QStringLiteral("select coalesce(max(%1),0)+1 from %2 for update").arg(keyColumn, table)).toLongLong();
}
}  // namespace

// Holds the named lock of a table's key allocator. Inside a transaction the lock is kept until the
// transaction ends: a station that took the lock after us would otherwise wait, lock in hand, for our
// uncommitted keys while we wait for the lock, and neither lock manager sees the other.
class SqlConnection::KeyLock {
 public:
  KeyLock(SqlConnection& c, const QString& table) : c_(c), name_(QStringLiteral("folioark_key_") + table.toLower()) {
    const QVariant got = c_.scalar(QStringLiteral("select get_lock(:n, 30)"), {{":n", name_}});
    if (got.toInt() != 1) throw AppError(QStringLiteral("%1: 키를 할당할 수 없습니다 (잠금 시간 초과)").arg(table));
  }
  ~KeyLock() {
    if (c_.inTransaction_)
      c_.heldLocks_ << name_;
    else
      c_.releaseLock(name_);
  }
  KeyLock(const KeyLock&) = delete;
  KeyLock& operator=(const KeyLock&) = delete;

 private:
  SqlConnection& c_;
  QString name_;
};

void SqlConnection::releaseLock(const QString& name) {
  try { scalar(QStringLiteral("select release_lock(:n)"), {{":n", name}}); } catch (...) {}
}

void SqlConnection::releaseHeldLocks() {
  const QStringList held = std::exchange(heldLocks_, {});
  if (!connected()) return;  // a closed session holds no lock
  for (const QString& name : held) releaseLock(name);
}

qint64 SqlConnection::insertWithNextKey(const QString& table, const QString& keyColumn, const Binds& columns) {
  // The named lock serialises stations between reading the largest key and inserting.
  KeyLock lock(*this, table);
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
    const qint64 key = nextKey(*this, table, keyColumn);
    Binds b = all;
    b.emplace_back(QStringLiteral(":__key"), key);
    try {
      exec(insert, b);
      return key;
    } catch (const AppError&) {
      if (attempt >= 4) throw;
    }
  }
}

void SqlConnection::insertRows(const QString& table, const QStringList& columns, const QList<QVariantList>& rows) {
  if (rows.isEmpty()) return;
  const qsizetype width = columns.size();
  for (const QVariantList& r : rows)
    if (r.size() != width) throw AppError(QStringLiteral("%1: 열 %2개에 값 %3개").arg(table).arg(width).arg(r.size()));
  const qsizetype perStatement = std::max<qsizetype>(1, kMaxPlaceholders / std::max<qsizetype>(1, width));
  const QString one = u'(' + QStringList(width, QStringLiteral("?")).join(u',') + u')';
  for (qsizetype from = 0; from < rows.size(); from += perStatement) {
    const qsizetype n = std::min(perStatement, rows.size() - from);
    QString sql = QStringLiteral("insert into %1 (%2) values ").arg(table, columns.join(u','));
    sql.reserve(sql.size() + n * (one.size() + 1));
    for (qsizetype i = 0; i < n; ++i) {
      if (i) sql += u',';
      sql += one;
    }
    QSqlQuery q(db());
    if (!q.prepare(sql)) fail(q.lastError());
    for (qsizetype i = 0; i < n; ++i)
      for (const QVariant& v : rows[from + i]) q.addBindValue(v);
    if (!q.exec()) fail(q.lastError());
  }
}

qint64 SqlConnection::insertRowsWithNextKeys(const QString& table, const QString& keyColumn, const QStringList& columns,
                                             const QList<QVariantList>& rows) {
  if (rows.isEmpty()) return 0;
  if (rows.size() * (columns.size() + 1) > kMaxPlaceholders)
    throw AppError(QStringLiteral("%1: 한 번에 넣을 행이 너무 많습니다 (%2행)").arg(table).arg(rows.size()));
  KeyLock lock(*this, table);
  const QStringList all = QStringList{keyColumn} + columns;
  for (int attempt = 0;; ++attempt) {
    const qint64 first = nextKey(*this, table, keyColumn);
    QList<QVariantList> keyed;
    keyed.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) keyed << (QVariantList{first + i} + rows[i]);
    try {
      insertRows(table, all, keyed);
      return first;
    } catch (const DbError& e) {
      // Only a key taken by a writer that bypasses the lock is worth another try; any other failure
      // may have ended the transaction.
      if (e.code() != kDuplicateKey || attempt >= 4) throw;
    }
  }
}

void SqlConnection::transaction() {
  QSqlDatabase d = db();
  if (!d.transaction()) fail(d.lastError());
  inTransaction_ = true;
}

void SqlConnection::commit() {
  QSqlDatabase d = QSqlDatabase::database(name_, false);
  inTransaction_ = false;
  const bool ok = d.commit();
  releaseHeldLocks();
  if (!ok) fail(d.lastError());
}

void SqlConnection::rollback() {
  QSqlDatabase d = QSqlDatabase::database(name_, false);
  inTransaction_ = false;
  const bool ok = !d.isOpen() || d.rollback();
  releaseHeldLocks();
  if (!ok) fail(d.lastError());
}
