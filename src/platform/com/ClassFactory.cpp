#include "platform/com/ClassFactory.h"

namespace zav::com {

HRESULT CachedClassFactory::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
  *ppv = static_cast<IClassFactory*>(this);
  AddRef();
  return S_OK;
}

ULONG CachedClassFactory::AddRef() {
  LONG count = ++m_dwRef;
  if (count == 2) Module().Lock();
  return static_cast<ULONG>(count);
}

ULONG CachedClassFactory::Release() {
  LONG count = --m_dwRef;
  if (count == 1) Module().Unlock();
  if (count == 0) delete this;
  return static_cast<ULONG>(count);
}

HRESULT CachedClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  return Guard([&] { return m_create(outer, riid, ppv); });
}

HRESULT CachedClassFactory::LockServer(BOOL lock) {
  if (lock) Module().Lock();
  else Module().Unlock();
  return S_OK;
}

HRESULT GetClassObjectFromMap(std::span<ObjectMapEntry> map, REFCLSID rclsid, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  for (ObjectMapEntry& entry : map) {
    if (*entry.clsid != rclsid) continue;
    if (!entry.createInstance) break;
    return Guard([&] {
      std::lock_guard lock(Module().Mutex());
      if (!entry.cachedFactory) entry.cachedFactory = new CachedClassFactory(entry.createInstance);
      return entry.cachedFactory->QueryInterface(riid, ppv);
    });
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

void ReleaseCachedFactories(std::span<ObjectMapEntry> map) {
  std::lock_guard lock(Module().Mutex());
  for (ObjectMapEntry& entry : map)
    if (IClassFactory* factory = std::exchange(entry.cachedFactory, nullptr)) factory->Release();
}

HRESULT CanUnloadModule() { return Module().GetLockCount() == 0 ? S_OK : S_FALSE; }

} // namespace zav::com
