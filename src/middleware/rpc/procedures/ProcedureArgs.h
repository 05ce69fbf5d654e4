#pragma once
// The value of one procedure argument and its codec, driven by the procedure table:
// the same routines measure, write, read and byte-swap an argument for the client
// (in-arguments out, out-arguments in) and for the protocol's server (the reverse).
#include <cstddef>

#include "middleware/rpc/procedures/ProcedureTable.h"
#include "middleware/rpc/stream/RpcStream.h"
#include "middleware/rpc/wire/WireCodec.h"

namespace zav::rpc {

// One argument's value: a number, a text, or the wire record (for lists the first
// node) — by pointer and by value alike, a record is held through its address.
union ProcedureSlot {
  DWORD u32;
  LONG i32;
  WORD u16;
  SHORT i16;
  BYTE flag;
  const char16_t* text;
  const void* record;
};

// Bytes of the C++ value a proxy parameter of this kind holds (4, 2, 1 or a pointer).
std::size_t ProcedureValueWidth(const ProcedureParam& param);
// Copies a proxy parameter's value (at `value`) into a slot and back.
ProcedureSlot ProcedureSlotFrom(const ProcedureParam& param, const void* value);
void ProcedureSlotTo(const ProcedureParam& param, const ProcedureSlot& slot, void* destination);

// Request or reply bytes of the argument (markers and inline records included).
DWORD ProcedureArgSize(CRpcStream& stream, const ProcedureParam& param, const ProcedureSlot& slot);
// Writes the argument; `opposite` writes numbers and UTF-16 characters in the byte order
// opposite to ours (a server answering a peer of the other order). A null record passed
// by value cannot be written: 18.
int ProcedureArgEncode(CRpcStream& stream, const ProcedureParam& param, const ProcedureSlot& slot,
                       bool opposite = false);
// Reads the argument into the slot (records and texts in the stream's memory).
int ProcedureArgDecode(CRpcStream& stream, const ProcedureParam& param, ProcedureSlot& slot);
// Turns a decoded value of the other byte order into ours (texts are turned while read).
void ProcedureArgSwap(const ProcedureParam& param, ProcedureSlot& slot, wire::CWireSwapPass& pass);

}  // namespace zav::rpc
