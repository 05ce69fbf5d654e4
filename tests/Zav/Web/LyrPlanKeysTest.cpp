// The plan page's key lists from the hit list's selection.
#include "View/LyrPlanExportHook.h"

#include "platform/com/ComObject.h"
#include "support/TrefferStub.h"

#include <gtest/gtest.h>

namespace {

// Stub hits with a settable key and charge are run through SplitLyrPlanKeys, which sorts their
// keys into two lists.
class CPlanHit : public CComObjectRootEx<CComMultiThreadModel>, public CTrefferStub {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavTreffer>>;
  HRESULT get_m_Kostenpflichtig(KostenpflichtigTyp* out) override {
    *out = charge;
    return S_OK;
  }
  // Each call allocates a new BSTR, which the caller has to free.
  HRESULT get_m_UniKey(BSTR* out) override {
    *out = ::SysAllocString(key);
    return S_OK;
  }
  KostenpflichtigTyp charge = KTEmpty;
  const char16_t* key = u"";
};

CComPtr<IZavTreffer> Hit(const char16_t* key, KostenpflichtigTyp charge) {
  CComObject<CPlanHit>* hit = nullptr;
  CComObject<CPlanHit>::CreateInstance(&hit);
  hit->key = key;
  hit->charge = charge;
  return CComPtr<IZavTreffer>(hit);
}

// Only KTEmpty leads to the first list: K4 is KTFree and still lands beside K2 in the second. The
// null hit between K2 and K3 is skipped without leaving an empty key.
TEST(LyrPlanKeys, HitsWithoutAChargeFirstTheOthersSecondInHitOrder) {
  const LyrPlanKeys keys =
      SplitLyrPlanKeys({Hit(u"K1", KTEmpty), Hit(u"K2", KTEuro), CComPtr<IZavTreffer>(), Hit(u"K3", KTEmpty),
                        Hit(u"K4", KTFree)});
  EXPECT_EQ(keys.free, (QStringList{"K1", "K3"}));
  EXPECT_EQ(keys.charged, (QStringList{"K2", "K4"}));
  EXPECT_TRUE(SplitLyrPlanKeys({Hit(u"K1", KTEmpty)}).charged.isEmpty());
}

} // namespace
