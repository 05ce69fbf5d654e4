#pragma once
// Framing of RPC messages: the request and reply headers, the segment chain that makes
// up one message, scrambling of everything behind byte 5, and the request checksum.
// Both directions are here so that the client and the protocol's test server share it.
#include <cstdint>

#include "middleware/rpc/message/RpcProtocol.h"
#include "platform/WinTypes.h"

// The record the request header is written from (and read into, on the server side).
struct UvoRpcRequestHeader {
  BYTE type;          // message type, 1 = call
  BYTE charset;       // character set of every string in the message
  WORD procedure;     // place of the procedure in its interface, from 1
  DWORD bodyLength;   // main part length, header included; the blob area starts here
  LONG sequence;      // per client, 1 for the first call
  DWORD checksum;     // always 0 here; lives only in the sealed message
  DWORD flags;        // bit 0: pointer links are 32-bit ids
  char version[32];   // interface version, NUL-terminated when shorter than 32
};

// The record the reply header is read into (and written from, on the server side).
struct UvoRpcReplyHeader {
  LONG status;        // 0 success, else the server's status code
  DWORD bodyLength;   // main part length, header included
  BYTE charset;       // character set of the strings of the reply
  DWORD flags;        // bit 0: pointer ids, bit 1: opposite byte order of the values
  LONG serverFigure;  // added to the client's call statistics
};

// One piece of an outgoing message: the main part first, then one per blob.
// Sealing scrambles the bytes in place.
struct RpcSegment {
  RpcSegment* next;
  BYTE* bytes;
  DWORD length;
};

// Running state of the scrambling, so that a message can be fed in any number of
// pieces. Position 0 is the first byte of the message; bytes 0..4 pass untouched.
// The shift of a byte depends only on its offset, so it comes from a table of the
// shift sequence (see RpcMessage.cpp) rather than from stepping the key and addend.
class CRpcScrambler {
 public:
  CRpcScrambler() = default;
  // A scrambler that goes on at this offset of the message.
  explicit CRpcScrambler(std::uint64_t position) : m_position(position) {}
  void Scramble(BYTE* bytes, DWORD length) { Run(bytes, length, true); }
  void Unscramble(BYTE* bytes, DWORD length) { Run(bytes, length, false); }

 private:
  void Run(BYTE* bytes, DWORD length, bool forward);
  std::uint64_t m_position = 0; // offset in the message of the next byte
};

// Running checksum from offset 5 on, fed in pieces like the scrambler.
class CRpcChecksum {
 public:
  void Add(const BYTE* bytes, DWORD length);
  // The 31-bit result (top bit cleared).
  DWORD Value() const;

 private:
  std::uint64_t m_position = 0;
  std::uint32_t m_value = zav::rpc::kChecksumSeed;
};

// Sum of the segment lengths; false when it does not fit into 32 bits.
bool RpcChainLength(const RpcSegment* chain, DWORD* total);

// Checksum of a chain from offset 5; 0 when the first segment is shorter than 5 bytes.
DWORD RpcChecksum(const RpcSegment* chain);
// The same over one contiguous message.
DWORD RpcChecksumBytes(const BYTE* message, DWORD length);

// Scrambles (or unscrambles) a chain from offset 5, across segment borders.
void RpcScrambleChain(RpcSegment* chain);
void RpcUnscrambleChain(RpcSegment* chain);
// The same over one contiguous message; messages of fewer than 5 bytes stay as they are.
void RpcScrambleBytes(BYTE* message, DWORD length);
void RpcUnscrambleBytes(BYTE* message, DWORD length);

// Request sealing: scrambles from offset 5, then stores the checksum of the scrambled
// bytes little-endian at offset 1. 18 without a segment or with a first segment under
// 5 bytes (or a chain longer than 4 GiB).
int RpcSealRequest(RpcSegment* chain);
// Stores the checksum of an already scrambled chain at offset 1 (the client's second
// sealing step after CRpcStream::ScrambleMessage). 18 as for RpcSealRequest.
int RpcStoreChecksum(RpcSegment* chain);
// Reply sealing: scrambling only (a reply carries no checksum). 18 as above.
int RpcSealReply(RpcSegment* chain);

// Server side of a received request: 18 for a missing or under-5-byte message, 3 for a
// message type other than 1, 40 for a checksum that does not match; otherwise
// unscrambles in place and returns 0. (The server sends these codes in its reply.)
int RpcOpenRequest(BYTE* message, DWORD length);
// Client side of a received reply: 18 when missing; unscrambles from offset 5 when it
// has at least 5 bytes.
int RpcOpenReply(BYTE* message, DWORD length);

// Little-endian access to the header fields of a contiguous message.
inline DWORD RpcLoadLe32(const BYTE* p) {
  return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
}
inline void RpcStoreLe32(BYTE* p, DWORD v) {
  p[0] = BYTE(v);
  p[1] = BYTE(v >> 8);
  p[2] = BYTE(v >> 16);
  p[3] = BYTE(v >> 24);
}
