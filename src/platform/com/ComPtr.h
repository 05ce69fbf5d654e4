#pragma once
// Counted interface pointers.
#include "platform/com/Activation.h"
#include "platform/com/Unknown.h"

#include <utility>

template <class T>
class CComPtr {
 public:
  CComPtr() = default;
  CComPtr(std::nullptr_t) {} // NOLINT(google-explicit-constructor)
  CComPtr(T* pointer) : p(pointer) { // NOLINT(google-explicit-constructor)
    if (p) p->AddRef();
  }
  CComPtr(const CComPtr& other) : CComPtr(other.p) {}
  CComPtr(CComPtr&& other) noexcept : p(std::exchange(other.p, nullptr)) {}
  CComPtr& operator=(const CComPtr& other) {
    CComPtr(other).swap(*this);
    return *this;
  }
  CComPtr& operator=(CComPtr&& other) noexcept {
    CComPtr(std::move(other)).swap(*this);
    return *this;
  }
  CComPtr& operator=(T* pointer) {
    CComPtr(pointer).swap(*this);
    return *this;
  }
  ~CComPtr() { Release(); }

  void swap(CComPtr& other) noexcept { std::swap(p, other.p); }
  operator T*() const { return p; } // NOLINT(google-explicit-constructor)
  T* operator->() const { return p; }
  T& operator*() const { return *p; }
  bool operator!() const { return p == nullptr; }
  // For [out] parameters: releases what is held so far.
  T** operator&() {
    Release();
    return &p;
  }
  T* get() const { return p; }

  void Release() {
    if (T* old = std::exchange(p, nullptr)) old->Release();
  }
  // Takes over a reference the caller already owns.
  void Attach(T* pointer) {
    if (p != pointer) Release();
    p = pointer;
  }
  [[nodiscard]] T* Detach() { return std::exchange(p, nullptr); }
  HRESULT CopyTo(T** out) const {
    if (!out) return E_POINTER;
    *out = p;
    if (p) p->AddRef();
    return S_OK;
  }
  template <class Q>
  HRESULT QueryInterface(Q** out) const {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!p) return E_POINTER;
    return p->QueryInterface(iid_of<Q>(), reinterpret_cast<void**>(out));
  }
  // Creates the registered class and holds its T (what was held is released first).
  HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer = nullptr, DWORD context = CLSCTX_ALL) {
    Release();
    return ::CoCreateInstance(clsid, outer, context, iid_of<T>(), reinterpret_cast<void**>(&p));
  }
  HRESULT CoCreateInstance(LPCOLESTR progId, IUnknown* outer = nullptr, DWORD context = CLSCTX_ALL) {
    Release();
    CLSID clsid{};
    HRESULT hr = ::CLSIDFromProgID(progId, &clsid);
    return FAILED(hr) ? hr : CoCreateInstance(clsid, outer, context);
  }
  // True when both pointers reach the same object (compared by identity).
  bool IsEqualObject(IUnknown* other) const;

  T* p = nullptr;
};

template <class T>
bool CComPtr<T>::IsEqualObject(IUnknown* other) const {
  if (!p || !other) return p == nullptr && other == nullptr;
  CComPtr<IUnknown> a, b;
  p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a));
  other->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b));
  return a.get() == b.get();
}

// Queries any interface pointer for T on construction.
template <class T>
class CComQIPtr : public CComPtr<T> {
 public:
  CComQIPtr() = default;
  explicit CComQIPtr(IUnknown* source) {
    if (source) source->QueryInterface(iid_of<T>(), reinterpret_cast<void**>(&this->p));
  }
};
