#include "middleware/wrappers/WireMemory.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>

#include "middleware/rpc/wire/WireCodec.h"
#include "middleware/rpc/wire/WirePointers.h"
#include "platform/CString.h"

namespace zavnet {

namespace wire = zav::wire;

void* WireAlloc(std::size_t size, std::size_t alignment, CMemPool* arena) {
  void* p = arena ? arena->Alloc(size, static_cast<std::uint32_t>(alignment)) : std::malloc(size);
  if (!p) throw std::bad_alloc();
  std::memset(p, 0, size);
  return p;
}

char16_t* WireDupText(const CString& text, CMemPool* arena) {
  const int length = text.GetLength();
  if (length <= 0) return nullptr;
  const std::size_t units = static_cast<std::size_t>(length) + 1;
  auto* copy = static_cast<char16_t*>(arena ? arena->Alloc(units * sizeof(char16_t), alignof(char16_t))
                                            : std::malloc(units * sizeof(char16_t)));
  if (!copy) throw std::bad_alloc();
  std::memcpy(copy, text.c_str(), units * sizeof(char16_t));
  return copy;
}

BYTE* WireDupBytes(const BYTE* bytes, DWORD count, CMemPool* arena) {
  if (count == 0 || bytes == nullptr) return nullptr;
  auto* copy = static_cast<BYTE*>(arena ? arena->Alloc(count, 1) : std::malloc(count));
  if (!copy) throw std::bad_alloc();
  std::memcpy(copy, bytes, count);
  return copy;
}

namespace {

void FreeChain(wire::WireTypeId type, void* value, int depth);

// Frees what the fields of one record own, not the record itself.
void FreeFields(const wire::WireTypeInfo& info, unsigned char* record, int depth) {
  for (std::uint32_t i = 0; i < info.fieldCount; ++i) {
    const wire::WireFieldInfo& f = info.fields[i];
    unsigned char* at = record + f.offset;
    switch (f.kind) {
      case wire::WireKind::Text: std::free(wire::LoadPointer(at)); break;
      case wire::WireKind::Blob: std::free(reinterpret_cast<RpcBlob*>(at)->bytes); break;
      case wire::WireKind::Embed: FreeFields(wire::WireType(f.target), at, depth); break;
      case wire::WireKind::List:
      case wire::WireKind::Ptr: FreeChain(f.target, wire::LoadPointer(at), depth + 1); break;
      default: break;
    }
  }
}

void FreeChain(wire::WireTypeId type, void* value, int depth) {
  assert(depth <= wire::kWireMaxDepth + 1);
  const wire::WireTypeInfo& info = wire::WireType(type);
  auto* node = static_cast<unsigned char*>(value);
  while (node) {
    FreeFields(info, node, depth);
    if (info.child) FreeChain(type, wire::LoadPointer(node + info.child->offset), depth + 1);
    unsigned char* next = info.link ? static_cast<unsigned char*>(wire::LoadPointer(node + info.link->offset)) : nullptr;
    std::free(node);
    node = next;
  }
}

}  // namespace

void FreeWireForm(wire::WireTypeId type, void* value) { FreeChain(type, value, 0); }

}  // namespace zavnet
