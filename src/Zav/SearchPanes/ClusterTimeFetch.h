#pragma once
// The clusters' time distributions brought to one interval off the
// user-interface thread: each cluster whose slices are in another interval
// is asked on a worker (one server call per cluster), and the end is posted
// to the asking window with the generation of the fetch. A newer fetch, a
// cancel or a closed window drops what an older one answers.
#include "middleware/interfaces/IZavSuche.h"
#include "uikit/AppMessage.h"

#include <functional>
#include <optional>

constexpr UINT WM_VIS_CLUSTERTIMES = 0xA1F9; // payload ClusterTimesAnswer, wParam the generation

struct ClusterTimesAnswer {
  HRESULT hr = S_OK; // the first failure, the others are still asked
  int fetched = 0;
};

// The interval of a search's first time slice, -1 without slices.
int IntervalOfFirstSlice(IZavSuche* search);
// Whether any cluster of search has no slices in interval.
bool ClustersNeedInterval(IZavSuche* search, int interval);

class CClusterTimeFetch {
 public:
  // Runs work on a thread of its own; false when it could not start.
  using Worker = std::function<bool(std::function<void()>)>;
  CClusterTimeFetch(QWidget* receiver, Worker run);

  // False (and nothing pending) when no cluster needs the interval or the worker did not start.
  bool Start(IZavSuche* search, int interval);
  void Cancel();
  bool Pending() const { return m_pending; }
  // The answer carried by message when it is the current fetch's; an older one's gives none.
  std::optional<ClusterTimesAnswer> Take(const zui::AppMessage& message);

 private:
  QWidget* m_receiver;
  Worker m_run;
  WPARAM m_generation = 0;
  bool m_pending = false;
  const void* m_search = nullptr; // compared only: which fetch is under way
  int m_interval = -1;
};
