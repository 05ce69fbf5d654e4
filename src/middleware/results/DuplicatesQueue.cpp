#include "middleware/results/DuplicatesQueue.h"

#include "utility/Registry.h"

#include <algorithm>
#include <ctime>

namespace {

constexpr long kDayMinutes = 1440;

} // namespace

CDuplicatesQueue::CDuplicatesQueue(long maxAgeMinutes) : m_MaxAge(std::int64_t{ClampMinutes(maxAgeMinutes)} * 60) {}

long CDuplicatesQueue::ClampMinutes(long minutes) { return std::clamp(minutes, 1L, kDayMinutes); }

long CDuplicatesQueue::MaxAgeMinutesSetting() {
  return ClampMinutes(CRegistry::GetPrivateProfileLong(u"NEVO", u"DUPLICATES_MAXAGE_MINUTES", 5));
}

void CDuplicatesQueue::SetKivMode(bool on) {
  std::lock_guard lock(m_Mutex);
  m_KivMode = on;
}

bool CDuplicatesQueue::Check(const DuplicateKey& key, std::int64_t now) {
  std::lock_guard lock(m_Mutex);
  std::deque<Entry>& entries = key.mail ? m_Mails : m_Messages;
  // An entry exactly the window old still counts.
  while (!entries.empty() && entries.front().time < now - m_MaxAge) entries.pop_front();
  const auto same = [&](const Entry& entry) {
    const DuplicateKey& seen = entry.key;
    if (seen.first != key.first || seen.second != key.second) return false;
    // A message that carries a status has been worked on: it is never a repeat.
    return key.mail ? seen.third == key.third : seen.third.IsEmpty() && key.third.IsEmpty();
  };
  if (std::ranges::any_of(entries, same)) return true;
  entries.push_back({now, key});
  return false;
}
