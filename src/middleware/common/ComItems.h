#pragma once
// An entry of a list of objects handed out by index, with one more reference;
// an index outside the list gives `outside` and no entry.
#include "platform/com/Com.h"

namespace zavnet {

template <class List, class I>
HRESULT OutItem(const List& items, LONG index, I** out, HRESULT outside = E_FAIL) {
  if (!out) return E_POINTER;
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return outside;
  *out = items[static_cast<std::size_t>(index)];
  (*out)->AddRef();
  return S_OK;
}

} // namespace zavnet
