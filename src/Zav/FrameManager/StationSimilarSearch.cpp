#include "FrameManager/StationSimilarSearch.h"

#include <utility>

namespace {
StationSimilarRunner& Runner() {
  static StationSimilarRunner runner; // the user-interface thread's alone
  return runner;
}
} // namespace

void SetStationSimilarSearch(StationSimilarRunner runner) { Runner() = std::move(runner); }

bool HasStationSimilarSearch() { return static_cast<bool>(Runner()); }

bool RunStationSimilarSearch(IUnknown* hit, QWidget* owner) {
  // A copy: the run may open windows whose end uninstalls the runner.
  const StationSimilarRunner runner = Runner();
  if (!runner) return false;
  runner(hit, owner);
  return true;
}
