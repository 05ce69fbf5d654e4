/*
 * Answers the task lists and the poller from the connection's storages and keeps no state but the
 * reference to the connection. Each request fetches the storage as a held reference, then goes
 * from its merged list to the task list inside. Where one of these is missing, the answer is false
 * or empty, or nothing happens. Change tokens and new tasks concern the inbox at place 0 alone,
 * while closed tasks are removed across the storages.
 */
#include "middleware/monitoring/NevoTasks.h"

#include "middleware/monitoring/NevoConnection.h"
#include "middleware/recipients/RecipientUser.h"
#include "middleware/results/SucheMergeNevo.h"
#include "middleware/search/RechercheNevo.h"
#include "middleware/session/ZavConnection.h"
#include "utility/MemPool.h"

#include <algorithm>

namespace {

CSucheMergeNevo* MergedOf(const CNevoConnection::HeldStorage& held) {
  return held ? dynamic_cast<CSucheMergeNevo*>(held->MergedList()) : nullptr;
}

// The wire nodes are built in a pool that ends with this function, so the records returned must
// not point into it.
std::vector<TrefferRecord> RecordsOf(const IZorbTaskList& tasks) {
  CMemPool pool;
  pool.CreateEx(1000, 64 * 1024, 1, 8);
  std::vector<TrefferRecord> records;
  for (const zav::wire::_CTrefferListe* node = tasks.ToWire(pool); node; node = node->pNext)
    records.push_back(TrefferRecordFromWire(*node));
  return records;
}

} // namespace

CString CNevoTaskHost::StationCode() { return m_Connection.GetStationCode(); }

CString CNevoTaskHost::RealUserName() {
  // The root connection's user name comes first; this connection's own is the fallback when there
  // is no root.
  if (const auto root = m_Connection.Root()) return root->RealUserName();
  return m_Connection.RealUserName();
}

std::vector<CString> CNevoTaskHost::MonitoredStations() { return m_Connection.MonitoredStations(); }

bool CNevoTaskHost::HoldsTask(const CString& key) {
  for (const auto& held : m_Connection.Storages())
    if (CSucheMergeNevo* list = MergedOf(held))
      if (CSucheZORB* tasks = list->GetZorbSuche(); tasks && tasks->HoldsTaskKey(key)) return true;
  return false;
}

CComPtr<IZavSuche> CNevoTaskHost::FolderList(LONG rechercheId) {
  const auto held = m_Connection.StorageOfId(rechercheId);
  return held ? CComPtr<IZavSuche>(held->MergedList()) : nullptr;
}

// Without a root, or for an unknown name, both fields of the result stay empty.
IZorbTaskHost::Recipient CNevoTaskHost::ResolveRecipient(const CString& name) {
  Recipient recipient;
  const auto root = m_Connection.Root();
  if (!root) return recipient;
  const CRecipientUser* user = root->FindRecipientUser(name);
  if (!user) return recipient;
  // The station type wins: such a recipient gets only the station, even with the RETZORB bit set.
  // A user without that bit leaves the result empty.
  if (user->m_UserTyp == RUTNevo) recipient.station = user->m_Kuerzel;
  else if ((user->m_EditorTyp & RETZORB) != 0) recipient.user = user->m_Benutzername;
  return recipient;
}

CComPtr<IZavSuche> CNevoTaskHost::TaskListAt(LONG place) {
  const auto held = m_Connection.StorageAt(place);
  CSucheMergeNevo* list = MergedOf(held);
  // The returned pointer takes its own reference, because held lets go of the storage on return.
  return list && list->GetZorbSuche() ? CComPtr<IZavSuche>(list->GetZorbSuche()) : nullptr;
}

// --- the poller ----------------------------------------------------------------------------------

bool CNevoTaskHost::FiltersTasksByRealName() {
  const CComPtr<IZavSuche> inbox = TaskListAt(0);
  auto* tasks = dynamic_cast<CSucheZORB*>(inbox.p);
  return tasks && tasks->GetFetchUserTasks();
}

CString CNevoTaskHost::TaskMarker(const CString& editor) {
  const CComPtr<IZavSuche> inbox = TaskListAt(0);
  auto* tasks = dynamic_cast<CSucheZORB*>(inbox.p);
  return tasks ? tasks->GetStationToken(editor) : CString();
}

void CNevoTaskHost::SetTaskMarker(const CString& editor, const CString& marker) {
  const CComPtr<IZavSuche> inbox = TaskListAt(0);
  if (auto* tasks = dynamic_cast<CSucheZORB*>(inbox.p)) tasks->SetStationToken(editor, marker);
}

void CNevoTaskHost::DropKnownTasks(const IZorbTaskList& tasks) {
  // Converted once, before the loop, and used for each folder.
  const std::vector<TrefferRecord> records = RecordsOf(tasks);
  for (const auto& held : m_Connection.Storages()) {
    if (!held || held->NevoFolderIndex() == CSucheZORB::kCompleteFolder) continue;
    if (CSucheMergeNevo* list = MergedOf(held))
      if (CSucheZORB* folderTasks = list->GetZorbSuche()) folderTasks->RemoveClosedTasks(records);
  }
}

void CNevoTaskHost::PruneStationTokens(const std::vector<CString>& stations) {
  const CComPtr<IZavSuche> inbox = TaskListAt(0);
  if (auto* list = dynamic_cast<CSucheZORB*>(inbox.p)) list->PruneStationTokens(stations);
}

void CNevoTaskHost::AppendTasks(const IZorbTaskList& tasks) {
  const CComPtr<IZavSuche> inbox = TaskListAt(0);
  if (auto* list = dynamic_cast<CSucheZORB*>(inbox.p)) list->AddNewTasks(RecordsOf(tasks));
}
