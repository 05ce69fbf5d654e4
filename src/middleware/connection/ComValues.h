#pragma once
// The small conversions of COM members: a BSTR argument as text, and out
// parameters checked for null before they are written.
#include "platform/CString.h"
#include "platform/com/Com.h"

#include <string>

namespace zavnet {

inline CString View(BSTR text) { return CString(std::u16string(zav::com::BstrView(text))); }

inline HRESULT Out(BSTR* out, const CString& text) {
  if (!out) return E_POINTER;
  *out = zav::com::AllocBstr(text.str());
  return S_OK;
}

template <class T, class V>
HRESULT Out(T* out, V value) {
  if (!out) return E_POINTER;
  *out = static_cast<T>(value);
  return S_OK;
}

} // namespace zavnet
