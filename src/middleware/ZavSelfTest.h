#pragma once
// A minimal creatable class that proves registration, activation by ProgID
// and the class factory path of the library while its real classes are being
// built. Compiled in only with ZAV_WITH_SELFTEST_CLASS.
#include "platform/com/ClassFactory.h"
#include "platform/com/ComObject.h"
#include "platform/com/OleAuto.h"

struct IZavSelfTest : IUnknown {
  // result = prefix "zavnet: " followed by text.
  virtual HRESULT Echo(BSTR text, BSTR* result) = 0;
  // Number of Echo calls made on this object.
  virtual HRESULT get_Calls(LONG* calls) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavSelfTest, u"{6C1B0E52-3F0A-4B7E-9C55-2D8E0A6F1B01}");

inline constexpr CLSID CLSID_ZavSelfTest = zav::com::MakeGuid(u"{6C1B0E52-3F0A-4B7E-9C55-2D8E0A6F1B02}");

class CZavSelfTest : public CComObjectRootEx<CComMultiThreadModel>,
                     public CComCoClass<CZavSelfTest, &CLSID_ZavSelfTest>,
                     public IZavSelfTest {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavSelfTest>>;

  HRESULT Echo(BSTR text, BSTR* result) override;
  HRESULT get_Calls(LONG* calls) override;

 private:
  std::atomic<LONG> m_calls{0};
};

namespace zavnet {
inline constexpr zav::com::ClassRegistration kRegZavSelfTest{
    u"Zavnet.ZavSelfTest.1", u"Zavnet.ZavSelfTest", u"ZavSelfTest Class",
    u"{6C1B0E52-3F0A-4B7E-9C55-2D8E0A6F1B02}", false, u"Both", nullptr};
}
