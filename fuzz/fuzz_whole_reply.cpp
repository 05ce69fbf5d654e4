// libFuzzer target of a whole reply as it comes off the wire.
//
// Input: byte 0 picks the wire type of the first output (bits 0-6) and the
// character set the client asked for (bit 7: ISO 8859-1 instead of UTF-16); the
// rest is the reply before scrambling, header included, so the status, header
// flags, peer character set, body length and server figure all vary. The
// target scrambles it as a server does, then the client opens it, reads the
// header and decodes the output and the error status behind it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "middleware/rpc/message/RpcMessage.h"

using namespace zav::wire;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const auto type = static_cast<WireTypeId>((data[0] & 0x7Fu) % kWireTypeCount);
  const bool latin1 = (data[0] & 0x80u) != 0;
  std::vector<BYTE> reply(data + 1, data + size);
  RpcScrambleBytes(reply.data(), static_cast<DWORD>(reply.size()));

  zavfuzz::ReadReply(reply, latin1, type);
  return 0;
}
