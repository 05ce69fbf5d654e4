/*
 * Compares the interval of each cluster's first time slice with a wanted one and, where they
 * differ, has a worker fetch the distributions anew. Start launches the worker only after
 * ClustersNeedInterval has found a mismatch, and the posted answer becomes usable through Take. A
 * generation number ties these together: Start and Cancel raise it, and Take accepts only the
 * current one.
 */
#include "SearchPanes/ClusterTimeFetch.h"

#include "middleware/interfaces/IZavTimeSlice.h"

int IntervalOfFirstSlice(IZavSuche* search) {
  if (!search) return -1;
  ULONG slices = 0;
  if (FAILED(search->get_m_NrOfTimeSlices(&slices)) || slices == 0) return -1;
  CComPtr<IZavTimeSlice> first;
  if (FAILED(search->get_m_TimeSlice(0, &first)) || !first) return -1;
  TimeInterval interval = Jahr;
  if (FAILED(first->get_m_TimeInterval(&interval))) return -1;
  return interval;
}

// A cluster that cannot be read does not count as needing the interval; one without slices does,
// as its interval reads as -1.
bool ClustersNeedInterval(IZavSuche* search, int interval) {
  LONG count = 0;
  if (!search || interval == -1 || FAILED(search->get_m_NrOfClusters(&count))) return false;
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavSuche> cluster;
    if (SUCCEEDED(search->get_m_Cluster(i, &cluster)) && cluster && IntervalOfFirstSlice(cluster.get()) != interval)
      return true;
  }
  return false;
}

CClusterTimeFetch::CClusterTimeFetch(QWidget* receiver, Worker run) : m_receiver(receiver), m_run(std::move(run)) {}

bool CClusterTimeFetch::Start(IZavSuche* search, int interval) {
  if (m_pending && m_search == search && m_interval == interval) return true; // already under way
  const WPARAM generation = ++m_generation;
  m_search = search;
  m_interval = interval;
  m_pending = false;
  if (!m_run || !ClustersNeedInterval(search, interval)) return false;
  // The window handle is taken here and the lambda captures values only, so the worker never
  // touches this object.
  const HWND target = zui::windowId(m_receiver);
  CComPtr<IZavSuche> held(search);
  const auto wanted = static_cast<TimeInterval>(interval);
  m_pending = m_run([held, wanted, target, generation] {
    ClusterTimesAnswer answer;
    try {
      LONG count = 0;
      answer.hr = held->get_m_NrOfClusters(&count);
      for (LONG i = 0; SUCCEEDED(answer.hr) && i < count; ++i) {
        CComPtr<IZavSuche> cluster;
        if (FAILED(held->get_m_Cluster(i, &cluster)) || !cluster || IntervalOfFirstSlice(cluster.get()) == wanted) continue;
        ULONG slices = 0;
        ErrorLevel level = None;
        const HRESULT hr = cluster->FetchTimeDistribution(wanted, &slices, &level);
        if (FAILED(hr) && SUCCEEDED(answer.hr)) answer.hr = hr;
        if (SUCCEEDED(hr)) ++answer.fetched;
      }
    } catch (...) {
      answer.hr = E_FAIL; // nothing escapes the worker
    }
    // Posted after a failure too, as the receiver's pending state ends only with an answer or a
    // cancel.
    zui::postAppMessage(target, WM_VIS_CLUSTERTIMES, generation, 0,
                        std::make_unique<zui::PayloadOf<ClusterTimesAnswer>>(answer));
  });
  return m_pending;
}

void CClusterTimeFetch::Cancel() {
  ++m_generation;
  m_pending = false;
}

std::optional<ClusterTimesAnswer> CClusterTimeFetch::Take(const zui::AppMessage& message) {
  // With fetch 1 running, Cancel makes the generation 2 and a new Start 3, so the answer carrying
  // 1 is dropped.
  if (message.message != WM_VIS_CLUSTERTIMES || message.wParam != m_generation || !m_pending) return std::nullopt;
  const auto* answer = message.payloadAs<ClusterTimesAnswer>();
  if (!answer) return std::nullopt;
  m_pending = false;
  return *answer;
}
