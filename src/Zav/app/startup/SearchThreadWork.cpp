#include "app/startup/SearchThreadWork.h"

#include "app/procedures/SearchProcedures.h"
#include "app/procedures/ThreadItems.h"
#include "app/startup/ZavApp.h"

#include <memory>

namespace {

DWORD RunWorkProcedure(void* block) {
  CThreadItems items(block);
  std::unique_ptr<std::function<void()>> work(items.Next<std::function<void()>*>());
  const char16_t* name = items.Next<const char16_t*>();
  PassStartBarrier(items.Barrier(), name);
  try {
    (*work)();
  } catch (const std::exception&) {
    // The work reports its own failures by its posted result.
  }
  return 0;
}

} // namespace

bool RunOnSearchThread(std::function<void()> work, const char16_t* traceName) {
  CZavApp* app = theAppPtr();
  if (!app) return false;
  auto held = std::make_unique<std::function<void()>>(std::move(work));
  // Nobody waits for one piece of work: its thread goes when it ends (WaitForAll still waits for it).
  if (!app->SearchThreads().AddReleasedThread(&RunWorkProcedure, true, kThreadSearch, held.get(), traceName))
    return false;
  (void)held.release(); // the thread's now
  return true;
}
