#pragma once
// Memory of the wire forms that wrappers build: in a caller's pool, or on the
// heap when no pool is given. A heap form belongs to its caller and is freed by
// one walk over the type table (FreeWireForm), never field by field.
#include <cstddef>
#include <memory>

#include "middleware/rpc/wire/WireTypes.h"
#include "utility/MemPool.h"

class CString;

namespace zavnet {

// Zeroed memory for one record; throws std::bad_alloc when none is left.
void* WireAlloc(std::size_t size, std::size_t alignment, CMemPool* arena);

template <class R>
R* WireAllocRecord(CMemPool* arena) {
  return static_cast<R*>(WireAlloc(sizeof(R), alignof(R), arena));
}

// The wire form of a text: null for an empty text, else a NUL-terminated copy.
char16_t* WireDupText(const CString& text, CMemPool* arena);
// The bytes of a blob (null for 0 bytes).
BYTE* WireDupBytes(const BYTE* bytes, DWORD count, CMemPool* arena);

// Frees a heap wire form of `type`: every text, byte block, nested list, record
// pointer, child chain and node reachable from `value` (a record, or a list's
// first node). Null is allowed.
void FreeWireForm(zav::wire::WireTypeId type, void* value);

template <zav::wire::WireRecord R>
void FreeWireForm(R* value) {
  FreeWireForm(zav::wire::WireTypeOf<R>::id, value);
}

struct WireHeapDeleter {
  template <zav::wire::WireRecord R>
  void operator()(R* value) const { FreeWireForm(value); }
};

// A heap wire form that frees itself.
template <class R>
using WireHeapForm = std::unique_ptr<R, WireHeapDeleter>;

// Builds the heap form of a wrapper; a partial form left by a failed
// allocation is freed before the exception passes on.
template <class Wrapper>
WireHeapForm<typename Wrapper::Wire> ToHeapForm(const Wrapper& wrapper) {
  typename Wrapper::Wire* out = nullptr;
  try {
    wrapper.ToWire(&out, nullptr);
  } catch (...) {
    FreeWireForm(out);
    throw;
  }
  return WireHeapForm<typename Wrapper::Wire>(out);
}

}  // namespace zavnet
