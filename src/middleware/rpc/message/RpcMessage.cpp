#include "middleware/rpc/message/RpcMessage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "middleware/rpc/message/RpcStatus.h"

using namespace zav::rpc;

namespace {

// The shift of the n-th scrambled byte is key[n % 203] + addend(n). The addend
// climbs from its start value until it would pass the bound, then restarts at 0
// and repeats from there. So the shifts are a lead-in (the addend's first climb)
// followed by a cycle as long as the least common multiple of the key length and
// the addend's period; one table of both replaces the byte-by-byte stepping.
struct ScrambleShape {
  std::uint32_t leadIn;
  std::uint32_t cycle;
};

constexpr std::uint32_t NextAddend(std::uint32_t addend) {
  const std::uint32_t grown = addend + kScrambleAddendStep;
  return grown > kScrambleAddendBound ? 0 : grown;
}

constexpr ScrambleShape ShapeOfShifts() {
  std::uint32_t leadIn = 0;
  for (std::uint32_t a = kScrambleAddendStart; a != 0; a = NextAddend(a)) ++leadIn;
  std::uint32_t addendPeriod = 0;
  std::uint32_t a = 0;
  do {
    a = NextAddend(a);
    ++addendPeriod;
  } while (a != 0);
  const auto keyLength = static_cast<std::uint32_t>(kScrambleKey.size());
  std::uint32_t x = keyLength, y = addendPeriod;
  while (y) {
    const std::uint32_t r = x % y;
    x = y;
    y = r;
  }
  return {leadIn, keyLength / x * addendPeriod};
}

constexpr ScrambleShape kShape = ShapeOfShifts();
constexpr std::size_t kShiftTableSize = std::size_t(kShape.leadIn) + kShape.cycle;

constexpr std::array<BYTE, kShiftTableSize> MakeShiftTable() {
  std::array<BYTE, kShiftTableSize> table{};
  std::uint32_t addend = kScrambleAddendStart;
  for (std::size_t n = 0; n < kShiftTableSize; ++n) {
    table[n] = static_cast<BYTE>(static_cast<BYTE>(kScrambleKey[n % kScrambleKey.size()]) + addend);
    addend = NextAddend(addend);
  }
  return table;
}

constexpr std::array<BYTE, kShiftTableSize> kShifts = MakeShiftTable();

// Where in the table the shift of the n-th scrambled byte stands.
std::size_t ShiftIndex(std::uint64_t n) {
  if (n < kShape.leadIn) return static_cast<std::size_t>(n);
  return kShape.leadIn + static_cast<std::size_t>((n - kShape.leadIn) % kShape.cycle);
}

// Sixty-four bytes at a time (byte lanes wrap modulo 256 as the single bytes do),
// whatever the optimiser's vectorising level; the bytes before and behind them
// in steps of 32, 16, 8, 4, 2 and 1. Where the processor has AVX-512 for byte
// lanes a clone of the loop adds a whole lane vector in one step, one with AVX2
// in two.
// (A vector size taken from a template argument is dropped by GCC: one type a width.)
template <std::size_t kWidth>
struct LanesOf;
template <>
struct LanesOf<64> {
  using Type = BYTE __attribute__((vector_size(64)));
};
template <>
struct LanesOf<32> {
  using Type = BYTE __attribute__((vector_size(32)));
};
template <>
struct LanesOf<16> {
  using Type = BYTE __attribute__((vector_size(16)));
};
template <>
struct LanesOf<8> {
  using Type = BYTE __attribute__((vector_size(8)));
};
template <>
struct LanesOf<4> {
  using Type = BYTE __attribute__((vector_size(4)));
};
template <>
struct LanesOf<2> {
  using Type = BYTE __attribute__((vector_size(2)));
};
template <std::size_t kWidth>
using Lanes = typename LanesOf<kWidth>::Type;

template <bool Forward, std::size_t kWidth>
[[gnu::always_inline]] inline void ApplyShiftsAt(BYTE* bytes, const BYTE* shifts) {
  if constexpr (kWidth == 1) {
    *bytes = static_cast<BYTE>(Forward ? *bytes + *shifts : *bytes - *shifts);
  } else {
    Lanes<kWidth> value, shift;
    std::memcpy(&value, bytes, sizeof value);
    std::memcpy(&shift, shifts, sizeof shift);
    value = Forward ? value + shift : value - shift;
    std::memcpy(bytes, &value, sizeof value);
  }
}

// The first n bytes (n below 64), widest steps first.
template <bool Forward>
[[gnu::always_inline]] inline void ApplyShiftsToFew(BYTE* bytes, const BYTE* shifts, std::size_t n) {
  std::size_t i = 0;
  if (n & 32) ApplyShiftsAt<Forward, 32>(bytes + i, shifts + i), i += 32;
  if (n & 16) ApplyShiftsAt<Forward, 16>(bytes + i, shifts + i), i += 16;
  if (n & 8) ApplyShiftsAt<Forward, 8>(bytes + i, shifts + i), i += 8;
  if (n & 4) ApplyShiftsAt<Forward, 4>(bytes + i, shifts + i), i += 4;
  if (n & 2) ApplyShiftsAt<Forward, 2>(bytes + i, shifts + i), i += 2;
  if (n & 1) ApplyShiftsAt<Forward, 1>(bytes + i, shifts + i);
}

// In line into each clone below, so that the clone's instruction set applies.
template <bool Forward>
[[gnu::always_inline]] inline void ApplyShiftsTo(BYTE* bytes, const BYTE* shifts, std::size_t n) {
  constexpr std::size_t kLane = 64;
  std::size_t i = 0;
  // Up to a 64-byte boundary first: a vector store across a cache line's end
  // costs about two, and the additions cannot overlap.
  if (n >= 2 * kLane) {
    i = (kLane - reinterpret_cast<std::uintptr_t>(bytes) % kLane) % kLane;
    ApplyShiftsToFew<Forward>(bytes, shifts, i);
  }
  // Eight vectors a step: the loop's own counting and branching would otherwise
  // cost a good part of the additions.
  constexpr std::size_t kStep = 8 * kLane;
  for (; i + kStep <= n; i += kStep) {
#pragma GCC unroll 8
    for (std::size_t lane = 0; lane < kStep; lane += kLane) ApplyShiftsAt<Forward, kLane>(bytes + i + lane, shifts + i + lane);
  }
  for (; i + kLane <= n; i += kLane) ApplyShiftsAt<Forward, kLane>(bytes + i, shifts + i);
  ApplyShiftsToFew<Forward>(bytes + i, shifts + i, n - i);
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ZAV_SCRAMBLE_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define ZAV_SCRAMBLE_CLONES
#endif

ZAV_SCRAMBLE_CLONES void AddShifts(BYTE* bytes, const BYTE* shifts, std::size_t n) {
  ApplyShiftsTo<true>(bytes, shifts, n);
}
ZAV_SCRAMBLE_CLONES void SubtractShifts(BYTE* bytes, const BYTE* shifts, std::size_t n) {
  ApplyShiftsTo<false>(bytes, shifts, n);
}

} // namespace

void CRpcScrambler::Run(BYTE* bytes, DWORD length, bool forward) {
  std::size_t done = 0;
  if (m_position < kScrambleOffset) {
    done = static_cast<std::size_t>(std::min<std::uint64_t>(length, kScrambleOffset - m_position));
    m_position += done;
  }
  while (done < length) {
    const std::size_t at = ShiftIndex(m_position - kScrambleOffset);
    const std::size_t run = std::min<std::size_t>(length - done, kShiftTableSize - at);
    if (forward)
      AddShifts(bytes + done, kShifts.data() + at, run);
    else
      SubtractShifts(bytes + done, kShifts.data() + at, run);
    done += run;
    m_position += run;
  }
}

void CRpcChecksum::Add(const BYTE* bytes, DWORD length) {
  DWORD i = 0;
  // The header's first bytes are left out; the rest is summed without asking
  // the position of every byte.
  for (; i < length && m_position < kScrambleOffset; ++i) ++m_position;
  std::uint32_t value = m_value;
  m_position += length - i;
  for (; i < length; ++i) value = ChecksumStep(value, bytes[i]);
  m_value = value;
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
