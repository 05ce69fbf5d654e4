// The merged monitoring list: its children, its binding, the index space
// kept right as hits arrive and leave, and the announcements of both.
#include "middleware/results/SucheMergeNevo.h"

#include "middleware/results/SucheSelection.h"
#include "middleware/search/SearchSessionHost.h"

// Keeps one index space over two child lists, messages and tasks, and changes it in a fixed order.
// The children's counts or the changed entries go into m_MergedIndex under m_MergeMutex, SyncCount
// copies the total into the base's m_TrefferAnzahl, and ReindexTreffer makes the child hits ask
// for their merged index again. Only then are sinks told. Reads go the other way: EntryAt turns a
// merged index into a child and its own index, and the call goes on to that child.
CSucheMergeNevo::CSucheMergeNevo() : CSuche(CrossRe) {}

// The children are made here because making them can fail, which a constructor could not return.
// Each child gets an uncounted pointer back to this list, which FinalRelease has to clear.
HRESULT CSucheMergeNevo::FinalConstruct() {
  if (FAILED(zav::com::MakeObject(m_NevoSuche)) || FAILED(zav::com::MakeObject(m_ZorbSuche))) return E_OUTOFMEMORY;
  m_NevoSuche->SetMergeParent(this);
  m_ZorbSuche->SetMergeParent(this);
  return S_OK;
}

void CSucheMergeNevo::FinalRelease() {
  // A child a hit still holds no longer reaches this list or the session.
  for (CSucheCore* child : {static_cast<CSucheCore*>(m_NevoSuche.p), static_cast<CSucheCore*>(m_ZorbSuche.p)})
    if (child) child->ClearRecherche();
  // A hit may keep its child alive beyond this list, so the uncounted parent pointer would dangle
  // if it stayed set.
  if (m_NevoSuche) m_NevoSuche->SetMergeParent(nullptr);
  if (m_ZorbSuche) m_ZorbSuche->SetMergeParent(nullptr);
  CSuche::FinalRelease();
}

CSucheCore* CSucheMergeNevo::ChildOf(MergedKind kind) const {
  return kind == MergedKind::Nevo ? static_cast<CSucheCore*>(m_NevoSuche.p) : static_cast<CSucheCore*>(m_ZorbSuche.p);
}

LONG CSucheMergeNevo::FolderIndex() {
  const Binding binding = CurrentBinding();
  return binding.session ? binding.session->NevoFolderIndex() : -1;
}

std::vector<MergedEntry> CSucheMergeNevo::MergedEntries() {
  std::lock_guard lock(m_MergeMutex);
  return m_MergedIndex.Entries();
}

// The two mutexes are taken one after the other, never nested, so no lock order between them has
// to be kept.
void CSucheMergeNevo::SyncCount() {
  LONG count = 0;
  {
    std::lock_guard lock(m_MergeMutex);
    count = m_MergedIndex.Count();
  }
  std::lock_guard lock(m_Mutex);
  m_TrefferAnzahl = count;
}

bool CSucheMergeNevo::EntryAt(LONG index, MergedEntry& entry) {
  std::lock_guard lock(m_MergeMutex);
  return m_MergedIndex.At(index, entry);
}

// --- binding ---------------------------------------------------------------------------------

void CSucheMergeNevo::InitMerge(ISucheSession* session, IZavSuchvorlage* vorlage, LONG anzahl, VorschauType vorschau,
                                SortCriteria sort, bool ablageInitialised, bool statistikOnArrival, bool showTasks,
                                bool fetchUserTasks, bool counted) {
  // The count passed is 0, as this list holds no hits of its own; RebuildMerge puts in the sum of
  // both children at the end.
  CSucheCore::Init(session, vorlage, 0, vorschau, sort, ablageInitialised, statistikOnArrival, counted);
  // The children reach the session through this list's hold on it.
  if (m_NevoSuche) m_NevoSuche->Init(session, vorlage, anzahl, vorschau, sort, ablageInitialised, statistikOnArrival, false);
  // The folder is filled on the server before anything reads it; once done,
  // the session hands its count back through Init.
  if (session) session->InitSessionAblage();
  if (m_ZorbSuche) {
    const bool inbox = session && session->IsNevoFolder() && session->NevoFolderIndex() == 0;
    // The tasks' child is bound for every folder; outside the inbox (folder index 0) it is only
    // told to show no tasks.
    m_ZorbSuche->InitZorb(session, inbox && showTasks, fetchUserTasks);
  }
  // Has to come last, since it reads the counts both children have after their own initialisation.
  RebuildMerge();
}

void CSucheMergeNevo::Init(ISucheSession* session, IZavSuchvorlage* vorlage, LONG anzahl, VorschauType vorschau,
                           SortCriteria sort, bool ablageInitialised, bool statistikOnArrival, bool counted) {
  // The folder was initialised on the server: its messages counted anew.
  CSucheCore::Init(session, vorlage, 0, vorschau, sort, ablageInitialised, statistikOnArrival, counted);
  // Only the messages are bound anew; the tasks' child keeps what it holds, and the rebuild counts
  // it in again.
  if (m_NevoSuche) m_NevoSuche->Init(session, vorlage, anzahl, vorschau, sort, ablageInitialised, statistikOnArrival, false);
  RebuildMerge();
}

void CSucheMergeNevo::SetNrOfTreffer(LONG n) {
  if (m_NevoSuche) m_NevoSuche->SetNrOfTreffer(n);
  RebuildMerge();
}

// The counts are read before m_MergeMutex is taken, because a child may call FindMergedIndex while
// holding its own locks, and calling it under the mutex could deadlock. With 2 tasks and 3
// messages, the tasks get merged indexes 0 and 1, the messages 2 to 4, and 5 is returned.
LONG CSucheMergeNevo::RebuildMerge() {
  const LONG tasks = m_ZorbSuche ? static_cast<LONG>(m_ZorbSuche->TrefferCount()) : 0;
  const LONG messages = m_NevoSuche ? static_cast<LONG>(m_NevoSuche->TrefferCount()) : 0;
  {
    std::lock_guard lock(m_MergeMutex);
    m_MergedIndex.Rebuild(tasks, messages);
  }
  SyncCount();
  UpdateIndexSuche();
  return tasks + messages;
}

LONG CSucheMergeNevo::FindMergedIndex(MergedKind kind, LONG childIndex) {
  std::lock_guard lock(m_MergeMutex);
  return m_MergedIndex.Find(kind, childIndex);
}

void CSucheMergeNevo::UpdateIndexSuche() {
  // Each hit asks for its merged index as it is given its child index.
  if (m_NevoSuche) m_NevoSuche->ReindexTreffer();
  if (m_ZorbSuche) m_ZorbSuche->ReindexTreffer();
}

bool CSucheMergeNevo::AddZorbTask(const TrefferRecord& record, bool update) {
  return m_ZorbSuche && m_ZorbSuche->AddTaskFromRecord(record, update);
}

// --- arrivals and removals ------------------------------------------------------------------------

void CSucheMergeNevo::NotifyNewTreffer(ULONG first, ULONG last, const CString& filterName, NewTrefferTyp kind) {
  if (!m_NevoSuche) return;
  const ULONG eventId = NextEventId();
  const USHORT rechercheId = GetRechercheId();
  // Taken before the arrival, so it is the child index of the first new hit.
  const ULONG before = m_NevoSuche->TrefferCount();
  // The messages' list gives the new hits their entries as it takes them (AppendNevoEntries).
  ULONG n = m_NevoSuche->TakeNewTreffer(first, last);
  SyncCount();
  if (n > 0) {
    m_NevoSuche->ReindexTreffer();
    // With 10 messages before and 3 taken, child indexes 10 to 12 are checked; if one moves on, 2
    // are announced. The check for n > 0 keeps the unsigned range end from wrapping, and std::min
    // does the same for the subtraction.
    n -= std::min(n, m_NevoSuche->MoveDuplicatesToComplete(before, before + n - 1));
  }
  // Announced also when nothing was taken; sinks run with no lock held.
  RaiseNewTreffer(kind, rechercheId, n, filterName, eventId);
}

// Leaves m_TrefferAnzahl as it is; NotifyNewTreffer calls SyncCount once the hits are taken.
void CSucheMergeNevo::AppendNevoEntries(ULONG first, ULONG count) {
  // An entry a rebuild made meanwhile is not made twice.
  std::lock_guard lock(m_MergeMutex);
  for (ULONG k = 0; k < count; ++k) m_MergedIndex.Append(MergedKind::Nevo, static_cast<LONG>(first + k), true);
}

// Both ends are inclusive child indexes: 4 to 6 announces 3 tasks. An empty range returns 0 and,
// unlike NotifyNewTreffer, raises nothing.
LONG CSucheMergeNevo::AddZorbTreffer(LONG first, LONG last) {
  if (!m_ZorbSuche || last < first) return 0;
  const ULONG eventId = NextEventId();
  const USHORT rechercheId = GetRechercheId();
  {
    std::lock_guard lock(m_MergeMutex);
    for (LONG i = first; i <= last; ++i) m_MergedIndex.Append(MergedKind::Zorb, i, false);
  }
  SyncCount();
  m_ZorbSuche->ReindexTreffer();
  const LONG count = last - first + 1;
  RaiseNewTreffer(NTTNachlader, rechercheId, static_cast<ULONG>(count), CString(), eventId);
  return count;
}

// The selection is both input and output: it comes with the child's indexes and leaves with merged
// ones, also when nothing is announced.
void CSucheMergeNevo::RemoveMergedTreffer(MergedKind kind, USHORT rechercheId, CSucheSelection* selection, bool fire) {
  if (!selection) return;
  std::vector<LONG> merged;
  {
    std::lock_guard lock(m_MergeMutex);
    merged = m_MergedIndex.Remove(kind, selection->Indexes());
  }
  SyncCount();
  // Both children are renumbered, since removing one kind shifts the other: with 2 tasks and 3
  // messages, taking out one task moves the messages from 2 to 4 down to 1 to 3.
  UpdateIndexSuche();
  selection->FillFromList(merged);
  if (fire) RaiseRemoveTreffer(rechercheId, selection);
}

// --- what the session asks of its list ---------------------------------------------------------

void CSucheMergeNevo::SetTrefferPeriode(const zav::wire::_CSuchzeit* period) {
  if (m_NevoSuche) m_NevoSuche->SetTrefferPeriode(period);
}

LONG CSucheMergeNevo::HitCount() {
  std::lock_guard lock(m_MergeMutex);
  return m_MergedIndex.Count();
}

ULONG CSucheMergeNevo::TrefferCount() { return static_cast<ULONG>(HitCount()); }

CComPtr<IZavTreffer> CSucheMergeNevo::TrefferAt(LONG index) {
  MergedEntry entry;
  // EntryAt copies the entry and drops the mutex, so the child is called without it. With 2 tasks
  // and 3 messages, index 3 becomes message 1; an index outside the list gives null.
  if (!EntryAt(index, entry)) return nullptr;
  CSucheCore* child = ChildOf(entry.kind);
  return child ? child->TrefferAt(entry.child) : nullptr;
}

CComPtr<IZavSuchvorlage> CSucheMergeNevo::Suchvorlage() {
  return m_NevoSuche ? m_NevoSuche->Suchvorlage() : CSucheCore::Suchvorlage();
}

// Stored in both places, because Suchvorlage falls back to this list's own template when there is
// no messages' child.
void CSucheMergeNevo::SetSuchvorlage(IZavSuchvorlage* vorlage) {
  CSucheCore::SetSuchvorlage(vorlage);
  if (m_NevoSuche) m_NevoSuche->SetSuchvorlage(vorlage);
}

void CSucheMergeNevo::ClearRecherche() {
  CSucheCore::ClearRecherche();
  if (m_NevoSuche) m_NevoSuche->ClearRecherche();
  if (m_ZorbSuche) m_ZorbSuche->ClearRecherche();
}

// This setter and the next two change the messages' child only, so the values must be read back
// through the getters below, not from this list's base.
void CSucheMergeNevo::SetDescription(const CString& description) {
  if (m_NevoSuche) m_NevoSuche->SetDescription(description);
}
void CSucheMergeNevo::SetSuchtyp(SuchType suchtyp) {
  if (m_NevoSuche) m_NevoSuche->SetSuchtyp(suchtyp);
}
void CSucheMergeNevo::SetSortCriteria(SortCriteria sort) {
  if (m_NevoSuche) m_NevoSuche->SetSortCriteria(sort);
}
CString CSucheMergeNevo::Description() { return m_NevoSuche ? m_NevoSuche->Description() : CString(); }
SuchType CSucheMergeNevo::Suchtyp() { return m_NevoSuche ? m_NevoSuche->Suchtyp() : SuchType::Search; }
VorschauType CSucheMergeNevo::Vorschau() { return m_NevoSuche ? m_NevoSuche->Vorschau() : TitleOnly; }
// Like the getters above, answers a fixed default when there is no messages' child.
SortCriteria CSucheMergeNevo::Sort() { return m_NevoSuche ? m_NevoSuche->Sort() : Time; }

void CSucheMergeNevo::NotifyClusteringAvailable() {
  if (m_NevoSuche) m_NevoSuche->NotifyClusteringAvailable();
}

void CSucheMergeNevo::DoRechercheProduct(USHORT rechercheId, LONG& callResult, RpcErrorStatus& errorStatus) {
  if (m_NevoSuche) m_NevoSuche->DoRechercheProduct(rechercheId, callResult, errorStatus);
}

HRESULT CSucheMergeNevo::DoSendNevoMeldung(NevoRecipientTyp recipientTyp, const CString& note, LONG forceSend,
                                           LONG* pbSuccess) {
  // Without a messages' child, pbSuccess is left untouched, so the caller has to look at the
  // result first.
  return m_NevoSuche ? m_NevoSuche->DoSendNevoMeldung(recipientTyp, note, forceSend, pbSuccess) : E_POINTER;
}
