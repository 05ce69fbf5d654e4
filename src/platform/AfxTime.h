#pragma once
// The class library's date and span types that the system converts from and
// to: COleDateTime (an OLE date with a status), COleDateTimeSpan (days as a
// double), CTime (seconds since 1970 UTC) and CTimeSpan (whole seconds).
#include "platform/WinTime.h"

#include <ctime>

class COleDateTime {
 public:
  enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

  COleDateTime() = default;
  COleDateTime(DATE date) : m_dt(date) {} // NOLINT(google-explicit-constructor)
  // Invalid when the fields are out of range or outside the years 100-9999.
  COleDateTime(int year, int month, int day, int hour, int minute, int second);

  DateTimeStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeStatus status) { m_status = status; }
  operator DATE() const { return m_dt; } // NOLINT(google-explicit-constructor)

  // Calendar fields of a valid date; -1 otherwise.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;

  DATE m_dt = 0.0;
  DateTimeStatus m_status = valid;

 private:
  bool Split(SYSTEMTIME& st) const;
};

class COleDateTimeSpan {
 public:
  enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };
  static constexpr double kMaxDays = 3615897.0;

  COleDateTimeSpan() = default;
  COleDateTimeSpan(double days); // NOLINT(google-explicit-constructor)
  COleDateTimeSpan(LONG days, int hours, int minutes, int seconds);

  DateTimeSpanStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeSpanStatus status) { m_status = status; }
  double GetTotalDays() const { return m_span; }
  double GetTotalSeconds() const { return m_span * 86400.0; }
  operator double() const { return m_span; } // NOLINT(google-explicit-constructor)

  double m_span = 0.0;
  DateTimeSpanStatus m_status = valid;
};

class CTimeSpan {
 public:
  CTimeSpan() = default;
  CTimeSpan(LONGLONG seconds) : m_timeSpan(seconds) {} // NOLINT(google-explicit-constructor)
  CTimeSpan(LONG days, int hours, int minutes, int seconds)
      : m_timeSpan(((static_cast<LONGLONG>(days) * 24 + hours) * 60 + minutes) * 60 + seconds) {}
  LONGLONG GetTimeSpan() const { return m_timeSpan; }
  LONGLONG GetTotalSeconds() const { return m_timeSpan; }
  LONGLONG GetDays() const { return m_timeSpan / 86400; }

 private:
  LONGLONG m_timeSpan = 0;
};

class CTime {
 public:
  CTime() = default;
  CTime(LONGLONG seconds) : m_time(seconds) {} // NOLINT(google-explicit-constructor)
  LONGLONG GetTime() const { return m_time; }
  // The local calendar fields; nullptr outside the run-time library's range
  // (1970 to the start of 3001, UTC).
  std::tm* GetLocalTm(std::tm* result) const;

 private:
  LONGLONG m_time = 0;
};
