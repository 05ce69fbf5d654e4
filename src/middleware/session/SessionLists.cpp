// The connection's lists of search sessions, and the poller's notices to them.
#include "middleware/session/ZavConnection.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/resources/StringTable.h"
#include "middleware/search/RechercheAgentur.h"
#include "utility/Registry.h"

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
  auto notify = [&](const std::vector<IZavSessionNode*>& sessions) {
    for (IZavSessionNode* session : sessions)
      if (session && session->SessionRechercheId() == rechercheId)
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
  for (IZavSessionNode* session : m_AblageRecherchen) {
    if (!session || session->SessionName() != name) continue;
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
    for (IZavSessionNode* session : *sessions) {
      if (!session || session->SessionRechercheId() != rechercheId) continue;
      if ((target = session->SessionSuche())) break;
    }
    if (target) break;
  }
  if (target) target->NotifyClusteringAvailable();
  if (locked) m_PollEventList.UnlockMessages(&m_Log);
  if (semaphore) m_SemClusterSync.Unlock();
}

// --- the sessions' view of the connection ---------------------------------------------------

CConnection& CConnectionSessionHost::Connection() { return m_Connection; }
ITemplateHost& CConnectionSessionHost::Templates() { return *m_Connection.TemplateHost(); }

USHORT CConnectionSessionHost::PollingIntervalSetting() {
  return static_cast<USHORT>(CRegistry::GetPrivateProfileLong(u"NETWORK", u"POLLINGINTERVALL", 180));
}

// --- creating and finding sessions ----------------------------------------------------------------

HRESULT CZavConnection::CreateRechercheAgentur(BSTR kostenstelle, IZavRechercheAgentur** rech) {
  if (!rech) return E_POINTER;
  *rech = nullptr;
  CConnectionSessionHost* host = &m_SessionHost;
  const CString cost = zavnet::View(kostenstelle);
  try {
    BeginOperation(false);
  } catch (const rpc_exception&) {
    return S_OK;
  }
  // The server session first, then the object over it.
  CComPtr<CComObject<CRechercheAgentur>> made;
  if (FAILED(zav::com::MakeObject(made))) {
    ReportErrorCallback(zavnet::LoadResString(301), CString(), StopOp, true, 0, false);
    EndOperation();
    return S_OK;
  }
  made->Init(RechercheInit{nullptr, nullptr, nullptr, nullptr, nullptr, 0, cost, host});
  const USHORT id = made->CreateServerRecherche(0);
  EndOperation();
  if (id == 0) {
    made->m_OnServer = false; // nothing to end on the server
    return S_OK;
  }
  RechercheInit init{&m_AgenturRecherchen,
                     m_TemplateHost.Quellen(u'A'),
                     m_TemplateHost.RelativeTimes(Agenturen, true),
                     m_TemplateHost.RelativeTimes(Agenturen, false),
                     &SuchvorlagenOf(u'A'),
                     id,
                     cost,
                     host};
  made->Init(init);
  {
    const bool locked = m_PollEventList.LockMessages(&m_Log);
    m_AgenturRecherchen.push_back(static_cast<IZavSessionNode*>(made.get()));
    if (locked) m_PollEventList.UnlockMessages(&m_Log);
  }
  *rech = made.get();
  made->AddRef();
  return S_OK;
}

HRESULT CZavConnection::GetRechercheAgentur(LONG index, IZavRechercheAgentur** rech) {
  if (!rech) return E_POINTER;
  *rech = nullptr;
  const bool locked = m_PollEventList.LockMessages(&m_Log);
  HRESULT hr = E_FAIL;
  if (index >= 0 && static_cast<std::size_t>(index) < m_AgenturRecherchen.size())
    if (IZavSessionNode* node = m_AgenturRecherchen[static_cast<std::size_t>(index)])
      hr = node->QueryInterface(iid_of<IZavRechercheAgentur>(), reinterpret_cast<void**>(rech));
  if (locked) m_PollEventList.UnlockMessages(&m_Log);
  return hr;
}
