// What the task list does in the editorial system: forwarding the selected
// tasks to users and stations, closing them, and naming the stations the
// selected tasks belong to when this station does not own them.
#include "middleware/results/SucheZorb.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/Connection.h"
#include "middleware/connection/OperationScope.h"
#include "middleware/results/ZorbTaskHost.h"
#include "middleware/search/HeldClient.h"
#include "middleware/search/SearchSessionHost.h"
#include "middleware/templates/CallArena.h"
#include "middleware/wrappers/ExtendedWrappers.h"

#include <algorithm>

namespace {

constexpr LONG kStatusAsk = 2; // the server asks whether the call should go through anyway

zav::wire::_CTextList* TextsToWire(const std::vector<CString>& texts, CMemPool& pool) {
  zavnet::CXTextList list;
  for (const CString& text : texts) list.Add(text);
  zav::wire::_CTextList* wire = nullptr;
  list.ToWire(&wire, &pool);
  return wire;
}

} // namespace

HRESULT CSucheZORB::CloseAufgaben(bool keep, bool ownedOnly) {
  IZorbTaskHost* host = TaskHost();
  const Binding binding = CurrentBinding();
  if (!host || !binding.host) return E_FAIL;
  CConnection& connection = binding.host->Connection();
  ITemplateHost& templates = binding.host->Templates();
  // The closed tasks go on into the completed folder before the poller sees them closed.
  const CTaskMoveHold moves(*this);
  const std::vector<LONG> sorted = SortedSelection();
  const CString own = host->StationCode();
  const CString user = host->RealUserName();
  const std::vector<CString> monitored = host->MonitoredStations();
  try {
    const COperationScope operation(connection);
    const TemplateSession session = templates.Session();
    for (const LONG index : sorted) {
      if (ownedOnly && !IsTaskOwnedAt(index)) continue;
      const CString key = GetTaskKey(index);
      const CString assigned = GetTaskAssignedTo(index);
      // A task of a station this one watches is closed in that station's name.
      const CString station = std::ranges::find(monitored, assigned) != monitored.end() ? assigned : own;
      const auto [rc, status] = CallHeld(HoldMainClient(templates), [&](const auto& target, auto* client, auto** error) {
        return zav::trace::Traced_r_ZorbCloseAufgabe(target, client, session.sessionId, user.c_str(), station.c_str(),
                                                     key.c_str(), error);
      });
      // A refused close is reported; the others are still closed.
      connection.CheckError(rc, &status, 439, true, None, TRUE);
    }
  } catch (const std::exception&) {
    // Reported where it failed; what was closed stays closed.
  }
  if (keep || FolderIndex() == kCompleteFolder) return S_OK;
  return DoMoveNevoSelectedTLERI(kCompleteFolder, 0);
}

HRESULT CSucheZORB::ForwardAufgaben(NevoRecipientTyp, const CString& note, bool moveTreffer, LONG forceSend,
                                    LONG* pbSuccess) {
  const std::vector<CString> recipients = NevoRecipients();
  if (recipients.empty()) return E_INVALIDARG;
  IZorbTaskHost* host = TaskHost();
  const Binding binding = CurrentBinding();
  if (!host || !binding.host) return E_FAIL;
  CConnection& connection = binding.host->Connection();
  ITemplateHost& templates = binding.host->Templates();
  connection.m_Canceled = 0;

  // The first recipient becomes responsible for a task; an information task goes to all alike.
  std::vector<IZorbTaskHost::Recipient> resolved;
  for (const CString& name : recipients) resolved.push_back(host->ResolveRecipient(name));
  auto split = [&](std::size_t start, std::vector<CString>& users, std::vector<CString>& stations) {
    for (std::size_t i = start; i < resolved.size(); ++i) {
      if (!resolved[i].station.IsEmpty()) stations.push_back(resolved[i].station);
      else users.push_back(resolved[i].user);
    }
  };
  std::vector<CString> otherUsers, otherStations, allUsers, allStations;
  split(1, otherUsers, otherStations);
  split(0, allUsers, allStations);
  const CString own = host->StationCode();
  const CString user = host->RealUserName();

  bool lastPassed = true;
  try {
    CCallArena arena;
    zav::wire::_CTextList* otherUserList = TextsToWire(otherUsers, arena);
    zav::wire::_CTextList* otherStationList = TextsToWire(otherStations, arena);
    zav::wire::_CTextList* allUserList = TextsToWire(allUsers, arena);
    zav::wire::_CTextList* allStationList = TextsToWire(allStations, arena);
    const TemplateSession session = templates.Session();
    const COperationScope operation(connection);
    for (const LONG index : SelectedTL()) {
      const CString key = GetTaskKey(index);
      const bool info = IsInfoTask(index);
      const CString responsibleUser = info ? CString() : resolved[0].user;
      const CString responsibleStation = info ? CString() : resolved[0].station;
      auto forward = [&](BYTE force) {
        return CallHeld(HoldMainClient(templates), [&](const auto& target, auto* client, auto** error) {
          return zav::trace::Traced_r_ZorbForwardAufgabe(
              target, client, session.sessionId, user.c_str(), own.c_str(), key.c_str(), responsibleUser.c_str(),
              responsibleStation.c_str(), info ? allUserList : otherUserList,
              info ? allStationList : otherStationList, note.c_str(), force, error);
        });
      };
      auto [rc, status] = forward(forceSend != 0 ? 1 : 0);
      // Asked whether to forward anyway (a task of another station): once more, insisting.
      if (rc == 0 && status.code == kStatusAsk && forceSend == 0 && connection.m_Canceled.load() == 0) {
        std::tie(rc, status) = forward(1);
      }
      lastPassed = connection.CheckError(rc, &status, 517, true, None, TRUE);
      if (pbSuccess) *pbSuccess = *pbSuccess != 0 && lastPassed ? 1 : 0;
    }
  } catch (const std::exception&) {
    // Reported where it failed.
  }
  static_cast<IZavSuche*>(this)->ClearNevoRecipientList();
  if (!lastPassed) return S_FALSE;
  if (moveTreffer && FolderIndex() != kCompleteFolder) return DoMoveNevoSelectedTLERI(kCompleteFolder, 0);
  return S_OK;
}

HRESULT CSucheZORB::DoSendNevoSelectedTL(NevoRecipientTyp recipientTyp, BSTR note, LONG moveTreffer, LONG forceSend,
                                         LONG* pbSuccess) {
  return ForwardAufgaben(recipientTyp, zavnet::View(note), moveTreffer != 0, forceSend, pbSuccess);
}

HRESULT CSucheZORB::DeleteZorbTaskNevoSelectedTL() { return CloseAufgaben(false, false); }

HRESULT CSucheZORB::get_m_NrOfStationsTasksNotOwnedSelectedTL(LONG* pVal) {
  if (!pVal) return E_POINTER;
  std::vector<CString> stations;
  for (const LONG index : SelectedTL())
    if (HasTaskAt(index) && !IsTaskOwnedAt(index)) stations.push_back(GetTaskAssignedTo(index));
  std::ranges::sort(stations);
  stations.erase(std::unique(stations.begin(), stations.end()), stations.end());
  std::lock_guard lock(m_Mutex);
  m_NotOwnedStations = std::move(stations);
  *pVal = static_cast<LONG>(m_NotOwnedStations.size());
  return S_OK;
}

HRESULT CSucheZORB::get_m_StationTasksNotOwnedSelectedTL(LONG index, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  std::lock_guard lock(m_Mutex);
  if (index < 0 || static_cast<std::size_t>(index) >= m_NotOwnedStations.size()) return E_FAIL;
  return zavnet::Out(pVal, m_NotOwnedStations[static_cast<std::size_t>(index)]);
}
