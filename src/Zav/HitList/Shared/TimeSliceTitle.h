#pragma once
// The title of one bar of a search's time distribution, in a long form (the
// bar alone or the start of a range) and a short form (the end of a range).
#include "middleware/interfaces/IZavTimeSlice.h"

#include <QString>

struct TLTimePoint {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

// From the bar's interval (TimeInterval) and its begin and end; empty for an
// interval without a title. Month and day names follow the default locale.
QString TimeSliceText(int interval, const TLTimePoint& begin, const TLTimePoint& end, bool longForm);

// The same of a bar of the middleware; empty when it cannot be read.
QString TimeSliceTitle(IZavTimeSlice* slice, bool longForm);
