// Hits that join a result list after its first fill (the poller's reports
// of a running search, hits added to an open storage folder), their
// announcement, and the announced removal of hits.
#include "middleware/results/Suche.h"

#include "middleware/connection/Connection.h"
#include "middleware/resources/StringTable.h"
#include "middleware/results/SucheSelection.h"

#include <algorithm>

namespace {

constexpr ULONG kDefaultReloadLimit = 60000;

} // namespace

void CSucheCore::NotifyNewTreffer(ULONG first, ULONG last, const CString& filterName, NewTrefferTyp kind) {
  const ULONG count = AddNewTreffer(first, last);
  // Announced also when nothing was taken; sinks run with no lock held.
  RaiseNewTreffer(kind, GetRechercheId(), count, filterName, NextEventId());
}


ULONG CSucheCore::TrefferCount() {
  const LONG count = HitCount();
  return count > 0 ? static_cast<ULONG>(count) : 0;
}

ULONG CSucheCore::AddNewTreffer(ULONG first, ULONG last, IListTreffer* treffer, ULONG* taken) {
  EnsureTrefferList();
  CConnection* connection = Connection();
  // A list without a connection takes no more than one with the default limit would.
  const ULONG limit = connection && connection->m_MaxNachladeTreffer >= 0
                          ? static_cast<ULONG>(connection->m_MaxNachladeTreffer)
                          : kDefaultReloadLimit;
  auto mismatch = [&](ULONG known, ULONG from, ULONG to) {
    if (connection)
      connection->m_Log.TimeStamp(CString::Formatted(zavnet::LoadResString(366), int(known), int(from), int(to)));
  };
  ULONG n = 0, count = 0;
  const ULONG asked = first;
  {
    std::lock_guard change(m_ChangeMutex);
    bool refused = false, moved = false;
    {
      std::lock_guard lock(m_Mutex);
      const std::size_t size = m_TrefferListe.size();
      // Entries past the count are hits a block load met before they were
      // announced: the new hits begin at the count and take them as they are.
      n = static_cast<ULONG>(!treffer && m_TrefferAnzahl >= 0 ? std::min<std::size_t>(size, m_TrefferAnzahl) : size);
      refused = last < first || last < n;
      if (!refused) {
        // Bounded from where the new entries begin, so that the cut never
        // falls before them.
        if (last - n > limit) last = n + limit;
        m_TrefferAnzahl = static_cast<LONG>(std::min<ULONG>(last, 0x7FFFFFFE) + 1);
        // The new entries continue the list without gap or overlap.
        moved = first != n;
        first = n;
        count = last - n + 1;
        if (treffer) {
          m_TrefferListe.emplace_back().Place(treffer);
          m_ForeignTreffer = true; // a hit the caller made or took from another list
          if (treffer->IsLoaded()) ++m_TrefferGefuellt;
        } else {
          const std::size_t ahead = std::min<std::size_t>(m_TrefferListe.size(), std::size_t{last} + 1);
          for (std::size_t i = n; i < ahead; ++i)
            if (m_TrefferListe[i].First()) ++m_TrefferGefuellt;
          if (m_TrefferListe.size() <= last) m_TrefferListe.resize(static_cast<std::size_t>(last) + 1);
        }
        m_TimeSlicesStale = true;
        if (!m_StatistikOnArrival) m_StatistikOutdated = true;
        CaptionStatistikBranch(); // a branch's caption names its new count
      }
    }
    if (refused) {
      mismatch(n, first, last);
      return 0;
    }
    if (moved) mismatch(n, asked, last);
    // Before any of them can be loaded and numbered.
    OnTrefferAdded(first, count);
  }
  if (taken) *taken = first;
  if (!treffer) GetTreffer(last, true);
  std::size_t entries = 0;
  {
    std::lock_guard lock(m_Mutex);
    entries = m_TrefferListe.size();
  }
  if (connection)
    connection->m_Log.AlarmLog(u"Suche %d: AddNewTreffer: Server meldet Meldung von %d bis %d Treffer, Client %ld "
                               u"bekannt. Es wird versucht %d Nachladetreffer zu holen\n",
                               int(GetRechercheId()), int(first), int(last), long(entries), int(count));
  SucheSplitByTyp split = SSBTNone;
  {
    std::lock_guard lock(m_Mutex);
    split = m_SplitBy;
  }
  if (split != SSBTNone)
    for (ULONG i = first; i <= last; ++i) AddTrefferToSplitBySuche(i);
  bool track = false;
  {
    std::lock_guard lock(m_Mutex);
    track = m_StatistikOnArrival && !m_StatistikBranch.empty();
  }
  if (track)
    for (ULONG i = first; i <= last; ++i) {
      if (CComPtr<IZavTreffer> hit = TrefferAt(static_cast<LONG>(i))) StatistikOnArrival(hit);
      else ReportString(324, ShowUser); // told, not a stop: the other new hits still go to their branches
    }
  return count;
}

void CSucheCore::AppendTreffer(const CTrefferEntry& entry, bool announce) {
  {
    std::lock_guard change(m_ChangeMutex);
    std::lock_guard lock(m_Mutex);
    m_TrefferListe.push_back(entry);
    m_ForeignTreffer = true; // the entry's hits are another list's
    if (m_TrefferAnzahl < 0x7FFFFFFF) ++m_TrefferAnzahl;
    CaptionStatistikBranch();
  }
  if (announce) RaiseNewTreffer(NTTNachlader, GetRechercheId(), 1, CString(), NextEventId());
}

void CSucheCore::RemoveTrefferAt(LONG index, bool announce) {
  if (!announce) {
    std::vector<CTrefferEntry> released;
    {
      std::lock_guard change(m_ChangeMutex);
      {
        std::lock_guard lock(m_Mutex);
        if (index < 0 || index >= m_TrefferAnzahl || static_cast<std::size_t>(index) >= m_TrefferListe.size()) return;
        const auto at = m_TrefferListe.begin() + index;
        if (at->First() && m_TrefferGefuellt > 0) --m_TrefferGefuellt;
        released.push_back(std::move(*at));
        m_TrefferListe.erase(at);
        --m_TrefferAnzahl; // the count says what the list holds, announced or not
        ++m_Generation;
      }
      ReindexTreffer();
    }
    LetGo(released);
    return;
  }
  {
    std::lock_guard lock(m_Mutex);
    if (index < 0 || index >= m_TrefferAnzahl) return;
  }
  CComPtr<CComObject<CSucheSelection>> selection;
  if (FAILED(zav::com::MakeObject(selection))) return; // nothing taken out, nothing announced
  selection->FillSingle(index);
  RemoveSelection(selection.get());
  {
    std::lock_guard lock(m_Mutex);
    m_StatistikOutdated = true;
  }
  RaiseRemoveTreffer(GetRechercheId(), selection.get());
}

void CSucheCore::RemoveSelection(const CSucheSelection* selection) {
  if (!selection) return;
  std::vector<CTrefferEntry> released;
  {
    std::lock_guard change(m_ChangeMutex);
    {
      std::lock_guard lock(m_Mutex);
      LONG removed = 0;
      for (const auto& [from, to] : selection->Ranges()) {
        if (to < from) continue;
        m_TrefferAnzahl = std::max<LONG>(0, m_TrefferAnzahl - (to - from + 1));
        const LONG a = from - removed;
        if (a < 0) continue;
        const LONG size = static_cast<LONG>(m_TrefferListe.size());
        if (a >= size) continue; // an unsized list: only the count drops
        // A range that runs past the end takes out what the list holds of it.
        const LONG b = std::min(to - removed, size - 1);
        const auto begin = m_TrefferListe.begin() + a;
        const auto end = m_TrefferListe.begin() + b + 1;
        for (auto it = begin; it != end; ++it) {
          if (it->First() && m_TrefferGefuellt > 0) --m_TrefferGefuellt;
          released.push_back(std::move(*it));
        }
        m_TrefferListe.erase(begin, end);
        removed += b - a + 1;
      }
      ++m_Generation;
    }
    ReindexTreffer();
  }
  // The hits taken out no longer reach the list: their index would name another message now.
  LetGo(released);
}
