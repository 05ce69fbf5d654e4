// The connection's lists of search sessions, and the poller's notices to them.
#include "middleware/session/ZavConnection.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/resources/StringTable.h"
#include "middleware/interfaces/IZavRechercheAblage.h"
#include "middleware/search/RechercheAgentur.h"
#include "middleware/search/RechercheCross.h"
#include "middleware/valuelists/ValueLists.h"
#include "utility/Registry.h"

namespace {

constexpr DWORD kClusterWaitMs = 30000;

} // namespace

void SessionListState::Reset() {
  // A session that goes looks for itself in its list: the lists are emptied
  // before their sessions are released.
  for (auto* list : {&m_AgenturRecherchen, &m_TerminRecherchen, &m_CrossRecherchen, &m_FieldGroupsRecherchen,
                     &m_AblageRecherchen}) {
    std::vector<CComPtr<IZavSessionNode>> released;
    released.swap(*list);
  }
  m_SemanticSuchvorlagen.Clear();
}

void CZavConnection::OnNewTreffer(USHORT rechercheId, ULONG first, ULONG last) {
  const bool locked = m_PollEventList.LockMessages(&m_Log);
  auto notify = [&](const std::vector<CComPtr<IZavSessionNode>>& sessions) {
    for (const auto& session : sessions)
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
  for (const auto& session : m_AblageRecherchen) {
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
    for (const auto& session : *sessions) {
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

CString CConnectionSessionHost::ConceptContextName(int index) {
  // An empty or missing name is the default of related terms.
  const auto& names = m_Connection.m_UserConceptContexts;
  if (index >= 0 && static_cast<std::size_t>(index) < names.size() && !names[static_cast<std::size_t>(index)].IsEmpty())
    return names[static_cast<std::size_t>(index)];
  return index == 1 && names.size() < 2 ? CString(u"SYN") : CString(u"UVO");
}

CSuchvorlagenListe* CConnectionSessionHost::SemanticSuchvorlagen() { return &m_Connection.m_SemanticSuchvorlagen; }

CComPtr<IZavThema> CConnectionSessionHost::TopBegriffeThema() {
  return CComPtr<IZavThema>(m_Connection.ValueLists().GetTopBegriffeQuellen());
}

CComPtr<IZavThema> CConnectionSessionHost::ExterneSucheThema() {
  return CComPtr<IZavThema>(m_Connection.ValueLists().GetExterneSucheQuellen());
}

bool CConnectionSessionHost::CrossPermitted() {
  const ProductPermissions products = m_Connection.Products();
  return products.agenturen || products.zeitungen || products.firmen;
}

void CConnectionSessionHost::Information(LONG value, UINT stringId) {
  m_Connection.FireInformation(value, zavnet::LoadResString(stringId));
}

void CConnectionSessionHost::Yielding(LONG value) { m_Connection.SetYielding(value != 0); }

// --- creating and finding sessions ----------------------------------------------------------------

CString CConnectionSessionHost::MetaressortGruppenName() {
  return m_Connection.ValueLists().Store().m_MetaRessortGruppenName;
}

CString CConnectionSessionHost::ServiceMeldungGruppenName() {
  return m_Connection.ValueLists().Store().m_ServiceMeldungGruppenName;
}

template <class Node>
void CZavConnection::AppendSession(std::vector<CComPtr<IZavSessionNode>>& list, Node* session) {
  const bool locked = m_PollEventList.LockMessages(&m_Log);
  list.emplace_back(static_cast<IZavSessionNode*>(session));
  if (locked) m_PollEventList.UnlockMessages(&m_Log);
}

HRESULT CZavConnection::CreateRechercheAgentur(BSTR kostenstelle, IZavRechercheAgentur** rech) {
  HRESULT result = S_OK;
  const CString cost = zavnet::View(kostenstelle);
  try {
    m_OperationName = u"VOZOVOR";
    BeginOperation(false);
    // The calls the creation makes itself leave the product's start time alone.
    m_OperationName.Empty();
    if (!rech) throw pre_exception();
    *rech = nullptr;
    if (!Products().agenturen) throw rpc_exception();
    FireInformation(10, zavnet::LoadResString(491));
    CComPtr<CComObject<CRechercheAgentur>> made;
    if (FAILED(zav::com::MakeObject(made))) {
      ReportErrorCallback(zavnet::LoadResString(301), CString(), StopOp, true, 0, false);
      throw stop_exception();
    }
    // The server session first; a session that got none has nothing to end there.
    made->Init(RechercheInit{nullptr, nullptr, nullptr, nullptr, nullptr, 0, cost, &m_SessionHost});
    const USHORT id = made->CreateServerRecherche(0);
    if (id == 0) {
      made->m_OnServer = false;
      throw rpc_exception();
    }
    FireInformation(15, zavnet::LoadResString(492));
    ValueLists().PrepareAgentur(339);
    made->Init(RechercheInit{&m_AgenturRecherchen, m_TemplateHost.Quellen(u'A'),
                             m_TemplateHost.RelativeTimes(Agenturen, true),
                             m_TemplateHost.RelativeTimes(Agenturen, false), &SuchvorlagenOf(u'A'), id, cost,
                             &m_SessionHost});
    made->SetGruppenNamen(m_SessionHost.MetaressortGruppenName(), m_SessionHost.ServiceMeldungGruppenName());
    *rech = made.get();
    made->AddRef();
    AppendSession(m_AgenturRecherchen, made.get());
    FireInformation(80, zavnet::LoadResString(494));
  } catch (const pre_exception&) {
    result = E_POINTER;
  } catch (const rpc_exception&) {
    // Reported where it arose (or, for a missing right, not at all).
  }
  m_OperationName = u"VOZOVOR";
  EndOperation();
  FireInformation(0, CString());
  return result;
}

HRESULT CZavConnection::CreateRechercheCross(BSTR kostenstelle, IZavRechercheCross** rech) {
  HRESULT result = S_OK;
  const CString cost = zavnet::View(kostenstelle);
  try {
    BeginOperation(false);
    if (!rech) throw pre_exception();
    *rech = nullptr;
    if (!m_SessionHost.CrossPermitted()) throw stop_exception();
    CComPtr<CComObject<CRechercheCross>> made;
    if (FAILED(zav::com::MakeObject(made))) throw stop_exception();
    // The server session first; a session that got none has nothing to end there.
    made->Init(RechercheInit{nullptr, nullptr, nullptr, nullptr, nullptr, 0, cost, &m_SessionHost});
    const USHORT id = made->CreateServerRecherche(0);
    if (id == 0) {
      made->m_OnServer = false;
      throw rpc_exception();
    }
    ValueLists().PrepareCross(Products(), 347);
    made->Init(RechercheInit{&m_CrossRecherchen, &ValueLists().Store().m_AlleQuellen,
                             m_TemplateHost.RelativeTimes(CrossRe, true), m_TemplateHost.RelativeTimes(CrossRe, false),
                             &SuchvorlagenOf(u'C'), id, cost, &m_SessionHost});
    *rech = made.get();
    made->AddRef();
    AppendSession(m_CrossRecherchen, made.get());
  } catch (const pre_exception&) {
    result = E_POINTER;
  } catch (const rpc_exception&) {
    // Reported where it arose (or, for a missing right, not at all).
  }
  FireInformation(0, CString());
  EndOperation();
  return result;
}

HRESULT CZavConnection::GetRechercheCross(LONG index, IZavRechercheCross** rech) {
  return SessionAt(m_CrossRecherchen, index, rech);
}

template <class I>
HRESULT CZavConnection::SessionAt(const std::vector<CComPtr<IZavSessionNode>>& list, LONG index, I** rech) {
  if (!rech) return E_POINTER;
  *rech = nullptr;
  const bool locked = m_PollEventList.LockMessages(&m_Log);
  if (index >= 0 && static_cast<std::size_t>(index) < list.size())
    if (IZavSessionNode* node = list[static_cast<std::size_t>(index)].get())
      node->QueryInterface(iid_of<I>(), reinterpret_cast<void**>(rech));
  if (locked) m_PollEventList.UnlockMessages(&m_Log);
  return S_OK;
}

HRESULT CZavConnection::GetRechercheAgentur(LONG index, IZavRechercheAgentur** rech) {
  return SessionAt(m_AgenturRecherchen, index, rech);
}

HRESULT CZavConnection::GetRechercheAblage(LONG index, IZavRechercheAblage** rech) {
  return SessionAt(m_AblageRecherchen, index, rech);
}
