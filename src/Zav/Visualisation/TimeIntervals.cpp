/*
 * Works out the period a search covers and picks the interval that cuts a period into about the
 * wanted number of slices. ChooseTimeInterval takes its estimates from CountIntervals.
 */
#include "Visualisation/TimeIntervals.h"

#include "Visualisation/TimeSlices.h"
#include "middleware/interfaces/IZavSuchvorlage.h"
#include "utility/HighTimeSpan.h"

#include <climits>
#include <cstdlib>

namespace {

// The time of a search time, none when it is missing or cannot be read.
std::optional<CHighTime> TimeOf(IZavSuchzeit* time) {
  if (!time) return std::nullopt;
  try {
    return ReadSliceTime(time).AsHighTime();
  } catch (const _com_error&) {
    return std::nullopt;
  }
}

} // namespace

void GetSearchTimeRange(IZavSuche* search, CHighTime& begin, CHighTime& end) {
  if (!search) return;
  CComPtr<IZavSuchvorlage> vorlage;
  if (FAILED(search->get_m_Suchvorlage(&vorlage)) || !vorlage) return;
  CComPtr<IZavSuchzeit> von, bis;
  vorlage->get_m_SuchzeitVon(&von);
  vorlage->get_m_SuchzeitBis(&bis);
  const auto from = TimeOf(von), to = TimeOf(bis);
  // Nothing is written until both template times are read; after that the hit period can only
  // widen the range.
  if (!from || !to) return;
  begin = *from;
  end = *to;
  LONG valid = 0;
  if (FAILED(search->get_m_TrefferPeriodeValid(&valid)) || valid == 0) return;
  CComPtr<IZavSuchzeit> hitsFrom, hitsTo;
  search->get_m_TrefferPeriodeVon(&hitsFrom);
  search->get_m_TrefferPeriodeBis(&hitsTo);
  if (auto t = TimeOf(hitsFrom); t && *t < begin) begin = *t;
  if (auto t = TimeOf(hitsTo); t && end < *t) end = *t;
}

std::map<TimeInterval, int> CountIntervals(const CHighTime& begin, const CHighTime& end) {
  const CHighTimeSpan span = end - begin;
  const auto days = static_cast<int>(span.GetTotalDays());
  // Years are a difference of calendar years, the rest whole divisions of the elapsed time: 31
  // December to 1 January counts one year but no week.
  return {
      {Jahr, end.GetYear() - begin.GetYear()},
      {Halbjahr, days / 180},
      {Quartal, days / 90},
      {Monat, days / 30},
      {Woche, days / 7},
      {Tag, days},
      {Stunde, static_cast<int>(span.GetTotalHours())},
      {Viertelstunde, static_cast<int>(span.GetTotalMinutes() / 15)},
  };
}

TimeInterval ChooseTimeInterval(int desiredCount, const CHighTime& begin, const CHighTime& end) {
  if (desiredCount == 0) return Jahr;
  TimeInterval best = Jahr;
  long long bestDiff = LLONG_MAX;
  for (const auto& [interval, count] : CountIntervals(begin, end)) {
    const long long diff = std::llabs(static_cast<long long>(count) - desiredCount);
    // The map runs in enum order, so <= lets the later interval win a tie: for 60 days within one
    // year and 5 wanted, Monat gives 2 and Woche 8, both 3 off, and Woche is chosen.
    if (diff <= bestDiff) {
      best = interval;
      bestDiff = diff;
    }
  }
  return best;
}
