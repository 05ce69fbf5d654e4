#pragma once
// How a host picks the interval of a search's time distribution: the period
// the search covers (its template's period joined with the period of its
// hits), how many slices each interval would cut it into, and the interval
// whose count comes nearest to the count wanted.
#include "middleware/interfaces/IZavSuche.h"
#include "utility/HighTime.h"

#include <map>

// begin and end stay as they are when the search, its template or a time is missing.
void GetSearchTimeRange(IZavSuche* search, CHighTime& begin, CHighTime& end);
std::map<TimeInterval, int> CountIntervals(const CHighTime& begin, const CHighTime& end);
// desiredCount 0 gives Jahr; ties go to the finer interval.
TimeInterval ChooseTimeInterval(int desiredCount, const CHighTime& begin, const CHighTime& end);
