/*
 * Reduces a batch of arrivals to one alarm strength and spaces the tab's flashes; no state is kept
 * between calls.
 */
#include "MonitoringStation/Lists/NevoAlarm.h"

#include <algorithm>

namespace {
// The signal counts of priorities 1 to 4, 6, and of every other priority.
constexpr int kOptSignalsPrio1 = 1, kOptSignalsPrio2 = 2, kOptSignalsPrio3 = 3, kOptSignalsPrio4 = 4,
              kOptSignalsPrio5 = 5, kOptSignalsPrio6 = 40;
} // namespace

int NevoSignalOption(LONG prio) {
  switch (prio) {
    case 1: return kOptSignalsPrio1;
    case 2: return kOptSignalsPrio2;
    case 3: return kOptSignalsPrio3;
    case 4: return kOptSignalsPrio4;
    case 6: return kOptSignalsPrio6;
    default: return kOptSignalsPrio5;
  }
}

NevoAlarmSignal ComputeNevoAlarm(const std::vector<NevoArrivedHit>& hits, const std::function<LONG(int)>& option) {
  NevoAlarmSignal alarm;
  for (const NevoArrivedHit& hit : hits) {
    if (hit.known) continue;
    alarm.due = true;
    // Unknown hits with counts 2 and 5 give 5. Without an option function, or with a negative
    // count, the signal stays 0 while the alarm is still due.
    alarm.signal = std::max(alarm.signal, option ? std::max<LONG>(0, option(NevoSignalOption(hit.prio))) : 0);
  }
  return alarm;
}

int NevoFlashIntervalMs(LONG flashes, LONG durationSeconds) {
  const double duration = durationSeconds != 0 ? static_cast<double>(durationSeconds) : 1.0;
  const double count = flashes <= 0 ? 1.0 : static_cast<double>(flashes);
  // 4 flashes over 2 seconds give 500 ms. The floor of 1 also catches a negative duration.
  return std::max(1, static_cast<int>(duration * 1000.0 / count));
}
