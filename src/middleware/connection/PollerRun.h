#pragma once
// One run of a connection's poller thread: the stop request that run alone
// answers to, and its end. A stop asks the run, never the connection's
// shared state, which other threads' calls keep changing during a sign-out;
// and it waits for the end with a limit. The connection keeps a run until its
// thread has been joined, so the thread may hold it by plain pointer.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

class CPollerRun {
 public:
  void RequestStop() { m_stop = true; }
  bool StopRequested() const { return m_stop; }

  // The thread's last step that touches the connection.
  void MarkEnded() {
    std::lock_guard guard(m_mutex);
    m_ended = true;
    m_changed.notify_all(); // under the lock: the run may go as soon as it is free
  }
  // True once the run has ended; waits at most limit for it.
  bool WaitForEnd(std::chrono::milliseconds limit) {
    std::unique_lock guard(m_mutex);
    return m_changed.wait_for(guard, limit, [this] { return m_ended; });
  }

  // The run of the calling thread when it is a poller thread, else null.
  static CPollerRun*& OfThisThread() {
    thread_local CPollerRun* run = nullptr;
    return run;
  }

 private:
  std::atomic<bool> m_stop{false};
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_ended = false;
};
