#pragma once
// Class factories and the object map of a component library.
#include "platform/com/ComObject.h"

#include <span>

namespace zav::com {

using CreateInstanceFn = HRESULT (*)(IUnknown* outer, REFIID riid, void** ppv);

// A factory for one class. The module keeps one reference for its whole life
// (a cached factory); every further reference locks the module, so a client
// holding the factory keeps the library loaded.
class ZAV_MODULE_LOCAL CachedClassFactory final : public IClassFactory {
 public:
  explicit CachedClassFactory(CreateInstanceFn create) : m_create(create) {}
  CachedClassFactory(const CachedClassFactory&) = delete;
  CachedClassFactory& operator=(const CachedClassFactory&) = delete;

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override;
  HRESULT LockServer(BOOL lock) override;

 private:
  ~CachedClassFactory() = default;
  CreateInstanceFn m_create;
  std::atomic<LONG> m_dwRef{1};
};

// How a class is entered under HKEY_CLASSES_ROOT when its library registers.
struct ClassRegistration {
  const char16_t* progId;                  // versioned, e.g. "Lib.Class.1"
  const char16_t* versionIndependentProgId;
  const char16_t* description;
  const char16_t* clsidText;               // the key name, as the class writes it
  bool programmable;
  const char16_t* threadingModel;          // "Both", "Apartment", …
  const char16_t* typeLibId;               // null: no TypeLib entry
};

struct ObjectMapEntry {
  const CLSID* clsid;
  CreateInstanceFn createInstance;          // null: the class is not part of this build
  const ClassRegistration* registration;    // null: the class is not registered
  IClassFactory* cachedFactory = nullptr;   // guarded by the module mutex
};

// DllGetClassObject over a map: the entry's cached factory, made on first use.
ZAV_MODULE_LOCAL HRESULT GetClassObjectFromMap(std::span<ObjectMapEntry> map, REFCLSID rclsid, REFIID riid, void** ppv);
// Drops the cached factories (module termination).
ZAV_MODULE_LOCAL void ReleaseCachedFactories(std::span<ObjectMapEntry> map);
// DllCanUnloadNow: S_OK only when the module lock count is 0.
ZAV_MODULE_LOCAL HRESULT CanUnloadModule();

} // namespace zav::com
