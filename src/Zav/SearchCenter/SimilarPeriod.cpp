#include "SearchCenter/SimilarPeriod.h"

#include "utility/HighTime.h"

#include <tuple>

namespace {

constexpr long kWideningDays = 62;

SimilarPeriodEnd Keyword(const char* keyword) {
  SimilarPeriodEnd end;
  end.keyword = QString::fromLatin1(keyword);
  return end;
}

SimilarPeriodEnd At(const CHighTime& day, int hour, int minute) {
  return {QString(), day.GetYear(), day.GetMonth(), day.GetDay(), hour, minute};
}

SimilarPeriodEnd Now(const SYSTEMTIME& now) { return {QString(), now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute}; }

auto Key(const SimilarPeriodEnd& end) { return std::tie(end.year, end.month, end.day, end.hour, end.minute); }

// An availability text counts only with eight leading digits: anything else
// would make a date of month or day zero.
bool IsDateText(const QString& text) {
  if (text.size() < 8) return false;
  for (int i = 0; i < 8; ++i)
    if (!text[i].isDigit()) return false;
  return true;
}

bool IsDay(const SimilarDay& d) { return d.year >= 1 && d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31; }

} // namespace

SimilarPeriod ComputeSimilarPeriodRule(const SimilarPeriodInput& input) {
  if (input.dayCount >= 0) {
    const CHighTime today(input.now.wYear, input.now.wMonth, input.now.wDay, 0, 0, 0, 0, 0, 0);
    return {At(today - CHighTimeSpan(input.dayCount, 0, 0, 0, 0, 0, 0), 0, 0), Keyword("JETZT")};
  }
  const SimilarDay hit = input.hitDay.value_or(SimilarDay{});
  if (!IsDay(hit)) return {Keyword("BVMON"), Keyword("JETZT")};

  // The band's days when the tab has one; an end it cannot date (up to the
  // latest message) is today, which the cap at now then holds anyway.
  SimilarDay start = hit, end = hit;
  if (input.bandFrom && input.bandTo) {
    if (IsDay(*input.bandFrom)) start = *input.bandFrom;
    end = IsDay(*input.bandTo) ? *input.bandTo : SimilarDay{input.now.wYear, input.now.wMonth, input.now.wDay};
  }
  const CHighTimeSpan widening(kWideningDays, 0, 0, 0, 0, 0, 0);
  SimilarPeriod period{At(CHighTime(start.year, start.month, start.day, 0, 0, 0, 0, 0, 0) - widening, 0, 0),
                       At(CHighTime(end.year, end.month, end.day, 0, 0, 0, 0, 0, 0) + widening, 23, 59)};

  // The earliest day any searched source holds documents, never after
  // today. Sources that name no such day set no bound: starting today would
  // leave a period ending before it starts for every hit older than 62 days.
  QString earliest = QString::asprintf("%04d%02d%02d", input.now.wYear, input.now.wMonth, input.now.wDay);
  bool stated = false;
  for (const QString& available : input.availabilityStarts) {
    if (!IsDateText(available)) continue;
    stated = true;
    if (available < earliest) earliest = available.left(8);
  }
  const SimilarPeriodEnd available{QString(), earliest.mid(0, 4).toInt(), earliest.mid(4, 2).toInt(),
                                   earliest.mid(6, 2).toInt(), 0, 0};
  if (stated && Key(period.from) < Key(available)) period.from = available;
  const SimilarPeriodEnd now = Now(input.now);
  if (Key(period.to) > Key(now)) period.to = now;
  return period;
}
