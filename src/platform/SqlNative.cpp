// The client-library path of SqlConnection: statements run through the driver's client handle, rows
// read whole, multi-row inserts, and the check that the driver runs this program's client library.
#include "platform/SqlConnection.h"

#include <mysql.h>
#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMetaType>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/AppError.h"
#include "platform/SqlBulkStatement.h"
#include "platform/SqlConnectionInternal.h"

using SqlInternal::errorOf;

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
}  // namespace

namespace SqlInternal {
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
}  // namespace SqlInternal

bool SqlConnection::sameClientLibrary() { return gSameLibrary.load() == 1; }

void SqlConnection::assumeSameClientLibrary(std::optional<bool> same) {
  gAssumedSame = same ? (*same ? 1 : 2) : 0;
  gSameLibrary = 0;  // looked at again at the next connection
}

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

QString RawRows::text(qsizetype row, int column) const {
  const Cell& c = cells_[index(row, column)];
  if (c.length < 0) return QString();
  return QString::fromUtf8(QByteArrayView(data_.constData() + c.start, c.length));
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

namespace {
// The most placeholders one prepared statement may hold, and the values one multi-row insert carries
// (well below the smallest max_allowed_packet of the servers in use).
constexpr qsizetype kMaxPlaceholders = 65535;
constexpr qsizetype kMaxStatementBytes = 3 * 1024 * 1024;
}  // namespace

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
