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
#include <utility>
#include <vector>

#include "server/auth/AttemptLimiter.h"
#include "server/auth/SessionTable.h"
#include "server/auth/SignInGuard.h"
#include "server/auth/TicketStore.h"
#include "server/auth/UserFile.h"
#include "server/protocol/FaultSwitches.h"
#include "server/protocol/ServerLog.h"
#include "server/store/NewsStore.h"
#include "server/store/OrderStore.h"
#include "server/store/ValueListCatalogue.h"

namespace zav::server {

class CTemplateStore;
class CUserDataStore;
class CReadMarks;
class CEventCalendar;
class CUsageLog;
class CRecentMessages;
class CMonitoringStore;
class CAccessTokens;

struct ProtocolSettings {
  std::string recheHost = "127.0.0.1"; // host and port named in the research binding
  std::uint16_t rechePort = 0;
  std::map<std::string, int> loadByAddress; // the load each login address reports
  int defaultLoad = 10;
  std::string minimumClientVersion;   // older clients are refused ("" = all welcome)
  std::string currentClientVersion;   // older clients that may log in are offered an update ("" = none)
  std::string updateUrl = "https://localhost/zav/update";
  // The press-release portal's sign-on address, a ticket appended (global setting PEX_EINSENDEN_URL).
  std::string pexUrl;
  // The package the update URL's path serves (none: the offer names only the
  // URL), and its SHA-256 as lower-case hex, which every offer carries.
  std::shared_ptr<const std::string> updatePackage;
  std::string updatePackageSha256;
  bool updateTampered = false; // test switch: the package served differs from its checksum
  // The providers of the external search (code, name); none is a valid answer.
  std::vector<std::pair<std::string, std::string>> externProviders;
  int pollingIntervalSeconds = 60;
  // Searches with fewer hits are clustered without being asked (the client's
  // global setting MAX_AUTO_CLUSTER_TREFFER_ANZAHL); 0 sends none.
  int maxAutoClusterHits = 1000;
  // How often a station asks whether the colleagues on its buttons are signed
  // in (the client's global setting NEVO_STATUS_POLLING_INTERVALL); 0 sends
  // none, and the client keeps its own interval.
  int userStatusPollingSeconds = 0;
  int searchBudgetMilliseconds = 2000; // a search or hit page that takes more processor time is stopped
  // How often the clients ask for new alarm hits: a burst waits at most this long.
  int alarmPollingSeconds = 60;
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

// What stands between hostile clients and the accounts and sessions.
struct SecuritySettings {
  SignInLimits signIn;
  // Unknown session ids per client address: free ones, then delays, then the
  // address is cut off (also when it keeps calling while told to wait).
  AttemptPolicy sessionMisses{16, 1, 30, 48, 900, 900, 10000, true};
  bool sessionsKeepAddress = true; // a session serves only the address it signed in from
};

class CServerCore {
 public:
  using Clock = std::function<std::int64_t()>;

  CServerCore(CNewsStore& store, CValueListCatalogue& catalogue, CUserDirectory users, ProtocolSettings settings,
              CServerLog& log, SessionLimits limits = {}, SecuritySettings security = {});

  CNewsStore& Store() { return m_store; }
  CValueListCatalogue& Catalogue() { return m_catalogue; }
  CCallCounters& Counters() { return m_counters; }
  // The users now (see CUserFile::Current).
  std::shared_ptr<const UserSnapshot> Users(bool look = false) { return m_users.Current(look); }
  // Reads the user file and follows its changes; sessions of users taken out of it end.
  void FollowUserFile(const std::string& path);
  CSignInGuard& SignIns() { return m_signIns; }
  CAttemptLimiter& SessionMisses() { return m_sessionMisses; }
  const SecuritySettings& Security() const { return m_security; }
  CSessionTable& Sessions() { return m_sessions; }
  // The web pages' sign-on tickets (the ticket service issues, the portal page redeems).
  CTicketStore& Tickets() { return m_tickets; }
  CUserFile& UserFile() { return m_users; }
  // The workstation address a user's client named at its last sign-in.
  void NoteClientAddress(const std::string& user, const std::string& address);
  std::string LastClientAddress(const std::string& user) const;
  // An order for the full format of an attachment, as the agency's service desk
  // receives it. Kept per user, the last ones only: in the attached store,
  // or in memory while none is attached.
  using Order = StoredOrder;
  static constexpr std::size_t kMaxOrdersPerDay = COrderStore::kMaxOrdersPerDay;
  static constexpr std::size_t kMaxOrdersKept = COrderStore::kMaxOrdersKept;
  void AttachOrders(COrderStore* orders) { m_orderStore = orders ? orders : &m_ownOrders; }
  // False (nothing kept) once the user has sent the day's share; StoreError when it cannot be written.
  bool ReceiveOrder(const Order& order) { return m_orderStore->Receive(order); }
  // The orders of one user, oldest first: no other user's.
  std::vector<Order> OrdersOf(const std::string& user) const { return m_orderStore->Of(user); }
  // An asset-management export the server took: its parameters in the
  // order sent. The last ones of each user are kept in memory.
  struct DamExport {
    std::int64_t time = 0;
    std::vector<std::pair<std::string, std::string>> params;
  };
  static constexpr std::size_t kMaxDamExports = 100;
  // Returns the export's receipt number, unique on this server.
  std::uint64_t KeepDamExport(const std::string& user, DamExport exported);
  std::vector<DamExport> DamExports(const std::string& user) const;
  CFaultSwitches& Faults() { return m_faults; }
  // A test switch for bursts: the next alarm poll of a session reports this
  // many hits at once (the newest messages), besides what its alarms found.
  void RaiseAlarmBurst(std::int64_t hits) { m_alarmBurst = hits > 0 ? hits : 0; }
  // The burst asked for, taken by the one poll that delivers it (0: none).
  std::int64_t TakeAlarmBurst() { return m_alarmBurst.exchange(0); }
  ProtocolSettings& Settings() { return m_settings; }
  CServerLog& Log() { return m_log; }
  std::int64_t Now() const { return m_clock(); }
  void SetClock(Clock clock) { m_clock = std::move(clock); }
  // The users' search templates (none: the template procedures say so).
  CTemplateStore* Templates() const { return m_templates; }
  void AttachTemplates(CTemplateStore* templates) { m_templates = templates; }
  // The users' folders, cost centres and directory data (none: those procedures say so).
  CUserDataStore* UserData() const { return m_userData; }
  void AttachUserData(CUserDataStore* data) { m_userData = data; }
  // Which messages each user has read (none: every hit reads as unread).
  CReadMarks* ReadMarks() const { return m_readMarks; }
  void AttachReadMarks(CReadMarks* marks) { m_readMarks = marks; }
  // The event calendar (none: its searches say so).
  CEventCalendar* Events() const { return m_events; }
  void AttachEvents(CEventCalendar* events) { m_events = events; }
  // What the users used (none: nothing is recorded, queries find nothing).
  CUsageLog* Usage() const { return m_usage; }
  void AttachUsage(CUsageLog* usage) { m_usage = usage; }
  // The newest messages for the alarms to look at (none: they ask the store).
  CRecentMessages* RecentMessages() const { return m_recent; }
  void AttachRecentMessages(CRecentMessages* recent) { m_recent = recent; }
  // The monitoring stations' storages, routing and tasks (none: those procedures say so).
  CMonitoringStore* Monitoring() const { return m_monitoring; }
  void AttachMonitoring(CMonitoringStore* monitoring) { m_monitoring = monitoring; }
  // The identity provider's tokens, which r_DoLogin takes in a password's
  // place (none: a token sign-in is not supported).
  CAccessTokens* AccessTokens() const { return m_accessTokens; }
  void AttachAccessTokens(CAccessTokens* tokens) { m_accessTokens = tokens; }
  // Where work that goes on after its call has answered runs (the search
  // pool), by the key of whom it works for. With none attached it runs
  // within the call.
  using Workers = std::function<void(std::uint64_t key, std::function<void()> job)>;
  void AttachWorkers(Workers workers);
  void RunLater(std::uint64_t key, std::function<void()> job);
  // The research binding of this server: "uvo_tcp:<host>[<port>]".
  std::string RechBinding() const;

 private:
  CNewsStore& m_store;
  CValueListCatalogue& m_catalogue;
  CCallCounters m_counters;
  ProtocolSettings m_settings;
  CServerLog& m_log;
  SecuritySettings m_security;
  CSessionTable m_sessions;
  CUserFile m_users;
  CSignInGuard m_signIns;
  CAttemptLimiter m_sessionMisses;
  CFaultSwitches m_faults;
  std::atomic<std::int64_t> m_alarmBurst{0};
  Clock m_clock;
  CTemplateStore* m_templates = nullptr;
  CRecentMessages* m_recent = nullptr;
  CUserDataStore* m_userData = nullptr;
  CReadMarks* m_readMarks = nullptr;
  CEventCalendar* m_events = nullptr;
  CUsageLog* m_usage = nullptr;
  CMonitoringStore* m_monitoring = nullptr;
  CAccessTokens* m_accessTokens = nullptr;
  std::mutex m_workersMutex;
  Workers m_workers;
  mutable std::mutex m_addressMutex;
  std::map<std::string, std::string> m_lastClientAddress; // known users only
  CTicketStore m_tickets;
  COrderStore m_ownOrders{":memory:"};
  COrderStore* m_orderStore = &m_ownOrders;
  mutable std::mutex m_damMutex;
  std::map<std::string, std::vector<DamExport>> m_damExports; // signed-in users only
  std::uint64_t m_damReceipts = 0;
};

} // namespace zav::server
