#pragma once
// The alarm search of one session: which of the user's active alarms found
// which of the messages that arrived since the last poll. The evaluation is
// incremental: each alarm keeps the last message number it has looked at and
// asks the store only for the messages after it, at most a bounded number a
// poll; an alarm whose search fails or runs out of time is asked again at
// the next poll, from where it stood. Each user's watch reads that user's
// templates and watch items only.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/alarms/AlarmFilters.h"
#include "server/alarms/RecentMessages.h"
#include "server/auth/PinBudget.h"
#include "server/store/NewsStore.h"
#include "server/store/TemplateStore.h"

namespace zav::server {

// The new hits of one alarm, in the order the messages arrived.
struct AlarmBatch {
  std::string name;
  char kind = 'A';
  std::vector<std::int64_t> numbers;
};

class CAlarmWatch {
 public:
  // The most hits one alarm reports in one poll; the rest come with the next.
  static constexpr std::int64_t kMaxPerAlarmAndPoll = 1000;
  // A share of the server's hit budget for the numbers a poll delivers; none
  // when it is spent (nothing is delivered then, and asked again next time).
  using Pin = std::function<std::optional<CPinBudget::Lease>(std::size_t)>;

  // start: the store's last message number when the alarm search was made;
  // alarms report the messages after it (and after their own save).
  explicit CAlarmWatch(std::int64_t start) : m_start(start) {}

  // The hits of the user's active alarms among the messages since the last
  // poll, at most `room` in all, alarm by alarm in the templates' order. The
  // newest messages are asked in `recent` (none: the store alone). `now`:
  // the time of the poll, when the messages it finds count as arrived.
  std::vector<AlarmBatch> Poll(CNewsStore& store, CRecentMessages* recent, CTemplateStore& templates,
                               const std::string& user, StoreDeadline deadline, std::int64_t room, const Pin& pin,
                               std::int64_t now);

 private:
  void ReadFilters(CTemplateStore& templates, const std::string& user, CNewsStore& store);

  std::mutex m_mutex; // one poll of the session at a time
  const std::int64_t m_start;
  std::optional<std::uint64_t> m_generation; // of the templates last read
  std::vector<AlarmFilter> m_filters;
  std::map<std::string, std::int64_t> m_looked; // by filter key: the last number looked at
  std::vector<CPinBudget::Lease> m_pins;
};

} // namespace zav::server
