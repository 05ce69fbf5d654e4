/*
 * Remembers recent keys in two queues, one for mails and one for messages, and tells whether a new
 * key repeats one of them. Check drops outdated entries first, then compares, and appends only
 * keys that are new. Entries are appended in the order of the calls, so the oldest stands in front
 * as long as the times passed in do not decrease.
 */
#include "middleware/results/DuplicatesQueue.h"

#include "utility/FuncPtr.h"
#include "utility/Registry.h"

#include <algorithm>
#include <ctime>

namespace {

constexpr long kDayMinutes = 1440;

} // namespace

// Minutes become seconds, the unit of the times CheckTreffer passes: 5 gives 300, and 0 is raised
// to 1 and gives 60.
CDuplicatesQueue::CDuplicatesQueue(long maxAgeMinutes, std::unique_ptr<CFuncPtr> log)
    : m_MaxAge(std::int64_t{ClampMinutes(maxAgeMinutes)} * 60),
      m_Log(log ? std::move(log) : std::make_unique<CFuncPtr>(CString(u"LOGFILE"))) {}

// Defined here because the header only declares CFuncPtr, and unique_ptr needs the full type to
// delete it.
CDuplicatesQueue::~CDuplicatesQueue() = default;

CString CDuplicatesQueue::Entry::Text() const {
  CString text = CString(u"<") + key.first + u", " + key.second;
  if (key.mail) text += CString(u", ") + key.third;
  return text + u">";
}

void CDuplicatesQueue::LogRemaining(const std::deque<Entry>& entries) {
  m_Log->TimestampLog(u"CDuplicatesQueue: removed out of date entries from DuplicatesQueuelist now:");
  int position = 0;
  for (const Entry& entry : entries) m_Log->Log(u"%d: %s", position++, entry.Text().c_str());
}

long CDuplicatesQueue::ClampMinutes(long minutes) { return std::clamp(minutes, 1L, kDayMinutes); }

long CDuplicatesQueue::MaxAgeMinutesSetting() {
  return ClampMinutes(CRegistry::GetPrivateProfileLong(u"NEVO", u"DUPLICATES_MAXAGE_MINUTES", 5));
}

// Entries already remembered keep the keys they were made with.
void CDuplicatesQueue::SetKivMode(bool on) {
  std::lock_guard lock(m_Mutex);
  m_KivMode = on;
}

bool CDuplicatesQueue::Check(const DuplicateKey& key, std::int64_t now) {
  // The mutex is not recursive: KeyOf locks and releases it before CheckTreffer calls Check.
  std::lock_guard lock(m_Mutex);
  const bool logging = m_Log->m_dwExtraLogging != 0;
  if (logging)
    m_Log->TimestampLog(key.mail ? u"CDuplicatesQueue: Found eMail to check" : u"CDuplicatesQueue: Found Message to check");
  // With a window of 300 and now at 1000, an entry of 700 stays and one of 699 goes.
  std::deque<Entry>& entries = key.mail ? m_Mails : m_Messages;
  // An entry exactly the window old still counts.
  while (!entries.empty() && entries.front().time < now - m_MaxAge) entries.pop_front();
  if (logging) LogRemaining(entries);
  const auto same = [&](const Entry& entry) {
    const DuplicateKey& seen = entry.key;
    if (seen.first != key.first || seen.second != key.second) return false;
    // A message that carries a status has been worked on: it is never a repeat.
    return key.mail ? seen.third == key.third : seen.third.IsEmpty() && key.third.IsEmpty();
  };
  const Entry arrived{now, key};
  if (std::ranges::any_of(entries, same)) {
    if (logging) m_Log->TimestampLog(u"CDuplicatesQueue: duplicate found in DuplicatesQueue: %s", arrived.Text().c_str());
    // Nothing is appended, so a key first seen at 0 and repeated at 200 counts as new again at 301
    // when the window is 300.
    return true;
  }
  if (logging) m_Log->TimestampLog(u"CDuplicatesQueue: adding new entry to DuplicatesQueue: %s", arrived.Text().c_str());
  entries.push_back(arrived);
  return false;
}
