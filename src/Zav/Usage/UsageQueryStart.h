#pragma once
// The Go of a usage window, the same in each: the query object claimed for
// this window before anything of the Go touches it or the shown report (a
// box when a closed window's query still runs on it), the window busy, the
// query run on a worker with its answer posted to the window under a new
// generation, and claim and busy state undone when no worker starts.
#include "Output/BackgroundWork.h"
#include "Usage/UsageQueries.h"
#include "Usage/UsageStrings.h"
#include "platform/com/ComPtr.h"
#include "uikit/AppMessage.h"
#include "uikit/MessageBox.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

namespace usage {

// The window's side of a running query.
struct QueryWindowState {
  bool& running;
  WPARAM& generation;
  std::function<void()> updateGo;
};

// The claim of a Go; empty (after the box) while another window's query runs on the object.
inline QueryClaim ClaimForGo(QWidget* window, const void* query) {
  QueryClaim claim(query);
  if (!claim) zui::messageBox(window, ids::S(ids::StillRunning), QString(), MB_OK | MB_ICONINFORMATION);
  return claim;
}

// run(query) gives the answer on the worker; it is posted as answerMessage.
template <typename Query, typename Run>
void StartQuery(QWidget* window, QueryClaim claim, const CComPtr<Query>& query, const BackgroundStarter& start,
                UINT answerMessage, QueryWindowState state, Run run) {
  if (!claim) return;
  state.running = true;
  state.updateGo();
  const WPARAM generation = ++state.generation;
  const HWND target = zui::windowId(window);
  std::function<void()> body = [query, answerMessage, target, generation, run = std::move(run)] {
    using Answer = decltype(run(query));
    auto answer = std::make_unique<zui::PayloadOf<Answer>>(run(query));
    ReleaseQuery(query.p);
    zui::postAppMessage(target, answerMessage, generation, 0, std::move(answer));
  };
  // From here the worker releases the object, or the failed start below does.
  claim.HandOver();
  const bool started = start ? start(ReleasedOnAppThread(std::move(body))) : StartBackgroundWork(std::move(body));
  if (!started) {
    ReleaseQuery(query.p);
    state.running = false;
    state.updateGo();
  }
}

} // namespace usage
