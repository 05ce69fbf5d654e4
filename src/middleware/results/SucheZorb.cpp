// The editorial-task list: the station's first fetch and the poll's
// records, the tasks' texts, and moving tasks between the station's folders.
#include "middleware/results/SucheZorb.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/Connection.h"
#include "middleware/connection/OperationScope.h"
#include "middleware/connection/PollEvent.h"
#include "middleware/hits/MeldungText.h"
#include "middleware/results/SucheMergeNevo.h"
#include "middleware/results/SucheSelection.h"
#include "middleware/results/ZorbTaskHost.h"
#include "middleware/search/HeldClient.h"
#include "middleware/search/SearchSessionHost.h"
#include "utility/Registry.h"

#include <algorithm>

namespace {


// Keeps the server's order; a null list gives an empty vector. The records are copies, so they can
// be used after the call has ended.
std::vector<TrefferRecord> RecordsOf(const zav::wire::_CTrefferListe* list) {
  std::vector<TrefferRecord> records;
  for (const zav::wire::_CTrefferListe* node = list; node; node = node->pNext)
    records.push_back(TrefferRecordFromWire(*node));
  return records;
}

} // namespace

// --- records ---------------------------------------------------------------------------------

CString CSucheZORB::GetRecordField(const TrefferRecord& record, std::u16string_view name) {
  for (std::size_t i = 0; i < record.fields.size(); ++i) {
    const std::u16string_view item = record.fields[i];
    // Fields have the form NAME=value, and the first match wins. The character after the name must
    // be the equals sign: MELDUNGSKEY finds MELDUNGSKEY=42 and returns 42, but passes over
    // MELDUNGSKEY2=7. The length test comes first so that the index stays inside the field. A
    // missing field and one with an empty value both read as an empty string.
    if (item.size() > name.size() && item.substr(0, name.size()) == name && item[name.size()] == u'=')
      return CString(std::u16string(item.substr(name.size() + 1)));
  }
  return {};
}

// Compares the whole field, so another status value makes a task neither open nor closed.
bool CSucheZORB::IsOpenTask(const TrefferRecord& record) {
  for (std::size_t i = 0; i < record.fields.size(); ++i)
    if (record.fields[i] == u"STATUS=O") return true;
  return false;
}

bool CSucheZORB::IsClosedTask(const TrefferRecord& record) {
  for (std::size_t i = 0; i < record.fields.size(); ++i)
    if (record.fields[i] == u"STATUS=C") return true;
  return false;
}

// --- binding -----------------------------------------------------------------------------------

void CSucheZORB::SetMergeParent(CSucheMergeNevo* parent) {
  std::lock_guard lock(m_Mutex);
  // From here on the merged list is told of added and removed tasks, in place of this list's own
  // reindexing and removal event.
  m_MergeParent = parent;
  // The merged list is the folder's list: this one never leaves the session or gives its search back.
  m_MainSearch = false;
}

CSucheMergeNevo* CSucheZORB::GetMergeParent() const {
  std::lock_guard lock(m_Mutex);
  return m_MergeParent;
}

bool CSucheZORB::GetFetchUserTasks() const {
  std::lock_guard lock(m_Mutex);
  return m_FetchUserTasks;
}

// Null without a session host or when that host has no task side; callers have to test for it.
IZorbTaskHost* CSucheZORB::TaskHost() {
  std::lock_guard lock(m_Mutex);
  return m_pHost ? m_pHost->ZorbTasks() : nullptr;
}

LONG CSucheZORB::FolderIndex() {
  const Binding binding = CurrentBinding();
  return binding.session ? binding.session->NevoFolderIndex() : -1;
}

// Translates an index of this list into the merged list's numbering. Without a merged list the two
// are the same.
LONG CSucheZORB::MapTrefferIndex(LONG index) {
  CSucheMergeNevo* parent = GetMergeParent();
  return parent ? parent->FindMergedIndex(MergedKind::Zorb, index) : index;
}

// The list to show to the outside: the merged one where there is one, else this one. No reference
// is added for the caller.
IZavSuche* CSucheZORB::Suche() {
  CSucheMergeNevo* parent = GetMergeParent();
  return parent ? static_cast<IZavSuche*>(parent) : static_cast<IZavSuche*>(this);
}

// With show false the list is just made ready and stays empty. Otherwise it fetches the open tasks
// once and then sets up the poll, which follows even if the fetch failed.
void CSucheZORB::InitZorb(ISucheSession* session, bool show, bool fetchUserTasks) {
  Init(session, nullptr, 0, TitleOnly, Time, true, false, false);
  {
    std::lock_guard lock(m_Mutex);
    m_TrefferListeAngelegt = true;
  }
  if (!show) return;
  const Binding binding = CurrentBinding();
  IZorbTaskHost* tasks = binding.host ? binding.host->ZorbTasks() : nullptr;
  if (!tasks) return;
  // An empty user name goes to the server unless the user's own tasks were asked for.
  const CString user = fetchUserTasks ? tasks->RealUserName() : CString();
  {
    std::lock_guard lock(m_Mutex);
    m_FetchUserTasks = fetchUserTasks;
    // Starts without a token, and a failed fetch leaves it empty, so no token from an earlier
    // binding stays in use.
    m_AufgabenToken.Empty();
  }
  CConnection& connection = binding.host->Connection();
  // The Kiv edition has no editorial system: nothing is fetched or polled.
  if (binding.host->KivSession()) {
    connection.ArmPollerTimer();
    return;
  }
  try {
    const TemplateSession session = binding.host->Templates().Session();
    const CString station = tasks->StationCode();
    CString token;
    std::vector<TrefferRecord> records;
    HeldClient held = HoldOtherThreadsClient(*binding.host);
    held.target.startText = u"r_ZorbGetAufgaben ";
    const auto [rc, status] = CallHeld(std::move(held), [&](const auto& target, auto* client, auto** error) {
      char16_t* newToken = nullptr;
      zav::wire::_CTrefferListe* list = nullptr;
      const int called = zav::trace::Traced_r_ZorbGetAufgaben(target, client, session.sessionId, user.c_str(),
                                                              station.c_str(), 1, u"", &newToken, &list, error);
      if (newToken) token = CString(newToken);
      // Token and records are copied inside the callback, as the pointers are local to it.
      records = RecordsOf(list);
      return called;
    });
    if (connection.CheckError(rc, &status, 516, true, None, TRUE)) {
      {
        // Stored after the check, so a refused reply does not move the token on.
        std::lock_guard lock(m_Mutex);
        m_AufgabenToken = token;
      }
      // The reply may hold tasks in other states; this list starts with the open ones.
      std::erase_if(records, [](const TrefferRecord& record) { return !IsOpenTask(record); });
      AppendTaskRecords(std::move(records), false);
    }
  } catch (const std::exception&) {
    // Reported where it failed; the poll fetches the tasks later.
  }
  // One task poll for the station, however often its inbox is bound again.
  const LONG seconds = std::clamp<LONG>(CRegistry::GetPrivateProfileLong(u"NEVO", u"ZORBPOLLINGTIMER", 20), 0, 600);
  connection.m_PollEventList.RemoveEventsOfType(PollingEventZorbTasks);
  // The interval lies between 0 and 600 seconds: a setting of 900 becomes 600, and 20 is used when
  // none is set.
  connection.m_PollEventList.AddEvent(CPollEvent(PollingEventZorbTasks, 1, seconds, 0xFFFF, false), true);
  connection.ArmPollerTimer();
}

// --- tokens ------------------------------------------------------------------------------------

CString CSucheZORB::GetStationToken(const CString& station) {
  // The station's own token lives in m_AufgabenToken, those of other stations in the map; an empty
  // station means the own one. The host is asked before m_Mutex is taken.
  IZorbTaskHost* host = TaskHost();
  const CString own = host ? host->StationCode() : CString();
  std::lock_guard lock(m_Mutex);
  if (station.IsEmpty() || station == own) return m_AufgabenToken;
  // The lookup adds an empty entry for a station not seen before, so its token reads as empty.
  return m_StationTokens[station];
}

// Does nothing without a host, because the station's own code is then unknown and the token could
// land in the wrong place.
void CSucheZORB::SetStationToken(const CString& station, const CString& token) {
  IZorbTaskHost* host = TaskHost();
  if (!host) return;
  const CString own = host->StationCode();
  std::lock_guard lock(m_Mutex);
  if (station.IsEmpty() || station == own) m_AufgabenToken = token;
  else m_StationTokens[station] = token;
}

// Stations missing from the given list lose their token, so GetStationToken gives an empty one for
// them if they come back. The entries stay in the map with an empty value, which keeps the loop's
// iteration valid.
void CSucheZORB::PruneStationTokens(const std::vector<CString>& stations) {
  IZorbTaskHost* host = TaskHost();
  if (!host) return;
  const CString own = host->StationCode();
  std::lock_guard lock(m_Mutex);
  for (auto& [station, token] : m_StationTokens)
    if (station != own && std::ranges::find(stations, station) == stations.end()) token.Empty();
}

// --- tasks -------------------------------------------------------------------------------------

LONG CSucheZORB::TaskCount() {
  std::lock_guard lock(m_Mutex);
  return static_cast<LONG>(m_Tasks.size());
}

// Searches the records, not the hits, so a task counts as held as soon as AppendTaskRecords has
// stored it.
bool CSucheZORB::HoldsTaskKey(const CString& key) {
  std::lock_guard lock(m_Mutex);
  return std::ranges::any_of(m_Tasks, [&](const TrefferRecord& task) { return GetRecordField(task, u"MELDUNGSKEY") == key; });
}

// Keeps m_Tasks and m_TrefferListe parallel: the same index means the same task in both. The
// records are stored first, then their hits are filled in, then the merged list or this list's own
// index is brought up to date. With 5 tasks held and 3 arriving, first is 5 and last is 7.
void CSucheZORB::AppendTaskRecords(std::vector<TrefferRecord> records, bool update) {
  if (records.empty()) return;
  ULONG first = 0, generation = 0;
  std::vector<TrefferRecords> fill;
  {
    // Held over both the growth and FillTreffer, so a removal in MoveTasks, which takes the same
    // mutex, cannot shift the indexes in between. m_Mutex is taken inside it and given back before
    // the fill.
    std::lock_guard change(m_ChangeMutex);
    {
      std::lock_guard lock(m_Mutex);
      first = static_cast<ULONG>(m_Tasks.size());
      // Brings the hit list to the length of m_Tasks before anything is added, so the new slots
      // start at first.
      m_TrefferListe.resize(m_Tasks.size());
      for (const TrefferRecord& record : records) {
        m_Tasks.push_back(record);
        // One group per record: a task has a single variant.
        fill.push_back({record});
      }
      m_TrefferListe.resize(m_Tasks.size());
      m_TrefferAnzahl = static_cast<LONG>(m_Tasks.size());
      m_TrefferListeAngelegt = true;
      generation = m_Generation;
    }
    FillTreffer(std::move(fill), first, first + static_cast<ULONG>(records.size()) - 1, true, -1, CString(),
                generation);
  }
  const auto last = static_cast<LONG>(first + records.size() - 1);
  if (CSucheMergeNevo* parent = GetMergeParent()) {
    // The merged list numbers its entries itself and gets the range in this list's numbering.
    parent->AddZorbTreffer(static_cast<LONG>(first), last);
    // A caller that adds several tasks passes false and updates the index once at the end, as
    // MoveTasks does.
    if (update) parent->UpdateIndexSuche();
  } else {
    ReindexTreffer();
  }
}

// False means the task was already here and nothing changed; a true result means it was appended.
bool CSucheZORB::AddTaskFromRecord(const TrefferRecord& record, bool update) {
  // A folder holds a task once.
  if (HoldsTaskKey(GetRecordField(record, u"MELDUNGSKEY"))) return false;
  AppendTaskRecords({record}, update);
  return true;
}

// Takes the open tasks of a reply that are not held yet and appends them in one go. If the reply
// has K1 open twice, K2 closed and K3 open but already held, K1 is added once and nothing else.
void CSucheZORB::AddNewTasks(std::vector<TrefferRecord> records) {
  IZorbTaskHost* host = TaskHost();
  std::vector<TrefferRecord> taken;
  std::vector<CString> keys;
  for (TrefferRecord& record : records) {
    if (!IsOpenTask(record)) continue;
    const CString key = GetRecordField(record, u"MELDUNGSKEY");
    // A task any folder holds (the completed one too) is not new; nor is one twice in a reply.
    if (std::ranges::find(keys, key) != keys.end()) continue;
    // The host knows the other folders too; without it this list alone can be asked.
    if (host ? host->HoldsTask(key) : HoldsTaskKey(key)) continue;
    keys.push_back(key);
    taken.push_back(std::move(record));
  }
  AppendTaskRecords(std::move(taken), false);
}

// Moves closed tasks to the completed folder by way of the selection: their indexes take the place
// of m_SelectedTL, the ordinary move runs on them, and the user's selection is then put back with
// its indexes adjusted.
void CSucheZORB::RemoveClosedTasks(const std::vector<TrefferRecord>& records) {
  // The tasks are chosen where no other move runs: one the user is moving meanwhile is gone here.
  const CTaskMoveHold moves(*this);
  std::vector<LONG> closed;
  {
    std::lock_guard lock(m_Mutex);
    for (const TrefferRecord& record : records) {
      if (!IsClosedTask(record)) continue;
      const CString key = GetRecordField(record, u"MELDUNGSKEY");
      for (std::size_t i = 0; i < m_Tasks.size(); ++i)
        if (GetRecordField(m_Tasks[i], u"MELDUNGSKEY") == key) closed.push_back(static_cast<LONG>(i));
    }
  }
  if (closed.empty()) return;
  // A reply that names a closed task twice moves it once, and the saved
  // selection moves up by the tasks that left, each counted once.
  std::ranges::sort(closed);
  closed.erase(std::unique(closed.begin(), closed.end()), closed.end());
  std::vector<LONG> saved;
  {
    std::lock_guard lock(m_Mutex);
    // The user's selection is set aside and the closed tasks put in its place under one lock, so
    // nobody sees an empty selection between the two.
    saved.swap(m_SelectedTL);
    m_SelectedTL = closed;
  }
  // Passes 0 for closing: the server already reports these tasks as closed.
  DoMoveNevoSelectedTLERI(kCompleteFolder, 0);
  // The closed tasks left: the saved indexes behind them moved up.
  std::vector<LONG> restored;
  // Drops indexes that were moved and lowers the rest by the number of closed ones before them.
  // With 2, 5 and 7 selected and 3 and 5 closed, 2 stays, 5 goes and 7 becomes 5. The binary
  // search relies on closed being sorted.
  for (const LONG index : saved)
    if (!std::ranges::binary_search(closed, index))
      restored.push_back(index - static_cast<LONG>(std::ranges::lower_bound(closed, index) - closed.begin()));
  std::lock_guard lock(m_Mutex);
  m_SelectedTL = std::move(restored);
}

// Null for an index outside the list and for a slot without a hit. The reference is taken under
// the lock, so the hit outlives a removal that follows.
CComPtr<IZavTreffer> CSucheZORB::TaskAt(LONG index) {
  std::lock_guard lock(m_Mutex);
  if (index < 0 || static_cast<std::size_t>(index) >= m_TrefferListe.size()) return nullptr;
  IListTreffer* hit = m_TrefferListe[static_cast<std::size_t>(index)].First();
  return hit ? CComPtr<IZavTreffer>(hit->Treffer()) : nullptr;
}

bool CSucheZORB::HasTaskAt(LONG index) { return TaskAt(index) != nullptr; }

// Reads the record and not the hit, so the key is there even while the hit is still being filled
// in. An index outside gives an empty key.
CString CSucheZORB::GetTaskKey(LONG index) {
  std::lock_guard lock(m_Mutex);
  if (index < 0 || static_cast<std::size_t>(index) >= m_Tasks.size()) return {};
  return GetRecordField(m_Tasks[static_cast<std::size_t>(index)], u"MELDUNGSKEY");
}

CString CSucheZORB::GetTaskAssignedTo(LONG index) {
  std::lock_guard lock(m_Mutex);
  if (index < 0 || static_cast<std::size_t>(index) >= m_Tasks.size()) return {};
  return GetRecordField(m_Tasks[static_cast<std::size_t>(index)], u"ASSIGNEDTO");
}

// A missing task or a type that cannot be read counts as no info task.
bool CSucheZORB::IsInfoTask(LONG index) {
  const CComPtr<IZavTreffer> task = TaskAt(index);
  trefferTyp typ = text;
  return task && SUCCEEDED(task->get_m_Typ(&typ)) && typ == ZorbTaskInfo;
}

bool CSucheZORB::IsTaskOwnedAt(LONG index) {
  const CComPtr<IZavTreffer> task = TaskAt(index);
  LONG owned = 0;
  return task && SUCCEEDED(task->IsTaskOwned(&owned)) && owned != 0;
}

// --- moving tasks ----------------------------------------------------------------------------

CSucheZORB::CTaskMoveHold::CTaskMoveHold(CSucheZORB& list) : m_List(list) {
  // Holds nest on one thread: RemoveClosedTasks takes one and then calls MoveTasks, which takes
  // another. m_TaskMoves therefore has to let the same thread in twice, and the depth tells the
  // outermost hold from the inner ones.
  m_List.m_TaskMoves.lock();
  ++m_List.m_TaskMoveDepth;
}

CSucheZORB::CTaskMoveHold::~CTaskMoveHold() {
  std::vector<CComPtr<IZavSuche>> folders;
  // The folders are taken out while the lock is still held, and by the outermost hold alone. When
  // MoveTasks runs inside RemoveClosedTasks, the depth falls from 2 to 1 there and the folders
  // wait for the outer hold.
  if (--m_List.m_TaskMoveDepth == 0) folders.swap(m_List.m_FoldersToInit);
  // Let go before the folders are initialised, so that other moves need not wait for that work.
  m_List.m_TaskMoves.unlock();
  for (const CComPtr<IZavSuche>& folder : folders) {
    auto* target = dynamic_cast<CSucheMergeNevo*>(folder.p);
    if (!target) continue;
    // A folder whose messages were never read is initialised now; an initialised one is left alone.
    try {
      // A failure is caught right here, because an exception leaving a destructor would end the
      // program.
      if (CSucheNevo* messages = target->GetNevoSuche()) messages->InitAblage();
    } catch (const std::exception&) {
      // Not initialised: its first read tries again.
    }
    target->UpdateIndexSuche();
  }
}

// Copies the selected tasks to the target folder, takes them out of this list, tells the merged
// list or the listeners, and clears the selection. An empty selection, an unknown folder or the
// task's own folder gives S_OK with nothing moved; a missing host gives E_FAIL. A failure on the
// way is logged and still returns S_OK.
HRESULT CSucheZORB::MoveTasks(LONG targetRechId, bool closeZorbTasks) {
  const CTaskMoveHold moves(*this);
  if (SelectedTL().empty()) return S_OK;
  IZorbTaskHost* host = TaskHost();
  if (!host) return E_FAIL;
  const CComPtr<IZavSuche> targetList = host->FolderList(targetRechId);
  auto* target = dynamic_cast<CSucheMergeNevo*>(targetList.p);
  if (!target || target == GetMergeParent()) return S_OK;
  // Noted at once: whatever way the move ends, the folder that took tasks is
  // initialised and indexed when the hold lets go.
  if (std::ranges::find(m_FoldersToInit, targetList) == m_FoldersToInit.end()) m_FoldersToInit.push_back(targetList);
  try {
    const USHORT own = GetRechercheId();
    std::vector<LONG> sorted = SortedSelection();
    // Done before the records are copied, so the target gets them as CloseAufgaben leaves them. It
    // applies when the target is the completed folder and the caller asked for it.
    if (closeZorbTasks && target->FolderIndex() == kCompleteFolder) CloseAufgaben(true, true);
    std::vector<TrefferRecord> moving;
    {
      // The records are copied out first, so this list's m_Mutex is free while the target adds
      // them.
      std::lock_guard lock(m_Mutex);
      for (const LONG index : sorted)
        if (index >= 0 && static_cast<std::size_t>(index) < m_Tasks.size())
          moving.push_back(m_Tasks[static_cast<std::size_t>(index)]);
    }
    // Added to the target before they leave this list, so a failure in between does not lose a
    // task. The index update waits for the end of the method.
    for (const TrefferRecord& record : moving) target->AddZorbTask(record, false);
    CComPtr<CComObject<CSucheSelection>> removed;
    if (FAILED(zav::com::MakeObject(removed))) {
      ReportString(466, StopOp);
      return S_OK;
    }
    removed->FillFromList(sorted);
    {
      // Records and hits go under one hold of m_ChangeMutex, as they came in AppendTaskRecords, so
      // the two lists stay parallel.
      std::lock_guard change(m_ChangeMutex);
      {
        std::lock_guard lock(m_Mutex);
        // From the highest index down, because erasing shifts what lies behind. For 2 and 5,
        // erasing 5 first leaves 2 valid; the other way round the task at 5 would have moved to 4.
        for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
          if (*it >= 0 && static_cast<std::size_t>(*it) < m_Tasks.size()) m_Tasks.erase(m_Tasks.begin() + *it);
      }
      RemoveSelection(removed.get());
    }
    if (CSucheMergeNevo* parent = GetMergeParent()) parent->RemoveMergedTreffer(MergedKind::Zorb, own, removed.get(), true);
    else RaiseRemoveTreffer(own, removed.get());
    // The selected tasks are gone, and their old indexes would now point at others.
    ClearSelectedTL();
  } catch (const std::exception& failure) {
    if (CConnection* connection = Connection())
      connection->m_Log.TimeStamp(CString::Formatted(u"Exception in Internal_DoMoveNevoSelectedTLRechId: %s",
                                                     CString::FromUtf8(failure.what()).c_str()));
  }
  // Outside the try block, so both folders are indexed anew also after a caught failure.
  if (CSucheMergeNevo* parent = GetMergeParent()) parent->UpdateIndexSuche();
  target->UpdateIndexSuche();
  return S_OK;
}

// Moves one hit by making it the whole selection, so a selection made before is lost once the hit
// is found. A hit that is not in this list gives S_OK and leaves the selection alone.
HRESULT CSucheZORB::DoMoveNevoSelectedTLSucheTreffer(IZavTreffer* pTrefferToMove, IZavSuche* targetSuche,
                                                    LONG closeZorbTasks) {
  if (!pTrefferToMove || !targetSuche) return E_INVALIDARG;
  const LONG index = FindTrefferIndex(pTrefferToMove);
  if (index < 0) return S_OK;
  LONG targetRechId = -1;
  targetSuche->get_m_RechId(&targetRechId);
  ClearSelectedTL();
  AddSelectedTL(index, index);
  const HRESULT hr = MoveTasks(targetRechId, closeZorbTasks != 0);
  ClearSelectedTL();
  return hr;
}

HRESULT CSucheZORB::DoMoveNevoSelectedTLSuche(IZavSuche* targetSuche, LONG closeZorbTasks) {
  if (!targetSuche) return E_INVALIDARG;
  if (SelectedTL().empty()) return S_OK;
  LONG targetRechId = -1;
  targetSuche->get_m_RechId(&targetRechId);
  return MoveTasks(targetRechId, closeZorbTasks != 0);
}

HRESULT CSucheZORB::DoMoveNevoSelectedTLRechId(LONG targetRechId, LONG closeZorbTasks) {
  return MoveTasks(targetRechId, closeZorbTasks != 0);
}

// Turns the folder's index into its search id through the session, then moves by id. The session
// is needed just when something is selected.
HRESULT CSucheZORB::DoMoveNevoSelectedTLERI(LONG targetERI, LONG closeZorbTasks) {
  if (SelectedTL().empty()) return S_OK;
  const Binding binding = CurrentBinding();
  if (!binding.session) return E_FAIL;
  return MoveTasks(binding.session->NevoFolderRechId(targetERI), closeZorbTasks != 0);
}

// Tasks are not copied: a task is where the station keeps it.
HRESULT CSucheZORB::DoCopyNevoSelectedTLSucheTreffer(IZavTreffer* pTrefferToCopy, IZavSuche* targetSuche) {
  // Cleared first, so the selection is gone even when the arguments are refused. S_OK says that
  // the hit is in this list, not that something was copied.
  ClearSelectedTL();
  if (!pTrefferToCopy || !targetSuche || FindTrefferIndex(pTrefferToCopy) < 0) return E_INVALIDARG;
  return S_OK;
}

// Copies nothing; it fails for a null target or when tasks are selected while there is no
// connection.
HRESULT CSucheZORB::DoCopyNevoSelectedTLSuche(IZavSuche* targetSuche) {
  if (!targetSuche) return E_INVALIDARG;
  return !SelectedTL().empty() && !Connection() ? E_FAIL : S_OK;
}

HRESULT CSucheZORB::DoCopyNevoSelectedTLRechId(LONG) { return !SelectedTL().empty() && !Connection() ? E_FAIL : S_OK; }

HRESULT CSucheZORB::DoCopyNevoSelectedTLERI(LONG) {
  if (!CurrentBinding().session) return E_FAIL;
  return !SelectedTL().empty() && !Connection() ? E_FAIL : S_OK;
}

// --- what tasks do not have ---------------------------------------------------------------

HRESULT CSucheZORB::SetNevoStatusSelectedTL(NevoStatus, BSTR) { return S_OK; }

HRESULT CSucheZORB::get_m_NrOfNevoNotes(LONG* anzahl) {
  if (!anzahl) return E_INVALIDARG;
  *anzahl = 0;
  return S_OK;
}

HRESULT CSucheZORB::get_m_NevoNote(LONG, BSTR* note) {
  // Tasks carry no monitoring notes: every index is outside.
  (void)note;
  return E_INVALIDARG;
}

// These three change nothing: the result tells whether there is a connection.
HRESULT CSucheZORB::SetNoteNevoSelectedTL(BSTR) { return Connection() ? S_OK : E_FAIL; }
HRESULT CSucheZORB::DeleteNoteNevoSelectedTL() { return Connection() ? S_OK : E_FAIL; }
HRESULT CSucheZORB::SetCategorySelectedTL(USHORT) { return Connection() ? S_OK : E_FAIL; }

HRESULT CSucheZORB::GetNevoStatusHistory(LONG, NevoHistoryStatus, IZavNevoStatusHistory** val) {
  if (!val) return E_POINTER;
  *val = nullptr;
  return S_OK;
}

// The count is 0, and the getter below gives a null text with S_OK whatever the index.
HRESULT CSucheZORB::get_m_NrOfStationsHandledSelectedTL(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  return S_OK;
}

HRESULT CSucheZORB::get_m_StationHandledSelectedTL(LONG, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  return S_OK;
}

// --- a task's text ---------------------------------------------------------------------------

HRESULT CSucheZORB::GetMeldung(LONG index, const CString&, MeldungsFormat format, bool, char16_t, const CString&,
                               CString& text) {
  // Emptied first, so a caller does not keep an older text after a failure. S_OK comes with the
  // text, S_FALSE when the server's answer was refused, and E_FAIL without a host or after an
  // exception.
  text.Empty();
  const Binding binding = CurrentBinding();
  if (!binding.host) return E_FAIL;
  CConnection& connection = binding.host->Connection();
  ITemplateHost& templates = binding.host->Templates();
  const CString key = GetTaskKey(index);
  try {
    const COperationScope operation(connection);
    const TemplateSession session = templates.Session();
    CString received;
    const auto [rc, status] = CallHeld(HoldMainClient(templates), [&](const auto& target, auto* client, auto** error) {
      char16_t* message = nullptr;
      const int called =
          zav::trace::Traced_r_ZorbGetAufgabeMeldung(target, client, session.sessionId, key.c_str(), &message, error);
      // Copied inside the callback; without a message the text stays empty and still goes through
      // the conversion below.
      if (message) received = CString(message);
      return called;
    });
    if (connection.CheckError(rc, &status, 346, true, None, TRUE)) {
      // A test installation shows a task text of its own in place of the server's.
      if (std::optional<CString> file = ZorbMeldungsFileText()) {
        // Taken as it stands, without the conversion below. The server is asked first all the
        // same, so this text shows just when that call succeeded.
        text = std::move(*file);
        return S_OK;
      }
      // If the conversion gives no value, the text is used as it was received.
      std::u16string converted = ConvertToBRText(received.c_str(), nullptr, format).value_or(received).str();
      // A text kept with CR LF shows LF alone, and no CR is left.
      std::u16string plain;
      plain.reserve(converted.size());
      // Drops CR wherever it stands: A, CR, LF, B becomes A, LF, B, and a CR without LF goes
      // without a replacement.
      for (const char16_t c : converted)
        if (c != u'\r') plain += c;
      text = CString(std::move(plain));
    } else {
      return S_FALSE; // reported: nothing came, nothing is read
    }
  } catch (const std::exception&) {
    return E_FAIL;
  }
  return S_OK;
}
