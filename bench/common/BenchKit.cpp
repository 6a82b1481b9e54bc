#include "BenchKit.h"

#include <QProcess>
#include <cstdio>

#include "app/DM.h"
#include "app/GlobalVar.h"

namespace BenchKit {

namespace {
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
  p.start(QStringLiteral("mariadb"), {QStringLiteral("--socket=") + socket, QStringLiteral("-uroot"),
                                      QStringLiteral("--local-infile=1"), QStringLiteral("--default-character-set=utf8mb4"),
                                      database, QStringLiteral("-e"), sql});
  p.waitForFinished(-1);
  if (p.exitCode() != 0) std::fprintf(stderr, "mariadb: %s\n", p.readAllStandardError().constData());
  return p.exitCode();
}

Session::Session(const QString& office, const DbParams& params) : dm_(std::make_unique<TDataModule2>(params)) {
  LoginContext.OfficeCode = office;
  LoginContext.UserId = QStringLiteral("bench");
  LoginContext.AdminLevel = QStringLiteral("3");
}

Session::~Session() = default;

SqlConnection& Session::db() const { return *dm_->SQLConnection1; }

double CpuSeconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return Seconds(ru.ru_utime) + Seconds(ru.ru_stime);
}

void Lap::restart() {
  getrusage(RUSAGE_SELF, &self_);
  getrusage(RUSAGE_CHILDREN, &children_);
  wall_.start();
}

Times Lap::take() {
  Times t;
  t.wall = wall_.nsecsElapsed() / 1e9;
  rusage self{}, children{};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &children);
  t.user = Seconds(self.ru_utime) - Seconds(self_.ru_utime) + Seconds(children.ru_utime) - Seconds(children_.ru_utime);
  t.sys = Seconds(self.ru_stime) - Seconds(self_.ru_stime) + Seconds(children.ru_stime) - Seconds(children_.ru_stime);
  restart();
  return t;
}

double Report(const char* what, const Times& t, double count, const char* unit) {
  const double rate = count / t.wall;
  std::printf("%-50s %8.3f s wall %7.3f s user %7.3f s sys  %10.1f %s/s\n", what, t.wall, t.user, t.sys, rate, unit);
  std::fflush(stdout);
  return rate;
}

QByteArray TsvField(const QByteArray& field) {
  QByteArray out;
  out.reserve(field.size() + 16);
  for (char c : field) {
    switch (c) {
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
  return twelve + QString::number((10 - sum % 10) % 10);
}

}  // namespace BenchKit
