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
  // Starts the thread that works the queue off; false when none could be had.
  using Launcher = std::function<bool(std::function<void()>)>;

  // threads: the table the jobs run on under key; null for Qt's pool.
  explicit CSerialJobs(CAppThreadHandler* threads = nullptr, int key = 0) : m_launch(LaunchOn(threads, key)) {}
  explicit CSerialJobs(Launcher launch) : m_launch(std::move(launch)) {}
  CSerialJobs(const CSerialJobs&) = delete;
  CSerialJobs& operator=(const CSerialJobs&) = delete;
  ~CSerialJobs() { Clear(); }

  // False when the job was dropped unrun because no thread could be had
  // (rather than run where logout would not wait for it): the caller tells
  // its own that the work is not coming. The next start tries again.
  [[nodiscard]] bool Start(std::function<void()> job) {
    {
      std::lock_guard lock(m_state->mutex);
      m_state->jobs.push_back(std::move(job));
      if (m_state->draining) return true;
      m_state->draining = true;
    }
    if (m_launch([state = m_state] { Drain(*state); })) return true;
    std::deque<std::function<void()>> dropped;
    std::lock_guard lock(m_state->mutex);
    dropped.swap(m_state->jobs);
    m_state->draining = false;
    return false;
  }
  // Where the jobs' thread comes from (a table that refuses, in tests).
  void SetLauncher(Launcher launch) { m_launch = std::move(launch); }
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
  static Launcher LaunchOn(CAppThreadHandler* threads, int key) {
    if (!threads)
      return [](std::function<void()> drain) {
        QThreadPool::globalInstance()->start(std::move(drain));
        return true;
      };
    return [threads, key](std::function<void()> drain) {
      return threads->AddReleasedThread(std::move(drain), false, key) != 0;
    };
  }
  std::shared_ptr<State> m_state = std::make_shared<State>();
  Launcher m_launch;
};
