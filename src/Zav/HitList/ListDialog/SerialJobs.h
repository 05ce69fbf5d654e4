#pragma once
// Jobs run one after the other on a thread of a table (the application's
// search threads, which logout waits for before the connection ends), or of
// Qt's pool without one (a list outside the program, in tests). The queue is
// shared with the job that works it off, so whoever started them may go at
// any time without waiting: what is queued then is dropped, the job under
// way ends alone with the copies it holds.
#include "app/procedures/AppThreads.h"

#include <QThreadPool>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class CSerialJobs {
 public:
  // threads: the table the jobs run on under key; null for Qt's pool.
  explicit CSerialJobs(CAppThreadHandler* threads = nullptr, int key = 0) : m_threads(threads), m_key(key) {}

  void Start(std::function<void()> job) {
    {
      std::lock_guard lock(m_state->mutex);
      m_state->jobs.push_back(std::move(job));
      if (m_state->draining) return;
      m_state->draining = true;
    }
    if (!m_threads) {
      QThreadPool::globalInstance()->start([state = m_state] { Drain(*state); });
      return;
    }
    if (m_threads->AddReleasedThread([state = m_state] { Drain(*state); }, false, m_key) != 0) return;
    // No thread to be had: the jobs are dropped rather than run where logout
    // would not wait for them (the next start tries again).
    std::deque<std::function<void()>> dropped;
    std::lock_guard lock(m_state->mutex);
    dropped.swap(m_state->jobs);
    m_state->draining = false;
  }
  // The jobs not yet begun are dropped (their copies let go on this thread).
  void Clear() {
    std::deque<std::function<void()>> dropped;
    std::lock_guard lock(m_state->mutex);
    dropped.swap(m_state->jobs);
  }

 private:
  struct State {
    std::mutex mutex;
    std::deque<std::function<void()>> jobs;
    bool draining = false;
  };
  static void Drain(State& state) {
    for (;;) {
      std::function<void()> job;
      {
        std::lock_guard lock(state.mutex);
        if (state.jobs.empty()) {
          state.draining = false;
          return;
        }
        job = std::move(state.jobs.front());
        state.jobs.pop_front();
      }
      try {
        job();
      } catch (...) {
        // A job tells its own failure; the queue goes on.
      }
    }
  }
  std::shared_ptr<State> m_state = std::make_shared<State>();
  CAppThreadHandler* m_threads;
  int m_key;
};
