#pragma once
// What every procedure handler of the server shares: the store, the users, the
// live sessions, the fault switches, the settings and the log. One instance
// serves all listeners and threads.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "server/auth/SessionTable.h"
#include "server/auth/UserDirectory.h"
#include "server/protocol/FaultSwitches.h"
#include "server/store/NewsStore.h"
#include "server/store/ValueListCatalogue.h"

namespace zav::server {

class CTemplateStore;

struct ProtocolSettings {
  std::string recheHost = "127.0.0.1"; // host and port named in the research binding
  std::uint16_t rechePort = 0;
  std::map<std::string, int> loadByAddress; // the load each login address reports
  int defaultLoad = 10;
  std::string minimumClientVersion;   // older clients are refused ("" = all welcome)
  std::string currentClientVersion;   // older clients that may log in are offered an update ("" = none)
  std::string updateUrl = "https://localhost/zav/update";
  int pollingIntervalSeconds = 60;
  int alarmPollingSeconds = 300;
};

// How often each procedure was called, and how often a value-list procedure
// sent its list (a client that holds the current list gets none).
class CCallCounters {
 public:
  void Called(const std::string& procedure);
  void Delivered(const std::string& procedure);
  std::int64_t Calls(const std::string& procedure) const;
  std::int64_t Deliveries(const std::string& procedure) const;
  void Clear();

 private:
  mutable std::mutex m_mutex;
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> m_counts;
};

// Server log lines: procedure names, users and outcomes, never passwords,
// tokens or session ids.
class CServerLog {
 public:
  using Sink = std::function<void(const std::string&)>;
  explicit CServerLog(Sink sink = {}) : m_sink(std::move(sink)) {}
  void Write(const std::string& line);

 private:
  std::mutex m_mutex;
  Sink m_sink;
};

class CServerCore {
 public:
  using Clock = std::function<std::int64_t()>;

  CServerCore(CNewsStore& store, CValueListCatalogue& catalogue, CUserDirectory users, ProtocolSettings settings,
              CServerLog& log, SessionLimits limits = {});

  CNewsStore& Store() { return m_store; }
  CValueListCatalogue& Catalogue() { return m_catalogue; }
  CCallCounters& Counters() { return m_counters; }
  const CUserDirectory& Users() const { return m_users; }
  CSessionTable& Sessions() { return m_sessions; }
  CFaultSwitches& Faults() { return m_faults; }
  ProtocolSettings& Settings() { return m_settings; }
  CServerLog& Log() { return m_log; }
  std::int64_t Now() const { return m_clock(); }
  void SetClock(Clock clock) { m_clock = std::move(clock); }
  // The users' search templates (none: the template procedures say so).
  CTemplateStore* Templates() const { return m_templates; }
  void AttachTemplates(CTemplateStore* templates) { m_templates = templates; }
  // The research binding of this server: "uvo_tcp:<host>[<port>]".
  std::string RechBinding() const;

 private:
  CNewsStore& m_store;
  CValueListCatalogue& m_catalogue;
  CCallCounters m_counters;
  CUserDirectory m_users;
  ProtocolSettings m_settings;
  CServerLog& m_log;
  CSessionTable m_sessions;
  CFaultSwitches m_faults;
  Clock m_clock;
  CTemplateStore* m_templates = nullptr;
};

} // namespace zav::server
