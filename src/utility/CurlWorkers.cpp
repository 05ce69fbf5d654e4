#include "utility/CurlWorkers.h"

#include "utility/CurlApi.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace zav::curl {

namespace {

struct Workers {
  std::mutex mutex;
  std::condition_variable done;
  unsigned running = 0;
  std::atomic<bool> ending{false};
};

Workers& TheWorkers() {
  static Workers workers;
  return workers;
}

int AbortWhenEnding(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return TheWorkers().ending.load() ? 1 : 0;
}

} // namespace

CWorkerTransfer::CWorkerTransfer() {
  Workers& workers = TheWorkers();
  std::lock_guard lock(workers.mutex);
  m_admitted = !workers.ending.load();
  ++workers.running;
}

CWorkerTransfer::~CWorkerTransfer() {
  Workers& workers = TheWorkers();
  std::lock_guard lock(workers.mutex);
  --workers.running;
  workers.done.notify_all();
}

void CWorkerTransfer::AbortAtEnd(CURL* handle) {
  const Api* api = Library();
  if (!api || !handle) return;
  api->easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &AbortWhenEnding);
  api->easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
}

bool EndWorkerTransfers(std::chrono::milliseconds limit) {
  Workers& workers = TheWorkers();
  std::unique_lock lock(workers.mutex);
  workers.ending = true;
  return workers.done.wait_for(lock, limit, [&] { return workers.running == 0; });
}

void ReopenWorkerTransfers() {
  Workers& workers = TheWorkers();
  std::lock_guard lock(workers.mutex);
  workers.ending = false;
}

} // namespace zav::curl
