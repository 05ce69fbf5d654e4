/*
 * Runs a small state machine per connection under one mutex: Receiving, Handling, Sending, Idle,
 * and Closing at the end. The listener's callbacks drive the phases, while a sweeper thread closes
 * what is past its deadline and notices when an idle socket gets new bytes. Closing only shuts the
 * socket down; the record stays listed until Closed erases it, so the pointer from Opened holds
 * until then. A refused connection has a null pointer, which the calls taking one ignore.
 */
#include "server/http/ConnectionWatch.h"

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace zav::server {
namespace {

// A connection that has been receiving its request for less than this is
// never replaced: a legitimate request needs some round trips to arrive.
constexpr auto kReplaceableAfter = std::chrono::seconds(1);
constexpr auto kLogInterval = std::chrono::seconds(1);

// Bytes the socket has received so far (0 when the kernel cannot tell).
std::uint64_t ReceivedBytes(int fd) {
  tcp_info info{};
  socklen_t length = sizeof info;
  if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return 0;
  return info.tcpi_bytes_received;
}

} // namespace

// The thread starts in the initializer list; m_sweeper is declared last in the class so that the
// mutex, list and counters it uses exist before it runs.
CConnectionWatch::CConnectionWatch(const ConnectionPolicy& policy, Log log)
    : m_policy(policy), m_log(std::move(log)), m_sweeper([this] { Sweep(); }) {}

CConnectionWatch::~CConnectionWatch() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  m_sweeper.join();
}

// Needs m_mutex held. The connection idle longest wins over a receiving one; with none idle, the
// one receiving longest goes, if it has done so for a second. Handling and Sending are no
// candidates, so a request already with the server is not cut off to make room.
CConnectionWatch::Connection* CConnectionWatch::Replaceable(const std::function<bool(const Connection&)>& among,
                                                            Clock::time_point now) {
  Connection* idle = nullptr;
  Connection* slow = nullptr;
  for (Connection& c : m_connections) {
    if (!among(c)) continue;
    if (c.phase == Phase::Idle && (!idle || c.since < idle->since)) idle = &c;
    if (c.phase == Phase::Receiving && now - c.since >= kReplaceableAfter && (!slow || c.since < slow->since))
      slow = &c;
  }
  return idle ? idle : slow;
}

CConnectionWatch::Connection* CConnectionWatch::Opened(int fd, const std::string& peer) {
  std::lock_guard lock(m_mutex);
  const Clock::time_point now = Clock::now();
  unsigned total = 0;
  unsigned fromPeer = 0;
  for (const Connection& c : m_connections) {
    // A closing connection is still listed but no longer counts against the limits.
    if (c.phase == Phase::Closing) continue;
    ++total;
    if (c.peer == peer) ++fromPeer;
  }
  auto live = [](const Connection& c) { return c.phase != Phase::Closing; };
  Connection* replaced = nullptr;
  // The peer's own limit is tested first, so a peer that has reached it displaces only its own
  // connections, even when the overall limit is reached too.
  if (fromPeer >= m_policy.maxConnectionsPerPeer)
    replaced = Replaceable([&](const Connection& c) { return live(c) && c.peer == peer; }, now);
  else if (total >= m_policy.maxConnections)
    replaced = Replaceable(live, now);
  if ((fromPeer >= m_policy.maxConnectionsPerPeer || total >= m_policy.maxConnections) && !replaced) {
    shutdown(fd, SHUT_RDWR);
    ++m_refused;
    return nullptr;
  }
  if (replaced) {
    Close(*replaced);
    ++m_replaced;
  }
  Connection& c = m_connections.emplace_back();
  c.self = std::prev(m_connections.end());
  c.fd = fd;
  c.peer = peer;
  c.phase = Phase::Receiving; // a new connection is there to send a request
  c.since = now;
  c.deadline = now + m_policy.requestDeadline;
  return &c;
}

void CConnectionWatch::Closed(Connection* connection) {
  if (!connection) return;
  std::lock_guard lock(m_mutex);
  m_connections.erase(connection->self);
}

void CConnectionWatch::Receiving(Connection* connection) {
  if (!connection) return;
  std::lock_guard lock(m_mutex);
  // Sweep may have seen the first bytes already; its earlier start then stands, and a repeated
  // call does not extend the deadline.
  if (connection->phase != Phase::Idle) return;
  connection->phase = Phase::Receiving;
  connection->since = Clock::now();
  connection->deadline = connection->since + m_policy.requestDeadline;
}

void CConnectionWatch::Handling(Connection* connection, std::uint64_t owner) {
  if (!connection) return;
  std::lock_guard lock(m_mutex);
  connection->owner = owner;
  if (connection->phase != Phase::Receiving) return;
  connection->phase = Phase::Handling;
  connection->used = Clock::now() - connection->since;
}

void CConnectionWatch::Answering(Connection* connection, std::size_t bytes) {
  if (!connection) return;
  std::lock_guard lock(m_mutex);
  if (connection->phase == Phase::Closing) return;
  connection->phase = Phase::Sending;
  connection->since = Clock::now();
  // With the default policy, a request that took 4 s to arrive and has an answer of 10240 bytes
  // gets 30 - 4 + 10 = 36 s to send it. The division rounds down, so fewer than 1024 bytes add
  // nothing.
  const auto transfer = std::chrono::seconds(bytes / (m_policy.sendBytesPerSecond ? m_policy.sendBytesPerSecond : 1));
  connection->deadline = connection->since + (m_policy.requestDeadline - connection->used) + transfer;
}

void CConnectionWatch::Completed(Connection* connection) {
  if (!connection) return;
  std::lock_guard lock(m_mutex);
  if (connection->phase == Phase::Closing) return;
  if (connection->closeWhenAnswered) {
    Close(*connection);
    return;
  }
  connection->phase = Phase::Idle;
  connection->since = Clock::now();
  connection->used = {};
  // The baseline for Sweep: only bytes beyond this count show it that a new request has begun.
  connection->receivedAtRest = ReceivedBytes(connection->fd);
}

void CConnectionWatch::CloseOwnedBy(std::uint64_t owner, const std::string& peer) {
  // Connections that serve no one hold owner 0, so 0 must not match them.
  if (!owner) return;
  std::lock_guard lock(m_mutex);
  for (Connection& c : m_connections) {
    if (c.owner != owner || c.peer != peer || c.phase == Phase::Closing) continue;
    // A busy one (receiving, with the server or sending) answers its request first.
    if (c.phase == Phase::Idle) Close(c);
    else c.closeWhenAnswered = true;
  }
}

void CConnectionWatch::Close(Connection& connection) {
  shutdown(connection.fd, SHUT_RDWR);
  connection.phase = Phase::Closing;
}

void CConnectionWatch::Sweep() {
  std::unique_lock lock(m_mutex);
  Clock::time_point lastLog = Clock::now();
  while (!m_stopping) {
    // The wait gives up the mutex, which the rest of the loop holds; the log callback below
    // therefore must not call into the watch.
    m_wake.wait_for(lock, m_policy.sweepInterval, [this] { return m_stopping; });
    const Clock::time_point now = Clock::now();
    for (Connection& c : m_connections) {
      // The first bytes of the next request end an idle time: its clock starts.
      if (c.phase == Phase::Idle && ReceivedBytes(c.fd) > c.receivedAtRest) {
        c.phase = Phase::Receiving;
        c.since = now;
        c.deadline = now + m_policy.requestDeadline;
      }
      // Handling and Idle are left out: a deadline still stored from an earlier phase does not
      // apply there.
      if ((c.phase == Phase::Receiving || c.phase == Phase::Sending) && now >= c.deadline) {
        Close(c);
        ++m_closedSlow;
      }
    }
    if (m_log && now - lastLog >= kLogInterval && (m_closedSlow || m_replaced || m_refused)) {
      m_log("closed " + std::to_string(m_closedSlow) + " connection(s) past the request deadline, " +
            std::to_string(m_replaced) + " to make room for new ones, and refused " + std::to_string(m_refused) +
            " at the connection limits");
      m_closedSlow = m_replaced = m_refused = 0;
      lastLog = now;
    }
  }
}

} // namespace zav::server
