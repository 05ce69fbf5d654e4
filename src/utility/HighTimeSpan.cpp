/*
 * Turns tick counts, separate day-to-nanosecond parts and the two platform span types into one
 * signed 64-bit tick count, and splits that count again into parts, totals or platform spans.
 * Separate parts and COleDateTimeSpan values both pass through SetHighTimeSpan, which adds them
 * up. The getters divide with truncation toward zero, so a negative span gives negative parts. The
 * status lives beside the count: binary plus and minus merge it through Combine, but getters and
 * conversions read the count alone.
 */
#include "utility/HighTimeSpan.h"

#include "utility/HighTimeTicks.h"

#include <cmath>

namespace {

using zav::detail::kTicksPerSecond;
using zav::detail::Ticks;

constexpr LONGLONG kTicksPerMicro = 10;
constexpr LONGLONG kTicksPerMilli = 10'000;
constexpr LONGLONG kTicksPerMinute = 600'000'000;
constexpr LONGLONG kTicksPerHour = 36'000'000'000;
constexpr LONGLONG kTicksPerDay = 864'000'000'000;
// A signed 64-bit count reaches about 10,675,199.1 days (2^63 / 864,000,000,000). Cutting that to
// whole days leaves room for the half second that the conversion from COleDateTimeSpan adds.
constexpr double kMaxSpanDays = 10'675'199.0;

// Sum in 64 bits with wrap-around instead of undefined overflow.
LONGLONG WrappingSum(std::initializer_list<LONGLONG> parts) {
  unsigned long long sum = 0;
  for (const LONGLONG part : parts) sum += static_cast<unsigned long long>(part);
  return static_cast<LONGLONG>(sum);
}

// Signed overflow is undefined, unsigned overflow is not, and the low 64 bits come out the same
// either way: 5 times -1 still gives -5.
LONGLONG WrappingProduct(LONGLONG a, LONGLONG b) {
  return static_cast<LONGLONG>(static_cast<unsigned long long>(a) * static_cast<unsigned long long>(b));
}

} // namespace

CHighTimeSpan::CHighTimeSpan() : m_status(valid), m_liSpan(Ticks(0)) {}
CHighTimeSpan::CHighTimeSpan(const CHighTimeSpan& other) = default;
CHighTimeSpan::CHighTimeSpan(long days, int hours, int minutes, int seconds, int milli, int micro, int nano)
    : CHighTimeSpan() {
  SetHighTimeSpan(days, hours, minutes, seconds, milli, micro, nano);
}
CHighTimeSpan::CHighTimeSpan(LARGE_INTEGER ticks) : m_status(valid), m_liSpan(ticks) {}
CHighTimeSpan::CHighTimeSpan(LONGLONG ticks) : m_status(valid), m_liSpan(Ticks(ticks)) {}
CHighTimeSpan::CHighTimeSpan(const COleDateTimeSpan& span) : CHighTimeSpan() { *this = span; }
CHighTimeSpan::CHighTimeSpan(const CTimeSpan& span) : CHighTimeSpan() { *this = span; }

CHighTimeSpan& CHighTimeSpan::operator=(const CHighTimeSpan& other) = default;

CHighTimeSpan& CHighTimeSpan::operator=(LARGE_INTEGER ticks) {
  m_status = valid;
  m_liSpan = ticks;
  return *this;
}

CHighTimeSpan& CHighTimeSpan::operator=(LONGLONG ticks) { return *this = Ticks(ticks); }

CHighTimeSpan& CHighTimeSpan::operator=(const COleDateTimeSpan& span) {
  const double halfSecond = 1.0 / 172'800.0;
  const double v = span.m_span;
  // Only the status changes here. The tick count keeps its earlier value, which is zero when the
  // converting constructor calls this.
  if (!std::isfinite(v) || std::fabs(v) > kMaxSpanDays) { // no 64-bit tick count holds it
    m_status = invalid;
    return *this;
  }
  // Half a second is added away from zero so that the truncation below rounds to the nearest
  // second. Without it, a day fraction stored slightly too low would lose a whole second.
  const double x = v + (v < 0 ? -halfSecond : halfSecond);
  const double days = std::trunc(x);
  const double hours = std::trunc(24.0 * x);
  const double minutes = std::trunc(1440.0 * x);
  const double seconds = std::trunc(86'400.0 * x);
  // Each part is a truncated total minus the next larger total in the same unit. For -1.25 days
  // the totals are -1 day, -30 hours and -1,800 minutes, so the parts are -1 day, -30 + 24 = -6
  // hours and 0 minutes.
  SetHighTimeSpan(static_cast<long>(days), static_cast<int>(std::fmod(std::trunc(hours - 24.0 * days), 24.0)),
                  static_cast<int>(std::fmod(std::trunc(minutes - 60.0 * hours), 60.0)),
                  static_cast<int>(std::fmod(std::trunc(seconds - 60.0 * minutes), 60.0)), 0, 0, 0);
  return *this;
}

CHighTimeSpan& CHighTimeSpan::operator=(const CTimeSpan& span) {
  const LONGLONG s = span.GetTimeSpan();
  m_status = valid;
  m_liSpan.QuadPart = WrappingProduct(s, kTicksPerSecond);
  return *this;
}

void CHighTimeSpan::SetHighTimeSpan(long days, int hours, int minutes, int seconds, int milli, int micro, int nano) {
  // Nanoseconds are rounded to the nearest tick, halves away from zero: 149 gives 1, 150 gives 2
  // and -150 gives -2. Widening comes before the 50 is added, so values near the int limit do not
  // overflow.
  const LONGLONG units = nano >= 0 ? (static_cast<LONGLONG>(nano) + 50) / 100 : (static_cast<LONGLONG>(nano) - 50) / 100;
  m_status = valid;
  // Parts need not stay in their usual ranges or share a sign: 25 hours simply count as a day and
  // an hour. Days and hours can exceed 64 bits when multiplied and so need the wrapping product; a
  // 32-bit count of minutes or a smaller unit cannot.
  m_liSpan.QuadPart = WrappingSum({WrappingProduct(days, kTicksPerDay), WrappingProduct(hours, kTicksPerHour), minutes * kTicksPerMinute,
                                   seconds * kTicksPerSecond, milli * kTicksPerMilli, micro * kTicksPerMicro, units});
}

CHighTimeSpan::operator LARGE_INTEGER() const { return m_liSpan; }
CHighTimeSpan::operator LONGLONG() const { return m_liSpan.QuadPart; }
CHighTimeSpan::operator CTimeSpan() const { return CTimeSpan(m_liSpan.QuadPart / kTicksPerSecond); }
CHighTimeSpan::operator COleDateTimeSpan() const { return GetCOleDateTimeSpan(false); }

const COleDateTimeSpan CHighTimeSpan::GetCOleDateTimeSpan(bool roundSeconds) const {
  LONGLONG s = m_liSpan.QuadPart / kTicksPerSecond;
  // Milliseconds are cut off before the comparison: 15,000,000 ticks leave 5,000,000 after the
  // whole second, which is 500 ms, so the result is 2 seconds.
  if (roundSeconds && (m_liSpan.QuadPart % kTicksPerSecond) / kTicksPerMilli >= 500) ++s;
  const LONGLONG days = s / 86'400;
  const LONGLONG hours = (s % 86'400) / 3'600;
  const LONGLONG minutes = (s % 3'600) / 60;
  const LONGLONG seconds = s % 60;
  // COleDateTimeSpan counts in days, so each part is added as its fraction of a day.
  return COleDateTimeSpan(static_cast<double>(days) + static_cast<double>(hours) / 24.0 +
                          static_cast<double>(minutes) / 1'440.0 + static_cast<double>(seconds) / 86'400.0);
}

int CHighTimeSpan::GetDays() const { return static_cast<int>(m_liSpan.QuadPart / kTicksPerDay); }
int CHighTimeSpan::GetHours() const { return static_cast<int>((GetTotalSeconds() % 86'400) / 3'600); }
int CHighTimeSpan::GetMinutes() const { return static_cast<int>((GetTotalSeconds() % 3'600) / 60); }
int CHighTimeSpan::GetSeconds() const { return static_cast<int>(GetTotalSeconds() % 60); }
// The three fraction getters each return only their own three digits. A count of 12,345,678 ticks
// (1.2345678 s) gives 234 here, then 567 microseconds and 800 nanoseconds.
int CHighTimeSpan::GetMilliSeconds() const { return static_cast<int>((m_liSpan.QuadPart % kTicksPerSecond) / kTicksPerMilli); }
int CHighTimeSpan::GetMicroSeconds() const { return static_cast<int>((m_liSpan.QuadPart % kTicksPerMilli) / kTicksPerMicro); }
int CHighTimeSpan::GetNanoSeconds() const { return static_cast<int>((m_liSpan.QuadPart % kTicksPerMicro) * 100); }
LONGLONG CHighTimeSpan::GetTotalDays() const { return m_liSpan.QuadPart / kTicksPerDay; }
LONGLONG CHighTimeSpan::GetTotalHours() const { return m_liSpan.QuadPart / kTicksPerHour; }
LONGLONG CHighTimeSpan::GetTotalMinutes() const { return m_liSpan.QuadPart / kTicksPerMinute; }
LONGLONG CHighTimeSpan::GetTotalSeconds() const { return m_liSpan.QuadPart / kTicksPerSecond; }
LONGLONG CHighTimeSpan::GetTotalMilliSeconds() const { return m_liSpan.QuadPart / kTicksPerMilli; }
LONGLONG CHighTimeSpan::GetTotalMicroSeconds() const { return m_liSpan.QuadPart / kTicksPerMicro; }
// The product wraps for spans longer than about 106,751 days, although the tick count itself still
// holds them.
LONGLONG CHighTimeSpan::GetTotalNanoSeconds() const { return WrappingProduct(m_liSpan.QuadPart, 100); }

namespace {

// Null wins over invalid; only two valid operands give a value.
CHighTimeSpan Combine(const CHighTimeSpan& a, const CHighTimeSpan& b, LONGLONG valueIfValid) {
  // A null or invalid result keeps these zero ticks, so two results with the same such status
  // compare equal.
  CHighTimeSpan result(0LL);
  if (a.GetStatus() == CHighTimeSpan::null || b.GetStatus() == CHighTimeSpan::null) {
    result.SetStatus(CHighTimeSpan::null);
  } else if (a.GetStatus() == CHighTimeSpan::invalid || b.GetStatus() == CHighTimeSpan::invalid) {
    result.SetStatus(CHighTimeSpan::invalid);
  } else {
    // Assigning a tick count also sets the status to valid.
    result = valueIfValid;
  }
  return result;
}

} // namespace

CHighTimeSpan CHighTimeSpan::operator+(const CHighTimeSpan& other) const {
  return Combine(*this, other, WrappingSum({m_liSpan.QuadPart, other.m_liSpan.QuadPart}));
}

CHighTimeSpan CHighTimeSpan::operator-(const CHighTimeSpan& other) const {
  // Subtraction adds the negated count. This holds even for the smallest count, whose negation
  // wraps to itself, because the sum is taken modulo 2^64 as well.
  return Combine(*this, other, WrappingSum({m_liSpan.QuadPart, WrappingProduct(other.m_liSpan.QuadPart, -1)}));
}

// Going through the binary operator applies the same status rules to the in-place form.
CHighTimeSpan& CHighTimeSpan::operator+=(CHighTimeSpan other) { return *this = *this + other; }
CHighTimeSpan& CHighTimeSpan::operator-=(CHighTimeSpan other) { return *this = *this - other; }

CHighTimeSpan CHighTimeSpan::operator-() const { return CHighTimeSpan(WrappingProduct(m_liSpan.QuadPart, -1)); }

bool CHighTimeSpan::operator==(const CHighTimeSpan& other) const {
  return m_status == other.m_status && m_liSpan.QuadPart == other.m_liSpan.QuadPart;
}
