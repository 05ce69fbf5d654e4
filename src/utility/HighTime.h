#pragma once
// A point in time: 100-nanosecond units since 1601-01-01 00:00:00 (proleptic
// Gregorian), with a valid/invalid/null status. Whether it holds local time
// or UTC is the caller's convention; the zone conversions use one record
// shared by the whole process.
#include "platform/AfxTime.h"
#include "platform/CString.h"
#include "platform/WinTime.h"
#include "platform/WinTypes.h"
#include "utility/HighTimeSpan.h"

#include <ctime>

class ZAV_EXPORT CHighTime {
 public:
  enum HighTimeStatus { valid = 0, invalid = 1, null = 2 };

  struct _HighTimeFormat {
    int nYear;
    int nMonth;
    int nDay;
    int nHour;
    int nMinute;
    int nSecond;
    int nMilli;
    int nMicro;
    int nNano;
    int nDayOfYear;
    int nDayOfWeek; // 1 = Sunday
  };

  CHighTime();
  CHighTime(const CHighTime& other);
  CHighTime(const DATE& date);
  CHighTime(const FILETIME& fileTime);
  CHighTime(const SYSTEMTIME& systemTime);
  CHighTime(const std::tm& tmValue);
  CHighTime(const COleDateTime& oleDateTime);
  CHighTime(int year, int month, int day, int hour, int minute, int second, int milli, int micro, int nano);
  CHighTime(LARGE_INTEGER ticks);
  // Seconds since 1970-01-01 00:00:00 UTC, taken as local time.
  CHighTime(LONGLONG seconds);
  virtual ~CHighTime();

  CHighTime& operator=(const CHighTime& other);
  CHighTime& operator=(const DATE& date);
  CHighTime& operator=(const FILETIME& fileTime);
  CHighTime& operator=(const SYSTEMTIME& systemTime);
  CHighTime& operator=(const std::tm& tmValue);
  CHighTime& operator=(const COleDateTime& oleDateTime);
  CHighTime& operator=(const CTime& time);
  CHighTime& operator=(const LONGLONG& seconds);
  CHighTime& operator=(LARGE_INTEGER ticks);

  operator LARGE_INTEGER() const;
  operator LONGLONG() const;
  operator FILETIME() const;
  BOOL GetAsSystemTime(SYSTEMTIME& systemTime) const;
  operator SYSTEMTIME() const;
  DATE GetDATE() const;
  operator COleDateTime() const;
  // With roundToSecond, rounds to the nearest whole second first (half up).
  COleDateTime GetCOleDateTime(bool roundToSecond) const;
  // Throws COleException (E_FAIL, E_INVALIDARG) for times CTime cannot hold.
  operator CTime() const;

  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetMilliSecond() const;
  int GetMicroSecond() const;
  int GetNanoSecond() const;
  int GetDayOfWeek() const; // 1 = Sunday
  int GetDayOfYear() const; // 1 = January 1
  int GetWeekOfYear() const; // weeks start on Sunday; days before the first Sunday are week 0

  int GetDaysInMonth() const;
  static int GetDaysInMonth(int month, int year);
  BOOL IsLeapYear() const;
  static BOOL IsLeapYear(int year);

  BOOL SetDateTime(int year, int month, int day, int hour, int minute, int second, int milli, int micro, int nano);
  BOOL SetDate(int year, int month, int day);
  BOOL SetTime(int hour, int minute, int second);
  BOOL SetFracTime(int milli, int micro, int nano);
  void SetStatus(HighTimeStatus status) { m_status = status; }
  HighTimeStatus GetStatus() const { return m_status; }

  void SetYear(int year);
  void AddYear(int years);
  void SubtractYear(int years);
  void AddMonth(int months);
  void SubtractMonth(int months);
  void SetToMidnight();

  CHighTime operator+(const CHighTimeSpan& span) const;
  CHighTime operator-(const CHighTimeSpan& span) const;
  CHighTime& operator+=(CHighTimeSpan span);
  CHighTime& operator-=(CHighTimeSpan span);
  CHighTimeSpan operator-(const CHighTime& other) const;
  void AddDay(int days);
  void SubtractDay(int days);
  void AddWeek(int weeks);
  void SubtractWeek(int weeks);

  bool operator==(const CHighTime& other) const;
  bool operator!=(const CHighTime& other) const { return !(*this == other); }
  bool operator<(const CHighTime& other) const { return m_liTime.QuadPart < other.m_liTime.QuadPart; }
  bool operator<=(const CHighTime& other) const { return m_liTime.QuadPart <= other.m_liTime.QuadPart; }
  bool operator>(const CHighTime& other) const { return m_liTime.QuadPart > other.m_liTime.QuadPart; }
  bool operator>=(const CHighTime& other) const { return m_liTime.QuadPart >= other.m_liTime.QuadPart; }
  int CompareDate(const CHighTime& other) const;
  int CompareTime(const CHighTime& other) const;

  static CHighTime GetSystemTime();  // now, UTC
  static CHighTime GetTickCount();   // now, local wall clock (not a tick counter)

  // Text to time; throws CMemoryException or COleException for failures
  // other than "no date" and "out of range".
  BOOL ParseDateTime(LPCWSTR text, DWORD flags = 0, LCID locale = LOCALE_USER_DEFAULT);

  // Local time and daylight saving.
  const TIME_ZONE_INFORMATION& GetTZI() const;
  void SetTZI(TIME_ZONE_INFORMATION& info);
  bool TZIHasDaylightSavingTime() const;
  CHighTime GetDaylightDate() const;
  CHighTime GetStandardDate() const;
  BOOL UtcToLocalTime();
  BOOL LocalTimeToUtc();
  static const CHighTime UtcToLocalTime(CHighTime time);
  static const CHighTime LocalTimeToUtc(CHighTime time);

  // Text forms: the codes of wcsftime plus %s, %u, %n (fractions of a second).
  LPCWSTR Format(LPWSTR buffer, int size, LPCWSTR format) const;
  CString Format(LPCWSTR format) const;
  CString Format(UINT formatId) const;

  static BOOL ConvertLongLongToTime(const LARGE_INTEGER& ticks, _HighTimeFormat& fields);

 protected:
  static void Initialize();

  static DWORD m_dwInstance;
  static TIME_ZONE_INFORMATION m_tzi;

 private:
  static BOOL ConvertTimeToLongLong(const _HighTimeFormat& fields, LARGE_INTEGER& ticks);
  static int FindStr(LPCWSTR text, LPCWSTR pattern, int start);
  static int ReplaceStr(LPWSTR text, int size, LPCWSTR pattern, LPCWSTR replacement);
  static void ConvertToStandardFormat(_HighTimeFormat& fields, std::tm& tmValue);

  BOOL SetFromFields(int year, int month, int day, int hour, int minute, int second, int milli, int micro, int nano);
  _HighTimeFormat Split() const;
  void RebuildKeepingTicksOnFailure(const _HighTimeFormat& fields);
  CHighTime TransitionDate(const SYSTEMTIME& rule, bool zoneHasDaylightSaving) const;

  static const int anMonthDayInYear[13];

  HighTimeStatus m_status;
  LARGE_INTEGER m_liTime;
};

ZAV_EXPORT long NumberOfDaysPerMonth(long month, long year);
ZAV_EXPORT long Modulo(long a, long b);
