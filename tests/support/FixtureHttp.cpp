/*
 * Starts the Python fixture server as a child process, takes its port from the first line it
 * prints, and reads back the requests it appends as JSON lines to a log file of its own. shared()
 * keeps one instance in a function-local static, made on first call and destroyed by a Qt post
 * routine. The destructor stops the process and removes the log. requests(), targets() and
 * waitForRequests() reparse the whole log on each call, so after clearLog() they see only requests
 * that came later.
 */
#include "support/FixtureHttp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <QUuid>

#include "support/TestKit.h"

FixtureHttp::FixtureHttp() : process_(std::make_unique<QProcess>()) {
  // A new UUID in the name keeps two instances from sharing one log file; removing first drops any
  // file already at that path.
  log_ = QDir(TestKit::TempDir())
             .filePath(QStringLiteral("fixture_http_%1.jsonl").arg(QUuid::createUuid().toString(QUuid::Id128)));
  QFile::remove(log_);
  // The server's stderr goes to the test output, so stdout carries only the port line.
  process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_->start(QStringLiteral("/usr/bin/python3"),
                  {TestKit::SourcePath(QStringLiteral("tests/tools/fixture_http.py")), QStringLiteral("--root"),
                   TestKit::FixturePath(QStringLiteral("web")), QStringLiteral("--log"), log_});
  if (!process_->waitForStarted(10000)) {
    ADD_FAILURE() << "fixture server did not start: " << process_->errorString().toStdString();
    return;
  }
  QByteArray line;
  const QDeadlineTimer deadline(15000);
  // Reads until a whole line has arrived or 15 s have passed; chunks are appended because the line
  // may arrive in pieces.
  while (!line.contains('\n') && !deadline.hasExpired()) {
    process_->waitForReadyRead(200);
    line += process_->readAllStandardOutput();
  }
  // "PORT 40123\n" gives 40123: mid(5) drops the prefix and trimmed() the newline. Any other text
  // leaves port_ at 0.
  if (line.startsWith("PORT ")) port_ = line.mid(5).trimmed().toInt();
  if (port_ <= 0) ADD_FAILURE() << "fixture server gave no port: " << line.toStdString();
}

namespace {
std::unique_ptr<FixtureHttp>& sharedServer() {
  static std::unique_ptr<FixtureHttp> s;
  return s;
}
void stopShared() { sharedServer().reset(); }
}  // namespace

FixtureHttp& FixtureHttp::shared() {
  if (!sharedServer()) {
    sharedServer() = std::make_unique<FixtureHttp>();
    // Registered only when the instance is made, so the server is stopped once, when
    // QCoreApplication is destroyed.
    qAddPostRoutine(stopShared);
  }
  return *sharedServer();
}

FixtureHttp::~FixtureHttp() {
  // terminate() asks the server to stop; kill() follows only if it has not ended within 5 s.
  if (process_->state() != QProcess::NotRunning) {
    process_->terminate();
    if (!process_->waitForFinished(5000)) {
      process_->kill();
      process_->waitForFinished(5000);
    }
  }
  QFile::remove(log_);
}

QString FixtureHttp::base(const QString& service) const {
  return QStringLiteral("http://127.0.0.1:%1/%2").arg(port_).arg(service);
}

QList<FixtureHttp::Request> FixtureHttp::requests() const {
  QList<Request> out;
  QFile f(log_);
  if (!f.open(QIODevice::ReadOnly)) return out;
  // Blank lines are skipped; a line that is not a JSON object still yields a Request, with empty
  // fields.
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (line.trimmed().isEmpty()) continue;
    const QJsonObject o = QJsonDocument::fromJson(line).object();
    Request r;
    r.method = o.value(QStringLiteral("method")).toString();
    r.target = o.value(QStringLiteral("target")).toString().toLatin1();
    const QJsonObject h = o.value(QStringLiteral("headers")).toObject();
    // Names are lowercased, so "Host" and "host" become one key and only one of their values is
    // kept.
    for (auto it = h.begin(); it != h.end(); ++it) r.headers.insert(it.key().toLower(), it.value().toString());
    r.body = o.value(QStringLiteral("body")).toString().toLatin1();
    out << r;
  }
  return out;
}

QByteArrayList FixtureHttp::targets() const {
  QByteArrayList out;
  for (const Request& r : requests()) out << r.target;
  return out;
}

void FixtureHttp::clearLog() {
  QFile f(log_);
  if (f.exists()) f.resize(0);
}

bool FixtureHttp::waitForRequests(int n, int timeoutMs) const {
  const QDeadlineTimer deadline(timeoutMs);
  while (requests().size() < n) {
    if (deadline.hasExpired()) return false;
    // Events run while polling, so requests that this process itself queued can go out meanwhile.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
  return true;
}
