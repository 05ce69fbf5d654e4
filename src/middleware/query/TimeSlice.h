#pragma once
// CTimeSlice (IZavTimeSlice): the hit count of one interval of a search's
// time distribution, with the interval's unit, begin and end; and the
// builders that turn the server's distribution into slices.
#include "middleware/interfaces/IZavTimeSlice.h"
#include "middleware/query/Suchzeit.h"

#include <vector>

class CTimeSlice : public IZavTimeSlice, public CComObjectRootEx<CComMultiThreadModel> {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavTimeSlice>>;

  HRESULT get_m_NrOfTreffer(ULONG* val) override;
  HRESULT get_m_TimeInterval(TimeInterval* val) override;
  HRESULT get_m_BeginnZeit(IZavSuchzeit** val) override;
  HRESULT get_m_EndZeit(IZavSuchzeit** val) override;

  // The begin from a time text ("YYYYMMDD[hh[mm[ss]]]", a shorter one gives
  // "JETZT"); the end one minute before its text (the next slice's begin),
  // a bare date taken as its midnight, so the slice ends at 23:59 of the day
  // before; a shorter end text is the keyword of a relative time.
  bool InitTimeSlice(ULONG count, const CString& begin, const CString& end, TimeInterval interval);

 private:
  ULONG m_NrOfTreffer = 0;
  TimeInterval m_TimeInterval = Stunde;
  CComPtr<CComObject<CSuchzeit>> m_BeginnZeit;
  CComPtr<CComObject<CSuchzeit>> m_EndZeit;
};

using TimeSliceVector = std::vector<CComPtr<CComObject<CTimeSlice>>>;

// The keyword of an interval as r_GetTimeSlices expects it; empty for values outside 1..8.
CString TimeIntervalToText(LONG interval);

// The slices of a distribution: one per element, ending where the next
// begins; the last one ends an interval after its begin, and empty slices
// follow up to endTime. Without endTime the last element makes no slice.
// False (the vector emptied) for a missing reply.
bool BuildTimeSlices(const zav::wire::_CTrefferTimeSlices* reply, TimeInterval interval, CSuchzeit* endTime,
                     TimeSliceVector& slices);

// At most this many slices come from one distribution: a far-away end time
// must not fill the memory with empty slices.
inline constexpr std::size_t kMaxTimeSlices = 100000;
