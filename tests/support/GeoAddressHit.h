#pragma once
// A hit whose geo field is the address it is made with; none: the field fails.
// Shared by the tests of the hit's map and of the nearby documents.
#include "platform/com/ComObject.h"
#include "support/TrefferStub.h"

#include <QString>

class CGeoAddressHit : public CComObjectRootEx<CComMultiThreadModel>, public CTrefferStub {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavTreffer>>;
  HRESULT get_m_GeoUrl(BSTR* out) override {
    if (!address) return E_FAIL;
    *out = ::SysAllocString(QString::fromUtf8(address).toStdU16String().c_str());
    return S_OK;
  }
  const char* address = nullptr;
};
