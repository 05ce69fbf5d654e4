#include "Output/TavexCaller.h"

#include "app/trace/TraceLog.h"
#include "platform/Mutex.h"

#include <atomic>
#include <memory>
#include <utility>

namespace {

// The plug-in lock and the one bridge of the process. The pointer is read
// without the lock (GetInstance) and changed only under it.
CMutex& PluginLock() {
  static CMutex lock;
  return lock;
}
std::atomic<CTavexCaller*> g_bridge{nullptr};

// Recalls run one at a time. One asked for meanwhile (also from within the
// running one) is kept, the newest replacing an older, and starts when the
// running one has ended: no caller waits for the plug-in. The window's
// thread alone touches the queue; its epoch tells an end that belongs to a
// bridge that has gone since.
struct RecallQueue {
  bool running = false;
  bool waiting = false;
  LPARAM request = 0;
  bool withoutHits = false;
  unsigned epoch = 0;
};
RecallQueue& Recalls() {
  static RecallQueue queue;
  return queue;
}

// The waiting recall as the next one, or the queue idle when there is none.
bool TakeWaiting(LPARAM& request, bool& withoutHits) {
  RecallQueue& queue = Recalls();
  if (!queue.waiting) {
    queue.running = false;
    return false;
  }
  queue.waiting = false;
  request = queue.request;
  withoutHits = queue.withoutHits;
  return true;
}

void ResetRecalls() {
  RecallQueue& queue = Recalls();
  queue.running = queue.waiting = false;
  ++queue.epoch;
}

// Holds the plug-in lock for one framed operation, with its lock trace lines.
class PluginLockScope {
 public:
  explicit PluginLockScope(const char16_t* operation) : m_operation(operation) {
    WriteTraceLog(CString(u"RACE_DEBUG: CTavexCaller::") + m_operation + u" lock", kTraceLock);
    PluginLock().Lock();
  }
  ~PluginLockScope() {
    WriteTraceLog(CString(u"RACE_DEBUG: CTavexCaller::") + m_operation + u" unlock", kTraceLock);
    PluginLock().Unlock();
  }
  PluginLockScope(const PluginLockScope&) = delete;
  PluginLockScope& operator=(const PluginLockScope&) = delete;

 private:
  const char16_t* m_operation;
};

// Ends the bridge; the caller holds the plug-in lock.
void ShutdownLocked() {
  ResetRecalls();
  std::unique_ptr<CTavexCaller> bridge(g_bridge.exchange(nullptr));
  if (!bridge) return;
  try {
    bridge->Shutdown();
  } catch (...) {
    // The plug-in's failure must not keep the bridge alive or end the program.
  }
}

} // namespace

CTavexCaller* CTavexCaller::GetInstance() { return g_bridge.load(); }

namespace {

void StartRecalls(LPARAM request, bool withoutHits);

// The running recall's end arrived: the waiting one starts, unless the
// bridge it belonged to went meanwhile.
void RecallEnded(unsigned epoch) {
  if (epoch != Recalls().epoch) return;
  LPARAM request = 0;
  bool withoutHits = false;
  if (TakeWaiting(request, withoutHits)) StartRecalls(request, withoutHits);
}

// One recall's end, told once; an end within the call that started it is
// taken up there, not by a nested start.
struct RecallCall {
  bool starting = true;
  bool ended = false;
};

void StartRecalls(LPARAM request, bool withoutHits) {
  for (;;) {
    auto call = std::make_shared<RecallCall>();
    const unsigned epoch = Recalls().epoch;
    {
      PluginLockScope scope(u"DoRecall");
      if (CTavexCaller* bridge = g_bridge.load()) {
        try {
          bridge->Recall(request, withoutHits, [call, epoch] {
            if (std::exchange(call->ended, true)) return;
            if (!call->starting) RecallEnded(epoch);
          });
        } catch (...) {
          // A plug-in that fails its recall leaves the program running; the queue goes on.
          call->ended = true;
        }
      } else {
        call->ended = true;
      }
      call->starting = false;
    }
    if (!call->ended) return; // the bridge tells the end when the result arrives
    if (epoch != Recalls().epoch || !TakeWaiting(request, withoutHits)) return;
  }
}

} // namespace

void CTavexCaller::DoRecall(LPARAM request, bool withoutHits) {
  RecallQueue& queue = Recalls();
  if (queue.running) {
    queue.waiting = true;
    queue.request = request;
    queue.withoutHits = withoutHits;
    return;
  }
  queue.running = true;
  StartRecalls(request, withoutHits);
}

void CTavexCaller::DestroyTavexInst() {
  PluginLockScope scope(u"DestroyTavexInst");
  ShutdownLocked();
}

void CTavexCaller::SetInstance(std::unique_ptr<CTavexCaller> bridge) {
  PluginLockScope scope(u"SetInstance");
  ShutdownLocked();
  g_bridge.store(bridge.release());
}
