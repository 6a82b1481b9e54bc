#include "platform/SqlConnection.h"

#include <QRegularExpression>
#include <algorithm>
#include <QSqlError>
#include <QSqlRecord>

#include "platform/AppError.h"

namespace {
QString errorText(const QSqlError& e) {
  QString t = e.databaseText();
  if (t.isEmpty()) t = e.text();
  return t;
}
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
  if (!d.open()) throw AppError(errorText(d.lastError()));
  inTransaction_ = false;
  QSqlQuery q(d);
  if (!q.exec(QStringLiteral("set names utf8mb4"))) throw AppError(errorText(q.lastError()));
}

void SqlConnection::close() {
  QSqlDatabase::database(name_, false).close();
  inTransaction_ = false;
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
    throw AppError(errorText(q.lastError()));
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
// The named lock that serialises stations between reading a table's largest key and inserting.
QString keyLockName(const QString& table) { return QStringLiteral("folioark_key_") + table.toLower(); }

void takeKeyLock(SqlConnection& c, const QString& table) {
  const QVariant got = c.scalar(QStringLiteral("select get_lock(:n, 30)"), {{":n", keyLockName(table)}});
  if (got.toInt() != 1) throw AppError(QStringLiteral("%1: 키를 할당할 수 없습니다 (잠금 시간 초과)").arg(table));
}

void releaseKeyLock(SqlConnection& c, const QString& table) {
  try { c.scalar(QStringLiteral("select release_lock(:n)"), {{":n", keyLockName(table)}}); } catch (...) {}
}

// The locking read also waits for a key inserted by a transaction not yet committed.
qint64 largestKey(SqlConnection& c, const QString& table, const QString& keyColumn) {
  return c.scalar(QStringLiteral("select coalesce(max(%1),0) from %2 for update").arg(keyColumn, table)).toLongLong();
}
}  // namespace

qint64 SqlConnection::insertWithNextKey(const QString& table, const QString& keyColumn, const Binds& columns) {
  takeKeyLock(*this, table);
  struct Unlock {
    SqlConnection* c;
    QString table;
    ~Unlock() { releaseKeyLock(*c, table); }
  } unlock{this, table};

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
    const qint64 key = largestKey(*this, table, keyColumn) + 1;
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

KeyedInserter::KeyedInserter(SqlConnection& c, const QString& table, const QString& keyColumn, const QStringList& columns)
    : c_(c), table_(table), keyColumn_(keyColumn) {
  takeKeyLock(c_, table_);
  try {
    last_ = largestKey(c_, table_, keyColumn_);
    QStringList marks(columns.size() + 1, QStringLiteral("?"));
    query_ = QSqlQuery(c_.db());
    const QString sql = QStringLiteral("insert into %1 (%2,%3) values (%4)")
                            .arg(table_, keyColumn_, columns.join(u','), marks.join(u','));
    if (!query_.prepare(sql)) throw AppError(errorText(query_.lastError()));
  } catch (...) {
    releaseKeyLock(c_, table_);
    throw;
  }
}

KeyedInserter::~KeyedInserter() {
  query_.finish();
  query_ = QSqlQuery();
  releaseKeyLock(c_, table_);
}

qint64 KeyedInserter::insert(const QVariantList& values) {
  for (int attempt = 0;; ++attempt) {
    const qint64 key = last_ + 1;
    query_.bindValue(0, key);
    for (int i = 0; i < values.size(); ++i) query_.bindValue(i + 1, values[i]);
    if (query_.exec()) {
      last_ = key;
      return key;
    }
    const QString error = errorText(query_.lastError());
    // A key taken by a writer that does not hold the lock: count on from the largest stored key.
    if (attempt >= 4 || query_.lastError().nativeErrorCode().toInt() != 1062) throw AppError(error);
    last_ = std::max(last_, largestKey(c_, table_, keyColumn_));
  }
}

void SqlConnection::transaction() {
  QSqlDatabase d = db();
  if (!d.transaction()) throw AppError(errorText(d.lastError()));
  inTransaction_ = true;
}

void SqlConnection::commit() {
  QSqlDatabase d = QSqlDatabase::database(name_, false);
  inTransaction_ = false;
  if (!d.commit()) throw AppError(errorText(d.lastError()));
}

void SqlConnection::rollback() {
  QSqlDatabase d = QSqlDatabase::database(name_, false);
  inTransaction_ = false;
  if (d.isOpen() && !d.rollback()) throw AppError(errorText(d.lastError()));
}
