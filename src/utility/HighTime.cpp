#include "utility/HighTime.h"

#include "utility/HighTimeShared.h"
#include "utility/HighTimeTicks.h"

#include "platform/AfxException.h"
#include "platform/CrtTime.h"

#include <algorithm>

namespace {

using zav::detail::kTicksPerSecond;
using zav::detail::Ticks;

constexpr LONGLONG kSecondsPerDay = 86'400;
constexpr LONGLONG kDaysFrom0000To1601 = 584'754;
constexpr LONGLONG kDaysPer400Years = 146'097;

LONGLONG FloorDiv(LONGLONG a, LONGLONG b) {
  const LONGLONG q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Tick arithmetic wraps at the ends of the range instead of being undefined.
LONGLONG WrappingAdd(LONGLONG a, LONGLONG b) {
  return static_cast<LONGLONG>(static_cast<unsigned long long>(a) + static_cast<unsigned long long>(b));
}

} // namespace

namespace zav::detail {
std::mutex& HighTimeSharedLock() {
  static std::mutex lock;
  return lock;
}
} // namespace zav::detail

DWORD CHighTime::m_dwInstance = 0;
TIME_ZONE_INFORMATION CHighTime::m_tzi = {};
const int CHighTime::anMonthDayInYear[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// ---- instance counting ------------------------------------------------------

void CHighTime::Initialize() {
  std::lock_guard lock(zav::detail::HighTimeSharedLock());
  if (++m_dwInstance == 1) GetTimeZoneInformation(&m_tzi);
}

CHighTime::CHighTime() : m_status(valid), m_liTime(Ticks(0)) { Initialize(); }
CHighTime::CHighTime(const CHighTime& other) : m_status(other.m_status), m_liTime(other.m_liTime) { Initialize(); }
CHighTime::CHighTime(const DATE& date) : CHighTime() { *this = date; }
CHighTime::CHighTime(const FILETIME& fileTime) : CHighTime() { *this = fileTime; }
CHighTime::CHighTime(const SYSTEMTIME& systemTime) : CHighTime() { *this = systemTime; }
CHighTime::CHighTime(const std::tm& tmValue) : CHighTime() { *this = tmValue; }
CHighTime::CHighTime(const COleDateTime& oleDateTime) : CHighTime() { *this = oleDateTime; }
CHighTime::CHighTime(int year, int month, int day, int hour, int minute, int second, int milli, int micro, int nano)
    : CHighTime() {
  SetDateTime(year, month, day, hour, minute, second, milli, micro, nano);
}
CHighTime::CHighTime(LARGE_INTEGER ticks) : m_status(valid), m_liTime(ticks) { Initialize(); }
CHighTime::CHighTime(LONGLONG seconds) : CHighTime() { *this = seconds; }

CHighTime::~CHighTime() {
  std::lock_guard lock(zav::detail::HighTimeSharedLock());
  --m_dwInstance;
}

// ---- assignments --------------------------------------------------------------

CHighTime& CHighTime::operator=(const CHighTime& other) {
  m_status = other.m_status;
  m_liTime = other.m_liTime;
  return *this;
}

CHighTime& CHighTime::operator=(const DATE& date) {
  SYSTEMTIME st;
  if (VariantTimeToSystemTime(date, &st) != 1) {
    m_status = invalid;
    return *this;
  }
  return *this = st;
}

CHighTime& CHighTime::operator=(const FILETIME& fileTime) {
  SYSTEMTIME st;
  if (!FileTimeToSystemTime(&fileTime, &st)) {
    m_status = invalid;
    return *this;
  }
  return *this = st;
}

CHighTime& CHighTime::operator=(const SYSTEMTIME& st) {
  SetFromFields(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds, 0, 0);
  return *this;
}

CHighTime& CHighTime::operator=(const std::tm& t) {
  SetFromFields(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, 0, 0, 0);
  return *this;
}

CHighTime& CHighTime::operator=(const COleDateTime& oleDateTime) {
  SYSTEMTIME st;
  const bool usable = oleDateTime.GetStatus() == COleDateTime::valid && VariantTimeToSystemTime(oleDateTime.m_dt, &st);
  if (!usable) {
    m_status = invalid; // every field would be -1, which no build accepts
    return *this;
  }
  SetFromFields(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, 0, 0, 0);
  return *this;
}

CHighTime& CHighTime::operator=(const CTime& time) {
  std::tm local{};
  if (!time.GetLocalTm(&local)) {
    m_status = invalid;
    return *this;
  }
  return *this = local;
}

CHighTime& CHighTime::operator=(const LONGLONG& seconds) {
  std::tm local{};
  if (!zav::LocalTime64(seconds, local)) {
    m_status = invalid;
    return *this;
  }
  return *this = local;
}

CHighTime& CHighTime::operator=(LARGE_INTEGER ticks) {
  m_status = valid;
  m_liTime = ticks;
  return *this;
}

// ---- conversions out ----------------------------------------------------------

CHighTime::operator LARGE_INTEGER() const { return m_liTime; }
CHighTime::operator LONGLONG() const { return m_liTime.QuadPart; }

CHighTime::operator FILETIME() const {
  FILETIME ft;
  ft.dwLowDateTime = m_liTime.LowPart;
  ft.dwHighDateTime = static_cast<DWORD>(m_liTime.HighPart);
  return ft;
}

BOOL CHighTime::GetAsSystemTime(SYSTEMTIME& st) const {
  if (m_status != valid) return FALSE;
  const _HighTimeFormat f = Split();
  st.wYear = static_cast<WORD>(f.nYear);
  st.wMonth = static_cast<WORD>(f.nMonth);
  st.wDay = static_cast<WORD>(f.nDay);
  st.wHour = static_cast<WORD>(f.nHour);
  st.wMinute = static_cast<WORD>(f.nMinute);
  st.wSecond = static_cast<WORD>(f.nSecond);
  st.wMilliseconds = static_cast<WORD>(f.nMilli);
  st.wDayOfWeek = static_cast<WORD>(f.nDayOfWeek - 1);
  return TRUE;
}

CHighTime::operator SYSTEMTIME() const {
  SYSTEMTIME st{}; // a time that is not valid gives all fields 0
  GetAsSystemTime(st);
  return st;
}

DATE CHighTime::GetDATE() const {
  SYSTEMTIME st;
  DATE date = 0.0; // also the answer for a time that is not valid or out of the OLE range
  if (GetAsSystemTime(st) && !SystemTimeToVariantTime(&st, &date)) date = 0.0;
  return date;
}

CHighTime::operator COleDateTime() const { return GetCOleDateTime(false); }

COleDateTime CHighTime::GetCOleDateTime(bool roundToSecond) const {
  if (m_status != valid) return COleDateTime(0.0);
  CHighTime t(*this);
  if (roundToSecond) {
    LONGLONG fraction = t.m_liTime.QuadPart % kTicksPerSecond; // never multiply back: no overflow near the minimum
    if (fraction < 0) fraction += kTicksPerSecond;
    t.m_liTime.QuadPart = WrappingAdd(t.m_liTime.QuadPart,
                                      fraction >= kTicksPerSecond / 2 ? kTicksPerSecond - fraction : -fraction);
  }
  const _HighTimeFormat f = t.Split();
  return COleDateTime(f.nYear, f.nMonth, f.nDay, f.nHour, f.nMinute, f.nSecond);
}

CHighTime::operator CTime() const {
  if (m_status != valid) return CTime(0LL);
  const _HighTimeFormat f = Split();
  if (f.nYear < 1970 || f.nMonth < 1 || f.nMonth > 12 || f.nDay < 1 || f.nDay > 31 || f.nHour > 23 ||
      f.nMinute > 59 || f.nSecond > 59) {
    throw COleException(E_FAIL);
  }
  std::tm local{};
  local.tm_year = f.nYear - 1900;
  local.tm_mon = f.nMonth - 1;
  local.tm_mday = f.nDay;
  local.tm_hour = f.nHour;
  local.tm_min = f.nMinute;
  local.tm_sec = f.nSecond;
  local.tm_isdst = -1;
  const LONGLONG seconds = zav::MakeTime64(local);
  if (seconds < 0) throw COleException(E_INVALIDARG);
  return CTime(seconds);
}

// ---- components ---------------------------------------------------------------

CHighTime::_HighTimeFormat CHighTime::Split() const {
  _HighTimeFormat f{};
  ConvertLongLongToTime(m_liTime, f);
  return f;
}

int CHighTime::GetYear() const { return m_status == valid ? Split().nYear : -1; }
int CHighTime::GetMonth() const { return m_status == valid ? Split().nMonth : -1; }
int CHighTime::GetDay() const { return m_status == valid ? Split().nDay : -1; }
int CHighTime::GetHour() const { return m_status == valid ? Split().nHour : -1; }
int CHighTime::GetMinute() const { return m_status == valid ? Split().nMinute : -1; }
int CHighTime::GetSecond() const { return m_status == valid ? Split().nSecond : -1; }
int CHighTime::GetMilliSecond() const { return m_status == valid ? Split().nMilli : -1; }
int CHighTime::GetMicroSecond() const { return m_status == valid ? Split().nMicro : -1; }
int CHighTime::GetNanoSecond() const { return m_status == valid ? Split().nNano : -1; }
int CHighTime::GetDayOfWeek() const { return m_status == valid ? Split().nDayOfWeek : -1; }
int CHighTime::GetDayOfYear() const { return m_status == valid ? Split().nDayOfYear : -1; }

int CHighTime::GetWeekOfYear() const {
  if (m_status != valid) return -1;
  const _HighTimeFormat f = Split();
  const int j = f.nDayOfYear - 1;
  const int w = f.nDayOfWeek - 1;
  return (j + 7 - w) / 7;
}

// ---- calendar queries -------------------------------------------------------------

int CHighTime::GetDaysInMonth() const {
  const _HighTimeFormat f = Split();
  return GetDaysInMonth(f.nMonth, f.nYear);
}

int CHighTime::GetDaysInMonth(int month, int year) {
  switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 4: case 6: case 9: case 11: return 30;
    case 2: return IsLeapYear(year) ? 29 : 28;
    default: return 0;
  }
}

BOOL CHighTime::IsLeapYear() const { return m_status == valid && IsLeapYear(GetYear()); }

BOOL CHighTime::IsLeapYear(int year) {
  if (year % 400 == 0) return TRUE;
  if (year % 100 == 0) return FALSE;
  return year % 4 == 0;
}

// ---- setters ------------------------------------------------------------------------

BOOL CHighTime::SetFromFields(int year, int month, int day, int hour, int minute, int second, int milli, int micro,
                              int nano) {
  const _HighTimeFormat f{year, month, day, hour, minute, second, milli, micro, nano, 0, 0};
  LARGE_INTEGER ticks;
  if (!ConvertTimeToLongLong(f, ticks)) {
    m_status = invalid;
    return FALSE;
  }
  m_liTime = ticks;
  m_status = valid;
  return TRUE;
}

BOOL CHighTime::SetDateTime(int year, int month, int day, int hour, int minute, int second, int milli, int micro,
                            int nano) {
  return SetFromFields(year, month, day, hour, minute, second, milli, micro, nano);
}
BOOL CHighTime::SetDate(int year, int month, int day) { return SetFromFields(year, month, day, 0, 0, 0, 0, 0, 0); }
BOOL CHighTime::SetTime(int hour, int minute, int second) {
  return SetFromFields(1601, 1, 1, hour, minute, second, 0, 0, 0);
}
BOOL CHighTime::SetFracTime(int milli, int micro, int nano) {
  return SetFromFields(1601, 1, 1, 0, 0, 0, milli, micro, nano);
}

// ---- field arithmetic -------------------------------------------------------------

void CHighTime::RebuildKeepingTicksOnFailure(const _HighTimeFormat& fields) {
  _HighTimeFormat f = fields;
  f.nDay = std::min(f.nDay, GetDaysInMonth(f.nMonth, f.nYear));
  LARGE_INTEGER ticks;
  if (ConvertTimeToLongLong(f, ticks)) m_liTime = ticks;
}

void CHighTime::SetYear(int year) {
  _HighTimeFormat f = Split();
  f.nYear = year;
  RebuildKeepingTicksOnFailure(f);
}

void CHighTime::AddYear(int years) {
  _HighTimeFormat f = Split();
  f.nYear = static_cast<int>(std::clamp<LONGLONG>(static_cast<LONGLONG>(f.nYear) + years, INT32_MIN, INT32_MAX));
  RebuildKeepingTicksOnFailure(f);
}

void CHighTime::SubtractYear(int years) {
  _HighTimeFormat f = Split();
  f.nYear = static_cast<int>(std::clamp<LONGLONG>(static_cast<LONGLONG>(f.nYear) - years, INT32_MIN, INT32_MAX));
  RebuildKeepingTicksOnFailure(f);
}

void CHighTime::AddMonth(int months) {
  if (months < 0) { // the opposite operation, so both directions stay exact
    SubtractMonth(months == INT32_MIN ? INT32_MAX : -months);
    return;
  }
  _HighTimeFormat f = Split();
  f.nYear += months / 12;
  f.nMonth += months % 12;
  if (f.nMonth > 12) {
    f.nMonth %= 12;
    ++f.nYear;
  }
  RebuildKeepingTicksOnFailure(f);
}

void CHighTime::SubtractMonth(int months) {
  if (months < 0) {
    AddMonth(months == INT32_MIN ? INT32_MAX : -months);
    return;
  }
  _HighTimeFormat f = Split();
  f.nYear -= months / 12;
  const int r = months % 12;
  if (r > f.nMonth) {
    --f.nYear;
    f.nMonth = f.nMonth + 12 - r;
  } else {
    f.nMonth -= r;
    if (f.nMonth == 0) {
      f.nMonth = 12;
      --f.nYear;
    }
  }
  RebuildKeepingTicksOnFailure(f);
}

void CHighTime::SetToMidnight() {
  _HighTimeFormat f = Split();
  f.nHour = f.nMinute = f.nSecond = f.nMilli = f.nMicro = f.nNano = 0;
  RebuildKeepingTicksOnFailure(f);
}

// ---- span arithmetic ----------------------------------------------------------------

namespace {

template <typename Result>
bool CombineStatus(int a, int b, Result& result) {
  if (a == CHighTime::null || b == CHighTime::null) {
    result.SetStatus(static_cast<decltype(result.GetStatus())>(CHighTime::null));
    return false;
  }
  if (a == CHighTime::invalid || b == CHighTime::invalid) {
    result.SetStatus(static_cast<decltype(result.GetStatus())>(CHighTime::invalid));
    return false;
  }
  return true;
}

} // namespace

CHighTime CHighTime::operator+(const CHighTimeSpan& span) const {
  CHighTime result(Ticks(0));
  if (CombineStatus(m_status, span.GetStatus(), result)) result = Ticks(WrappingAdd(m_liTime.QuadPart, span));
  return result;
}

CHighTime CHighTime::operator-(const CHighTimeSpan& span) const {
  CHighTime result(Ticks(0));
  if (CombineStatus(m_status, span.GetStatus(), result)) result = Ticks(WrappingAdd(m_liTime.QuadPart, static_cast<LONGLONG>(-span)));
  return result;
}

CHighTime& CHighTime::operator+=(CHighTimeSpan span) { return *this = *this + span; }
CHighTime& CHighTime::operator-=(CHighTimeSpan span) { return *this = *this - span; }

CHighTimeSpan CHighTime::operator-(const CHighTime& other) const {
  CHighTimeSpan result(0LL);
  if (CombineStatus(m_status, other.m_status, result)) {
    result = WrappingAdd(m_liTime.QuadPart, static_cast<LONGLONG>(-CHighTimeSpan(other.m_liTime)));
  }
  return result;
}

void CHighTime::AddDay(int days) { *this += CHighTimeSpan(days, 0, 0, 0, 0, 0, 0); }
void CHighTime::SubtractDay(int days) { *this -= CHighTimeSpan(days, 0, 0, 0, 0, 0, 0); }
void CHighTime::AddWeek(int weeks) { *this += CHighTimeSpan(7L * weeks, 0, 0, 0, 0, 0, 0); }
void CHighTime::SubtractWeek(int weeks) { *this -= CHighTimeSpan(7L * weeks, 0, 0, 0, 0, 0, 0); }

// ---- comparisons ---------------------------------------------------------------------

bool CHighTime::operator==(const CHighTime& other) const {
  return m_status == other.m_status && m_liTime.QuadPart == other.m_liTime.QuadPart;
}

namespace {
int CompareFields(std::initializer_list<std::pair<int, int>> fields) {
  for (const auto& [a, b] : fields) {
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}
} // namespace

int CHighTime::CompareDate(const CHighTime& other) const {
  const _HighTimeFormat a = Split();
  const _HighTimeFormat b = other.Split();
  return CompareFields({{a.nYear, b.nYear}, {a.nMonth, b.nMonth}, {a.nDay, b.nDay}});
}

int CHighTime::CompareTime(const CHighTime& other) const {
  const _HighTimeFormat a = Split();
  const _HighTimeFormat b = other.Split();
  return CompareFields({{a.nHour, b.nHour},
                        {a.nMinute, b.nMinute},
                        {a.nSecond, b.nSecond},
                        {a.nMilli, b.nMilli},
                        {a.nMicro, b.nMicro},
                        {a.nNano, b.nNano}});
}

// ---- current time --------------------------------------------------------------------

CHighTime CHighTime::GetSystemTime() {
  SYSTEMTIME st;
  ::GetSystemTime(&st);
  return CHighTime(st);
}

CHighTime CHighTime::GetTickCount() {
  SYSTEMTIME st;
  ::GetLocalTime(&st);
  return CHighTime(st);
}

// ---- splitting and building --------------------------------------------------------------

BOOL CHighTime::ConvertLongLongToTime(const LARGE_INTEGER& ticks, _HighTimeFormat& f) {
  const LONGLONG t = ticks.QuadPart;
  // Floor division keeps the time of day and fraction non-negative before 1601.
  const LONGLONG s = FloorDiv(t, kTicksPerSecond);
  const LONGLONG d = FloorDiv(s, kSecondsPerDay);
  f.nDayOfWeek = static_cast<int>((d + 584'753) - FloorDiv(d + 584'753, 7) * 7) + 1;

  LONGLONG a = d + kDaysFrom0000To1601;
  LONGLONG cyclesBack = 0; // years before 0 are moved forward by whole 400-year cycles
  if (a < 0) {
    cyclesBack = (-a + kDaysPer400Years - 1) / kDaysPer400Years;
    a += cyclesBack * kDaysPer400Years;
  }
  const LONGLONG q400 = a / kDaysPer400Years;
  LONGLONG r = a % kDaysPer400Years;
  const LONGLONG c = (r - 1) / 36'524;
  LONGLONG q4 = 0;
  LONGLONG d4 = 0;
  bool blockStartsLeap = true;
  if (c != 0) {
    r = (r - 1) % 36'524;
    q4 = (r + 1) / 1'461;
    if (q4 != 0) {
      d4 = (r + 1) % 1'461;
    } else {
      d4 = r;
      blockStartsLeap = false;
    }
  } else {
    q4 = r / 1'461;
    d4 = r % 1'461;
  }
  LONGLONG y = 0;
  if (blockStartsLeap) {
    y = (d4 - 1) / 365;
    if (y != 0) d4 = (d4 - 1) % 365;
  } else {
    y = d4 / 365;
    d4 %= 365;
  }
  f.nYear = static_cast<int>(400 * (q400 - cyclesBack) + 100 * c + 4 * q4 + y);
  f.nDayOfYear = static_cast<int>(d4 + 1);

  const bool leapYear = y == 0 && blockStartsLeap;
  if (leapYear && d4 == 59) {
    f.nMonth = 2;
    f.nDay = 29;
  } else {
    if (leapYear && d4 >= 60) --d4;
    const int n = static_cast<int>(d4 + 1);
    int month = n / 32 + 1;
    while (n > anMonthDayInYear[month]) ++month;
    f.nMonth = month;
    f.nDay = n - anMonthDayInYear[month - 1];
  }

  const LONGLONG sd = s - kSecondsPerDay * d;
  f.nHour = static_cast<int>(sd / 3'600);
  f.nMinute = static_cast<int>(sd / 60 % 60);
  f.nSecond = static_cast<int>(sd % 60);

  // From the remainder, not t - s * 10^7: near the smallest tick count the
  // product leaves the 64-bit range.
  LONGLONG fraction = t % kTicksPerSecond;
  if (fraction < 0) fraction += kTicksPerSecond;
  const LONGLONG u = fraction / 10;
  f.nMilli = static_cast<int>(u / 1'000);
  f.nMicro = static_cast<int>(u % 1'000);
  f.nNano = static_cast<int>((fraction - 10 * u) * 100);
  return TRUE;
}

BOOL CHighTime::ConvertTimeToLongLong(const _HighTimeFormat& f, LARGE_INTEGER& ticks) {
  if (f.nYear < -29'000 || f.nYear > 29'000 || f.nMonth < 1 || f.nMonth > 12) return FALSE;
  LONGLONG k = (static_cast<LONGLONG>(f.nNano) + 50) / 100;
  LONGLONG micro = f.nMicro + k / 10;
  k %= 10;
  LONGLONG milli = f.nMilli + micro / 1'000;
  micro %= 1'000;
  LONGLONG second = f.nSecond + milli / 1'000;
  milli %= 1'000;
  LONGLONG minute = f.nMinute + second / 60;
  second %= 60;
  LONGLONG hour = f.nHour + minute / 60;
  minute %= 60;
  const LONGLONG extraDays = hour / 24;
  hour %= 24;

  // Leap days are counted with floor division so years before 0 stay exact.
  const LONGLONG year = f.nYear;
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  __int128 a = 365 * year + FloorDiv(year, 4) - FloorDiv(year, 100) + FloorDiv(year, 400) +
               anMonthDayInYear[f.nMonth - 1] + static_cast<LONGLONG>(f.nDay) + extraDays;
  if (leap && f.nMonth <= 2) a -= 1;
  const __int128 total =
      ((a - kDaysFrom0000To1601) * kSecondsPerDay + 3'600 * hour + 60 * minute + second) * kTicksPerSecond +
      10 * (1'000 * milli + micro) + k;
  if (total < INT64_MIN || total > INT64_MAX) return FALSE;
  ticks.QuadPart = static_cast<LONGLONG>(total);
  return TRUE;
}

// ---- free functions ---------------------------------------------------------------------------

long NumberOfDaysPerMonth(long month, long year) {
  switch (month) {
    case 4: case 6: case 9: case 11: return 30;
    case 2: return CHighTime::IsLeapYear(static_cast<int>(year)) ? 29 : 28;
    default: return 31;
  }
}

long Modulo(long a, long b) {
  if (b == 0 || b == -1) return 0; // no remainder by zero; -1 would overflow for the smallest a
  const long r = a % b;
  return r < 0 ? r + b : r;
}
