#pragma once
// The lock of one hit: a word where std::mutex takes forty bytes, for a
// list that holds hundreds of thousands of hits. A free lock is taken with
// one compare-and-swap; a contended one sleeps in the kernel (a futex, through
// the atomic's wait) until its holder lets go. Meets Lockable, so it serves
// std::lock_guard and std::scoped_lock.
#include <atomic>
#include <cstdint>

class CHitLock {
 public:
  CHitLock() = default;
  CHitLock(const CHitLock&) = delete;
  CHitLock& operator=(const CHitLock&) = delete;

  void lock() {
    std::uint32_t state = kFree;
    if (m_State.compare_exchange_strong(state, kHeld, std::memory_order_acquire, std::memory_order_relaxed)) return;
    // A short hold (the hit's locks guard a few copies) often ends within a spin.
    for (int spin = 0; spin < kSpins; ++spin) {
      state = kFree;
      if (m_State.load(std::memory_order_relaxed) == kFree &&
          m_State.compare_exchange_weak(state, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
        return;
    }
    // From here on the lock is marked as waited for, so its holder wakes a sleeper.
    while (m_State.exchange(kWaitedFor, std::memory_order_acquire) != kFree) m_State.wait(kWaitedFor);
  }

  bool try_lock() {
    std::uint32_t state = kFree;
    return m_State.compare_exchange_strong(state, kHeld, std::memory_order_acquire, std::memory_order_relaxed);
  }

  void unlock() {
    if (m_State.exchange(kFree, std::memory_order_release) == kWaitedFor) m_State.notify_one();
  }

 private:
  static constexpr std::uint32_t kFree = 0, kHeld = 1, kWaitedFor = 2;
  static constexpr int kSpins = 64;
  std::atomic<std::uint32_t> m_State{kFree};
};
