#pragma once
// Server log lines: procedure names, users and outcomes, never passwords,
// tokens or session ids. Outside text cannot forge lines or terminal controls,
// and no line grows beyond a bound. Lines caused by one client address are
// rate-limited: after a burst, one line a second, and the next line that
// passes says how many were left out.
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zav::server {

class CServerLog {
 public:
  using Sink = std::function<void(const std::string&)>;
  static constexpr std::size_t kMaxLine = 1024;
  static constexpr int kPeerBurst = 20;
  static constexpr std::size_t kMaxPeers = 4096;

  explicit CServerLog(Sink sink = {});
  void Write(const std::string& line);
  // A line caused by a request of the client at `peer`.
  void Write(const std::string& line, const std::string& peer);

 private:
  struct Budget {
    double tokens = kPeerBurst;
    std::chrono::steady_clock::time_point refilled;
    std::int64_t leftOut = 0;
  };
  void WriteLocked(const std::string& line);

  std::mutex m_mutex;
  Sink m_sink;
  std::unordered_map<std::string, Budget> m_peers;
};

// Outside text (a user name) for a log line: in quotes and cut to `max` bytes
// on a character boundary.
std::string LogQuoted(const std::string& text, std::size_t max = 64);

} // namespace zav::server
