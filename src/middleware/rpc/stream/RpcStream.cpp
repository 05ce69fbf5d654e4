/*
 * Keeps the state of one call's message: it attaches the stream to a pool, starts a message,
 * enlarges its main part and links the segments that make up the chain. Attach must succeed first;
 * after that a Begin call allocates or accepts the main part and links it as the chain's first
 * segment, and the writers fill it from the front. When a growing message lacks room, Grow moves
 * the main part and corrects that first segment, and SettleGrownSize cuts it to its final size. A
 * failed room check sets m_broken, which stays set until the next message or Reset.
 */
#include "middleware/rpc/stream/RpcStream.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

#include "utility/MemPool.h"

// std::free takes blocks from both malloc and aligned_alloc, the two sources AllocCopyMemory uses
// in heap mode. Memory from the pool must not come here.
void RpcHeapFree(void* memory) { std::free(memory); }

CRpcStream::CRpcStream() = default;
CRpcStream::~CRpcStream() = default;

int CRpcStream::Attach(CMemPool* pool, const RpcStreamOptions& options) {
  if (m_attached) return RPC_OK;
  if (!pool) return RPC_ERR_ILLEGAL_VALUE;
  if (options.charset < 0) return RPC_ERR_CHARSET;
  if (const int status = RpcCheckCharset(static_cast<unsigned>(options.charset))) return status;
  // The pointer table is made at its first entry: most calls never use it,
  // and zeroing it took longer than the rest of a small call.
  m_attached = true;
  m_pool = pool;
  m_ownCharset = options.charset;
  m_blobsAsHex = options.blobsAsHex != 0;
  m_heapCopies = options.heapCopies != 0;
  m_pointerIdOption = options.pointerIds != 0;
  m_tableUsed = false;
  // Reset refuses an unattached stream and copies the own character set and the pointer-id option,
  // so all three are set before it runs.
  return Reset();
}

// The pool, the options and m_growHint survive, so the next growing message still starts with the
// size the last one took.
int CRpcStream::Reset() {
  if (!m_attached) return RPC_ERR_NOT_INITIALIZED;
  m_chainHead = m_chainTail = nullptr;
  m_chainLength = 0;
  m_message = nullptr;
  m_size = 0;
  m_writePosition = m_readPosition = m_blobPosition = 0;
  m_swap = false;
  m_repeatSeen = false;
  m_broken = false;
  m_toSeal = false;
  m_growing = false;
  m_growMemory = nullptr;
  m_growShare = 0;
  m_lengthField = 0;
  m_scrambler = CRpcScrambler();
  m_scrambled = 0;
  m_pointerIdDecoding = false;
  // Every message is sized with ids again when the option asks for them.
  m_pointerIdMode = m_pointerIdOption;
  m_nextPointerId = 1;
  m_peerCharset = m_ownCharset;
  ClearPointerTable();
  m_textLengths.Reset();
  return RPC_OK;
}

int CRpcStream::BeginMessage(DWORD size) { return StartMessage(size, true); }

int CRpcStream::BeginMessageToSeal(DWORD size) { return StartMessage(size, false); }

int CRpcStream::BeginMessageToSealAt(BYTE* memory, DWORD size) {
  if (!memory) return RPC_ERR_ILLEGAL_VALUE;
  return StartMessage(size, false, memory);
}

int CRpcStream::BeginMessageToGrow(DWORD reserve) { return StartGrowing(nullptr, reserve); }

int CRpcStream::BeginMessageToGrowAt(IRpcGrowMemory& memory, DWORD reserve) { return StartGrowing(&memory, reserve); }

int CRpcStream::StartGrowing(IRpcGrowMemory* memory, DWORD reserve) {
  if (!m_attached) return RPC_ERR_NOT_INITIALIZED;
  if (!CanGrowMessages()) return RPC_ERR_ILLEGAL_VALUE;
  // Room for the last message's size as well, so that a run of like messages
  // moves none of them; a little more for the texts' copies running ahead.
  const std::uint64_t room = (std::max<std::uint64_t>({reserve, m_growHint, 8}) + kGrowAhead + 7) & ~std::uint64_t(7);
  // Checked in 64 bits before the cast below. A reserve of 100 without a larger hint gives 100 +
  // 64, rounded up to 168.
  if (room > std::numeric_limits<DWORD>::max()) return RPC_ERR_ILLEGAL_VALUE;
  BYTE* given = nullptr;
  if (memory && !(given = memory->Resize(static_cast<std::size_t>(room)))) return RPC_ERR_NO_MEMORY;
  if (const int status = StartMessage(static_cast<DWORD>(room), false, given)) return status;
  // Set only now because StartMessage clears both growth fields.
  m_growing = true;
  m_growMemory = memory;
  return RPC_OK;
}

// Reserve calls this when the write does not fit, so needed exceeds m_size and the new room is
// always larger. Doubling keeps moves rare: with 168 bytes, 160 of them written, a write of 20
// needs 180 and gets 336.
bool CRpcStream::Grow(DWORD n) {
  const std::uint64_t needed = std::uint64_t(m_writePosition) + n;
  const std::uint64_t limit = std::numeric_limits<DWORD>::max() & ~DWORD(7);
  if (needed > limit) return Break();
  const std::uint64_t room =
      std::min(limit, (std::max(needed + kGrowAhead, 2 * std::uint64_t(m_size)) + 7) & ~std::uint64_t(7));
  BYTE* bigger = nullptr;
  if (m_growMemory) {
    // The caller's memory keeps what it held, often without moving.
    if (!(bigger = m_growMemory->Resize(static_cast<std::size_t>(room)))) return Break();
  } else {
    if (!(bigger = static_cast<BYTE*>(m_pool->Alloc(static_cast<std::size_t>(room), 8)))) return Break();
    std::memcpy(bigger, m_message, m_writePosition);
  }
  // The first segment still describes the old memory; it and the chain's total must follow the
  // move. Segments linked behind it stay as they are.
  m_chainLength += room - m_size;
  m_chainHead->bytes = bigger;
  m_chainHead->length = static_cast<DWORD>(room);
  m_message = bigger;
  m_size = static_cast<DWORD>(room);
  return true;
}

bool CRpcStream::SettleGrownSize() {
  if (!Reserve(m_growShare)) return false;
  const DWORD size = m_writePosition + m_growShare;
  // Takes the unused room out of the total. With 336 bytes of room, 200 written and a share of 4,
  // the part ends at 204 and the total drops by 132.
  m_chainLength -= m_size - size;
  m_chainHead->length = size;
  m_size = size;
  m_growing = false;
  m_growHint = size;
  if (m_lengthField) {
    RpcStoreLe32(m_message + m_lengthField, size);
    // The header may have been scrambled with the main part's first block already.
    if (m_scrambled > m_lengthField)
      CRpcScrambler(m_lengthField).Scramble(m_message + m_lengthField, std::min<DWORD>(4, m_scrambled - m_lengthField));
  }
  return true;
}

int CRpcStream::StartMessage(DWORD size, bool zeroed, BYTE* given) {
  if (!m_attached) return RPC_ERR_NOT_INITIALIZED;
  if (size == 0) return RPC_ERR_ILLEGAL_VALUE;
  m_chainHead = m_chainTail = nullptr;
  m_chainLength = 0;
  m_message = nullptr;
  m_size = 0;
  m_writePosition = m_readPosition = 0;
  m_broken = false;
  m_toSeal = false;
  m_growing = false;
  m_growMemory = nullptr;
  m_growShare = 0;
  m_lengthField = 0;
  m_scrambler = CRpcScrambler();
  m_scrambled = 0;
  auto* main = given ? given : static_cast<BYTE*>(zeroed ? m_pool->AllocZero(size, 8) : m_pool->Alloc(size, 8));
  if (!main) return RPC_ERR_NO_MEMORY;
  m_toSeal = !zeroed;
  m_message = main;
  m_size = size;
  m_textLengths.BeginMessage();
  if (m_repeatSeen) {
    // The encoding pass must hand out the ids of the size pass again, in order.
    ClearPointerTable();
    m_nextPointerId = 1;
  } else {
    // The size pass met no record twice, so ids would save nothing and this message is written
    // without them.
    m_pointerIdMode = false;
  }
  return LinkSegment(main, size);
}

int CRpcStream::AppendSegment(BYTE* bytes, DWORD length) {
  if (!m_attached) return RPC_ERR_NOT_INITIALIZED;
  if (!bytes && length) return RPC_ERR_ILLEGAL_VALUE;
  return LinkSegment(bytes, length);
}

int CRpcStream::LinkSegment(BYTE* bytes, DWORD length) {
  // The total is kept in 64 bits, so this sum cannot wrap before it is compared.
  if (m_chainLength + length > std::numeric_limits<DWORD>::max()) {
    m_broken = true;
    return RPC_ERR_ILLEGAL_VALUE;
  }
  auto* segment = static_cast<RpcSegment*>(m_pool->Alloc(sizeof(RpcSegment), 8));
  if (!segment) return RPC_ERR_NO_MEMORY;
  segment->next = nullptr;
  segment->bytes = bytes;
  segment->length = length;
  if (m_chainTail)
    m_chainTail->next = segment;
  else
    m_chainHead = segment;
  m_chainTail = segment;
  m_chainLength += length;
  return RPC_OK;
}


int CRpcStream::PutBool(BYTE value) {
  const BYTE normalised = value ? 1 : 0;
  return PutBytes(&normalised, 1);
}


// Both modes change only once the whole word has been read. A word of 3 turns on both.
int CRpcStream::GetFlags(DWORD* destination) {
  DWORD flags = 0;
  if (const int status = GetBytes(&flags, sizeof flags)) return status;
  m_pointerIdDecoding = (flags & zav::rpc::kFlagPointerIds) != 0;
  m_swap = (flags & zav::rpc::kFlagOppositeByteOrder) != 0;
  if (destination) *destination = flags;
  return RPC_OK;
}

int CRpcStream::GetBool(BYTE* destination) {
  BYTE value = 0;
  if (const int status = GetBytes(&value, 1)) return status;
  if (destination) *destination = value ? 1 : 0;
  return RPC_OK;
}

void* CRpcStream::AllocCopyMemory(std::size_t size, DWORD alignment) {
  if (size == 0) return nullptr;
  if (alignment == 0) alignment = 1;
  if (m_heapCopies) {
    if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
    // aligned_alloc wants a size that is a multiple of the alignment: 100 bytes at alignment 32
    // become 128.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    return std::aligned_alloc(alignment, rounded);
  }
  return m_pool ? m_pool->Alloc(size, alignment) : nullptr;
}
