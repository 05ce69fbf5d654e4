// The connection's lists of search sessions, and the poller's notices to them.
#include "middleware/session/ZavConnection.h"
#include "middleware/session/SessionCreation.h"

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

void SessionListState::Reset(CConnection& connection) {
  // Other threads' sessions join and leave the lists meanwhile (a creation,
  // a release), under the messages lock: the lists are walked and emptied
  // under it too, and what they held goes after it. A session still held by
  // the program looks for itself in vain when it goes.
  std::vector<CComPtr<IZavSessionNode>> groups, storages, ablagen;
  {
    const bool locked = connection.m_PollEventList.LockMessages(&connection.m_Log);
    for (const SessionEntry& entry : m_FieldGroupsRecherchen)
      if (CComPtr<IZavSessionNode> held = HoldListed(entry)) groups.push_back(std::move(held));
    for (const SessionEntry& entry : m_NevoRecherchen)
      if (CComPtr<IZavSessionNode> held = HoldListed(entry)) storages.push_back(std::move(held));
    m_NevoAblagenGeladen = false;
    ablagen.swap(m_NevoAblagen);
    for (auto* list : {&m_AgenturRecherchen, &m_TerminRecherchen, &m_CrossRecherchen, &m_FieldGroupsRecherchen,
                       &m_AblageRecherchen, &m_NevoRecherchen})
      list->clear();
    if (locked) connection.m_PollEventList.UnlockMessages(&connection.m_Log);
  }
  // Field-group and monitoring sessions and the results they hold keep each
  // other alive: the pairs are parted, so each goes once nobody else holds it.
  ReleaseHeldResults(RechercheList(groups.begin(), groups.end()), RechercheList(storages.begin(), storages.end()));
  groups.clear();
  storages.clear();
  ablagen.clear();
  m_AgenturFavoriten.Release();
  m_CrossFavoriten.Release();
  m_WatchThis.Clear();
  m_SemanticSuchvorlagen.Clear();
}

void CZavConnection::OnNewTreffer(USHORT rechercheId, ULONG first, ULONG last) {
  const bool locked = m_PollEventList.LockMessages(&m_Log);
  auto notify = [&](const RechercheList& sessions) {
    for (const auto& session : sessions)
      if (session && session->SessionRechercheId() == rechercheId)
        if (ISucheNotices* suche = session->SessionSuche()) suche->NotifyNewTreffer(first, last, CString(), NTTNachlader);
  };
  notify(m_AgenturRecherchen);
  notify(m_CrossRecherchen);
  // The user's monitoring storages: their hits are the inbox's.
  for (const auto& session : m_NevoRecherchen)
    if (session && session->SessionRechercheId() == rechercheId)
      if (ISucheNotices* suche = session->SessionSuche()) suche->NotifyNewTreffer(first, last, CString(), NTTInbox);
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

USHORT CConnectionSessionHost::DisplayBlockSize() { return m_Connection.m_AnzMeldung; }

IZavThema* CConnectionSessionHost::LookupThema() { return m_Connection.ValueLists().GetExterneSucheQuellen(); }

USHORT CConnectionSessionHost::PollingIntervalSetting() {
  return static_cast<USHORT>(CRegistry::GetPrivateProfileLong(u"NETWORK", u"POLLINGINTERVALL", 180));
}

CString CConnectionSessionHost::ConceptContextName(int index) {
  // An empty or missing name is the default of related terms.
  std::vector<CString> names;
  {
    const std::lock_guard identity(m_Connection.m_IdentityLock);
    names = m_Connection.m_UserConceptContexts;
  }
  if (index >= 0 && static_cast<std::size_t>(index) < names.size() && !names[static_cast<std::size_t>(index)].IsEmpty())
    return names[static_cast<std::size_t>(index)];
  return index == 1 && names.size() < 2 ? CString(u"SYN") : CString(u"UVO");
}

std::optional<ULONG> CConnectionSessionHost::NextEventId() { return m_Connection.NextEventId(); }

bool CConnectionSessionHost::RepairPending() { return m_Connection.RepairPending(CTZav); }

CSuchvorlagenListe* CConnectionSessionHost::SemanticSuchvorlagen() { return &m_Connection.m_SemanticSuchvorlagen; }

CComPtr<IZavThema> CConnectionSessionHost::TopBegriffeThema() {
  return CComPtr<IZavThema>(m_Connection.ValueLists().GetTopBegriffeQuellen());
}

CComPtr<IZavThema> CConnectionSessionHost::ExterneSucheThema() {
  return CComPtr<IZavThema>(m_Connection.ValueLists().GetExterneSucheQuellen());
}

CComPtr<CComObject<CThema>>* CConnectionSessionHost::ImageSourceThema() {
  return m_Connection.ValueLists().GetImageSourceThema();
}

bool CConnectionSessionHost::CrossPermitted() {
  const ProductPermissions products = m_Connection.Products();
  return products.agenturen || products.zeitungen || products.firmen;
}

RechercheList* CConnectionSessionHost::CrossRecherchen() {
  return &m_Connection.m_CrossRecherchen;
}

const QuellenVector* CConnectionSessionHost::CrossQuellen(const CString& kostenstelle) {
  const QuellenVector* quellen = &m_Connection.ValueLists().Store().m_AlleQuellen;
  // Read under the lists' lock: a sign-out on another thread may be emptying them.
  const auto noSources = [](const CValueListStore& store) { return store.m_AlleQuellen.empty(); };
  if (m_Connection.ValueLists().ReadStore(noSources)) {
    // A cross session loads the cross value lists, and with them the sources.
    CComPtr<IZavRechercheCross> cross;
    m_Connection.CreateRechercheCross(CComBSTR(kostenstelle), &cross);
  }
  return quellen;
}

const QuellenVector* CConnectionSessionHost::ExternProviders() { return &m_Connection.m_ExternProviderListe; }

void CConnectionSessionHost::Information(LONG value, UINT stringId) {
  m_Connection.FireInformation(value, zavnet::LoadResString(stringId));
}

void CConnectionSessionHost::Yielding(LONG value) { m_Connection.SetYielding(value != 0); }

// --- creating and finding sessions ----------------------------------------------------------------

std::unique_lock<std::recursive_mutex> CConnectionSessionHost::HoldValueLists() {
  return m_Connection.ValueLists().Hold();
}

CString CConnectionSessionHost::MetaressortGruppenName() {
  return m_Connection.ValueLists().ReadStore([](const CValueListStore& store) { return store.m_MetaRessortGruppenName; });
}

CString CConnectionSessionHost::ServiceMeldungGruppenName() {
  return m_Connection.ValueLists().ReadStore(
      [](const CValueListStore& store) { return store.m_ServiceMeldungGruppenName; });
}

HRESULT CZavConnection::CreateRechercheAgentur(BSTR kostenstelle, IZavRechercheAgentur** rech) {
  const CString cost = zavnet::View(kostenstelle);
  SessionCreationRules rules;
  rules.bookedProduct = rules.bookedProductAtEnd = u"VOZOVOR";
  rules.permitted = Products().agenturen;
  rules.endNoticeAfterOperation = true;
  return RunSessionCreation(*this, rules, rech, [&] {
    FireInformation(10, zavnet::LoadResString(491));
    auto made = NewSessionObject<CRechercheAgentur>(*this, 301);
    made->Init(RechercheInit{nullptr, nullptr, nullptr, nullptr, nullptr, 0, cost, &m_SessionHost});
    const USHORT id = OpenServerSession(*made);
    FireInformation(15, zavnet::LoadResString(492));
    ValueLists().PrepareAgentur(339);
    m_AgenturFavoriten.Favoriten(Agenturen, this);
    made->Init(RechercheInit{&m_AgenturRecherchen, m_TemplateHost.Quellen(u'A'),
                             m_TemplateHost.RelativeTimes(Agenturen, true),
                             m_TemplateHost.RelativeTimes(Agenturen, false), &SuchvorlagenOf(u'A'), id, cost,
                             &m_SessionHost, std::addressof(ValueLists().Store().m_AgenturThemen), &m_AgenturFavoriten,
                             &m_WatchThis});
    made->SetGruppenNamen(m_SessionHost.MetaressortGruppenName(), m_SessionHost.ServiceMeldungGruppenName());
    HandOutSession(*this, m_AgenturRecherchen, made.get(), rech);
    FireInformation(80, zavnet::LoadResString(494));
    LoadSessionTemplates(*made, true);
  });
}

bool CZavConnection::LoadSessionTemplates(CRechercheCore& session, bool favourites) {
  // The favourites first; a transport failure or a lost session ends the
  // loading (its error was reported by the load itself, once).
  if (favourites) {
    RpcCallOutcome outcome;
    session.ReceiveSuchvorlage(true, outcome);
    if (outcome.rc != 0 || (!outcome.status.missing && outcome.status.code >= Restart)) return false;
  }
  RpcCallOutcome outcome;
  session.ReceiveSuchvorlage(false, outcome);
  return !outcome.Failed();
}

HRESULT CZavConnection::CreateRechercheCross(BSTR kostenstelle, IZavRechercheCross** rech) {
  const CString cost = zavnet::View(kostenstelle);
  SessionCreationRules rules;
  rules.permitted = m_SessionHost.CrossPermitted();
  return RunSessionCreation(*this, rules, rech, [&] {
    // A cross creation whose template names came announces its end here as well.
    if (CreateCrossFamilySession<CRechercheCross>(*this, cost, m_CrossRecherchen, rech)) FireInformation(0, CString());
  });
}

HRESULT CZavConnection::GetRechercheCross(LONG index, IZavRechercheCross** rech) {
  return SessionAt(m_CrossRecherchen, index, rech);
}

HRESULT CZavConnection::GetRechercheAgentur(LONG index, IZavRechercheAgentur** rech) {
  return SessionAt(m_AgenturRecherchen, index, rech);
}

HRESULT CZavConnection::GetRechercheAblage(LONG index, IZavRechercheAblage** rech) {
  return SessionAt(m_AblageRecherchen, index, rech);
}
