// The time distribution of a result list: slices per interval fetched once
// and kept until new hits arrive, and the child list of a run of slices,
// a search of its own over that stretch of time.
#include "middleware/results/Suche.h"

#include "middleware/connection/Connection.h"
#include "middleware/query/Suchzeit.h"
#include "middleware/results/DerivedTemplate.h"
#include "middleware/results/SessionClones.h"
#include "middleware/results/TimeSliceRecords.h"
#include "middleware/search/HeldClient.h"
#include "middleware/search/RechercheRuns.h"
#include "middleware/search/SearchSessionHost.h"
#include "middleware/templates/CallArena.h"
#include "middleware/templates/SearchTimeWire.h"

namespace {

// The number 1413: an index beyond the slices, a success code for COM callers.
constexpr HRESULT kBeyondSlices = 1413;

} // namespace

// Turns the records left in m_PendingClusterSlices into slices at the first read that needs them.
// They are taken out under the lock and converted outside it, so a second call finds none and
// returns at once. After a failed conversion the records are gone and the map keeps what it had.
void CSucheCore::BuildPendingClusterSlices() {
  TimeSliceRecords records;
  TimeInterval interval = Jahr;
  {
    std::lock_guard lock(m_Mutex);
    if (!m_PendingClusterSlices) return;
    records = std::move(m_PendingClusterSlices);
    // Moving out need not leave the member empty, and the test above goes by whether it holds
    // something.
    m_PendingClusterSlices.reset();
    interval = m_PendingClusterInterval;
  }
  const CComPtr<IZavSuchzeit> end = SlicesEnd(Suchvorlage());
  TimeSliceVector slices;
  if (!zavnet::SlicesOf(records, interval, dynamic_cast<CSuchzeit*>(end.get()), slices)) {
    ReportAndGoOn(325);
    return;
  }
  std::lock_guard lock(m_Mutex);
  m_TimeSlice[interval] = std::move(slices);
}

// realTotalNumber receives the number of slices, not of hits. An alarm list gives StopOp in retVal
// with S_OK. Otherwise retVal stays None, so a count of 0 can also mean that the fetch brought
// nothing.
HRESULT CSucheCore::FetchTimeDistribution(TimeInterval desiredIntervall, ULONG* realTotalNumber, ErrorLevel* retVal) {
  if (!realTotalNumber || !retVal) return E_POINTER;
  *realTotalNumber = 0;
  *retVal = None;
  return zav::com::Guard([&]() -> HRESULT {
    BuildPendingClusterSlices();
    {
      std::lock_guard lock(m_Mutex);
      if (m_Suchtyp == SuchType::Alarms) {
        *retVal = StopOp;
        return S_OK;
      }
    }
    EnsureServerRecherche();
    bool cached = false;
    {
      std::lock_guard lock(m_Mutex);
      // New hits since the last fetch: every interval is fetched again.
      if (m_TimeSlicesStale) {
        m_TimeSlicesStale = false;
        m_TimeSlice.clear();
      }
      // Set before the fetch: get_m_NrOfTimeSlices, get_m_TimeSlice and SelectRange go by this
      // interval, also when the fetch then fails. An entry without slices counts as cached too.
      m_TimeSliceInterval = desiredIntervall;
      cached = m_TimeSlice.count(desiredIntervall) != 0;
    }
    if (!cached) {
      const HRESULT hr = GetTimeSlices(desiredIntervall);
      if (FAILED(hr)) return hr;
    }
    std::lock_guard lock(m_Mutex);
    // Looked up again because GetTimeSlices can return S_OK without having stored anything.
    const auto it = m_TimeSlice.find(desiredIntervall);
    if (it != m_TimeSlice.end()) *realTotalNumber = static_cast<ULONG>(it->second.size());
    return S_OK;
  });
}

// Fetches one interval and replaces its entry in m_TimeSlice. S_OK does not prove that slices were
// stored: a refused call and a caught rpc_exception end that way too, so callers look into the
// map. A missing host or a pre_exception gives E_FAIL.
HRESULT CSucheCore::GetTimeSlices(TimeInterval interval) {
  CString keyword = TimeIntervalToText(interval);
  EnsureServerRecherche();
  const Binding binding = CurrentBinding();
  if (!binding.host) return E_FAIL;
  CConnection& connection = binding.host->Connection();
  ITemplateHost& templates = binding.host->Templates();
  try {
    const COperationScope operation(connection);
    const USHORT rechercheId = GetRechercheId();
    // Has to come before the call, which sends the keyword. The slices are kept under the interval
    // asked for.
    AdjustTimeSliceInterval(keyword);
    InitAblage();
    const TemplateSession call = templates.Session();
    TimeSliceRecords records;
    const auto [rc, status] = CallHeld(HoldMainClient(templates), [&](const auto& target, auto* client, auto** error) {
      zav::wire::_CTrefferTimeSlices* slices = nullptr;
      const int called =
          zav::trace::Traced_r_GetTimeSlices(target, client, call.sessionId, rechercheId, keyword.c_str(), &slices, error);
      // Copied inside the callback, so nothing after it depends on the wire list.
      records = zavnet::CopySlices(slices);
      return called;
    });
    if (!templates.CheckError(rc, status, 371, None)) return S_OK;
    const CComPtr<IZavSuchzeit> end = SlicesEnd(Suchvorlage());
    TimeSliceVector slices;
    if (!zavnet::SlicesOf(records, interval, dynamic_cast<CSuchzeit*>(end.get()), slices)) {
      ReportString(325, StopOp);
      return S_OK;
    }
    std::lock_guard lock(m_Mutex);
    m_TimeSlice[interval] = std::move(slices);
  } catch (const pre_exception&) {
    return E_FAIL;
  } catch (const rpc_exception&) {
    // Reported by the connection; nothing is stored.
  }
  return S_OK;
}

// Picks the later of the template's end and a valid period end: with 12:00 in the template and a
// period end of 12:05 the result is 12:05. Without a template the period's end is given as it
// stands; a template without an end gives null.
CComPtr<IZavSuchzeit> CSucheCore::SlicesEnd(IZavSuchvorlage* vorlage) {
  CComPtr<IZavSuchzeit> periodEnd;
  bool periodValid = false;
  {
    std::lock_guard lock(m_Mutex);
    periodEnd = m_TrefferPeriodeBis;
    periodValid = m_TrefferPeriodeValid;
  }
  if (!vorlage) return periodEnd;
  CComPtr<IZavSuchzeit> end;
  vorlage->get_m_SuchzeitBis(&end);
  if (end && periodValid && periodEnd) {
    LONG later = 0;
    periodEnd->Compare(end, &later);
    if (later > 0) end = periodEnd;
  }
  return end;
}

// Changes the keyword just when the template's start has the code BEGIN and its date is today's. A
// step that fails returns with the keyword as it was.
void CSucheCore::AdjustTimeSliceInterval(CString& keyword) {
  CComPtr<IZavSuchvorlage> vorlage = Suchvorlage();
  if (!vorlage) return;
  CComPtr<IZavSuchzeit> start;
  if (FAILED(vorlage->get_m_SuchzeitVon(&start)) || !start) return;
  auto* time = dynamic_cast<CSuchzeit*>(start.get());
  if (!time || time->Kuerzel() != u"BEGIN") return;
  CComPtr<CComObject<CSuchzeit>> today;
  if (FAILED(zav::com::MakeObject<CSuchzeit>(today))) return;
  CComBSTR heute(u"HEUTE");
  today->InitRelativ(heute);
  // "From the beginning" set today: a distribution over all years.
  if (time->GetDatumText() == today->GetResolvedDatumText()) keyword = u"JAHR";
}

// Counts the slices of the interval chosen last and does not ask the server. 0 can mean no slices
// or none fetched yet, so FetchTimeDistribution comes first.
HRESULT CSucheCore::get_m_NrOfTimeSlices(ULONG* anzahl) {
  if (!anzahl) return E_POINTER;
  zav::com::Guard([&]() -> HRESULT {
    BuildPendingClusterSlices();
    return S_OK;
  });
  std::lock_guard lock(m_Mutex);
  const auto it = m_TimeSlice.find(m_TimeSliceInterval);
  *anzahl = it == m_TimeSlice.end() ? 0 : static_cast<ULONG>(it->second.size());
  return S_OK;
}

// There are two answers for no slice: kBeyondSlices when the interval has no entry, E_FAIL for an
// index outside it. The first passes SUCCEEDED, so a caller has to test the pointer as well.
HRESULT CSucheCore::get_m_TimeSlice(ULONG index, IZavTimeSlice** val) {
  if (!val) return E_POINTER;
  *val = nullptr;
  zav::com::Guard([&]() -> HRESULT {
    BuildPendingClusterSlices();
    return S_OK;
  });
  std::lock_guard lock(m_Mutex);
  const auto it = m_TimeSlice.find(m_TimeSliceInterval);
  if (it == m_TimeSlice.end()) return kBeyondSlices;
  // An index above 2147483647 becomes negative here: 4294967295 turns into -1 and is refused.
  const auto signedIndex = static_cast<LONG>(index);
  if (signedIndex < 0 || static_cast<std::size_t>(signedIndex) >= it->second.size()) return E_FAIL;
  *val = it->second[static_cast<std::size_t>(signedIndex)].get();
  (*val)->AddRef();
  return S_OK;
}

HRESULT CSucheCore::get_m_ParentTimeDistribution(IZavSuche** val) {
  if (!val) return E_POINTER;
  std::lock_guard lock(m_Mutex);
  m_ParentTimeDistribution.CopyTo(val);
  return S_OK;
}

// A null list with S_OK means there was nothing to select from, such as no session, an alarm list
// or no entry for the interval. The two times are read under the lock, and the server is asked
// after it has ended.
HRESULT CSucheCore::SelectRange(LONG von, LONG bis, IZavSuche** val) {
  if (!val) return E_POINTER;
  *val = nullptr;
  return zav::com::Guard([&]() -> HRESULT {
    BuildPendingClusterSlices();
    TimeInterval interval = Jahr;
    bool cached = false;
    {
      std::lock_guard lock(m_Mutex);
      if (!m_pSession || m_Suchtyp == SuchType::Alarms) return S_OK;
      interval = m_TimeSliceInterval;
      cached = m_TimeSlice.count(interval) != 0;
    }
    // The result is not needed: the lookup below shows whether slices came.
    if (!cached) GetTimeSlices(interval);
    CComPtr<IZavSuchzeit> start, end;
    {
      std::lock_guard lock(m_Mutex);
      const auto it = m_TimeSlice.find(interval);
      if (it == m_TimeSlice.end()) return S_OK;
      const auto n = static_cast<LONG>(it->second.size());
      // An entry without slices has no first or last slice to stand in for a negative index.
      if (n == 0 || von >= n || bis >= n) return kBeyondSlices;
      // Negative bounds stand for the ends. With 12 slices, -1 and -1 select 0 to 11, and 3 and -1
      // select 3 to 11; a bound of 12 has been refused above.
      const auto first = static_cast<std::size_t>(von < 0 ? 0 : von);
      const auto last = static_cast<std::size_t>(bis < 0 ? n - 1 : bis);
      it->second[first]->get_m_BeginnZeit(&start);
      it->second[last]->get_m_EndZeit(&end);
    }
    *val = CreateSuchzeitSuche(start, end).Detach();
    return S_OK;
  });
}

// Has the server derive a new search for the range, then builds three pieces around its id: a
// clone of the session, a template with the range, and a child list bound to both. Gives null when
// a piece cannot be had or an rpc_exception is caught.
CComPtr<IZavSuche> CSucheCore::CreateSuchzeitSuche(IZavSuchzeit* von, IZavSuchzeit* bis) {
  CComPtr<IZavSuchvorlage> parentVorlage = Suchvorlage();
  const Binding binding = CurrentBinding();
  auto* session = dynamic_cast<CRechercheCore*>(binding.session);
  if (!parentVorlage || !session || !binding.host) return nullptr;
  CConnection& connection = binding.host->Connection();
  ITemplateHost& templates = binding.host->Templates();
  try {
    const COperationScope operation(connection);
    // The wire range is built with this arena, so the arena has to outlive the server call.
    CCallArena arena;
    zav::wire::_CSuchzeit* range = nullptr;
    auto* from = dynamic_cast<CSuchzeit*>(von);
    auto* to = dynamic_cast<CSuchzeit*>(bis);
    if (!SuchzeitRangeToWire(from, to, &range, arena) || !range) throw pre_exception();
    const USHORT rechercheId = GetRechercheId();
    InitAblage();
    const TemplateSession call = templates.Session();
    WORD newId = 0;
    DWORD count = 0;
    const auto [rc, status] = CallHeld(HoldMainClient(templates), [&](const auto& target, auto* client, auto** error) {
      zav::wire::_CSuchzeit* period = nullptr;
      return zav::trace::Traced_r_CreateRechercheSuchzeit(target, client, call.sessionId, rechercheId, range, &newId,
                                                          &count, &period, error);
    });
    if (!templates.CheckError(rc, status, 372, None)) return nullptr;
    CComPtr<IZavRecherche> held;
    CRechercheCore* clone = zavnet::SameKindClone(*session, newId, held);
    if (!clone) {
      ReportString(318, StopOp); // raises
      return nullptr;
    }
    // A session that has a parent passes the new clone on to it, so the clone becomes a sibling
    // and not a child. Selecting a range within a range thus adds no further level.
    CRechercheCore& owner = session->m_pParent ? *session->m_pParent : *session;
    clone->SetParentRecherche(&owner);
    CComPtr<IZavSuchvorlage> vorlage = zavnet::DerivedTemplate(parentVorlage, false);
    if (!vorlage) {
      ReportString(330, StopOp); // raises
      return nullptr;
    }
    // The stretch of time as absolute times, whatever keywords the parent's template had.
    LONG y = 0, mo = 0, d = 0, h = 0, mi = 0;
    // Carries year to minute over by value. If no object can be made, the template keeps the time
    // it was derived with.
    auto absolute = [&](IZavSuchzeit* source) -> CComPtr<IZavSuchzeit> {
      CComPtr<CComObject<CSuchzeit>> time;
      if (FAILED(zav::com::MakeObject<CSuchzeit>(time))) return nullptr;
      source->get_m_Jahr(&y);
      source->get_m_Monat(&mo);
      source->get_m_Tag(&d);
      source->get_m_Stunde(&h);
      source->get_m_Minute(&mi);
      time->Init(y, mo, d, h, mi);
      return CComPtr<IZavSuchzeit>(time.get());
    };
    if (CComPtr<IZavSuchzeit> t = absolute(von)) vorlage->putref_m_SuchzeitVon(t);
    if (CComPtr<IZavSuchzeit> t = absolute(bis)) vorlage->putref_m_SuchzeitBis(t);
    CComPtr<IZavSuche> childRef;
    CSucheCore* child = NewChild();
    childRef.Attach(child);
    if (!child) return nullptr;
    CopySettingsTo(*child);
    VorschauType vorschau = Vorschau();
    SortCriteria sort = Sort();
    {
      std::lock_guard lock(child->m_Mutex);
      // The child counts as neither counted nor created until Init below receives the server's
      // count, capped at 2147483647 to fit a LONG.
      child->m_TrefferAnzahl = -1;
      child->m_TrefferListeAngelegt = false;
      child->m_ParentTimeDistribution = this;
    }
    clone->AdoptResult(*child);
    child->Init(clone, vorlage, static_cast<LONG>(std::min<DWORD>(count, 0x7FFFFFFF)), vorschau, sort);
    {
      // Described and of the kind of its parent, also where the template's term would name it.
      std::lock_guard lock(child->m_Mutex);
      // The child's lock is taken before the parent's. Code that needs both has to keep this
      // order, or two threads could wait for each other.
      std::lock_guard parentLock(m_Mutex);
      child->m_Description = m_Description;
      child->m_Suchtyp = m_Suchtyp;
      // The clone's main search: it unlinks itself from the clone when it goes.
      child->m_MainSearch = true;
    }
    // Comes last, so the returns above do not leave a half-built clone in the owner's list.
    owner.AdoptIntoList(*clone);
    return childRef;
  } catch (const rpc_exception&) {
    return nullptr;
  }
}
