#pragma once
// One time slice of a search as the chart reads it once (interval, hit
// count, begin and end with their calendar parts), and what follows from
// it: how significant its start is as a calendar boundary, how long it
// lasts, whether it is cut short, its axis label and its description.
#include "middleware/interfaces/IZavTimeSlice.h"
#include "utility/HighTime.h"

#include <QString>

#include <optional>

struct SliceTime {
  int year = 0, month = 1, day = 1, hour = 0, minute = 0;
  int calendarWeek = 0, quarter = 0, halfyear = 0;
  CHighTime AsHighTime() const { return CHighTime(year, month, day, hour, minute, 0, 0, 0, 0); }
  friend bool operator==(const SliceTime&, const SliceTime&) = default;
};

struct TimeSliceInfo {
  TimeInterval interval = Tag;
  unsigned count = 0;
  SliceTime begin;
  SliceTime end; // inclusive to the minute
  friend bool operator==(const TimeSliceInfo&, const TimeSliceInfo&) = default;
};

// Reads a slice of the middleware; none for a null slice. A slice without a
// begin or end time throws _com_error(E_POINTER), a failed read its own error.
std::optional<TimeSliceInfo> ReadTimeSlice(IZavTimeSlice* slice);
SliceTime ReadSliceTime(IZavSuchzeit* time);

// 1 … 4: how significant the slice's start is (4 a year boundary and the like).
int GetSliceLevel(const TimeSliceInfo& slice);
// Minutes from the begin to one past the end minute; -1 when the end precedes the begin.
int GetSliceMinutes(const TimeSliceInfo& slice);
// Shorter than its interval allows (a partial first or last slice).
bool IsSliceIncomplete(const std::optional<TimeSliceInfo>& slice);
// The label under the slice's bar; empty where its level has none.
QString FormatSliceAxisLabel(const TimeSliceInfo& slice, bool shortForm);
// The tip's and the hosts' description of the slice.
QString FormatSliceDescription(const TimeSliceInfo& slice);
// The display name of an interval; empty for other values.
QString GetIntervalDisplayName(int interval);
