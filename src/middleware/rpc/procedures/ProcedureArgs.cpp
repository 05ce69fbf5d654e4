// One procedure argument on the wire, by the procedure table.
#include "middleware/rpc/procedures/ProcedureArgs.h"

#include <cstring>
#include <string>

#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/rpc/stream/RpcByteOrder.h"

namespace zav::rpc {
namespace {

bool IsPointerKind(ParamKind kind) { return kind == ParamKind::Text || kind == ParamKind::Wire; }

int PutNumber(CRpcStream& stream, const ProcedureSlot& slot, std::uint32_t width, bool opposite) {
  unsigned char bytes[4];
  std::memcpy(bytes, &slot, width);
  if (opposite && width == 2) RpcSwap16(bytes);
  if (opposite && width == 4) RpcSwap32(bytes);
  return stream.PutBytes(bytes, width);
}

int PutText(CRpcStream& stream, const char16_t* text, bool opposite) {
  if (text && opposite && stream.OwnCharset() == RPC_CHARSET_UTF16) {
    // The peer reads the characters in its own order; the count stays in ours.
    std::u16string turned(text);
    for (char16_t& unit : turned) unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
    return stream.PutString(turned.c_str());
  }
  return stream.PutString(text);
}

}  // namespace

std::size_t ProcedureValueWidth(const ProcedureParam& param) {
  return IsPointerKind(param.kind) ? sizeof(void*) : FixedWidth(param.kind);
}

ProcedureSlot ProcedureSlotFrom(const ProcedureParam& param, const void* value) {
  ProcedureSlot slot;
  std::memset(&slot, 0, sizeof slot);
  std::memcpy(&slot, value, ProcedureValueWidth(param));
  return slot;
}

void ProcedureSlotTo(const ProcedureParam& param, const ProcedureSlot& slot, void* destination) {
  std::memcpy(destination, &slot, ProcedureValueWidth(param));
}

DWORD ProcedureArgSize(CRpcStream& stream, const ProcedureParam& param, const ProcedureSlot& slot) {
  switch (param.kind) {
    case ParamKind::Text: return stream.StringSize(slot.text);
    case ParamKind::Wire:
      if (param.passing == ParamPassing::ByPointer) return wire::WirePointerSize(stream, param.type, slot.record);
      return slot.record ? wire::WireBodySize(stream, param.type, slot.record) : 0;
    default: return FixedWidth(param.kind);
  }
}

int ProcedureArgEncode(CRpcStream& stream, const ProcedureParam& param, const ProcedureSlot& slot, bool opposite) {
  wire::WireEncodeOptions options;
  options.oppositeByteOrder = opposite;
  switch (param.kind) {
    case ParamKind::Bool: return stream.PutBool(slot.flag);
    case ParamKind::Text: return PutText(stream, slot.text, opposite);
    case ParamKind::Wire:
      if (param.passing == ParamPassing::ByPointer)
        return wire::WireEncodePointer(stream, param.type, slot.record, options);
      // Inline form: there is no marker that could say "none".
      if (!slot.record) return RPC_ERR_ILLEGAL_VALUE;
      return wire::WireEncodeBody(stream, param.type, slot.record, options);
    default: return PutNumber(stream, slot, FixedWidth(param.kind), opposite);
  }
}

int ProcedureArgDecode(CRpcStream& stream, const ProcedureParam& param, ProcedureSlot& slot) {
  switch (param.kind) {
    case ParamKind::U32: return stream.GetValue(&slot.u32);
    case ParamKind::I32: return stream.GetValue(&slot.i32);
    case ParamKind::U16: return stream.GetValue(&slot.u16);
    case ParamKind::I16: return stream.GetValue(&slot.i16);
    case ParamKind::Bool: return stream.GetBool(&slot.flag);
    case ParamKind::Text: {
      char16_t* text = nullptr;
      const int status = stream.GetString(&text);
      slot.text = text;
      return status;
    }
    case ParamKind::Wire: {
      if (param.passing == ParamPassing::ByPointer) {
        void* record = nullptr;
        const int status = wire::WireDecodePointer(stream, param.type, &record);
        slot.record = record;
        return status;
      }
      const wire::WireTypeInfo& info = wire::WireType(param.type);
      void* record = stream.AllocObject(info.size, info.alignment);
      if (!record) return RPC_ERR_NO_MEMORY;
      std::memset(record, 0, info.size);
      slot.record = record;
      return wire::WireDecodeBody(stream, param.type, record);
    }
  }
  return RPC_ERR_ILLEGAL_VALUE;
}

void ProcedureArgSwap(const ProcedureParam& param, ProcedureSlot& slot, wire::CWireSwapPass& pass) {
  switch (param.kind) {
    case ParamKind::U32:
    case ParamKind::I32: RpcSwap32(&slot); break;
    case ParamKind::U16:
    case ParamKind::I16: RpcSwap16(&slot); break;
    case ParamKind::Wire:
      // Decoded records live in the stream's memory and are never const there.
      pass.SwapPointer(param.type, const_cast<void*>(slot.record));
      break;
    default: break;
  }
}

}  // namespace zav::rpc
