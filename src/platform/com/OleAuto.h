#pragma once
// The automation subset the components exchange: VARIANT, DISPPARAMS and
// IDispatch (used where an event source calls a dispinterface sink).
#include "platform/com/Bstr.h"
#include "platform/com/Unknown.h"

using VARTYPE = USHORT;
enum : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_UNKNOWN = 13,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_INT = 22,
  VT_UINT = 23,
};

struct IDispatch;

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    USHORT uiVal;
    ULONG ulVal;
    INT intVal;
    UINT uintVal;
    char cVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    LONGLONG llVal;
  };
};
using VARIANTARG = VARIANT;

struct DISPPARAMS {
  VARIANTARG* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
  SCODE scode;
};

struct ITypeInfo; // type information is not offered by these components

struct IDispatch : IUnknown {
  virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
  virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO* excepInfo, UINT* argErr) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IDispatch, u"{00020400-0000-0000-C000-000000000046}");
inline constexpr IID IID_IDispatch = iid_of<IDispatch>();

void VariantInit(VARIANT* v);
// Frees what the VARIANT owns (BSTR, interface reference) and leaves it empty.
// Types outside the supported subset give DISP_E_BADVARTYPE and stay untouched.
HRESULT VariantClear(VARIANT* v);
// Clears dest, then makes it an independent copy of source.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* source);

// Owns one VARIANT.
class CComVariant : public VARIANT {
 public:
  CComVariant() { VariantInit(this); }
  CComVariant(LONG value) { SetTyped(VT_I4, value); }      // NOLINT(google-explicit-constructor)
  CComVariant(ULONG value) { SetTyped(VT_UI4, value); }    // NOLINT(google-explicit-constructor)
  CComVariant(SHORT value) { SetTyped(VT_I2, value); }     // NOLINT(google-explicit-constructor)
  CComVariant(USHORT value) { SetTyped(VT_UI2, value); }   // NOLINT(google-explicit-constructor)
  CComVariant(std::u16string_view text);                   // NOLINT(google-explicit-constructor)
  CComVariant(const char16_t* text) : CComVariant(std::u16string_view(text ? text : u"")) {} // NOLINT
  CComVariant(IUnknown* unknown);                          // NOLINT(google-explicit-constructor)
  CComVariant(IDispatch* dispatch);                        // NOLINT(google-explicit-constructor)
  CComVariant(const CComVariant& other);
  CComVariant(const VARIANT& other); // NOLINT(google-explicit-constructor)
  CComVariant(CComVariant&& other) noexcept;
  CComVariant& operator=(const CComVariant& other);
  CComVariant& operator=(CComVariant&& other) noexcept;
  ~CComVariant() { VariantClear(this); }

  static CComVariant Error(SCODE code);
  HRESULT Clear() { return VariantClear(this); }
  // Hands the content to dest (cleared first); this one becomes empty.
  HRESULT Detach(VARIANT* dest);

 private:
  template <class T>
  void SetTyped(VARTYPE type, T value) {
    VariantInit(this);
    vt = type;
    if constexpr (sizeof(T) == 4) lVal = static_cast<LONG>(value);
    else iVal = static_cast<SHORT>(value);
  }
};
