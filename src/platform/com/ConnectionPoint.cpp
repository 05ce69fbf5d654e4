/*
 * Holds a connection point's sinks in numbered slots, fires events at them and builds the COM
 * enumerators. Advise asks the caller's object for the point's interface and stores that counted
 * reference, Unadvise takes it out by cookie, and firing fetches one slot at a time through
 * TakeSink. These steps touch the slots between the owner's LockSinks and UnlockSinks; calls into
 * a sink, and the Release of a removed one, wait until after the unlock, since they may run code
 * that re-enters the object. Enumerators walk a copied snapshot, so later connections do not
 * disturb them.
 */
#include "platform/com/ConnectionPoint.h"

#include <algorithm>

DWORD CComDynamicUnkArray::Add(IUnknown* sink) noexcept {
  auto free = std::find(m_slots.begin(), m_slots.end(), nullptr);
  if (free == m_slots.end()) {
    std::size_t grown = m_slots.empty() ? 4 : m_slots.size() * 2;
    // Doubling reaches 0x40000000 at most; the next step, 0x80000000, is refused, so index plus 1
    // still fits a DWORD.
    if (grown > 0x7FFFFFFF) return 0;
    try {
      m_slots.resize(grown, nullptr);
    } catch (...) {
      return 0;
    }
    // resize may have moved the storage, which invalidates the old iterator. After growing from 4
    // to 8 this finds index 4, giving cookie 5.
    free = std::find(m_slots.begin(), m_slots.end(), nullptr);
    m_size = m_slots.size();
  }
  *free = sink;
  return static_cast<DWORD>(free - m_slots.begin()) + 1;
}

IUnknown* CComDynamicUnkArray::Remove(DWORD cookie) noexcept {
  // Zero must be refused before the subtraction, which would wrap. An emptied slot stays in the
  // list, and a later Add may fill it and return the same cookie number.
  if (cookie == 0 || cookie > m_slots.size()) return nullptr;
  return std::exchange(m_slots[cookie - 1], nullptr);
}

std::vector<IUnknown*> CComDynamicUnkArray::TakeAll() noexcept {
  std::vector<IUnknown*> sinks;
  // Swapping needs no allocation and leaves the list empty before the caller releases anything.
  sinks.swap(m_slots);
  m_size = 0;
  std::erase(sinks, nullptr);
  return sinks;
}

namespace zav::com {
namespace {

void CopyOut(const ConnectionEntry& from, CONNECTDATA& to) {
  to.pUnk = from.sink.get();
  to.dwCookie = from.cookie;
  // The receiver of the copied item owns this reference and must release it.
  if (to.pUnk) to.pUnk->AddRef();
}
void CopyOut(const CComPtr<IConnectionPoint>& from, IConnectionPoint*& to) {
  to = from.get();
  if (to) to->AddRef();
}

// An enumerator over a snapshot shared with its clones.
template <class IEnum, class Item, class Stored>
class EnumOnSnapshot : public CComObjectRootEx<CComMultiThreadModel>, public IEnum {
 public:
  using ComInterfaces = ComMap<ComEntry<IEnum>>;
  using Snapshot = std::shared_ptr<const std::vector<Stored>>;

  void Init(Snapshot items, std::size_t position) {
    m_items = std::move(items);
    m_position = position;
  }

  HRESULT Next(ULONG count, Item* out, ULONG* fetched) override {
    // The fetched count may be omitted only for a single item, where S_OK or S_FALSE already tells
    // whether one was delivered.
    if (!out || (count != 1 && !fetched)) return E_POINTER;
    ObjectLock lock(*this);
    ULONG done = 0;
    while (done < count && m_position < m_items->size()) CopyOut((*m_items)[m_position++], out[done++]);
    if (fetched) *fetched = done;
    return done == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    ObjectLock lock(*this);
    // At position 2 of 5, three are left: Skip(3) gives S_OK, while Skip(10) stops at the end and
    // gives S_FALSE.
    std::size_t left = m_items->size() - m_position;
    m_position += std::min<std::size_t>(count, left);
    return count <= left ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    ObjectLock lock(*this);
    m_position = 0;
    return S_OK;
  }
  HRESULT Clone(IEnum** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    return Guard([&] {
      // The lock keeps the position steady while it is copied. The clone shares the snapshot but
      // moves through it on its own.
      ObjectLock lock(*this);
      return Create(m_items, m_position, out);
    });
  }

  static HRESULT Create(Snapshot items, std::size_t position, IEnum** out) {
    CComPtr<CComObject<EnumOnSnapshot>> object;
    HRESULT hr = MakeObject<EnumOnSnapshot>(object);
    if (FAILED(hr)) return hr;
    object->Init(std::move(items), position);
    // The caller's reference comes from this query; the local pointer drops its own on return.
    return object->QueryInterface(out);
  }

 private:
  Snapshot m_items;
  std::size_t m_position = 0;
};

using ConnectionEnum = EnumOnSnapshot<IEnumConnections, CONNECTDATA, ConnectionEntry>;
using PointEnum = EnumOnSnapshot<IEnumConnectionPoints, IConnectionPoint*, CComPtr<IConnectionPoint>>;

} // namespace

HRESULT CreateConnectionEnumerator(std::vector<ConnectionEntry> snapshot, IEnumConnections** out) {
  // make_shared can throw, so callers run this inside Guard, as EnumConnections does.
  return ConnectionEnum::Create(std::make_shared<const std::vector<ConnectionEntry>>(std::move(snapshot)), 0, out);
}

HRESULT CreateConnectionPointEnumerator(std::vector<CComPtr<IConnectionPoint>> snapshot,
                                        IEnumConnectionPoints** out) {
  return PointEnum::Create(std::make_shared<const std::vector<CComPtr<IConnectionPoint>>>(std::move(snapshot)), 0,
                           out);
}

ConnectionPointCore::~ConnectionPointCore() {
  for (IUnknown* sink : m_vec.TakeAll()) sink->Release();
}

IUnknown* ConnectionPointCore::TakeSink(std::size_t slot) {
  m_owner.LockSinks();
  IUnknown* sink = m_vec.GetAt(slot);
  // Counting under the lock keeps the sink alive if another thread unadvises it before the call;
  // FireEach attaches this reference and so releases it.
  if (sink) sink->AddRef();
  m_owner.UnlockSinks();
  return sink;
}

HRESULT ConnectionPointCore::FireInvoke(DISPID dispid, const std::vector<CComVariant>& args) {
  return FireEach<IDispatch>([&](IDispatch* sink) {
    std::vector<VARIANT> reversed(args.size());
    // Declared after the array, so it is destroyed first and clears the copies on return as well
    // as on an exception.
    struct Clear {
      std::vector<VARIANT>& v;
      ~Clear() {
        for (VARIANT& x : v) VariantClear(&x);
      }
    } clear{reversed};
    for (VARIANT& x : reversed) VariantInit(&x);
    for (std::size_t i = 0; i < args.size(); ++i) {
      // With three arguments, args[0] lands in reversed[2], the last-first order that DISPPARAMS
      // uses.
      VARIANT& slot = reversed[args.size() - 1 - i];
      if (VariantCopy(&slot, &args[i]) == E_OUTOFMEMORY) {
        // An error code owns nothing, so the clearing guard has nothing to free in this slot when
        // the throw unwinds.
        slot.vt = VT_ERROR;
        slot.scode = E_OUTOFMEMORY;
        throw std::bad_alloc();
      }
    }
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    return sink->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  });
}

HRESULT ConnectionPointCore::PointImpl::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid != IID_IUnknown && riid != IID_IConnectionPoint) return E_NOINTERFACE;
  *ppv = static_cast<IConnectionPoint*>(this);
  // This counts on the owner's controlling unknown, so holding the point keeps the whole object
  // alive.
  AddRef();
  return S_OK;
}

HRESULT ConnectionPointCore::PointImpl::GetConnectionInterface(IID* pIID) {
  if (!pIID) return E_POINTER;
  *pIID = m_core.m_iid;
  return S_OK;
}

HRESULT ConnectionPointCore::PointImpl::GetConnectionPointContainer(IConnectionPointContainer** ppCPC) {
  if (!ppCPC) return E_POINTER;
  return m_core.m_owner.ControllingUnknown()->QueryInterface(ppCPC);
}

HRESULT ConnectionPointCore::PointImpl::Advise(IUnknown* pUnkSink, DWORD* pdwCookie) {
  // Cleared before any check, so a failed Advise leaves cookie 0, which Unadvise rejects.
  if (pdwCookie) *pdwCookie = 0;
  if (!pUnkSink || !pdwCookie) return E_POINTER;
  IUnknown* sink = nullptr;
  // Queried before locking because this runs the sink's code. The slot must hold exactly this
  // interface pointer, since FireEach casts it straight to the sink type.
  HRESULT hr = pUnkSink->QueryInterface(m_core.m_iid, reinterpret_cast<void**>(&sink));
  if (hr == E_NOINTERFACE) return CONNECT_E_CANNOTCONNECT;
  if (FAILED(hr)) return hr;
  if (!sink) return CONNECT_E_CANNOTCONNECT;
  m_core.m_owner.LockSinks();
  DWORD cookie = m_core.m_vec.Add(sink);
  m_core.m_owner.UnlockSinks();
  if (cookie == 0) {
    sink->Release();
    return CONNECT_E_ADVISELIMIT;
  }
  *pdwCookie = cookie;
  return S_OK;
}

HRESULT ConnectionPointCore::PointImpl::Unadvise(DWORD dwCookie) {
  m_core.m_owner.LockSinks();
  IUnknown* sink = m_core.m_vec.Remove(dwCookie);
  m_core.m_owner.UnlockSinks();
  if (!sink) return CONNECT_E_NOCONNECTION;
  // May be the last reference and run the sink's destructor, hence after the unlock.
  sink->Release();
  return S_OK;
}

HRESULT ConnectionPointCore::PointImpl::EnumConnections(IEnumConnections** ppEnum) {
  if (!ppEnum) return E_POINTER;
  *ppEnum = nullptr;
  return Guard([&] {
    // Declared outside the try block, so references already collected are released only after the
    // handler has unlocked.
    std::vector<ConnectionEntry> snapshot;
    m_core.m_owner.LockSinks();
    try {
      // Empty slots are skipped but cookies keep their slot number: occupied slots 0 and 2 yield
      // cookies 1 and 3.
      for (std::size_t i = 0; i < m_core.m_vec.GetSize(); ++i)
        if (IUnknown* sink = m_core.m_vec.GetAt(i)) snapshot.push_back({CComPtr<IUnknown>(sink), DWORD(i + 1)});
    } catch (...) {
      m_core.m_owner.UnlockSinks();
      throw;
    }
    m_core.m_owner.UnlockSinks();
    return CreateConnectionEnumerator(std::move(snapshot), ppEnum);
  });
}

} // namespace zav::com
