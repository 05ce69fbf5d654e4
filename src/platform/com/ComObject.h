#pragma once
// Object templates: a component class derives from CComObjectRootEx and its
// interfaces, lists them in a ComMap, and is instantiated as CComObject<T>
// (plain) or CComAggObject<T> (inside an outer object). The templates supply
// reference counting, QueryInterface by the map, the module lock, and
// FinalConstruct/FinalRelease hooks.
#include "platform/com/ComError.h"
#include "platform/com/ComModule.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"
#include "platform/SettingsCheckScope.h"

#include <atomic>
#include <concepts>
#include <functional>
#include <limits>
#include <mutex>
#include <new>
#include <utility>

namespace zav::com {

// An object whose end must not run on some threads: a connection's end waits
// for its poller thread, and that thread may let go of the last reference.
template <class T>
concept EndsAwayFromSomeThreads = requires(const T& object) {
  { object.MustNotEndOnThisThread() } -> std::convertible_to<bool>;
};

// Runs an object's end on a thread of its own. When no thread can be started
// the object stays alive: a leak, never a hang.
void EndOnOwnThread(std::function<void()> end) noexcept;

// Runs the body of a COM method so that no C++ exception leaves it. The call
// is one operation: the settings files it reads are checked against the disk
// once.
template <class F>
HRESULT Guard(F&& body) noexcept {
  const ::zav::SettingsCheckScope settingsChecked;
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const _com_error& e) {
    return e.Error();
  } catch (...) {
    return E_FAIL;
  }
}

// One interface of the map: the identifier is IidOf's, the pointer handed out
// is the object converted to As through its base Via. Via picks a path when
// As is an ambiguous base (IDispatch under two duals); IidOf differs from As
// for dispinterfaces, which are answered with an IDispatch pointer.
template <class IidOf, class As = IidOf, class Via = As>
struct ComEntryAs {
  using IidSource = IidOf;
  using Interface = As;
  using Path = Via;
};
template <class I, class Via = I>
using ComEntry = ComEntryAs<I, I, Via>;

template <class First, class... Rest>
struct ComMap {
  // The object's identity: the IUnknown of its first entry.
  template <class T>
  static IUnknown* Identity(T* self) {
    return static_cast<typename First::Interface*>(static_cast<typename First::Path*>(self));
  }
  template <class T>
  static void* Find(T* self, REFIID riid) {
    void* found = nullptr;
    (void)((FindOne<First>(self, riid, found)) || ... || FindOne<Rest>(self, riid, found));
    return found;
  }

 private:
  template <class E, class T>
  static bool FindOne(T* self, REFIID riid, void*& found) {
    if (iid_of<typename E::IidSource>() != riid) return false;
    found = static_cast<typename E::Interface*>(static_cast<typename E::Path*>(self));
    return true;
  }
};

// QueryInterface by T's map; the reference is added through the interface
// found, so a contained object counts on its outer object.
template <class T>
HRESULT QueryInterfaceByMap(T* self, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  void* found = riid == IID_IUnknown ? T::ComInterfaces::Identity(self) : T::ComInterfaces::Find(self, riid);
  if (!found) return E_NOINTERFACE;
  T::ComInterfaces::Identity(self)->AddRef();
  *ppv = found;
  return S_OK;
}

} // namespace zav::com

struct CComMultiThreadModel {
  using CriticalSection = std::recursive_mutex;
};

// For free-threaded objects that guard themselves and never take their
// root's lock (Lock, ObjectLock): reference counts stay interlocked, the
// critical section does nothing and takes no room.
struct CComFakeCriticalSection {
  void lock() {}
  void unlock() {}
};
struct CComMultiThreadModelNoCS {
  using CriticalSection = CComFakeCriticalSection;
};

template <class ThreadModel>
class CComObjectRootEx {
 public:
  CComObjectRootEx() = default;
  CComObjectRootEx(const CComObjectRootEx&) = delete;
  CComObjectRootEx& operator=(const CComObjectRootEx&) = delete;

  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}

  void Lock() { m_critsec.lock(); }
  void Unlock() { m_critsec.unlock(); }
  void lock() { Lock(); }
  void unlock() { Unlock(); }
  using ObjectLock = std::lock_guard<CComObjectRootEx>;

  // The unknown that holds this object's lifetime: the outer unknown when
  // aggregated, the object's own identity otherwise.
  IUnknown* GetControllingUnknown() const { return m_pControllingUnknown; }
  bool IsAggregated() const { return m_pOuterUnknown != nullptr; }
  // One counted reference, to be given back through GetControllingUnknown()->Release(),
  // unless the object is on its way out (its destructor may still raise events)
  // or aggregated (its count is the outer object's, out of reach here).
  bool AddRefIfAlive() { return !IsAggregated() && InternalAddRefIfAlive(); }

 protected:
  ~CComObjectRootEx() = default;
  LONG InternalAddRef() { return ++m_dwRef; }
  LONG InternalRelease() { return --m_dwRef; }
  // One more reference unless the count already reached zero (the object is
  // on its way out): for holders that keep uncounted pointers to it.
  bool InternalAddRefIfAlive() {
    for (LONG count = m_dwRef.load(); count > 0;)
      if (m_dwRef.compare_exchange_weak(count, count + 1)) return true;
    return false;
  }

  std::atomic<LONG> m_dwRef{0};
  IUnknown* m_pOuterUnknown = nullptr;
  IUnknown* m_pControllingUnknown = nullptr;
  [[no_unique_address]] typename ThreadModel::CriticalSection m_critsec;

  template <class>
  friend class CComObject;
  template <class>
  friend class CComContainedObject;
  template <class>
  friend class CComAggObject;
};

// A standalone object: owns its count, deletes itself on the last Release.
template <class Base>
class CComObject final : public Base {
 public:
  template <class... Args>
  explicit CComObject(Args&&... args) : Base(std::forward<Args>(args)...) {
    this->m_pControllingUnknown = Base::ComInterfaces::Identity(static_cast<Base*>(this));
    zav::com::Module().Lock();
  }
  ~CComObject() {
    this->m_dwRef = -(std::numeric_limits<LONG>::max() / 2); // calls from FinalRelease must not delete again
    this->FinalRelease();
    zav::com::Module().Unlock();
  }

  ULONG AddRef() override { return static_cast<ULONG>(this->InternalAddRef()); }
  ULONG Release() override {
    LONG count = this->InternalRelease();
    if (count != 0) return static_cast<ULONG>(count);
    if constexpr (zav::com::EndsAwayFromSomeThreads<Base>) {
      if (this->MustNotEndOnThisThread()) {
        zav::com::EndOnOwnThread([object = this] { delete object; });
        return 0;
      }
    }
    delete this;
    return 0;
  }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    return zav::com::QueryInterfaceByMap(static_cast<Base*>(this), riid, ppv);
  }
  template <class Q>
  HRESULT QueryInterface(Q** pp) {
    return QueryInterface(iid_of<Q>(), reinterpret_cast<void**>(pp));
  }

  // A new object with a count of 0 after FinalConstruct succeeded.
  template <class... Args>
  static HRESULT CreateInstance(CComObject** pp, Args&&... args) noexcept {
    if (!pp) return E_POINTER;
    *pp = nullptr;
    CComObject* object = nullptr;
    try {
      object = new CComObject(std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return E_FAIL;
    }
    // A temporary reference keeps the object alive through FinalConstruct; it
    // is taken back by count, so references FinalConstruct handed out survive.
    object->InternalAddRef();
    HRESULT hr = zav::com::Guard([&] { return object->FinalConstruct(); });
    object->InternalRelease();
    if (FAILED(hr)) {
      delete object;
      return hr;
    }
    *pp = object;
    return S_OK;
  }
};

// The class as it lives inside an aggregate: its IUnknown methods go to the outer unknown.
template <class Base>
class CComContainedObject final : public Base {
 public:
  explicit CComContainedObject(IUnknown* outer) {
    this->m_pOuterUnknown = outer;
    this->m_pControllingUnknown = outer;
  }
  ULONG AddRef() override { return this->m_pOuterUnknown->AddRef(); }
  ULONG Release() override { return this->m_pOuterUnknown->Release(); }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    return this->m_pOuterUnknown->QueryInterface(riid, ppv);
  }
  HRESULT InnerQueryInterface(REFIID riid, void** ppv) {
    return zav::com::QueryInterfaceByMap(static_cast<Base*>(this), riid, ppv);
  }
  HRESULT FinalConstructContained() { return this->FinalConstruct(); }
  void FinalReleaseContained() { this->FinalRelease(); }
};

// The inner (non-delegating) unknown of an aggregated object.
template <class Base>
class CComAggObject final : public IUnknown {
 public:
  explicit CComAggObject(IUnknown* outer) : m_contained(outer) { zav::com::Module().Lock(); }
  ~CComAggObject() {
    m_dwRef = -(std::numeric_limits<LONG>::max() / 2);
    m_contained.FinalReleaseContained();
    zav::com::Module().Unlock();
  }
  CComAggObject(const CComAggObject&) = delete;
  CComAggObject& operator=(const CComAggObject&) = delete;

  ULONG AddRef() override { return static_cast<ULONG>(++m_dwRef); }
  ULONG Release() override {
    LONG count = --m_dwRef;
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
  }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    return m_contained.InnerQueryInterface(riid, ppv);
  }
  CComContainedObject<Base>& Contained() { return m_contained; }

  static HRESULT CreateInstance(IUnknown* outer, CComAggObject** pp) noexcept {
    if (!pp) return E_POINTER;
    *pp = nullptr;
    if (!outer) return E_INVALIDARG;
    CComAggObject* object = nullptr;
    try {
      object = new CComAggObject(outer);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return E_FAIL;
    }
    ++object->m_dwRef;
    HRESULT hr = zav::com::Guard([&] { return object->m_contained.FinalConstructContained(); });
    --object->m_dwRef;
    if (FAILED(hr)) {
      delete object;
      return hr;
    }
    *pp = object;
    return S_OK;
  }

 private:
  std::atomic<LONG> m_dwRef{0};
  CComContainedObject<Base> m_contained;
};

namespace zav::com {

// Creates T plain (no outer) or aggregated, then queries it for riid; a
// failed query destroys the new object again.
template <class T>
HRESULT CreateComInstance(IUnknown* outer, REFIID riid, void** ppv) noexcept {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (outer && riid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
  if (outer) {
    if constexpr (T::kAggregatable) {
      CComAggObject<T>* object = nullptr;
      HRESULT hr = CComAggObject<T>::CreateInstance(outer, &object);
      if (FAILED(hr)) return hr;
      object->AddRef();
      hr = object->QueryInterface(riid, ppv);
      object->Release();
      return hr;
    } else {
      return CLASS_E_NOAGGREGATION;
    }
  }
  CComObject<T>* object = nullptr;
  HRESULT hr = CComObject<T>::CreateInstance(&object);
  if (FAILED(hr)) return hr;
  object->AddRef();
  hr = object->QueryInterface(riid, ppv);
  object->Release();
  return hr;
}

// A plain object holding one reference, as the module creates its internal objects.
template <class T, class... Args>
HRESULT MakeObject(CComPtr<CComObject<T>>& out, Args&&... args) noexcept {
  CComObject<T>* object = nullptr;
  HRESULT hr = CComObject<T>::CreateInstance(&object, std::forward<Args>(args)...);
  if (SUCCEEDED(hr)) out = object;
  return hr;
}

} // namespace zav::com

// Names a creatable class: its CLSID and creation through its class factory.
template <class T, const CLSID* pclsid>
class CComCoClass {
 public:
  static constexpr bool kAggregatable = true;
  static const CLSID& GetObjectCLSID() { return *pclsid; }
  static HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) noexcept {
    return zav::com::CreateComInstance<T>(outer, riid, ppv);
  }
};
