#include "platform/WorkerThread.h"

#include "platform/Sync.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

DWORD GetCurrentThreadId() { return static_cast<DWORD>(::syscall(SYS_gettid)); }

namespace zav {

namespace {

// A stack overflow leaves the thread no stack to run the crash handler on:
// each worker gets a signal stack of its own for its lifetime, unless the
// thread already has one (a sanitizer's runtime gives each thread its own).
class CThreadSignalStack {
 public:
  CThreadSignalStack() {
    stack_t current{};
    if (::sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) return;
    void* memory = ::mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = kSize;
    if (::sigaltstack(&stack, nullptr) != 0) {
      ::munmap(memory, kSize);
      return;
    }
    m_memory = memory;
  }
  ~CThreadSignalStack() {
    if (!m_memory) return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    ::sigaltstack(&off, nullptr);
    ::munmap(m_memory, kSize);
  }
  CThreadSignalStack(const CThreadSignalStack&) = delete;
  CThreadSignalStack& operator=(const CThreadSignalStack&) = delete;

 private:
  static constexpr std::size_t kSize = 64 * 1024;
  void* m_memory = nullptr;
};

} // namespace

// Shared by the handle and the thread, so either may go first.
struct WorkerThread::State {
  std::mutex mutex;
  std::condition_variable changed;
  DWORD id = 0;
  bool started = false;
  bool ended = false;
};

WorkerThread::WorkerThread(Key) : m_state(std::make_shared<State>()) {}

std::unique_ptr<WorkerThread> WorkerThread::Start(ThreadProcedure procedure, void* parameter) {
  if (!procedure) return nullptr;
  return Start([procedure, parameter] { procedure(parameter); });
}

std::unique_ptr<WorkerThread> WorkerThread::Start(std::function<void()> body, std::function<void()> ended) {
  if (!body) return nullptr;
  auto handle = std::make_unique<WorkerThread>(Key{});
  std::shared_ptr<State> state = handle->m_state;
  try {
    handle->m_thread = std::thread([state, body = std::move(body), ended = std::move(ended)]() mutable {
      const CThreadSignalStack signalStack;
      {
        std::lock_guard guard(state->mutex);
        state->id = GetCurrentThreadId();
        state->started = true;
      }
      state->changed.notify_all();
      body();
      body = nullptr; // what the body held goes before the thread counts as ended
      {
        std::lock_guard guard(state->mutex);
        state->ended = true;
      }
      state->changed.notify_all();
      if (ended) ended();
    });
  } catch (const std::system_error&) {
    return nullptr;
  }
  std::unique_lock guard(state->mutex);
  state->changed.wait(guard, [&] { return state->started; });
  return handle;
}

WorkerThread::~WorkerThread() {
  if (!m_thread.joinable()) return;
  bool ended = false;
  {
    std::lock_guard guard(m_state->mutex);
    ended = m_state->ended;
  }
  if (ended) m_thread.join();
  else m_thread.detach();
}

void WorkerThread::Release() {
  if (m_thread.joinable()) m_thread.detach();
}

DWORD WorkerThread::Id() const {
  std::lock_guard guard(m_state->mutex);
  return m_state->id;
}

bool WorkerThread::Wait(DWORD timeoutMs) const {
  std::unique_lock guard(m_state->mutex);
  auto ended = [this] { return m_state->ended; };
  if (timeoutMs == INFINITE) m_state->changed.wait(guard, ended);
  else if (!m_state->changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), ended)) return false;
  return true;
}

} // namespace zav
