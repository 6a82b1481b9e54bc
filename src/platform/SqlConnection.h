#pragma once
// The one database connection of a program: reopens on demand, binds every value, stays utf8mb4.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <utility>
#include <vector>

#include "platform/Rows.h"
#include "platform/Settings.h"

// Named values bound to ":name" placeholders, in statement order or not.
using Binds = std::vector<std::pair<QString, QVariant>>;

// A text as bound for a text column: never NULL; a null text is stored as the empty text.
inline QVariant BindText(const QString& s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }

// A column's value as a text: NULL is the empty text, date-times read yyyy-mm-dd hh:nn:ss.
QString CellText(const QVariant& v);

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

  // A prepared query on this connection, opened on demand. Throws AppError on failure.
  QSqlQuery query(const QString& sql, const Binds& binds = {});
  // Runs a statement; returns the rows it touched (matched, with CLIENT_FOUND_ROWS).
  // A character-set switch ("set names ...") is a no-op: the connection stays utf8mb4.
  int exec(const QString& sql, const Binds& binds = {});
  // Runs a statement that the user is told has changed a row: no row touched is an error.
  void execOne(const QString& sql, const Binds& binds, const QString& failureText);
  // Every row of a query as texts (NULL reads as the empty text; date-times as yyyy-mm-dd hh:nn:ss).
  Rows rows(const QString& sql, const Binds& binds = {});
  // First column of the first row, or an invalid QVariant when there is none.
  QVariant scalar(const QString& sql, const Binds& binds = {});

  // Inserts a row whose key is the largest stored key plus one, race-free across stations;
  // returns that key. table and keyColumn come from fixed lists, never from input.
  qint64 insertWithNextKey(const QString& table, const QString& keyColumn, const Binds& columns);
  // The same for many rows at once: one lock, one read of the largest key, one statement. The rows get
  // consecutive keys in their order, the first being the largest stored key plus one, which is
  // returned. columns (without the key) and table come from fixed lists; each row holds one value
  // per column. At most 65535 values in all.
  qint64 insertRowsWithNextKeys(const QString& table, const QString& keyColumn, const QStringList& columns,
                                const QList<QVariantList>& rows);
  // Inserts the rows with as few statements as the server allows; each row holds one value per column.
  // table and columns come from fixed lists.
  void insertRows(const QString& table, const QStringList& columns, const QList<QVariantList>& rows);

  void transaction();
  void commit();
  void rollback();
  bool inTransaction() const { return inTransaction_; }

  static bool isSetNames(const QString& sql);

 private:
  class KeyLock;
  void releaseLock(const QString& name);
  void releaseHeldLocks();

  QString name_;
  DbParams params_;
  bool inTransaction_ = false;
  QStringList heldLocks_;  // key locks kept until the transaction ends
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
