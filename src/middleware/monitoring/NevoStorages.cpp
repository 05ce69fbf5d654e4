// The station's storages as monitoring sessions: fetched at the sign-in with
// the three fixed places first (inbox, inbox storage, completed), created,
// deleted and renamed on the server, found by place, name and server id, and
// polled at the server's interval (divided by [NEVO] NEVO_POLLING_DIV).
#include "middleware/monitoring/NevoConnection.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/TracedCall.h"
#include "middleware/monitoring/NevoLocks.h"
#include "middleware/search/RechercheNevo.h"
#include "middleware/search/RechercheRuns.h"
#include "utility/Registry.h"

#include <algorithm>

using zavnet::View;

namespace {

// The list starts with this many slots for the server's fixed kinds, and a slot stays empty when
// the server sends no storage of that kind. The station's own storages therefore start at index 3,
// and the places FixedPlace gives have to stay below it.
constexpr LONG kFixedPlaces = 3;
// Lower bound of the polling interval once it has been divided; an interval used undivided is not
// raised to it.
constexpr LONG kShortestFolderPolling = 5;

// The fixed place of a storage kind, or -1 for a storage of the station's own.
LONG FixedPlace(const CString& kind) {
  if (kind == u"INBOX") return kInbox;
  if (kind == u"INBOXABLAGE") return kInboxAblage;
  if (kind == u"COMPLETE") return kComplete;
  return -1;
}

// Copy of one entry of the server's list, so that the sessions can be built after the call is over
// without touching the wire data again.
struct StorageRecord {
  CString name, kind;
  USHORT rechercheId = 0;
  ULONG anzahl = 0, filterCount = 0;
};

CString Trimmed(BSTR text) {
  CString trimmed = View(text);
  trimmed.Trim();
  return trimmed;
}

// A null node gives null, as does a node of another class, so callers test only the result.
CRechercheNevo* StorageOf(IZavSessionNode* node) { return dynamic_cast<CRechercheNevo*>(node); }

} // namespace

// --- finding the storages ------------------------------------------------------------------

CNevoConnection::HeldStorage CNevoConnection::StorageAt(LONG index) {
  HeldStorage held;
  const std::lock_guard placesHeld(m_PlacesLock);
  // An index outside the list and an empty slot both give an empty result, not an error. The
  // reference is taken while the lock is held, so the storage stays alive for the caller after the
  // lock is gone.
  if (index >= 0 && static_cast<std::size_t>(index) < m_NevoRecherchen.size())
    if ((held.reference = HoldListed(m_NevoRecherchen[static_cast<std::size_t>(index)])))
      held.storage = StorageOf(held.reference.get());
  return held;
}

// Empty slots are passed over, and the search goes on when an entry of that id can no longer be
// held.
CNevoConnection::HeldStorage CNevoConnection::StorageOfId(LONG rechercheId) {
  HeldStorage held;
  const std::lock_guard placesHeld(m_PlacesLock);
  for (const SessionEntry& entry : m_NevoRecherchen)
    if (entry && entry->SessionRechercheId() == rechercheId)
      if ((held.reference = HoldListed(entry))) {
        held.storage = StorageOf(held.reference.get());
        break;
      }
  return held;
}

// Gives a snapshot of held references, so callers can work through the storages without keeping
// m_PlacesLock. Empty slots are left out, so a position in the result is not a place in the list.
std::vector<CNevoConnection::HeldStorage> CNevoConnection::Storages() {
  std::vector<HeldStorage> all;
  const std::lock_guard placesHeld(m_PlacesLock);
  for (const SessionEntry& entry : m_NevoRecherchen) {
    HeldStorage held;
    if ((held.reference = HoldListed(entry))) held.storage = StorageOf(held.reference.get());
    if (held) all.push_back(std::move(held));
  }
  return all;
}

// Counts slots, not storages: fixed places without a storage and the slots of deleted ones are
// included. An index below this count can still lead to no storage.
LONG CNevoConnection::StorageCount() {
  const std::lock_guard placesHeld(m_PlacesLock);
  return static_cast<LONG>(m_NevoRecherchen.size());
}

// --- loading and letting go ------------------------------------------------------------------

void CNevoConnection::LoadNevoAblagen() {
  // Works in three steps: the server's list is copied, the sessions are built without a lock, and
  // the list is then exchanged under both locks. A failed call returns before the exchange, so the
  // storages held so far stay in use.
  std::vector<StorageRecord> records;
  USHORT interval = 0;
  try {
    CallRules rules;
    rules.stringId = 455;
    const bool loaded = TracedCall(*this, Reche(), RpcClientRecherche, rules,
        [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** status) {
          zav::wire::_CNevoAblagenInfo* list = nullptr;
          const int rc = zav::trace::Traced_r_GetNevoAblagen(target, client, m_SessionId, &list, &interval, status);
          auto text = [](const char16_t* t) { return t ? CString(t) : CString(); };
          // The list is walked only after a result of 0; after another result nothing is read from
          // it.
          for (const auto* f = list; rc == 0 && f; f = f->pNext)
            records.push_back({text(f->Name), text(f->AblageTyp), f->RechercheId, f->NrOfTreffer, f->FilterCount});
          return rc;
        });
    if (!loaded) return;
  } catch (const rpc_exception&) {
    return;
  }

  std::vector<CComPtr<CComObject<CRechercheNevo>>> made;
  std::vector<LONG> places;
  for (const StorageRecord& record : records) {
    CComPtr<CComObject<CRechercheNevo>> storage;
    // A storage that cannot be made is reported and left out, and the rest still load.
    if (FAILED(zav::com::MakeObject(storage))) {
      ReportString(430, StopOp);
      continue;
    }
    const LONG place = FixedPlace(record.kind);
    NevoAblageRecord init;
    // The storage gets the address of the list member itself. The code here therefore changes the
    // list's contents but keeps the same vector object for the life of the connection.
    init.ownerList = &m_NevoRecherchen;
    init.rechercheId = record.rechercheId;
    init.name = record.name;
    // The server's count is unsigned, the session's is signed: 3,000,000,000 becomes 2,147,483,647
    // and not a negative number.
    init.anzahl = static_cast<LONG>(std::min<ULONG>(record.anzahl, 0x7FFFFFFF));
    init.filterCount = record.filterCount;
    init.loadUserTasks = m_LoadUserTasks;
    init.host = &m_SessionHost;
    init.ablageTyp = kNevoAblage;
    init.ablageKind = place < 0 ? kOtherAblage : place;
    init.initialised = false;
    storage->Init(init);
    // Both vectors grow together, after the last way to skip a record, so made[i] and places[i]
    // belong to the same storage.
    made.push_back(std::move(storage));
    places.push_back(place);
  }

  std::vector<CComPtr<IZavSessionNode>> old;
  {
    // Where both locks are needed, m_StorageLock is taken before m_PlacesLock, as in the create,
    // delete, rename and release code below. The opposite order in one place could deadlock. Code
    // that only looks something up takes m_PlacesLock alone.
    std::lock_guard order(m_StorageLock);
    const std::lock_guard placesHeld(m_PlacesLock);
    // Takes over the references, so the former sessions live on until they are let go after the
    // locks are released.
    old.swap(m_Held);
    // The fixed slots exist before the first storage is entered. With an INBOX and two storages of
    // its own the station gets five slots: two of the first three stay empty, and its own storages
    // stand at 3 and 4.
    m_NevoRecherchen.assign(kFixedPlaces, SessionEntry());
    for (std::size_t i = 0; i < made.size(); ++i) {
      IZavSessionNode* node = static_cast<IZavSessionNode*>(made[i].get());
      // A later storage of a fixed kind takes the earlier one's place.
      if (places[i] < 0) m_NevoRecherchen.emplace_back(node);
      else m_NevoRecherchen[static_cast<std::size_t>(places[i])] = node;
      // Each storage made is held here, even one whose fixed slot a later one took over, so that
      // the next load or release reaches it too.
      m_Held.emplace_back(node);
    }
  }
  // The server keeps its storages: the old sessions go without ending them there.
  for (const auto& node : old)
    if (CRechercheNevo* storage = StorageOf(node.get())) {
      storage->SetDestroyOnServer(false);
      storage->LeaveConnection();
    }
  old.clear();

  const LONG divisor = CRegistry::GetPrivateProfileLong(u"NEVO", u"NEVO_POLLING_DIV", 1);
  LONG seconds = interval;
  // With a divisor of 4, an interval of 60 becomes 15, and one of 12 becomes 3 and is raised to 5.
  // A divisor of 1 or less leaves the server's interval as it is, which also rules out a division
  // by zero.
  if (divisor > 1) seconds = std::max<LONG>(interval / divisor, kShortestFolderPolling);
  {
    const CPollListScope list(*this);
    m_PollEventList.AddEvent(CPollEvent(PollingEventRecherche, 1, seconds, -1, false), false);
  }
  ArmPollerTimer();
}

// Empties both lists in one locked step, while the local vector keeps the sessions alive for the
// loop that follows outside the locks.
void CNevoConnection::ReleaseSearches() {
  std::vector<CComPtr<IZavSessionNode>> held;
  {
    std::lock_guard order(m_StorageLock);
    const std::lock_guard placesHeld(m_PlacesLock);
    held.swap(m_Held);
    m_NevoRecherchen.clear();
  }
  // Their lists first, then the storages; the sign-out ends them on the server.
  for (const auto& node : held)
    if (CRechercheNevo* storage = StorageOf(node.get())) {
      storage->SetDestroyOnServer(false);
      storage->LeaveConnection();
    }
}

// --- IZavNevoConnection ----------------------------------------------------------------------

HRESULT CNevoConnection::get_m_NrOfRechercheNevo(LONG* count) {
  if (!count) return E_POINTER;
  *count = StorageCount();
  return S_OK;
}

HRESULT CNevoConnection::get_m_RechercheNevo(LONG index, IZavRechercheNevo** rech) {
  if (!rech) return E_POINTER;
  *rech = nullptr;
  // No storage at that index still returns S_OK, with a null pointer, so callers have to test the
  // pointer. The extra AddRef is the caller's reference, since the one in held ends with this
  // block.
  if (const HeldStorage held = StorageAt(index)) {
    *rech = static_cast<IZavRechercheNevo*>(held.storage);
    (*rech)->AddRef();
  }
  return S_OK;
}

// A call that fails on the server, an object that cannot be made and an rpc_exception all return
// S_OK with *rech null and the index untouched. Success shows in the pointer, not in the result.
HRESULT CNevoConnection::CreateRechercheNevo(BSTR name, LONG* rechercheIndex, IZavRechercheNevo** rech) {
  // Trimmed before the test, so a name of blanks alone is refused like an empty one. The trimmed
  // form goes both to the server and into the session.
  const CString trimmed = Trimmed(name);
  if (trimmed.IsEmpty()) return E_INVALIDARG;
  if (!rech) return E_POINTER;
  *rech = nullptr;
  return zav::com::Guard([&]() -> HRESULT {
    try {
      const COperationScope operation(*this);
      USHORT id = 0;
      CallRules rules;
      rules.stringId = 431;
      rules.bracket = false; // within the operation begun here
      if (!TracedCall(*this, Reche(), RpcClientRecherche, rules,
                      [&](const zav::trace::TraceTarget& target, COvRecheClient* client,
                          zav::wire::_CErrorStatus** status) {
                        return zav::trace::Traced_r_CreateNevoAblage(target, client, m_SessionId, trimmed.c_str(),
                                                                     &id, status);
                      }))
        return S_OK;
      CComPtr<CComObject<CRechercheNevo>> storage;
      if (FAILED(zav::com::MakeObject(storage))) {
        ReportString(430, StopOp);
        return S_OK;
      }
      NevoAblageRecord init;
      init.ownerList = &m_NevoRecherchen;
      init.rechercheId = id;
      init.name = trimmed;
      init.loadUserTasks = m_LoadUserTasks;
      init.host = &m_SessionHost;
      init.ablageTyp = kNevoAblage;
      init.initialised = true; // a new storage holds nothing yet
      storage->Init(init);
      LONG index = 0;
      {
        std::lock_guard order(m_StorageLock);
        const std::lock_guard placesHeld(m_PlacesLock);
        // Appended at the end and not put into an empty slot, so the indexes callers already have
        // keep their meaning. The new index is read under the same lock: with three fixed slots
        // and one own storage it is 4.
        m_NevoRecherchen.emplace_back(static_cast<IZavSessionNode*>(storage.get()));
        m_Held.emplace_back(static_cast<IZavSessionNode*>(storage.get()));
        index = static_cast<LONG>(m_NevoRecherchen.size()) - 1;
      }
      *rech = static_cast<IZavRechercheNevo*>(storage.get());
      (*rech)->AddRef();
      if (rechercheIndex) *rechercheIndex = index;
    } catch (const pre_exception&) {
      return E_POINTER;
    } catch (const rpc_exception&) {
    }
    return S_OK;
  });
}

namespace {

// The first storage of that name from the first own place on, or -1
// (also for a fixed storage: those are not deleted or renamed).
LONG OwnPlaceOf(const RechercheList& places, const CString& name) {
  // Empty slots are passed over. The first match decides: at index 0 to 2 the answer is -1, from 3
  // on it is the index itself.
  for (std::size_t i = 0; i < places.size(); ++i)
    if (const CRechercheNevo* storage = places[i] ? dynamic_cast<const CRechercheNevo*>(places[i].get()) : nullptr;
        storage && storage->GetName() == name)
      return static_cast<LONG>(i) < kFixedPlaces ? -1 : static_cast<LONG>(i);
  return -1;
}

} // namespace

// The server deletes first, and the session is taken out of the lists only after that succeeded.
// When the call fails, the storage stays listed, although the result is S_OK.
HRESULT CNevoConnection::DeleteRechercheNevo(BSTR name) {
  const CString trimmed = Trimmed(name);
  if (trimmed.IsEmpty()) return E_INVALIDARG;
  LONG place = -1;
  {
    // Held for the lookup only, so that other lookups do not wait for the server call.
    const std::lock_guard placesHeld(m_PlacesLock);
    place = OwnPlaceOf(m_NevoRecherchen, trimmed);
  }
  if (place < 0) return E_INVALIDARG;
  return zav::com::Guard([&]() -> HRESULT {
    try {
      const COperationScope operation(*this);
      CallRules rules;
      rules.stringId = 432;
      rules.bracket = false;
      if (!TracedCall(*this, Reche(), RpcClientRecherche, rules,
                      [&](const zav::trace::TraceTarget& target, COvRecheClient* client,
                          zav::wire::_CErrorStatus** status) {
                        return zav::trace::Traced_r_DeleteNevoAblage(target, client, m_SessionId, trimmed.c_str(),
                                                                     status);
                      }))
        return S_OK;
      CComPtr<IZavSessionNode> gone;
      {
        std::lock_guard order(m_StorageLock);
        const std::lock_guard placesHeld(m_PlacesLock);
        if (static_cast<std::size_t>(place) < m_NevoRecherchen.size()) {
          IZavSessionNode* node = m_NevoRecherchen[static_cast<std::size_t>(place)].get();
          // The slot is emptied, not erased, so the storages behind it keep their indexes: after
          // deleting index 4 of 6, the last one is still at 5 and StorageCount still gives 6.
          m_NevoRecherchen[static_cast<std::size_t>(place)] = SessionEntry();
          // The node is found again in m_Held by its address. Moving that reference to gone keeps
          // the session alive until it has left the connection, which happens after the locks are
          // released.
          const auto held = std::ranges::find(m_Held, node, [](const auto& h) { return h.get(); });
          if (held != m_Held.end()) {
            gone = std::move(*held);
            m_Held.erase(held);
          }
        }
      }
      if (CRechercheNevo* storage = StorageOf(gone.get())) {
        // The server has already deleted this storage in the call above, so the session must not
        // end it there again.
        storage->SetDestroyOnServer(false);
        storage->LeaveConnection();
      }
    } catch (const pre_exception&) {
      return E_POINTER;
    } catch (const rpc_exception&) {
    }
    return S_OK;
  });
}

// The old name is taken as it stands and has to match a storage's name exactly, while the new one
// is trimmed. As in the delete, the sessions change only after the server call succeeded.
HRESULT CNevoConnection::RenameRechercheNevo(BSTR name, BSTR newName) {
  const CString old = View(name);
  if (old.IsEmpty()) return E_INVALIDARG;
  const CString renamed = Trimmed(newName);
  LONG place = -1;
  {
    const std::lock_guard placesHeld(m_PlacesLock);
    place = OwnPlaceOf(m_NevoRecherchen, old);
  }
  if (place < 0) return E_INVALIDARG;
  return zav::com::Guard([&]() -> HRESULT {
    try {
      const COperationScope operation(*this);
      CallRules rules;
      rules.stringId = 433;
      rules.bracket = false;
      if (!TracedCall(*this, Reche(), RpcClientRecherche, rules,
                      [&](const zav::trace::TraceTarget& target, COvRecheClient* client,
                          zav::wire::_CErrorStatus** status) {
                        return zav::trace::Traced_r_RenameNevoAblage(target, client, m_SessionId, old.c_str(),
                                                                     renamed.c_str(), status);
                      }))
        return S_OK;
      std::lock_guard order(m_StorageLock);
      const std::lock_guard placesHeld(m_PlacesLock);
      // Starts at the place found, which is 3 or higher, so the fixed storages are not touched.
      // The loop does not stop at the first match: further storages of the old name get the new
      // one too.
      for (std::size_t i = static_cast<std::size_t>(place); i < m_NevoRecherchen.size(); ++i)
        if (CRechercheNevo* storage = StorageOf(m_NevoRecherchen[i].get()); storage && storage->GetName() == old)
          storage->SetName(renamed);
    } catch (const pre_exception&) {
      return E_POINTER;
    } catch (const rpc_exception&) {
    }
    return S_OK;
  });
}

// Unlike the delete and rename lookups this one finds fixed storages too. An unknown name is not
// an error: the result is S_OK with the index -1.
HRESULT CNevoConnection::IndexRechercheNevo(BSTR name, LONG* rechercheIndex) {
  const CString wanted = View(name);
  if (wanted.IsEmpty() || !rechercheIndex) return E_INVALIDARG;
  *rechercheIndex = -1;
  const std::lock_guard placesHeld(m_PlacesLock);
  for (std::size_t i = 0; i < m_NevoRecherchen.size(); ++i)
    if (const CRechercheNevo* storage = StorageOf(m_NevoRecherchen[i].get()); storage && storage->GetName() == wanted) {
      *rechercheIndex = static_cast<LONG>(i);
      break;
    }
  return S_OK;
}

void CNevoConnection::UpdateFilterCounts(const IZavFilterCounts* filters) {
  if (!filters) return;
  // Goes over the snapshot, so the filters are counted without holding m_PlacesLock.
  for (const HeldStorage& held : Storages()) held->SetFilterCount(filters->CountFiltersInto(held->GetName()));
}
