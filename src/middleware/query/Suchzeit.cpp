/*
 * Keeps a search time either as fixed calendar fields or as a keyword whose fields are worked out
 * when read. m_Absolut selects the mode: SetAbsolut clears name and keyword, SetKuerzel stores
 * both. The calendar getters and CompareTo call ResolveRelativ first, which overwrites the fields
 * of a relative time from the clock, so even a read changes the object and two reads may differ.
 * SetAbsolut and AddTimeInterval store their fields through SetNormalized, which lets them work
 * with values past the end of an hour, day or month.
 */
#include "middleware/query/Suchzeit.h"

#include "middleware/resources/StringTable.h"
#include "platform/CivilDate.h"
#include "platform/CrtTime.h"

#include <ctime>

using zav::rpc::ClockReading;
using zav::rpc::SearchTimeFields;

namespace {

// A keyword's name has this string id plus the keyword's index in the keyword table, so table and
// string ids must keep the same order. The year formats 259 and 260 belong to the indexes 33 and
// 34.
constexpr UINT kFirstNameId = 226;
constexpr UINT kYearNameIds[] = {259, 260}; // LE5J, LE10J: formats of the year

// ISO 8601 week of a date: weeks start on Monday, week 1 holds the first Thursday.
LONG IsoWeek(LONG year, LONG month, LONG day) {
  const std::int64_t days = zav::civil::DaysFromCivil(year, month, day);
  const LONG weekday = (zav::civil::WeekdayFromDays(days) + 6) % 7 + 1; // Monday = 1
  const LONG dayOfYear = static_cast<LONG>(days - zav::civil::DaysFromCivil(year, 1, 1)) + 1;
  auto yearLength = [](LONG y) { return zav::civil::IsLeap(y) ? 366 : 365; };
  // t is the day of the year of the Sunday ending the date's week. Friday 1 January 2021 gives 1 -
  // 5 + 7 = 3; below 4 the week's Thursday lies in the old year, so t becomes 3 + 366 = 369 and
  // the week (369 - 4) / 7 + 1 = 53.
  LONG t = dayOfYear - weekday + 7;
  LONG y = year;
  // Monday 30 December 2024 gives t = 365 - 1 + 7 = 371, past 366, so t becomes 5 in 2025 and the
  // week is 1.
  if (t > yearLength(y)) {
    t -= yearLength(y);
    ++y;
  }
  if (t < 4) {
    --y;
    t += yearLength(y);
  }
  return (t - 4) / 7 + 1;
}

} // namespace

ClockReading LocalClockReading() {
  std::tm local{};
  ClockReading now;
  if (!zav::LocalTime64(static_cast<std::int64_t>(std::time(nullptr)), local)) return now;
  now.year = local.tm_year + 1900;
  now.month = local.tm_mon + 1;
  now.day = local.tm_mday;
  now.hour = local.tm_hour;
  now.minute = local.tm_min;
  now.second = local.tm_sec;
  // tm_wday starts at Sunday = 0, the reading at Sunday = 1.
  now.weekday = local.tm_wday + 1;
  return now;
}

CString CSuchzeit::GetKuerzelName(const CString& kuerzel, LONG year) {
  const int index = zav::rpc::SearchTimeKeywordIndex(std::u16string_view(kuerzel));
  if (index < 0) return {};
  const UINT id = kFirstNameId + static_cast<UINT>(index);
  const CString text = zavnet::LoadResString(id);
  if (id == kYearNameIds[0] || id == kYearNameIds[1]) return CString::Formatted(text.str(), static_cast<long>(year));
  return text;
}

void CSuchzeit::SetNormalized(LONG year, LONG month, LONG day, LONG hour, LONG minute, LONG second) {
  const SearchTimeFields f = zav::rpc::NormalizeSearchTime({year, month, day, hour, minute, second});
  m_Year = static_cast<LONG>(f.year);
  m_Month = static_cast<LONG>(f.month);
  m_Day = static_cast<LONG>(f.day);
  m_Hour = static_cast<LONG>(f.hour);
  m_Minute = static_cast<LONG>(f.minute);
  m_Second = static_cast<LONG>(f.second);
}

// Leaves m_HasTime alone, because InitFromText sets it just before calling here.
HRESULT CSuchzeit::SetAbsolut(LONG year, LONG month, LONG day, LONG hour, LONG minute, LONG second) {
  m_Absolut = true;
  m_Name.Empty();
  m_Kuerzel.Empty();
  SetNormalized(year, month, day, hour, minute, second);
  return S_OK;
}

bool CSuchzeit::ResolveRelativ() {
  if (m_Absolut) return true;
  const ClockReading now = m_Clock ? m_Clock() : LocalClockReading();
  // The result goes into the fields but m_Absolut stays false, so the next read resolves the
  // keyword again.
  const auto resolved = zav::rpc::ResolveSearchTimeKeyword(std::u16string_view(m_Kuerzel), now, Fields());
  if (!resolved) return false;
  m_Year = static_cast<LONG>(resolved->year);
  m_Month = static_cast<LONG>(resolved->month);
  m_Day = static_cast<LONG>(resolved->day);
  m_Hour = static_cast<LONG>(resolved->hour);
  m_Minute = static_cast<LONG>(resolved->minute);
  m_Second = 0;
  return true;
}

// The field comes as a callable so that it is read after ResolveRelativ has refreshed it. A
// keyword that does not resolve is no error here: the getter reports the fields as they stand.
template <class F>
HRESULT CSuchzeit::Resolved(LONG* val, F&& field) {
  if (!val) return E_POINTER;
  ResolveRelativ();
  *val = field();
  return S_OK;
}

HRESULT CSuchzeit::get_m_Tag(LONG* val) { return Resolved(val, [&] { return m_Day; }); }
HRESULT CSuchzeit::get_m_Monat(LONG* val) { return Resolved(val, [&] { return m_Month; }); }
HRESULT CSuchzeit::get_m_Jahr(LONG* val) { return Resolved(val, [&] { return m_Year; }); }
// A time set from a bare date has no time of day and reports -1, which differs from midnight's 0.
HRESULT CSuchzeit::get_m_Stunde(LONG* val) { return Resolved(val, [&] { return m_HasTime ? m_Hour : -1; }); }
HRESULT CSuchzeit::get_m_Minute(LONG* val) { return Resolved(val, [&] { return m_HasTime ? m_Minute : -1; }); }
HRESULT CSuchzeit::get_m_CalendarWeek(LONG* val) {
  return Resolved(val, [&] { return IsoWeek(m_Year, m_Month, m_Day); });
}
HRESULT CSuchzeit::get_m_Quarter(LONG* val) { return Resolved(val, [&] { return (m_Month - 1) / 3 + 1; }); }
HRESULT CSuchzeit::get_m_Halfyear(LONG* val) { return Resolved(val, [&] { return (m_Month - 1) / 6 + 1; }); }

HRESULT CSuchzeit::get_m_Name(BSTR* val) {
  if (!val) return E_POINTER;
  // These two names contain a year that moves with the clock, so they are rebuilt at each read;
  // other names are returned as stored.
  if (m_Kuerzel == u"LE5J" || m_Kuerzel == u"LE10J") {
    ResolveRelativ();
    m_Name = GetKuerzelName(m_Kuerzel, m_Year);
  }
  *val = zav::com::AllocBstr(m_Name.str());
  return S_OK;
}

HRESULT CSuchzeit::get_m_Kuerzel(BSTR* val) {
  if (!val) return E_POINTER;
  *val = zav::com::AllocBstr(m_Kuerzel.str());
  return S_OK;
}

HRESULT CSuchzeit::get_m_Absolut(LONG* val) {
  if (!val) return E_POINTER;
  *val = m_Absolut ? 1 : 0;
  return S_OK;
}

HRESULT CSuchzeit::Init(LONG jahr, LONG monat, LONG tag, LONG stunde, LONG minute) {
  return SetAbsolut(jahr, monat, tag, stunde, minute, 0);
}

void CSuchzeit::SetKuerzel(const CString& kuerzel) {
  m_Kuerzel = kuerzel;
  m_Absolut = false;
  // An unknown keyword is stored all the same, with an empty name.
  m_Name = GetKuerzelName(kuerzel, m_Year);
}

HRESULT CSuchzeit::InitRelativ(BSTR kuerzel) {
  SetKuerzel(CString(zav::com::BstrView(kuerzel)));
  return S_OK;
}

HRESULT CSuchzeit::Copy(IZavSuchzeit** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  CComPtr<CComObject<CSuchzeit>> copy;
  if (FAILED(zav::com::MakeObject(copy)) || !CopyTo(copy)) return E_FAIL;
  *pVal = copy.Detach();
  return S_OK;
}

bool CSuchzeit::CopyTo(CSuchzeit* target) const {
  if (!target) return false;
  target->m_Year = m_Year;
  target->m_Month = m_Month;
  target->m_Day = m_Day;
  target->m_Hour = m_Hour;
  target->m_Minute = m_Minute;
  // CompareTo ignores seconds, so dropping them leaves an absolute copy equal to its source.
  target->m_Second = 0;
  target->m_HasTime = true;
  target->m_Name = m_Name;
  target->m_Kuerzel = m_Kuerzel;
  target->m_Absolut = m_Absolut;
  target->m_Clock = m_Clock;
  return true;
}

int CSuchzeit::CompareTo(CSuchzeit& other) {
  if (!m_Absolut && !other.m_Absolut) {
    // This pair is ordered by keyword alone, before either side reads its clock.
    if (m_Kuerzel == u"ZULET" && other.m_Kuerzel == u"JETZT") return -1;
    if (m_Kuerzel == u"JETZT" && other.m_Kuerzel == u"ZULET") return 1;
  }
  ResolveRelativ();
  other.ResolveRelativ();
  const LONG mine[] = {m_Year, m_Month, m_Day, m_Hour, m_Minute};
  const LONG theirs[] = {other.m_Year, other.m_Month, other.m_Day, other.m_Hour, other.m_Minute};
  // The fields run from year to minute, so the first difference decides.
  for (int i = 0; i < 5; ++i)
    if (mine[i] != theirs[i]) return mine[i] < theirs[i] ? -1 : 1;
  return 0;
}

// Both sides are always objects of this class.
HRESULT CSuchzeit::Compare(IZavSuchzeit* rhs, LONG* retVal) {
  if (!rhs || !retVal) return E_POINTER;
  *retVal = CompareTo(*static_cast<CSuchzeit*>(rhs));
  return S_OK;
}

HRESULT CSuchzeit::IsIdentical(IZavSuchzeit* cmp, LONG* retVal) {
  if (!cmp || !retVal) return E_POINTER;
  auto& other = *static_cast<CSuchzeit*>(cmp);
  // Relative times match by keyword, not by the moment they resolve to; an absolute and a relative
  // time are never identical, even at the same minute.
  if (m_Absolut && other.m_Absolut) *retVal = CompareTo(other) == 0 ? 1 : 0;
  else if (!m_Absolut && !other.m_Absolut) *retVal = m_Kuerzel == other.m_Kuerzel ? 1 : 0;
  else *retVal = 0;
  return S_OK;
}

bool CSuchzeit::AddTimeInterval(TimeInterval interval) {
  if (!m_Absolut) return false;
  LONG year = m_Year, month = m_Month, day = m_Day, hour = m_Hour, minute = m_Minute;
  switch (interval) {
    case Jahr: year += 1; break;
    // Month 8 gives 13 / 12 = 1 year more and 13 % 12 + 1 = month 2; adding 5 before the division
    // and 1 after it keeps December from becoming month 0.
    case Halbjahr: year += (month + 5) / 12; month = (month + 5) % 12 + 1; break;
    case Quartal: year += (month + 2) / 12; month = (month + 2) % 12 + 1; break;
    case Monat: year += month / 12; month = month % 12 + 1; break;
    case Woche: day += 7; break;
    case Tag: day += 1; break;
    case Stunde: hour += 1; break;
    case Viertelstunde: minute += 15; break;
    // An unknown interval succeeds without moving the time, so a caller that loops must check for
    // progress itself.
    default: return true;
  }
  // A month step onto a day the month lacks lands on its last day, not in the next month.
  if (interval <= Monat) day = std::min<LONG>(day, zav::civil::DaysInMonth(year, month));
  SetNormalized(year, month, day, hour, minute, m_Second);
  return true;
}

CSuchzeit* FindSuchzeitByKuerzel(const std::vector<CComPtr<CComObject<CSuchzeit>>>& times, const CString& kuerzel) {
  for (const auto& time : times)
    if (time && time->Kuerzel() == kuerzel) return time;
  return nullptr;
}
