/*
 * Declares four interfaces with their ids and one component that keeps a single number, so that
 * tests can write through one interface and read through another. Alpha reads the number, Beta
 * sets it and Gamma, which extends Beta, returns it doubled. The getters reject a null pointer
 * with E_POINTER.
 */
#pragma once
// Small components shared by the runtime tests.
#include "platform/com/Com.h"

struct ITestAlpha : IUnknown {
  virtual HRESULT GetValue(LONG* value) = 0;
};
ZAV_DECLARE_INTERFACE_ID(ITestAlpha, u"{A1A1A1A1-0000-4000-8000-000000000001}");

struct ITestBeta : IUnknown {
  virtual HRESULT SetValue(LONG value) = 0;
};
ZAV_DECLARE_INTERFACE_ID(ITestBeta, u"{A1A1A1A1-0000-4000-8000-000000000002}");

// Derives from Beta: a map lists it and its base.
struct ITestGamma : ITestBeta {
  virtual HRESULT Twice(LONG* value) = 0;
};
ZAV_DECLARE_INTERFACE_ID(ITestGamma, u"{A1A1A1A1-0000-4000-8000-000000000003}");

// Has an id, but the component's map does not list it, so a query for it must fail.
struct ITestUnused : IUnknown {};
ZAV_DECLARE_INTERFACE_ID(ITestUnused, u"{A1A1A1A1-0000-4000-8000-000000000004}");

inline constexpr CLSID CLSID_TestValue = zav::com::MakeGuid(u"{A1A1A1A1-0000-4000-8000-0000000000C1}");

class CTestValue : public CComObjectRootEx<CComMultiThreadModel>,
                   public CComCoClass<CTestValue, &CLSID_TestValue>,
                   public ITestAlpha,
                   public ITestGamma {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<ITestAlpha>, zav::com::ComEntry<ITestGamma>,
                                         zav::com::ComEntry<ITestBeta>>;
  HRESULT GetValue(LONG* value) override {
    if (!value) return E_POINTER;
    *value = m_value;
    return S_OK;
  }
  HRESULT SetValue(LONG value) override {
    m_value = value;
    return S_OK;
  }
  HRESULT Twice(LONG* value) override {
    if (!value) return E_POINTER;
    *value = 2 * m_value;
    return S_OK;
  }
  // Reads the object's own count without changing it, as an AddRef and Release pair would.
  LONG RefCount() const { return m_dwRef.load(); }

 private:
  LONG m_value = 0;
};
