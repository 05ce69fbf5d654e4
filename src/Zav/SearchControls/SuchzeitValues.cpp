/*
 * Wraps the COM search time so that callers get plain values instead of HRESULTs, and converts
 * between three forms: the time object, its fields and a COleDateTime. SuchzeitFields is the hub,
 * as reading, building and the linear day count all go through it. Precision ends at the minute,
 * so seconds of a date value are lost on the way into a search time or a day count.
 */
#include "SearchControls/SuchzeitValues.h"

#include "platform/CivilDate.h"

#include <cmath>

namespace {

QString Text(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }

// Takes the getter as a member pointer so that one place handles a null time and a failed call;
// both give 0, even if the getter had already written something.
LONG Read(IZavSuchzeit* time, HRESULT (IZavSuchzeit::*getter)(LONG*)) {
  LONG value = 0;
  if (!time || FAILED((time->*getter)(&value))) return 0;
  return value;
}

} // namespace

QString SuchzeitKuerzel(IZavSuchzeit* time) {
  if (!time || SuchzeitIsAbsolute(time)) return {};
  CComBSTR kuerzel;
  if (FAILED(time->get_m_Kuerzel(&kuerzel))) return {};
  return Text(kuerzel);
}

// A missing time counts as absolute, but a failed getter reads as 0 and so counts as relative.
bool SuchzeitIsAbsolute(IZavSuchzeit* time) { return !time || Read(time, &IZavSuchzeit::get_m_Absolut) != 0; }

bool SuchzeitHasKuerzel(IZavSuchzeit* time, const char16_t* kuerzel) {
  return time && !SuchzeitIsAbsolute(time) && SuchzeitKuerzel(time) == QString::fromUtf16(kuerzel);
}

QString SuchzeitName(IZavSuchzeit* time) {
  CComBSTR name;
  if (!time || FAILED(time->get_m_Name(&name))) return {};
  return Text(name);
}

SuchzeitFields ReadSuchzeitFields(IZavSuchzeit* time) {
  SuchzeitFields f;
  if (!time) return f;
  f.day = Read(time, &IZavSuchzeit::get_m_Tag);
  f.month = Read(time, &IZavSuchzeit::get_m_Monat);
  f.year = Read(time, &IZavSuchzeit::get_m_Jahr);
  f.hour = std::max<LONG>(0, Read(time, &IZavSuchzeit::get_m_Stunde));
  f.minute = std::max<LONG>(0, Read(time, &IZavSuchzeit::get_m_Minute));
  return f;
}

// The result is reduced to its sign. A failed call also gives 0, so 0 does not prove that the
// times are equal; SuchzeitIdentical answers false in that case.
int SuchzeitCompare(IZavSuchzeit* a, IZavSuchzeit* b) {
  LONG result = 0;
  if (!a || !b || FAILED(a->Compare(b, &result))) return 0;
  return result < 0 ? -1 : result > 0 ? 1 : 0;
}

bool SuchzeitIdentical(IZavSuchzeit* a, IZavSuchzeit* b) {
  LONG result = 0;
  if (!a || !b || FAILED(a->IsIdentical(b, &result))) return false;
  return result != 0;
}

CComPtr<IZavSuchzeit> NewSuchzeit(const SuchzeitSource& source) {
  CComPtr<IZavSuchzeit> time;
  if (!source.create || FAILED(source.create(&time))) return {};
  return time;
}

CComPtr<IZavSuchzeit> NewRelativeSuchzeit(const char16_t* kuerzel, const SuchzeitSource& source) {
  CComPtr<IZavSuchzeit> time = NewSuchzeit(source);
  // When creation failed, time is null here; SetRelative then does nothing and the null pointer is
  // returned. NewAbsoluteSuchzeit relies on SetAbsolute in the same way.
  SetRelative(time, kuerzel);
  return time;
}

CComPtr<IZavSuchzeit> NewAbsoluteSuchzeit(const SuchzeitFields& fields, const SuchzeitSource& source) {
  CComPtr<IZavSuchzeit> time = NewSuchzeit(source);
  SetAbsolute(time, fields);
  return time;
}

void SetAbsolute(IZavSuchzeit* time, const SuchzeitFields& f) {
  if (time) time->Init(f.year, f.month, f.day, f.hour, f.minute);
}

void SetRelative(IZavSuchzeit* time, const char16_t* kuerzel) {
  if (time) time->InitRelativ(CComBSTR(kuerzel));
}

// Builds the value first and then overrides its status if a part is out of range, so 30 February
// comes back invalid. The month is tested before DaysInMonth is called, which therefore sees only
// 1 to 12.
COleDateTime MakeDate(int year, int month, int day, int hour, int minute, int second) {
  COleDateTime value(year, month, day, hour, minute, second);
  // The class library's rule: a real calendar date in the years 100 to 9999 and a real time of day.
  const bool real = year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
                    day <= zav::civil::DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 &&
                    minute <= 59 && second >= 0 && second <= 59;
  if (!real) value.SetStatus(COleDateTime::invalid);
  return value;
}

COleDateTime SuchzeitToDate(IZavSuchzeit* time) {
  if (!time) {
    COleDateTime none;
    none.SetStatus(COleDateTime::invalid);
    return none;
  }
  // Fields that could not be read are 0, and a month or day of 0 makes MakeDate return an invalid
  // date.
  const SuchzeitFields f = ReadSuchzeitFields(time);
  return MakeDate(f.year, f.month, f.day, f.hour, f.minute, 0);
}

CComPtr<IZavSuchzeit> DateToSuchzeit(const COleDateTime& value, const SuchzeitSource& source) {
  if (value.GetStatus() != COleDateTime::valid) return {};
  return NewAbsoluteSuchzeit({value.GetYear(), value.GetMonth(), value.GetDay(), value.GetHour(), value.GetMinute()},
                             source);
}

// Example: 2 January 1970, 06:00 is 1 + 360 / 1440 = 1.25.
double LinearDays(const SuchzeitFields& f) {
  return static_cast<double>(zav::civil::DaysFromCivil(f.year, static_cast<int>(f.month), static_cast<int>(f.day))) +
         (f.hour * 60.0 + f.minute) / 1440.0;
}

// Does not look at the status, so the caller must pass a valid date.
double LinearDays(const COleDateTime& value) {
  return LinearDays({value.GetYear(), value.GetMonth(), value.GetDay(), value.GetHour(), value.GetMinute()});
}

SuchzeitFields FieldsOfLinearDays(double days) {
  // Rounded to the minute first, so 23:59:59.9 does not become the next day's 24:00.
  const double minutes = std::floor(days * 1440.0 + 0.5);
  // Floor, not truncation, keeps the time of day positive before 1970: -0.25 days are -360
  // minutes, whole is -1 and 1080 minutes remain, which is 18:00 on 31 December 1969.
  const double whole = std::floor(minutes / 1440.0);
  const auto civil = zav::civil::CivilFromDays(static_cast<std::int64_t>(whole));
  const int ofDay = static_cast<int>(minutes - whole * 1440.0);
  return {static_cast<LONG>(civil.year), civil.month, civil.day, ofDay / 60, ofDay % 60};
}

// Absorbs the rounding of fractions of a day; neighbouring minutes lie 1/1440 apart and stay
// distinct.
bool SameMoment(double a, double b) { return std::fabs(a - b) < 1.0 / 172800.0; }

CString SuchzeitTraceText(IZavSuchzeit* time) {
  if (!time) return CString(u"NULL");
  const SuchzeitFields f = ReadSuchzeitFields(time);
  // The temporary string behind c_str() lives until the end of this full expression, so the
  // pointer is valid during the call.
  return CString::Formatted(u"%02ld.%02ld.%04ld %02ld:%02ld, Absolut=%d, Kürzel=%s", static_cast<long>(f.day),
                            static_cast<long>(f.month), static_cast<long>(f.year), static_cast<long>(f.hour),
                            static_cast<long>(f.minute), SuchzeitIsAbsolute(time) ? 1 : 0,
                            SuchzeitKuerzel(time).toStdU16String().c_str());
}

CString DateTraceText(const COleDateTime& value) {
  if (value.GetStatus() != COleDateTime::valid) return CString(u"(ungültig)");
  return CString::Formatted(u"%02d.%02d.%04d %02d:%02d", value.GetDay(), value.GetMonth(), value.GetYear(),
                            value.GetHour(), value.GetMinute());
}
