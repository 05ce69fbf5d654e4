// Loading the hits that a sort, a find or a follow-up of the list needs
// before it can run: on a worker, with the progress window and its Cancel
// when many are missing, the window answering all the while. The work goes
// on from the message that the load has ended, on this thread.
#include "FrameManager/AppServices.h"
#include "HitList/Shared/HitBulkLoad.h"
#include "HitList/Shared/HitListMessages.h"
#include "HitList/Shared/HitLoadProgress.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "HitList/Shared/TrefferSource.h"
#include "middleware/interfaces/IZavSuche.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QPointer>
#include <QScopeGuard>

#include <algorithm>
#include <exception>
#include <utility>

namespace {
constexpr UINT kStringSortFailed = 26196; // "Die Liste konnte nicht sortiert werden: ..."
constexpr UINT kStringLoadFailed = 26197; // "Nicht alle benötigten Treffer kamen vom Server. ..."
constexpr UINT kStringLoadNotStarted = 26199; // "Die Treffer konnten nicht geladen werden. ..."
} // namespace

bool CZavTrefferListeDlg::LoadTrefferThen(std::vector<int> searchIndexes, LoadProgress progress,
                                          std::function<void()> then, CHitBulkLoad::AfterLoadWork work) {
  // A save or print run's load is not replaced: what asks meanwhile (a
  // sort, a find, a row's need for its hit) does not run. A hit's
  // properties or similar documents change no row: they wait their turn.
  if (OutputLoadPending() && progress != LoadProgress::Properties && progress != LoadProgress::Similar) return false;
  // A load of another kind under way is not dropped for this one, which
  // waits its turn: the user asked for both (a row's properties during a
  // sort's load) and gets both. The newest request of a kind wins.
  if (TrefferLoadPending() && progress != m_loadKind) {
    CComPtr<IZavSuche> suche = GetHostSuche();
    if (!suche) return false;
    if (!work && CHitBulkLoad::NotLoaded(suche, searchIndexes).empty()) {
      m_nextLoadSpan.reset();
      if (then) then(); // nothing to wait for
      return true;
    }
    std::erase_if(m_loadQueue, [progress](const QueuedLoad& queued) { return queued.progress == progress; });
    m_loadQueue.push_back({std::move(searchIndexes), progress, std::move(then), std::move(work),
                           std::exchange(m_nextLoadSpan, std::nullopt), std::move(suche)});
    if (progress == LoadProgress::Output) m_outputLoad = true; // a run waits: what would reenter it stays off
    return true;
  }
  // A load of the same kind under way is dropped, and its progress window with it; the window
  // stays only for a load that goes on from one just ended (a find's next
  // stretch of rows), which has already let go of its search here.
  if (m_loadSuche) m_loadProgress.reset();
  if (m_bulkLoad) m_bulkLoad->Cancel();
  m_afterLoad = nullptr;
  m_loadSuche.Release();
  m_loadSpan = std::exchange(m_nextLoadSpan, std::nullopt);
  CComPtr<IZavSuche> suche = GetHostSuche();
  if (!suche) {
    m_loadProgress.reset();
    return false;
  }
  std::vector<int> missing = CHitBulkLoad::NotLoaded(suche, searchIndexes);
  if (missing.empty() && !work) {
    if (then) then();
    return true;
  }
  if (!m_bulkLoad) m_bulkLoad = std::make_unique<CHitBulkLoad>(HitListThreads(), zui::windowId(this), WM_TL_BULKLOADED);
  const int count = static_cast<int>(missing.size());
  if (!m_bulkLoad->Start(suche, std::move(missing), std::move(work))) {
    m_loadProgress.reset();
    return false;
  }
  m_afterLoad = std::move(then);
  m_loadKind = progress;
  if (progress == LoadProgress::Output) m_outputLoad = true;
  m_loadSuche = suche;
  if (m_loadProgress) {
    m_loadProgress->SetPercent(LoadPercent(0, count));
  } else if (progress != LoadProgress::None && count > kLoadProgressAbove) {
    m_loadProgress = std::make_unique<CHitLoadProgress>(this, progress == LoadProgress::Sorting, [this] {
      // Deleting the window from its own Cancel: later, from the event loop.
      if (CHitLoadProgress* window = m_loadProgress.release()) window->deleteLater();
      CancelTrefferLoad();
    });
    m_loadProgress->SetPercent(LoadPercent(0, count));
    m_loadProgress->show();
  }
  return true;
}

int CZavTrefferListeDlg::LoadPercent(int done, int total) const {
  if (m_loadSpan) return LoadProgressPercent(m_loadSpan->rowsBefore, m_loadSpan->stretchRows, done, total, m_loadSpan->rangeRows);
  return total > 0 ? static_cast<int>(100.0 * done / total) : 0;
}

void CZavTrefferListeDlg::CancelTrefferLoad() {
  // A run's load waiting behind the one cancelled still goes on.
  if (std::none_of(m_loadQueue.begin(), m_loadQueue.end(),
                   [](const QueuedLoad& load) { return load.progress == LoadProgress::Output; }))
    m_outputLoad = false;
  if (m_bulkLoad) m_bulkLoad->Cancel();
  m_afterLoad = nullptr; // what waited for the hits goes, and with it what it held (a sort's poller hold)
  m_loadSuche.Release();
  m_loadProgress.reset();
  StartQueuedLoad();
}

void CZavTrefferListeDlg::StartQueuedLoad() {
  while (!TrefferLoadPending() && !m_loadQueue.empty()) {
    QueuedLoad next = std::move(m_loadQueue.front());
    m_loadQueue.pop_front();
    // Asked for another search than the one shown now: it goes unheeded.
    if (!next.suche || !GetHostSuche().IsEqualObject(next.suche)) {
      if (next.progress == LoadProgress::Output) m_outputLoad = false;
      continue;
    }
    m_nextLoadSpan = next.span;
    const bool output = next.progress == LoadProgress::Output;
    if (output) m_outputLoad = false; // its own start sets it again while its hits load
    // Its caller was told it would run: when it cannot start, the user hears so.
    if (!LoadTrefferThen(std::move(next.searchIndexes), next.progress, std::move(next.then), std::move(next.work)))
      TellLoadNotStarted();
  }
}

void CZavTrefferListeDlg::TellLoadNotStarted() {
  zui::messageBox(this, zui::loadString(kStringLoadNotStarted), {}, MB_OK | MB_ICONWARNING);
}

void CZavTrefferListeDlg::OnTrefferLoaded(zui::AppMessage& message) {
  // Whatever this message ends, a load that waited for it starts after it.
  const auto serveQueue = qScopeGuard([this] { StartQueuedLoad(); });
  const TLBulkProgress* progress = message.payloadAs<TLBulkProgress>();
  if (!progress || !m_bulkLoad) return;
  if (!progress->finished) {
    if (message.wParam == m_bulkLoad->Generation() && m_loadProgress && progress->total > 0)
      m_loadProgress->SetPercent(LoadPercent(progress->done, progress->total));
    return;
  }
  // The ended load's search goes here, on this thread; its hits are held
  // until the work after it has read them.
  const std::vector<CComPtr<IZavTreffer>> loaded = m_bulkLoad->Reap();
  if (message.wParam != m_bulkLoad->Generation() || !m_afterLoad) return; // a load cancelled or replaced
  // A run's load has ended (a step that loads again marks it once more).
  if (m_loadKind == LoadProgress::Output) m_outputLoad = false;
  std::function<void()> then = std::move(m_afterLoad);
  m_afterLoad = nullptr;
  const bool sameSearch = m_loadSuche && GetHostSuche().IsEqualObject(m_loadSuche);
  m_loadSuche.Release();
  // A hit that could not be had, or another search shown meanwhile: the work does not run.
  if (!progress->complete || !sameSearch) {
    m_loadProgress.reset();
    then = nullptr; // and what it held goes before the box (a sort's hold of the poller's messages)
    // The server did not give every hit: the user hears that the command
    // did not run, and the list goes on as it was. (Another search shown
    // meanwhile needs no word.)
    if (sameSearch)
      zui::messageBox(this, zui::loadString(m_loadKind == LoadProgress::Sorting ? kStringSortFailed : kStringLoadFailed),
                      {}, MB_OK | MB_ICONWARNING);
    return;
  }
  // The progress window goes unless the work goes on with another load.
  // The work may open a question, under whose loop the list can be taken
  // down: what is left to tidy then went with it.
  const QPointer<CZavTrefferListeDlg> alive(this);
  const auto closeProgress = qScopeGuard([this, alive] {
    if (alive) CloseLoadProgress();
  });
  m_loadedOrder = progress->order;
  const auto dropOrder = qScopeGuard([this, alive] {
    if (alive) m_loadedOrder.reset();
  });
  try {
    then();
  } catch (const _com_error&) {
    // The middleware said why through the connection; the list stays as it was.
  } catch (const std::exception& error) {
    AppServices().TimestampLog(QStringLiteral("Hit list: the work after loading its hits failed: %1").arg(error.what()));
  }
}

void CZavTrefferListeDlg::CloseLoadProgress() {
  if (!m_afterLoad) m_loadProgress.reset();
}
