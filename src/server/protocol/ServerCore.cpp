#include "server/protocol/ServerCore.h"

#include <ctime>

namespace zav::server {

void CServerLog::Write(const std::string& line) {
  if (!m_sink) return;
  // Outside text (user names) must not forge lines or terminal controls.
  std::string clean = line;
  for (char& c : clean)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  std::lock_guard lock(m_mutex);
  m_sink(clean);
}

void CCallCounters::Called(const std::string& procedure) {
  std::lock_guard lock(m_mutex);
  ++m_counts[procedure].first;
}

void CCallCounters::Delivered(const std::string& procedure) {
  std::lock_guard lock(m_mutex);
  ++m_counts[procedure].second;
}

std::int64_t CCallCounters::Calls(const std::string& procedure) const {
  std::lock_guard lock(m_mutex);
  const auto it = m_counts.find(procedure);
  return it == m_counts.end() ? 0 : it->second.first;
}

std::int64_t CCallCounters::Deliveries(const std::string& procedure) const {
  std::lock_guard lock(m_mutex);
  const auto it = m_counts.find(procedure);
  return it == m_counts.end() ? 0 : it->second.second;
}

void CCallCounters::Clear() {
  std::lock_guard lock(m_mutex);
  m_counts.clear();
}

CServerCore::CServerCore(CNewsStore& store, CValueListCatalogue& catalogue, CUserDirectory users,
                         ProtocolSettings settings, CServerLog& log, SessionLimits limits)
    : m_store(store),
      m_catalogue(catalogue),
      m_users(std::move(users)),
      m_settings(std::move(settings)),
      m_log(log),
      m_sessions(limits),
      m_clock([] { return static_cast<std::int64_t>(std::time(nullptr)); }) {}

std::string CServerCore::RechBinding() const {
  return "uvo_tcp:" + m_settings.recheHost + "[" + std::to_string(m_settings.rechePort) + "]";
}

} // namespace zav::server
