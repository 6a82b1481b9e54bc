#pragma once
// The loopback HTTP server of the web tests (tests/tools/fixture_http.py): serves the answers under
// tests/fixtures/web/<service>/ as its routes.json says, and records every request it gets. Started on
// a free port when made, stopped by its process id when gone.
//
//   FixtureHttp web;
//   settings: naver/base_url = web.base("naver")
//   ... run the window ...
//   EXPECT_EQ(web.targets(), (QByteArrayList{"/naver/search?key=...", ...}));
#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>

class QProcess;

class FixtureHttp {
 public:
  struct Request {
    QString method;
    QByteArray target;  // the raw request target, as it came over the wire
    QMap<QString, QString> headers;
    QByteArray body;
  };

  FixtureHttp();
  ~FixtureHttp();
  // One server for the whole test program, started on first use and stopped when the application
  // object ends.
  static FixtureHttp& shared();
  FixtureHttp(const FixtureHttp&) = delete;
  FixtureHttp& operator=(const FixtureHttp&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>/<service>"
  QString base(const QString& service) const;
  // The requests received so far, in order.
  QList<Request> requests() const;
  QByteArrayList targets() const;
  void clearLog();
  // Handles events until at least n requests were received; false after timeoutMs.
  bool waitForRequests(int n, int timeoutMs = 10000) const;

 private:
  std::unique_ptr<QProcess> process_;
  QString log_;
  int port_ = 0;
};
