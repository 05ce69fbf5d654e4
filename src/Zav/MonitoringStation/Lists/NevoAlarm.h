#pragma once
// What new messages of a station's folder set off: the strength of the
// alarm is the largest signal count over the priorities of the hits the
// user does not know yet (not their sum); hits already known set off none.
#include "platform/WinTypes.h"

#include <functional>
#include <vector>

struct NevoArrivedHit {
  LONG prio = 0;
  bool known = false;
};

struct NevoAlarmSignal {
  bool due = false; // a hit the user does not know came
  LONG signal = 0;  // beeps, and the tab's flashes
};

// option: the station's monitoring option of an id.
NevoAlarmSignal ComputeNevoAlarm(const std::vector<NevoArrivedHit>& hits, const std::function<LONG(int)>& option);

// The monitoring option that holds the signal count of a priority.
int NevoSignalOption(LONG prio);

// The tab's flash interval: the flashing time spread over the flashes.
int NevoFlashIntervalMs(LONG flashes, LONG durationSeconds);
