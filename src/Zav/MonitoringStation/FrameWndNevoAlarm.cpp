#include "MonitoringStation/FrameWndNevo.h"

#include "MonitoringStation/NevoFrameCommon.h"
#include "MonitoringStation/NevoTabGroup.h"
#include "MonitoringStation/StationJobs.h"
#include "app/procedures/SearchSelectionHold.h"

#include "app/desktop/TaskbarOverlay.h"
#include "middleware/interfaces/IZavTreffer.h"

#include <QApplication>

#include <QSet>

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <utility>
#include <vector>

using namespace nevo_frame;

// The alarm of arrivals: the beeps, the tabs' flashing and their colours.

bool CFrameWndNevo::IsTabFlagged(int tab) const { return m_tabs && m_tabs->IsTabRed(tab); }

LONG CFrameWndNevo::NevoOption(int id) const {
  if (m_host.nevoOption) return m_host.nevoOption(id);
  switch (id) {
    case 1: return 4;
    case 2: return 2;
    case 3: return 1;
    case kOptAlarmDuration: return 5;
    // The completed folder's and the named folders' lists jump to their newest hit.
    case 27:
    case 29:
    case 31: return 1;
    default: return 0;
  }
}

void CFrameWndNevo::TakeArrivals() {
  const std::map<LONG, ULONG> arrivals = std::exchange(m_arrivals, {});
  if (arrivals.empty() || !m_tabs) return;
  if (m_view) m_view->RefreshCounts();
  const bool visual = NevoOption(kOptAlarmVisual) != 0;
  for (const auto& [folder, arrived] : arrivals) {
    const int tab = TabOfFolder(folder);
    AppServices().TimestampLog(
        QStringLiteral("Monitoring folder %1 changed: %2").arg(folder).arg(tab >= 0 ? m_tabs->tabText(tab) : QString()));
    // One alarm for the block: the new hits at the end of the list, counted now.
    if (arrived > 0) QueueAlarm(folder, arrived);
    if (arrived > 0 && folder == kNewMessagesFolder) QueueRemoveOldUpdates();
    if (folder == kNewMessagesFolder) CountOnOverlay(arrived);
    // Without the visual alarm a tab not on view shows its arrivals in red; the completed folder never.
    if (!visual && folder != kCompletedFolder) m_tabs->Flag(folder);
  }
}

void CFrameWndNevo::QueueAlarm(LONG folder, ULONG count) {
  // The new hits stand at the end of the list; the worker reads them (a read may fetch).
  CComPtr<IZavSuche> list;
  LONG total = 0;
  for (const NevoFolder& entry : StationFolders())
    if (entry.index == folder) {
      list = entry.list;
      total = entry.hits;
    }
  if (!list || count == 0) return;
  // The signal of each priority, 1 to 6 (any other counts as 5).
  std::array<LONG, 6> prioSignals{};
  LONG strongest = 0;
  for (LONG prio = 1; prio <= 6; ++prio) {
    prioSignals[static_cast<std::size_t>(prio - 1)] = NevoOption(NevoSignalOption(prio));
    strongest = std::max(strongest, prioSignals[static_cast<std::size_t>(prio - 1)]);
  }
  // When no hit of the block could set anything off, no hit needs reading:
  // with the sound on only a signal beeps and flashes; with it off only the
  // visual alarm flashes, and never on the completed folder.
  const bool sound = NevoOption(kOptAlarmSound) != 0;
  if (sound ? strongest < 1 : (NevoOption(kOptAlarmVisual) == 0 || folder == kCompletedFolder)) return;
  const LONG first = std::max<LONG>(0, total - static_cast<LONG>(count));
  AskStation<NevoAlarmResult>(m_session.Jobs(), zui::windowId(this), WM_NEVO_ALARM, m_generation,
                              [list, first, total, folder, prioSignals] {
                                std::vector<NevoArrivedHit> hits;
                                LONG now = 0;
                                list->get_m_NrOfTreffer(&now);
                                for (LONG i = first; i < std::min(total, now); ++i) {
                                  CComPtr<IZavTreffer> hit;
                                  PrioLevel prio{};
                                  LONG known = 0;
                                  // A hit that cannot be read sets off nothing.
                                  if (FAILED(list->get_m_Treffer(i, 0, &hit)) || !hit || FAILED(hit->get_m_Prio(&prio)) ||
                                      FAILED(hit->get_m_KnownByUser(&known)))
                                    continue;
                                  hits.push_back({static_cast<LONG>(prio), known != 0});
                                }
                                NevoAlarmResult result;
                                result.folder = folder;
                                result.alarm = ComputeNevoAlarm(hits, [&prioSignals](int id) -> LONG {
                                  for (LONG prio = 1; prio <= 6; ++prio)
                                    if (NevoSignalOption(prio) == id) return prioSignals[static_cast<std::size_t>(prio - 1)];
                                  return 0;
                                });
                                return result;
                              });
}

void CFrameWndNevo::RaiseAlarm(LONG folder, const NevoAlarmSignal& alarm) {
  if (!alarm.due) return;
  bool sound = true;
  if (NevoOption(kOptAlarmSound)) {
    sound = alarm.signal >= 1;
    if (sound) {
      m_pendingBeeps += static_cast<int>(alarm.signal);
      if (!m_beepTimer) m_beepTimer = startTimer(kBeepGapMs);
    }
  }
  if (NevoOption(kOptAlarmVisual) && sound && folder != kCompletedFolder) StartTabFlash(alarm.signal, folder);
}

void CFrameWndNevo::StartTabFlash(LONG count, LONG folder) {
  if (m_tabs) m_tabs->StartTabFlash(count, folder);
}

int CFrameWndNevo::FlashInterval(LONG folder) const { return m_tabs ? m_tabs->FlashInterval(folder) : 0; }

void CFrameWndNevo::QueueRemoveOldUpdates() {
  CComPtr<IZavNevoConnection> connection = m_session.Connection();
  if (!connection || m_oldUpdateSources.isEmpty() || m_prepared) return;
  CComPtr<IZavSuche> list;
  for (const NevoFolder& folder : StationFolders())
    if (folder.index == kNewMessagesFolder) list = folder.list;
  if (!list) return;
  // One walk waits at most: it reads the list as it stands when its turn
  // comes, so arrivals meanwhile ask for nothing more.
  if (m_oldUpdatesWaiting->exchange(true)) return;
  const QStringList sources = m_oldUpdateSources;
  const HWND window = zui::windowId(this);
  const unsigned generation = m_generation;
  const std::shared_ptr<std::atomic<bool>> waiting = m_oldUpdatesWaiting;
  // The walk reads every hit of the list (a read may fetch) on the runner,
  // and the move of the earlier ones puts them on the list's one selection:
  // under the search's hold, so a send or delete beside it keeps its own rows.
  const bool queued = selectionhold::RunOn(list, m_session.Jobs().Launcher(), [connection, list, sources, window,
                                                                              generation, waiting](bool run) {
    waiting->store(false); // arrivals from here on ask for another walk
    if (!run) return;      // the runner is finishing: nothing is left to tidy
    StationResult<int> result;
    result.generation = generation;
    try {
      const CPollerLockScope lock(connection);
      LONG count = 0;
      CheckFolderCall(list->get_m_NrOfTreffer(&count));
      // The latest update of a message (the highest index) stays; the earlier ones go.
      QSet<QString> seen;
      std::vector<CComPtr<IZavTreffer>> earlier;
      for (LONG i = count - 1; i >= 0; --i) {
        CComPtr<IZavTreffer> hit;
        CComBSTR source, update, message;
        if (FAILED(list->get_m_Treffer(i, 0, &hit)) || !hit || FAILED(hit->get_m_QuellenKuerzel(&source)) ||
            !sources.contains(FolderText(source), Qt::CaseInsensitive) || FAILED(hit->get_m_UpdateId(&update)) ||
            FolderText(update).isEmpty() || FAILED(hit->get_m_MessageId(&message)))
          continue;
        const QString id = FolderText(message);
        if (seen.contains(id)) earlier.push_back(hit);
        else seen.insert(id);
      }
      if (earlier.empty()) return;
      CheckFolderCall(list->ClearSelectedTL());
      for (const CComPtr<IZavTreffer>& hit : earlier) CheckFolderCall(list->AddTrefferSelectedTL(hit));
      const HRESULT moved = list->DoMoveNevoSelectedTLERI(kCompletedFolder, 0);
      list->ClearSelectedTL();
      CheckFolderCall(moved);
      result.value = static_cast<int>(earlier.size());
    } catch (...) {
      result.error = station_jobs::ErrorText(std::current_exception());
    }
    // The moved rows leave through the list's events; only a failure is told.
    if (result.Failed())
      zui::postAppMessage(window, WM_NEVO_OLD_UPDATES, generation, 0,
                          std::make_unique<zui::PayloadOf<StationResult<int>>>(std::move(result)));
  });
  if (!queued) m_oldUpdatesWaiting->store(false);
}

void CFrameWndNevo::CountOnOverlay(ULONG arrived) {
  CZavTaskbarOverlay* overlay = m_host.overlay ? m_host.overlay() : nullptr;
  if (!overlay) return;
  LONG rows = 0;
  for (const NevoFolder& folder : StationFolders())
    if (folder.index == kNewMessagesFolder) rows = folder.hits;
  const DWORD mode = m_host.getOption ? m_host.getOption(kOptOverlayMode) : 0;
  // Mode 5: the icon counts the new messages there are.
  if (mode == 5) {
    overlay->SetCount(std::max<LONG>(0, rows - static_cast<LONG>(arrived)));
    overlay->DisplayCount(static_cast<LONG>(arrived));
    return;
  }
  // Modes 0, 3 and 4: the arrivals while the user works in another program.
  if (arrived > 0 && !QApplication::activeWindow() && (mode == 0 || mode == 3 || mode == 4))
    overlay->DisplayCount(static_cast<LONG>(arrived));
}
