#pragma once
// Keeps slow and idle clients from holding a listener's connections. Every
// connection is tracked from its start: a request (from its first byte to the
// whole request, and again while its answer goes out) must finish within the
// request deadline, or the connection is closed. The time a request spends
// with the server, and idle time between the requests of a kept-alive
// connection, do not count. When the connection limits (overall or per peer
// address) are reached, a new connection takes the place of an idle one, else
// of the one that has been receiving its request longest (at least a
// second), else it is refused: a legitimate request arrives at once, so the
// connections that go are the slow ones.
//
// Closing a connection shuts its socket down; libmicrohttpd then sees the end
// and closes it itself. The watch only touches sockets it tracks, and a
// socket stays tracked until libmicrohttpd reports the connection closed,
// which it does before it closes the socket.
//
// A connection remembers whom its last request served (its owner, a
// session): when the owner ends, its connections from the same peer close,
// an idle one at once and a busy one once its answer is out, so that a
// signed-out client's kept-alive connections hold nothing of the server.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>

namespace zav::server {

struct ConnectionPolicy {
  unsigned maxConnections = 256;
  unsigned maxConnectionsPerPeer = 64;
  std::chrono::milliseconds requestDeadline{30000};
  // Sending a large answer may take longer: the deadline grows by one second
  // for each this many bytes (the slowest link the client itself accepts).
  std::size_t sendBytesPerSecond = 1024;
  std::chrono::milliseconds sweepInterval{200};
};

class CConnectionWatch {
 public:
  using Clock = std::chrono::steady_clock;
  using Log = std::function<void(const std::string&)>;
  struct Connection;

  CConnectionWatch(const ConnectionPolicy& policy, Log log);
  ~CConnectionWatch();
  CConnectionWatch(const CConnectionWatch&) = delete;
  CConnectionWatch& operator=(const CConnectionWatch&) = delete;

  // A new connection on socket fd from a peer address: its record, or null
  // when it is refused (its socket is shut down already).
  Connection* Opened(int fd, const std::string& peer);
  void Closed(Connection* connection);
  // A request line arrived (a request began, if the first bytes did not tell already).
  void Receiving(Connection* connection);
  // The whole request is in and with the server: its clock stops. `owner`
  // is whom the request serves (0: no one).
  void Handling(Connection* connection, std::uint64_t owner = 0);
  // The answer is queued: its clock runs again while it goes out.
  void Answering(Connection* connection, std::size_t bytes);
  // The answer is out: the connection waits for its next request, or
  // closes when its owner has ended meanwhile.
  void Completed(Connection* connection);
  // The owner has ended: its connections from the peer close (see above).
  void CloseOwnedBy(std::uint64_t owner, const std::string& peer);

 private:
  enum class Phase { Receiving, Handling, Sending, Idle, Closing };
  void Sweep();
  void Close(Connection& connection);
  // The connection a new one may replace among those the predicate selects; null if none.
  Connection* Replaceable(const std::function<bool(const Connection&)>& among, Clock::time_point now);

  ConnectionPolicy m_policy;
  Log m_log;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stopping = false;
  std::list<Connection> m_connections;
  unsigned m_closedSlow = 0;   // since the last log line
  unsigned m_replaced = 0;
  unsigned m_refused = 0;
  std::thread m_sweeper;
};

struct CConnectionWatch::Connection {
  int fd = -1;
  std::string peer;
  Phase phase = Phase::Receiving;
  Clock::time_point since;    // start of the phase
  Clock::time_point deadline; // of a request that is receiving or sending
  Clock::duration used{};     // of the request's deadline, before it went to the server
  std::uint64_t receivedAtRest = 0; // socket's received bytes when it went idle
  std::uint64_t owner = 0;          // whom its last request served
  bool closeWhenAnswered = false;   // its owner ended while it was busy
  std::list<Connection>::iterator self;
};

} // namespace zav::server
