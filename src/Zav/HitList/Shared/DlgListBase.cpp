/*
 * Takes a search's events on whatever thread they arrive and hands them to the pane's window as
 * messages. While the window does not exist, new hits are only counted; showing the pane or the
 * fetch timer then posts the count. The search reference and the pending count each have their own
 * mutex, and the window flag is atomic, because event threads use all three. Events arrive only
 * after AdviseSuche has subscribed the sink, and the destructor undoes that subscription.
 */
#include "HitList/Shared/DlgListBase.h"

#include "HitList/Shared/HitListMessages.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "HitList/Shared/SucheAccess.h"
#include "app/bridges/AppCore.h"
#include "app/bridges/AlarmEvents.h"
#include "app/trace/TraceLog.h"
#include "uikit/MessageBox.h"

#include <QRandomGenerator>
#include <QShowEvent>
#include <QTimerEvent>

namespace {

constexpr int kPendingForFetch = 21; // hits waiting for a hidden pane before it fetches them itself

void Race(const char16_t* text) { WriteTraceLog(CString(text), 3); }

} // namespace

// An event's id 0 passes, as does any while the search does not tell its own.
bool IsOwnSearchId(IZavSuche* suche, USHORT rechercheId) {
  if (rechercheId == 0) return true;
  const int own = sucheaccess::RechercheId(suche);
  return own < 0 || own == rechercheId;
}


// Alarm and inbox hits of the lists' searches go to the application.
class CAppEventOwner : public ISucheEventOwner {
 public:
  void OnNewAlarmTreffer(LONG id, LONG count, const CString& name) override {
    if (IAlarmEvents* events = AlarmEvents()) events->OnNewAlarmTreffer(id, count, name);
  }
  void PostNewInboxTreffer(LONG id, LONG count, LONG eventId) override {
    if (IAlarmEvents* events = AlarmEvents()) events->PostNewInboxTreffer(id, count, eventId);
  }
};

IDlgList::IDlgList(CZavTrefferListeDlg* dialog, QWidget* parent)
    : CZavDialogBase(parent), m_TrefferListeDlg(dialog), m_ThreadId(QThread::currentThread()),
      m_hwnd(zui::windowId(this)), m_owner(std::make_unique<CAppEventOwner>()) {}

IDlgList::~IDlgList() {
  // The flag falls first, so an event arriving now no longer posts to the window; then the sink
  // loses its target, and only after that does the subscription end.
  EndWindow();
  if (m_SucheEvents) {
    m_SucheEvents->SetTarget(nullptr, nullptr, 0); // waits for a call that runs now
    if (CComPtr<IZavSuche> suche = GetSuche()) m_SucheEvents->Advise(suche, true);
  }
}

bool IDlgList::OnInitDialog() {
  m_windowExists.store(true);
  return true;
}

CComPtr<IZavSuche> IDlgList::GetSuche() const {
  std::lock_guard lock(m_sucheMutex);
  // The caller gets its own counted reference, taken under the mutex, so the search stays alive
  // for it even when SetSucheRef replaces the member meanwhile.
  return m_Suche;
}

void IDlgList::SetSucheRef(IZavSuche* suche) {
  std::lock_guard lock(m_sucheMutex);
  m_Suche = suche;
}

int IDlgList::HostTrefferCount() {
  CComPtr<IZavSuche> suche = GetSuche();
  LONG count = 0;
  // -1 tells "no search or the call failed" apart from a search with 0 hits.
  return suche && SUCCEEDED(suche->get_m_NrOfTreffer(&count)) ? static_cast<int>(count) : -1;
}

ULONG IDlgList::PendingCount() const {
  std::lock_guard lock(m_pendingMutex);
  return m_PendingCount;
}

bool IDlgList::FetchTimerRequested() const {
  std::lock_guard lock(m_pendingMutex);
  return m_fetchRequested;
}

// ----- events -----

void IDlgList::OnNewTreffer(USHORT rechercheId, ULONG count) {
  CComPtr<IZavSuche> suche = GetSuche();
  if (!suche || IsMonitoringListKind(RechercheTyp())) return;
  if (!IsOwnSearchId(suche, rechercheId)) return;
  if (!WindowExists()) {
    std::lock_guard lock(m_pendingMutex);
    m_PendingCount += count;
    m_PendingRechercheId = rechercheId;
    // The counts of several events add up: 15 hits and then 6 reach 21 and start the timer. The
    // flag keeps further events from starting it again before it has fired.
    if (m_PendingCount >= kPendingForFetch && !m_fetchRequested) {
      Race(u"RACE_DEBUG: IDlgList::OnNewTreffer starting Timer to fetch async and not visible");
      m_fetchRequested = true;
      // The random part runs from 0 to 1999, so the delay lies between 1000 and 2999 ms; the
      // largest product, 32767 * 2000, still fits an int.
      const int delay = 1000 + QRandomGenerator::global()->bounded(32768) * 2000 / 32768;
      // The timer belongs to the pane's thread: it is started there.
      QMetaObject::invokeMethod(
          this, [this, delay] { m_FetchTimer.start(delay, this); }, Qt::QueuedConnection);
    }
    return;
  }
  {
    std::lock_guard lock(m_pendingMutex);
    m_PendingRechercheId = 0;
    m_PendingCount = 0;
  }
  if (QThread::currentThread() == m_ThreadId) {
    Race(u"RACE_DEBUG: PostMessage(WM_NEWTREFFER_RECEIVED)");
    if (!zui::postAppMessage(m_hwnd, WM_NEWTREFFER_RECEIVED, count, rechercheId))
      Race(u"RACE_DEBUG: PostMessage(WM_NEWTREFFER_RECEIVED failed");
    Race(u"RACE_DEBUG: IDlgList::OnNewTreffer returning");
    return;
  }
  Race(u"RACE_DEBUG: poller Reset Event");
  std::shared_ptr<void> lock = LockPollerGUI();
  WriteTraceLogFormatInt(CString(u"RACE_DEBUG: WndHandle: 0x%x"), static_cast<int>(m_hwnd), 3);
  Race(u"RACE_DEBUG: PostMessage(WM_NEWTREFFER_RECEIVED_POLLER)");
  // The payload holds the lock: the handler releases it, or the queue when the pane has gone.
  if (!zui::postAppMessage(m_hwnd, WM_NEWTREFFER_RECEIVED_POLLER, count, rechercheId,
                           std::make_unique<zui::PayloadOf<std::shared_ptr<void>>>(std::move(lock)))) {
    Race(u"RACE_DEBUG: Fail Poller Unlock");
    Race(u"RACE_DEBUG: PostMessage(WM_NEWTREFFER_RECEIVED failed");
  }
}

void IDlgList::OnRemoveTreffer(USHORT rechercheId, IZavSucheSelection* selection) {
  if (!selection) return;
  auto removed = std::make_unique<TLRemovedRanges>();
  // The ranges are copied out now because a posted message is handled later, when the selection
  // may already have been released below.
  for (const auto& [first, last] : ReadSelectionRanges(selection)) removed->ranges.emplace_back(first, last);
  CComPtr<IZavSuche> suche = GetSuche();
  const bool mine = suche && IsOwnSearchId(suche, rechercheId);
  if (mine && WindowExists()) {
    if (QThread::currentThread() == m_ThreadId) {
      Race(u"RACE_DEBUG: wnd thread SendMessage(WM_REMOVETREFFER_RECEIVED");
      // Sent and not posted: the handler is done when the call returns, so a raw pointer to the
      // ranges, still owned here, is enough.
      zui::sendAppMessage(m_hwnd, WM_REMOVETREFFER_RECEIVED, 0, reinterpret_cast<LPARAM>(removed.get()));
    } else {
      CString text;
      for (const auto& [first, last] : removed->ranges) text += CString::Formatted(u"(%d-%d) ", first, last);
      WriteTraceLog(CString(u"RACE_DEBUG: poller PostMessage (WM_REMOVETREFFER_RECEIVED + reset event+ ranges:") + text, 3);
      removed->lock = LockPollerGUI();
      if (!zui::postAppMessage(m_hwnd, WM_REMOVETREFFER_RECEIVED_POLLER, 0, 0,
                               std::make_unique<zui::PayloadOf<std::unique_ptr<TLRemovedRanges>>>(std::move(removed))))
        Race(u"PostMessage(WM_REMOVETREFFER_RECEIVED_POLLER) failed");
    }
    Race(u"RACE_DEBUG: IDlgList::OnRemoveTreffer returning");
  }
  // Reached also when the event belongs to another search or the pane has no window, so that a
  // selection, once received, is given back in these cases too.
  ReleaseSelection(selection);
}

void IDlgList::OnClusteringAvailable(USHORT rechercheId) {
  // Without a window this event is dropped, unlike new hits, which are counted for later.
  if (WindowExists()) zui::postAppMessage(m_hwnd, WM_CLUSTERING_AVAILABLE, rechercheId, 0);
}

void IDlgList::CheckNewTrefferReceived() {
  Race(u"RACE_DEBUG: IDlgList::CheckNewTrefferReceived");
  USHORT id = 0;
  ULONG count = 0;
  {
    std::lock_guard lock(m_pendingMutex);
    id = m_PendingRechercheId;
    count = m_PendingCount;
    if (id == 0 || count == 0) return;
    // Taken and zeroed under one lock, so no hit is posted twice; hits counted after this start
    // again from 0. The mutex is free again before the poller's lock is requested.
    m_PendingCount = 0;
  }
  Race(u"RACE_DEBUG: CheckNewTrefferReceived: Poller Lock");
  std::shared_ptr<void> lock = LockPollerGUI();
  Race(u"RACE_DEBUG: CheckNewTrefferReceived: PostMessage(WM_NEWTREFFER_RECEIVED)");
  if (!zui::postAppMessage(m_hwnd, WM_NEWTREFFER_RECEIVED_POLLER, count, id,
                           std::make_unique<zui::PayloadOf<std::shared_ptr<void>>>(std::move(lock)))) {
    Race(u"RACE_DEBUG: CheckNewTrefferReceived: Fail Poller Unlock");
    Race(u"RACE_DEBUG: CheckNewTrefferReceived: PostMessage(WM_NEWTREFFER_RECEIVED) failed");
  }
}

void IDlgList::showEvent(QShowEvent* event) {
  CZavDialogBase::showEvent(event);
  // Set before the waiting hits are taken, so an event that tests the flag from here on posts its
  // own message instead of adding to the count.
  m_windowExists.store(true);
  CheckNewTrefferReceived();
}

void IDlgList::timerEvent(QTimerEvent* event) {
  if (event->timerId() == m_FetchTimer.timerId()) {
    Race(u"RACE_DEBUG: IDlgList::OnTimer Timer fetching async");
    // A QBasicTimer repeats until it is stopped, so this makes it fire once per request.
    m_FetchTimer.stop();
    CheckNewTrefferReceived();
    // Locked only now, because CheckNewTrefferReceived takes the same mutex, which is not
    // recursive. Clearing the flag lets a later backlog start the timer again.
    std::lock_guard lock(m_pendingMutex);
    m_fetchRequested = false;
  }
  CZavDialogBase::timerEvent(event);
}

bool IDlgList::AdviseSuche(bool advise) {
  CComPtr<IZavSuche> suche = GetSuche();
  if (RechercheTyp() == 4 || !suche) return false;
  // The sink is made at the first call and kept, so later calls reuse it.
  if (!m_SucheEvents && FAILED(zav::com::MakeObject<CZavSucheEventHandler>(m_SucheEvents))) return false;
  // When ending, the target goes before the subscription; when starting, it is set last, after
  // Advise has succeeded, so a failed start leaves no new target behind.
  if (!advise) m_SucheEvents->SetTarget(nullptr, nullptr, 0);
  if (FAILED(m_SucheEvents->Advise(suche, !advise))) {
    if (advise) zui::messageBox(this, u"AtlAdvise failed"_qs, {}, MB_OK);
    return false;
  }
  if (advise) m_SucheEvents->SetTarget(this, m_owner.get(), 0);
  return true;
}

void IDlgList::BeginRedrawLock() {
  // Locks nest: after two calls here, the first EndRedrawLock brings the count to 1 and returns,
  // and the second reaches 0 and turns painting on again.
  ++m_RedrawLock;
  if (m_TrefferListeDlg) m_TrefferListeDlg->setUpdatesEnabled(false);
}

void IDlgList::EndRedrawLock() {
  if (--m_RedrawLock > 0) return;
  // An end without a begin would leave -1; setting 0 keeps the next pair balanced.
  m_RedrawLock = 0;
  if (!m_TrefferListeDlg) return;
  // Painted with the event loop's next turn, once for all the changes of
  // this one: a list rebound twice in a turn (a filter's two lists, their
  // counts) would otherwise paint every step at once.
  m_TrefferListeDlg->setUpdatesEnabled(true);
  m_TrefferListeDlg->update();
}

LRESULT IDlgList::onAppMessage(zui::AppMessage& message) {
  if (message.message == WM_TL_RECHERCHETYPE) {
    // The answer is written through the pointer in wParam, so the sender's variable must live
    // until the message has been handled; a null pointer is ignored.
    if (auto* type = reinterpret_cast<int*>(message.wParam)) *type = RechercheTyp();
    return 0;
  }
  if (message.message == WM_TL_TABFOLDER) {
    if (auto* folder = reinterpret_cast<QString*>(message.wParam)) *folder = TabFolderName();
    return 0;
  }
  return CZavDialogBase::onAppMessage(message);
}
