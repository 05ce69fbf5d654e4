#pragma once
// What a monitoring station received during the last minutes, to tell a
// repeated message or e-mail (the same report through several channels, a
// mail delivered twice) from a new one. E-mails and other messages are kept
// apart, each compared only with its own kind and by its own key. The window
// runs from the first sighting: repeats do not refresh it.
#include "middleware/interfaces/IZavTreffer.h"
#include "platform/CString.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

class CFuncPtr;

// The three texts a hit is known by (see CDuplicatesQueue::Check).
struct DuplicateKey {
  bool mail = false;
  CString first, second, third;
};

class CDuplicatesQueue {
 public:
  // The window in minutes, limited to 1 … 1440 (a day). The queue tells the
  // common log what it checks, keeps and finds when [DEBUG] EXTRALOGGING is
  // on; without a log writer of the caller's it makes its own.
  explicit CDuplicatesQueue(long maxAgeMinutes, std::unique_ptr<CFuncPtr> log = nullptr);
  ~CDuplicatesQueue();
  // The window of the settings ([NEVO] DUPLICATES_MAXAGE_MINUTES, 5 by default).
  static long MaxAgeMinutesSetting();
  static long ClampMinutes(long minutes);

  // The Kiv edition keys e-mails by author and mail subject instead of by title.
  void SetKivMode(bool on);
  // True when the key repeats one of the window; false when it is new, and
  // then remembered. A message is keyed by its message key, note and current
  // status; an e-mail by its author (Kiv) or nothing, its subject (Kiv) or
  // title, and its note.
  bool Check(const DuplicateKey& key, std::int64_t now);
  // Check for a newly arrived hit (borrowed), now; a property the hit cannot
  // give counts as empty, and a message without a key is never a repeat.
  bool CheckTreffer(IZavTreffer* hit);

 private:
  DuplicateKey KeyOf(IZavTreffer* hit) const;
  struct Entry;
  // The entries left after pruning, one line each (under m_Mutex).
  void LogRemaining(const std::deque<Entry>& entries);

  struct Entry {
    // "<first, second>" for a message (its status not shown), all three for a mail.
    CString Text() const;
    std::int64_t time = 0;
    DuplicateKey key;
  };

  mutable std::mutex m_Mutex; // one queue serves a list that hears of arrivals on several threads
  bool m_KivMode = false;
  std::int64_t m_MaxAge;
  std::deque<Entry> m_Messages;
  std::deque<Entry> m_Mails;
  std::unique_ptr<CFuncPtr> m_Log;
};
