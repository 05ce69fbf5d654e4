#include "platform/AfxTime.h"

#include "platform/CrtTime.h"

#include <cmath>

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) {
  const bool fits = year >= 0 && year <= 0xFFFF && month >= 0 && month <= 0xFFFF && day >= 0 && day <= 0xFFFF &&
                    hour >= 0 && hour <= 0xFFFF && minute >= 0 && minute <= 0xFFFF && second >= 0 && second <= 0xFFFF;
  SYSTEMTIME st{};
  if (fits) {
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    st.wSecond = static_cast<WORD>(second);
  }
  m_status = fits && SystemTimeToVariantTime(&st, &m_dt) ? valid : invalid;
}

bool COleDateTime::Split(SYSTEMTIME& st) const { return m_status == valid && VariantTimeToSystemTime(m_dt, &st); }

int COleDateTime::GetYear() const { SYSTEMTIME st; return Split(st) ? st.wYear : -1; }
int COleDateTime::GetMonth() const { SYSTEMTIME st; return Split(st) ? st.wMonth : -1; }
int COleDateTime::GetDay() const { SYSTEMTIME st; return Split(st) ? st.wDay : -1; }
int COleDateTime::GetHour() const { SYSTEMTIME st; return Split(st) ? st.wHour : -1; }
int COleDateTime::GetMinute() const { SYSTEMTIME st; return Split(st) ? st.wMinute : -1; }
int COleDateTime::GetSecond() const { SYSTEMTIME st; return Split(st) ? st.wSecond : -1; }

COleDateTimeSpan::COleDateTimeSpan(double days)
    : m_span(days), m_status(std::fabs(days) <= kMaxDays ? valid : invalid) {}

COleDateTimeSpan::COleDateTimeSpan(LONG days, int hours, int minutes, int seconds)
    : COleDateTimeSpan(days + hours / 24.0 + minutes / 1440.0 + seconds / 86400.0) {}

std::tm* CTime::GetLocalTm(std::tm* result) const {
  if (!result) return nullptr;
  return zav::LocalTime64(m_time, *result) ? result : nullptr;
}
