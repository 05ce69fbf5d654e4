// The merged monitoring list's members that name a hit by its merged index,
// and those that act on the selection of both children.
#include "middleware/results/SucheMergeNevo.h"

#include "middleware/connection/Connection.h"

#include <functional>

namespace {

// The first failure of two calls, a missing child counting as E_POINTER.
HRESULT FirstFailure(HRESULT nevo, HRESULT zorb) { return nevo != S_OK ? nevo : zorb; }

// Runs the call on the messages first and then on the tasks. Both run before the results are
// compared, so a failing or missing first child never keeps the second from its work. With no
// messages' list and a task call that returns S_OK, the caller gets E_POINTER although the tasks
// were handled.
template <class Call>
HRESULT OnBoth(CSucheNevo* nevo, CSucheZORB* zorb, Call&& call) {
  // The cast gives the call one parameter type for both children, so a single lambda serves two
  // different classes.
  const HRESULT first = nevo ? call(static_cast<IZavSuche*>(nevo)) : E_POINTER;
  const HRESULT second = zorb ? call(static_cast<IZavSuche*>(zorb)) : E_POINTER;
  return FirstFailure(first, second);
}

// Tells the caller's sink of a block of messages by merged indexes. The
// messages' loader holds it and ends before the messages do, so the plain
// link to them is never stale; they map through the merged list while it lasts.
class CMergedLoadSink : public IZavTrefferLoadSink, public CComObjectRootEx<CComMultiThreadModel> {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavTrefferLoadSink>>;
  // Has to run before the sink is handed to a loader: TrefferBlockLoaded uses both pointers
  // without a check. The target is held by reference count, the messages are not.
  void Bind(CSucheNevo* messages, IZavTrefferLoadSink* target) {
    m_Messages = messages;
    m_Target = target;
  }
  // Translates all three positions with CSucheNevo::MapTrefferIndex, which asks the merged parent,
  // or returns the index unchanged when there is none. Where tasks lie between messages, the
  // translated range spans them too: messages 4 to 6 with two tasks among them cover five merged
  // places.
  HRESULT TrefferBlockLoaded(LONG index, LONG first, LONG last, HRESULT result) override {
    return m_Target->TrefferBlockLoaded(m_Messages->MapTrefferIndex(index), m_Messages->MapTrefferIndex(first),
                                        m_Messages->MapTrefferIndex(last), result);
  }

 private:
  CSucheNevo* m_Messages = nullptr;
  CComPtr<IZavTrefferLoadSink> m_Target;
};

} // namespace

// --- by index --------------------------------------------------------------------------------------

HRESULT CSucheMergeNevo::get_m_NrOfTreffer(LONG* count) {
  if (!count) return E_POINTER;
  *count = HitCount();
  return S_OK;
}

// The common path for members that name one hit: looks up the merged index, picks the child that
// owns the entry and runs the call with that child's own index. If merged index 5 is the tasks'
// third entry, the call gets the tasks' list and 2. An index outside the list gives E_INVALIDARG,
// a missing child E_POINTER. The call runs before Route returns, so callers may capture their
// parameters by reference.
HRESULT CSucheMergeNevo::Route(LONG index, const std::function<HRESULT(CSucheCore&, LONG)>& call) {
  MergedEntry entry;
  if (!EntryAt(index, entry)) return E_INVALIDARG;
  CSucheCore* child = ChildOf(entry.kind);
  return child ? call(*child, entry.child) : E_POINTER;
}

// Only the hit's index is translated; indexMutation goes to the child as it is. The out pointer is
// cleared before routing, so a bad index or a missing child leaves null behind, not an old value.
HRESULT CSucheMergeNevo::get_m_Treffer(LONG index, LONG indexMutation, IZavTreffer** treffer) {
  if (!treffer) return E_POINTER;
  *treffer = nullptr;
  return Route(index, [&](CSucheCore& child, LONG at) { return child.get_m_Treffer(at, indexMutation, treffer); });
}

HRESULT CSucheMergeNevo::get_m_TrefferMutation(LONG index, BSTR mutationsName, IZavTreffer** treffer) {
  if (!treffer) return E_POINTER;
  *treffer = nullptr;
  return Route(index,
               [&](CSucheCore& child, LONG at) { return child.get_m_TrefferMutation(at, mutationsName, treffer); });
}

// The count is zeroed first, because Route can return without reaching a child that would write
// it.
HRESULT CSucheMergeNevo::get_m_NrOfMutations(LONG index, LONG* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return Route(index, [&](CSucheCore& child, LONG at) { return child.get_m_NrOfMutations(at, count); });
}

HRESULT CSucheMergeNevo::IsTrefferLoaded(LONG index, LONG* loaded) {
  if (!loaded) return E_POINTER;
  *loaded = 0;
  return Route(index, [&](CSucheCore& child, LONG at) { return child.IsTrefferLoaded(at, loaded); });
}

HRESULT CSucheMergeNevo::get_m_LoadedTreffer(LONG index, IZavTreffer** treffer) {
  if (!treffer) return E_POINTER;
  *treffer = nullptr;
  return Route(index, [&](CSucheCore& child, LONG at) { return child.get_m_LoadedTreffer(at, treffer); });
}

// Does not use Route, because the kinds differ: a task is answered at once, with the sink called
// before this returns and given the merged index it was asked for, while a message goes to the
// messages' loader, which reports in the messages' own indexes.
HRESULT CSucheMergeNevo::LoadTrefferBlock(LONG index, IZavTrefferLoadSink* sink) {
  MergedEntry entry;
  if (!EntryAt(index, entry)) return E_INVALIDARG;
  // A task is whole when it arrives.
  if (entry.kind == MergedKind::Zorb) return sink ? sink->TrefferBlockLoaded(index, index, index, S_OK) : S_OK;
  if (!m_NevoSuche) return E_POINTER;
  // Without a sink nobody is told of indexes, so no translating sink is needed.
  if (!sink) return m_NevoSuche->LoadTrefferBlock(entry.child, nullptr);
  CComPtr<CComObject<CMergedLoadSink>> merged;
  if (FAILED(zav::com::MakeObject(merged))) return E_OUTOFMEMORY;
  // A new sink is made for each call and bound before the loader sees it, as the first report may
  // use it straight away.
  merged->Bind(m_NevoSuche.p, sink);
  return m_NevoSuche->LoadTrefferBlock(entry.child, merged.get());
}

HRESULT CSucheMergeNevo::IsTrefferInSuche(IZavTreffer* searchTreffer, LONG* val) {
  if (!val) return E_POINTER;
  *val = 0;
  // Each child writes its own variable, so the tasks' "no" cannot overwrite the messages' "yes".
  // Found in one child is enough: 1 and 0 give 1.
  LONG nevo = 0, zorb = 0;
  const HRESULT first = m_NevoSuche ? m_NevoSuche->IsTrefferInSuche(searchTreffer, &nevo) : E_POINTER;
  const HRESULT second = m_ZorbSuche ? m_ZorbSuche->IsTrefferInSuche(searchTreffer, &zorb) : E_POINTER;
  *val = nevo == 1 || zorb == 1 ? 1 : 0;
  return FirstFailure(first, second);
}

HRESULT CSucheMergeNevo::FindSameUnikey(IZavTreffer* searchTreffer, LONG bLoadTrefferFirst, IZavTreffer** val) {
  if (!val) return E_POINTER;
  *val = nullptr;
  const HRESULT first = m_NevoSuche ? m_NevoSuche->FindSameUnikey(searchTreffer, bLoadTrefferFirst, val) : E_POINTER;
  // A hit found among the messages ends the search. Asking the tasks as well would let them write
  // over a pointer whose reference the caller has to release.
  if (*val) return first;
  const HRESULT second = m_ZorbSuche ? m_ZorbSuche->FindSameUnikey(searchTreffer, bLoadTrefferFirst, val) : E_POINTER;
  return FirstFailure(first, second);
}

// A range or a hit's attachment names merged indexes: the messages get theirs.
HRESULT CSucheMergeNevo::SelectRange(LONG von, LONG bis, IZavSuche** val) {
  if (!val) return E_POINTER;
  *val = nullptr;
  if (!m_NevoSuche) return E_POINTER;
  CMergedIndex::ChildRanges ranges;
  {
    // The lock covers the split alone and is released before the messages' list is called.
    std::lock_guard lock(m_MergeMutex);
    ranges = m_MergedIndex.Split(von, bis);
  }
  // A first index above the last marks an empty share: the range holds tasks only, and there is no
  // message to make a list from. In a mixed range the tasks are left out of the resulting list.
  if (ranges.nevo.first > ranges.nevo.second) return E_INVALIDARG;
  return m_NevoSuche->SelectRange(ranges.nevo.first, ranges.nevo.second, val);
}

HRESULT CSucheMergeNevo::AddAnhangFetchSelection(LONG indexTreffer, BSTR mutationsName, LONG indexAnhang, BSTR format) {
  MergedEntry entry;
  // A task's index is refused with the same code as an index outside the list; attachments are
  // fetched for messages only.
  if (!EntryAt(indexTreffer, entry) || entry.kind != MergedKind::Nevo) return E_INVALIDARG;
  return m_NevoSuche ? m_NevoSuche->AddAnhangFetchSelection(entry.child, mutationsName, indexAnhang, format) : E_POINTER;
}

HRESULT CSucheMergeNevo::DoSucheBilderKette(LONG trefferIndex, LONG calledByMainThread, IZavSuche** suche) {
  if (!suche) return E_POINTER;
  *suche = nullptr;
  MergedEntry entry;
  if (!EntryAt(trefferIndex, entry) || entry.kind != MergedKind::Nevo) return E_INVALIDARG;
  // The messages' list only has to exist here; it is not called. The qualified call below goes to
  // the base class body on this object, where a plain call would come back into this method.
  if (!m_NevoSuche) return E_POINTER;
  // The server knows the folder's messages by their own indexes; the chain
  // runs here, so that it comes back as a merged list like this one.
  return CSucheCore::DoSucheBilderKette(entry.child, calledByMainThread, suche);
}

HRESULT CSucheMergeNevo::GetNevoStatusHistory(LONG trefferIndex, NevoHistoryStatus status, IZavNevoStatusHistory** val) {
  if (!val || !m_NevoSuche) return E_POINTER;
  MergedEntry entry;
  if (!EntryAt(trefferIndex, entry)) return E_INVALIDARG;
  // A task has no status history, which is not an error: the caller gets S_OK with a null pointer
  // and has to check the pointer too.
  if (entry.kind == MergedKind::Zorb) {
    *val = nullptr;
    return S_OK;
  }
  return m_NevoSuche->GetNevoStatusHistory(entry.child, status, val);
}

// --- the selection ------------------------------------------------------------------------------

HRESULT CSucheMergeNevo::ClearSelectedTL() {
  if (m_NevoSuche) m_NevoSuche->ClearSelectedTL();
  return m_ZorbSuche ? m_ZorbSuche->ClearSelectedTL() : E_POINTER;
}

HRESULT CSucheMergeNevo::AddSelectedTL(LONG from, LONG to) {
  CMergedIndex::ChildRanges ranges;
  {
    // The bounds check and the split share one lock, so both see the same list.
    std::lock_guard lock(m_MergeMutex);
    // Both ends are inclusive: with ten entries, 9 to 9 selects the last one and 9 to 10 is
    // refused as a whole, not cut short.
    if (from < 0 || to < 0 || from >= m_MergedIndex.Count() || to >= m_MergedIndex.Count() || to < from)
      return E_INVALIDARG;
    ranges = m_MergedIndex.Split(from, to);
  }
  HRESULT result = S_OK;
  // A child with no share in the range is not asked, so selecting only tasks works even when there
  // is no messages' list.
  if (ranges.nevo.first <= ranges.nevo.second)
    result = m_NevoSuche ? m_NevoSuche->AddSelectedTL(ranges.nevo.first, ranges.nevo.second) : E_POINTER;
  if (ranges.zorb.first <= ranges.zorb.second)
    result = m_ZorbSuche ? m_ZorbSuche->AddSelectedTL(ranges.zorb.first, ranges.zorb.second) : E_POINTER;
  return result;
}

HRESULT CSucheMergeNevo::AddTrefferSelectedTL(IZavTreffer* pTrefferToSelect) {
  // The hit comes as an object, not as a merged index, so there is nothing to translate and both
  // children are asked.
  return OnBoth(GetNevoSuche(), GetZorbSuche(), [&](IZavSuche* child) { return child->AddTrefferSelectedTL(pTrefferToSelect); });
}

HRESULT CSucheMergeNevo::get_m_NrOfSelectedTL(LONG* anzahl) {
  if (!anzahl) return E_POINTER;
  // A missing child, or one that fails without writing its count, adds 0 and is no error: three
  // messages and no tasks' list give 3.
  LONG nevo = 0, zorb = 0;
  if (m_NevoSuche) m_NevoSuche->get_m_NrOfSelectedTL(&nevo);
  if (m_ZorbSuche) m_ZorbSuche->get_m_NrOfSelectedTL(&zorb);
  *anzahl = nevo + zorb;
  return S_OK;
}

HRESULT CSucheMergeNevo::ClearNevoRecipientList() {
  return OnBoth(GetNevoSuche(), GetZorbSuche(), [&](IZavSuche* child) { return child->ClearNevoRecipientList(); });
}

HRESULT CSucheMergeNevo::AddNevoRecipientList(BSTR recipient) {
  // Both children get every recipient, because each sends its own part of the selection from its
  // own list.
  return OnBoth(GetNevoSuche(), GetZorbSuche(), [&](IZavSuche* child) { return child->AddNevoRecipientList(recipient); });
}

HRESULT CSucheMergeNevo::DoSendNevoSelectedTL(NevoRecipientTyp recipientTyp, BSTR note, LONG moveTreffer,
                                              LONG forceSend, LONG* pbSuccess) {
  // Set before either child runs, so that a call with nothing selected reports success.
  if (pbSuccess) *pbSuccess = 1;
  // A child with nothing selected sends nothing; its recipients are its own to keep.
  const HRESULT nevo = !m_NevoSuche ? E_POINTER
                       : m_NevoSuche->SelectedTL().empty()
                           ? (m_NevoSuche->ClearNevoRecipientList(), S_OK)
                           : m_NevoSuche->DoSendNevoSelectedTL(recipientTyp, note, moveTreffer, forceSend, pbSuccess);
  // The tasks are handled whatever became of the messages. A child with an empty selection still
  // drops its recipients, which AddNevoRecipientList gave to both; otherwise they would remain for
  // its next send. The comma expression discards the result of that clearing and yields S_OK.
  const HRESULT zorb = !m_ZorbSuche ? E_POINTER
                       : m_ZorbSuche->SelectedTL().empty()
                           ? (m_ZorbSuche->ClearNevoRecipientList(), S_OK)
                           : m_ZorbSuche->DoSendNevoSelectedTL(recipientTyp, note, moveTreffer, forceSend, pbSuccess);
  return FirstFailure(nevo, zorb);
}

HRESULT CSucheMergeNevo::DoMoveNevoSelectedTLSucheTreffer(IZavTreffer* pTrefferToMove, IZavSuche* targetSuche,
                                                          LONG closeZorbTasks) {
  // Checked here once, before either child has changed anything.
  if (!pTrefferToMove || !targetSuche) return E_INVALIDARG;
  // The messages' list answers S_OK for a hit it does not hold, so offering it a task does no
  // harm. It also ignores closeZorbTasks, which matters to the tasks alone.
  return OnBoth(GetNevoSuche(), GetZorbSuche(), [&](IZavSuche* child) {
    return child->DoMoveNevoSelectedTLSucheTreffer(pTrefferToMove, targetSuche, closeZorbTasks);
  });
}

HRESULT CSucheMergeNevo::DoMoveNevoSelectedTLSuche(IZavSuche* targetSuche, LONG closeZorbTasks) {
  return OnBoth(GetNevoSuche(), GetZorbSuche(),
                [&](IZavSuche* child) { return child->DoMoveNevoSelectedTLSuche(targetSuche, closeZorbTasks); });
}

HRESULT CSucheMergeNevo::DoMoveNevoSelectedTLRechId(LONG targetRechId, LONG closeZorbTasks) {
  // The true asks for the removal to be announced. The messages' list passes it to its merged
  // parent, so that it is named by merged indexes. An empty message selection returns S_OK, so a
  // selection of tasks alone can be moved.
  const HRESULT nevo = m_NevoSuche ? m_NevoSuche->MoveSelection(targetRechId, true) : E_POINTER;
  const HRESULT zorb = m_ZorbSuche ? m_ZorbSuche->MoveTasks(targetRechId, closeZorbTasks != 0) : E_POINTER;
  return FirstFailure(nevo, zorb);
}

HRESULT CSucheMergeNevo::DoMoveNevoSelectedTLERI(LONG targetERI, LONG closeZorbTasks) {
  // The messages' list turns targetERI into a recherche id through its session and refuses an
  // unknown folder with E_INVALIDARG; the tasks are asked even then.
  return OnBoth(GetNevoSuche(), GetZorbSuche(),
                [&](IZavSuche* child) { return child->DoMoveNevoSelectedTLERI(targetERI, closeZorbTasks); });
}

HRESULT CSucheMergeNevo::DoCopyNevoSelectedTLSucheTreffer(IZavTreffer* pTrefferToCopy, IZavSuche* targetSuche) {
  if (!pTrefferToCopy || !targetSuche) return E_INVALIDARG;
  // The hit is one child's: the other has nothing to copy.
  const HRESULT nevo = m_NevoSuche ? m_NevoSuche->DoCopyNevoSelectedTLSucheTreffer(pTrefferToCopy, targetSuche) : E_POINTER;
  // The messages' list can be asked without a check, since it returns S_OK for a hit it does not
  // hold. The tasks' list is asked first whether the hit is its own, and task stays 0 if that call
  // writes nothing.
  LONG task = 0;
  if (m_ZorbSuche) m_ZorbSuche->IsTrefferInSuche(pTrefferToCopy, &task);
  const HRESULT zorb = !m_ZorbSuche ? E_POINTER
                       : task ? m_ZorbSuche->DoCopyNevoSelectedTLSucheTreffer(pTrefferToCopy, targetSuche)
                              : S_OK;
  return FirstFailure(nevo, zorb);
}

HRESULT CSucheMergeNevo::DoCopyNevoSelectedTLSuche(IZavSuche* targetSuche) {
  return OnBoth(GetNevoSuche(), GetZorbSuche(), [&](IZavSuche* child) { return child->DoCopyNevoSelectedTLSuche(targetSuche); });
}

HRESULT CSucheMergeNevo::DoCopyNevoSelectedTLRechId(LONG targetRechId) {
  if (m_NevoSuche) m_NevoSuche->CopySelection(targetRechId);
  return S_OK;
}

HRESULT CSucheMergeNevo::DoCopyNevoSelectedTLERI(LONG targetERI) {
  return OnBoth(GetNevoSuche(), GetZorbSuche(), [&](IZavSuche* child) { return child->DoCopyNevoSelectedTLERI(targetERI); });
}

HRESULT CSucheMergeNevo::SetNevoStatusSelectedTL(NevoStatus status, BSTR note) {
  return OnBoth(GetNevoSuche(), GetZorbSuche(), [&](IZavSuche* child) { return child->SetNevoStatusSelectedTL(status, note); });
}

HRESULT CSucheMergeNevo::get_m_NrOfNevoNotes(LONG* anzahl) {
  if (!anzahl) return E_INVALIDARG;
  // Notes are counted for the messages alone; the tasks add nothing.
  return m_NevoSuche ? m_NevoSuche->get_m_NrOfNevoNotes(anzahl) : E_POINTER;
}

HRESULT CSucheMergeNevo::SetNoteNevoSelectedTL(BSTR note) {
  // Without a connection the answer is E_FAIL, even if the messages' list is missing too. The
  // tasks in the selection are left alone.
  if (!Connection()) return E_FAIL;
  return m_NevoSuche ? m_NevoSuche->SetNoteNevoSelectedTL(note) : E_POINTER;
}

HRESULT CSucheMergeNevo::DeleteNoteNevoSelectedTL() {
  if (!Connection()) return E_FAIL;
  return m_NevoSuche ? m_NevoSuche->DeleteNoteNevoSelectedTL() : E_POINTER;
}

HRESULT CSucheMergeNevo::SetCategorySelectedTL(USHORT category) {
  if (!Connection()) return E_FAIL;
  return m_NevoSuche ? m_NevoSuche->SetCategorySelectedTL(category) : E_POINTER;
}

HRESULT CSucheMergeNevo::get_m_NrOfStationsTasksNotOwnedSelectedTL(LONG* pVal) {
  // Answered by the tasks' list alone, so a missing messages' list does not matter here.
  if (!pVal || !m_ZorbSuche) return E_POINTER;
  return m_ZorbSuche->get_m_NrOfStationsTasksNotOwnedSelectedTL(pVal);
}

HRESULT CSucheMergeNevo::get_m_StationTasksNotOwnedSelectedTL(LONG index, BSTR* pVal) {
  if (!pVal || !m_ZorbSuche) return E_POINTER;
  // This index does not name a merged hit, so it goes to the tasks' list untranslated.
  return m_ZorbSuche->get_m_StationTasksNotOwnedSelectedTL(index, pVal);
}

HRESULT CSucheMergeNevo::DeleteZorbTaskNevoSelectedTL() {
  // Only the tasks in the selection are concerned; selected messages stay as they are.
  if (!Connection()) return E_FAIL;
  return m_ZorbSuche ? m_ZorbSuche->DeleteZorbTaskNevoSelectedTL() : E_POINTER;
}
