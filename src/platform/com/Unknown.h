#pragma once
// The root interfaces every component implements: IUnknown and IClassFactory.
#include "platform/com/ComTypes.h"

struct IUnknown {
  virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

  // Typed query; *pp receives a counted pointer or null.
  template <class Q>
  HRESULT QueryInterface(Q** pp) {
    return QueryInterface(iid_of<Q>(), reinterpret_cast<void**>(pp));
  }

 protected:
  ~IUnknown() = default; // objects are destroyed through Release, never delete
};
ZAV_DECLARE_INTERFACE_ID(IUnknown, u"{00000000-0000-0000-C000-000000000046}");

struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IClassFactory, u"{00000001-0000-0000-C000-000000000046}");

inline constexpr IID IID_IUnknown = iid_of<IUnknown>();
inline constexpr IID IID_IClassFactory = iid_of<IClassFactory>();

using LPUNKNOWN = IUnknown*;

constexpr bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
constexpr bool InlineIsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
constexpr bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
constexpr bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }
