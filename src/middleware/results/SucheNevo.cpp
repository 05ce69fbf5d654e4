// The monitoring list's bulk operations on its selection: moving and copying
// hits into another folder of the station, sending them on (and then into
// the completed folder), and the folder's search run for a recherche id.
#include "middleware/results/SucheKinds.h"

#include "middleware/results/SucheMergeNevo.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/Connection.h"
#include "middleware/connection/OperationScope.h"
#include "middleware/connection/PollEvent.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/results/SucheSelection.h"
#include "middleware/search/HeldClient.h"
#include "middleware/search/SearchSessionHost.h"
#include "middleware/templates/CallArena.h"
#include "middleware/wrappers/ExtendedWrappers.h"


namespace {

// The poll-event list's lock for a scope: the poller neither hands out new
// hits nor renumbers while a move takes hits out. A lock not granted within
// its time-out is not held, and the move goes on without it.
class CPollListLock {
 public:
  explicit CPollListLock(CConnection& connection)
      : m_Connection(connection), m_Locked(connection.m_PollEventList.LockList(&connection.m_Log)) {}
  ~CPollListLock() { Unlock(); }
  CPollListLock(const CPollListLock&) = delete;
  CPollListLock& operator=(const CPollListLock&) = delete;
  void Unlock() {
    if (m_Locked && m_Connection.m_PollEventList.UnlockList(&m_Connection.m_Log)) m_Locked = false;
  }

 private:
  CConnection& m_Connection;
  bool m_Locked;
};

LONG RechIdOf(IZavSuche* suche) {
  LONG id = -1;
  suche->get_m_RechId(&id);
  return id;
}

} // namespace

// --- the merged list that shows this one ------------------------------------------------------

void CSucheNevo::SetMergeParent(CSucheMergeNevo* parent) {
  std::lock_guard lock(m_Mutex);
  m_MergeParent = parent;
  // The merged list is the session's list: this one never leaves the session in its stead.
  m_MainSearch = false;
}

CSucheMergeNevo* CSucheNevo::GetMergeParent() const {
  std::lock_guard lock(m_Mutex);
  return m_MergeParent;
}

LONG CSucheNevo::MapTrefferIndex(LONG index) {
  CSucheMergeNevo* parent = GetMergeParent();
  return parent ? parent->FindMergedIndex(MergedKind::Nevo, index) : index;
}

IZavSuche* CSucheNevo::Suche() {
  CSucheMergeNevo* parent = GetMergeParent();
  return parent ? static_cast<IZavSuche*>(parent) : static_cast<IZavSuche*>(this);
}

void CSucheNevo::OnTrefferAdded(ULONG first, ULONG count) {
  if (CSucheMergeNevo* parent = GetMergeParent()) parent->AppendNevoEntries(first, count);
}

void CSucheNevo::RaiseClusteringAvailable(USHORT rechercheId) {
  if (CSucheMergeNevo* parent = GetMergeParent()) parent->AnnounceClusteringAvailable(rechercheId);
  else CSuche::RaiseClusteringAvailable(rechercheId);
}


// --- move and copy ------------------------------------------------------------------------------

HRESULT CSucheNevo::MoveSelection(LONG targetRechId, bool fireEvents) {
  return TransferSelection(targetRechId, true, fireEvents);
}

HRESULT CSucheNevo::CopySelection(LONG targetRechId) { return TransferSelection(targetRechId, false, false); }

HRESULT CSucheNevo::TransferSelection(LONG targetRechId, bool move, bool fireEvents) {
  {
    std::lock_guard lock(m_Mutex);
    if (m_SelectedTL.empty()) return S_OK;
  }
  const ServerCall call = PrepareServerCall();
  if (!call) return E_FAIL;
  CConnection& connection = *call.connection;
  ITemplateHost& templates = *call.templates;
  CPollListLock pollList(connection);
  try {
    const USHORT own = call.rechercheId;
    // Into its own folder nothing moves: the selection stays as it is.
    if (static_cast<LONG>(own) == targetRechId) return S_OK;
    std::vector<LONG> sorted = SortedSelection();
    CCallArena arena;
    zav::wire::_CLongList* wire = IndexesToWire(sorted, arena);
    const COperationScope operation(connection);
    const auto target = static_cast<USHORT>(targetRechId);
    // Moves have a client of their own, so that a long one never holds up the searches.
    HeldClient held = move ? HoldResearchClient(*call.binding.host, 7, RpcClientMove) : HoldMainClient(templates);
    const auto [rc, status] = CallHeld(std::move(held), [&](const auto& at, auto* client, auto** error) {
      return move ? zav::trace::Traced_r_NevoMoveTreffer(at, client, call.sessionId, own, wire, target, error)
                  : zav::trace::Traced_r_NevoCopyTreffer(at, client, call.sessionId, own, wire, target, error);
    });
    // A refused move or copy keeps the selection, sorted; the connection has
    // told the user, and the caller hears that nothing moved.
    if (!connection.CheckError(rc, &status, 434, true, None, TRUE)) return kZavRefusedTold;
    if (move) {
      CComPtr<CComObject<CSucheSelection>> removed;
      if (FAILED(zav::com::MakeObject(removed))) {
        // The server moved them: the next poll of this folder shows it.
        ReportString(466, StopOp);
      } else {
        removed->FillFromList(sorted);
        RemoveSelection(removed.get());
        {
          std::lock_guard lock(m_Mutex);
          m_StatistikOutdated = true;
        }
        // Hits moved before they were announced leave unannounced. A merged
        // list names them by its own indexes.
        if (CSucheMergeNevo* parent = GetMergeParent())
          parent->RemoveMergedTreffer(MergedKind::Nevo, own, removed.get(), fireEvents);
        else if (fireEvents)
          RaiseRemoveTreffer(own, removed.get());
      }
    }
    pollList.Unlock();
    // The other folder learns of its new hits at the poller's next search poll, due now.
    connection.m_PollEventList.AddEvent(
        CPollEvent(PollingEventRecherche, 1, connection.m_PollingInterval, 0xFFFF, true), true);
    connection.ArmPollerTimer();
    ClearSelectedTL();
  } catch (const std::exception&) {
    // Transport and protocol failures were reported where they happened:
    // nothing is known to have moved, and the caller need not tell it again.
    return kZavRefusedTold;
  }
  return S_OK;
}

HRESULT CSucheNevo::TransferOne(IZavTreffer* treffer, IZavSuche* target, bool move) {
  if (!treffer || !target) return E_INVALIDARG;
  const LONG index = FindTrefferIndex(treffer);
  if (index < 0) return S_OK;
  const LONG targetRechId = RechIdOf(target);
  ClearSelectedTL();
  AddSelectedTL(index, index);
  const HRESULT hr = move ? MoveSelection(targetRechId, true) : CopySelection(targetRechId);
  ClearSelectedTL();
  return hr;
}

HRESULT CSucheNevo::DoMoveNevoSelectedTLSucheTreffer(IZavTreffer* pTrefferToMove, IZavSuche* targetSuche, LONG) {
  return TransferOne(pTrefferToMove, targetSuche, true);
}

HRESULT CSucheNevo::DoMoveNevoSelectedTLSuche(IZavSuche* targetSuche, LONG) {
  if (!targetSuche) return E_INVALIDARG;
  return MoveSelection(RechIdOf(targetSuche), true);
}

HRESULT CSucheNevo::DoMoveNevoSelectedTLRechId(LONG targetRechId, LONG) { return MoveSelection(targetRechId, true); }

HRESULT CSucheNevo::DoMoveNevoSelectedTLERI(LONG targetERI, LONG) {
  {
    std::lock_guard lock(m_Mutex);
    if (m_SelectedTL.empty()) return S_OK;
  }
  const Binding binding = CurrentBinding();
  if (!binding.session) return E_FAIL;
  // A folder the station does not have is refused, not reported as moved.
  const LONG target = binding.session->NevoFolderRechId(targetERI);
  if (target < 0) return E_INVALIDARG;
  return MoveSelection(target, true);
}

HRESULT CSucheNevo::DoCopyNevoSelectedTLSucheTreffer(IZavTreffer* pTrefferToCopy, IZavSuche* targetSuche) {
  return TransferOne(pTrefferToCopy, targetSuche, false);
}

HRESULT CSucheNevo::DoCopyNevoSelectedTLSuche(IZavSuche* targetSuche) {
  if (!targetSuche) return E_INVALIDARG;
  return CopySelection(RechIdOf(targetSuche));
}

HRESULT CSucheNevo::DoCopyNevoSelectedTLRechId(LONG targetRechId) { return CopySelection(targetRechId); }

HRESULT CSucheNevo::DoCopyNevoSelectedTLERI(LONG targetERI) {
  {
    std::lock_guard lock(m_Mutex);
    if (m_SelectedTL.empty()) return S_OK;
  }
  const Binding binding = CurrentBinding();
  if (!binding.session) return E_FAIL;
  const LONG target = binding.session->NevoFolderRechId(targetERI);
  if (target < 0) return E_INVALIDARG;
  return CopySelection(target);
}

// --- sending on ---------------------------------------------------------------------------------

HRESULT CSucheNevo::DoSendNevoSelectedTL(NevoRecipientTyp recipientTyp, BSTR note, LONG moveTreffer, LONG forceSend,
                                         LONG* pbSuccess) {
  const HRESULT sent = DoSendNevoMeldung(recipientTyp, zavnet::View(note), forceSend, pbSuccess);
  if (sent != S_OK || !moveTreffer) return sent;
  // What a station has passed on is done with: it goes into the completed folder.
  const Binding binding = CurrentBinding();
  if (!binding.session || !binding.session->NevoSendMovesToComplete()) return sent;
  return DoMoveNevoSelectedTLERI(2, 0);
}

// --- the folder's search run --------------------------------------------------------------------

void CSucheNevo::DoRechercheProduct(USHORT rechercheId, LONG& callResult, RpcErrorStatus& errorStatus) {
  const Binding binding = CurrentBinding();
  if (!binding.host) return;
  try {
    RunCrossProduct(*this, Suchvorlage(), m_QueryText, *binding.host, rechercheId, Sort(), callResult, errorStatus,
                    [this](UINT id, ErrorLevel level) { ReportString(id, level); });
  } catch (const std::exception&) {
    // Reported by the connection; the folder keeps its hits.
  }
}
