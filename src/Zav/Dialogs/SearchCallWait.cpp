#include "Dialogs/SearchCallWait.h"

#include "Dialogs/YieldDlg.h"
#include "FrameManager/AppServices.h"
#include "app/trace/TraceLog.h"
#include "platform/Semaphore.h"
#include "uikit/MessageBox.h"
#include "uikit/ModalDialog.h"
#include "uikit/Strings.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

namespace {

constexpr UINT IDS_SEARCH_UNDER_WAY = 19116;

// Wait dialogs open now (their searches hold the barrier until their first tick),
// and the word owed to a search refused while one was open, with the count of
// boxes opened when the last wait ended.
struct OpenWaits {
  int count = 0;
  bool noteOwed = false;
  QPointer<QWidget> noteOwner;
  std::uint64_t boxesAtEnd = 0;
};
OpenWaits g_waits;

// The refused search's word, once no wait is open: a box opened inside a
// wait's loop would hold that wait's hand-over until the user closed it.
// A wait opened before this turn comes (the hand-over's next search) owes
// it on to its own end. A box the hand-over opened meanwhile (no hits, "did
// you mean") speaks of a search that has ended: "one is under way" on top of
// it, or after it, would be wrong, so the word is dropped then.
void TellOwedNote() {
  if (g_waits.count > 0 || !std::exchange(g_waits.noteOwed, false)) return;
  const QPointer<QWidget> owner = std::exchange(g_waits.noteOwner, nullptr);
  if (zui::messageBoxesOpened() != g_waits.boxesAtEnd) return;
  zui::messageBox(owner, zui::loadString(IDS_SEARCH_UNDER_WAY), {},
                  MB_OK | MB_ICONINFORMATION);
}

// One call's record, held by the caller and the worker. The worker's outcome
// goes in only while the caller waits; a record given up releases it.
class CSearchCallRecord {
 public:
  bool Finished() {
    std::lock_guard guard(m_lock);
    return m_finished;
  }
  void SetWaiter(HWND waiter) {
    std::lock_guard guard(m_lock);
    m_waiter = waiter;
  }
  void Abandon() {
    SearchCallOutcome dropped;
    {
      std::lock_guard guard(m_lock);
      m_abandoned = true;
      dropped = std::exchange(m_outcome, SearchCallOutcome{});
    }
    // Released outside the lock: a release may call into the middleware.
  }
  SearchCallOutcome Take() {
    std::lock_guard guard(m_lock);
    return std::exchange(m_outcome, SearchCallOutcome{});
  }
  void Deliver(SearchCallOutcome outcome, const QString& trace) {
    {
      std::lock_guard guard(m_lock);
      m_finished = true;
      if (!m_abandoned) {
        m_outcome = std::move(outcome);
        if (m_waiter) zui::postAppMessage(m_waiter, WM_YIELD_WORK_ENDED);
        return;
      }
    }
    if (outcome.search)
      WriteTraceLog(CString(trace.toStdU16String()) + u": the result came after its wait had ended and is released",
                    kTraceGeneral);
  }

 private:
  std::mutex m_lock;
  bool m_finished = false;
  bool m_abandoned = false;
  HWND m_waiter = 0;
  SearchCallOutcome m_outcome;
};

} // namespace

bool WaitForSearchWork(QWidget* owner, const SearchWaitEnvironment& environment, const QString& trace,
                       const std::function<bool()>& start, const std::function<void(HWND)>& waiter,
                       std::function<bool()> finished, const std::function<void()>& abandon) {
  CSemaphore* barrier = environment.barrier;
  WriteTraceLog(CString(u"RACE_DEBUG: ") + CString(trace.toStdU16String()) + u" YieldMutex lock", kTraceLock);
  // A wait dialog that is open holds the barrier on this thread: a search
  // started meanwhile (from a message it let through) would never get it.
  if (g_waits.count > 0) {
    AppServices().TimestampLog(QStringLiteral("A search is under way, %1 does not start").arg(trace));
    g_waits.noteOwed = true;
    g_waits.noteOwner = owner;
    return false;
  }
  // Only a worker passing the barrier holds it now, and only for a moment;
  // this thread does not wait for it: the dialog takes it at its next tick.
  const bool taken = !barrier || barrier->Lock(0);
  if (taken && !start()) {
    if (barrier) barrier->Unlock();
    return false;
  }
  YieldEnvironment yield;
  yield.barrier = barrier;
  yield.cancel = environment.cancel;
  yield.finished = finished;
  if (!taken) yield.start = start;
  QPointer<QWidget> held = owner;
  zui::ModalDialog<CYieldDlg> dialog(true, std::move(yield), owner ? owner->window() : nullptr);
  waiter(zui::windowId(dialog.get()));
  ++g_waits.count;
  dialog.Exec();
  // Told on a later turn of the event loop, after this search has been handed over.
  if (--g_waits.count == 0 && g_waits.noteOwed) {
    g_waits.boxesAtEnd = zui::messageBoxesOpened();
    QTimer::singleShot(0, QCoreApplication::instance(), TellOwedNote);
  }
  dialog.Discard();
  // The caller gone, or the wait ended by the connection before the worker:
  // what the worker brings later is released with the record.
  if ((owner && !held) || !finished()) {
    abandon();
    return false;
  }
  return true;
}

QString SearchCallErrorText(IZavConnection* connection, const _com_error& error) {
  if (connection) {
    CComBSTR text;
    ErrorLevel level = None;
    if (SUCCEEDED(connection->get_m_Error(&text, &level)) && level != None && text.Length() > 0)
      return QString::fromStdU16String(text.ToString().str());
  }
  if (!error.Description().IsEmpty()) return QString::fromStdU16String(error.Description().str());
  return QString::fromStdU16String(error.ErrorMessage().str());
}

SearchCallOutcome RunSearchCall(QWidget* owner, const SearchWaitEnvironment& environment, const QString& trace,
                                std::function<CComPtr<IZavSuche>()> call) {
  if (!call || !environment.runWorker) return {};
  auto record = std::make_shared<CSearchCallRecord>();
  const CComPtr<IZavConnection> connection = environment.connection;
  auto start = [&] {
    return environment.runWorker([record, connection, trace, call = std::move(call)]() mutable {
      SearchCallOutcome outcome;
      try {
        outcome.search = call();
      } catch (const _com_error& error) {
        outcome.search = nullptr;
        outcome.error = SearchCallErrorText(connection, error);
      } catch (const std::exception& error) {
        outcome.search = nullptr;
        outcome.error = QString::fromUtf8(error.what());
      }
      outcome.ended = true;
      call = nullptr; // what it held goes here, with the worker
      record->Deliver(std::move(outcome), trace);
    });
  };
  const bool ended = WaitForSearchWork(
      owner, environment, trace, start, [record](HWND waiter) { record->SetWaiter(waiter); },
      [record] { return record->Finished(); }, [record] { record->Abandon(); });
  if (!ended) return {};
  return record->Take();
}
