#include "middleware/ZavnetModule.h"

#include "middleware/ZavnetRegistration.h"
#include "middleware/interfaces/ZavnetClasses.h"
#include "middleware/persist/ZavStream.h"
#include "middleware/query/Suchzeit.h"
#include "middleware/services/Picture.h"
#include "middleware/monitoring/NevoConnectionFactory.h"
#include "platform/Utf.h"
#include "platform/com/ClassRegistrar.h"
#include "utility/MemPool.h"

#ifdef ZAV_WITH_SELFTEST_CLASS
#include "middleware/ZavSelfTest.h"
#endif

#include <dlfcn.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <memory>

namespace zavnet {

using zav::com::ObjectMapEntry;

std::span<ObjectMapEntry> ObjectMap() {
  // A null creator marks a class whose implementation is not part of this
  // build yet; it is registered but its class object is not available.
  static std::array kMap = std::to_array<ObjectMapEntry>({
      {&CLSID_ZavConnection, &CZavConnectionObject::CreateInstance, &kRegZavConnection},
      {&CLSID_ZavSuchzeit, &CSuchzeit::CreateInstance, &kRegZavSuchzeit},
      {&CLSID_ZavPicture, &CPicture::CreateInstance, &kRegZavPicture},
      {&CLSID_ZavStream, &CStream::CreateInstance, &kRegZavStream},
#ifdef ZAV_WITH_SELFTEST_CLASS
      {&CLSID_ZavSelfTest, &CZavSelfTest::CreateInstance, &kRegZavSelfTest},
#endif
  });
  return kMap;
}

std::string ModulePath() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&DllGetClassObject), &info) || !info.dli_fname) return {};
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(info.dli_fname, nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : std::string(info.dli_fname);
}

} // namespace zavnet

bool CZavnetApp::InitInstance() {
  zav::com::Module(); // built before this object, so it outlives ExitInstance
  // Every call's pool frees its extra blocks at the next call; keep them in the heap.
  CMemPool::PrepareProcessHeap();
  return true;
}

int CZavnetApp::ExitInstance() {
  zav::com::ReleaseCachedFactories(zavnet::ObjectMap());
  return 0;
}

namespace {
CZavnetApp theApp;
}

extern "C" {

ZAV_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
  return zav::com::GetClassObjectFromMap(zavnet::ObjectMap(), rclsid, riid, ppv);
}

ZAV_EXPORT HRESULT DllCanUnloadNow() { return zav::com::CanUnloadModule(); }

ZAV_EXPORT HRESULT DllRegisterServer() {
  return zav::com::Guard([] {
    std::u16string module = zav::Utf8ToUtf16(zavnet::ModulePath());
    if (module.empty()) return E_UNEXPECTED;
    return zav::com::RegisterObjectMap(zavnet::ObjectMap(), module);
  });
}

ZAV_EXPORT HRESULT DllUnregisterServer() {
  return zav::com::Guard([] { return zav::com::UnregisterObjectMap(zavnet::ObjectMap()); });
}

} // extern "C"
