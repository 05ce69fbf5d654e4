// The one road by which hit data enters a result list: the block of hits
// around an index, narrowed to the hits not loaded yet, fetched with
// r_GetTreffer on the client that suits the calling thread, copied out of
// the reply before the client is let go, and stored into hit objects. After
// a failed block a list fetches one hit at a time for good.
#include "middleware/results/Suche.h"

#include "middleware/connection/Connection.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/search/HeldClient.h"
#include "middleware/search/SearchSessionHost.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

constexpr DWORD kTrefferLockMs = 6000;
constexpr ULONG kDefaultBlock = 35;
constexpr ULONG kMaxBlock = 1000; // what the server answers in one call at most
constexpr int kStaleReloads = 3;

// The records of a reply, per hit index: the hit's record, then its variants'.
std::vector<TrefferRecords> RecordsOf(const zav::wire::_CTrefferListe* hits) {
  std::vector<TrefferRecords> records;
  for (const auto* hit = hits; hit; hit = hit->pNext) {
    TrefferRecords& variants = records.emplace_back();
    variants.push_back(TrefferRecordFromWire(*hit));
    for (const auto* variant = hit->pChild; variant; variant = variant->pNext)
      variants.push_back(TrefferRecordFromWire(*variant));
  }
  return records;
}

// The connection's hit-loading lock for one pass; a wait that runs out goes
// on without it (the list's own locks keep its hit list whole).
class CTrefferLock {
 public:
  explicit CTrefferLock(CConnection* connection)
      : m_Connection(connection), m_Locked(connection && connection->m_SemLoadTreffer.Lock(kTrefferLockMs)) {}
  ~CTrefferLock() {
    if (m_Locked) m_Connection->m_SemLoadTreffer.Unlock();
  }
  CTrefferLock(const CTrefferLock&) = delete;
  CTrefferLock& operator=(const CTrefferLock&) = delete;

 private:
  CConnection* m_Connection;
  bool m_Locked;
};

} // namespace

bool CSucheCore::GetTrefferBlock(ULONG index, ULONG& first, ULONG& last) {
  CComPtr<IUnknown> keep; // the loading thread asks too: the connection may go meanwhile
  CConnection* connection = PinnedConnection(keep);
  if (!connection) return false;
  const LONG setting = connection->m_TrefferProBlock;
  // The server's setting may say 0 or a number the server never answers in one call.
  const ULONG b = setting < 1 ? kDefaultBlock : std::min<ULONG>(static_cast<ULONG>(setting), kMaxBlock);
  EnsureTrefferList();
  ULONG n = 0;
  {
    std::lock_guard lock(m_Mutex);
    n = static_cast<ULONG>(m_TrefferListe.size());
  }
  if (index == n) {
    last = n;
    first = n > b ? n - b : 0;
    return true;
  }
  first = index / b * b;
  last = first + b - 1;
  if (n > 0 && last >= n) last = n - 1;
  if (last < first) last = first; // an index beyond the list: its own block
  return true;
}

HRESULT CSucheCore::GetTreffer(ULONG index, bool load) {
  bool parallel = false;
  {
    std::lock_guard lock(m_Mutex);
    parallel = m_ParallelMode != 0;
  }
  return LoadTreffer(index, load, parallel);
}

HRESULT CSucheCore::LoadTreffer(ULONG index, bool load, bool parallel) {
  const HRESULT result = LoadTrefferPasses(index, load, parallel);
  std::vector<CTrefferEntry> far;
  {
    // Under the change lock: a fill of the same entries is not half done.
    std::lock_guard change(m_ChangeMutex);
    std::lock_guard lock(m_Mutex);
    far = TakeFarTreffer(index);
    m_AskedLately[m_AskedNext++ % m_AskedLately.size()] = index;
  }
  LetGo(far);
  return result;
}

std::vector<CTrefferEntry> CSucheCore::TakeFarTreffer(ULONG center) {
  std::vector<CTrefferEntry> far;
  // The read-state children share their parent's hits, entry by entry.
  if (m_KeptTreffer == 0 || m_ForeignTreffer || m_SplitBy != SSBTNone || m_pSplitByParent) return far;
  const auto kept = static_cast<LONG>(std::min<std::size_t>(m_KeptTreffer, 0x3FFFFFFF));
  if (m_TrefferGefuellt <= std::max(m_TrimAbove, kept + kept / 4)) return far;
  const std::size_t half = static_cast<std::size_t>(kept) / 2;
  const std::size_t low = center > half ? center - half : 0;
  const std::size_t high = std::size_t{center} + half;
  // The hits other loads asked for lately stay too: their callers read them
  // right after their load, which this trim may fall between.
  auto askedLately = [this](std::size_t i) {
    for (const ULONG asked : m_AskedLately)
      if (asked != kNoneAsked && i + kAskedRadius >= asked && i <= std::size_t{asked} + kAskedRadius) return true;
    return false;
  };
  auto alone = [](IListTreffer* hit) {
    if (!hit || !hit->IsLoaded()) return false;
    IZavTreffer* face = hit->Treffer();
    face->AddRef();
    return face->Release() == 1; // the list's own reference only
  };
  for (std::size_t i = 0; i < m_TrefferListe.size(); ++i) {
    if (i >= low && i <= high) {
      i = high;
      continue;
    }
    CTrefferEntry& entry = m_TrefferListe[i];
    if (!entry.First() || askedLately(i)) continue;
    bool free = true;
    for (std::size_t slot = 0; free && slot < entry.Size(); ++slot) free = alone(entry.At(slot));
    if (!free) continue;
    far.push_back(std::exchange(entry, CTrefferEntry()));
    // Entries past the count (hits met before their arrival) were not counted.
    if (m_TrefferGefuellt > 0 && (m_TrefferAnzahl < 0 || static_cast<LONG>(i) < m_TrefferAnzahl)) --m_TrefferGefuellt;
  }
  // What could not go (held elsewhere) does not make every next load scan.
  m_TrimAbove = std::max(m_TrefferGefuellt, kept) + kept / 4;
  if (!far.empty()) ++m_DroppedTreffer;
  return far;
}

HRESULT CSucheCore::LoadTrefferPasses(ULONG index, bool load, bool parallel) {
  // A block that hits taken out meanwhile made stale stored nothing: it is
  // formed and asked for again, a few times (the user may go on taking hits out).
  int staleReloads = kStaleReloads;
  for (int pass = 0; pass < 2; ++pass) {
    // A worker's load may outlast the program's hold of the connection (a
    // sign-out or the end while the block is on its way): the pass holds
    // it, so the connection goes after the pass, never under it.
    CComPtr<IUnknown> keep;
    CConnection* connection = PinnedConnection(keep);
    EnsureTrefferList();
    // Taken before the block is formed: a removal from here on makes the
    // block's indexes stale, and the fill then stores nothing.
    ULONG generation = 0;
    {
      std::lock_guard lock(m_Mutex);
      generation = m_Generation;
    }
    ULONG from = 0, to = 0;
    if (!connection || !GetTrefferBlock(index, from, to)) return E_FAIL;
    const CTrefferLock hold(connection);

    {
      std::lock_guard lock(m_Mutex);
      const std::size_t size = m_TrefferListe.size();
      auto loaded = [&](ULONG i) {
        IListTreffer* hit = i < size ? m_TrefferListe[i].First() : nullptr;
        return hit && hit->IsLoaded();
      };
      if (m_FetchSingleTreffer) {
        from = to = index;
      } else {
        while (from <= to && loaded(from)) ++from;
        if (to < size)
          while (to > from && loaded(to)) --to;
      }
    }
    if (from > to) return S_OK;

    bool retry = false;
    bool stale = false;
    HRESULT result = S_OK;
    bool begun = false;
    try {
      if (!connection) throw pre_exception();
      if (!parallel) {
        connection->BeginOperation(false);
        begun = true;
      }
      std::vector<TrefferRecords> records;
      CString errorText;
      if (load) {
        const Binding binding = CurrentBinding();
        if (!binding.host) throw pre_exception();
        ITemplateHost& templates = binding.host->Templates();
        const USHORT rechercheId = binding.rechercheId;
        const bool onPoller = GetCurrentThreadId() == connection->m_PollerThreadId.load();
        const char16_t* label = onPoller ? u" [Poller]" : parallel ? u" [Parallel]" : u"";
        InitAblage();
        connection->m_Log.AlarmLog(u"Suche %d Hole Treffer %ld bis %ld", int(rechercheId), long(from), long(to));
        VorschauType vorschau = TitleOnly;
        {
          std::lock_guard lock(m_Mutex);
          vorschau = m_WantVorschau;
        }
        HeldClient held = onPoller   ? HoldResearchClient(*binding.host, CConnection::kPollerClient, RpcClientPoller)
                          : parallel ? HoldResearchClient(*binding.host, 5, RpcClientParallel,
                                                          CConnection::kParallelOpen)
                                     : HoldMainClient(templates);
        const CString start = CString::Formatted(u"r_GetTreffer %s 0x%x", label,
                                                 unsigned(reinterpret_cast<std::uintptr_t>(held.client)));
        held.target.startText = start.c_str();
        held.target.endText = start.c_str();
        const TemplateSession session = templates.Session();
        const auto [rc, status] = CallHeld(std::move(held), [&](const auto& target, auto* client, auto** error) {
          zav::wire::_CTrefferListe* hits = nullptr;
          const int called = zav::trace::Traced_r_GetTreffer(
              target, client, session.sessionId, rechercheId, static_cast<DWORD>(from), static_cast<DWORD>(to),
              vorschau != TitleOnly, vorschau == TrefferUmgebung, u"", u"", 0, 1, &hits, error);
          // Copied while the client is held: its reply is gone with its next call.
          if (called == 0) records = RecordsOf(hits);
          return called;
        });
        std::function<void()> answered;
        {
          std::lock_guard lock(m_Mutex);
          answered = m_BlockAnswered;
        }
        if (answered) answered();
        const bool failed = rc != 0 || status.missing || status.code != 0;
        if (failed && SessionEnded()) {
          // The list's sign-in has ended since: its server search went with
          // it, and its failure says nothing of the session signed in now.
          connection->m_Log.Log(u"zavnet: hits of a search of an ended session not loaded (%d, %d)", rc,
                                int(status.code));
          records.clear();
          retry = false;
          if (begun) connection->EndOperation();
          return S_OK;
        }
        if (connection->CheckError(rc, &status, 391, true, None, parallel ? FALSE : TRUE, 0, TRUE)) {
          connection->m_Log.AlarmLog(u"Suche %d Treffer %ld bis %ld geholt", int(rechercheId), long(from), long(to));
        } else {
          std::lock_guard lock(m_Mutex);
          retry = !m_FetchSingleTreffer;
          if (!status.missing) errorText = status.text;
          m_FetchSingleTreffer = true;
          records.clear();
        }
      }
      // A block the list's changes made stale stored nothing: it is formed
      // again below (a hit that moved asks again under its new index).
      if (!retry && !FillTreffer(std::move(records), from, to, load, static_cast<LONG>(index), errorText, generation))
        stale = true;
    } catch (const pre_exception&) {
      result = E_FAIL;
    } catch (const rpc_exception&) {
      std::lock_guard lock(m_Mutex);
      m_FetchSingleTreffer = true;
    }
    if (begun) connection->EndOperation();
    if (stale) {
      if (staleReloads-- == 0) return E_FAIL;
      {
        // The removals may have put the index at or past the end: nothing is
        // there to load now, and a block for it would lengthen the list.
        std::lock_guard lock(m_Mutex);
        if (index >= m_TrefferListe.size()) return E_FAIL;
      }
      --pass; // the same pass again, for the list as it is now
      continue;
    }
    if (!retry || result != S_OK) return result;
  }
  return S_OK;
}

bool CSucheCore::FillTreffer(std::vector<TrefferRecords>&& records, ULONG first, ULONG last, bool apply,
                             LONG requested, const CString& errorText, ULONG generation) {
  std::lock_guard change(m_ChangeMutex);
  bool single = false;
  LONG count = -1;
  {
    std::lock_guard lock(m_Mutex);
    // Hits went out of the list (or it was sized anew) while the block was
    // on its way: its indexes no longer name these records' places.
    if (generation != m_Generation) return false;
    single = m_FetchSingleTreffer;
    count = m_TrefferAnzahl;
  }
  // Records past the end of the list (a block asked for the index one past
  // it) are appended as entries, the count staying as it is: they are hits
  // the server has and has not announced yet, and the arrival that announces
  // them takes them as they are (counting them filled then). Arrivals and
  // removals change the count under m_ChangeMutex, held here.
  auto counted = [count](LONG h) { return count < 0 || h < count; };
  auto make = [&]() -> TrefferPtr {
    IListTreffer* made = NewListTreffer();
    if (!made) ReportString(326, StopOp); // raises stop_exception
    return TrefferPtr::Adopt(made);
  };
  if (records.empty()) {
    // A hit that could not be fetched alone gets a placeholder titled with
    // the server's error text, so that it is not asked for again and again.
    if (!single || requested < 0 || first != last) return true;
    {
      // Only at an index the list holds, or the one right past it.
      std::lock_guard lock(m_Mutex);
      if (static_cast<std::size_t>(requested) > m_TrefferListe.size()) return true;
    }
    TrefferPtr hit = make();
    if (!hit) return true;
    hit->Init(requested, this, true, errorText);
    std::lock_guard lock(m_Mutex);
    StoreTreffer(requested, hit.get(), false);
    return true;
  }
  // Read once for the block; each record is handed over to its hit.
  const TrefferFillSettings settings = TrefferFillSettings::Read();
  ULONG i = first;
  for (TrefferRecords& variants : records) {
    // More records than the block asked for are a server's fault: not taken.
    if (i > last || i > 0x7FFFFFFEu) break;
    const auto h = static_cast<LONG>(i++);
    for (TrefferRecord& record : variants) {
      const CString name = record.mutationNames.empty() ? CString() : record.mutationNames.front();
      if (TrefferPtr found = FindTreffer(h, name)) {
        if (apply) found->Fill(std::move(record), settings);
        continue;
      }
      // A new hit is bound and filled before anyone can see it.
      TrefferPtr hit = make();
      if (!hit) return true;
      hit->Init(h, this, false, CString());
      if (apply) hit->Fill(std::move(record), settings);
      std::lock_guard lock(m_Mutex);
      StoreTreffer(h, hit.get(), counted(h));
    }
  }
  return true;
}

void CSucheCore::StoreTreffer(LONG h, IListTreffer* hit, bool counts) {
  const auto at = static_cast<std::size_t>(h);
  // Entries between the end and a later index stay empty.
  if (at >= m_TrefferListe.size()) m_TrefferListe.resize(at + 1);
  CTrefferEntry& entry = m_TrefferListe[at];
  const bool wasEmpty = !entry.First();
  entry.Place(hit);
  // An index counts once, when its first variant arrives.
  if (counts && wasEmpty) ++m_TrefferGefuellt;
}
