#pragma once
// Counts failures per key (a user name, a client address) and answers how long
// that key must wait before its next try: nothing for the first few failures,
// then delays that double with each further one, and a lock after many. A key
// without failures for a while starts afresh. The table is bounded: when it is
// full, the key that failed longest ago makes room. Thread-safe.
//
// Tries are counted either when admitted, before their outcome is known, so
// that many sent at once cannot all slip through (a success takes the count
// back: Admit, Succeeded), or once they are known to have failed (Check, Fail),
// where a key's tries at once are few and a success must cost nothing.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zav::server {

struct AttemptPolicy {
  int freeFailures = 3;            // failures without any delay
  std::int64_t firstDelay = 1;     // seconds after the first failure beyond the free ones
  std::int64_t maxDelay = 60;      // the doubling stops here
  int lockAfter = 10;              // failures that lock the key ...
  std::int64_t lockSeconds = 900;  // ... for this long after the last one
  std::int64_t forgetSeconds = 900; // a key quiet this long starts afresh
  std::size_t maxKeys = 10000;
  // A try sent while the key must wait counts as a failure too: a client that
  // keeps trying when told to wait soon reaches the lock.
  bool refusalsCount = false;
};

class CAttemptLimiter {
 public:
  explicit CAttemptLimiter(AttemptPolicy policy = {}) : m_policy(policy) {}

  // Seconds the key must still wait (0: it may try now).
  std::int64_t Wait(const std::string& key, std::int64_t now);
  struct Admission {
    std::int64_t wait = 0; // seconds the key must still wait; 0: the try goes ahead
    int failures = 0;      // the key's count afterwards
    bool locked = false;   // this try brought the lock
  };
  // When the key may try now, counts the try as a failure (wait 0); else
  // tells the wait, counting the try only with refusalsCount.
  Admission Admit(const std::string& key, std::int64_t now);
  // Whether the key may try now; counts only a refused try, with refusalsCount.
  Admission Check(const std::string& key, std::int64_t now);
  // Counts a failure found after the try.
  Admission Fail(const std::string& key, std::int64_t now);
  // Takes back one admitted try that succeeded.
  void Succeeded(const std::string& key);
  void Forget(const std::string& key);
  bool Locked(const std::string& key, std::int64_t now);
  const AttemptPolicy& Policy() const { return m_policy; }

 private:
  struct Entry {
    int failures = 0;
    std::int64_t last = 0; // time of the last failure
  };
  std::int64_t WaitOf(const Entry& e, std::int64_t now) const;
  bool Expired(const Entry& e, std::int64_t now) const;
  Entry& Touch(const std::string& key, std::int64_t now);
  void Count(Entry& e, std::int64_t now, Admission& admission) const;

  AttemptPolicy m_policy;
  std::mutex m_mutex;
  std::unordered_map<std::string, Entry> m_entries;
};

} // namespace zav::server
