#pragma once
// The one database connection of a program: reopens on demand, binds every value, stays utf8mb4.
#include <QByteArray>
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/AppError.h"
#include "platform/Rows.h"
#include "platform/Settings.h"

// Named values bound to ":name" placeholders, in statement order or not.
using Binds = std::vector<std::pair<QString, QVariant>>;

// A text as bound for a text column: never NULL; a null text is stored as the empty text.
inline QVariant BindText(const QString& s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

// A column's value as a text: NULL is the empty text, date-times read yyyy-mm-dd hh:nn:ss.
QString CellText(const QVariant& v);

// A statement that failed: the server's text, its error number, and what became of the connection.
class SqlError : public AppError {
 public:
  SqlError(const QString& message, int code, bool sent, bool outcomeUnknown = false)
      : AppError(message, outcomeUnknown), code_(code), sent_(sent) {}
  int code() const { return code_; }
  // The connection broke (server gone, restarted, connection killed).
  bool connectionLost() const;
  // The statement may have reached the server, so its effect is unknown; false when it surely did not.
  bool sent() const { return sent_; }

  static constexpr int kDuplicateKey = 1062;
  static constexpr int kDeadlock = 1213;
  static constexpr int kLockWaitTimeout = 1205;
  // The server ended the statement's transaction to break a deadlock with another connection's.
  static bool isDeadlock(const std::exception& e) {
    const auto* s = dynamic_cast<const SqlError*>(&e);
    return s && s->code() == kDeadlock;
  }
  // Another connection held what the statement needed: a deadlock, or a lock wait that ran out of time.
  static bool isLockConflict(const std::exception& e) {
    const auto* s = dynamic_cast<const SqlError*>(&e);
    return s && (s->code() == kDeadlock || s->code() == kLockWaitTimeout);
  }

 private:
  int code_;
  bool sent_;
};

// Rows read whole by one statement, each value kept as the server sent it: texts in UTF-8, numbers and
// dates as the client library writes them (CellText's form for whole numbers, dates and date-times).
class RawRows {
 public:
  qsizetype size() const { return rows_; }
  int columns() const { return columns_; }
  bool isNull(qsizetype row, int column) const { return cells_[index(row, column)].length < 0; }
  // The value's bytes; empty for NULL.
  QByteArrayView bytes(qsizetype row, int column) const {
    const Cell& c = cells_[index(row, column)];
    return c.length <= 0 ? QByteArrayView() : QByteArrayView(data_.constData() + c.start, c.length);
  }
  // The value as a text; the null text for NULL.
  QString text(qsizetype row, int column) const;

 private:
  friend class SqlConnection;
  struct Cell {
    qsizetype start = 0;
    qsizetype length = -1;  // -1: NULL
  };
  size_t index(qsizetype row, int column) const { return static_cast<size_t>(row * columns_ + column); }
  void add(QByteArrayView value, bool null);

  int columns_ = 0;
  qsizetype rows_ = 0;
  QByteArray data_;
  qsizetype used_ = 0;  // bytes of data_ in use while the rows are read
  std::vector<Cell> cells_;
};

class SqlConnection {
 public:
  SqlConnection(const QString& connectionName, const QString& settingsSection = QStringLiteral("database"));
  explicit SqlConnection(const QString& connectionName, const DbParams& params);
  ~SqlConnection();
  SqlConnection(const SqlConnection&) = delete;
  SqlConnection& operator=(const SqlConnection&) = delete;

  // Opens when closed; throws AppError with the server's text when that fails.
  void open();
  void close();
  bool connected() const;
  // The open database (opened on demand).
  QSqlDatabase db();
  QString connectionName() const { return name_; }
  void setParams(const DbParams& params);

  // A prepared query on this connection, opened on demand. Throws SqlError on failure.
  // A connection found dead while the statement is prepared (nothing has run yet) is reopened and the
  // statement tried once more, outside a transaction; a statement once sent never runs twice: a
  // connection lost after that is an error, and the next statement reopens it.
  QSqlQuery query(const QString& sql, const Binds& binds = {});
  // Runs a statement; returns the rows it touched (matched, with CLIENT_FOUND_ROWS).
  // A character-set switch ("set names ...") is a no-op: the connection stays utf8mb4.
  int exec(const QString& sql, const Binds& binds = {});
  // Runs a statement that the user is told has changed a row: no row touched is an error.
  void execOne(const QString& sql, const Binds& binds, const QString& failureText);
  // Every row of a query as texts (NULL reads as the empty text; date-times as yyyy-mm-dd hh:nn:ss).
  Rows rows(const QString& sql, const Binds& binds = {});
  // The rows of sql, whose "%1" (its only place marker) stands for a list of the values, asked a few
  // hundred values at a time; binds are the statement's other values.
  Rows rowsIn(const QString& sql, const Binds& binds, const QStringList& values);
  // The same with values bound in order to "?" placeholders: for statements of many values, where a
  // name per value costs more than the statement.
  QSqlQuery queryPositional(const QString& sql, const QVariantList& values);
  Rows rowsPositional(const QString& sql, const QVariantList& values);
  int execPositional(const QString& sql, const QVariantList& values);
  // Every row of a query with values bound in order to "?", read whole through the client library where
  // the driver is the MySQL one: no value becomes a QVariant or a QString unless asked for.
  RawRows rawRows(const QString& sql, const QVariantList& values = {});
  // rawRows of sql, whose "%1" stands for a list of "?", for texts a thousand at a time: each list is filled
  // up to a multiple of 250 with its last text again, so that few shapes of the statement are prepared.
  // each is given every statement's rows.
  void rawRowsIn(const QString& sql, const QStringList& texts, const std::function<void(const RawRows&)>& each);
  // First column of the first row, or an invalid QVariant when there is none.
  QVariant scalar(const QString& sql, const Binds& binds = {});

  // Inserts a row whose key is the largest stored key plus one, race-free across stations;
  // returns that key. table and keyColumn come from fixed lists, never from input. Another key is
  // tried only when the chosen one turned out taken (a duplicate key).
  qint64 insertWithNextKey(const QString& table, const QString& keyColumn, const Binds& columns);

  // Inserts the rows with as few statements as the server allows; each row holds one value per column.
  // table and columns come from fixed lists. Throws SqlError.
  void insertRows(const QString& table, const QStringList& columns, const QList<QVariantList>& rows);

  // Begins a transaction; a connection found dead is reopened first (nothing has run in it yet).
  // A connection lost inside a transaction fails every statement until commit() or rollback(), so
  // the rest of the work never runs outside it; so does a deadlock (the server rolled the whole
  // transaction back: a statement after it would run on its own, and a commit would store nothing), and
  // commit() then throws. A lock wait that timed out undoes only its statement, so the transaction goes on. A transaction inside another is refused (AppError,
  // nestedTransactionText()). While one is open no user input runs and a statement from an event
  // handler that ran meanwhile is refused (see TransactionGate).
  void transaction();
  // Commits; a connection lost while the server may have committed (the reply never came) throws an
  // SqlError whose outcome is unknown (CommitUnknownText).
  void commit();
  void rollback();
  bool inTransaction() const { return inTransaction_; }
  // Runs `done` once what runs now on this connection is stored: at once outside a transaction, else when
  // the open transaction commits. A transaction rolled back, or whose commit failed or was not answered,
  // drops it.
  void afterCommit(std::function<void()> done);

  // While one lives, the client goes on with its own work while the server runs this connection's
  // multi-row inserts and rawRows() statements, instead of waiting idle: step is called again and again
  // until the reply is there or it returns false (nothing left to do for now), then the reply is waited
  // for. step runs on this thread between looks at the socket, with no events handled meanwhile; it must
  // neither throw nor use the connection.
  class Overlap {
   public:
    Overlap(SqlConnection& c, std::function<bool()> step);
    ~Overlap();
    Overlap(const Overlap&) = delete;
    Overlap& operator=(const Overlap&) = delete;

   private:
    SqlConnection& c_;
    std::function<bool()> step_;
    const std::function<bool()>* previous_;
  };

  static bool isSetNames(const QString& sql);
  static QString nestedTransactionText();
  // A statement or commit refused after the server ended this connection's transaction to break a
  // deadlock.
  static QString DeadlockEndedText();
  // OnceMoreOnDeadlock called inside an open transaction.
  static QString OnceMoreInTransactionText();
  // The message of a commit whose reply was lost: it may be stored, and what to check.
  static QString CommitUnknownText();
  // A statement refused because the session holding a named lock was lost.
  static QString LockLostText();
  // A named lock that the server no longer held for this session when it was released.
  static QString LockGoneText();
  // The named lock under which a table's keys are numbered (insertWithNextKey, KeyedInserter); a check
  // that must not race those inserts takes it too.
  static QString KeyLockName(const QString& table);

  // Array binding and non-blocking calls act on the driver's client handle with this program's client
  // library: they are used only where the driver's plugin runs the same library (looked at once, at the
  // first connection; where it differs, everything goes through the driver, and the log says so once).
  static bool sameClientLibrary();
  // Overrides what the next look finds (tests); nullopt takes what is found.
  static void assumeSameClientLibrary(std::optional<bool> same);

 private:
  friend class KeyedInserter;
  friend class NamedLock;
  QSqlDatabase openForStatement();
  QSqlQuery query(const QString& sql, const std::function<void(QSqlQuery&)>& bind);
  static Rows rowsOf(QSqlQuery q);
  void setInTransaction(bool on);
  // Refuses a statement sent from an event handler that ran while this connection's transaction is open.
  void refuseForeign() const;
  // With firstKey >= 0, the first column takes firstKey, firstKey + 1, ... and the rows hold the rest.
  // stored counts the rows of the statements that went in, also when a later one fails.
  void insertRows(const QString& table, const QStringList& columns, const QList<QVariantList>& rows, qint64 firstKey,
                  qsizetype* stored);
  // Releases a named lock now, or, inside a transaction, when the transaction ends: a station that took
  // the lock after us would otherwise wait, lock in hand, for our uncommitted work while we wait for the
  // lock, and neither lock manager sees the other. False when the server no longer held it for us.
  bool releaseLock(const QString& name);
  // The locks kept until the transaction's end; false when one of them was no longer held.
  bool releaseHeldLocks();
  // Closes a connection the server no longer holds; a transaction stays marked until it is ended.
  void drop();
  // A statement failed: a deadlock inside a transaction ends it here as the server ended it.
  void noteFailure(const SqlError& failure);
  // Refuses a statement inside a transaction that a deadlock ended.
  void refuseAfterDeadlock() const;
  // After a failed statement: returns where it may be tried once more on a new connection (mayRetry, never
  // sent, outside a transaction, the connection not held); otherwise throws what the caller is to see.
  void retryOrThrow(const SqlError& failure, bool mayRetry);

  class BulkStatement;
  // The step of the Overlap alive, where the client library can run this connection's statements without
  // blocking; else null.
  const std::function<bool()>* overlapStep();
  void closeNative();
  std::unique_ptr<BulkStatement> bulk_;
  std::vector<std::unique_ptr<BulkStatement>> selects_;  // the last few of rawRows, newest last
  const std::function<bool()>* overlap_ = nullptr;
  quint64 nonblockingEpoch_ = 0;  // the connection the client library runs without blocking
  bool arrays_ = true;  // the server takes arrays of rows for one statement
  QString name_;
  DbParams params_;
  bool inTransaction_ = false;
  // The server rolled the open transaction back to break a deadlock; statements are refused until it ends.
  bool endedByDeadlock_ = false;
  // Counts opens and closes: a session lock or setting lives only as long as the value it was taken at.
  quint64 epoch_ = 1;
  // While above 0, a dead connection is not reopened (a named lock held on it would be gone).
  int holdConnection_ = 0;
  // Named locks kept until the transaction ends, and the epoch they were taken at.
  QStringList heldLocks_;
  quint64 heldLocksEpoch_ = 0;
  // What waits for the open transaction's commit (afterCommit).
  std::vector<std::function<void()>> afterCommit_;
};

// Runs `work` and, when the server ended it to break a deadlock with another connection (it kept nothing
// of it), runs it once more; a second deadlock goes up as it is. Refused (AppError,
// OnceMoreInTransactionText()) inside an open transaction: the deadlock would have undone the work before
// `work` too, and running `work` again would store it alone.
template <class Work>
auto OnceMoreOnDeadlock(SqlConnection& c, Work&& work) -> decltype(work()) {
  if (c.inTransaction()) throw AppError(SqlConnection::OnceMoreInTransactionText());
  try {
    return work();
  } catch (const SqlError& e) {
    if (e.code() != SqlError::kDeadlock) throw;
  }
  return work();
}

// A named lock of the server (GET_LOCK), taken by this connection's session. The lock lives only as long
// as that session, so while it is held the connection is never reopened: a statement after the session
// was lost fails (LockLostText) instead of running beside another station that took the lock meanwhile.
// The release is checked. Held until release() or destruction; inside a transaction the release waits
// for the transaction's end.
class NamedLock {
 public:
  // name comes from fixed texts and codes, at most 64 characters.
  NamedLock(SqlConnection& c, const QString& name);
  // Releases quietly what is still held (a failure is on its way then).
  ~NamedLock();
  NamedLock(const NamedLock&) = delete;
  NamedLock& operator=(const NamedLock&) = delete;

  // Takes the lock, waiting at most waitSeconds; false when another session still holds it. After the
  // session that held it was lost, takes it anew on a new connection: only for work that begins again.
  bool tryTake(int waitSeconds);
  // The same; throws AppError(busyText) when another session still holds it.
  void take(int waitSeconds, const QString& busyText);
  // Held by the session it was taken on, as far as this connection knows.
  bool held() const;
  // Lets it go; throws AppError(LockGoneText) when the server no longer held it for this session, so
  // the work it guarded may have run beside another station's. A session lost since then let it go with
  // everything that ran on it; that is no failure.
  void release();

 private:
  void unhold();
  SqlConnection& c_;
  QString name_;
  quint64 epoch_ = 0;  // of the connection that took it; 0: not taken
};

// Inserts a batch of rows whose keys are the largest stored key plus one, counting up by one per row:
// the same key lock as insertWithNextKey is held from construction to destruction, so no other
// station takes a key meanwhile, and one prepared statement serves every row. Each row commits by
// itself unless the caller opened a transaction. table, keyColumn and columns come from fixed lists,
// never from input.
class KeyedInserter {
 public:
  KeyedInserter(SqlConnection& c, const QString& table, const QString& keyColumn, const QStringList& columns);
  ~KeyedInserter();
  KeyedInserter(const KeyedInserter&) = delete;
  KeyedInserter& operator=(const KeyedInserter&) = delete;
  // Inserts one row, values in the order of the columns; returns its key. Throws SqlError.
  qint64 insert(const QVariantList& values);
  // Inserts the rows with as few statements as the server allows, keys counting on in row order;
  // returns the first row's key. Throws SqlError.
  qint64 insertRows(const QList<QVariantList>& rows);
  // Reads the largest stored key again: after a rollback, the keys of the rows rolled back are free.
  void resync();

 private:
  qint64 largestKey();
  // Refuses work once the session holding the lock was lost.
  void checkHeld() const;

  SqlConnection& c_;
  QString table_, keyColumn_;
  NamedLock lock_;
  QStringList columns_;
  QSqlQuery query_;
  bool prepared_ = false;
  qint64 last_ = 0;
};

// Rolls a batch back unless commit() was reached.
class TransactionGuard {
 public:
  explicit TransactionGuard(SqlConnection& c) : c_(c) { c_.transaction(); }
  ~TransactionGuard() {
    if (!done_) try { c_.rollback(); } catch (...) {}
  }
  void commit() { c_.commit(); done_ = true; }

 private:
  SqlConnection& c_;
  bool done_ = false;
};
