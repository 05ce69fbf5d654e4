#pragma once
// New search times for the search center's periods (from the services' time
// source); a failure of the middleware raises _com_error.
#include "SearchCenter/SearchCenterServices.h"

namespace searchtimes {

inline CComPtr<IZavSuchzeit> New() {
  CComPtr<IZavSuchzeit> time;
  zav::com::Check(SearchCenterServices().TimeSource().create(&time));
  if (!time) zav::com::Check(E_POINTER);
  return time;
}

inline CComPtr<IZavSuchzeit> Relative(const char16_t* keyword) {
  CComPtr<IZavSuchzeit> time = New();
  zav::com::Check(time->InitRelativ(CComBSTR(keyword)));
  return time;
}

inline CComPtr<IZavSuchzeit> Absolute(LONG year, LONG month, LONG day, LONG hour, LONG minute) {
  CComPtr<IZavSuchzeit> time = New();
  zav::com::Check(time->Init(year, month, day, hour, minute));
  return time;
}

inline CComPtr<IZavSuchzeit> Copy(IZavSuchzeit* time) {
  CComPtr<IZavSuchzeit> copy;
  if (time) zav::com::Check(time->Copy(&copy));
  return copy;
}

// A relative time of that keyword.
inline bool IsKeyword(IZavSuchzeit* time, const char16_t* keyword) {
  if (!time) return false;
  LONG absolute = 1;
  zav::com::Check(time->get_m_Absolut(&absolute));
  if (absolute) return false;
  CComBSTR name;
  zav::com::Check(time->get_m_Kuerzel(&name));
  return name.ToString() == CString(keyword);
}

} // namespace searchtimes
