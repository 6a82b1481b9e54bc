#include "platform/SqlConnection.h"

#include <mysql.h>
#ifdef _WIN32
#include <winsock2.h>
#else
#include <dlfcn.h>
#include <poll.h>
#endif

#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringEncoder>
#include <QTime>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/AppError.h"
#include "platform/TransactionGate.h"

namespace {
int errorCode(const QSqlError& e) { return e.nativeErrorCode().toInt(); }

// The server's own words stay as they are, quoted after ours.
QString serverText(int code, const QString& text) {
  return code ? QStringLiteral("데이터베이스 오류 %1: \"%2\"").arg(code).arg(text)
              : QStringLiteral("데이터베이스 오류: \"%1\"").arg(text);
}

QString errorText(const QSqlError& e) {
  QString t = e.databaseText();
  if (t.isEmpty()) t = e.text();
  return serverText(errorCode(e), t);
}

constexpr int kServerGone = 2006;

bool isConnectionLoss(int code) {
  // Server gone, lost during a query (also its extended form), connection killed by the server.
  return code == 2006 || code == 2013 || code == 2055 || code == 1927;
}

SqlError errorOf(const QSqlError& e, bool sent) { return SqlError(errorText(e), errorCode(e), sent); }

// The most placeholders one prepared statement may hold, and the values one multi-row insert carries
// (well below the smallest max_allowed_packet of the servers in use).
constexpr qsizetype kMaxPlaceholders = 65535;
constexpr qsizetype kMaxStatementBytes = 3 * 1024 * 1024;

const QString kLostInTransaction =
    QStringLiteral("서버와의 연결이 끊어져 진행 중이던 작업이 모두 취소되었습니다. 다시 실행해 주세요.");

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
}  // namespace

namespace {
// 0: not known yet, 1: the same client library, 2: another one.
std::atomic<int> gSameLibrary{0};
std::atomic<int> gAssumedSame{0};

// Whether the driver's plugin calls this program's client library: the mysql_get_client_info its own
// dependencies provide gives the same version as ours. theirs and ours name the libraries found.
bool DriverCallsOurLibrary(const QSqlDriver* driver, QString& theirs, QString& ours) {
  ours = QString::fromUtf8(mysql_get_client_info());
#ifdef _WIN32
  // Not looked at here: the loader gives no view of a plugin's own dependencies.
  Q_UNUSED(driver);
  Q_UNUSED(theirs);
  return true;
#else
  Dl_info plugin{}, program{}, library{};
  if (dladdr(reinterpret_cast<const void*>(&mysql_get_client_info), &library) && library.dli_fname)
    ours = QString::fromLocal8Bit(library.dli_fname) + u' ' + ours;
  theirs = QStringLiteral("?");
  if (!driver || !dladdr(static_cast<const void*>(driver->metaObject()), &plugin) || !plugin.dli_fname ||
      !dladdr(reinterpret_cast<const void*>(&DriverCallsOurLibrary), &program))
    return false;
  if (plugin.dli_fbase == program.dli_fbase) return true;  // the driver is built into the program
  theirs = QString::fromLocal8Bit(plugin.dli_fname);
  void* handle = dlopen(plugin.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) return false;
  using Info = const char* (*)();
  const auto info = reinterpret_cast<Info>(dlsym(handle, "mysql_get_client_info"));
  if (info && dladdr(reinterpret_cast<const void*>(info), &library) && library.dli_fname)
    theirs = QString::fromLocal8Bit(library.dli_fname) + u' ' + QString::fromUtf8(info());
  const bool same = info && (info == &mysql_get_client_info || qstrcmp(info(), mysql_get_client_info()) == 0);
  dlclose(handle);
  return same;
#endif
}

// Looked at once, at the first connection through the MySQL driver.
bool SameLibraryAs(const QSqlDriver* driver) {
  if (const int known = gSameLibrary.load()) return known == 1;
  static std::mutex once;
  const std::lock_guard<std::mutex> lock(once);
  if (const int known = gSameLibrary.load()) return known == 1;
  QString theirs, ours;
  bool same = DriverCallsOurLibrary(driver, theirs, ours);
  if (const int assumed = gAssumedSame.load()) same = assumed == 1;
  if (!same)
    qWarning("%s", qUtf8Printable(QStringLiteral("데이터베이스 드라이버가 쓰는 클라이언트 라이브러리(%1)가 프로그램의 것(%2)과 "
                                                 "달라, 모든 문장을 드라이버를 거쳐 실행합니다.")
                                      .arg(theirs, ours)));
  gSameLibrary = same ? 1 : 2;
  return same;
}
}  // namespace

bool SqlConnection::sameClientLibrary() { return gSameLibrary.load() == 1; }

void SqlConnection::assumeSameClientLibrary(std::optional<bool> same) {
  gAssumedSame = same ? (*same ? 1 : 2) : 0;
  gSameLibrary = 0;  // looked at again at the next connection
}

bool SqlError::connectionLost() const { return isConnectionLoss(code_); }

void RawRows::add(QByteArrayView value, bool null) {
  Cell c;
  if (!null) {
    c.start = used_;
    c.length = value.size();
    if (!value.isEmpty()) {
      if (used_ + value.size() > data_.size())
        data_.resize(std::max({2 * data_.size(), used_ + value.size(), qsizetype(1) << 16}));
      memcpy(data_.data() + used_, value.data(), static_cast<size_t>(value.size()));
      used_ += value.size();
    }
  }
  cells_.push_back(c);
}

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
    if (!SameLibraryAs(d.driver())) return nullptr;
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
    Await(stmt_->mysql, status, *step, [&](int ready) { return mysql_stmt_execute_cont(&ret, stmt_, ready); });
    return ret;
  }
  int fetch(const std::function<bool()>* step) {
    if (!step) return mysql_stmt_fetch(stmt_);
    int ret = 0;
    const int status = mysql_stmt_fetch_start(&ret, stmt_);
    Await(stmt_->mysql, status, *step, [&](int ready) { return mysql_stmt_fetch_cont(&ret, stmt_, ready); });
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
      return SqlError(serverText(code, QString::fromUtf8(mysql_error(mysql))), code, false);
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
    SqlError e(serverText(code, QString::fromUtf8(mysql_stmt_error(stmt_))), code, sent);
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
  if (on == inTransaction_) return;
  inTransaction_ = on;
  if (on)
    TransactionGate::opened(this);
  else
    TransactionGate::closed(this);
}

void SqlConnection::refuseForeign() const {
  if (inTransaction_ && TransactionGate::foreign(this)) throw AppError(TransactionGate::foreignStatementText());
}

void SqlConnection::retryOrThrow(const SqlError& failure, bool mayRetry) {
  if (!failure.connectionLost()) throw failure;
  const bool inTransaction = inTransaction_;
  drop();
  if (mayRetry && !failure.sent() && !inTransaction && holdConnection_ == 0) return;
  if (inTransaction) throw SqlError(kLostInTransaction, failure.code(), failure.sent());
  if (holdConnection_ > 0 && !failure.sent()) throw SqlError(LockLostText(), failure.code(), false);
  throw failure;
}

void SqlConnection::closeNative() {
  if (bulk_) bulk_->close();
  selects_.clear();
}

SqlConnection::Overlap::Overlap(SqlConnection& c, std::function<bool()> step)
    : c_(c), step_(std::move(step)), previous_(c.overlap_) {
  c_.overlap_ = &step_;
}

SqlConnection::Overlap::~Overlap() { c_.overlap_ = previous_; }

const std::function<bool()>* SqlConnection::overlapStep() {
  if (!overlap_ || !*overlap_) return nullptr;
  if (nonblockingEpoch_ != epoch_) {
    MYSQL* mysql = BulkStatement::handleOf(QSqlDatabase::database(name_, false));
    // Without its non-blocking mode the library runs the statements as it always does.
    if (!mysql || mysql_options(mysql, MYSQL_OPT_NONBLOCK, nullptr) != 0) return nullptr;
    nonblockingEpoch_ = epoch_;
  }
  return overlap_;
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

QString RawRows::text(qsizetype row, int column) const {
  const Cell& c = cells_[index(row, column)];
  if (c.length < 0) return QString();
  return QString::fromUtf8(QByteArrayView(data_.constData() + c.start, c.length));
}


RawRows SqlConnection::rawRows(const QString& sql, const QVariantList& values) {
  const QByteArray text = sql.toUtf8();
  for (int attempt = 0;; ++attempt) {
    std::optional<SqlError> failure;
    const QSqlDatabase d = openForStatement();
    RawRows out;
    if (MYSQL* mysql = BulkStatement::handleOf(d)) {
      // The statements of the last few shapes stay prepared.
      auto it = std::find_if(selects_.begin(), selects_.end(), [&](const auto& s) { return s->sql() == text; });
      std::unique_ptr<BulkStatement> s;
      if (it != selects_.end()) {
        s = std::move(*it);
        selects_.erase(it);
      } else {
        s = std::make_unique<BulkStatement>();
        if (selects_.size() >= 4) selects_.erase(selects_.begin());
      }
      failure = s->select(mysql, epoch_, text, values, overlapStep(), out);
      selects_.push_back(std::move(s));
    } else {
      QSqlQuery q = queryPositional(sql, values);
      out.columns_ = q.record().count();
      while (q.next()) {
        for (int c = 0; c < out.columns_; ++c) {
          const QVariant v = q.value(c);
          if (v.isNull()) out.add({}, true);
          else if (v.typeId() == QMetaType::QByteArray) out.add(v.toByteArray(), false);
          else out.add(CellText(v).toUtf8(), false);
        }
        ++out.rows_;
      }
      out.data_.truncate(out.used_);
    }
    if (!failure) return out;
    // As query(): a statement never sent is tried again once on a new connection, outside a transaction.
    retryOrThrow(*failure, attempt == 0);
  }
}

void SqlConnection::rawRowsIn(const QString& sql, const QStringList& texts,
                              const std::function<void(const RawRows&)>& each) {
  constexpr qsizetype kPerStatement = 1000, kStep = 250;
  for (qsizetype from = 0; from < texts.size(); from += kPerStatement) {
    const qsizetype n = std::min(kPerStatement, texts.size() - from);
    const qsizetype marks = (n + kStep - 1) / kStep * kStep;
    QVariantList values;
    values.reserve(marks);
    for (qsizetype i = 0; i < marks; ++i) values << texts[from + std::min(i, n - 1)];
    each(rawRows(sql.arg(QStringList(marks, QStringLiteral("?")).join(u',')), values));
  }
}

qint64 SqlConnection::insertWithNextKey(const QString& table, const QString& keyColumn, const Binds& columns) {
  // The named lock serialises stations between reading the largest key and inserting; the locking
  // read also waits for a key inserted by a transaction not yet committed. The read and the insert run
  // only on the session that holds the lock.
  NamedLock lock(*this, QStringLiteral("folioark_key_") + table.toLower());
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

void SqlConnection::insertRows(const QString& table, const QStringList& columns, const QList<QVariantList>& rows) {
  insertRows(table, columns, rows, -1, nullptr);
}

void SqlConnection::insertRows(const QString& table, const QStringList& columns, const QList<QVariantList>& rows,
                               qint64 firstKey, qsizetype* stored) {
  if (stored) *stored = 0;
  if (rows.isEmpty()) return;
  const qsizetype width = columns.size();
  const qsizetype keyed = firstKey < 0 ? 0 : 1;
  for (const QVariantList& r : rows)
    if (r.size() + keyed != width)
      throw AppError(QStringLiteral("%1: 열 %2개에 값 %3개").arg(table).arg(width).arg(r.size() + keyed));
  const qsizetype perStatement = std::max<qsizetype>(1, kMaxPlaceholders / std::max<qsizetype>(1, width));
  // What a value adds to the statement's packet, at most (UTF-8 takes up to three bytes a unit).
  auto bytesOf = [](const QVariant& v) -> qsizetype {
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray().size();
    if (v.typeId() == QMetaType::QString) return 3 * v.toString().size();
    return 16;
  };
  const QString one = u'(' + QStringList(width, QStringLiteral("?")).join(u',') + u')';
  for (qsizetype from = 0, n = 0; from < rows.size(); from += n) {
    // As many rows as the placeholders and a packet of a few megabytes allow, at least one.
    qsizetype bytes = 0;
    for (n = 0; from + n < rows.size() && n < perStatement; ++n) {
      qsizetype row = 0;
      for (const QVariant& v : rows[from + n]) row += bytesOf(v);
      if (n > 0 && bytes + row > kMaxStatementBytes) break;
      bytes += row;
    }
    const QString head = QStringLiteral("insert into %1 (%2) values ").arg(table, columns.join(u','));
    const auto many = [&] {
      QString sql = head;
      sql.reserve(sql.size() + n * (one.size() + 1));
      for (qsizetype i = 0; i < n; ++i) {
        if (i) sql += u',';
        sql += one;
      }
      return sql;
    };
    std::optional<SqlError> failure;
    const QSqlDatabase d = openForStatement();
    MYSQL* mysql = BulkStatement::handleOf(d);
    if (mysql && !bulk_) bulk_ = std::make_unique<BulkStatement>();
    const std::function<bool()>* step = mysql ? overlapStep() : nullptr;
    bool asArray = mysql && inTransaction_ && arrays_;
    if (asArray) {
      bool unsupported = false;
      failure = bulk_->runArray(mysql, epoch_, (head + one).toUtf8(), rows, from, n, keyed ? firstKey + from : -1,
                                &unsupported, step);
      if (unsupported) arrays_ = asArray = false;
    }
    if (asArray) {
    } else if (mysql) {
      failure = bulk_->run(mysql, epoch_, many().toUtf8(), rows, from, n, keyed ? firstKey + from : -1, step);
    } else {
      QSqlQuery q(d);
      if (!q.prepare(many())) {
        failure = errorOf(q.lastError(), false);
      } else {
        for (qsizetype i = 0; i < n; ++i) {
          if (keyed) q.addBindValue(firstKey + from + i);
          for (const QVariant& v : rows[from + i]) q.addBindValue(v);
        }
        if (!q.exec()) failure = errorOf(q.lastError(), true);
      }
    }
    if (!failure) {
      if (stored) *stored += n;
      continue;
    }
    // An insert is never sent twice; the next statement reopens the connection.
    retryOrThrow(*failure, false);
  }
}

KeyedInserter::KeyedInserter(SqlConnection& c, const QString& table, const QString& keyColumn, const QStringList& columns)
    : c_(c), table_(table), keyColumn_(keyColumn), lock_(c, QStringLiteral("folioark_key_") + table.toLower()),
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
  setInTransaction(false);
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
  if (!releaseHeldLocks()) throw AppError(LockGoneText());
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
