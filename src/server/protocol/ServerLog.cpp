/*
 * Passes log lines to the sink one at a time under a single mutex, each cut to length and with its
 * control characters replaced by question marks. A line with a peer first draws on that peer's
 * token budget and may be counted instead of written. Both Write overloads end in WriteLocked,
 * which expects its caller to hold the mutex.
 */
#include "server/protocol/ServerLog.h"

#include <algorithm>

namespace zav::server {

namespace {

// Cuts before `max` bytes without splitting a UTF-8 sequence.
std::string CutUtf8(const std::string& text, std::size_t max) {
  if (text.size() <= max) return text;
  // Steps back over continuation bytes: "abcä" has 5 bytes, so with max 4 the cut moves to 3 and
  // gives "abc…".
  std::size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end) + "…";
}

} // namespace

std::string LogQuoted(const std::string& text, std::size_t max) { return "\"" + CutUtf8(text, max) + "\""; }

CServerLog::CServerLog(Sink sink) : m_sink(std::move(sink)) {}

void CServerLog::WriteLocked(const std::string& line) {
  if (!m_sink) return;
  std::string clean = CutUtf8(line, kMaxLine);
  for (char& c : clean)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  // Runs with m_mutex held, so a sink that writes to this log would deadlock.
  m_sink(clean);
}

void CServerLog::Write(const std::string& line) {
  std::lock_guard lock(m_mutex);
  WriteLocked(line);
}

void CServerLog::Write(const std::string& line, const std::string& peer) {
  std::lock_guard lock(m_mutex);
  const auto now = std::chrono::steady_clock::now();
  auto it = m_peers.find(peer);
  if (it == m_peers.end()) {
    if (m_peers.size() >= kMaxPeers) {
      // The address quiet longest makes room; its budget was full again anyway.
      m_peers.erase(std::min_element(m_peers.begin(), m_peers.end(), [](const auto& a, const auto& b) {
        return a.second.refilled < b.second.refilled;
      }));
    }
    it = m_peers.emplace(peer, Budget{kPeerBurst, now, 0}).first;
  }
  Budget& budget = it->second;
  const double seconds = std::chrono::duration<double>(now - budget.refilled).count();
  // One token returns per second, up to the burst: 3 tokens and 5 quiet seconds make 8.
  budget.tokens = std::min<double>(kPeerBurst, budget.tokens + seconds);
  budget.refilled = now;
  if (budget.tokens < 1) {
    if (budget.leftOut++ == 0) WriteLocked("(further lines from " + peer + " are left out for a while)");
    return;
  }
  budget.tokens -= 1;
  if (budget.leftOut) {
    WriteLocked("(" + std::to_string(budget.leftOut) + " lines from " + peer + " left out)");
    budget.leftOut = 0;
  }
  WriteLocked(line);
}

} // namespace zav::server
