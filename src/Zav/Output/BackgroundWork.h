#pragma once
// Work that may wait on the server or on a mail server, run on a thread of
// its own so that the user-interface thread goes on answering: its events,
// the progress window, repaints, timers.
//
// StartBackgroundWork only starts it; the work posts its result to a window
// id itself. RunAnswering waits for the result while the calling thread
// keeps running its events, and gives up when cancelled() says so: the work
// is then told to stop, ends alone, and its result is dropped.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// Starts body on a thread of its own that nobody joins; false when no thread
// could be made (body is then dropped unrun). What body holds is let go of
// on the application's thread once it has run, as the user-interface
// objects it may hold (hits, searches) expect.
bool StartBackgroundWork(std::function<void()> body);

// How a caller starts the body on a thread table of its own (one that the
// program waits for at logout and exit); false when it could not. The body
// given to it already lets go of what it holds on the application's thread.
using BackgroundStarter = std::function<bool(std::function<void()> body)>;
// body wrapped so that what it captured is let go of on the application's thread.
std::function<void()> ReleasedOnAppThread(std::function<void()> body);

// Runs the calling thread's events until done() is true or cancelled()
// (asked every few milliseconds) is; true when done.
bool WaitAnswering(const std::function<bool()>& done, const std::function<bool()>& cancelled);

// start: the thread table the work runs on (empty: a thread of its own).
template <typename R>
std::optional<R> RunAnswering(std::function<R(const std::atomic<bool>& stop)> work,
                              const std::function<bool()>& cancelled, const BackgroundStarter& start = {}) {
  struct State {
    std::mutex lock;
    std::optional<R> result;
    bool done = false;
    std::atomic<bool> stop{false};
  };
  auto state = std::make_shared<State>();
  std::function<void()> body = [state, work = std::move(work)] {
    std::optional<R> result;
    try {
      result = work(state->stop);
    } catch (...) {
      result.reset(); // a work that failed gives nothing
    }
    std::lock_guard lock(state->lock);
    state->result = std::move(result);
    state->done = true;
  };
  const bool started = start ? start(ReleasedOnAppThread(std::move(body))) : StartBackgroundWork(std::move(body));
  if (!started) return std::nullopt;
  const bool done = WaitAnswering(
      [&state] {
        std::lock_guard lock(state->lock);
        return state->done;
      },
      cancelled);
  std::lock_guard lock(state->lock);
  if (!done && !state->done) {
    state->stop = true;
    return std::nullopt;
  }
  return std::move(state->result);
}
