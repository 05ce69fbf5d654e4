#pragma once
// A search's time distribution fetched off the user-interface thread: the
// middleware's call runs on a worker, and its answer is posted to the
// asking window with the generation of the fetch. A newer fetch, a cancel
// or a closed window drops what an older one answers.
#include "middleware/interfaces/IZavSuche.h"
#include "uikit/AppMessage.h"

#include <QString>

#include <functional>
#include <optional>

constexpr UINT WM_VIS_TIMEDISTRIBUTION = 0xA1F8; // payload TimeDistributionAnswer, wParam the generation

struct TimeDistributionAnswer {
  HRESULT hr = E_FAIL;
  ErrorLevel level = StopOp;
  ULONG slices = 0;
  bool Succeeded() const { return SUCCEEDED(hr) && level != StopOp; }
};

class CTimeDistributionFetch {
 public:
  // Runs work on a thread of its own; false when it could not start.
  using Worker = std::function<bool(std::function<void()>)>;
  CTimeDistributionFetch(QWidget* receiver, Worker run);

  // False (and nothing pending) when the worker did not start.
  bool Start(IZavSuche* search, TimeInterval interval);
  void Cancel();
  bool Pending() const { return m_pending; }
  // The answer carried by message when it is the current fetch's; it is then
  // no longer pending. Older answers give none.
  std::optional<TimeDistributionAnswer> Take(const zui::AppMessage& message);

 private:
  QWidget* m_receiver;
  Worker m_run;
  WPARAM m_generation = 0;
  bool m_pending = false;
};
