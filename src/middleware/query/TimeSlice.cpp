#include "middleware/query/TimeSlice.h"

HRESULT CTimeSlice::get_m_NrOfTreffer(ULONG* val) {
  if (!val) return E_POINTER;
  *val = m_NrOfTreffer;
  return S_OK;
}

HRESULT CTimeSlice::get_m_TimeInterval(TimeInterval* val) {
  if (!val) return E_POINTER;
  *val = m_TimeInterval;
  return S_OK;
}

HRESULT CTimeSlice::get_m_BeginnZeit(IZavSuchzeit** val) {
  if (!val) return E_POINTER;
  *val = m_BeginnZeit;
  if (*val) (*val)->AddRef();
  return S_OK;
}

HRESULT CTimeSlice::get_m_EndZeit(IZavSuchzeit** val) {
  if (!val) return E_POINTER;
  *val = m_EndZeit;
  if (*val) (*val)->AddRef();
  return S_OK;
}

bool CTimeSlice::InitTimeSlice(ULONG count, const CString& begin, const CString& end, TimeInterval interval) {
  m_NrOfTreffer = count;
  m_TimeInterval = interval;
  m_BeginnZeit.Release();
  m_EndZeit.Release();
  CComPtr<CComObject<CSuchzeit>> from, to;
  if (FAILED(zav::com::MakeObject(from)) || FAILED(zav::com::MakeObject(to))) return false;
  from->InitFromText(begin, 0);
  // The end is where the next slice begins: one minute earlier closes this
  // one. A bare date begins at its midnight, so the slice ends on the day
  // before, at 23:59.
  CString endText = end;
  if (endText.GetLength() == 8) endText += u"0000";
  if (endText.GetLength() >= 8) to->InitFromText(endText, -1);
  else to->SetKuerzel(endText);
  m_BeginnZeit = std::move(from);
  m_EndZeit = std::move(to);
  return true;
}

CString TimeIntervalToText(LONG interval) {
  static constexpr const char16_t* kKeywords[] = {u"JAHR",  u"HALBJAHR", u"QUARTAL", u"MONAT",
                                                  u"WOCHE", u"TAG",      u"STUNDE",  u"VIERTELSTUNDE"};
  if (interval < Jahr || interval > Viertelstunde) return {};
  return CString(kKeywords[interval - Jahr]);
}

namespace {

bool AppendSlice(TimeSliceVector& slices, ULONG count, const CString& begin, const CString& end,
                 TimeInterval interval) {
  CComPtr<CComObject<CTimeSlice>> slice;
  if (FAILED(zav::com::MakeObject(slice)) || !slice->InitTimeSlice(count, begin, end, interval)) return false;
  slices.push_back(std::move(slice));
  return true;
}

// Moves the time on by one interval; false when it cannot move (a relative
// time, an unknown interval, or the end of the calendar).
bool Advance(CSuchzeit& time, TimeInterval interval) {
  const CString before = time.GetZeitText();
  return time.AddTimeInterval(interval) && time.GetZeitText() != before;
}

} // namespace

bool BuildTimeSlices(const zav::wire::_CTrefferTimeSlices* reply, TimeInterval interval, CSuchzeit* endTime,
                     TimeSliceVector& slices) {
  slices.clear();
  if (!reply) return false;
  for (const auto* element = reply; element && slices.size() < kMaxTimeSlices; element = element->pNext) {
    const CString begin(element->Text);
    if (element->pNext) {
      AppendSlice(slices, element->Number, begin, CString(element->pNext->Text), interval);
      continue;
    }
    if (!endTime) break;
    CComPtr<CComObject<CSuchzeit>> step;
    if (FAILED(zav::com::MakeObject(step))) break;
    step->InitFromText(begin, 0);
    const bool moved = Advance(*step, interval);
    AppendSlice(slices, element->Number, begin, step->GetZeitText(), interval);
    // Empty slices up to the end; a time that cannot move on ends them.
    while (moved && slices.size() < kMaxTimeSlices && step->CompareTo(*endTime) < 0) {
      const CString from = step->GetZeitText();
      if (!Advance(*step, interval)) break;
      AppendSlice(slices, 0, from, step->GetZeitText(), interval);
    }
  }
  return true;
}
