#include "platform/com/Activation.h"

#include "platform/com/ClassStore.h"
#include "platform/com/ComObject.h"
#include "platform/Utf.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

HRESULT CoInitialize(void*) { return S_OK; }
HRESULT CoInitializeEx(void*, DWORD) { return S_OK; }
void CoUninitialize() {}
HRESULT OleInitialize(void*) { return S_OK; }
void OleUninitialize() {}
HRESULT OleRun(IUnknown* unknown) { return unknown ? S_OK : E_INVALIDARG; }

void* CoTaskMemAlloc(std::size_t bytes) { return std::malloc(bytes ? bytes : 1); }
void CoTaskMemFree(void* block) { std::free(block); }

namespace {

using zav::com::ClassesRoot;

LPOLESTR TaskString(std::u16string_view text) {
  auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(char16_t)));
  if (!copy) return nullptr;
  std::memcpy(copy, text.data(), text.size() * sizeof(char16_t));
  copy[text.size()] = u'\0';
  return copy;
}

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);

// Libraries stay loaded for the life of the process once a class came from them.
GetClassObjectFn LoadServer(const std::string& path, HRESULT& error) {
  static std::mutex mutex;
  static std::map<std::string, GetClassObjectFn> loaded;
  std::lock_guard lock(mutex);
  if (auto it = loaded.find(path); it != loaded.end()) return it->second;
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    error = CO_E_DLLNOTFOUND;
    return nullptr;
  }
  auto entry = reinterpret_cast<GetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
  if (!entry) {
    dlclose(handle);
    error = CO_E_ERRORINDLL;
    return nullptr;
  }
  loaded.emplace(path, entry);
  return entry;
}

} // namespace

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
  if (!clsid) return E_INVALIDARG;
  if (!text) {
    *clsid = CLSID_NULL;
    return S_OK;
  }
  return zav::com::ParseGuid(text, *clsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT IIDFromString(LPCOLESTR text, IID* iid) {
  if (!iid) return E_INVALIDARG;
  return text && zav::com::ParseGuid(text, *iid) ? S_OK : E_INVALIDARG;
}

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cchMax) {
  std::u16string text = zav::com::GuidToString(guid);
  if (!buffer || cchMax < static_cast<int>(text.size()) + 1) return 0;
  std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
  return static_cast<int>(text.size()) + 1;
}

HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text) {
  if (!text) return E_INVALIDARG;
  *text = TaskString(zav::com::GuidToString(clsid));
  return *text ? S_OK : E_OUTOFMEMORY;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
  if (!clsid) return E_INVALIDARG;
  *clsid = CLSID_NULL;
  if (!progId || !*progId) return CO_E_CLASSSTRING;
  return zav::com::Guard([&] {
    std::u16string key = progId;
    // A version-independent ProgID names its current version; a short chain is followed.
    for (int hops = 0; hops < 4; ++hops) {
      auto current = ClassesRoot().ReadString(key + u"\\CurVer", u"");
      if (!current || current->empty() || *current == key) break;
      if (!ClassesRoot().KeyExists(*current + u"\\CLSID")) break;
      key = *current;
    }
    auto text = ClassesRoot().ReadString(key + u"\\CLSID", u"");
    if (!text) return CO_E_CLASSSTRING;
    return zav::com::ParseGuid(*text, *clsid) ? S_OK : CO_E_CLASSSTRING;
  });
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId) {
  if (!progId) return E_INVALIDARG;
  *progId = nullptr;
  return zav::com::Guard([&] {
    auto text = ClassesRoot().ReadString(u"CLSID\\" + zav::com::GuidToString(clsid) + u"\\ProgID", u"");
    if (!text) return REGDB_E_CLASSNOTREG;
    *progId = TaskString(*text);
    return *progId ? S_OK : E_OUTOFMEMORY;
  });
}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD clsContext, void*, REFIID riid, void** ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  if (!(clsContext & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER))) return REGDB_E_CLASSNOTREG;
  return zav::com::Guard([&] {
    auto server = ClassesRoot().ReadString(u"CLSID\\" + zav::com::GuidToString(rclsid) + u"\\InprocServer32", u"");
    if (!server || server->empty()) return REGDB_E_CLASSNOTREG;
    // Only an absolute path: a bare name would make the loader search the library path.
    if (server->front() != u'/') return CO_E_DLLNOTFOUND;
    HRESULT error = S_OK;
    GetClassObjectFn entry = LoadServer(zav::Utf16ToUtf8(*server), error);
    if (!entry) return error;
    return entry(rclsid, riid, ppv);
  });
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* outer, DWORD clsContext, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  CComPtr<IClassFactory> factory;
  HRESULT hr = CoGetClassObject(rclsid, clsContext, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  return factory->CreateInstance(outer, riid, ppv);
}
