#include "MonitoringStation/StationJobs.h"

#include "platform/com/ComError.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace {
thread_local bool t_onRunner = false;
} // namespace

struct CStationJobs::State {
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::deque<Job> queue;
  bool running = false; // a job is under way
  bool finishing = false;
  bool ended = false; // the worker has left its loop
  std::thread worker;

  bool Queue(Job job) {
    std::lock_guard lock(mutex);
    if (finishing || !job) return false;
    queue.push_back(std::move(job));
    changed.notify_all();
    return true;
  }

  void Loop() {
    t_onRunner = true;
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return finishing || !queue.empty(); });
      if (queue.empty()) break;
      Job job = std::move(queue.front());
      queue.pop_front();
      running = true;
      lock.unlock();
      try {
        job();
      } catch (...) {
        // A job answers its own failures; one that did not is dropped here
        // rather than ending the worker and every job after it.
      }
      job = nullptr; // what it captured goes before the next starts
      lock.lock();
      running = false;
      changed.notify_all();
    }
    ended = true;
    changed.notify_all();
  }
};

CStationJobs::CStationJobs() : m_state(std::make_shared<State>()) {
  // The worker keeps the state alive when a finish times out and leaves it.
  m_state->worker = std::thread([state = m_state] { state->Loop(); });
}

CStationJobs::~CStationJobs() { Finish(std::chrono::milliseconds::max()); }

bool CStationJobs::Post(Job job) { return m_state->Queue(std::move(job)); }

std::function<bool(CStationJobs::Job)> CStationJobs::Launcher() const {
  return [state = m_state](Job job) { return state->Queue(std::move(job)); };
}

bool CStationJobs::Finish(std::chrono::milliseconds limit) {
  std::unique_lock lock(m_state->mutex);
  m_state->finishing = true;
  m_state->changed.notify_all();
  if (!m_state->worker.joinable()) return m_state->ended;
  if (m_state->worker.get_id() == std::this_thread::get_id()) {
    // The last job let go of the runner: it cannot wait for itself.
    m_state->worker.detach();
    return false;
  }
  const auto done = [&] { return m_state->ended; };
  bool ended;
  if (limit == std::chrono::milliseconds::max()) {
    m_state->changed.wait(lock, done);
    ended = true;
  } else {
    ended = m_state->changed.wait_for(lock, limit, done);
  }
  lock.unlock();
  if (ended) m_state->worker.join();
  else m_state->worker.detach();
  return ended;
}

bool CStationJobs::OnRunner() { return t_onRunner; }

std::size_t CStationJobs::Pending() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->queue.size() + (m_state->running ? 1 : 0);
}

QString station_jobs::ErrorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const _com_error& com) {
    // The middleware's own description when it gave one, else the code's text.
    const CString& text = com.Description().IsEmpty() ? com.ErrorMessage() : com.Description();
    return QString::fromStdU16String(std::u16string(text.str()));
  } catch (const std::exception& other) {
    const QString text = QString::fromUtf8(other.what());
    return text.isEmpty() ? QStringLiteral("?") : text;
  } catch (...) {
    return QStringLiteral("?");
  }
}

CPollerLockScope::CPollerLockScope(IZavNevoConnection* connection) : m_connection(connection) {
  if (!m_connection || !CStationJobs::OnRunner()) return;
  m_held = SUCCEEDED(m_connection->PollerUnLock(1));
}

CPollerLockScope::~CPollerLockScope() {
  if (m_held) m_connection->PollerUnLock(0);
}
