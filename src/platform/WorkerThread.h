#pragma once
// A started thread as a Windows thread handle sees it: an id, a wait with a
// time-out, and closing the handle without ending the thread.
#include "platform/WinTypes.h"

#include <functional>
#include <memory>
#include <thread>

using ThreadProcedure = DWORD (*)(void* parameter);

// The calling thread's system-wide id.
DWORD GetCurrentThreadId();

namespace zav {

class WorkerThread {
  struct Key {};

 public:
  explicit WorkerThread(Key);
  // Starts procedure(parameter) at once; null when no thread could be made.
  static std::unique_ptr<WorkerThread> Start(ThreadProcedure procedure, void* parameter);
  // Starts body at once. What body holds lives until the thread ends, also
  // when the handle is closed earlier; ended runs on the thread after the
  // thread counts as ended (Wait answers true from then on).
  static std::unique_ptr<WorkerThread> Start(std::function<void()> body, std::function<void()> ended = {});
  // Closing the handle: an ended thread is joined, one still running goes on alone.
  ~WorkerThread();
  // Lets go of the thread for good: nobody joins it, and it frees its stack
  // itself when it ends. Id and Wait still answer.
  void Release();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  DWORD Id() const;
  // True once the thread has ended; false when the time (ms) ran out first.
  bool Wait(DWORD timeoutMs) const;

 private:
  struct State;
  std::shared_ptr<State> m_state;
  std::thread m_thread;
};

} // namespace zav
