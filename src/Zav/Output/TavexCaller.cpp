#include "Output/TavexCaller.h"

#include "app/trace/TraceLog.h"
#include "platform/Mutex.h"

#include <atomic>
#include <mutex>

namespace {

// The plug-in lock and the one bridge of the process. The pointer is read
// without the lock (GetInstance) and changed only under it.
CMutex& PluginLock() {
  static CMutex lock;
  return lock;
}
std::atomic<CTavexCaller*> g_bridge{nullptr};

// Recalls run one at a time. One asked for meanwhile (from any thread, also
// from within the running one) is kept, the newest replacing an older, and
// runs when the running one ends: no caller waits for the plug-in.
struct RecallQueue {
  std::mutex mutex;
  bool running = false;
  bool waiting = false;
  LPARAM request = 0;
  bool withoutHits = false;
};
RecallQueue& Recalls() {
  static RecallQueue queue;
  return queue;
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

void CTavexCaller::DoRecall(LPARAM request, bool withoutHits) {
  RecallQueue& queue = Recalls();
  {
    std::lock_guard lock(queue.mutex);
    if (queue.running) {
      queue.waiting = true;
      queue.request = request;
      queue.withoutHits = withoutHits;
      return;
    }
    queue.running = true;
  }
  for (;;) {
    {
      PluginLockScope scope(u"DoRecall");
      if (CTavexCaller* bridge = g_bridge.load()) {
        try {
          bridge->Recall(request, withoutHits);
        } catch (...) {
          // A plug-in that fails its recall leaves the program running.
        }
      }
    }
    std::lock_guard lock(queue.mutex);
    if (!queue.waiting) {
      queue.running = false;
      return;
    }
    queue.waiting = false;
    request = queue.request;
    withoutHits = queue.withoutHits;
  }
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
