#pragma once
// The server session one caller's search runs in. Several searches of one
// shared session may run side by side, each in a clone over a server session
// of its own, so the session cannot say which of them a caller means. A
// caller that is to end its own search, and no other, records the run on the
// thread that makes the search call and cancels the session its record names.
#include "platform/WinTypes.h"

#include <atomic>

class CSearchRun {
 public:
  // The server session of this run's search call; 0 before the call is made
  // and once it is back (the server has finished it; a cancel then names none).
  USHORT ServerRechercheId() const { return m_serverId.load(); }

  // The search calls this thread makes while the scope lives are recorded in the run.
  class Scope {
   public:
    explicit Scope(CSearchRun& run) : m_previous(t_recording) { t_recording = &run; }
    ~Scope() { t_recording = m_previous; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    CSearchRun* m_previous;
  };

  // Told by the sessions around each search call they make: the call goes to
  // that server session. Nothing happens on a thread that records no run.
  static void CallStarts(USHORT rechercheId) {
    if (t_recording) t_recording->m_serverId = rechercheId;
  }
  static void CallEnds(USHORT rechercheId) {
    if (!t_recording) return;
    USHORT mine = rechercheId;
    t_recording->m_serverId.compare_exchange_strong(mine, 0);
  }

 private:
  static inline thread_local CSearchRun* t_recording = nullptr;
  std::atomic<USHORT> m_serverId{0};
};
