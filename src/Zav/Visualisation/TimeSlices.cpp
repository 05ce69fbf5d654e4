/*
 * Copies a COM time slice into plain values and derives its rank, length and texts from them.
 * ReadTimeSlice makes the interface calls; the ranking, measuring and formatting functions then
 * work on the copied TimeSliceInfo and need no COM object. GetSliceLevel ranks the slice's begin,
 * and FormatSliceAxisLabel picks its text by interval and that rank, so the two switches have to
 * change together.
 */
#include "Visualisation/TimeSlices.h"

#include "Visualisation/ComCheck.h"

#include "uikit/Strings.h"
#include "utility/HighTimeSpan.h"

namespace {

QString Fmt(const CHighTime& t, const QString& format) {
  return QString::fromStdU16String(t.Format(format.toStdU16String().c_str()).str());
}

QString Fmt(const SliceTime& t, const char* format) { return Fmt(t.AsHighTime(), QString::fromLatin1(format)); }

QString Fmt(const SliceTime& t, UINT formatId) { return Fmt(t.AsHighTime(), zui::loadString(formatId)); }

// "%d" of a string-table text with one number.
QString WithNumber(UINT id, int value) {
  return QString::fromStdU16String(zav::Format(zui::loadString(id).toStdU16String(), value));
}

} // namespace

// Week, quarter and half-year are read from the interface, not worked out from the date.
// GetSliceLevel relies on them, so a SliceTime filled by hand needs them set too.
SliceTime ReadSliceTime(IZavSuchzeit* time) {
  if (!time) throw _com_error(E_POINTER);
  SliceTime t;
  LONG v = 0;
  zvis::Check(time->get_m_Jahr(&v)); t.year = v;
  zvis::Check(time->get_m_Monat(&v)); t.month = v;
  zvis::Check(time->get_m_Tag(&v)); t.day = v;
  zvis::Check(time->get_m_Stunde(&v)); t.hour = v;
  zvis::Check(time->get_m_Minute(&v)); t.minute = v;
  zvis::Check(time->get_m_CalendarWeek(&v)); t.calendarWeek = v;
  zvis::Check(time->get_m_Quarter(&v)); t.quarter = v;
  zvis::Check(time->get_m_Halfyear(&v)); t.halfyear = v;
  return t;
}

std::optional<TimeSliceInfo> ReadTimeSlice(IZavTimeSlice* slice) {
  if (!slice) return std::nullopt;
  TimeSliceInfo info;
  ULONG count = 0;
  TimeInterval interval = Tag;
  zvis::Check(slice->get_m_NrOfTreffer(&count));
  zvis::Check(slice->get_m_TimeInterval(&interval));
  info.count = count;
  info.interval = interval;
  CComPtr<IZavSuchzeit> begin, end;
  zvis::Check(slice->get_m_BeginnZeit(&begin));
  zvis::Check(slice->get_m_EndZeit(&end));
  info.begin = ReadSliceTime(begin);
  info.end = ReadSliceTime(end);
  return info;
}

// The same date ranks differently by interval: 1 January 2025 starts a year slice at level 3,
// since 2025 divides by 5, and a quarter or month slice at 4. For 1 January 2026 the levels are 2,
// 3 and 4.
int GetSliceLevel(const TimeSliceInfo& s) {
  const SliceTime& b = s.begin;
  const bool lustrum = b.year % 5 == 0;
  switch (s.interval) {
    case Jahr: return lustrum ? 3 : 2;
    case Halbjahr: return b.halfyear == 1 ? (lustrum ? 3 : 2) : 1;
    case Quartal: return b.quarter == 1 ? (lustrum ? 4 : 3) : 2;
    case Monat: return b.month == 1 ? 4 : b.month == 7 ? 3 : 2;
    case Woche: return b.calendarWeek == 1 ? 4 : 2;
    case Tag: return b.day == 1 ? (b.month == 1 ? 4 : 3) : 2;
    case Stunde: return b.hour == 0 ? (b.day == 1 && b.month == 1 ? 4 : 3) : 2;
    // Tests a range, not 0, so a cut slice beginning at 10:07 still ranks as the start of its
    // hour.
    case Viertelstunde: return b.minute < 15 ? (b.hour == 0 ? 4 : 3) : 2;
    default: return 1;
  }
}

int GetSliceMinutes(const TimeSliceInfo& s) {
  const CHighTime b = s.begin.AsHighTime();
  // The end names the last minute that belongs to the slice, so one minute is added: 00:00 to
  // 23:59 gives 1440, not 1439.
  const CHighTime e = s.end.AsHighTime() + CHighTimeSpan(0, 0, 1, 0, 0, 0, 0);
  if (e < b) return -1;
  return static_cast<int>((e - b).GetTotalMinutes());
}

bool IsSliceIncomplete(const std::optional<TimeSliceInfo>& slice) {
  if (!slice) return true;
  const int minutes = GetSliceMinutes(*slice);
  if (minutes < 0) return true;
  // From the week upwards the limits sit below the shortest full length, so varying calendars
  // pass: a 28-day February has 40320 minutes, above 39648. A day has no slack; an hour or
  // quarter-hour may lack one minute.
  switch (slice->interval) {
    case Jahr: return minutes < 509760;
    case Halbjahr: return minutes < 254880;
    case Quartal: return minutes < 127440;
    case Monat: return minutes < 39648;
    case Woche: return minutes < 9912;
    case Tag: return minutes < 1440;
    case Stunde: return minutes < 59;
    case Viertelstunde: return minutes < 14;
    default: return false;
  }
}

QString FormatSliceAxisLabel(const TimeSliceInfo& s, bool shortForm) {
  const int level = GetSliceLevel(s);
  const SliceTime& b = s.begin;
  // A slice that crosses into a new year is labelled with the new year.
  const SliceTime& y = s.end.year > b.year ? s.end : b;
  const char* yy = shortForm ? "%y" : "%Y";
  switch (s.interval) {
    case Jahr:
    case Halbjahr:
      if (level == 3 || level == 2) return Fmt(y, yy);
      break;
    case Quartal:
      if (level == 4 || level == 3) return Fmt(y, yy);
      if (level == 2) return shortForm ? WithNumber(445, b.quarter) : WithNumber(445, b.quarter) + Fmt(y, " %Y");
      break;
    case Monat:
      if (level == 4) return Fmt(y, "%Y");
      if (level == 3 || level == 2) return Fmt(b, shortForm ? "%b" : "%B");
      break;
    case Woche:
      // Week 1 can begin in the old year: from 30 December 2024 to 5 January 2025, y is the end
      // and the label reads 2025, or 25 in the short form.
      if (level == 4) return Fmt(y, yy);
      if (level == 2) return shortForm ? QString::number(b.calendarWeek) : WithNumber(446, b.calendarWeek);
      break;
    case Tag:
      if (level == 4) return Fmt(y, shortForm ? "%Y" : "%y"); // the reverse of the other intervals
      if (level == 3) return Fmt(b, shortForm ? "%b" : "%B");
      if (level == 2) return Fmt(b, "%d");
      break;
    case Stunde:
      if (level == 4) return Fmt(y, yy);
      if (level == 3) return Fmt(b, shortForm ? "%d.%b" : "%d.%B");
      if (level == 2) return Fmt(b, "%H:%M");
      break;
    case Viertelstunde:
      // Level 4 is any midnight here, so the label is the day, not the year.
      if (level == 4) return Fmt(b, shortForm ? "%d.%b" : "%d.%B");
      if (level == 3 || level == 2) return Fmt(b, "%H:%M");
      break;
    default: break;
  }
  // Reached by unknown intervals and by levels without a case, such as level 1 of a second
  // half-year.
  return {};
}

QString FormatSliceDescription(const TimeSliceInfo& s) {
  const SliceTime& b = s.begin;
  switch (s.interval) {
    case Jahr: return Fmt(b, 447);
    case Halbjahr: return b.halfyear == 1 ? Fmt(b, 448) : b.halfyear == 2 ? Fmt(b, 449) : QString();
    // Ids 450 to 453 belong to quarters 1 to 4, so quarter 3 loads 452. The range check keeps a
    // quarter of 0 from loading 449, the second half-year's text.
    case Quartal: return b.quarter >= 1 && b.quarter <= 4 ? Fmt(b, 450 + static_cast<UINT>(b.quarter) - 1) : QString();
    case Monat: return Fmt(b, "%B %Y");
    case Woche:
      return WithNumber(454, b.calendarWeek) + QStringLiteral(" - ") + Fmt(b, "%Y") + QLatin1Char('\n') +
             Fmt(b, "%d. %B %Y") + QStringLiteral(" - ") + Fmt(s.end, "%d. %B %Y");
    case Tag: return Fmt(b, "%A, %d. %B %Y");
    case Stunde:
    case Viertelstunde:
      // The end is inclusive, so the hour from 14:00 shows as [14:00 - 14:59].
      return Fmt(b, "%d. %B %Y  [%H:%M") + QStringLiteral(" - ") + Fmt(s.end, "%H:%M") + QLatin1Char(']');
    default: return {};
  }
}

QString GetIntervalDisplayName(int interval) {
  switch (interval) {
    case Jahr: return zui::loadString(313);
    case Halbjahr: return zui::loadString(314);
    case Quartal: return zui::loadString(315);
    case Monat: return zui::loadString(435);
    case Woche: return zui::loadString(436);
    case Tag: return zui::loadString(437);
    case Stunde: return zui::loadString(438);
    case Viertelstunde: return zui::loadString(442);
    default: return {};
  }
}
