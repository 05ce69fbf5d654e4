#pragma once
// A clustering that goes on after the call that started it has answered, on
// a worker thread. Its search holds the ticket: when the search goes (or its
// session), the ticket goes and tells the run, which then stops at its next
// step and stores nothing. Every run counts against its session's bound from
// when it is made until the worker lets go of it, also when it was told to stop.
#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>

namespace zav::server {

class CClusteringRun {
 public:
  explicit CClusteringRun(std::shared_ptr<std::atomic<std::size_t>> underWay) : m_underWay(std::move(underWay)) {
    ++*m_underWay;
  }
  ~CClusteringRun() { --*m_underWay; }
  CClusteringRun(const CClusteringRun&) = delete;
  CClusteringRun& operator=(const CClusteringRun&) = delete;

  void Cancel() { m_cancelled = true; }
  bool Cancelled() const { return m_cancelled; }

 private:
  std::shared_ptr<std::atomic<std::size_t>> m_underWay;
  std::atomic<bool> m_cancelled{false};
};

class CClusteringTicket {
 public:
  CClusteringTicket() = default;
  explicit CClusteringTicket(std::shared_ptr<CClusteringRun> run) : m_run(std::move(run)) {}
  ~CClusteringTicket() { Cancel(); }
  CClusteringTicket(CClusteringTicket&& other) noexcept : m_run(std::move(other.m_run)) {}
  CClusteringTicket& operator=(CClusteringTicket&& other) noexcept {
    if (this != &other) {
      Cancel();
      m_run = std::move(other.m_run);
    }
    return *this;
  }

  bool UnderWay() const { return m_run != nullptr; }
  bool Holds(const CClusteringRun* run) const { return run && m_run.get() == run; }
  // The run has stored what it made: the ticket lets go of it.
  void Finished() { m_run.reset(); }
  void Cancel() {
    if (m_run) m_run->Cancel();
    m_run.reset();
  }

 private:
  std::shared_ptr<CClusteringRun> m_run;
};

} // namespace zav::server
