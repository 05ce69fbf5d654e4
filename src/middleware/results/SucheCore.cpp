// A result list's construction and end, its hit list's size, the links to
// its session and connection, and the small operations that keep the hit
// list consistent.
#include "middleware/results/Suche.h"

#include "middleware/connection/Connection.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/query/Suchzeit.h"
#include "middleware/resources/StringTable.h"
#include "middleware/results/TrefferLoader.h"
#include "middleware/search/Recherche.h"
#include "middleware/search/SearchSessionHost.h"

#include <random>

namespace {

// A search time set from one end of a period the server sent; null when none can be made.
CComPtr<IZavSuchzeit> SuchzeitOf(const zav::wire::_CDateTime& end) {
  CComPtr<CComObject<CSuchzeit>> time;
  if (FAILED(zav::com::MakeObject<CSuchzeit>(time))) return nullptr;
  time->InitFromWire(end);
  return CComPtr<IZavSuchzeit>(time.get());
}

} // namespace

CSucheCore::CSucheCore(ProdType product) : m_ProdType(product) {}

CSucheCore::~CSucheCore() {
  // The loading thread ends first: it may still be using the list (a
  // request that holds its last reference ends on that thread, which then
  // only lets its handle go).
  m_Loader.reset();
  Clear();
  std::vector<CComPtr<IZavSuche>> children;
  {
    std::lock_guard lock(m_Mutex);
    children = std::move(m_Cluster);
    children.push_back(std::move(m_ClusterSelectionSuche));
    children.push_back(std::move(m_EntitySelectionSuche));
    for (auto& branch : m_StatistikBranch) children.push_back(std::move(branch));
    m_StatistikBranch.clear();
  }
  LetGoChildren(children);
  // The hits a caller still holds no longer reach the list.
  LetGoTreffer();
  ForgetSession();
}

void CSucheCore::ForgetSession() {
  if (m_pSession && m_MainSearch) m_pSession->ForgetSuche(this);
}

CSucheCore* SucheOf(IZavSuche* suche) { return dynamic_cast<CSucheCore*>(suche); }

// --- the links ---------------------------------------------------------------------

CSucheCore::Binding CSucheCore::CurrentBinding() {
  Binding binding;
  {
    std::lock_guard lock(m_Mutex);
    if (m_pSession && m_pSession->HoldIfAlive()) {
      binding.session = m_pSession;
      binding.held.Attach(m_pSession->Self());
      binding.host = m_pHost;
    }
  }
  if (binding.session) binding.rechercheId = binding.session->ServerRechercheId();
  return binding;
}

bool CSucheCore::SessionEnded() {
  std::lock_guard lock(m_Mutex);
  return m_pHost && m_pHost->Connection().SessionStamp() != m_SessionStamp;
}

HRESULT CSucheCore::NoSessionResult() {
  std::lock_guard lock(m_Mutex);
  return m_pHost.Gone() ? E_FAIL : S_OK;
}

ULONG CSucheCore::NextEventId() {
  ISearchSessionHost* host = nullptr;
  {
    std::lock_guard lock(m_Mutex);
    host = m_pHost;
  }
  if (host)
    if (const std::optional<ULONG> id = host->NextEventId()) return *id;
  thread_local std::minstd_rand random{std::random_device{}()};
  return static_cast<ULONG>(random() % 100000);
}

void CSucheCore::ReportString(UINT stringId, ErrorLevel level) {
  if (CConnection* connection = Connection())
    connection->ErrorCallback(zavnet::LoadResString(stringId), CString(), level, TRUE, 0, FALSE);
}

void CSucheCore::ReportAndGoOn(UINT stringId) {
  try {
    ReportString(stringId, StopOp);
  } catch (const rpc_exception&) {
  }
}

USHORT CSucheCore::GetRechercheId() { return CurrentBinding().rechercheId; }

bool CSucheCore::InitAblage() {
  Binding binding;
  {
    std::lock_guard lock(m_Mutex);
    if (m_AblageInitialised || !m_pSession) return m_AblageInitialised;
  }
  binding = CurrentBinding();
  const bool ready = binding.session && binding.session->InitSessionAblage();
  std::lock_guard lock(m_Mutex);
  m_AblageInitialised = ready;
  return ready;
}

// --- the hit list's size -----------------------------------------------------------

void CSucheCore::EnsureTrefferList() {
  // A derived list reads its own search's hits: made first, when it has none yet.
  EnsureServerRecherche();
  bool sized = false;
  LONG count = 0;
  {
    std::lock_guard lock(m_Mutex);
    sized = m_TrefferListeAngelegt;
    count = m_TrefferAnzahl;
  }
  if (!sized) ResizeTrefferList(count);
}

void CSucheCore::ResizeTrefferList(LONG n, bool count) {
  if (n < -1) return; // no count: nothing to size by
  std::vector<CTrefferEntry> released;
  {
    std::lock_guard change(m_ChangeMutex);
    std::lock_guard lock(m_Mutex);
    released.swap(m_TrefferListe);
    m_ForeignTreffer = false;
    if (n >= 0) {
      m_TrefferListe.resize(static_cast<std::size_t>(n));
      if (n != 0) m_TrefferListeAngelegt = true;
    }
    if (count) m_TrefferAnzahl = n; // with the entries: no arrival comes between
    m_TrefferGefuellt = 0;
    ++m_Generation;
  }
  LetGo(released);
}

void CSucheCore::SetNrOfTreffer(LONG n) { ResizeTrefferList(n, true); }

// Outside m_ChangeMutex: a hit's Detach waits for its calls into the list,
// and a load it is making for itself takes that lock to fill.
void CSucheCore::LetGo(std::vector<CTrefferEntry>& entries) {
  for (const CTrefferEntry& entry : entries)
    entry.ForEach([this](IListTreffer* hit) {
      if (hit->Owner() == this) hit->Detach();
    });
  entries.clear();
}

void CSucheCore::CountInitialisedTreffer() {
  std::lock_guard lock(m_Mutex);
  LONG count = 0;
  for (const CTrefferEntry& entry : m_TrefferListe)
    if (entry.First()) ++count;
  m_TrefferGefuellt = count;
}

LONG CSucheCore::GetMutationIndex(LONG index, IZavTreffer* treffer) {
  if (!treffer || index < 0) return -1;
  std::lock_guard lock(m_Mutex);
  if (static_cast<std::size_t>(index) >= m_TrefferListe.size()) return -1;
  const CTrefferEntry& entry = m_TrefferListe[static_cast<std::size_t>(index)];
  for (std::size_t slot = 0; slot < entry.Size(); ++slot)
    if (IListTreffer* hit = entry.At(slot); hit && hit->Treffer() == treffer) return static_cast<LONG>(slot);
  return -1;
}

void CSucheCore::ReindexTreffer() {
  std::lock_guard change(m_ChangeMutex);
  std::vector<std::pair<TrefferPtr, LONG>> owned;
  {
    std::lock_guard lock(m_Mutex);
    for (std::size_t i = 0; i < m_TrefferListe.size(); ++i)
      m_TrefferListe[i].ForEach([&](IListTreffer* hit) { owned.emplace_back(TrefferPtr(hit), static_cast<LONG>(i)); });
  }
  // A child's entries are its parent's hits: their index is the parent's to tell.
  for (const auto& [hit, index] : owned)
    if (hit->Owner() == this) hit->SetIndex(index);
}

void CSucheCore::LoadAllTreffer() {
  const LONG count = HitCount();
  for (LONG i = 0; i < count; ++i) {
    bool loaded = false;
    {
      std::lock_guard lock(m_Mutex);
      if (static_cast<std::size_t>(i) < m_TrefferListe.size())
        if (IListTreffer* hit = m_TrefferListe[static_cast<std::size_t>(i)].First()) loaded = hit->IsLoaded();
    }
    // A loaded hit's block would make no call: the check saves the lock.
    if (!loaded) GetTreffer(static_cast<ULONG>(i), true);
  }
}

void CSucheCore::Clear() {
  std::vector<CComPtr<IZavSuche>> children;
  CComPtr<IZavSuchvorlage> vorlage;
  std::vector<CTrefferEntry> released;
  {
    std::lock_guard change(m_ChangeMutex);
    std::lock_guard lock(m_Mutex);
    children.swap(m_SplitBySuche);
    vorlage = std::move(m_Suchvorlage);
    released.swap(m_TrefferListe);
    m_ForeignTreffer = false;
    m_TrefferGefuellt = 0;
    ++m_Generation;
  }
  LetGoSplitBySuche(children);
  LetGo(released);
}

void CSucheCore::LetGoTreffer() {
  std::vector<CTrefferEntry> released;
  {
    std::lock_guard change(m_ChangeMutex);
    std::lock_guard lock(m_Mutex);
    released.swap(m_TrefferListe);
    m_ForeignTreffer = false;
    m_TrefferGefuellt = 0;
    ++m_Generation;
  }
  LetGo(released);
}

void CSucheCore::LetGoSplitBySuche(std::vector<CComPtr<IZavSuche>>& children) {
  for (const CComPtr<IZavSuche>& child : children)
    if (CSucheCore* list = SucheOf(child.get())) {
      std::lock_guard lock(list->m_Mutex);
      list->m_pSplitByParent = nullptr;
    }
  children.clear();
}

// --- binding -----------------------------------------------------------------------

void CSucheCore::Init(ISucheSession* session, IZavSuchvorlage* vorlage, LONG anzahl, VorschauType vorschau,
                      SortCriteria sort, bool ablageInitialised, bool statistikOnArrival, bool counted) {
  ISucheSession* leaving = nullptr;
  CComPtr<IZavRecherche> releasedSession;
  CComPtr<IZavSuchvorlage> releasedVorlage;
  CComPtr<IZavSuchvorlage> term;
  bool size = false;
  {
    std::lock_guard lock(m_Mutex);
    m_AblageInitialised = ablageInitialised;
    m_StatistikOnArrival = statistikOnArrival;
    if (m_pSession && session != m_pSession && m_MainSearch) leaving = m_pSession;
    if (session != m_pSession || (m_RechercheRef != nullptr) != counted) {
      releasedSession = std::move(m_RechercheRef);
      m_pSession = session;
      if (session && counted) m_RechercheRef = session->Self();
    }
    if (session) {
      m_pHost = session->SucheHost();
      m_SessionStamp = m_pHost ? m_pHost->Connection().CallSessionStamp() : 0;
    }
    m_WantVorschau = vorschau;
    m_SortCriteria = sort;
    m_TrefferAnzahl = anzahl;
    size = m_Suchtyp == SuchType::Search;
    if (vorlage != m_Suchvorlage.get()) {
      releasedVorlage = std::move(m_Suchvorlage);
      m_Suchvorlage = vorlage;
    }
    term = m_Suchvorlage;
  }
  // The previous session keeps its link to this list; it only leaves the
  // connection's list, this list being its main search.
  if (leaving) leaving->LeaveSessionList();
  if (size) ResizeTrefferList(anzahl);
  if (!term) return;
  LONG konzept = 0;
  CComBSTR suchbegriff;
  term->get_m_KonzeptSuche(&konzept);
  term->get_m_Suchbegriff(&suchbegriff);
  std::lock_guard lock(m_Mutex);
  m_QueryText = CString(std::u16string(zav::com::BstrView(suchbegriff)));
  if (konzept) {
    m_Suchtyp = SuchType::Similar;
    m_SortCriteria = Relevance;
  }
  if (m_Suchtyp == SuchType::Search || m_Suchtyp == SuchType::Kette) m_Description = m_QueryText;
}

void CSucheCore::CopySettingsTo(CSucheCore& child) {
  Binding binding;
  CComPtr<IZavSuchvorlage> vorlage;
  bool counted = false;
  ISearchSessionHost* host = nullptr;
  ULONG stamp = 0;
  VorschauType vorschau = TitleOnly;
  SuchType suchtyp = SuchType::Search;
  SortCriteria sort = Time;
  CString description, entityName, entityType;
  TimeInterval timeInterval = Jahr, entityInterval = Jahr, clusterInterval = Jahr;
  bool entityReady = true, clusterReady = true, statistikReady = true;
  USHORT cohesion = 0;
  LONG entityCardinality = 0;
  {
    std::lock_guard lock(m_Mutex);
    vorlage = m_Suchvorlage;
    counted = m_RechercheRef != nullptr;
    binding.session = m_pSession;
    host = m_pHost;
    stamp = m_SessionStamp;
    vorschau = m_WantVorschau;
    suchtyp = m_Suchtyp;
    sort = m_SortCriteria;
    description = m_Description;
    timeInterval = m_TimeSliceInterval;
    entityInterval = m_EntityInterval;
    clusterInterval = m_ClusterInterval;
    cohesion = m_Cohesion;
    entityName = m_ListEntityName;
    entityType = m_ListEntityType;
    entityCardinality = m_ListEntityCardinality;
    entityReady = m_EntityRechercheReady;
    clusterReady = m_ClusterRechercheReady;
    statistikReady = m_StatistikRechercheReady;
  }
  CComPtr<IZavRecherche> releasedSession;
  CComPtr<IZavSuchvorlage> releasedVorlage;
  CComPtr<IZavSuche> releasedTimeParent, releasedFilterParent; // let go after the child's lock
  {
    // The child's own statistics branches go, their links to it cut.
    std::vector<CComPtr<IZavSuche>> branches;
    {
      std::lock_guard lock(child.m_Mutex);
      branches = std::move(child.m_StatistikBranch);
      child.m_StatistikBranch.clear();
    }
    child.LetGoChildren(branches);
  }
  std::lock_guard lock(child.m_Mutex);
  if (vorlage != child.m_Suchvorlage) {
    releasedVorlage = std::move(child.m_Suchvorlage);
    child.m_Suchvorlage = vorlage;
  }
  child.m_TimeSlicesStale = false;
  if (binding.session != child.m_pSession) {
    releasedSession = std::move(child.m_RechercheRef);
    child.m_pSession = binding.session;
    if (binding.session && counted) child.m_RechercheRef = binding.session->Self();
  }
  child.m_MainSearch = false;
  child.m_FetchSingleTreffer = false;
  child.m_pHost = host;
  child.m_SessionStamp = stamp;
  child.m_WantVorschau = vorschau;
  child.m_Suchtyp = suchtyp;
  child.m_SortCriteria = sort;
  child.m_Description = description;
  child.m_ClusterState = NotClustered;
  child.m_Cohesion = cohesion;
  child.m_ClusterInterval = clusterInterval;
  child.m_ListEntityName = entityName;
  child.m_ListEntityType = entityType;
  child.m_ListEntityCardinality = entityCardinality;
  child.m_TimeSliceInterval = timeInterval;
  child.m_EntityInterval = entityInterval;
  child.m_EntityRechercheReady = entityReady;
  child.m_ClusterRechercheReady = clusterReady;
  child.m_StatistikRechercheReady = statistikReady;
  // The parent's own links never pass on: each initialiser sets the one that fits.
  child.m_pParentCluster = nullptr;
  child.m_pParentEntity = nullptr;
  child.m_pParentStatistik = nullptr;
  releasedTimeParent = std::move(child.m_ParentTimeDistribution);
  releasedFilterParent = std::move(child.m_ParentImageFilter);
}

void CSucheCore::SetTrefferPeriode(const zav::wire::_CSuchzeit* period) {
  if (!period) {
    std::lock_guard lock(m_Mutex);
    m_TrefferPeriodeValid = false;
    return;
  }
  // The objects of an earlier period are set anew, so a reference handed
  // out before shows the new period.
  CComPtr<IZavSuchzeit> von, bis;
  {
    std::lock_guard lock(m_Mutex);
    von = m_TrefferPeriodeVon;
    bis = m_TrefferPeriodeBis;
  }
  auto* vonTime = dynamic_cast<CSuchzeit*>(von.get());
  auto* bisTime = dynamic_cast<CSuchzeit*>(bis.get());
  if (vonTime) vonTime->InitFromWire(period->From);
  else von = SuchzeitOf(period->From);
  if (bisTime) bisTime->InitFromWire(period->To);
  else bis = SuchzeitOf(period->To);
  std::lock_guard lock(m_Mutex);
  m_TrefferPeriodeVon = von;
  m_TrefferPeriodeBis = bis;
  m_TrefferPeriodeValid = true;
}

void CSucheCore::ClearRecherche() {
  std::vector<CComPtr<IZavSuche>> children;
  CComPtr<IZavRecherche> released;
  {
    std::lock_guard lock(m_Mutex);
    released = std::move(m_RechercheRef);
    m_pSession = nullptr;
    m_pHost = nullptr;
    children = m_SplitBySuche;
  }
  // Children that share an uncounted link share its end.
  for (const CComPtr<IZavSuche>& child : children)
    if (CSucheCore* list = SucheOf(child.get())) list->ClearRecherche();
}
