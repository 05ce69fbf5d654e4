/*
 * Gives VARIANT values their ownership rules: a string belongs to one holder and is duplicated on
 * copy, while an interface pointer is shared by counting references. The free functions do the
 * releasing and copying, and CComVariant builds on them. A move or Detach copies the fields as
 * they are and then resets the source with VariantInit, so that one string or reference is not
 * released by two holders.
 */
#include "platform/com/OleAuto.h"

#include <cstring>
#include <new>

void VariantInit(VARIANT* v) {
  if (!v) return;
  std::memset(static_cast<void*>(v), 0, sizeof(VARIANT));
  v->vt = VT_EMPTY;
}

namespace {
bool IsSupported(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY: case VT_NULL: case VT_I2: case VT_I4: case VT_BSTR: case VT_DISPATCH: case VT_ERROR:
    case VT_BOOL: case VT_UNKNOWN: case VT_I1: case VT_UI1: case VT_UI2: case VT_UI4: case VT_INT:
    case VT_UINT:
      return true;
    default:
      return false;
  }
}
} // namespace

HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_INVALIDARG;
  // A type outside the list is refused before anything is released, and the value stays as it was.
  if (!IsSupported(v->vt)) return DISP_E_BADVARTYPE;
  switch (v->vt) {
    case VT_BSTR: SysFreeString(v->bstrVal); break;
    case VT_UNKNOWN: if (v->punkVal) v->punkVal->Release(); break;
    case VT_DISPATCH: if (v->pdispVal) v->pdispVal->Release(); break;
    default: break;
  }
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* source) {
  if (!dest || !source) return E_INVALIDARG;
  if (dest == source) return S_OK;
  if (!IsSupported(source->vt)) return DISP_E_BADVARTYPE;
  HRESULT hr = VariantClear(dest);
  if (FAILED(hr)) return hr;
  VARIANT copy = *source;
  if (source->vt == VT_BSTR && source->bstrVal) {
    // SysStringLen takes the stored length, so characters after an embedded zero are copied too.
    // If the allocation fails, dest stays VT_EMPTY, because it was cleared above.
    copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
    if (!copy.bstrVal) return E_OUTOFMEMORY;
  } else if (source->vt == VT_UNKNOWN && source->punkVal) {
    source->punkVal->AddRef();
  } else if (source->vt == VT_DISPATCH && source->pdispVal) {
    source->pdispVal->AddRef();
  }
  *dest = copy;
  return S_OK;
}

CComVariant::CComVariant(std::u16string_view text) {
  VariantInit(this);
  bstrVal = zav::com::AllocBstr(text);
  vt = VT_BSTR;
}

CComVariant::CComVariant(IUnknown* unknown) {
  VariantInit(this);
  vt = VT_UNKNOWN;
  punkVal = unknown;
  if (unknown) unknown->AddRef();
}

CComVariant::CComVariant(IDispatch* dispatch) {
  VariantInit(this);
  vt = VT_DISPATCH;
  pdispVal = dispatch;
  if (dispatch) dispatch->AddRef();
}

CComVariant::CComVariant(const VARIANT& other) {
  VariantInit(this);
  HRESULT hr = VariantCopy(this, &other);
  // A source of an unsupported type does not throw; the new object is then VT_EMPTY.
  if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
}

CComVariant::CComVariant(const CComVariant& other) : CComVariant(static_cast<const VARIANT&>(other)) {}

CComVariant::CComVariant(CComVariant&& other) noexcept {
  *static_cast<VARIANT*>(this) = other;
  VariantInit(&other);
}

CComVariant& CComVariant::operator=(const CComVariant& other) {
  if (this != &other) {
    // The copy comes first: if it throws, this object still has its old value.
    CComVariant copy(other);
    *this = std::move(copy);
  }
  return *this;
}

CComVariant& CComVariant::operator=(CComVariant&& other) noexcept {
  if (this != &other) {
    VariantClear(this);
    *static_cast<VARIANT*>(this) = other;
    VariantInit(&other);
  }
  return *this;
}

CComVariant CComVariant::Error(SCODE code) {
  CComVariant v;
  v.vt = VT_ERROR;
  v.scode = code;
  return v;
}

HRESULT CComVariant::Detach(VARIANT* dest) {
  if (!dest) return E_POINTER;
  HRESULT hr = VariantClear(dest);
  if (FAILED(hr)) return hr;
  *dest = *this;
  VariantInit(this);
  return S_OK;
}
