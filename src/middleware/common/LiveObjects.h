#pragma once
// Counts the objects of a class that are alive (a member of the class), so
// that tests can check that nothing is left over when they end.
#include <atomic>

template <class Counted>
class CLiveObjects {
 public:
  CLiveObjects() noexcept { ++Counter(); }
  CLiveObjects(const CLiveObjects&) noexcept { ++Counter(); }
  CLiveObjects& operator=(const CLiveObjects&) noexcept = default;
  ~CLiveObjects() { --Counter(); }
  static long Live() noexcept { return Counter().load(); }

 private:
  static std::atomic<long>& Counter() noexcept {
    static std::atomic<long> counter{0};
    return counter;
  }
};
