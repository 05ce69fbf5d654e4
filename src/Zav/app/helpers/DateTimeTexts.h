#pragma once
// Search times as short texts: for display, for editing, and back from the
// edit text (absolute "d.m.y,h:m", keywords, "V<n>TA" days and "V<n>ST"
// hours back), and the time range of a similar-documents search. The error
// texts are German in every language. Middleware failures raise _com_error,
// except in ParseDateTimeText, which reports every failure as its text.
#include "app/helpers/MiddlewareInterfaces.h"
#include "middleware/interfaces/IZavSuchvorlage.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "middleware/interfaces/IZavSuchzeit.h"
#include "platform/CString.h"
#include "platform/WinTime.h"

#include <functional>
#include <vector>

// Where new search times and the local time come from: the middleware's
// class and the workstation clock, unless a caller (a test) gives others.
struct SuchzeitSource {
  std::function<HRESULT(IZavSuchzeit**)> create;
  std::function<SYSTEMTIME()> now;
};
const SuchzeitSource& DefaultSuchzeitSource();

// "05.03.2024, 09:07", or without the time when the minute is negative;
// a relative time shows its name.
CString FormatSuchzeit(IZavSuchzeit* time);
// "09:07", empty when the minute is negative.
CString FormatSuchzeitTime(IZavSuchzeit* time);
// Day and month with two digits, the year per style: 1, 2 or 3 last
// digits, any other style four.
CString FormatSuchzeitDate(IZavSuchzeit* time, int yearStyle);
// "5.3.2024,9:7" or the keyword; false with an empty text without a time.
bool FormatSuchzeitEdit(CString& text, IZavSuchzeit* time);

// True when the text is rejected (error set, out null); false with out set.
bool ParseDateTimeText(const CString& text, CComPtr<IZavSuchzeit>& out, CString& error,
                       const SuchzeitSource& source = DefaultSuchzeitSource());

// What the range of a similar search starts from: the hit's template times
// or its own date (zeros when it has neither), and the availability starts
// ("YYYYMMDD") of the template's sources or of the hit's own source.
struct SimilarRangeBasis {
  int startYear = 0, startMonth = 0, startDay = 0;
  int endYear = 0, endMonth = 0, endDay = 0;
  std::vector<CString> availabilityStarts;
};
// The start and end dates of a template's own times; false when it lacks one.
bool SimilarRangeDatesOfTemplate(IZavSuchvorlage* searchTemplate, SimilarRangeBasis& basis);
// The availability starts of a template's sources.
void AddAvailabilityStarts(IZavSuchvorlage* searchTemplate, SimilarRangeBasis& basis);
// Sets from and to: 62 days either side of the dates, from no earlier than
// the earliest availability, to no earlier than now; "BVMON" to "JETZT"
// without dates. Returns 1.
LONG GetSimilarSearchTimeRange(const SimilarRangeBasis& basis, IZavSuchzeit* from, IZavSuchzeit* to,
                               const SuchzeitSource& source = DefaultSuchzeitSource());
// The basis of a hit: the times of its search's template when it has both,
// else the hit's date; the availability starts of the given template's
// sources or, without a template, of the hit's own source.
SimilarRangeBasis SimilarRangeBasisOfHit(IZavSuchvorlage* searchTemplate, IZavTreffer* hit);
// The range of a similar- or nearby-documents search around the hit.
LONG GetSimilarSearchTimeRange(IZavSuchvorlage* searchTemplate, IZavTreffer* hit, IZavSuchzeit* from,
                               IZavSuchzeit* to, const SuchzeitSource& source = DefaultSuchzeitSource());
