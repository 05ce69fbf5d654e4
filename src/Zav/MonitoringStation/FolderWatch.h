#pragma once
// The station window's watch on its folders' lists: a sink on each list's
// events, advised by a bind job on the station's worker under the poller
// lock, so that the counts it posts come before any arrival the poller
// delivers after them. Arrivals and removals come from the poller's thread
// and are posted to the window; the window reads the cached counts then.
#include "MonitoringStation/StationJobs.h"

#include <memory>
#include <vector>

constexpr UINT WM_NEVO_FOLDERS_BOUND = 0xA625; // payload StationResult<std::vector<LONG>>: counts by folder
// wParam: generation; lParam: the folder index in its low 16 bits, the
// count of new hits above them (0 when hits went).
constexpr UINT WM_NEVO_FOLDER_ARRIVED = 0xA626;
inline LPARAM FolderArrival(LONG folder, ULONG count) {
  return static_cast<LPARAM>(folder & 0xFFFF) | (static_cast<LPARAM>(count) << 16);
}

class CFolderWatch {
 public:
  CFolderWatch(HWND window, unsigned generation);
  ~CFolderWatch();
  // On the worker: advises a sink on every folder's list and posts the counts.
  void Bind(CStationJobs& jobs, IZavNevoConnection* connection);
  // On the worker: leaves the lists; no message is posted afterwards.
  void Unbind(CStationJobs& jobs);

 private:
  struct State;
  std::shared_ptr<State> m_state;
};
