#pragma once
// An outer object for aggregation tests: it answers IUnknown itself and hands
// every other interface to the object it aggregates, counting references on
// itself so a test can see where the inner object's interfaces count.
#include "platform/com/Com.h"

#include <atomic>

namespace zavtest {

class AggregatingOuter final : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    if (!inner) {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    return inner->QueryInterface(riid, ppv);
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }

  CComPtr<IUnknown> inner; // the aggregated object's own (non-delegating) unknown
  std::atomic<ULONG> refs{1};
};

} // namespace zavtest
