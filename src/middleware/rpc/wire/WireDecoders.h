#pragma once
// The decoders behind WireDecodeBody and WireDecodePointer (internal to the
// codec): replies with presence bytes are read by routines compiled per type
// (WirePresenceDecoder.cpp), replies with pointer ids by the walk over the
// field tables that also follows shared records (WireDecoder.cpp).
#include "middleware/rpc/stream/RpcStream.h"
#include "middleware/rpc/wire/WireTypes.h"

namespace zav::wire {

// As WireDecodeBody on a zeroed, non-null record, for a stream that decodes
// without pointer ids.
int PresenceDecodeBody(CRpcStream& stream, WireTypeId type, void* record);
// As WireDecodePointer, for a stream that decodes without pointer ids.
int PresenceDecodePointer(CRpcStream& stream, WireTypeId type, void** pointer);

}  // namespace zav::wire
