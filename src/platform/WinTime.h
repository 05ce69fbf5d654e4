#pragma once
// The Windows date and time records and the few kernel and OLE automation
// date functions the system uses, on top of the C library.
#include "platform/WinTypes.h"
#include "platform/com/ComTypes.h"

using DATE = double;   // OLE automation date: days since 1899-12-30, time as fraction

union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  };
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
};

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek; // 0 = Sunday
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

// Bias fields are minutes: UTC = local time + Bias (+ StandardBias or DaylightBias).
struct TIME_ZONE_INFORMATION {
  LONG Bias;
  WCHAR StandardName[32];
  SYSTEMTIME StandardDate;
  LONG StandardBias;
  WCHAR DaylightName[32];
  SYSTEMTIME DaylightDate;
  LONG DaylightBias;
};

inline constexpr DWORD TIME_ZONE_ID_UNKNOWN = 0;
inline constexpr DWORD TIME_ZONE_ID_STANDARD = 1;
inline constexpr DWORD TIME_ZONE_ID_DAYLIGHT = 2;

inline constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000A);

// Flags of VarDateFromStr.
inline constexpr ULONG VAR_TIMEVALUEONLY = 0x1;
inline constexpr ULONG VAR_DATEVALUEONLY = 0x2;

inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

// FILETIME (100 ns since 1601-01-01) to calendar fields; FALSE above 2^63 - 1.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
// Calendar fields (years 1601-30827, fields in range) to FILETIME.
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);
// Calendar fields (years 100-9999) to an OLE date; milliseconds are ignored. 1 on success, 0 otherwise.
INT SystemTimeToVariantTime(const SYSTEMTIME* systemTime, DATE* variantTime);
// OLE date to calendar fields, rounded to the nearest second. 1 on success, 0 outside 100-9999.
INT VariantTimeToSystemTime(DATE variantTime, SYSTEMTIME* systemTime);
// Text to OLE date (see VarDate.cpp for the forms understood).
HRESULT VarDateFromStr(LPCWSTR text, LCID locale, ULONG flags, DATE* result);

void GetSystemTime(SYSTEMTIME* systemTime); // now, UTC
void GetLocalTime(SYSTEMTIME* systemTime);  // now, local wall clock
// The local time-zone rule: $TZ, else the rule of /etc/localtime, else the
// current fixed offset. Returns TIME_ZONE_ID_UNKNOWN for a zone without
// daylight saving time, else whether daylight saving time is in force now.
DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* info);
