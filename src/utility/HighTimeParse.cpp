#include "utility/HighTime.h"

#include "platform/AfxException.h"

BOOL CHighTime::ParseDateTime(LPCWSTR text, DWORD flags, LCID locale) {
  DATE date = 0.0;
  // A missing text is no date rather than a fault of the caller's program.
  const HRESULT hr = text ? VarDateFromStr(text, locale, flags, &date) : DISP_E_TYPEMISMATCH;
  if (hr == S_OK) {
    *this = COleDateTime(date);
    m_status = valid;
    return TRUE;
  }
  if (hr == DISP_E_TYPEMISMATCH) {
    m_liTime.QuadPart = 0;
    m_status = invalid;
    return FALSE;
  }
  if (hr == DISP_E_OVERFLOW) {
    m_liTime.QuadPart = -1;
    m_status = invalid;
    return FALSE;
  }
  if (hr == E_OUTOFMEMORY) AfxThrowMemoryException();
  AfxThrowOleException(hr);
}
