#include "app/bridges/AlarmEvents.h"
#include "app/bridges/AppCore.h"
#include "app/bridges/AppWorkers.h"

#include <atomic>

namespace {

// Read on workers too (a download asks for the thread table), set on the
// user-interface thread when the application object comes and goes.
std::atomic<IAppCore*> g_core{nullptr};
std::atomic<IAppWorkers*> g_workers{nullptr};
std::atomic<IAlarmEvents*> g_alarmEvents{nullptr};

} // namespace

IAppCore* AppCore() { return g_core.load(); }
void SetAppCore(IAppCore* core) { g_core.store(core); }
IAppWorkers* AppWorkers() { return g_workers.load(); }
void SetAppWorkers(IAppWorkers* workers) { g_workers.store(workers); }
IAlarmEvents* AlarmEvents() { return g_alarmEvents.load(); }
void SetAlarmEvents(IAlarmEvents* events) { g_alarmEvents.store(events); }
