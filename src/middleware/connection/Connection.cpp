#include "middleware/connection/Connection.h"

#include "platform/WorkerThread.h"

CConnection::CConnection(CString logName, ConnectionClients clients)
    : m_Clients(std::move(clients)), m_Log(std::move(logName), nullptr) {
  m_MaxNachladeTreffer = CRegistry::GetPrivateProfileLong(u"RPC", u"MAXNACHLADETREFFER", 60000);
  m_PollerTimerName = CString::Formatted(u"ZAV_POLLERTIMER_ZAV%lu", GetCurrentThreadId());
}

CConnection::~CConnection() {
  // The derived connection stops its poller first; this only makes sure no
  // thread outlives the members it uses.
  StopPollerForGood();
}

void CConnection::ReadLoginMode() {
  m_FirewallMode = CRegistry::GetPrivateProfileStringEx(u"ZAV", u"LOGINMODUS", u"DIR") == u"FW" ? 1 : 0;
}

void CConnection::OnAlarmTreffer(const CString&, const CString&, ULONG, ULONG) {}

void CConnection::OnClusteringAvailable(USHORT) {}

void CConnection::SetUserValue(const CString& name, LONG kind, LONG value) {
  for (UserValueEntry& entry : m_UserValues)
    if (entry.name == name && entry.kinds == kind) entry.value = value;
}

LONG CConnection::GetRechercheId(LONG slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= m_Searches.size() || !m_Searches[slot]) return -1;
  return m_Searches[slot]->RechercheId();
}

LONG CConnection::FindSlot(ISearchSession* session) {
  for (std::size_t i = 0; i < m_Searches.size(); ++i)
    if (m_Searches[i] == session) return static_cast<LONG>(i);
  return -1;
}

ISearchSession* CConnection::FindSearch(LONG rechercheId) {
  for (ISearchSession* session : m_Searches)
    if (session && session->RechercheId() == rechercheId) return session;
  return nullptr;
}

ISearchResult* CConnection::GetFirstSearch() {
  if (m_Searches.empty() || !m_Searches[0]) return nullptr;
  return m_Searches[0]->CurrentResult();
}

void CConnection::HandOutTasks(const IZorbTaskList& tasks) {
  // Slot 2 keeps its tasks; every other result object drops the ones it lists.
  for (std::size_t i = 0; i < m_Searches.size(); ++i) {
    if (i == 2 || !m_Searches[i]) continue;
    if (ISearchResult* result = m_Searches[i]->CurrentResult()) result->DropKnownTasks(tasks);
  }
  if (ISearchResult* first = GetFirstSearch()) first->AppendTasks(tasks);
}

LONG CConnection::get_Canceled(LONG* value) {
  if (value) *value = m_Canceled.load();
  return 0;
}
