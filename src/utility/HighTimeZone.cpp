// Local time and daylight saving with the process-wide zone record.
#include "utility/HighTime.h"
#include "utility/HighTimeShared.h"

#include <cstring>

namespace {

// The shared record is read only under the lock, and the copy lets the caller calculate after the
// lock is released. All fields then come from the same SetTZI call.
TIME_ZONE_INFORMATION CurrentRecord(const TIME_ZONE_INFORMATION& shared) {
  std::lock_guard lock(zav::detail::HighTimeSharedLock());
  return shared;
}

// Equal transition dates, for example both all zero, mean that the zone never changes its clock.
bool HasDaylightSaving(const TIME_ZONE_INFORMATION& tzi) {
  return std::memcmp(&tzi.StandardDate, &tzi.DaylightDate, sizeof(SYSTEMTIME)) != 0;
}

CHighTimeSpan Minutes(LONG minutes) { return CHighTimeSpan(0, 0, minutes, 0, 0, 0, 0); }

// A bias is the number of minutes that leads from local time to UTC: with -60, 13:00 local becomes
// 12:00 UTC.
void AddBias(CHighTime& t, LONG minutes) {
  if (minutes != 0) t += Minutes(minutes);
}

void SubtractBias(CHighTime& t, LONG minutes) {
  if (minutes != 0) t -= Minutes(minutes);
}

// The northern order (daylight saving starts before it ends in the year) and
// the southern order (it spans the turn of the year).
bool InDaylightSaving(const CHighTime& t, const CHighTime& daylightStart, const CHighTime& standardStart) {
  // The start belongs to daylight saving and the end does not.
  if (daylightStart < standardStart) return daylightStart <= t && t < standardStart;
  // With standard time from April to October, a day in January lies outside that stretch and so
  // counts as daylight saving.
  return !(standardStart <= t && t < daylightStart);
}

} // namespace

const TIME_ZONE_INFORMATION& CHighTime::GetTZI() const { return m_tzi; }

void CHighTime::SetTZI(TIME_ZONE_INFORMATION& info) {
  std::lock_guard lock(zav::detail::HighTimeSharedLock());
  std::memcpy(&m_tzi, &info, sizeof(TIME_ZONE_INFORMATION));
}

bool CHighTime::TZIHasDaylightSavingTime() const { return HasDaylightSaving(CurrentRecord(m_tzi)); }

CHighTime CHighTime::GetDaylightDate() const {
  const TIME_ZONE_INFORMATION tzi = CurrentRecord(m_tzi);
  return TransitionDate(tzi.DaylightDate, HasDaylightSaving(tzi));
}

CHighTime CHighTime::GetStandardDate() const {
  const TIME_ZONE_INFORMATION tzi = CurrentRecord(m_tzi);
  return TransitionDate(tzi.StandardDate, HasDaylightSaving(tzi));
}

CHighTime CHighTime::TransitionDate(const SYSTEMTIME& rule, bool zoneHasDaylightSaving) const {
  CHighTime result;
  // A rule with a year is a fixed date. Without one it recurs yearly, and wDay then tells which
  // occurrence of the weekday in the month is meant.
  if (rule.wYear != 0 || !zoneHasDaylightSaving) {
    result.SetDateTime(rule.wYear, rule.wMonth, rule.wDay, rule.wHour, rule.wMinute, rule.wSecond, 0, 0, 0);
    return result;
  }
  const int year = GetYear();
  // SYSTEMTIME numbers Sunday as 0; the added 1 matches the numbering of GetDayOfWeek(), where
  // Sunday is 1.
  const int weekday = rule.wDayOfWeek + 1;
  if (rule.wDay >= 1 && rule.wDay <= 4) {
    if (result.SetDateTime(year, rule.wMonth, 1, rule.wHour, rule.wMinute, rule.wSecond, 0, 0, 0)) {
      const int first = result.GetDayOfWeek();
      // For the second Wednesday (4) of a month that begins on a Sunday (1), this adds 3 + 7 = 10
      // days to the 1st and gives the 11th.
      result.AddDay(static_cast<int>(Modulo(weekday - first, 7)) + 7 * (rule.wDay - 1));
    }
  } else if (rule.wDay == 5) {
    // Occurrence 5 means the last one, so the search goes back from the end of the month: from
    // Wednesday the 31st, Sunday is 3 days back, the 28th.
    if (result.SetDateTime(year, rule.wMonth, GetDaysInMonth(rule.wMonth, year), rule.wHour, rule.wMinute,
                           rule.wSecond, 0, 0, 0)) {
      const int last = result.GetDayOfWeek();
      result.SubtractDay(static_cast<int>(Modulo(last - weekday, 7)));
    }
  } else {
    result = LARGE_INTEGER{};
    result.SetStatus(null);
  }
  return result;
}

BOOL CHighTime::UtcToLocalTime() {
  if (m_status != valid) return FALSE;
  const TIME_ZONE_INFORMATION tzi = CurrentRecord(m_tzi);
  CHighTime t(*this);
  SubtractBias(t, tzi.Bias);
  if (!HasDaylightSaving(tzi)) {
    SubtractBias(t, tzi.StandardBias);
  } else {
    // The transitions are asked of the time already shifted by the zone's bias, so near New Year
    // they belong to the local year, not the UTC one.
    const CHighTime daylightStart = t.TransitionDate(tzi.DaylightDate, true);
    CHighTime standardStart = t.TransitionDate(tzi.StandardDate, true);
    // The end of daylight saving is given in daylight time, but t has only the base bias so far.
    // With a daylight bias of -60, an end at 03:00 becomes 02:00 on t's scale.
    AddBias(standardStart, tzi.DaylightBias);
    SubtractBias(t, InDaylightSaving(t, daylightStart, standardStart) ? tzi.DaylightBias : tzi.StandardBias);
  }
  *this = t;
  return TRUE;
}

BOOL CHighTime::LocalTimeToUtc() {
  if (m_status != valid) return FALSE;
  const TIME_ZONE_INFORMATION tzi = CurrentRecord(m_tzi);
  CHighTime t(*this);
  bool daylight = false;
  if (HasDaylightSaving(tzi)) {
    // A local time is compared with the rules as they stand. In the hour that occurs twice when
    // the clock goes back, the time lies before the end and is taken as daylight time.
    daylight = InDaylightSaving(t, t.TransitionDate(tzi.DaylightDate, true), t.TransitionDate(tzi.StandardDate, true));
  }
  AddBias(t, tzi.Bias);
  AddBias(t, daylight ? tzi.DaylightBias : tzi.StandardBias);
  *this = t;
  return TRUE;
}

const CHighTime CHighTime::UtcToLocalTime(CHighTime time) {
  // A time whose status is not valid comes back unchanged.
  time.UtcToLocalTime();
  return CHighTime(time);
}

const CHighTime CHighTime::LocalTimeToUtc(CHighTime time) {
  time.LocalTimeToUtc();
  return CHighTime(time);
}
