// The small result object of a run: the hit count and period the server
// answered, and the hits loaded a block at a time through the session's connection.
#include "middleware/results/SessionSuche.h"

#include "middleware/connection/Connection.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/search/Recherche.h"
#include "middleware/search/SearchSessionHost.h"
#include "middleware/hits/Treffer.h"
#include "middleware/templates/CallArena.h"

namespace {

constexpr LONG kBlock = 35; // hits a block, as the program's lists load them

CString Text(const char16_t* text) { return text ? CString(text) : CString(); }

CString TimeText(const zav::wire::_CDateTime& t) { return Text(t.Date) + Text(t.Time); }

} // namespace

// The hits are detached first, since they hold a plain pointer to this list from Init. After
// ClearRecherche the session pointer is null, the cast yields null and no session is told.
CSucheAgentur::~CSucheAgentur() {
  // A hit the program still holds outlives its list: it no longer reaches it.
  DetachAll(m_Hits);
  if (auto* session = dynamic_cast<CRechercheCore*>(m_Recherche.get())) session->ForgetSuche(this);
}

HRESULT CSucheAgentur::get_m_NrOfTreffer(LONG* count) {
  if (!count) return E_POINTER;
  *count = HitCount();
  return S_OK;
}

HRESULT CSucheAgentur::get_m_Treffer(LONG index, LONG indexMutation, IZavTreffer** treffer) {
  if (!treffer) return E_POINTER;
  *treffer = nullptr;
  if (index < 0) return E_FAIL;
  return zav::com::Guard([&]() -> HRESULT {
    const LONG count = HitCount();
    if (index >= count) {
      std::unique_lock lock(m_Mutex);
      if (ISearchSessionHost* host = m_Host) {
        // The host pointer is copied under the lock and the log written after it is released, so
        // logging does not hold up other users of the list.
        lock.unlock();
        host->Connection().m_Log.Log(u"Error: Get Treffer mit index %d, nur %d Treffer vorhanden", index, count);
      }
      return E_FAIL;
    }
    if (indexMutation != 0) return E_FAIL; // one variant slot per hit in this list
    const auto at = static_cast<std::size_t>(index);
    {
      std::lock_guard lock(m_Mutex);
      if (at < m_Hits.size() && m_Hits[at]) return m_Hits[at].CopyTo(treffer);
    }
    // HitAt takes m_Mutex itself and may call the server, so the lock of the cache lookup above
    // has to be released by now. Two threads can therefore both get here for the same index, which
    // the second look at the slot below settles.
    std::optional<TrefferRecord> record = HitAt(index);
    if (!record) return S_OK; // the server sent no hit there
    CComPtr<CComObject<CTreffer>> made;
    if (FAILED(zav::com::MakeObject<CTreffer>(made))) return E_OUTOFMEMORY;
    made->Init(index, this, false, CString());
    made->Fill(std::move(*record), TrefferFillSettings::Read());
    std::lock_guard lock(m_Mutex);
    // m_Hits is sparse: asking for hit 50 first makes 51 slots, of which 0 to 49 stay null until
    // someone asks for them.
    if (m_Hits.size() <= at) m_Hits.resize(at + 1);
    if (!m_Hits[at]) m_Hits[at] = made; // a thread that loaded it meanwhile keeps its object
    return m_Hits[at].CopyTo(treffer);
  });
}

// --- what the hits ask of their list ------------------------------------------------

CConnection* CSucheAgentur::Connection() {
  const HostRef current = CurrentHost();
  return current.host ? &current.host->Connection() : nullptr;
}

ITrefferHost* CSucheAgentur::MainConnection() {
  const HostRef current = CurrentHost();
  return current.host ? current.host->TrefferHost() : nullptr;
}

VorschauType CSucheAgentur::WantVorschau() {
  std::lock_guard lock(m_Mutex);
  return m_Vorschau;
}

SortCriteria CSucheAgentur::GetSortCriteria() {
  std::lock_guard lock(m_Mutex);
  return m_Sort;
}

// Fills a hit object that already exists again from its record. An index beyond the signed range
// becomes -1, which HitAt refuses. A slot without an object is no failure: the record is in the
// block by then, and get_m_Treffer makes the object from it on demand. The cast to CTreffer relies
// on get_m_Treffer putting only that class into m_Hits.
HRESULT CSucheAgentur::GetTreffer(ULONG at, bool) {
  const LONG index = at > 0x7FFFFFFFu ? -1 : static_cast<LONG>(at);
  std::optional<TrefferRecord> record = HitAt(index);
  if (!record) return E_FAIL;
  CComPtr<IZavTreffer> hit;
  {
    std::lock_guard lock(m_Mutex);
    const auto at = static_cast<std::size_t>(index);
    if (at < m_Hits.size()) hit = m_Hits[at];
  }
  if (auto* treffer = static_cast<CTreffer*>(hit.get())) treffer->Fill(std::move(*record), TrefferFillSettings::Read());
  return S_OK;
}

// The session's source, else the alarm definition's.
CRechercheCore* CSucheAgentur::SourceSession() {
  CComPtr<IZavRecherche> recherche = Recherche();
  if (auto* session = dynamic_cast<CRechercheCore*>(recherche.get())) return session; // the list keeps it
  const HostRef current = CurrentHost();
  return current.host ? current.host->DefinitionAlarm() : nullptr;
}

IZavQuelle* CSucheAgentur::FindQuelle(const CString& kuerzel) {
  CRechercheCore* session = SourceSession();
  return session ? session->FindQuelle(kuerzel) : nullptr;
}

// Tells only that there is a session to ask; FindQuelle can still return null for a given short
// code.
bool CSucheAgentur::CanFindQuelle() { return SourceSession() != nullptr; }

void CSucheAgentur::DetachAll(const std::vector<CComPtr<IZavTreffer>>& hits) {
  for (const CComPtr<IZavTreffer>& hit : hits)
    if (IListTreffer* treffer = ListTrefferOf(hit)) treffer->Detach();
}

CComPtr<IZavRecherche> CSucheAgentur::Recherche() {
  std::lock_guard lock(m_Mutex);
  return m_Recherche;
}

bool CSucheAgentur::NrOfMutations(LONG index, LONG& anzahl) {
  if (index < 0 || index >= HitCount()) return false;
  anzahl = 1; // one variant slot per hit in this list
  return true;
}

// A null result covers both a failed call and a hit the server did not send, for which
// get_m_Treffer answers S_OK with a null pointer.
CComPtr<IZavTreffer> CSucheAgentur::MutationAt(LONG index, LONG variant) {
  CComPtr<IZavTreffer> hit;
  if (FAILED(get_m_Treffer(index, variant, &hit))) return nullptr;
  return hit;
}

// Compares object identity and loads nothing: a hit that is not the very object in that slot gives
// -1, even if it shows the same content.
LONG CSucheAgentur::GetMutationIndex(LONG index, IZavTreffer* hit) {
  std::lock_guard lock(m_Mutex);
  const auto at = static_cast<std::size_t>(index);
  return hit && index >= 0 && at < m_Hits.size() && m_Hits[at].get() == hit ? 0 : -1;
}

HRESULT CSucheAgentur::get_m_ParallelMode(LONG* mode) {
  if (!mode) return E_POINTER;
  std::lock_guard lock(m_Mutex);
  *mode = m_ParallelMode;
  return S_OK;
}

HRESULT CSucheAgentur::put_m_ParallelMode(LONG mode) {
  std::lock_guard lock(m_Mutex);
  m_ParallelMode = mode;
  return S_OK;
}

// Host and recherche id are not touched here; they come through SetHost, and without a host no
// block can be loaded.
void CSucheAgentur::Init(IZavRecherche* recherche, IZavSuchvorlage* vorlage, LONG anzahl, VorschauType vorschau,
                         SortCriteria sort) {
  std::vector<CComPtr<IZavTreffer>> stale;
  {
    std::lock_guard lock(m_Mutex);
    m_Recherche = recherche;
    m_Suchvorlage = vorlage;
    m_Anzahl = anzahl;
    m_Vorschau = vorschau;
    m_Sort = sort;
    // A result given a run again (field groups, a storage initialised again)
    // reads its hits anew: the block and the hits of the run before are stale.
    m_BlockStart = -1;
    m_Block.clear();
    stale.swap(m_Hits);
  }
  // Detached outside the lock: a hit's calls into the list take it.
  DetachAll(stale);
}

// The texts are copied because the reply's period belongs to the client only until its next call.
// Null resets the period to empty.
void CSucheAgentur::SetPeriod(const zav::wire::_CSuchzeit* period) {
  std::lock_guard lock(m_Mutex);
  m_Period = period ? SuchePeriod{TimeText(period->From), TimeText(period->To)} : SuchePeriod{};
}

SuchePeriod CSucheAgentur::Period() const {
  std::lock_guard lock(m_Mutex);
  return m_Period;
}

LONG CSucheAgentur::HitCount() {
  std::lock_guard lock(m_Mutex);
  return m_Anzahl;
}

// Cuts the way to the server but keeps what is loaded: the count, the hit objects and the current
// block still answer, while a hit outside them can no longer be fetched.
void CSucheAgentur::ClearRecherche() {
  std::lock_guard lock(m_Mutex);
  m_Recherche.Release();
  m_Host = nullptr;
}

void CSucheAgentur::SetDescription(const CString& description) {
  std::lock_guard lock(m_Mutex);
  m_Description = description;
}

void CSucheAgentur::SetSuchtyp(LONG suchtyp) {
  std::lock_guard lock(m_Mutex);
  m_Suchtyp = suchtyp;
}

void CSucheAgentur::SetSortCriteria(SortCriteria sort) {
  std::lock_guard lock(m_Mutex);
  m_Sort = sort;
}

CString CSucheAgentur::Description() const {
  std::lock_guard lock(m_Mutex);
  return m_Description;
}

LONG CSucheAgentur::Suchtyp() const {
  std::lock_guard lock(m_Mutex);
  return m_Suchtyp;
}

void CSucheAgentur::NotifyNewTreffer(ULONG first, ULONG last, const CString& filterName, NewTrefferTyp kind) {
  if (last < first) return;
  USHORT rechercheId = 0;
  ULONG eventId = 0;
  {
    std::lock_guard lock(m_Mutex);
    // Hits first..last are now there; counts beyond the signed range stay at its top.
    const ULONG count = last >= 0x7FFFFFFFu ? 0x7FFFFFFFu : last + 1;
    // The count only grows, so a late or repeated notice cannot shrink the list. With 10 hits
    // known, first 10 and last 12 raise it to 13 and announce 3 new ones.
    if (static_cast<LONG>(count) > m_Anzahl) m_Anzahl = static_cast<LONG>(count);
    rechercheId = m_RechercheId;
    eventId = ++m_EventId;
  }
  // Sinks run with no lock held: they may call back.
  RaiseNewTreffer(kind, rechercheId, last - first + 1, filterName, eventId);
}

void CSucheAgentur::NotifyClusteringAvailable() {
  USHORT rechercheId = 0;
  {
    std::lock_guard lock(m_Mutex);
    rechercheId = m_RechercheId;
  }
  RaiseClusteringAvailable(rechercheId);
}

std::vector<CString> CSucheAgentur::Treffer(LONG index) {
  std::optional<TrefferRecord> record = HitAt(index);
  if (!record) return {};
  std::vector<CString> fields{CString(u"TITEL=") + record->title};
  for (CString& field : record->fields.ToVector()) fields.push_back(std::move(field));
  return fields;
}

// Serves a record from the one cached block, loading the block around the index when another is
// cached. Blocks start at multiples of kBlock: index 72 gives first = 70 and position 2 in the
// block for hits 70 to 104.
std::optional<TrefferRecord> CSucheAgentur::HitAt(LONG index) {
  if (index < 0 || index >= HitCount()) return std::nullopt;
  const LONG first = index - index % kBlock;
  // Reads m_BlockStart and m_Block, so it may be called only with m_Mutex held.
  auto fromBlock = [&]() -> std::optional<TrefferRecord> {
    const auto at = static_cast<std::size_t>(index - first);
    // The size check also covers growth: a block loaded when there were 10 hits holds 10 records,
    // so index 10, announced later, misses here and the block is loaded again.
    if (first != m_BlockStart || at >= m_Block.size()) return std::nullopt;
    return m_Block[at];
  };
  {
    std::lock_guard lock(m_Mutex);
    if (auto hit = fromBlock()) return hit;
  }
  if (!LoadBlock(first)) return std::nullopt;
  std::lock_guard lock(m_Mutex);
  return fromBlock();
}

void CSucheAgentur::SetHost(ISearchSessionHost* host, USHORT rechercheId) {
  // Remembers which sign-in the server search belongs to; LoadBlock compares this stamp when a
  // call fails. It is read before locking, so the connection is not called with m_Mutex held.
  const ULONG stamp = host ? host->Connection().SessionStamp() : 0;
  std::lock_guard lock(m_Mutex);
  m_Host = host;
  m_RechercheId = rechercheId;
  m_SessionStamp = stamp;
}

// Fetches one block and replaces the cached one, without holding m_Mutex during the server call.
// On failure the old block stays in place, so a later request for the missing hits simply tries
// again.
bool CSucheAgentur::LoadBlock(LONG first) {
  const HostRef current = CurrentHost(); // lambdas below take plain variables
  ISearchSessionHost* const host = current.host;
  const USHORT rechercheId = current.rechercheId;
  if (!host) return false;
  ITemplateHost& templates = host->Templates();
  const TemplateSession session = templates.Session();
  std::vector<TrefferRecord> block;
  int rc = 0;
  RpcErrorStatus status;
  {
    // The client stays held until the error and the hits are copied into plain values; the wire
    // pointers are not used after this scope.
    const std::unique_lock hold = templates.HoldRecheClient();
    zav::wire::_CTrefferListe* hits = nullptr;
    zav::wire::_CErrorStatus* error = nullptr;
    // Both ends of the range are inclusive, hence the - 1: first 70 asks for 70 to 104.
    rc = zav::trace::Traced_r_GetTreffer(templates.Trace(), templates.RecheClient(), session.sessionId, rechercheId,
                                         static_cast<DWORD>(first), static_cast<DWORD>(first + kBlock - 1),
                                         m_Vorschau != TitleOnly, 0, u"", u"", 0, 1, &hits, &error);
    status = PlainErrorStatus(error);
    if (rc == 0)
      for (const auto* hit = hits; hit; hit = hit->pNext) block.push_back(TrefferRecordFromWire(*hit));
  }
  // A return code of 0 is not enough: a missing status, a status code or an error text also counts
  // as failure. The stamps are compared only then, so a block that did arrive is kept in any case.
  const bool failed = rc != 0 || status.missing || status.code != 0 || !status.text.IsEmpty();
  if (failed && host->Connection().SessionStamp() != SessionStamp()) {
    // The list's sign-in has ended since (a sign-out, a repair): its server
    // search went with it, and its failure says nothing of the session
    // signed in now, so it is logged and reported to no one.
    host->Connection().m_Log.Log(u"zavnet: hits of a search of an ended session not loaded (%d, %d)", rc,
                                 int(status.code));
    return false;
  }
  if (!templates.CheckError(rc, status, 0, None)) return false;
  std::lock_guard lock(m_Mutex);
  // Start and content change under one lock, because HitAt judges by the start which hits the
  // records are.
  m_BlockStart = first;
  m_Block = std::move(block);
  return true;
}

ULONG CSucheAgentur::SessionStamp() const {
  std::lock_guard lock(m_Mutex);
  return m_SessionStamp;
}

// Copies host and id under one lock so that both come from the same SetHost call; callers then use
// the copy with the mutex free.
CSucheAgentur::HostRef CSucheAgentur::CurrentHost() const {
  std::lock_guard lock(m_Mutex);
  return {m_Host, m_RechercheId};
}

CSucheAgentur::ParentRun CSucheAgentur::CurrentRun() const {
  std::lock_guard lock(m_Mutex);
  return {m_Host, m_RechercheId, m_Recherche, m_Vorschau, m_Sort, m_Description};
}

// This list has no clusters of its own to count, so the answer is 0 whatever get_m_ClusterState
// reports.
HRESULT CSucheAgentur::get_m_NrOfClusters(LONG* anzahl) {
  if (!anzahl) return E_POINTER;
  *anzahl = 0;
  return S_OK;
}

HRESULT CSucheAgentur::get_m_ClusterState(ClusterStateType* state) {
  if (!state) return E_POINTER;
  std::lock_guard lock(m_Mutex);
  *state = m_ClusterState;
  return S_OK;
}

