// Byte-order conversion of decoded wire records, driven by the field tables.
#include "middleware/rpc/stream/RpcByteOrder.h"
#include "middleware/rpc/wire/WireCodec.h"
#include "middleware/rpc/wire/WirePointers.h"

namespace zav::wire {

void CWireSwapPass::SwapBody(WireTypeId type, void* value) {
  const WireTypeInfo& info = WireType(type);
  if (!info.hasSwapper) return;
  auto* node = static_cast<unsigned char*>(value);
  if (info.form == WireForm::Record) {
    if (node && FirstVisit(node)) SwapFields(info, node);
    return;
  }
  // Along the chain; a node met before ends it (a shared tail is swapped once).
  while (node && FirstVisit(node)) {
    SwapFields(info, node);
    if (info.child) SwapPointer(type, LoadPointer(node + info.child->offset));
    node = static_cast<unsigned char*>(LoadPointer(node + info.link->offset));
  }
}

void CWireSwapPass::SwapFields(const WireTypeInfo& info, unsigned char* record) {
  for (std::uint32_t i = 0; i < info.fieldCount; ++i) {
    const WireFieldInfo& f = info.fields[i];
    unsigned char* at = record + f.offset;
    switch (f.kind) {
      case WireKind::Embed: SwapFields(WireType(f.target), at); break;
      case WireKind::List:
      case WireKind::Ptr: SwapPointer(f.target, LoadPointer(at)); break;
      default:
        if (f.width == 2) RpcSwap16(at);
        else if (f.width == 4) RpcSwap32(at);
        else if (f.width == 8) RpcSwap64(at);
        break;
    }
  }
}

}  // namespace zav::wire
