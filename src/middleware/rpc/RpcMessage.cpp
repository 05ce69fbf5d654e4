#include "middleware/rpc/RpcMessage.h"

#include <limits>

#include "middleware/rpc/RpcStatus.h"

using namespace zav::rpc;

void CRpcScrambler::Run(BYTE* bytes, DWORD length, bool forward) {
  for (DWORD i = 0; i < length; ++i, ++m_position) {
    if (m_position < kScrambleOffset) continue;
    const auto shift = static_cast<BYTE>(static_cast<BYTE>(kScrambleKey[m_keyIndex]) + m_addend);
    bytes[i] = static_cast<BYTE>(forward ? bytes[i] + shift : bytes[i] - shift);
    if (++m_keyIndex == kScrambleKey.size()) m_keyIndex = 0;
    const std::uint32_t grown = m_addend + kScrambleAddendStep;
    m_addend = grown > kScrambleAddendBound ? 0 : grown;
  }
}

void CRpcChecksum::Add(const BYTE* bytes, DWORD length) {
  for (DWORD i = 0; i < length; ++i, ++m_position)
    if (m_position >= kScrambleOffset) m_value = ChecksumStep(m_value, bytes[i]);
}

DWORD CRpcChecksum::Value() const { return m_value & 0x7FFFFFFFu; }

bool RpcChainLength(const RpcSegment* chain, DWORD* total) {
  std::uint64_t sum = 0;
  for (const RpcSegment* s = chain; s; s = s->next) {
    sum += s->length;
    if (sum > std::numeric_limits<DWORD>::max()) return false;
  }
  if (total) *total = static_cast<DWORD>(sum);
  return true;
}

DWORD RpcChecksum(const RpcSegment* chain) {
  if (!chain || chain->length < kScrambleOffset) return 0;
  CRpcChecksum checksum;
  for (const RpcSegment* s = chain; s; s = s->next) checksum.Add(s->bytes, s->length);
  return checksum.Value();
}

DWORD RpcChecksumBytes(const BYTE* message, DWORD length) {
  if (!message || length < kScrambleOffset) return 0;
  CRpcChecksum checksum;
  checksum.Add(message, length);
  return checksum.Value();
}

void RpcScrambleChain(RpcSegment* chain) {
  CRpcScrambler scrambler;
  for (RpcSegment* s = chain; s; s = s->next) scrambler.Scramble(s->bytes, s->length);
}

void RpcUnscrambleChain(RpcSegment* chain) {
  CRpcScrambler scrambler;
  for (RpcSegment* s = chain; s; s = s->next) scrambler.Unscramble(s->bytes, s->length);
}

void RpcScrambleBytes(BYTE* message, DWORD length) {
  if (!message || length < kScrambleOffset) return;
  CRpcScrambler().Scramble(message, length);
}

void RpcUnscrambleBytes(BYTE* message, DWORD length) {
  if (!message || length < kScrambleOffset) return;
  CRpcScrambler().Unscramble(message, length);
}

namespace {

int CheckSealable(const RpcSegment* chain) {
  if (!chain || !chain->bytes || chain->length < kScrambleOffset) return RPC_ERR_ILLEGAL_VALUE;
  for (const RpcSegment* s = chain; s; s = s->next)
    if (!s->bytes && s->length) return RPC_ERR_ILLEGAL_VALUE;
  if (!RpcChainLength(chain, nullptr)) return RPC_ERR_ILLEGAL_VALUE;
  return RPC_OK;
}

} // namespace

int RpcStoreChecksum(RpcSegment* chain) {
  if (const int status = CheckSealable(chain)) return status;
  RpcStoreLe32(chain->bytes + 1, RpcChecksum(chain));
  return RPC_OK;
}

int RpcSealRequest(RpcSegment* chain) {
  if (const int status = CheckSealable(chain)) return status;
  RpcScrambleChain(chain);
  return RpcStoreChecksum(chain);
}

int RpcSealReply(RpcSegment* chain) {
  if (const int status = CheckSealable(chain)) return status;
  RpcScrambleChain(chain);
  return RPC_OK;
}

int RpcOpenRequest(BYTE* message, DWORD length) {
  if (!message || length < kScrambleOffset) return RPC_ERR_ILLEGAL_VALUE;
  if (message[0] != kMessageTypeCall) return RPC_ERR_RPC_VERSION;
  if (RpcLoadLe32(message + 1) != RpcChecksumBytes(message, length)) return RPC_ERR_CHECKSUM;
  RpcUnscrambleBytes(message, length);
  return RPC_OK;
}

int RpcOpenReply(BYTE* message, DWORD length) {
  if (!message) return RPC_ERR_ILLEGAL_VALUE;
  RpcUnscrambleBytes(message, length);
  return RPC_OK;
}
