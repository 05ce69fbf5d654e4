#include "middleware/connection/Connection.h"

#include "middleware/rpc/message/RpcStatus.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace {

std::time_t Now() { return std::time(nullptr); }

// Beyond this a ring tells a user nothing more, and each sign-in reads and
// each operation rewrites all of it: a mistyped PERFLOG must not make it
// allocate and write gigabytes.
constexpr LONG kMaxPerfLogSize = 100;

// The ring size: [ZAV] PERFLOG, at least 1 and at most kMaxPerfLogSize.
LONG PerfLogSize() {
  return std::clamp<LONG>(CRegistry::GetPrivateProfileLong(u"ZAV", u"PERFLOG", 5), 1, kMaxPerfLogSize);
}

// "VALUE0", "VALUE1" …: the name of a ring's value, read for every client text.
CString PerfValueName(LONG index) {
  std::u16string name = u"VALUE";
  zav::AppendDecimal(name, index);
  return CString(std::move(name));
}

// The names of a ring of count values.
std::vector<CString> PerfValueNames(LONG count) {
  std::vector<CString> names;
  names.reserve(static_cast<std::size_t>(std::max<LONG>(count, 0)));
  for (LONG i = 0; i < count; ++i) names.push_back(PerfValueName(i));
  return names;
}

// Integer average of a ring's values up to its first free one, -1 for none.
LONG AverageOf(std::span<const int> ring) {
  LONGLONG sum = 0;
  LONG count = 0;
  for (const int value : ring) {
    if (value == -1) break;
    sum += value;
    ++count;
  }
  return count ? static_cast<LONG>(sum / count) : -1;
}

CString PerfValuePath(const CString& operation, int index) {
  return CString::Formatted(u"%s\\%s", operation.str(), PerfValueName(index).str());
}

} // namespace

void CConnection::BeginOperation(bool allowUnconnected) {
  {
    std::lock_guard guard(m_BracketLock);
    m_OperationRunning = 1;
    if (!m_OperationName.IsEmpty()) m_OperationStart = Now();
    if (m_Connected == 0 && !allowUnconnected) throw pre_exception();
    m_OperationRegistry = m_PerfRegistry; // recorded where it began, whatever a sign-out does meanwhile
    // Counted before the state changes, so that an end on another thread
    // sees this operation.
    ++m_OperationDepth;
    const std::thread::id self = std::this_thread::get_id();
    auto mine = std::ranges::find(m_OperationsOfThreads, self, &ThreadOperations::thread);
    if (mine == m_OperationsOfThreads.end()) m_OperationsOfThreads.push_back({self, 1, StampOfNewCall()});
    else ++mine->depth;
  }
  SetState(Working);
  m_Canceled = 0;
}

void CConnection::EndOperation() { CloseOperation(); }

bool CConnection::CloseOperation() {
  std::shared_ptr<CRegistry> registry;
  LONG seconds = 0;
  CString operation;
  {
    std::lock_guard guard(m_BracketLock);
    if (m_OperationRunning && m_OperationRegistry) {
      m_OperationRunning = 0;
      registry = std::move(m_OperationRegistry);
      seconds = static_cast<LONG>(Now() - m_OperationStart);
      operation = m_OperationName;
    }
  }
  // Recorded under the name the operation ran with, even if another thread
  // empties the current name meanwhile, into the store it began with, which
  // this close holds even if a sign-out drops the session's meanwhile.
  if (registry) RecordDuration(registry.get(), operation, seconds);

  bool outermost = false;
  {
    std::lock_guard guard(m_BracketLock);
    m_OperationName.Empty();
    // A thread ends only what it began (an error report ends its own
    // operation early; the bracket's close after it then has nothing left).
    const std::thread::id self = std::this_thread::get_id();
    auto mine = std::ranges::find(m_OperationsOfThreads, self, &ThreadOperations::thread);
    if (mine == m_OperationsOfThreads.end() || m_OperationDepth == 0) return false;
    if (--mine->depth == 0) m_OperationsOfThreads.erase(mine);
    outermost = --m_OperationDepth == 0;
  }
  if (outermost && m_State != Password) SettleIdleState();
  return outermost;
}

// The last operation out makes the state idle. An operation that began on
// another thread meanwhile may have had its Working overtaken by that change
// (the events run outside the lock), so whoever changes the state looks at the
// count again and puts the state it calls for, until the two agree.
void CConnection::SettleIdleState() {
  for (;;) {
    if (m_Connected != 0) {
      SetState(Connected);
      m_State = Connected;
    } else {
      SetState(NotConnected);
    }
    {
      std::lock_guard guard(m_BracketLock);
      if (m_OperationDepth == 0) return;
    }
    SetState(Working);
    {
      std::lock_guard guard(m_BracketLock);
      if (m_OperationDepth != 0) return;
    }
  }
}

std::shared_ptr<CRegistry> CConnection::PerfRegistry() {
  std::lock_guard guard(m_BracketLock);
  return m_PerfRegistry;
}

void CConnection::SetPerfRegistry(std::shared_ptr<CRegistry> registry) {
  std::lock_guard guard(m_BracketLock);
  m_PerfRegistry = std::move(registry);
}

ULONG CConnection::StampOfNewCall() const {
  return m_SessionEnding && m_SessionEnder != std::this_thread::get_id() ? kNoSession : m_SessionEpoch;
}

ULONG CConnection::SessionStamp() {
  std::lock_guard guard(m_BracketLock);
  return StampOfNewCall();
}

ULONG CConnection::CallSessionStamp() {
  std::lock_guard guard(m_BracketLock);
  const std::thread::id self = std::this_thread::get_id();
  auto mine = std::ranges::find(m_OperationsOfThreads, self, &ThreadOperations::thread);
  if (mine != m_OperationsOfThreads.end()) return mine->sessionEpoch;
  auto scope = std::ranges::find(m_ScopesOfThreads, self, &ThreadOperations::thread);
  return scope != m_ScopesOfThreads.end() ? scope->sessionEpoch : StampOfNewCall();
}

void CConnection::BeginSessionEnd() {
  EndSessionEpoch();
  std::lock_guard guard(m_BracketLock);
  m_SessionEnding = true;
  m_SessionEnder = std::this_thread::get_id();
}

void CConnection::EndSessionEpoch() {
  std::lock_guard guard(m_BracketLock);
  ++m_SessionEpoch;
  m_SessionEnding = false;
  const std::thread::id self = std::this_thread::get_id();
  for (auto* list : {&m_OperationsOfThreads, &m_ScopesOfThreads}) {
    auto mine = std::ranges::find(*list, self, &ThreadOperations::thread);
    if (mine != list->end()) mine->sessionEpoch = m_SessionEpoch;
  }
}

bool CConnection::CallOfCurrentSession() {
  std::lock_guard guard(m_BracketLock);
  const std::thread::id self = std::this_thread::get_id();
  // The outermost bracket knows its session; a scope stands in where none is open.
  auto mine = std::ranges::find(m_OperationsOfThreads, self, &ThreadOperations::thread);
  if (mine != m_OperationsOfThreads.end()) return mine->sessionEpoch == m_SessionEpoch;
  auto scope = std::ranges::find(m_ScopesOfThreads, self, &ThreadOperations::thread);
  return scope == m_ScopesOfThreads.end() || scope->sessionEpoch == m_SessionEpoch;
}

CConnection::SessionScope::SessionScope(CConnection& connection) : m_Connection(connection) {
  std::lock_guard guard(connection.m_BracketLock);
  const std::thread::id self = std::this_thread::get_id();
  auto mine = std::ranges::find(connection.m_ScopesOfThreads, self, &ThreadOperations::thread);
  if (mine == connection.m_ScopesOfThreads.end())
    connection.m_ScopesOfThreads.push_back({self, 1, connection.StampOfNewCall()});
  else ++mine->depth;
}

CConnection::SessionScope::~SessionScope() {
  std::lock_guard guard(m_Connection.m_BracketLock);
  const std::thread::id self = std::this_thread::get_id();
  auto mine = std::ranges::find(m_Connection.m_ScopesOfThreads, self, &ThreadOperations::thread);
  if (mine != m_Connection.m_ScopesOfThreads.end() && --mine->depth == 0) m_Connection.m_ScopesOfThreads.erase(mine);
}

void CConnection::SetOperationName(const CString& name) {
  std::lock_guard guard(m_BracketLock);
  m_OperationName = name;
}

void CConnection::ResetOperationRecord() {
  std::lock_guard guard(m_BracketLock);
  m_OperationRunning = 0;
  m_OperationStart = 0;
  m_OperationName.Empty();
}

void CConnection::RefuseCallOfEndedSession() {
  if (CallOfCurrentSession()) return;
  m_Log.Log(u"zavnet: a call of an operation whose session has ended is not made");
  throw conn_exception();
}

void CConnection::PerfRecordDuration(CRegistry* registry, LONG seconds) {
  CString operation;
  {
    std::lock_guard guard(m_BracketLock);
    operation = m_OperationName;
  }
  RecordDuration(registry, operation, seconds);
}

void CConnection::RecordDuration(CRegistry* registry, const CString& operation, LONG seconds) {
  if (operation.IsEmpty() || !registry) return;
  const LONG n = PerfLogSize();
  std::vector<LONG> ring = PerfReadValues(registry, operation, n);
  const std::vector<LONG> before = ring;
  if (ring.back() != -1) {
    // The ring is full: the oldest value goes.
    for (int i = 0; i + 1 < n; ++i)
      if (ring[i + 1] != -1) ring[i] = ring[i + 1];
    ring.back() = -1;
  }
  if (auto free = std::ranges::find(ring, -1); free != ring.end()) *free = seconds;
  // The changed values go to the registry together: one write of the key.
  std::vector<std::pair<CString, DWORD>> changed;
  for (int i = 0; i < n; ++i)
    if (ring[i] != before[i]) changed.emplace_back(PerfValueName(i), static_cast<DWORD>(ring[i]));
  registry->WriteDWORDs(operation, changed);
}

LONG CConnection::PerfAverage(CRegistry* registry) {
  CString operation;
  {
    std::lock_guard guard(m_BracketLock);
    operation = m_OperationName;
  }
  const LONG n = PerfLogSize();
  std::vector<int> ring(static_cast<std::size_t>(n), -1);
  if (registry) registry->ReadDWORDs(operation, PerfValueNames(n), ring);
  return AverageOf(ring);
}

std::vector<LONG> CConnection::PerfAverages(CRegistry* registry, std::span<const CString> operations) {
  const LONG n = PerfLogSize();
  std::vector<int> values(operations.size() * static_cast<std::size_t>(n), -1);
  if (registry) {
    // The names of a ring of the usual sizes are made once.
    constexpr LONG kUsual = 16;
    static const std::vector<CString> kUsualNames = PerfValueNames(kUsual);
    const std::vector<CString> longer = n > kUsual ? PerfValueNames(n) : std::vector<CString>();
    std::span<const CString> names(n > kUsual ? longer : kUsualNames);
    registry->ReadDWORDGroups(operations, names.first(static_cast<std::size_t>(n)), values);
  }
  std::vector<LONG> averages;
  averages.reserve(operations.size());
  for (std::size_t i = 0; i < operations.size(); ++i)
    averages.push_back(AverageOf(std::span<const int>(values).subspan(i * static_cast<std::size_t>(n),
                                                                       static_cast<std::size_t>(n))));
  return averages;
}

std::vector<LONG> CConnection::PerfReadValues(CRegistry* registry, const CString& operation, LONG count) {
  std::vector<int> values(static_cast<std::size_t>(count), -1);
  if (registry) registry->ReadDWORDs(operation, PerfValueNames(count), values);
  return std::vector<LONG>(values.begin(), values.end());
}

LONG CConnection::PerfReadValue(CRegistry* registry, const CString& operation, int index) {
  int value = -1;
  if (registry) registry->ReadDWORD(PerfValuePath(operation, index).c_str(), value);
  return value;
}

void CConnection::PerfWriteValue(CRegistry* registry, const CString& operation, int index, LONG value) {
  if (registry) registry->WriteDWORD(PerfValuePath(operation, index).c_str(), static_cast<DWORD>(value));
}

COvClient* CConnection::ClientOfKind(LONG kind) {
  // Research client behind each kind from 2 on.
  static constexpr int kResearchOfKind[] = {0, 4, 5, 6, 3, 1, 2, 7};
  if (kind == RpcClientLogin) return m_Clients.login.get();
  if (kind == RpcClientGlobals) return m_Clients.globals.get();
  if (kind < RpcClientRecherche || kind > RpcClientMove) return nullptr;
  IRecheProcedures* client = m_Clients.research[kResearchOfKind[kind - RpcClientRecherche]].get();
  return client ? &client->Client() : nullptr;
}

std::unique_lock<std::mutex> CConnection::HoldClient(const COvClient* client) {
  if (!client) return {};
  if (client == m_Clients.login.get()) return std::unique_lock(m_ClientLocks[0]);
  if (client == m_Clients.globals.get()) return std::unique_lock(m_ClientLocks[1]);
  for (std::size_t i = 0; i < m_Clients.research.size(); ++i)
    if (m_Clients.research[i] && client == &m_Clients.research[i]->Client()) return std::unique_lock(m_ClientLocks[2 + i]);
  return {};
}

void CConnection::LogHttpError(RpcClientKind kind, LONG rc) {
  if (m_Log.m_nLogMode == 0) return;
  COvClient* client = ClientOfKind(kind);
  const char16_t* last = client ? client->LastErrorStep() : nullptr; // read once: another call may change it
  const char16_t* text = last ? last : u"";
  const DWORD number = client ? client->LastSystemError() : 0;
  m_Log.WriteStringInLog(
      CString::Formatted(u"HTTP ERROR: %s (%d, %s) [%s]", text, number, WinHttpErrorName(number), RpcErrorText(rc)));
}

void CConnection::ReportRpcError(DWORD kind, LONG result) {
  // A kind beyond the clients names none (an empty text and number 0).
  const LONG named = kind <= static_cast<DWORD>(RpcClientMove) ? static_cast<LONG>(kind) : -1;
  LogHttpError(static_cast<RpcClientKind>(named), result);
}

void CConnection::TraceRpcCall(RpcClientKind kind, const char16_t*, LONG rc) {
  if (rc != 0) LogHttpError(kind, rc);
}

int CConnection::CancelOnServer(IRecheProcedures& cancelClient, USHORT rechercheId, RpcErrorStatus& status) {
  const std::unique_lock hold = HoldClient(&cancelClient.Client());
  m_Log.TimestampLog(u"start r_Cancel (m_RSCancel)\n");
  const int rc = cancelClient.r_Cancel(m_SessionId, rechercheId, status);
  TraceRpcCall(RpcClientCancel, u"r_Cancel", rc);
  m_Log.TimestampLog(u"stop r_Cancel");
  return rc;
}

LONG CConnection::Cancel(LONG value) {
  if (value == 0 || value == m_Canceled) return 0;
  m_Canceled = value;
  const USHORT search = m_SearchInProgress;
  IRecheProcedures* cancelClient = m_Clients.research[kCancelClient].get();
  // A worker of the connection runs (the parked poller thread is none).
  const bool working = m_ThreadHandler.GetCount() > (m_PollerParked ? 1u : 0u);
  if (working && search != 0 && m_ClientOpen[kCancelOpen] && cancelClient) {
    RpcErrorStatus status;
    const int rc = CancelOnServer(*cancelClient, search, status);
    CheckError(rc, &status, 201, false, None);
  }
  SetYielding(false);
  return 0;
}
