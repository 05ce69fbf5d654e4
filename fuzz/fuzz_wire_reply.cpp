// libFuzzer target of the reply decoders.
//
// Input: byte 0 selects the reply's flags (bit 0 pointer ids, bit 1 opposite byte
// order) and its character set (bit 2: ISO 8859-1 instead of UTF-16); byte 1 picks
// the wire type of the first output; the rest is the reply body. The decoders read
// that output and the error status behind it, as a proxy does, then the swap pass
// and a walk over everything decoded run on the result.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "middleware/rpc/message/RpcMessage.h"

using namespace zav::wire;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const DWORD flags = data[0] & 3u;
  const LONG charset = (data[0] & 4u) ? RPC_CHARSET_ISO8859_1 : RPC_CHARSET_UTF16;
  const auto type = static_cast<WireTypeId>(data[1] % kWireTypeCount);

  std::vector<BYTE> reply(CRpcStream::ReplyHeaderSize(), 0);
  RpcStoreLe32(reply.data() + 5, flags);
  reply[9] = static_cast<BYTE>(charset);
  reply.insert(reply.end(), data + 2, data + size);
  RpcStoreLe32(reply.data() + 10, static_cast<DWORD>(reply.size()));
  RpcScrambleBytes(reply.data(), static_cast<DWORD>(reply.size()));

  zavfuzz::ReadReply(reply, charset == RPC_CHARSET_ISO8859_1, type);
  return 0;
}
