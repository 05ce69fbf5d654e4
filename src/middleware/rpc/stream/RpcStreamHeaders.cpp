// Writing and reading the request and reply headers, sealing and taking in messages.
#include <climits>
#include <cstring>

#include "middleware/rpc/stream/RpcStream.h"

using namespace zav::rpc;

namespace {

void StoreLe16(BYTE* p, WORD v) {
  p[0] = BYTE(v);
  p[1] = BYTE(v >> 8);
}

WORD LoadLe16(const BYTE* p) { return WORD(p[0] | (p[1] << 8)); }

} // namespace

int CRpcStream::WriteRequestHeader(UvoRpcRequestHeader& header) {
  if (!m_attached) return RPC_ERR_NOT_INITIALIZED;
  if (!m_message || m_size < kRequestHeaderSize) {
    m_broken = true;
    return RPC_ERR_ILLEGAL_VALUE;
  }
  header.flags = m_pointerIdMode ? kFlagPointerIds : 0;
  header.charset = static_cast<BYTE>(m_ownCharset);
  header.bodyLength = m_size;
  BYTE* p = m_message;
  p[0] = header.type;
  RpcStoreLe32(p + 1, 0);
  RpcStoreLe32(p + 5, header.flags);
  p[9] = header.charset;
  RpcStoreLe32(p + 10, static_cast<DWORD>(header.sequence));
  StoreLe16(p + 14, header.procedure);
  RpcStoreLe32(p + 16, header.bodyLength);
  m_lengthField = 16;
  // Zero-filled; a version of 32 characters or more fills the field without terminator.
  std::memset(p + 20, 0, kVersionFieldSize);
  std::memcpy(p + 20, header.version, strnlen(header.version, kVersionFieldSize));
  if (m_writePosition < kRequestHeaderSize) m_writePosition = kRequestHeaderSize;
  return RPC_OK;
}

int CRpcStream::WriteReplyHeader(UvoRpcReplyHeader& header) {
  if (!m_attached) return RPC_ERR_NOT_INITIALIZED;
  if (!m_message || m_size < kReplyHeaderSize) {
    m_broken = true;
    return RPC_ERR_ILLEGAL_VALUE;
  }
  header.flags = (header.flags & ~kFlagPointerIds) | (m_pointerIdMode ? kFlagPointerIds : 0);
  header.charset = static_cast<BYTE>(m_ownCharset);
  header.bodyLength = m_size;
  BYTE* p = m_message;
  RpcStoreLe32(p, static_cast<DWORD>(header.status));
  p[4] = 0;
  RpcStoreLe32(p + 5, header.flags);
  p[9] = header.charset;
  RpcStoreLe32(p + 10, header.bodyLength);
  m_lengthField = 10;
  RpcStoreLe32(p + 14, static_cast<DWORD>(header.serverFigure));
  if (m_writePosition < kReplyHeaderSize) m_writePosition = kReplyHeaderSize;
  return RPC_OK;
}

int CRpcStream::ScrambleMessage(RpcSegment** chain, DWORD* totalLength) {
  if (!m_attached) return RPC_ERR_NOT_INITIALIZED;
  if (m_growing && !m_broken && !SettleGrownSize()) return RPC_ERR_NO_MEMORY;
  // A message whose writer ran out of room is incomplete and must never go out.
  if (m_broken || !m_chainHead || m_chainHead->length < kScrambleOffset) return RPC_ERR_ILLEGAL_VALUE;
  DWORD total = 0;
  if (!RpcChainLength(m_chainHead, &total)) return RPC_ERR_ILLEGAL_VALUE;
  if (m_toSeal) {
    std::memset(m_message + m_writePosition, 0, m_size - m_writePosition);
    m_toSeal = false;
    // The main part may be scrambled in part already (ScrambleWritten).
    m_scrambler.Scramble(m_message + m_scrambled, m_size - m_scrambled);
    for (RpcSegment* s = m_chainHead->next; s; s = s->next) m_scrambler.Scramble(s->bytes, s->length);
    m_scrambler = CRpcScrambler();
    m_scrambled = 0;
  } else {
    RpcScrambleChain(m_chainHead);
  }
  if (chain) *chain = m_chainHead;
  if (totalLength) *totalLength = total;
  return RPC_OK;
}

int CRpcStream::AttachReply(BYTE* reply, DWORD length) {
  if (const int status = Reset()) return status;
  if (!reply) return RPC_ERR_ILLEGAL_VALUE;
  RpcOpenReply(reply, length);
  m_message = reply;
  m_size = length;
  return RPC_OK;
}

int CRpcStream::ReadReplyFields(UvoRpcReplyHeader& header) {
  DWORD raw = 0;
  if (const int status = GetBytes(&raw, 4)) return status;
  header.status = static_cast<LONG>(raw);
  if (header.status != 0) {
    // The smallest int has no negation; report it as an invalid return code.
    if (header.status == INT_MIN) return -RPC_ERR_RETURN_CODE;
    return -header.status;
  }
  if (const int status = GetBytes(nullptr, 1)) return status;
  if (const int status = GetFlags(&header.flags)) return status;
  if (const int status = GetByte(&header.charset)) return status;
  if (const int status = GetValue(&header.bodyLength)) return status;
  if (const int status = GetValue(&header.serverFigure)) return status;
  if (header.bodyLength > m_size) return RPC_ERR_PARSE;
  m_blobPosition = header.bodyLength;
  m_peerCharset = header.charset;
  return RPC_OK;
}

int CRpcStream::ReadReplyHeader(UvoRpcReplyHeader& header) {
  if (!m_attached) return RPC_ERR_NOT_INITIALIZED;
  return ReadReplyFields(header);
}

int CRpcStream::AttachRequest(BYTE* request, DWORD length) {
  if (const int status = Reset()) return status;
  if (const int status = RpcOpenRequest(request, length)) return status;
  m_message = request;
  m_size = length;
  return RPC_OK;
}

int CRpcStream::ReadRequestHeader(UvoRpcRequestHeader& header) {
  if (!m_attached) return RPC_ERR_NOT_INITIALIZED;
  if (Remaining() < kRequestHeaderSize) return RPC_ERR_PARSE;
  const BYTE* p = m_message + m_readPosition;
  header.type = p[0];
  header.checksum = 0;
  header.flags = RpcLoadLe32(p + 5);
  header.charset = p[9];
  header.sequence = static_cast<LONG>(RpcLoadLe32(p + 10));
  header.procedure = LoadLe16(p + 14);
  header.bodyLength = RpcLoadLe32(p + 16);
  std::memcpy(header.version, p + 20, kVersionFieldSize);
  if (header.bodyLength > m_size) return RPC_ERR_PARSE;
  m_readPosition += kRequestHeaderSize;
  // Requests are always little-endian; only the pointer-id bit means something.
  m_pointerIdDecoding = (header.flags & kFlagPointerIds) != 0;
  m_swap = false;
  m_blobPosition = header.bodyLength;
  m_peerCharset = header.charset;
  return RPC_OK;
}
