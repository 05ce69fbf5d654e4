#pragma once
// An overall bound on the hit numbers the server keeps for the searches of all
// sessions: each kept result list holds a share, given back when the list goes.
#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>

namespace zav::server {

class CPinBudget {
 public:
  // A share of the budget; gives it back when destroyed.
  class Lease {
   public:
    Lease() = default;
    Lease(Lease&& other) noexcept : m_left(std::move(other.m_left)), m_count(other.m_count) { other.m_count = 0; }
    Lease& operator=(Lease&& other) noexcept {
      if (this != &other) {
        GiveBack();
        m_left = std::move(other.m_left);
        m_count = other.m_count;
        other.m_count = 0;
      }
      return *this;
    }
    ~Lease() { GiveBack(); }

   private:
    friend class CPinBudget;
    Lease(std::shared_ptr<std::atomic<std::size_t>> left, std::size_t count) : m_left(std::move(left)), m_count(count) {}
    void GiveBack() {
      if (m_left && m_count) m_left->fetch_add(m_count);
      m_count = 0;
    }
    std::shared_ptr<std::atomic<std::size_t>> m_left;
    std::size_t m_count = 0;
  };

  explicit CPinBudget(std::size_t capacity) : m_left(std::make_shared<std::atomic<std::size_t>>(capacity)) {}

  // Nothing when fewer than `count` numbers are left.
  std::optional<Lease> Take(std::size_t count) {
    std::size_t left = m_left->load();
    do {
      if (left < count) return std::nullopt;
    } while (!m_left->compare_exchange_weak(left, left - count));
    return Lease(m_left, count);
  }
  std::size_t Left() const { return m_left->load(); }

 private:
  std::shared_ptr<std::atomic<std::size_t>> m_left;
};

} // namespace zav::server
