#pragma once
// The frames every property getter of a hit runs in: a null out pointer
// gives E_POINTER before anything else; a loading getter first makes sure
// the hit is filled and, when that fails, answers S_OK without writing; the
// value is read under the hit's lock and handed out after it; no exception
// leaves the method.
#include "middleware/hits/Treffer.h"

template <class F>
HRESULT CTreffer::TextGetter(BSTR* val, bool load, F&& read) {
  if (!val) return E_POINTER;
  return zav::com::Guard([&] {
    if (load && FAILED(EnsureLoaded(true))) return S_OK;
    // Straight from the hit's own text into the caller's string.
    std::lock_guard lock(m_Lock);
    const auto& text = read();
    *val = zav::com::AllocBstr(std::u16string_view(text));
    return *val ? S_OK : E_OUTOFMEMORY;
  });
}

template <class T, class F>
HRESULT CTreffer::ValueGetter(T* val, bool load, F&& read) {
  if (!val) return E_POINTER;
  return zav::com::Guard([&] {
    if (load && FAILED(EnsureLoaded(true))) return S_OK;
    std::lock_guard lock(m_Lock);
    *val = read();
    return S_OK;
  });
}

template <class F>
bool CTreffer::WithHost(F&& call) const {
  bool called = false;
  WithList([&](ITrefferOwner& owner) {
    if (ITrefferHost* host = owner.MainConnection()) {
      call(*host);
      called = true;
    }
  });
  return called;
}

template <class F>
bool CTreffer::WithList(F&& call) const {
  auto& self = const_cast<CTreffer&>(*this);
  // Noted for this thread before it is counted: a note that fails to be made
  // (no memory) then leaves no count behind for a cut to wait on for good.
  auto& own = ListCallsOfThisThread();
  own.push_back(this);
  ITrefferOwner* list = nullptr;
  {
    std::lock_guard lock(m_Lock);
    if (!m_Suche) {
      own.pop_back();
      return false;
    }
    list = m_Suche;
    ++self.m_ListCalls;
  }
  struct Leave {
    CTreffer& hit;
    ~Leave() {
      ListCallsOfThisThread().pop_back();
      // Every end wakes a cut: one made from inside another call of this
      // hit waits for the count to come down to its own calls, not to zero.
      --hit.m_ListCalls;
      hit.m_ListCalls.notify_all();
    }
  } leave{self};
  call(*list);
  return true;
}
