#pragma once
// Internal to the time classes: the tick (100 ns) both a point in time and a
// span count in.
#include "platform/WinTime.h"
#include "platform/WinTypes.h"

namespace zav::detail {

inline constexpr LONGLONG kTicksPerSecond = 10'000'000;

inline LARGE_INTEGER Ticks(LONGLONG value) {
  LARGE_INTEGER li;
  li.QuadPart = value;
  return li;
}

} // namespace zav::detail
