#pragma once
// The middleware as an in-process component library: its object map and the
// four entry points, the only symbols the library exports.
#include "platform/com/ClassFactory.h"

#include <span>
#include <string>

extern "C" {
HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
HRESULT DllCanUnloadNow();
HRESULT DllRegisterServer();
HRESULT DllUnregisterServer();
}

namespace zavnet {

// The classes of the library in registration order.
std::span<zav::com::ObjectMapEntry> ObjectMap();

// Absolute path of the loaded library file (what registration writes as %MODULE%).
std::string ModulePath();

} // namespace zavnet

// Start-up and shut-down of the library: one instance lives while it is loaded.
class CZavnetApp {
 public:
  CZavnetApp() { InitInstance(); }
  ~CZavnetApp() { ExitInstance(); }
  CZavnetApp(const CZavnetApp&) = delete;
  CZavnetApp& operator=(const CZavnetApp&) = delete;

  bool InitInstance();
  int ExitInstance();
};
