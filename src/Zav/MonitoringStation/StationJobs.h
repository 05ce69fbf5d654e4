#pragma once
// The station job runner: one serial worker per monitoring connection. Every
// server call a user could wait on runs here, in the order it was asked for,
// because the bulk selection is state of one search object that every caller
// shares. A job captures on the user-interface thread what it needs (the
// asking window's id and generation among it) and posts its result to that
// window; the window drops a result whose generation is no longer its own.
//
// The poller lock of the monitoring connection is taken only on a runner,
// through CPollerLockScope: a poll in flight holds it for up to 20 s, which
// the user-interface thread must never wait for.
#include "uikit/AppMessage.h"

#include "middleware/interfaces/IZavNevoConnection.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

class CStationJobs {
 public:
  using Job = std::function<void()>;

  CStationJobs();
  // Runs the queued jobs to their end, then stops the worker.
  ~CStationJobs();
  CStationJobs(const CStationJobs&) = delete;
  CStationJobs& operator=(const CStationJobs&) = delete;

  // Queues a job; false (and the job dropped) once the runner is finishing.
  bool Post(Job job);
  // Takes no further jobs, and waits at most `limit` for the queued ones to
  // end. True when they ended; otherwise the worker is left to end on its own.
  bool Finish(std::chrono::milliseconds limit);
  // Queues jobs as Post does, from any thread and for as long as it is kept:
  // false once the runner is finishing or gone, never touching this object.
  // A work waiting elsewhere (the search's selection hold) starts here so.
  std::function<bool(Job)> Launcher() const;
  // Whether the calling thread is a runner's worker.
  static bool OnRunner();
  // Jobs queued or running.
  std::size_t Pending() const;

 private:
  struct State;
  std::shared_ptr<State> m_state;
};

// What a job answers: the window's generation it was asked under, the
// middleware's error text when it failed, and the value.
template <typename T>
struct StationResult {
  unsigned generation = 0;
  QString error;
  T value{};
  bool Failed() const { return !error.isEmpty(); }
};

namespace station_jobs {
// The text of what a job threw: the middleware's for a COM error.
QString ErrorText(std::exception_ptr error);
} // namespace station_jobs

// Runs work on the runner and posts StationResult<T> to the window as
// `message` (wParam: the generation). Nothing a job throws leaves it: the
// failure travels as the result's text.
template <typename T, typename Work>
bool AskStation(CStationJobs& jobs, HWND window, UINT message, unsigned generation, Work work) {
  return jobs.Post([window, message, generation, work = std::move(work)]() mutable {
    StationResult<T> result;
    result.generation = generation;
    try {
      result.value = work();
    } catch (...) {
      result.error = station_jobs::ErrorText(std::current_exception());
    }
    zui::postAppMessage(window, message, generation, 0,
                        std::make_unique<zui::PayloadOf<StationResult<T>>>(std::move(result)));
  });
}

// The result a window takes from the message, null when it is not one or
// was asked under an older generation of the window (then it is dropped).
template <typename T>
StationResult<T>* CurrentResult(zui::AppMessage& message, unsigned generation) {
  StationResult<T>* result = message.payloadAs<StationResult<T>>();
  return result && result->generation == generation ? result : nullptr;
}

// The poller lock as a scope: taken in the constructor, given back on every
// way out of it. Outside a runner it is never taken (Held() is false), so a
// mistaken call from the user-interface thread cannot block it.
class CPollerLockScope {
 public:
  explicit CPollerLockScope(IZavNevoConnection* connection);
  ~CPollerLockScope();
  CPollerLockScope(const CPollerLockScope&) = delete;
  CPollerLockScope& operator=(const CPollerLockScope&) = delete;
  bool Held() const { return m_held; }

 private:
  CComPtr<IZavNevoConnection> m_connection;
  bool m_held = false;
};
