#pragma once
// Connection points: an object derives from IConnectionPointContainerImpl<T>
// and from one IConnectionPointImpl<T, Sink> per outgoing interface (usually
// through a proxy class that adds the Fire_ operations). The object's own
// lock guards the sink lists, but is never held while a sink runs: a sink may
// call back into the object, or unadvise itself or others, from inside an event.
#include "platform/com/ComObject.h"
#include "platform/com/ConnectionPointInterfaces.h"
#include "platform/com/OleAuto.h"

#include <atomic>
#include <memory>
#include <vector>

// The sink list of one connection point: slots that are empty or hold one
// counted sink; a cookie is the slot index plus 1. Not locked by itself.
class CComDynamicUnkArray {
 public:
  CComDynamicUnkArray() = default;
  CComDynamicUnkArray(const CComDynamicUnkArray&) = delete;
  CComDynamicUnkArray& operator=(const CComDynamicUnkArray&) = delete;

  // Puts the sink into the first empty slot, growing 4, 8, 16, …; 0 when the list cannot grow.
  DWORD Add(IUnknown* sink) noexcept;
  // Empties the slot and hands its sink back (null for an unknown cookie).
  IUnknown* Remove(DWORD cookie) noexcept;
  // Slot count; may be read without the lock (the slots themselves may not).
  std::size_t GetSize() const noexcept { return m_size.load(); }
  IUnknown* GetAt(std::size_t index) const noexcept { return index < m_slots.size() ? m_slots[index] : nullptr; }
  // Empties every slot and hands back the sinks for releasing.
  std::vector<IUnknown*> TakeAll() noexcept;

 private:
  std::vector<IUnknown*> m_slots;
  std::atomic<std::size_t> m_size{0};
};

namespace zav::com {

struct ConnectionEntry {
  CComPtr<IUnknown> sink;
  DWORD cookie;
};

// A connection enumerator over a snapshot (the references are held by the snapshot).
HRESULT CreateConnectionEnumerator(std::vector<ConnectionEntry> snapshot, IEnumConnections** out);
HRESULT CreateConnectionPointEnumerator(std::vector<CComPtr<IConnectionPoint>> snapshot,
                                        IEnumConnectionPoints** out);

// The non-template half of a connection point.
class ConnectionPointCore {
 public:
  // Where the point finds its lock and its owner's lifetime.
  struct Owner {
    virtual void LockSinks() = 0;
    virtual void UnlockSinks() = 0;
    virtual IUnknown* ControllingUnknown() = 0;
    // A reference on ControllingUnknown() unless the owner is being destroyed.
    virtual bool HoldOwner() = 0;

   protected:
    ~Owner() = default;
  };

  ConnectionPointCore(Owner& owner, const IID& iid) : m_owner(owner), m_iid(iid) {}
  ~ConnectionPointCore();
  ConnectionPointCore(const ConnectionPointCore&) = delete;
  ConnectionPointCore& operator=(const ConnectionPointCore&) = delete;

  IConnectionPoint* Point() { return &m_point; }
  const IID& Iid() const { return m_iid; }

  // The firing loop: each occupied slot in index order, the slot count read
  // once beforehand; the lock is held only while one sink is read and counted,
  // and the owner is held for the whole loop.
  // Returns the result of the last sink called, S_OK when none was called.
  template <class Sink, class Call>
  HRESULT FireEach(Call&& call);

  // Calls Invoke(dispid) on every sink; args are in declaration order and are
  // copied into a fresh argument array (last argument first) for each sink.
  HRESULT FireInvoke(DISPID dispid, const std::vector<CComVariant>& args);

  // False while no sink was ever advised here: a firing would call nothing, so
  // its arguments need not be made. Read without the lock, as the firing loop does.
  bool MayHaveSinks() const noexcept { return m_vec.GetSize() != 0; }

 private:
  class PointImpl final : public IConnectionPoint {
   public:
    explicit PointImpl(ConnectionPointCore& core) : m_core(core) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return m_core.m_owner.ControllingUnknown()->AddRef(); }
    ULONG Release() override { return m_core.m_owner.ControllingUnknown()->Release(); }
    HRESULT GetConnectionInterface(IID* pIID) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
    HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
    HRESULT Unadvise(DWORD dwCookie) override;
    HRESULT EnumConnections(IEnumConnections** ppEnum) override;

   private:
    ConnectionPointCore& m_core;
  };

  IUnknown* TakeSink(std::size_t slot);

  Owner& m_owner;
  const IID& m_iid;
  CComDynamicUnkArray m_vec;
  PointImpl m_point{*this};
};

template <class Sink, class Call>
HRESULT ConnectionPointCore::FireEach(Call&& call) {
  // A sink may drop the last outside reference to the owner from inside its
  // event (a window closing on an error); the owner, and with it this point
  // and its sink list, must outlive the loop.
  CComPtr<IUnknown> keepOwner;
  if (m_owner.HoldOwner()) keepOwner.Attach(m_owner.ControllingUnknown());
  HRESULT result = S_OK;
  const std::size_t slotCount = m_vec.GetSize(); // not "slots": Qt defines that word
  for (std::size_t i = 0; i < slotCount; ++i) {
    CComPtr<IUnknown> sink;
    sink.Attach(TakeSink(i));
    if (sink) result = call(static_cast<Sink*>(sink.get()));
  }
  return result;
}

} // namespace zav::com

// One outgoing interface of T. Sink is the interface type the sinks implement;
// for a dispinterface it is a struct derived from IDispatch carrying the
// dispinterface's identifier.
template <class T, class Sink>
class IConnectionPointImpl : private zav::com::ConnectionPointCore::Owner {
 public:
  IConnectionPointImpl() : m_core(*this, iid_of<Sink>()) {}
  IConnectionPointImpl(const IConnectionPointImpl&) = delete;
  IConnectionPointImpl& operator=(const IConnectionPointImpl&) = delete;

  static const IID& GetConnectionIID() { return iid_of<Sink>(); }
  IConnectionPoint* GetConnectionPoint() { return m_core.Point(); }

 protected:
  ~IConnectionPointImpl() = default;
  template <class Call>
  HRESULT FireToSinks(Call&& call) {
    return m_core.FireEach<Sink>(std::forward<Call>(call));
  }
  HRESULT FireInvoke(DISPID dispid, const std::vector<CComVariant>& args = {}) {
    return m_core.FireInvoke(dispid, args);
  }
  bool MayHaveSinks() const noexcept { return m_core.MayHaveSinks(); }

 private:
  void LockSinks() override { static_cast<T*>(this)->Lock(); }
  void UnlockSinks() override { static_cast<T*>(this)->Unlock(); }
  IUnknown* ControllingUnknown() override { return static_cast<T*>(this)->GetControllingUnknown(); }
  bool HoldOwner() override { return static_cast<T*>(this)->AddRefIfAlive(); }

  zav::com::ConnectionPointCore m_core;
};

// The connection points a container offers, as the IConnectionPointImpl bases of T.
template <class... Points>
struct ConnectionPointMap {
  template <class T>
  static IConnectionPoint* Find(T* self, REFIID riid) {
    IConnectionPoint* found = nullptr;
    (void)((Points::GetConnectionIID() == riid ? (found = static_cast<Points*>(self)->GetConnectionPoint(), true)
                                                : false) ||
           ...);
    return found;
  }
  template <class T>
  static std::vector<CComPtr<IConnectionPoint>> All(T* self) {
    return {CComPtr<IConnectionPoint>(static_cast<Points*>(self)->GetConnectionPoint())...};
  }
};

template <class T>
class IConnectionPointContainerImpl : public IConnectionPointContainer {
 public:
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override {
    if (!ppCP) return E_POINTER;
    *ppCP = T::ConnectionPoints::Find(static_cast<T*>(this), riid);
    if (!*ppCP) return CONNECT_E_NOCONNECTION;
    (*ppCP)->AddRef();
    return S_OK;
  }
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override {
    if (!ppEnum) return E_POINTER;
    *ppEnum = nullptr;
    return zav::com::Guard([&] {
      return zav::com::CreateConnectionPointEnumerator(T::ConnectionPoints::All(static_cast<T*>(this)), ppEnum);
    });
  }

 protected:
  ~IConnectionPointContainerImpl() = default;
};
