/*
 * Keeps a length of time as a tick count with a separate status, and converts implicitly from and
 * to tick counts, CTimeSpan and COleDateTimeSpan. Adding or subtracting two spans merges their
 * statuses, while the getters and ordering operators look at the count alone. Code that may
 * receive an invalid or null span therefore has to ask GetStatus() before it uses the number.
 */
#pragma once
// A signed duration in 100-nanosecond units with a valid/invalid/null status.
#include "platform/AfxTime.h"
#include "platform/CString.h"
#include "platform/WinTime.h"
#include "platform/WinTypes.h"

class ZAV_EXPORT CHighTimeSpan {
 public:
  enum HighTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

  CHighTimeSpan();
  CHighTimeSpan(const CHighTimeSpan& other);
  CHighTimeSpan(long days, int hours, int minutes, int seconds, int milli, int micro, int nano);
  CHighTimeSpan(LARGE_INTEGER ticks);
  CHighTimeSpan(LONGLONG ticks);
  CHighTimeSpan(const COleDateTimeSpan& span);
  CHighTimeSpan(const CTimeSpan& span);

  CHighTimeSpan& operator=(const CHighTimeSpan& other);
  CHighTimeSpan& operator=(LARGE_INTEGER ticks);
  CHighTimeSpan& operator=(LONGLONG ticks);
  CHighTimeSpan& operator=(const COleDateTimeSpan& span);
  CHighTimeSpan& operator=(const CTimeSpan& span);

  void SetHighTimeSpan(long days, int hours, int minutes, int seconds, int milli, int micro, int nano);

  operator LARGE_INTEGER() const;
  operator LONGLONG() const;
  operator CTimeSpan() const;
  // Drops the fraction of a second; call GetCOleDateTimeSpan(true) to have it rounded.
  operator COleDateTimeSpan() const;
  // With roundSeconds, a millisecond part of 500 or more counts one more second.
  const COleDateTimeSpan GetCOleDateTimeSpan(bool roundSeconds) const;

  // The part getters return what is left below the next larger unit, each with the sign of the
  // span: -90 minutes gives -1 hour and -30 minutes.
  int GetDays() const;
  int GetHours() const;
  int GetMinutes() const;
  int GetSeconds() const;
  int GetMilliSeconds() const;
  int GetMicroSeconds() const;
  int GetNanoSeconds() const;
  // The totals express the whole span in one unit, cut toward zero: 36 hours gives 36 from
  // GetTotalHours() but 12 from GetHours().
  LONGLONG GetTotalDays() const;
  LONGLONG GetTotalHours() const;
  LONGLONG GetTotalMinutes() const;
  LONGLONG GetTotalSeconds() const;
  LONGLONG GetTotalMilliSeconds() const;
  LONGLONG GetTotalMicroSeconds() const;
  LONGLONG GetTotalNanoSeconds() const;
  bool IsNegative() const { return m_liSpan.QuadPart < 0; }

  HighTimeSpanStatus GetStatus() const { return m_status; }
  // Leaves the tick count untouched.
  void SetStatus(HighTimeSpanStatus status) { m_status = status; }

  CHighTimeSpan operator+(const CHighTimeSpan& other) const;
  CHighTimeSpan operator-(const CHighTimeSpan& other) const;
  CHighTimeSpan& operator+=(CHighTimeSpan other);
  CHighTimeSpan& operator-=(CHighTimeSpan other);
  CHighTimeSpan operator-() const;

  bool operator==(const CHighTimeSpan& other) const;
  bool operator!=(const CHighTimeSpan& other) const { return !(*this == other); }
  // Ordering ignores the status, whereas equality needs both status and count to match.
  bool operator<(const CHighTimeSpan& other) const { return m_liSpan.QuadPart < other.m_liSpan.QuadPart; }
  bool operator<=(const CHighTimeSpan& other) const { return m_liSpan.QuadPart <= other.m_liSpan.QuadPart; }
  bool operator>(const CHighTimeSpan& other) const { return m_liSpan.QuadPart > other.m_liSpan.QuadPart; }
  bool operator>=(const CHighTimeSpan& other) const { return m_liSpan.QuadPart >= other.m_liSpan.QuadPart; }

  // Text forms: the codes of wcsftime plus %D (days), %s, %u, %n (fractions).
  LPWSTR Format(LPWSTR buffer, int size, LPCWSTR format) const;
  CString Format(LPCWSTR format) const;
  CString Format(UINT formatId) const;

 private:
  HighTimeSpanStatus m_status;
  LARGE_INTEGER m_liSpan;
};
