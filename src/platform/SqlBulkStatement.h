#pragma once
// The statements SqlConnection runs through the client library itself, under the driver, and the wait
// for a reply that lets the client work meanwhile. Inside SqlConnection only.
#include <mysql.h>
#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#endif

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QList>
#include <QMetaType>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QStringEncoder>
#include <QTime>
#include <QVariant>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <vector>

#include "platform/SqlConnection.h"
#include "platform/SqlConnectionInternal.h"
#include "platform/TransactionGate.h"

namespace SqlInternal {
// Takes a call of the client library's non-blocking API to its end (status is what its start returned,
// cont(ready) goes on with it). While the server has not answered, step does the client's own work until
// it has none left; then the socket is waited for, within the call's time-out where it has one.
template <class Cont>
void Await(MYSQL* mysql, int status, const std::function<bool()>& step, Cont cont) {
  bool work = true;
  while (status != 0) {
    const bool timed = (status & MYSQL_WAIT_TIMEOUT) != 0;
    const QDeadlineTimer deadline(timed ? qint64(mysql_get_timeout_value_ms(mysql)) : qint64(-1));
#ifdef _WIN32
    WSAPOLLFD p{};
#else
    pollfd p{};
#endif
    p.fd = mysql_get_socket(mysql);
    p.events = static_cast<short>(((status & MYSQL_WAIT_READ) ? POLLIN : 0) | ((status & MYSQL_WAIT_WRITE) ? POLLOUT : 0) |
                                  ((status & MYSQL_WAIT_EXCEPT) ? POLLPRI : 0));
    int ready = 0;
    for (;;) {
      p.revents = 0;
      const int wait = work ? 0 : timed ? static_cast<int>(deadline.remainingTime()) : -1;
#ifdef _WIN32
      const int r = WSAPoll(&p, 1, wait);
#else
      const int r = poll(&p, 1, wait);
#endif
      if (r > 0) {
        ready = ((p.revents & POLLIN) ? MYSQL_WAIT_READ : 0) | ((p.revents & POLLOUT) ? MYSQL_WAIT_WRITE : 0) |
                ((p.revents & POLLPRI) ? MYSQL_WAIT_EXCEPT : 0);
        // A broken socket: the library's next read or write finds out why.
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) ready |= status & (MYSQL_WAIT_READ | MYSQL_WAIT_WRITE);
        break;
      }
      if (r < 0 && errno != EINTR) {
        ready = status & (MYSQL_WAIT_READ | MYSQL_WAIT_WRITE);
        break;
      }
      if (timed && deadline.hasExpired()) {
        ready = MYSQL_WAIT_TIMEOUT;
        break;
      }
      if (work) {
        const TransactionGate::HoldEvents hold;
        work = step();
      }
    }
    status = cont(ready);
  }
}
}  // namespace SqlInternal

// A multi-row insert run through the client library under the driver: the driver's own binding costs
// a named entry and a copy per value, far more than the server needs to store the row. The statement
// stays prepared for the next chunk of the same shape on the same connection.
class SqlConnection::BulkStatement {
 public:
  ~BulkStatement() { close(); }
  void close() {
    if (stmt_) mysql_stmt_close(stmt_);
    stmt_ = nullptr;
    sql_.clear();
  }

  // The connection's client handle, or null when the driver is not the MySQL one or does not run this
  // program's client library.
  static MYSQL* handleOf(const QSqlDatabase& d) {
    const QVariant h = d.driver() ? d.driver()->handle() : QVariant();
    if (!h.isValid() || (qstrcmp(h.typeName(), "MYSQL*") != 0 && qstrcmp(h.typeName(), "st_mysql*") != 0)) return nullptr;
    if (!SqlInternal::SameLibraryAs(d.driver())) return nullptr;
    return *static_cast<MYSQL* const*>(h.constData());
  }

  // Rows from..from+n-1, the key of each first when firstKey >= 0.
  std::optional<SqlError> run(MYSQL* mysql, quint64 epoch, const QByteArray& sql, const QList<QVariantList>& rows,
                              qsizetype from, qsizetype n, qint64 firstKey, const std::function<bool()>* step) {
    if (auto e = prepared(mysql, epoch, sql)) return e;
    bind(rows, from, n, firstKey);
    if (mysql_stmt_bind_param(stmt_, binds_.data()) != 0) return failed(false);
    if (execute(step) != 0) return failed(true);
    return std::nullopt;
  }

  // The rows of a select with values bound in order, read whole into out.
  std::optional<SqlError> select(MYSQL* mysql, quint64 epoch, const QByteArray& sql, const QVariantList& values,
                                 const std::function<bool()>* step, RawRows& out) {
    if (auto e = prepared(mysql, epoch, sql)) return e;
    if (!values.isEmpty()) {
      bind(QList<QVariantList>{values}, 0, 1, -1);
      if (mysql_stmt_bind_param(stmt_, binds_.data()) != 0) return failed(false);
    }
    if (execute(step) != 0) return failed(true);
    MYSQL_RES* meta = mysql_stmt_result_metadata(stmt_);
    const int columns = meta ? static_cast<int>(mysql_num_fields(meta)) : 0;
    const MYSQL_FIELD* fields = meta ? mysql_fetch_fields(meta) : nullptr;
    std::vector<MYSQL_BIND> result(static_cast<size_t>(columns), MYSQL_BIND{});
    std::vector<QByteArray> buffers(static_cast<size_t>(columns));
    std::vector<unsigned long> lengths(static_cast<size_t>(columns), 0);
    std::vector<my_bool> nulls(static_cast<size_t>(columns), 0);
    for (int c = 0; c < columns; ++c) {
      QByteArray& b = buffers[static_cast<size_t>(c)];
      // A longer value makes its buffer grow (numbers and dates are texts of a few dozen characters).
      b.resize(static_cast<qsizetype>(std::clamp<unsigned long>(fields[c].length, 64, 1024)) + 1);
      MYSQL_BIND& r = result[static_cast<size_t>(c)];
      r.buffer_type = MYSQL_TYPE_STRING;
      r.buffer = b.data();
      r.buffer_length = static_cast<unsigned long>(b.size());
      r.length = &lengths[static_cast<size_t>(c)];
      r.is_null = &nulls[static_cast<size_t>(c)];
    }
    if (meta) mysql_free_result(meta);
    out = RawRows();
    out.columns_ = columns;
    if (columns > 0) {
      if (mysql_stmt_bind_result(stmt_, result.data()) != 0) return failed(true);
      // The rows are taken as they come: copying one overlaps the server's sending of the next.
      for (;;) {
        const int rc = fetch(step);
        if (rc == MYSQL_NO_DATA) break;
        if (rc == 1) return failed(true);
        for (int c = 0; c < columns; ++c) {
          const auto i = static_cast<size_t>(c);
          if (nulls[i]) {
            out.add({}, true);
            continue;
          }
          QByteArray& b = buffers[i];
          if (lengths[i] >= static_cast<unsigned long>(b.size())) {
            // Longer than its buffer: the buffer grows and the value is taken again whole.
            b.resize(static_cast<qsizetype>(lengths[i]) + 1);
            result[i].buffer = b.data();
            result[i].buffer_length = static_cast<unsigned long>(b.size());
            if (mysql_stmt_fetch_column(stmt_, &result[i], static_cast<unsigned>(c), 0) != 0) return failed(true);
            if (mysql_stmt_bind_result(stmt_, result.data()) != 0) return failed(true);
          }
          out.add(QByteArrayView(b.constData(), static_cast<qsizetype>(lengths[i])), false);
        }
        ++out.rows_;
      }
    }
    mysql_stmt_free_result(stmt_);
    out.data_.truncate(out.used_);
    return std::nullopt;
  }

  const QByteArray& sql() const { return sql_; }

  // The same rows through a one-row insert executed once for the whole array of rows, where the server
  // takes arrays (the statement is then parsed once, not once per row's placeholders). Only inside a
  // transaction: a row refused half-way leaves the rows before it to the transaction's rollback.
  // nullopt with *unsupported set when the server takes no arrays.
  std::optional<SqlError> runArray(MYSQL* mysql, quint64 epoch, const QByteArray& sql, const QList<QVariantList>& rows,
                                   qsizetype from, qsizetype n, qint64 firstKey, bool* unsupported,
                                   const std::function<bool()>* step) {
    *unsupported = false;
    if (auto e = prepared(mysql, epoch, sql)) return e;
    unsigned long base = 0, extended = 0;
    if (mariadb_get_infov(mysql, MARIADB_CONNECTION_SERVER_CAPABILITIES, &base) != 0 ||
        mariadb_get_infov(mysql, MARIADB_CONNECTION_EXTENDED_SERVER_CAPABILITIES, &extended) != 0 ||
        (base & CLIENT_MYSQL) || !(extended & (MARIADB_CLIENT_STMT_BULK_OPERATIONS >> 32))) {
      *unsupported = true;
      return std::nullopt;
    }
    bindArrays(rows, from, n, firstKey);
    unsigned int size = static_cast<unsigned int>(n);
    if (mysql_stmt_attr_set(stmt_, STMT_ATTR_ARRAY_SIZE, &size) != 0) return failed(false);
    if (mysql_stmt_bind_param(stmt_, binds_.data()) != 0) return failed(false);
    if (execute(step) != 0) return failed(true);
    return std::nullopt;
  }

 private:
  // Runs the bound statement; with a step, without blocking (see Await).
  int execute(const std::function<bool()>* step) {
    if (!step) return mysql_stmt_execute(stmt_);
    int ret = 0;
    const int status = mysql_stmt_execute_start(&ret, stmt_);
    SqlInternal::Await(stmt_->mysql, status, *step, [&](int ready) { return mysql_stmt_execute_cont(&ret, stmt_, ready); });
    return ret;
  }
  int fetch(const std::function<bool()>* step) {
    if (!step) return mysql_stmt_fetch(stmt_);
    int ret = 0;
    const int status = mysql_stmt_fetch_start(&ret, stmt_);
    SqlInternal::Await(stmt_->mysql, status, *step, [&](int ready) { return mysql_stmt_fetch_cont(&ret, stmt_, ready); });
    return ret;
  }

  // The statement for sql on this connection, prepared again only when it changed.
  std::optional<SqlError> prepared(MYSQL* mysql, quint64 epoch, const QByteArray& sql) {
    // A statement whose connection was closed under it is dropped by the client library.
    if (stmt_ && mysql == mysql_ && stmt_->mysql == mysql && epoch == epoch_ && sql == sql_) return std::nullopt;
    close();
    stmt_ = mysql_stmt_init(mysql);
    if (!stmt_) {
      const int code = static_cast<int>(mysql_errno(mysql));
      return SqlError(SqlInternal::serverText(code, QString::fromUtf8(mysql_error(mysql))), code, false);
    }
    if (mysql_stmt_prepare(stmt_, sql.constData(), static_cast<unsigned long>(sql.size())) != 0) return failed(false);
    mysql_ = mysql;
    epoch_ = epoch;
    sql_ = sql;
    return std::nullopt;
  }

  enum class Kind { Null, Text, Bytes, Signed, Unsigned, Real, Date, DateTime, Time, Other };
  static Kind kindOf(const QVariant& v) {
    switch (v.typeId()) {
      case QMetaType::QString: return static_cast<const QString*>(v.constData())->isNull() ? Kind::Null : Kind::Text;
      case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(v.constData())->isNull() ? Kind::Null : Kind::Bytes;
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::Short:
      case QMetaType::Long:
      case QMetaType::Bool: return Kind::Signed;
      case QMetaType::UInt:
      case QMetaType::ULongLong:
      case QMetaType::UShort:
      case QMetaType::ULong: return Kind::Unsigned;
      case QMetaType::Double:
      case QMetaType::Float: return Kind::Real;
      case QMetaType::QDate: return v.toDate().isValid() ? Kind::Date : Kind::Null;
      case QMetaType::QDateTime: return v.toDateTime().isValid() ? Kind::DateTime : Kind::Null;
      case QMetaType::QTime: return v.toTime().isValid() ? Kind::Time : Kind::Null;
      case QMetaType::UnknownType:
      case QMetaType::Nullptr: return Kind::Null;
      default: return Kind::Other;
    }
  }

  static MYSQL_TIME timeOf(Kind k, const QDate& d, const QTime& t) {
    MYSQL_TIME m{};
    if (d.isValid()) {
      m.year = static_cast<unsigned>(d.year());
      m.month = static_cast<unsigned>(d.month());
      m.day = static_cast<unsigned>(d.day());
    }
    if (t.isValid()) {
      m.hour = static_cast<unsigned>(t.hour());
      m.minute = static_cast<unsigned>(t.minute());
      m.second = static_cast<unsigned>(t.second());
      m.second_part = static_cast<unsigned long>(t.msec()) * 1000;
    }
    m.time_type = k == Kind::Date ? MYSQL_TIMESTAMP_DATE : k == Kind::Time ? MYSQL_TIMESTAMP_TIME : MYSQL_TIMESTAMP_DATETIME;
    return m;
  }
  static enum_field_types timeType(Kind k) {
    return k == Kind::Date ? MYSQL_TYPE_DATE : k == Kind::Time ? MYSQL_TYPE_TIME : MYSQL_TYPE_DATETIME;
  }

  // s in UTF-8 at the end of the one text buffer; its length in bytes.
  unsigned long appendText(const QString& s) {
    const qsizetype at = text_.size();
    text_.resize(at + 3 * s.size());
    char* end = encoder_.appendToBuffer(text_.data() + at, s);
    text_.resize(end - text_.constData());
    return static_cast<unsigned long>(text_.size() - at);
  }

  // Column-wise arrays: each column takes one kind for all its rows (text where its rows differ).
  void bindArrays(const QList<QVariantList>& rows, qsizetype from, qsizetype n, qint64 firstKey) {
    const qsizetype keyed = firstKey >= 0 ? 1 : 0;
    const qsizetype width = rows[from].size() + keyed;
    const size_t cells = static_cast<size_t>(width * n);
    binds_.assign(static_cast<size_t>(width), MYSQL_BIND{});
    numbers_.assign(cells, 0);
    reals_.assign(cells, 0);
    times_.assign(cells, MYSQL_TIME{});
    offsets_.assign(cells, -1);
    pointers_.assign(cells, nullptr);
    lengths_.assign(cells, 0);
    indicators_.assign(cells, STMT_INDICATOR_NONE);
    text_.clear();
    for (qsizetype c = 0; c < width; ++c) {
      const size_t base = static_cast<size_t>(c * n);
      MYSQL_BIND& b = binds_[static_cast<size_t>(c)];
      b.u.indicator = &indicators_[base];
      if (c < keyed) {
        for (qsizetype r = 0; r < n; ++r) numbers_[base + r] = firstKey + r;
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &numbers_[base];
        continue;
      }
      Kind kind = Kind::Null;
      for (qsizetype r = from; r < from + n; ++r) {
        const Kind k = kindOf(rows[r][c - keyed]);
        if (k == Kind::Null) continue;
        if (kind == Kind::Null) kind = k;
        else if (k != kind) kind = Kind::Other;
      }
      if (kind == Kind::Null) kind = Kind::Text;
      for (qsizetype r = 0; r < n; ++r) {
        const QVariant& v = rows[from + r][c - keyed];
        const size_t i = base + static_cast<size_t>(r);
        if (kindOf(v) == Kind::Null) {
          indicators_[i] = STMT_INDICATOR_NULL;
          continue;
        }
        switch (kind) {
          case Kind::Signed: numbers_[i] = v.toLongLong(); break;
          case Kind::Unsigned: numbers_[i] = static_cast<long long>(v.toULongLong()); break;
          case Kind::Real: reals_[i] = v.toDouble(); break;
          case Kind::Date: times_[i] = timeOf(kind, v.toDate(), QTime()); break;
          case Kind::DateTime: {
            const QDateTime t = v.toDateTime();
            times_[i] = timeOf(kind, t.date(), t.time());
            break;
          }
          case Kind::Time: times_[i] = timeOf(kind, QDate(), v.toTime()); break;
          case Kind::Bytes: {
            const QByteArray& a = *static_cast<const QByteArray*>(v.constData());
            offsets_[i] = text_.size();
            text_.append(a);
            lengths_[i] = static_cast<unsigned long>(a.size());
            break;
          }
          default: {
            offsets_[i] = text_.size();
            if (v.typeId() == QMetaType::QString) {
              // Most cells of a wide row are empty.
              const QString& s = *static_cast<const QString*>(v.constData());
              lengths_[i] = s.isEmpty() ? 0 : appendText(s);
            } else {
              lengths_[i] = appendText(v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString());
            }
            break;
          }
        }
      }
      switch (kind) {
        case Kind::Signed:
        case Kind::Unsigned:
          b.buffer_type = MYSQL_TYPE_LONGLONG;
          b.is_unsigned = kind == Kind::Unsigned;
          b.buffer = &numbers_[base];
          break;
        case Kind::Real:
          b.buffer_type = MYSQL_TYPE_DOUBLE;
          b.buffer = &reals_[base];
          break;
        case Kind::Date:
        case Kind::DateTime:
        case Kind::Time:
          // The client library takes the dates of an array by pointer, as it takes texts.
          b.buffer_type = timeType(kind);
          for (qsizetype r = 0; r < n; ++r) pointers_[base + static_cast<size_t>(r)] = reinterpret_cast<char*>(&times_[base + r]);
          b.buffer = &pointers_[base];
          break;
        default:
          b.buffer_type = kind == Kind::Bytes ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
          b.buffer = &pointers_[base];
          b.length = &lengths_[base];
          break;
      }
    }
    // The texts are all in one buffer now; point at them.
    for (size_t i = 0; i < cells; ++i)
      if (offsets_[i] >= 0) pointers_[i] = text_.data() + offsets_[i];
  }

  std::optional<SqlError> failed(bool sent) {
    const int code = static_cast<int>(mysql_stmt_errno(stmt_));
    SqlError e(SqlInternal::serverText(code, QString::fromUtf8(mysql_stmt_error(stmt_))), code, sent);
    close();
    return e;
  }

  void bind(const QList<QVariantList>& rows, qsizetype from, qsizetype n, qint64 firstKey) {
    const qsizetype width = rows[from].size() + (firstKey >= 0 ? 1 : 0);
    const size_t count = static_cast<size_t>(n * width);
    binds_.assign(count, MYSQL_BIND{});
    numbers_.clear();
    numbers_.reserve(count);
    reals_.clear();
    reals_.reserve(count);
    times_.clear();
    times_.reserve(count);
    offsets_.assign(count, -1);
    text_.clear();
    size_t k = 0;
    auto number = [&](qint64 v, bool isUnsigned) {
      numbers_.push_back(v);
      binds_[k].buffer_type = MYSQL_TYPE_LONGLONG;
      binds_[k].buffer = &numbers_.back();
      binds_[k].is_unsigned = isUnsigned;
    };
    auto bytes = [&](const char* data, qsizetype size, enum_field_types type) {
      offsets_[k] = text_.size();
      text_.append(data, size);
      binds_[k].buffer_type = type;
      binds_[k].buffer_length = static_cast<unsigned long>(size);
    };
    auto time = [&](Kind kind, const QDate& d, const QTime& t) {
      times_.push_back(timeOf(kind, d, t));
      binds_[k].buffer_type = timeType(kind);
      binds_[k].buffer = &times_.back();
    };
    for (qsizetype r = from; r < from + n; ++r) {
      if (firstKey >= 0) number(firstKey + (r - from), false), ++k;
      for (const QVariant& v : rows[r]) {
        const Kind kind = kindOf(v);
        switch (kind) {
          case Kind::Null: binds_[k].buffer_type = MYSQL_TYPE_NULL; break;
          case Kind::Text:
            offsets_[k] = text_.size();
            binds_[k].buffer_type = MYSQL_TYPE_STRING;
            binds_[k].buffer_length = appendText(*static_cast<const QString*>(v.constData()));
            break;
          case Kind::Bytes: {
            const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
            bytes(b.constData(), b.size(), MYSQL_TYPE_BLOB);
            break;
          }
          case Kind::Signed: number(v.toLongLong(), false); break;
          case Kind::Unsigned: number(static_cast<qint64>(v.toULongLong()), true); break;
          case Kind::Real:
            reals_.push_back(v.toDouble());
            binds_[k].buffer_type = MYSQL_TYPE_DOUBLE;
            binds_[k].buffer = &reals_.back();
            break;
          case Kind::Date: time(kind, v.toDate(), QTime()); break;
          case Kind::DateTime: {
            const QDateTime t = v.toDateTime();
            time(kind, t.date(), t.time());
            break;
          }
          case Kind::Time: time(kind, QDate(), v.toTime()); break;
          case Kind::Other: {
            const QByteArray b = v.toString().toUtf8();
            bytes(b.constData(), b.size(), MYSQL_TYPE_STRING);
            break;
          }
        }
        ++k;
      }
    }
    // The texts are all in one buffer now; point at them.
    for (size_t i = 0; i < count; ++i)
      if (offsets_[i] >= 0) binds_[i].buffer = text_.data() + offsets_[i];
  }

  MYSQL* mysql_ = nullptr;
  MYSQL_STMT* stmt_ = nullptr;
  quint64 epoch_ = 0;
  QByteArray sql_;
  std::vector<MYSQL_BIND> binds_;
  std::vector<long long> numbers_;
  std::vector<double> reals_;
  std::vector<MYSQL_TIME> times_;
  std::vector<qsizetype> offsets_;
  std::vector<char*> pointers_;
  std::vector<unsigned long> lengths_;
  std::vector<char> indicators_;
  QByteArray text_;
  QStringEncoder encoder_{QStringEncoder::Utf8};
};
