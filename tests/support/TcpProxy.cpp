/*
 * Sits between a client and a database server on loopback and breaks one chosen statement. The
 * constructor binds a free loopback port and starts run on its own thread. run accepts clients,
 * opens a matching server connection for each, and relays bytes, reassembling client packets so
 * that inspect sees each command whole. swallowReplyTo and cutBefore arm a one-shot fault under
 * mutex_, which inspect reads and clears; statements reads the recorded list under the same lock.
 * The destructor stops run through the wake pipe before closing the sockets.
 */
#include "support/TcpProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace {
// Command bytes of the client/server protocol.
constexpr char kQuery = 0x03, kPrepare = 0x16, kExecute = 0x17;

// Loops because send may write only part of the data. A failed or zero write returns false and the
// caller cuts the link; MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
bool sendAll(int fd, const char* data, qsizetype size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= n;
  }
  return true;
}

int connectLoopback(quint16 port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}
}  // namespace

// One client/server pair. Both descriptors are -1 once cut, and run erases such links.
struct TcpProxy::Link {
  int client = -1, server = -1;
  QByteArray fromClient;       // bytes of a command packet not yet complete
  bool awaitExecute = false;   // the marked statement was prepared: its execution is the one to break
  bool dropReply = false;      // the server's next reply is dropped and the link cut
  void cut() {
    if (client >= 0) ::close(client);
    if (server >= 0) ::close(server);
    client = server = -1;
  }
};

TcpProxy::TcpProxy(quint16 serverPort) : serverPort_(serverPort) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  // Binding port 0 lets the system pick a free port, which getsockname then reads back for port().
  if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listenFd_, 8) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0)
    throw std::runtime_error("proxy: cannot listen on loopback");
  port_ = ntohs(a.sin_port);
  thread_ = std::thread([this] { run(); });
}

TcpProxy::~TcpProxy() {
  // stop_ is set, then a byte on the wake pipe wakes the poll in run, which has no timeout, so
  // join can return.
  stop_ = true;
  (void)!::write(wake_[1], "x", 1);
  thread_.join();
  for (int fd : {listenFd_, wake_[0], wake_[1]}) ::close(fd);
}

void TcpProxy::swallowReplyTo(const QByteArray& marker) {
  std::lock_guard<std::mutex> g(mutex_);
  fault_ = Fault::SwallowReply;
  marker_ = marker;
}

void TcpProxy::cutBefore(const QByteArray& marker) {
  std::lock_guard<std::mutex> g(mutex_);
  fault_ = Fault::CutBefore;
  marker_ = marker;
}

QList<QByteArray> TcpProxy::statements() const {
  std::lock_guard<std::mutex> g(mutex_);
  return statements_;
}

bool TcpProxy::inspect(Link& link, const QByteArray& packet) {
  // Byte 4 is the first payload byte, after the 3-byte length and the sequence number, so the
  // statement text starts at byte 5.
  const char command = packet.at(4);
  // Execute packets are not recorded. They only trigger the armed swallow of a statement prepared
  // earlier on this link.
  if (command == kExecute && link.awaitExecute) {
    link.awaitExecute = false;
    link.dropReply = true;
    return true;
  }
  if (command != kQuery && command != kPrepare) return true;
  const QByteArray text = packet.mid(5);
  std::lock_guard<std::mutex> g(mutex_);
  // Every query and prepare is recorded, whether it matches the marker or not.
  statements_ << text;
  if (fault_ == Fault::None || !text.contains(marker_)) return true;
  const Fault f = fault_;
  // The fault fires once, so the next matching statement finds None.
  fault_ = Fault::None;
  if (f == Fault::CutBefore) return false;
  // A plain query's own reply is dropped. For a prepare, its reply passes through and the reply to
  // its later execute is dropped instead.
  if (command == kQuery)
    link.dropReply = true;
  else
    link.awaitExecute = true;
  return true;
}

void TcpProxy::run() {
  std::vector<Link> links;
  char buf[65536];
  while (!stop_) {
    // Slot 0 is the wake pipe and slot 1 the listener, then each link has its client at 2+2i and
    // its server at 3+2i.
    std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listenFd_, POLLIN, 0}};
    for (const Link& l : links) {
      fds.push_back({l.client, POLLIN, 0});
      fds.push_back({l.server, POLLIN, 0});
    }
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;
    if (fds[0].revents) break;
    // A link accepted in this round has no slot in fds, so only the links that were polled are
    // served.
    const std::size_t known = links.size();
    if (fds[1].revents & POLLIN) {
      const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0) {
        const int server = connectLoopback(serverPort_);
        if (server < 0)
          ::close(client);
        else
          links.push_back(Link{client, server, {}, false, false});
      }
    }
    for (std::size_t i = 0; i < known; ++i) {
      Link& l = links[i];
      // Any revents, including hang-up or error, leads to recv, whose 0 or -1 cuts the link.
      if (fds[2 + 2 * i].revents) {
        const ssize_t n = ::recv(l.client, buf, sizeof buf, 0);
        if (n <= 0) {
          l.cut();
          continue;
        }
        l.fromClient.append(buf, n);
        // Whole packets only: 3-byte length, sequence number, payload. A command opens a sequence (0).
        while (l.client >= 0 && l.fromClient.size() >= 4) {
          const auto* b = reinterpret_cast<const unsigned char*>(l.fromClient.constData());
          // For example, the bytes 05 00 00 00 give a payload of 5 and a packet of 9 bytes.
          const qsizetype size = 4 + (b[0] | (b[1] << 8) | (b[2] << 16));
          if (l.fromClient.size() < size) break;
          // Only a packet with sequence 0 and a payload is a command. Continuation packets pass on
          // unchanged.
          const bool command = b[3] == 0 && size > 4;
          const QByteArray packet = l.fromClient.left(size);
          l.fromClient.remove(0, size);
          if (command && !inspect(l, packet)) l.cut();
          else if (!sendAll(l.server, packet.constData(), packet.size())) l.cut();
        }
      }
      // The server side is skipped if the client side cut the link just above.
      if (l.server >= 0 && fds[3 + 2 * i].revents) {
        const ssize_t n = ::recv(l.server, buf, sizeof buf, 0);
        // Once dropReply is set, the server's next data is neither forwarded nor kept: the link is
        // cut.
        if (n <= 0 || l.dropReply || !sendAll(l.client, buf, n)) l.cut();
      }
    }
    // Links are removed only after the loop, so the slot indices stay valid while links are
    // served.
    std::erase_if(links, [](const Link& l) { return l.client < 0; });
  }
  // Leaving through the wake pipe closes every remaining link.
  for (Link& l : links) l.cut();
}
