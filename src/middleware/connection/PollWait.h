#pragma once
// How long the poller sleeps until an event is due. Due times count whole
// seconds and name the start of their second, so the wait is taken to the
// millisecond: a timer armed in whole seconds would start each poll late by
// the part of the second already gone, and the polls would drift apart by
// their own handling time.
#include "platform/WinTypes.h"

#include <algorithm>
#include <chrono>

// The poll clock (seconds since 1970) in milliseconds.
inline LONGLONG PollClockNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Milliseconds from nowMs until the second dueTime begins; 0 when overdue.
inline LONGLONG PollWaitMilliseconds(LONGLONG dueTime, LONGLONG nowMs) {
  return std::max<LONGLONG>(0, dueTime * 1000 - nowMs);
}
