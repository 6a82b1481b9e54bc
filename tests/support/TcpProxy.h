#pragma once
// A loopback TCP proxy between a database client and the server that can break a connection at a
// chosen statement, as a network or a server crash would. It runs on its own thread, since the
// client blocks the test's thread while it waits for the server.
#include <QByteArray>
#include <QList>
#include <atomic>
#include <mutex>
#include <thread>

class TcpProxy {
 public:
  explicit TcpProxy(quint16 serverPort);
  ~TcpProxy();
  TcpProxy(const TcpProxy&) = delete;
  TcpProxy& operator=(const TcpProxy&) = delete;

  quint16 port() const { return port_; }

  // The next statement whose text holds `marker` runs on the server, but its reply is dropped and the
  // connection cut, so the client never learns that it ran.
  void swallowReplyTo(const QByteArray& marker);
  // The next statement whose text holds `marker` never reaches the server: the connection is cut
  // when the client sends it.
  void cutBefore(const QByteArray& marker);
  // Texts of the statements the clients sent (plain or to prepare), in order.
  QList<QByteArray> statements() const;

 private:
  enum class Fault { None, SwallowReply, CutBefore };
  struct Link;
  void run();
  // Looks at one command packet of a client; false when the link is to be cut at once.
  bool inspect(Link& link, const QByteArray& packet);

  quint16 port_ = 0;
  quint16 serverPort_;
  int listenFd_ = -1;
  int wake_[2] = {-1, -1};
  mutable std::mutex mutex_;
  Fault fault_ = Fault::None;
  QByteArray marker_;
  QList<QByteArray> statements_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
