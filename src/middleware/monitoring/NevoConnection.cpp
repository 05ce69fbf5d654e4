// The monitoring connection object: construction and end, the overrides of
// the connection base (error contract through the connection object, state
// without events, new hits to the storages), and its poll locks.
#include "middleware/monitoring/NevoConnection.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/monitoring/NevoLocks.h"
#include "middleware/proxies/OvLoginClient.h"
#include "middleware/proxies/OvRecheClient.h"
#include "middleware/resources/StringTable.h"
#include "middleware/search/RechercheNevo.h"
#include "middleware/session/ZavConnection.h"
#include "platform/WorkerThread.h"
#include "utility/Registry.h"

#include <cstdint>

using zavnet::Out;

// A last release on a poller thread must hand the end to a thread of its own.
static_assert(zav::com::EndsAwayFromSomeThreads<CNevoConnection>);

namespace {

constexpr ULONG kNevoPollerKey = 2;

} // namespace

CNevoConnection::CNevoConnection(std::shared_ptr<CConnectionAnchor> root)
    : CNevoConnection(std::move(root), CZavConnection::MakeClients()) {}

CNevoConnection::CNevoConnection(std::shared_ptr<CConnectionAnchor> root, ConnectionClients clients)
    : CConnection(CString(u"NEVOLOGFILE"), std::move(clients)), m_Root(std::move(root)) {
  Construct();
}

void CNevoConnection::Construct() {
  for (auto& research : m_Clients.research)
    if (auto* adapter = dynamic_cast<CRecheAdapter*>(research.get())) adapter->Bind(&m_Log, this);
  // Named per object: two monitoring connections alive at once (a program
  // may still hold the one a new creation replaced) must not wake each
  // other's pollers or share one timer.
  const auto self = static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(this));
  m_PollerEventName = CString::Formatted(u"ZAV_POLLEREVENT_NEVO.%llu", self);
  m_PollerTimerName = CString::Formatted(u"ZAV_POLLERTIMER_NEVO%lu.%llu", GetCurrentThreadId(), self);
  m_PollerThreadKey = kNevoPollerKey;
  m_PollerName = u"NevoConnection";
  m_SessionType = CRegistry::GetPrivateProfileStringEx(u"USERTYPE", u"SESSIONTYPE", u"ZAV");
  ReadLoginMode();
  if (m_Root) m_Root->Watch(this);
}

CNevoConnection::~CNevoConnection() {
  if (m_Root) m_Root->Unwatch(this);
  {
    std::lock_guard guard(m_ZorbLock);
    m_ZorbFolders.clear();
    m_ZorbRoot.Release();
  }
  ErrorLevel level = None;
  DisConnect(&level);
  ReleaseSearches();
  StopPollerForGood();
  FreeHttpParams(&m_LoginHttpParams);
}

IUnknown* CNevoConnection::HoldWatcherIfAlive() {
  return InternalAddRefIfAlive() ? static_cast<IZavNevoConnection*>(this) : nullptr;
}

void CNevoConnection::ConnectionEnds() {
  // Nothing may be asked of the connection object from here on, also not by
  // the poller, which names it: the station signs out now.
  ErrorLevel level = None;
  DisConnect(&level);
  StopPoller();
}

COvRecheClient* CNevoConnection::Reche(int index) {
  IRecheProcedures* client = m_Clients.research[static_cast<std::size_t>(index)].get();
  return client ? client->Generated() : nullptr;
}

COvLoginClient* CNevoConnection::Login() { return dynamic_cast<COvLoginClient*>(m_Clients.login.get()); }

// --- the base's operations ------------------------------------------------------------------

bool CNevoConnection::CheckError(LONG rc, const RpcErrorStatus* status, UINT stringId, bool useMainClient,
                                 ErrorLevel level, BOOL option1, LONG, BOOL option3) {
  if (m_LoggingOut) return rc == 0 && (!status || status->missing || status->code == 0);
  const RootHold root = Root();
  if (!root) {
    if (rc != 0 || (status && !status->missing && status->code != 0))
      m_Log.Log(u"zavnet: monitoring error without its connection (%d): %s", rc,
                status ? status->text.str() : std::u16string());
    return false;
  }
  return root->CheckError(rc, status, stringId, useMainClient, level, option1, CTNevo, option3);
}

void CNevoConnection::ErrorCallback(const CString& text, const CString& detail, ErrorLevel level, BOOL option1,
                                    LONG, BOOL) {
  if (const RootHold root = Root()) {
    root->ReportErrorCallback(text, detail, level, option1 != 0, CTNevo, false);
    return;
  }
  m_Log.Log(u"zavnet: monitoring error without its connection: %s - %s", text.str(), detail.str());
}

void CNevoConnection::ReportString(UINT stringId, ErrorLevel level) {
  ErrorCallback(zavnet::LoadResString(stringId), CString(), level, FALSE, 0, FALSE);
}

void CNevoConnection::SetState(ConnectionState state) {
  m_State = state;
  if (state == NotConnected) {
    m_Connected = 0;
    StopPoller();
  }
}

void CNevoConnection::SetUserValue(const CString& name, LONG kind, LONG value) {
  // The program reads the values while the poller writes them.
  const CMessageLock locked(*this);
  CConnection::SetUserValue(name, kind, value);
}

void CNevoConnection::OnNewTreffer(USHORT rechercheId, ULONG from, ULONG to) {
  // The storages are told under the message lock (the program holds it to
  // keep arrivals back), also when it was not granted in time.
  const CMessageLock locked(*this);
  for (const HeldStorage& held : Storages())
    if (held->SessionRechercheId() == rechercheId)
      if (ISucheNotices* list = held->SessionSuche()) list->NotifyNewTreffer(from, to, CString(), NTTNachlader);
}

void CNevoConnection::OnNevoMode() { SetModus(true, EMNight, true); }

void CNevoConnection::SetYielding(bool yielding) {
  if (const RootHold root = Root()) root->SetYielding(yielding);
}

ISearchResult* CNevoConnection::GetFirstSearch() { return m_TaskHost.TaskListAt(0) ? &m_TaskHost : nullptr; }

void CNevoConnection::HandOutTasks(const IZorbTaskList& tasks) {
  m_TaskHost.DropKnownTasks(tasks);
  m_TaskHost.AppendTasks(tasks);
}

// --- poll locks and cancelling ------------------------------------------------------------------

HRESULT CNevoConnection::PollerMessagesUnLock(LONG lock) { return PollerMessagesAnswer(lock); }

HRESULT CNevoConnection::PollerUnLock(LONG lock) {
  CConnection::PollerUnLock(lock);
  return S_OK;
}

HRESULT CNevoConnection::PollerUnLockGUI(LONG lock) {
  CConnection::PollerUnLockGUI_Internal(lock);
  return S_OK;
}

HRESULT CNevoConnection::get_m_Canceled(LONG* pVal) { return Out(pVal, m_Canceled.load()); }

HRESULT CNevoConnection::put_m_Canceled(LONG newVal) {
  Cancel(newVal);
  return S_OK;
}

HRESULT CNevoConnection::get_m_State(ConnectionState* pVal) {
  return Out(pVal, static_cast<ConnectionState>(m_State.load()));
}

HRESULT CNevoConnection::get_m_Benutzername(BSTR* pVal) { return Out(pVal, m_Benutzername); }
