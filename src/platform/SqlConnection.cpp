// The connection itself, its statements through the driver and its transactions. The client-library
// path (rows read whole, multi-row inserts) is in SqlNative.cpp, the named locks and keyed inserts in
// SqlLocks.cpp.
#include "platform/SqlConnection.h"

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QTime>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <optional>

#include "platform/AppError.h"
#include "platform/Rows.h"
#include "platform/Settings.h"
#include "platform/SqlBulkStatement.h"
#include "platform/SqlConnectionInternal.h"
#include "platform/TransactionGate.h"

using SqlInternal::errorOf;
using SqlInternal::SameLibraryAs;

namespace {
constexpr int kServerGone = 2006;

bool isConnectionLoss(int code) {
  // Server gone, lost during a query (also its extended form), connection killed by the server.
  return code == 2006 || code == 2013 || code == 2055 || code == 1927;
}

const QString kLostInTransaction =
    QStringLiteral("서버와의 연결이 끊어져 진행 중이던 작업이 모두 취소되었습니다. 다시 실행해 주세요.");
}  // namespace

bool SqlError::connectionLost() const { return isConnectionLoss(code_); }

SqlConnection::SqlConnection(const QString& connectionName, const QString& settingsSection)
    : SqlConnection(connectionName, DbParams::fromSettings(settingsSection)) {}

SqlConnection::SqlConnection(const QString& connectionName, const DbParams& params)
    : name_(connectionName), params_(params) {
  QSqlDatabase::addDatabase(params.driver, name_);
  setParams(params);
}

SqlConnection::~SqlConnection() {
  bulk_.reset();
  selects_.clear();
  setInTransaction(false);
  { QSqlDatabase::database(name_, false).close(); }
  QSqlDatabase::removeDatabase(name_);
}

void SqlConnection::setParams(const DbParams& p) {
  params_ = p;
  closeNative();
  {
    QSqlDatabase d = QSqlDatabase::database(name_, false);
    d.close();
    if (d.driverName() != p.driver) {
      d = QSqlDatabase();
      QSqlDatabase::removeDatabase(name_);
      QSqlDatabase::addDatabase(p.driver, name_);
    }
  }
  QSqlDatabase d = QSqlDatabase::database(name_, false);
  if (!p.isMysql()) {
    // Another make of server: what its driver takes, and nothing of the MySQL client's own.
    d.setHostName(p.host);
    d.setPort(p.port);
    d.setDatabaseName(p.database);
    d.setUserName(p.user);
    d.setPassword(p.password);
    return;
  }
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
  if (params_.password.isEmpty()) {
    if (params_.settingsFile.isEmpty()) throw AppError(QStringLiteral("데이터베이스 비밀번호가 없습니다."));
    throw AppError(QStringLiteral("설정 파일 %1에 [%2] password 값이 없습니다.").arg(params_.settingsFile, params_.section));
  }
  if (!d.open()) throw errorOf(d.lastError(), false);
  ++epoch_;
  setInTransaction(false);
  if (!params_.isMysql()) return;
  SameLibraryAs(d.driver());
  QSqlQuery q(d);
  if (!q.exec(QStringLiteral("set names utf8mb4"))) {
    const SqlError e = errorOf(q.lastError(), false);
    drop();
    throw e;
  }
}

void SqlConnection::close() {
  drop();
  setInTransaction(false);
}

void SqlConnection::setInTransaction(bool on) {
  if (!on) endedByDeadlock_ = false;
  if (on == inTransaction_) return;
  // Work of a transaction that ends without a commit is not stored: what waited for it goes.
  afterCommit_.clear();
  inTransaction_ = on;
  if (on)
    TransactionGate::opened(this);
  else
    TransactionGate::closed(this);
}

void SqlConnection::refuseForeign() const {
  if (inTransaction_ && TransactionGate::foreign(this)) throw AppError(TransactionGate::foreignStatementText());
}

void SqlConnection::noteFailure(const SqlError& failure) {
  // MariaDB rolls the whole transaction back for a deadlock, but for a lock wait timeout (1205) only the
  // statement (innodb_rollback_on_timeout is off), so the transaction goes on after that one.
  if (inTransaction_ && failure.code() == SqlError::kDeadlock) endedByDeadlock_ = true;
}

void SqlConnection::refuseAfterDeadlock() const {
  // The server ended the transaction: a statement now would run, and be kept, on its own.
  if (inTransaction_ && endedByDeadlock_) throw SqlError(DeadlockEndedText(), SqlError::kDeadlock, false);
}

void SqlConnection::retryOrThrow(const SqlError& failure, bool mayRetry) {
  noteFailure(failure);
  if (!failure.connectionLost()) throw failure;
  const bool inTransaction = inTransaction_;
  drop();
  if (mayRetry && !failure.sent() && !inTransaction && holdConnection_ == 0) return;
  if (inTransaction) throw SqlError(kLostInTransaction, failure.code(), failure.sent());
  if (holdConnection_ > 0 && !failure.sent()) throw SqlError(LockLostText(), failure.code(), false);
  throw failure;
}

void SqlConnection::drop() {
  closeNative();
  QSqlDatabase::database(name_, false).close();
  ++epoch_;
}

bool SqlConnection::connected() const { return QSqlDatabase::database(name_, false).isOpen(); }

QSqlDatabase SqlConnection::db() {
  open();
  return QSqlDatabase::database(name_, false);
}

QString SqlConnection::DeadlockEndedText() {
  return QStringLiteral(
      "다른 자리의 작업과 서로 기다리게 되어 서버가 진행 중이던 작업을 모두 취소했습니다. 저장된 것은 없습니다. 다시 "
      "실행해 주세요.");
}

QString SqlConnection::OnceMoreInTransactionText() {
  return QStringLiteral("진행 중인 트랜잭션 안에서는 작업을 한 번 더 실행할 수 없습니다. 트랜잭션 전체를 다시 실행해야 합니다.");
}

QString SqlConnection::nestedTransactionText() {
  return QStringLiteral("이미 진행 중인 트랜잭션이 있어 새 트랜잭션을 시작할 수 없습니다. 진행 중인 작업이 끝난 뒤 다시 실행하세요.");
}

bool SqlConnection::isSetNames(const QString& sql) {
  static const QRegularExpression re(QStringLiteral("^\\s*set\\s+names\\b"), QRegularExpression::CaseInsensitiveOption);
  return re.match(sql).hasMatch();
}

QSqlDatabase SqlConnection::openForStatement() {
  refuseForeign();
  const bool closed = !connected();
  // The work of a transaction that the server has dropped is gone; nothing may go on without it.
  if (closed && inTransaction_) throw SqlError(kLostInTransaction, 2006, false);
  if (closed && holdConnection_ > 0) throw SqlError(LockLostText(), kServerGone, false);
  refuseAfterDeadlock();
  return db();
}

QSqlQuery SqlConnection::query(const QString& sql, const Binds& binds) {
  return query(sql, [&binds](QSqlQuery& q) {
    for (const auto& [name, value] : binds) q.bindValue(name.startsWith(u':') ? name : u':' + name, value);
  });
}

QSqlQuery SqlConnection::queryPositional(const QString& sql, const QVariantList& values) {
  return query(sql, [&values](QSqlQuery& q) {
    for (qsizetype i = values.size() - 1; i >= 0; --i) q.bindValue(static_cast<int>(i), values[i]);
  });
}

Rows SqlConnection::rowsPositional(const QString& sql, const QVariantList& values) {
  return rowsOf(queryPositional(sql, values));
}

int SqlConnection::execPositional(const QString& sql, const QVariantList& values) {
  return queryPositional(sql, values).numRowsAffected();
}

QSqlQuery SqlConnection::query(const QString& sql, const std::function<void(QSqlQuery&)>& bind) {
  for (int attempt = 0;; ++attempt) {
    std::optional<SqlError> failure;
    {
      QSqlQuery q(openForStatement());
      q.setForwardOnly(true);
      if (!q.prepare(sql)) {
        failure = errorOf(q.lastError(), false);
      } else {
        bind(q);
        if (q.exec()) return q;
        // Sent: the server may have run it (an insert may be committed while its reply was lost).
        failure = errorOf(q.lastError(), true);
      }
    }
    // Preparing is a round trip that changes nothing on the server: a connection found dead there
    // (a server restart, a connection killed while idle) is reopened and the statement tried again.
    // A statement once sent is never run again; the next statement reopens the connection.
    retryOrThrow(*failure, attempt == 0);
  }
}

int SqlConnection::exec(const QString& sql, const Binds& binds) {
  if (isSetNames(sql)) return 0;
  QSqlQuery q = query(sql, binds);
  return q.numRowsAffected();
}

void SqlConnection::execOne(const QString& sql, const Binds& binds, const QString& failureText) {
  if (exec(sql, binds) < 1) throw AppError(failureText);
}

Rows SqlConnection::rows(const QString& sql, const Binds& binds) { return rowsOf(query(sql, binds)); }

Rows SqlConnection::rowsIn(const QString& sql, const Binds& binds, const QStringList& values) {
  constexpr qsizetype kChunk = 500;
  Rows out;
  for (qsizetype from = 0; from < values.size(); from += kChunk) {
    Binds b = binds;
    QStringList marks;
    for (qsizetype i = from; i < std::min(values.size(), from + kChunk); ++i) {
      marks << QStringLiteral(":in%1").arg(i - from);
      b.emplace_back(marks.last(), values.at(i));
    }
    out << rows(sql.arg(marks.join(u',')), b);
  }
  return out;
}

Rows SqlConnection::rowsOf(QSqlQuery q) {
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

namespace {
// yyyy-MM-dd HH:mm:ss without reading a format for every cell: a list of tens of thousands of lines
// holds hundreds of thousands of these.
QString DateTimeText(const QDateTime& t) {
  const QDate d = t.date();
  const QTime c = t.time();
  if (!d.isValid() || !c.isValid() || d.year() < 1000 || d.year() > 9999)
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  QString s(19, Qt::Uninitialized);
  QChar* p = s.data();
  auto put = [&p](int value, int digits) {
    for (int i = digits - 1; i >= 0; --i, value /= 10) p[i] = QChar(u'0' + value % 10);
    p += digits;
  };
  auto sep = [&p](char16_t c) { *p++ = QChar(c); };
  put(d.year(), 4), sep(u'-'), put(d.month(), 2), sep(u'-'), put(d.day(), 2), sep(u' ');
  put(c.hour(), 2), sep(u':'), put(c.minute(), 2), sep(u':'), put(c.second(), 2);
  return s;
}
}  // namespace

QString CellText(const QVariant& v) {
  if (v.isNull()) return QStringLiteral("");
  if (v.typeId() == QMetaType::QDateTime) return DateTimeText(v.toDateTime());
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
  return v.toString();
}

QVariant SqlConnection::scalar(const QString& sql, const Binds& binds) {
  QSqlQuery q = query(sql, binds);
  if (q.next()) return q.value(0);
  return {};
}

void SqlConnection::transaction() {
  // Another "begin" would commit the open transaction on the server: the work inside it would be stored
  // half, or a later rollback would take away what the other work stored.
  if (inTransaction_) throw AppError(nestedTransactionText());
  for (int attempt = 0;; ++attempt) {
    QSqlDatabase d = openForStatement();
    if (d.transaction()) {
      setInTransaction(true);
      return;
    }
    // Nothing has run in the transaction yet, so beginning it again on a new connection is safe.
    const SqlError e = errorOf(d.lastError(), false);
    if (!e.connectionLost()) throw e;
    drop();
    if (holdConnection_ > 0) throw SqlError(LockLostText(), e.code(), false);
    if (attempt > 0) throw e;
  }
}

void SqlConnection::commit() {
  QSqlDatabase d = QSqlDatabase::database(name_, false);
  const bool wasIn = inTransaction_;
  const bool ended = endedByDeadlock_;
  std::vector<std::function<void()>> stored = std::move(afterCommit_);
  afterCommit_.clear();
  setInTransaction(false);
  // The server would answer COMMIT, having nothing left to commit.
  if (wasIn && ended) {
    if (d.isOpen()) d.rollback();
    releaseHeldLocks();
    throw SqlError(DeadlockEndedText(), SqlError::kDeadlock, false);
  }
  if (wasIn && !d.isOpen()) {
    releaseHeldLocks();
    throw SqlError(kLostInTransaction, 2006, false);
  }
  if (!d.commit()) {
    const SqlError e = errorOf(d.lastError(), true);
    if (!e.connectionLost()) {
      releaseHeldLocks();
      throw e;
    }
    drop();
    heldLocks_.clear();  // they went with the session
    // "Gone away": the connection was found dead before COMMIT went out, so the server rolled back.
    // Any other loss came after it was sent: the server may have committed.
    if (e.code() == kServerGone) throw SqlError(kLostInTransaction, e.code(), false);
    throw SqlError(CommitUnknownText(), e.code(), true, true);
  }
  const bool locksHeld = releaseHeldLocks();
  // Stored: what waited for it runs, also when a lock turns out to have gone meanwhile.
  for (const std::function<void()>& done : stored) done();
  if (!locksHeld) throw AppError(LockGoneText());
}

void SqlConnection::afterCommit(std::function<void()> done) {
  if (!inTransaction_) {
    done();
    return;
  }
  afterCommit_.push_back(std::move(done));
}

QString SqlConnection::LockLostText() {
  return QStringLiteral(
      "서버와의 연결이 끊어져 다른 자리와 차례를 지키는 잠금을 잃었으므로 작업을 멈췄습니다. 다시 실행해 주세요.");
}

QString SqlConnection::LockGoneText() {
  return QStringLiteral(
      "작업은 끝났지만 다른 자리와 차례를 지키는 잠금이 그 사이 풀려 있었습니다.\r\r"
      "다른 자리의 같은 작업과 겹쳤을 수 있으니 저장된 내용을 확인해 주세요.");
}

QString SqlConnection::CommitUnknownText() {
  return QStringLiteral(
      "서버의 응답을 받기 전에 연결이 끊어져 저장되었는지 알 수 없습니다.\r\r"
      "다시 저장하기 전에 목록을 다시 불러와 저장된 내용을 확인해 주세요.");
}

void SqlConnection::rollback() {
  QSqlDatabase d = QSqlDatabase::database(name_, false);
  setInTransaction(false);
  const bool rolledBack = !d.isOpen() || d.rollback();
  releaseHeldLocks();
  if (!rolledBack) {
    const SqlError e = errorOf(d.lastError(), true);
    if (e.connectionLost()) drop();
    throw e;
  }
}
