#include "BenchKit.h"

#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

#include "platform/SqlConnection.h"

namespace BenchKit {

namespace {
// Microseconds are divided by a million and added to the seconds, so 2 s and 500000 us give 2.5.
double Seconds(const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }
}  // namespace

void QuietDialogs::message(const QString& text, const QString&) {
  said << text;
  if (echo_) std::fprintf(stderr, "%s\n", qPrintable(text));
}

void QuietDialogs::error(const QString& text, const QString&) {
  said << text;
  if (echo_) std::fprintf(stderr, "error: %s\n", qPrintable(text));
}

DbParams PrivateDb(const QString& socket, const QString& database) {
  DbParams p;
  p.socket = socket;
  p.user = database;
  p.password = qEnvironmentVariable("FOLIOARK_BENCH_DB_PASSWORD");
  p.database = database;
  return p;
}

int RunClient(const QString& socket, const QString& database, const QString& sql) {
  QProcess p;
  // The client logs in as root with no password argument, unlike the PrivateDb account;
  // --local-infile=1 lets LOAD DATA LOCAL read the file from the client's side.
  p.start(QStringLiteral("mariadb"), {QStringLiteral("--socket=") + socket, QStringLiteral("-uroot"),
                                      QStringLiteral("--local-infile=1"), QStringLiteral("--default-character-set=utf8mb4"),
                                      database, QStringLiteral("-e"), sql});
  // Waits with no timeout, so the whole client run falls inside the caller's lap and the finished
  // child is counted in RUSAGE_CHILDREN.
  p.waitForFinished(-1);
  if (p.exitCode() != 0) std::fprintf(stderr, "mariadb: %s\n", p.readAllStandardError().constData());
  return p.exitCode();
}

QSqlDatabase LoadConnection(const DbParams& params, const QString& name) {
  QSqlDatabase load = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
  load.setHostName(QStringLiteral("localhost"));
  load.setDatabaseName(params.database);
  load.setUserName(params.user);
  load.setPassword(params.password);
  // The host name is set, but the UNIX_SOCKET option sends the connection through the private
  // server's socket.
  load.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + params.socket);
  if (!load.open()) std::fprintf(stderr, "%s\n", qPrintable(load.lastError().text()));
  return load;
}

qint64 LoadData(const QSqlDatabase& load, const QString& sql) {
  QSqlQuery q(load);
  if (!q.exec(sql)) {
    std::fprintf(stderr, "LOAD DATA: %s\n", qPrintable(q.lastError().text()));
    return -1;
  }
  return q.numRowsAffected();
}

// With no turns recorded this gives 0, not the result of min_element on an empty range.
double TurnRatios::least() const { return ratios_.empty() ? 0 : *std::min_element(ratios_.begin(), ratios_.end()); }

double TurnRatios::median() const {
  if (ratios_.empty()) return 0;
  std::vector<double> r = ratios_;
  std::sort(r.begin(), r.end());
  const size_t n = r.size();
  // Three sorted ratios 0.5, 0.6, 0.7 give 0.6; four ratios 0.5, 0.6, 0.7, 0.9 give the mean of
  // the middle two, 0.65.
  return n % 2 ? r[n / 2] : (r[n / 2 - 1] + r[n / 2]) / 2;
}

QString TurnRatios::text() const {
  return QStringLiteral("worst %1, median %2 of %3 turns").arg(least(), 0, 'f', 2).arg(median(), 0, 'f', 2).arg(ratios_.size());
}

Cpu SelfCpu() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return {Seconds(ru.ru_utime), Seconds(ru.ru_stime)};
}

Cpu ProcessCpu(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  // A pid of zero or less, or a process with no stat file, gives a zero Cpu.
  if (pid <= 0 || !f.open(QIODevice::ReadOnly)) return {};
  const QByteArray stat = f.readAll();
  // The fields after the command name in parentheses, from the third: utime and stime are the 14th and 15th.
  const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
  const double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
  // The fields are split after the ')' and the space that follows it, so index 0 is the third
  // field and indexes 11 and 12 are the 14th and 15th; these count clock ticks, which are divided
  // by the ticks per second.
  return {fields.value(11).toDouble() / hz, fields.value(12).toDouble() / hz};
}

Cpu ServerCpu() {
  const QByteArray pid = qgetenv("FOLIOARK_BENCH_SERVER_PID");
  // If the variable is unset, the server's columns report zero.
  return pid.isEmpty() ? Cpu{} : ProcessCpu(pid.toLongLong());
}

double CpuSeconds() { return SelfCpu().total(); }

void Lap::restart() {
  getrusage(RUSAGE_SELF, &self_);
  getrusage(RUSAGE_CHILDREN, &children_);
  server_ = ServerCpu();
  wall_.start();
}

Times Lap::take() {
  Times t;
  t.wall = wall_.nsecsElapsed() / 1e9;
  rusage self{}, children{};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &children);
  // The deltas of this process and of its children are added, so a client that ran during the lap
  // counts toward the lap's user time.
  t.user = Seconds(self.ru_utime) - Seconds(self_.ru_utime) + Seconds(children.ru_utime) - Seconds(children_.ru_utime);
  t.sys = Seconds(self.ru_stime) - Seconds(self_.ru_stime) + Seconds(children.ru_stime) - Seconds(children_.ru_stime);
  const Cpu server = ServerCpu();
  t.server = {server.user - server_.user, server.sys - server_.sys};
  // Restarting here means the next lap begins where this one ended.
  restart();
  return t;
}

double Report(const char* what, const Times& t, double count, const char* unit) {
  const double rate = count / t.wall;
  std::printf("%-50s %8.3f s wall %7.3f s user %7.3f s sys  %10.1f %s/s\n", what, t.wall, t.user, t.sys, rate, unit);
  std::fflush(stdout);
  return rate;
}

void ReportWithServer(const char* what, const Times& t, double count, const char* unit) {
  std::printf("%-52s %8.3f s wall %7.3f s user %7.3f s sys (server %6.3f + %6.3f)  %10.1f %s/s  %8.3f ms/%s\n", what,
              t.wall, t.user, t.sys, t.server.user, t.server.sys, count / t.wall, unit, t.wall * 1000 / count, unit);
  std::fflush(stdout);
}

QByteArray TsvField(const QByteArray& field) {
  QByteArray out;
  out.reserve(field.size() + 16);
  for (char c : field) {
    switch (c) {
      // These escapes match LOAD DATA's default backslash escaping: a field holding a, tab, b is
      // written as a, backslash, t, b, so its tab does not split the column.
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\0': out += "\\0"; break;
      default: out += c;
    }
  }
  return out;
}

QString TsvField(const QString& field) {
  QString out;
  out.reserve(field.size() + 16);
  for (QChar c : field) {
    // The same escaping, applied to each UTF-16 unit.
    switch (c.unicode()) {
      case u'\\': out += QLatin1String("\\\\"); break;
      case u'\t': out += QLatin1String("\\t"); break;
      case u'\n': out += QLatin1String("\\n"); break;
      case u'\r': out += QLatin1String("\\r"); break;
      case u'\0': out += QLatin1String("\\0"); break;
      default: out += c;
    }
  }
  return out;
}

QString Isbn13(qint64 n) {
  const QString twelve = QStringLiteral("97889") + QString::number(n).rightJustified(7, u'0');
  int sum = 0;
  for (int i = 0; i < 12; ++i) sum += (twelve[i].unicode() - u'0') * (i % 2 ? 3 : 1);
  // For n = 0 the weighted sum of 978890000000 is 71, so the check digit is (10 - 1) % 10 = 9. The
  // outer % 10 turns a sum ending in 0 into the digit 0, not 10.
  return twelve + QString::number((10 - sum % 10) % 10);
}

void EmptyRecords(SqlConnection& db) {
  // Truncation fires no triggers, so each search table is emptied directly along with MARCTEXT.
  for (const char* table : {"MARCTEXT", "MarcTextGram", "MarcTextFind", "MarcTextCount"})
    db.exec(QStringLiteral("truncate table ") + QLatin1String(table));
}

bool ForEachUpkeep(SqlConnection& db, const std::function<bool(int upkeep)>& turns) {
  QStringList names, creates;
  // Each trigger's create statement is rebuilt from information_schema, ordered by name, before
  // anything is dropped.
  QSqlQuery q = db.query(QStringLiteral(
      "select trigger_name, concat('create trigger ', trigger_name, ' ', action_timing, ' ', event_manipulation, "
      "' on MARCTEXT for each row ', action_statement) from information_schema.triggers "
      "where trigger_schema = database() and event_object_table = 'MARCTEXT' order by trigger_name"));
  while (q.next()) {
    names << q.value(0).toString();
    creates << q.value(1).toString();
  }
  std::printf("-- %s\n", kUpkeeps[0]);
  // If the first turn fails, this returns before any trigger is dropped.
  if (!turns(0)) return false;
  for (const QString& name : names) db.exec(QStringLiteral("drop trigger if exists ") + name);
  // The destructor re-creates the triggers when turns(1) returns or throws. It catches any failure
  // and prints it, so it never throws while another exception is unwinding.
  struct PutBack {
    SqlConnection& db;
    const QStringList& creates;
    ~PutBack() {
      try {
        for (const QString& create : creates) db.exec(create);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "the triggers of MARCTEXT were not put back: %s\n", e.what());
      }
    }
  } putBack{db, creates};
  std::printf("-- %s\n", kUpkeeps[1]);
  return turns(1);
}

}  // namespace BenchKit
