// The one pass of a growing message once more, compiled for processors with
// AVX2 (see WireTextCopy.h); GrowAndFlush calls it only where the processor has
// AVX2.
//
// Every header the encoder uses is read here first, as baseline code: the
// target pragma below covers only what follows it, so no inline function of the
// stream, the standard library or the wire types is compiled for AVX2 here and
// could be the copy the linker keeps for the whole program. What the pragma
// covers is either internal to this file (the encoder's routines) or named
// apart (the sinks' isa_avx2 namespace, WireGrowInAvx2). The ISA check
// (scripts/check-avx2-apart.sh) holds the library to that.
#include "middleware/rpc/wire/WireTextCopy.h"

#if defined(ZAV_TEXT_COPY_AVX2)
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "middleware/rpc/stream/RpcStream.h"
#include "middleware/rpc/stream/RpcUtf.h"
#include "middleware/rpc/wire/WireCodec.h"

#define ZAV_ENCODE_AVX2 1
#pragma GCC push_options
#pragma GCC target("avx2")
#include "middleware/rpc/wire/WireEncoder.cpp"

namespace zav::wire {

int WireGrowInAvx2(CRpcStream& stream, WireTypeId type, const void* value, bool byPointer) {
  const int status = GrowIn(stream, type, value, byPointer);
  ZAV_TO_BASELINE();
  return status;
}

}  // namespace zav::wire
#pragma GCC pop_options
#endif
