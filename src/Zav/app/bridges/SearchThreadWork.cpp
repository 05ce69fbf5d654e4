#include "app/bridges/SearchThreadWork.h"

#include "app/bridges/AppWorkers.h"
#include "app/procedures/AppThreads.h"
#include "app/procedures/SearchProcedures.h"

#include <memory>

namespace {

// One piece of work and the name of its trace lines (a literal of the caller).
struct SearchWork {
  std::function<void()> work;
  const char16_t* traceName = u"";
};

DWORD RunWorkProcedure(const SearchWork& piece, CSemaphore* barrier) {
  PassStartBarrier(barrier, piece.traceName);
  try {
    piece.work();
  } catch (const std::exception&) {
    // The work reports its own failures by its posted result.
  }
  return 0;
}

} // namespace

bool RunOnSearchThread(std::function<void()> work, const char16_t* traceName) {
  IAppWorkers* workers = AppWorkers();
  if (!workers) return false;
  // Nobody waits for one piece of work: its thread goes when it ends (WaitForAll still waits for it).
  return workers->SearchThreads().AddReleasedThread(&RunWorkProcedure, true, kThreadSearch,
                                                SearchWork{std::move(work), traceName}) != 0;
}
