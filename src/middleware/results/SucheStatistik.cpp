// Source statistics of a result list: a tree of child lists, one per source
// group of the server's statistic, each searching exactly its group's
// sources; kept current while new hits arrive.
#include "middleware/results/Suche.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/Connection.h"
#include "middleware/resources/StringTable.h"
#include "middleware/results/DerivedTemplate.h"
#include "middleware/search/HeldClient.h"
#include "middleware/search/RechercheRuns.h"
#include "middleware/search/SearchSessionHost.h"

#include <algorithm>

namespace {

// Loops along pNext and recurses into pChild, so the copy keeps the nesting and order of the wire
// tree. Missing names and codes become empty strings. A null node gives an empty vector, which
// ends the recursion at a group without sub-groups.
std::vector<StatistikRecord> CopyStatistik(const zav::wire::_CQuellenStatistic* node) {
  std::vector<StatistikRecord> records;
  for (; node; node = node->pNext) {
    StatistikRecord record;
    record.name = CString(node->Name ? node->Name.Get() : u"");
    // LONG is signed, so a larger count would turn negative: 3000000000 is stored as 2147483647.
    record.count = static_cast<LONG>(std::min<DWORD>(node->Count, 0x7FFFFFFF));
    for (const auto* text = node->Sources; text; text = text->pNext)
      record.sources.emplace_back(text->Text ? text->Text.Get() : u"");
    record.children = CopyStatistik(node->pChild);
    records.push_back(std::move(record));
  }
  return records;
}

// Exact match against the record's own codes; sub-groups are not looked at. Empty codes are passed
// over, so an empty kuerzel matches nothing.
bool Holds(const StatistikRecord& record, const CString& kuerzel) {
  for (const CString& code : record.sources)
    if (!code.IsEmpty() && code == kuerzel) return true;
  return false;
}

// Asks the template and not the statistic record, so a code that InitStatistikGroup could not
// resolve to a source does not count as held. A null template or a failed count reads as not held.
bool TemplateHolds(IZavSuchvorlage* vorlage, const CString& kuerzel) {
  LONG count = 0;
  if (!vorlage || FAILED(vorlage->get_m_NrOfQuellen(&count))) return false;
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavQuelle> quelle;
    CComBSTR code;
    if (SUCCEEDED(vorlage->get_m_Quelle(i, &quelle)) && quelle && SUCCEEDED(quelle->get_m_Kuerzel(&code)) &&
        zavnet::View(code) == kuerzel)
      return true;
  }
  return false;
}

// Gives an empty string when there is no hit, no source or no code; StatistikOnArrival tests for
// that and then leaves the branches as they are.
CString KuerzelOf(IZavTreffer* treffer) {
  CComPtr<IZavQuelle> quelle;
  CComBSTR code;
  if (!treffer || FAILED(treffer->get_m_Quelle(&quelle)) || !quelle || FAILED(quelle->get_m_Kuerzel(&code)))
    return CString();
  return zavnet::View(code);
}

} // namespace

// Without a value when there is no host, the call is refused, an rpc_exception is caught, or the
// call succeeds but brings no tree. Both callers then leave their branches untouched.
std::optional<std::vector<StatistikRecord>> CSucheCore::GetQuellenStatistic(bool pollerClient) {
  const Binding binding = CurrentBinding();
  if (!binding.host) return std::nullopt;
  CConnection& connection = binding.host->Connection();
  ITemplateHost& templates = binding.host->Templates();
  try {
    const COperationScope operation(connection);
    const USHORT rechercheId = GetRechercheId();
    InitAblage();
    const TemplateSession call = templates.Session();
    std::optional<std::vector<StatistikRecord>> records;
    // StatistikOnArrival passes true and gets the poller's client; get_m_NrOfStatistikBranches
    // passes false and gets the main one.
    HeldClient held = pollerClient ? HoldResearchClient(*binding.host, 4, RpcClientPoller) : HoldMainClient(templates);
    const auto [rc, status] = CallHeld(std::move(held), [&](const auto& target, auto* client, auto** error) {
      zav::wire::_CQuellenStatistic* tree = nullptr;
      const int called =
          zav::trace::Traced_r_GetQuellenStatistic(target, client, call.sessionId, rechercheId, &tree, error);
      if (tree) records = CopyStatistik(tree);
      return called;
    });
    if (!templates.CheckError(rc, status, 452, None)) return std::nullopt;
    return records;
  } catch (const rpc_exception&) {
    return std::nullopt;
  }
}

// Builds the branches on demand, so it has to be called before get_m_StatistikBranch, which reads
// just what is there. After a failed fetch it answers 0 with S_OK and leaves the branches and the
// outdated flag as they were, so the next call asks the server again.
HRESULT CSucheCore::get_m_NrOfStatistikBranches(LONG* anzahl) {
  if (!anzahl) return E_POINTER;
  *anzahl = 0;
  return zav::com::Guard([&]() -> HRESULT {
    SortCriteria sort = Time;
    {
      std::lock_guard lock(m_Mutex);
      if (m_Suchtyp == SuchType::Alarms) return S_OK;
      LONG sources = 0;
      if (m_Suchvorlage) m_Suchvorlage->get_m_NrOfQuellen(&sources);
      // Answered without the server while nothing is outdated: a Statistik list gets its branches
      // from its parent's setup, one source leaves nothing to divide, and branches already built
      // are kept. A list with one source and no branches thus answers 0.
      if (!m_StatistikOutdated && (m_Suchtyp == SuchType::Statistik || sources == 1 || !m_StatistikBranch.empty())) {
        *anzahl = static_cast<LONG>(m_StatistikBranch.size());
        return S_OK;
      }
      sort = m_SortCriteria;
    }
    EnsureServerRecherche();
    const auto records = GetQuellenStatistic(false);
    if (!records) return S_OK;
    // The null parent makes the records the branches of this list itself. The call takes m_Mutex
    // on its own, so the lock is not held here.
    InitStatistikBranch(nullptr, sort, *records);
    std::lock_guard lock(m_Mutex);
    m_StatistikOutdated = false;
    *anzahl = static_cast<LONG>(m_StatistikBranch.size());
    return S_OK;
  });
}

HRESULT CSucheCore::get_m_StatistikBranch(LONG index, IZavSuche** val) {
  if (!val) return E_POINTER;
  *val = nullptr;
  std::lock_guard lock(m_Mutex);
  if (index < 0 || static_cast<std::size_t>(index) >= m_StatistikBranch.size()) return E_FAIL;
  m_StatistikBranch[static_cast<std::size_t>(index)].CopyTo(val);
  return S_OK;
}

HRESULT CSucheCore::get_m_ParentStatistik(IZavSuche** val) {
  if (!val) return E_POINTER;
  std::lock_guard lock(m_Mutex);
  *val = m_pParentStatistik;
  if (*val) (*val)->AddRef();
  return S_OK;
}

// Serves a new child as well as an existing branch that is set up anew. The template ends up with
// the record's sources in place of the parent's, and the list runs on the parent's session.
void CSucheCore::InitStatistikGroup(CSucheCore& parent, SortCriteria sort, const StatistikRecord& record) {
  // A branch that searched on a server search of its own gives it up: its
  // group's hits are searched anew from the parent's search.
  LeaveOwnSession();
  const SuchType parentType = parent.Suchtyp();
  // Branches of a similarity search keep its kind; under other kinds a branch is a Statistik list.
  const SuchType suchtyp =
      parentType == SuchType::Similar || parentType == SuchType::SimilarImage ? parentType : SuchType::Statistik;
  // A station's storage list has no template and its session no source
  // lists: the branch gets a bare template, and its sources come from the
  // catalogue of the connection the station's templates belong to.
  CComPtr<IZavSuchvorlage> vorlage = parent.Suchvorlage() ? zavnet::DerivedTemplate(parent.Suchvorlage(), false)
                                                          : zavnet::DerivedTemplate(nullptr, parent.Product());
  if (vorlage) {
    // Drops the sources that came with the derived template. The loop then numbers the new ones
    // without gaps: of codes A, B and C with B unknown, A goes to 0 and C to 1.
    vorlage->put_m_NrOfQuellen(0);
    const Binding binding = parent.CurrentBinding();
    LONG at = 0;
    for (const CString& code : record.sources) {
      CComPtr<IZavQuelle> quelle = parent.FindQuelle(code);
      if (!quelle && binding.host) quelle = binding.host->Templates().FindQuelleByKuerzel(code);
      if (quelle) vorlage->putref_m_Quelle(at++, quelle);
    }
  }
  {
    std::lock_guard lock(m_Mutex);
    m_MetaDescription = record.name;
    m_Suchtyp = suchtyp;
    m_MainSearch = false;
    m_StatistikRechercheReady = false;
    m_FetchSingleTreffer = false;
    m_pParentStatistik = &parent;
  }
  Init(parent.CurrentBinding().session, vorlage, record.count, Vorschau(), sort);
  std::lock_guard lock(m_Mutex);
  // Set before Init and again after it, so the kind stands whatever Init makes of it. The caption
  // comes last because it needs the count and the group name.
  m_Suchtyp = suchtyp;
  CaptionStatistikBranch();
}

// Takes no lock itself: the caller holds m_Mutex. A negative count is shown as 0; string 263
// serves exactly one hit, 262 other counts, 0 included.
void CSucheCore::CaptionStatistikBranch() {
  if (!m_pParentStatistik) return;
  const LONG count = std::max<LONG>(m_TrefferAnzahl, 0);
  m_Description = CString::Formatted(zavnet::LoadResString(count == 1 ? 263 : 262).c_str(), static_cast<long>(count),
                                     m_MetaDescription.c_str());
}

// With a parent and a single record, this list becomes that record's branch and the record's
// children become its branches; otherwise the records themselves do. Children are called with one
// record, so the recursion goes down level by level. For groups A (with A1 and A2) and B, the top
// call makes A and B, and the call on A makes A1 and A2.
bool CSucheCore::InitStatistikBranch(CSucheCore* parent, SortCriteria sort, const std::vector<StatistikRecord>& records) {
  if (parent && records.size() == 1) {
    // This list becomes the branch of the one record; its branches are the sub-groups.
    parent->CopySettingsTo(*this);
    InitStatistikGroup(*parent, sort, records.front());
    if (records.front().children.empty()) return true;
  }
  const std::vector<StatistikRecord>& level = parent && records.size() == 1 ? records.front().children : records;
  // Returns before the old branches are touched, so an empty statistic does not clear them.
  if (level.empty()) return true;
  std::vector<CComPtr<IZavSuche>> former;
  {
    std::lock_guard lock(m_Mutex);
    former = std::move(m_StatistikBranch);
    m_StatistikBranch.clear();
  }
  LetGoChildren(former);
  for (const StatistikRecord& record : level) {
    CComPtr<IZavSuche> ref;
    CSucheCore* child = NewChild();
    // Attach takes over the reference that NewChild returned without adding one. A child that
    // could not be made costs its own group alone.
    ref.Attach(child);
    if (!child) continue;
    if (!child->InitStatistikBranch(this, sort, {record})) continue;
    std::lock_guard lock(m_Mutex);
    // Appended once its sub-branches are built, so a reader does not meet a half-built branch in
    // m_StatistikBranch.
    m_StatistikBranch.push_back(std::move(ref));
  }
  return true;
}

// Follows one path down: the first record holding the code is lowered, then the search goes on
// among its children. With A at 10 over A1 at 4 and A2 at 6, a code held by A and A2 gives A 9 and
// A2 5, while A1 stays 4.
void CSucheCore::DecrementQuellenStatistik(const CString& kuerzel, std::vector<StatistikRecord>& records) {
  for (StatistikRecord& record : records)
    if (Holds(record, kuerzel)) {
      --record.count;
      DecrementQuellenStatistik(kuerzel, record.children);
      return;
    }
}

// Looks at the direct branches alone, on a copy of the list, so their templates are read without
// holding m_Mutex.
bool CSucheCore::IsQuelleInStatistikBranches(const CString& kuerzel) {
  std::vector<CComPtr<IZavSuche>> branches;
  {
    std::lock_guard lock(m_Mutex);
    branches = m_StatistikBranch;
  }
  for (const CComPtr<IZavSuche>& branch : branches)
    if (CSucheCore* list = SucheOf(branch.get()); list && TemplateHolds(list->Suchvorlage(), kuerzel)) return true;
  return false;
}

// Makes room for a source without rebuilding the whole tree. The first pass looks for a branch
// with the record's name; the second, reached when there is none, adds a new branch. The first fit
// ends the work at this level.
void CSucheCore::UpdateStatistikBranches(const CString& kuerzel, std::vector<StatistikRecord>& records) {
  std::vector<CComPtr<IZavSuche>> branches;
  SortCriteria sort = Time;
  SuchType own = SuchType::Search;
  {
    std::lock_guard lock(m_Mutex);
    branches = m_StatistikBranch;
    sort = m_SortCriteria;
    own = m_Suchtyp;
  }
  for (StatistikRecord& record : records) {
    if (!Holds(record, kuerzel) || record.name.IsEmpty()) continue;
    for (const CComPtr<IZavSuche>& branch : branches) {
      CSucheCore* list = SucheOf(branch.get());
      if (!list) continue;
      CString meta;
      {
        std::lock_guard lock(list->m_Mutex);
        meta = list->m_MetaDescription;
      }
      if (meta != record.name) continue;
      // The group's branch anew, one below the server's count: the arriving
      // hit makes it whole. Its own branches stay; the one on the source's
      // path is set up anew the same way below.
      StatistikRecord lowered = record;
      lowered.count -= 1;
      list->InitStatistikGroup(*this, sort, lowered);
      {
        std::lock_guard lock(list->m_Mutex);
        list->m_Suchtyp = own;
      }
      // Goes on with the children as the server counted them: the next level lowers its own
      // record.
      list->UpdateStatistikBranches(kuerzel, record.children);
      return;
    }
  }
  for (StatistikRecord& record : records) {
    if (!Holds(record, kuerzel)) continue;
    CComPtr<IZavSuche> ref;
    CSucheCore* child = NewChild();
    ref.Attach(child);
    if (!child) return;
    // A copy, so the caller's counts stay as they came. Passing a single record is also what makes
    // InitStatistikBranch treat the child as that group's branch.
    std::vector<StatistikRecord> path = {record};
    DecrementQuellenStatistik(kuerzel, path);
    if (child->InitStatistikBranch(this, sort, path)) {
      std::lock_guard lock(m_Mutex);
      m_StatistikBranch.push_back(std::move(ref));
    }
    return;
  }
}

// Expects the hit to be in this list already, since its entry is looked up here by index.
void CSucheCore::StatistikOnArrival(IZavTreffer* treffer) {
  bool branch = false, hasBranches = false;
  {
    std::lock_guard lock(m_Mutex);
    branch = m_pParentStatistik != nullptr;
    hasBranches = !m_StatistikBranch.empty();
  }
  const CString kuerzel = KuerzelOf(treffer);
  // A branch does not fetch the statistic; the list above it does, when its own branches lack the
  // source, and UpdateStatistikBranches then sees to the levels below.
  if (!branch && !kuerzel.IsEmpty() && hasBranches && !IsQuelleInStatistikBranches(kuerzel))
    if (auto records = GetQuellenStatistic(true)) UpdateStatistikBranches(kuerzel, *records);
  if (!treffer || kuerzel.IsEmpty()) return;
  std::vector<CComPtr<IZavSuche>> branches;
  {
    std::lock_guard lock(m_Mutex);
    // Read again here, because the update above may have added a branch.
    branches = m_StatistikBranch;
  }
  // The hit goes to the first branch whose sources hold it, and on down its groups.
  for (const CComPtr<IZavSuche>& held : branches) {
    CSucheCore* list = SucheOf(held.get());
    if (!list || !TemplateHolds(list->Suchvorlage(), kuerzel)) continue;
    const LONG index = FindTrefferIndex(treffer);
    CTrefferEntry entry;
    {
      std::lock_guard lock(m_Mutex);
      if (index < 0 || static_cast<std::size_t>(index) >= m_TrefferListe.size()) return;
      entry = m_TrefferListe[static_cast<std::size_t>(index)];
    }
    // Appended before going down, because the next level looks the hit up in its own list.
    list->AppendTreffer(entry, true);
    list->StatistikOnArrival(treffer);
    return;
  }
}
