#pragma once
// The thread a connection's poller runs on, kept from one run to the next: a
// sign-in hands it a run instead of starting a thread, and a stop that ended
// the run leaves it parked. Starting and joining a thread per sign-in cost
// the signing-in thread more than the rest of the poller's set-up.
//
// A parked thread touches nothing of the connection. It leaves for good when
// it is retired: by the connection's end, or by a stop whose run did not end
// in time (that thread is joined once the run has ended, and the next run
// gets a thread of its own).
#include "middleware/connection/PollerRun.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

class CConnection;
class CPollEventList;
class IConnectionEventRaiser;
class IRecheProcedures;

// What one run works with besides its connection. The thread holds the run
// while it runs, so a run the connection has let go of stays valid.
struct PollerRunParts {
  CConnection* root = nullptr;
  IConnectionEventRaiser* events = nullptr;
  IRecheProcedures* client = nullptr;
  CPollEventList* eventList = nullptr;
  std::shared_ptr<CPollerRun> run;
};

class CPollerHost {
 public:
  // The next run, taken as soon as the current one (if any) has ended. A run
  // handed before and not yet begun is ended unrun.
  void Hand(PollerRunParts parts) {
    std::lock_guard guard(m_mutex);
    if (m_next && m_next->run) m_next->run->MarkEnded();
    m_next = std::move(parts);
    m_changed.notify_all();
  }

  // The thread leaves after its current run; a run not yet begun is ended unrun.
  void Retire() {
    std::lock_guard guard(m_mutex);
    m_retired = true;
    m_changed.notify_all();
  }

  // On the thread: waits for the next run; nullopt once retired.
  std::optional<PollerRunParts> Next() {
    std::unique_lock guard(m_mutex);
    m_changed.wait(guard, [this] { return m_next.has_value() || m_retired; });
    if (m_retired) {
      if (m_next && m_next->run) m_next->run->MarkEnded();
      m_next.reset();
      return std::nullopt;
    }
    std::optional<PollerRunParts> next = std::move(m_next);
    m_next.reset();
    return next;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::optional<PollerRunParts> m_next;
  bool m_retired = false;
};
