// The connection's lists of search sessions, and the poller's notices to them.
#include "middleware/session/ZavConnection.h"

namespace {

constexpr DWORD kClusterWaitMs = 30000;

} // namespace

void SessionListState::Reset() {
  m_AgenturRecherchen.clear();
  m_TerminRecherchen.clear();
  m_CrossRecherchen.clear();
  m_FieldGroupsRecherchen.clear();
  m_AblageRecherchen.clear();
}

void CZavConnection::OnNewTreffer(USHORT rechercheId, ULONG first, ULONG last) {
  const bool locked = m_PollEventList.LockMessages(&m_Log);
  auto notify = [&](const std::vector<CComPtr<IZavSessionNode>>& sessions) {
    for (const auto& session : sessions)
      if (session->SessionRechercheId() == rechercheId)
        if (ISucheNotices* suche = session->SessionSuche()) suche->NotifyNewTreffer(first, last, CString(), NTTNachlader);
  };
  notify(m_AgenturRecherchen);
  notify(m_CrossRecherchen);
  for (ISearchSession* session : m_Searches)
    if (session && session->RechercheId() == rechercheId)
      if (ISearchResult* result = session->CurrentResult()) result->NotifyNewTreffer(first, last, CString(), NTTInbox);
  if (locked) m_PollEventList.UnlockMessages(&m_Log);
}

void CZavConnection::NotifyAblageTreffer(const CString& name, ULONG count) {
  const bool locked = m_PollEventList.LockMessages(&m_Log);
  for (const auto& session : m_AblageRecherchen) {
    if (session->SessionName() != name) continue;
    ISucheNotices* suche = session->SessionSuche();
    if (!suche) continue;
    const ULONG first = suche->TrefferCount();
    const ULONG last = count == 0 ? first : first + count - 1;
    suche->NotifyNewTreffer(first, last, CString(), NTTNachlader);
  }
  if (locked) m_PollEventList.UnlockMessages(&m_Log);
}

void CZavConnection::OnClusteringAvailable(USHORT rechercheId) {
  m_Log.LockLog(u"RACE_DEBUG: CZavConnection::ClusteringAvailable m_SemClusterSync.Lock");
  // When the wait times out the clustering is handed over all the same.
  const bool semaphore = m_SemClusterSync.Lock(kClusterWaitMs);
  const bool locked = m_PollEventList.LockMessages(&m_Log);
  ISucheNotices* target = nullptr;
  for (const auto* sessions : {&m_AgenturRecherchen, &m_TerminRecherchen, &m_CrossRecherchen}) {
    for (const auto& session : *sessions) {
      if (session->SessionRechercheId() != rechercheId) continue;
      if ((target = session->SessionSuche())) break;
    }
    if (target) break;
  }
  if (target) target->NotifyClusteringAvailable();
  if (locked) m_PollEventList.UnlockMessages(&m_Log);
  if (semaphore) m_SemClusterSync.Unlock();
}
