#pragma once
// The built zavnet library, loaded into the test process, and a private
// registry for each test.
#include "../../support/TempHome.h"
#include "platform/com/Com.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class ZavnetLibrary {
 public:
  explicit ZavnetLibrary(const char* path = ZAVNET_LIBRARY) {
    m_handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) throw std::runtime_error(dlerror());
  }
  ~ZavnetLibrary() { dlclose(m_handle); }
  ZavnetLibrary(const ZavnetLibrary&) = delete;
  ZavnetLibrary& operator=(const ZavnetLibrary&) = delete;

  template <class Fn>
  Fn* Entry(const char* name) const {
    return reinterpret_cast<Fn*>(dlsym(m_handle, name));
  }
  HRESULT Register() const { return Entry<HRESULT()>("DllRegisterServer")(); }
  HRESULT Unregister() const { return Entry<HRESULT()>("DllUnregisterServer")(); }
  HRESULT CanUnloadNow() const { return Entry<HRESULT()>("DllCanUnloadNow")(); }
  HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** ppv) const {
    return Entry<HRESULT(REFCLSID, REFIID, void**)>("DllGetClassObject")(clsid, iid, ppv);
  }
  static std::string Path() { return std::filesystem::canonical(ZAVNET_LIBRARY).string(); }

 private:
  void* m_handle = nullptr;
};

// A temporary HOME whose registry holds zavnet's registration.
class RegisteredZavnet : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(library.Register(), S_OK); }
  zavtest::TempHome home;
  ZavnetLibrary library;
};
