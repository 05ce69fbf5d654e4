#pragma once
// A station job that puts hits on a search's one bulk selection runs under
// the search's selection hold: after any other work on that selection, from
// whatever window, and on the station's runner when its turn comes, where the
// poller lock can be had. It answers the window as AskStation does.
#include "MonitoringStation/StationJobs.h"
#include "app/procedures/SearchSelectionHold.h"
#include "platform/com/ComError.h"

#include <memory>
#include <utility>

// The work must hold its own reference to the search for as long as it
// waits: the hold knows the search by its address only. False, with nothing
// run, when the runner could not take the work.
template <typename T, typename Work>
bool AskStationHeld(CStationJobs& jobs, IZavSuche* suche, HWND window, UINT message, unsigned generation, Work work) {
  return selectionhold::RunOn(suche, jobs.Launcher(), [window, message, generation, work = std::move(work)](bool run) mutable {
    StationResult<T> result;
    result.generation = generation;
    try {
      if (!run) _com_issue_error(E_FAIL); // its turn came with the runner finishing
      result.value = work();
    } catch (...) {
      result.error = station_jobs::ErrorText(std::current_exception());
    }
    zui::postAppMessage(window, message, generation, 0,
                        std::make_unique<zui::PayloadOf<StationResult<T>>>(std::move(result)));
  });
}
