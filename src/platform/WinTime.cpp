#include "platform/WinTime.h"

#include "platform/CivilDate.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace {

using namespace zav::civil;

constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr double kFirstOleDay = -657434.0; // 0100-01-01
constexpr double kPastLastOleDay = 2958466.0; // 10000-01-01

bool FieldsInRange(const SYSTEMTIME& st, int minYear, int maxYear) {
  return st.wYear >= minYear && st.wYear <= maxYear && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
         st.wDay <= DaysInMonth(st.wYear, st.wMonth) && st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60 &&
         st.wMilliseconds < 1000;
}

void FillFromDays(std::int64_t daysSince1970, std::int64_t secondOfDay, int milli, SYSTEMTIME& st) {
  const YearMonthDay ymd = CivilFromDays(daysSince1970);
  st.wYear = static_cast<WORD>(ymd.year);
  st.wMonth = static_cast<WORD>(ymd.month);
  st.wDay = static_cast<WORD>(ymd.day);
  st.wDayOfWeek = static_cast<WORD>(WeekdayFromDays(daysSince1970));
  st.wHour = static_cast<WORD>(secondOfDay / 3600);
  st.wMinute = static_cast<WORD>(secondOfDay / 60 % 60);
  st.wSecond = static_cast<WORD>(secondOfDay % 60);
  st.wMilliseconds = static_cast<WORD>(milli);
}

void NowAsSystemTime(SYSTEMTIME& st, bool local) {
  const auto now = std::chrono::system_clock::now();
  const std::int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  std::int64_t seconds = FloorDiv(ms, 1000);
  const int milli = static_cast<int>(FloorMod(ms, 1000));
  if (local) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tmLocal{};
    if (localtime_r(&t, &tmLocal)) seconds += tmLocal.tm_gmtoff;
  }
  FillFromDays(FloorDiv(seconds, 86400), FloorMod(seconds, 86400), milli, st);
}

} // namespace

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime) {
  if (!fileTime || !systemTime) return FALSE;
  const std::uint64_t ticks = (static_cast<std::uint64_t>(fileTime->dwHighDateTime) << 32) | fileTime->dwLowDateTime;
  if (ticks > static_cast<std::uint64_t>(INT64_MAX)) return FALSE;
  const std::int64_t seconds = static_cast<std::int64_t>(ticks) / kTicksPerSecond;
  const int milli = static_cast<int>(static_cast<std::int64_t>(ticks) % kTicksPerSecond / 10'000);
  FillFromDays(seconds / 86400 - kDays1601To1970, seconds % 86400, milli, *systemTime);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime) {
  if (!systemTime || !fileTime || !FieldsInRange(*systemTime, 1601, 30827)) return FALSE;
  const SYSTEMTIME& st = *systemTime;
  const std::int64_t days = DaysFromCivil(st.wYear, st.wMonth, st.wDay) + kDays1601To1970;
  const std::int64_t seconds = days * 86400 + st.wHour * 3600 + st.wMinute * 60 + st.wSecond;
  const std::uint64_t ticks = static_cast<std::uint64_t>(seconds * kTicksPerSecond + st.wMilliseconds * 10'000LL);
  fileTime->dwLowDateTime = static_cast<DWORD>(ticks);
  fileTime->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return TRUE;
}

INT SystemTimeToVariantTime(const SYSTEMTIME* systemTime, DATE* variantTime) {
  if (!systemTime || !variantTime) return 0;
  SYSTEMTIME st = *systemTime;
  st.wMilliseconds = 0;
  if (!FieldsInRange(st, 100, 9999)) return 0;
  const double days = static_cast<double>(DaysFromCivil(st.wYear, st.wMonth, st.wDay) + kDays1899To1970);
  const double time = (st.wHour * 3600 + st.wMinute * 60 + st.wSecond) / 86400.0;
  // Before 1899-12-30 the fraction still counts forward from midnight.
  *variantTime = days >= 0 ? days + time : days - time;
  return 1;
}

INT VariantTimeToSystemTime(DATE variantTime, SYSTEMTIME* systemTime) {
  if (!systemTime || !(variantTime >= kFirstOleDay && variantTime < kPastLastOleDay)) return 0;
  const double wholeDays = std::trunc(variantTime);
  std::int64_t day = static_cast<std::int64_t>(wholeDays) - kDays1899To1970;
  std::int64_t seconds = std::llround(std::fabs(variantTime - wholeDays) * 86400.0);
  if (seconds >= 86400) {
    seconds -= 86400;
    ++day;
  }
  if (CivilFromDays(day).year > 9999) return 0;
  FillFromDays(day, seconds, 0, *systemTime);
  return 1;
}

void GetSystemTime(SYSTEMTIME* systemTime) {
  if (systemTime) NowAsSystemTime(*systemTime, false);
}

void GetLocalTime(SYSTEMTIME* systemTime) {
  if (systemTime) NowAsSystemTime(*systemTime, true);
}
