// Reading a result list's hits: the counts, the hit at an index or of a
// variant name (loaded with its block when it is not yet), whether a hit is
// loaded, and the ways to find a hit in the list.
#include "middleware/results/Suche.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/Connection.h"
#include "middleware/results/TrefferLoader.h"
#include "middleware/search/SearchSessionHost.h"

namespace {

constexpr int kDroppedReloads = 3;

// A counted hit handed to the caller.
HRESULT HandOut(IListTreffer* hit, IZavTreffer** out) {
  *out = hit ? hit->Treffer() : nullptr;
  if (*out) (*out)->AddRef();
  return S_OK;
}

} // namespace

HRESULT CSucheCore::get_m_NrOfTreffer(LONG* count) {
  if (!count) return E_POINTER;
  return zav::com::Guard([&] {
    if (HitCount() == 0) EnsureTrefferList();
    *count = HitCount();
    return S_OK;
  });
}

HRESULT CSucheCore::get_m_NrOfTrefferNotInitialised(LONG* count) {
  if (!count) return E_POINTER;
  return zav::com::Guard([&] {
    InitAblage();
    if (HitCount() == 0) EnsureTrefferList();
    std::lock_guard lock(m_Mutex);
    *count = m_TrefferAnzahl - m_TrefferGefuellt;
    return S_OK;
  });
}

HRESULT CSucheCore::get_m_NrOfMutations(LONG index, LONG* count) {
  if (!count) return E_POINTER;
  if (index < 0) return E_FAIL;
  return zav::com::Guard([&]() -> HRESULT {
    EnsureTrefferList();
    std::size_t size = 0;
    {
      std::lock_guard lock(m_Mutex);
      size = m_TrefferListe.size();
      if (static_cast<std::size_t>(index) < size) {
        *count = static_cast<LONG>(m_TrefferListe[static_cast<std::size_t>(index)].Size());
        return S_OK;
      }
    }
    if (CConnection* connection = Connection())
      connection->m_Log.Log(u"Error: Get Treffer mit index %d, nur %d Treffer vorhanden", index, static_cast<int>(size));
    return E_FAIL;
  });
}

HRESULT CSucheCore::get_m_Treffer(LONG index, LONG indexMutation, IZavTreffer** treffer) {
  if (!treffer) return E_POINTER;
  *treffer = nullptr;
  if (index < 0) return E_FAIL;
  return zav::com::Guard([&]() -> HRESULT {
    EnsureTrefferList();
    auto slotOf = [&](std::size_t& size, std::size_t& slots) -> TrefferPtr {
      std::lock_guard lock(m_Mutex);
      size = m_TrefferListe.size();
      slots = 0;
      if (static_cast<std::size_t>(index) >= size) return {};
      const CTrefferEntry& entry = m_TrefferListe[static_cast<std::size_t>(index)];
      slots = entry.Size();
      return TrefferPtr(entry.At(static_cast<std::size_t>(indexMutation < 0 ? 0 : indexMutation)));
    };
    std::size_t size = 0, slots = 0;
    TrefferPtr hit = slotOf(size, slots);
    if (static_cast<std::size_t>(index) >= size) {
      if (CConnection* connection = Connection())
        connection->m_Log.Log(u"Error: Get Treffer mit index %d, nur %d Treffer vorhanden", index,
                              static_cast<int>(size));
      return E_FAIL;
    }
    if (indexMutation < 0 || static_cast<std::size_t>(indexMutation) >= slots) return E_FAIL;
    if (!hit) {
      // A connection marked for repair loads nothing: its session is gone.
      ISearchSessionHost* host = nullptr;
      {
        std::lock_guard lock(m_Mutex);
        host = m_pHost;
      }
      if (host && host->RepairPending()) return S_OK;
      // A load for another part of the list may let this hit go again
      // before it is read: it is loaded once more then, a few times.
      for (int tries = 0; !hit && tries < kDroppedReloads; ++tries) {
        const ULONG dropped = DroppedTreffer();
        GetTreffer(static_cast<ULONG>(index), true);
        hit = slotOf(size, slots);
        if (DroppedTreffer() == dropped) break;
      }
    }
    return HandOut(hit.get(), treffer);
  });
}

HRESULT CSucheCore::get_m_TrefferMutation(LONG index, BSTR mutationsName, IZavTreffer** treffer) {
  if (!treffer) return E_POINTER;
  *treffer = nullptr;
  if (index < 0) return E_FAIL;
  return zav::com::Guard([&]() -> HRESULT {
    EnsureTrefferList();
    std::size_t size = 0;
    {
      std::lock_guard lock(m_Mutex);
      size = m_TrefferListe.size();
    }
    if (static_cast<std::size_t>(index) >= size) {
      if (CConnection* connection = Connection())
        connection->m_Log.Log(u"Error: Get Treffer mit index %d, nur %d Treffer vorhanden", index,
                              static_cast<int>(size));
      return E_FAIL;
    }
    const CString name = zavnet::View(mutationsName);
    TrefferPtr found = FindTreffer(index, name);
    if (!found) {
      GetTreffer(static_cast<ULONG>(index), true);
      found = FindTreffer(index, name);
    }
    if (!found) return E_FAIL;
    return HandOut(found.get(), treffer);
  });
}

HRESULT CSucheCore::IsTrefferLoaded(LONG index, LONG* loaded) {
  if (!loaded) return E_POINTER;
  std::lock_guard lock(m_Mutex);
  IListTreffer* hit = index >= 0 && static_cast<std::size_t>(index) < m_TrefferListe.size()
                          ? m_TrefferListe[static_cast<std::size_t>(index)].First()
                          : nullptr;
  *loaded = hit && hit->IsLoaded() ? 1 : 0;
  return S_OK;
}

HRESULT CSucheCore::get_m_LoadedTreffer(LONG index, IZavTreffer** treffer) {
  if (!treffer) return E_POINTER;
  *treffer = nullptr;
  std::lock_guard lock(m_Mutex);
  IListTreffer* hit = index >= 0 && static_cast<std::size_t>(index) < m_TrefferListe.size()
                          ? m_TrefferListe[static_cast<std::size_t>(index)].First()
                          : nullptr;
  if (!hit || !hit->IsLoaded()) return S_FALSE;
  // Counted under the lock: the list cannot let it go meanwhile.
  return HandOut(hit, treffer);
}

HRESULT CSucheCore::LoadTrefferBlock(LONG index, IZavTrefferLoadSink* sink) {
  if (!sink) return E_POINTER;
  if (index < 0) return E_INVALIDARG;
  return zav::com::Guard([&] {
    std::lock_guard lock(m_Mutex);
    if (!m_Loader) m_Loader = std::make_unique<CTrefferBlockLoader>();
    m_Loader->Request(this, index, sink);
    return S_OK;
  });
}

CComPtr<IZavTreffer> CSucheCore::TrefferAt(LONG index) {
  CComPtr<IZavTreffer> hit;
  if (FAILED(get_m_Treffer(index, 0, &hit))) return nullptr;
  return hit;
}

HRESULT CSucheCore::IsTrefferInSuche(IZavTreffer* searchTreffer, LONG* val) {
  if (!val || !searchTreffer) return E_POINTER;
  IListTreffer* hit = ListTrefferOf(searchTreffer);
  // By the list that made the hit: one taken out since and still held by
  // the caller belongs to it all the same.
  *val = hit && hit->MadeBy(m_MakerToken) ? 1 : 0;
  return S_OK;
}

HRESULT CSucheCore::FindSameUnikey(IZavTreffer* searchTreffer, LONG bLoadTrefferFirst, IZavTreffer** val) {
  if (!val || !searchTreffer) return E_POINTER;
  *val = nullptr;
  return zav::com::Guard([&]() -> HRESULT {
    CComBSTR key;
    searchTreffer->get_m_UniKey(&key);
    const std::u16string_view wanted = zav::com::BstrView(key);
    // The walk covers the entries the list has: an unsized list finds nothing.
    for (std::size_t i = 0;; ++i) {
      CTrefferEntry entry;
      {
        std::lock_guard lock(m_Mutex);
        if (i >= m_TrefferListe.size()) return S_OK;
        entry = m_TrefferListe[i];
      }
      if (bLoadTrefferFirst && !entry.First()) {
        GetTreffer(static_cast<ULONG>(i), true);
        std::lock_guard lock(m_Mutex);
        if (i < m_TrefferListe.size()) entry = m_TrefferListe[i];
      }
      if (!entry.First()) continue;
      IListTreffer* match = nullptr;
      entry.ForEach([&](IListTreffer* hit) {
        if (match) return;
        CComBSTR other;
        hit->Treffer()->get_m_UniKey(&other);
        if (zav::com::BstrView(other) == wanted) match = hit;
      });
      if (match) return HandOut(match, val);
    }
  });
}

TrefferPtr CSucheCore::FindTreffer(LONG index, const CString& mutation) {
  EnsureTrefferList();
  CTrefferEntry entry;
  {
    std::lock_guard lock(m_Mutex);
    if (index < 0 || static_cast<std::size_t>(index) >= m_TrefferListe.size()) return {};
    entry = m_TrefferListe[static_cast<std::size_t>(index)];
  }
  if (mutation.IsEmpty()) return TrefferPtr(entry.First());
  // The names are asked outside the lock; the hit stays the list's meanwhile
  // (the copy of the entry holds it).
  for (std::size_t slot = 0; slot < entry.Size(); ++slot) {
    IListTreffer* hit = entry.At(slot);
    if (!hit) return {};
    if (hit->HasMutationName(mutation)) return TrefferPtr(hit);
  }
  return {};
}

LONG CSucheCore::FindTrefferIndex(IZavTreffer* treffer) {
  if (!treffer) return -1;
  std::lock_guard lock(m_Mutex);
  for (std::size_t i = 0; i < m_TrefferListe.size(); ++i) {
    bool found = false;
    m_TrefferListe[i].ForEach([&](IListTreffer* hit) { found = found || hit->Treffer() == treffer; });
    if (found) return static_cast<LONG>(i);
  }
  return -1;
}
