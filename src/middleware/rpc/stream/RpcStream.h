#pragma once
// CRpcStream: the encoding and decoding stream of one RPC call.
//
// Writing: BeginMessage takes the main part (exact size from the size pass) from the
// pool; the header and the arguments are written at the write position; blob bytes are
// linked as further segments behind the main part. Every write checks the room left:
// a write that would run past the main part writes nothing, returns 18 and marks the
// message as broken, so that ScrambleMessage refuses to deliver it.
//
// Reading: AttachReply (or AttachRequest on the server) makes the received bytes the
// read buffer; every read is bounded by the bytes received and answers 33 when the
// message ends too early or does not hold what it announces.
//
// Decoded UTF-16 text always lives in 2-byte aligned pool memory (the characters of a
// wire string start at an odd offset, so they are never handed out in place). 8-bit
// texts and blobs point into the received message unless converted or heap-copied.
//
// One stream belongs to one client and one thread at a time.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <bit>
#include <memory>
#include <type_traits>

#include "middleware/rpc/message/RpcMessage.h"
#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/rpc/stream/RpcCharset.h"
#include "middleware/rpc/stream/RpcCopyText.h"
#include "middleware/rpc/stream/RpcTextLengths.h"
#include "platform/WinTypes.h"
#include "utility/MemPool.h"

// Options handed over when a stream is attached. Every client of this system uses
// {31, off, off, off}.
struct RpcStreamOptions {
  LONG charset = RPC_CHARSET_UTF16; // own character set: strings are handed in and out in it
  BOOL blobsAsHex = FALSE;          // callers hand blobs as hex text and receive them so
  BOOL heapCopies = FALSE;          // decoded strings, blobs and objects go to the heap
  BOOL pointerIds = FALSE;          // list links of requests are written as 32-bit ids
};

// A blob as held in a wire record. In hex mode bytes points to 2 * length hex digits.
struct RpcBlob {
  DWORD length;
  BYTE* bytes;
};

// Memory of the caller's that a growing message is written into instead of the
// pool's: a server's reply goes out from where it was written.
class IRpcGrowMemory {
 public:
  // Room for `size` bytes, 8-aligned, holding what the room given before held
  // (as realloc keeps it); null when there is none.
  virtual BYTE* Resize(std::size_t size) = 0;

 protected:
  ~IRpcGrowMemory() = default;
};

// Frees memory handed out in heap-copy mode (strings, blobs, objects).
void RpcHeapFree(void* memory);

class CRpcStream {
 public:
  static constexpr DWORD kPointerBuckets = 99991;
  // Reply side: how much longer than twice the average an id's bucket chain may
  // grow before the reply counts as malformed (33).
  static constexpr DWORD kMaxIdChainSurplus = 32;
  // Count byte of a wire string that announces a 32-bit count behind it.
  static constexpr std::uint32_t kLongCount = 0xFF;

  CRpcStream();
  ~CRpcStream();
  CRpcStream(const CRpcStream&) = delete;
  CRpcStream& operator=(const CRpcStream&) = delete;

  // --- life cycle -------------------------------------------------------------------
  // 0 (also when already attached; nothing changes then), 18 null pool, 7 unsupported
  // own character set, 15 no memory for the pointer table.
  int Attach(CMemPool* pool, const RpcStreamOptions& options);
  // 13 when not attached. Empties chain, positions, pointer table; peer set = own.
  int Reset();
  // Takes the zeroed, 8-aligned main part of `size` bytes and makes it the first
  // segment. Settles pointer-id mode for this message (see PointerId). 13, 15.
  int BeginMessage(DWORD size);
  // As BeginMessage, for a message that goes out through ScrambleMessage: the main
  // part is not zeroed first. Writers fill it in order from the start, so only the
  // bytes behind the write position can be left unwritten, and ScrambleMessage
  // zeroes those; the bytes sent are those of BeginMessage. Message() holds
  // undefined bytes there until then.
  int BeginMessageToSeal(DWORD size);
  // As BeginMessageToSeal, in the caller's memory of `size` bytes (8-aligned)
  // instead of the pool's: a server writes its reply where it is sent from.
  // 13, 18 (null memory).
  int BeginMessageToSealAt(BYTE* memory, DWORD size);
  // As BeginMessageToSeal, for a message written without a size pass first: the
  // main part starts with room for `reserve` bytes, or for what the stream's last
  // such message took when that was more, and moves to more memory whenever a
  // writer needs room it lacks. ScrambleMessage settles its size at the write
  // position (plus the main-part share of the blob fields) and writes that size
  // into the header. Only where CanGrowMessages(). 13, 15, 18.
  int BeginMessageToGrow(DWORD reserve);
  // As BeginMessageToGrow, the main part in `memory`, resized as it grows.
  int BeginMessageToGrowAt(IRpcGrowMemory& memory, DWORD reserve);
  // The encoder writes messages of own UTF-16 texts without pointer ids in one
  // pass: nothing in them depends on a count made before the first byte.
  bool CanGrowMessages() const { return m_attached && m_ownCharset == RPC_CHARSET_UTF16 && !m_pointerIdOption; }
  bool Growing() const { return m_growing; }
  // A growing message: room for n bytes at the write position, the main part moved
  // (with what it holds) when it has less. False, and the message broken, when the
  // memory or 32 bits do not suffice; also for a message that does not grow.
  bool GrowRoom(DWORD n) { return Reserve(n); }
  // For a message begun with BeginMessageToSeal: scrambles the main part up to the
  // write position now, while those bytes are still in the cache; ScrambleMessage
  // goes on from there. Nothing before the write position changes afterwards.
  // Does nothing for other messages.
  void ScrambleWritten() {
    if (!m_toSeal) return;
    m_scrambler.Scramble(m_message + m_scrambled, m_writePosition - m_scrambled);
    m_scrambled = m_writePosition;
  }
  // Links further bytes behind the chain (scrambled in place when sealed). 13, 15, 18.
  int AppendSegment(BYTE* bytes, DWORD length);

  // --- framing ----------------------------------------------------------------------
  static constexpr DWORD HeaderSize() { return zav::rpc::kRequestHeaderSize; }
  static constexpr DWORD ReplyHeaderSize() { return zav::rpc::kReplyHeaderSize; }
  // Writes the 52-byte request header at the start of the main part. Flags bit 0,
  // character set and body length come from the stream and are copied into the record.
  int WriteRequestHeader(UvoRpcRequestHeader& header);
  // Server side: writes the 18-byte reply header. Body length and character set come
  // from the stream and are copied into the record; flags bit 0 = pointer-id mode.
  int WriteReplyHeader(UvoRpcReplyHeader& header);
  // Delivers the chain and its total length and scrambles from offset 5.
  // 13 not attached, 18 no segment, first segment under 5 bytes, or a broken message.
  int ScrambleMessage(RpcSegment** chain, DWORD* totalLength);
  // Client side: resets the stream, takes the reply as read buffer and unscrambles it
  // from offset 5 when it has at least 5 bytes. 13, 18 when missing.
  int AttachReply(BYTE* reply, DWORD length);
  // 0, the server's status negated, or 33 (short header, body length beyond the data).
  int ReadReplyHeader(UvoRpcReplyHeader& header);
  // Server side: resets the stream, checks type and checksum and unscrambles
  // (RpcOpenRequest: 3, 18, 40).
  int AttachRequest(BYTE* request, DWORD length);
  // Server side: reads the 52-byte header; sets peer set, pointer-id decoding and the
  // blob position. 33 for a short header or a body length beyond the data.
  int ReadRequestHeader(UvoRpcRequestHeader& header);

  // --- size pass --------------------------------------------------------------------
  // Encoded size of a text in the own character set; 1 for null.
  DWORD StringSize(const void* text) const;
  DWORD StringSize(const char16_t* text) const { return StringSize(static_cast<const void*>(text)); }
  DWORD StringSize(const char* text) const { return StringSize(static_cast<const void*>(text)); }
  // Bytes of a non-null text of `units` code units on the wire (may exceed 32 bits):
  // count, characters and terminator, and for UTF-16 the pad byte.
  static constexpr std::uint64_t EncodedStringSize(std::uint64_t units, bool utf16) {
    const std::uint64_t n = units + 1;
    return (n < kLongCount ? 1 : 5) + (utf16 ? 2 * n + 1 : n);
  }
  // Every blob field counts 8 bytes in the main part, though only its length is written.
  static constexpr DWORD BlobSize(const RpcBlob* /*blob*/) { return 8; }

  // --- writing ----------------------------------------------------------------------
  // A text in the own character set (char16_t* for 31, char* otherwise); null allowed.
  int PutString(const void* text);
  int PutString(const char16_t* text) { return PutString(static_cast<const void*>(text)); }
  int PutString(const char* text) { return PutString(static_cast<const void*>(text)); }
  // Writes the length; links a pool copy of the bytes (or, in hex mode, the converted
  // bytes, to which the record is then pointed). 5 length without bytes, 15, 33 bad hex.
  int PutBlob(RpcBlob* blob);
  // 1 for any non-zero byte, else 0.
  int PutBool(BYTE value);
  // The writers and readers of fixed widths are inline: they run once per field.
  int PutBytes(const void* bytes, DWORD n) {
    if (n == 0) return RPC_OK;
    if (!bytes || !Reserve(n)) return RPC_ERR_ILLEGAL_VALUE;
    std::memcpy(m_message + m_writePosition, bytes, n);
    m_writePosition += n;
    return RPC_OK;
  }
  // A text of known length: its first `units` code units in the own character set,
  // then a terminator (the writer of callers that have measured the text already).
  // Inline: the encoder writes every text through it.
  int PutStringOfLength(const void* text, std::size_t units) {
    if (!text) return PutValue<BYTE>(0);
    const bool utf16 = m_ownCharset == RPC_CHARSET_UTF16;
    const std::uint64_t size = EncodedStringSize(units, utf16);
    if (size > 0xFFFFFFFFu || !Reserve(static_cast<DWORD>(size))) {
      m_broken = true;
      return RPC_ERR_ILLEGAL_VALUE;
    }
    m_writePosition = static_cast<DWORD>(WriteText(m_message + m_writePosition, text, units, utf16) - m_message);
    return RPC_OK;
  }
  // Texts up to this many bytes are copied inline; memcpy is quicker for longer ones.
  static constexpr std::size_t kShortTextBytes = 256;
  // A grown main part keeps this much room beyond what was asked for: a text's
  // copy into it runs ahead of the text's end by whole vector widths.
  static constexpr DWORD kGrowAhead = 64;
  // Lays out a non-null text of `units` code units at p, which has room for
  // EncodedStringSize(units, utf16) bytes of an 8-aligned main part; returns the
  // end. The terminator is written, not copied: the text may go on behind `units`.
  [[gnu::always_inline]] static BYTE* WriteText(BYTE* p, const void* text, std::size_t units, bool utf16) {
    const std::uint64_t n = std::uint64_t(units) + 1;
    if (n < kLongCount) {
      *p++ = static_cast<BYTE>(n);
    } else {
      *p++ = static_cast<BYTE>(kLongCount);
      RpcStoreLe32(p, static_cast<DWORD>(n));
      p += 4;
    }
    const std::size_t textBytes = utf16 ? 2 * units : units;
    // UTF-16 characters start at an odd offset: one pad byte before or after them.
    // The main part is 8-aligned, so the parity of the address is that of the offset.
    const bool padFirst = utf16 && (reinterpret_cast<std::uintptr_t>(p) % 2) == 0;
    if (padFirst) *p++ = 0;
    if (textBytes <= kShortTextBytes)
      RpcCopyShortText(p, text, textBytes);
    else
      std::memcpy(p, text, textBytes);
    p += textBytes;
    *p++ = 0;
    if (utf16) {
      *p++ = 0;
      if (!padFirst) *p++ = 0;
    }
    return p;
  }
  // Room for n bytes at the write position, taken; the caller fills all of them.
  // Null, and the message broken, when they do not fit.
  BYTE* Claim(DWORD n) {
    if (!Reserve(n)) return nullptr;
    BYTE* p = m_message + m_writePosition;
    m_writePosition += n;
    return p;
  }
  // A fixed-width value, little-endian in its natural width.
  template <typename T>
  int PutValue(T value) {
    static_assert((std::is_arithmetic_v<T> || std::is_enum_v<T>) && !std::is_same_v<T, bool>,
                  "booleans go through PutBool");
    static_assert(std::endian::native == std::endian::little, "wire values are little-endian");
    return PutBytes(&value, sizeof(T));
  }

  // --- reading ----------------------------------------------------------------------
  int GetBytes(void* destination, DWORD n) {
    if (n == 0) return RPC_OK;
    if (n > Remaining()) return RPC_ERR_PARSE;
    if (destination) std::memcpy(destination, m_message + m_readPosition, n);
    m_readPosition += n;
    return RPC_OK;
  }
  int GetByte(BYTE* destination) { return GetValue(destination); }
  // Reads a 32-bit flags word: bit 0 pointer-id decoding, bit 1 swap.
  int GetFlags(DWORD* destination);
  int GetBool(BYTE* destination);
  template <typename T>
  int GetValue(T* destination) {
    static_assert((std::is_arithmetic_v<T> || std::is_enum_v<T>) && !std::is_same_v<T, bool>,
                  "booleans go through GetBool: any byte may arrive");
    if (sizeof(T) > Remaining()) return RPC_ERR_PARSE;
    if (destination) std::memcpy(destination, m_message + m_readPosition, sizeof(T));
    m_readPosition += sizeof(T);
    return RPC_OK;
  }
  // A text in the own character set (converted from the peer's when they differ);
  // null for a null string. 33 short message, 7/15/34/35 from the conversion.
  int GetString(void** text);
  int GetString(char16_t** text) { return GetStringAs(text); }
  int GetString(char** text) { return GetStringAs(text); }
  // Length from the main part, bytes from the blob area. 33 when they are not there.
  int GetBlob(RpcBlob* blob);
  // Memory for a decoded record: heap in heap-copy mode, else pool. Null on failure.
  void* AllocObject(std::size_t size, DWORD alignment) {
    if (!m_heapCopies && m_pool && size) return m_pool->Alloc(size, alignment ? alignment : 1);
    return AllocCopyMemory(size, alignment);
  }

  // --- pointer identity -------------------------------------------------------------
  // Request side: 43 and id 0 for null; 43 and the known id for a repeat (marks repeat
  // seen); 0 and a new id for a new record; 15 when no entry can be allocated.
  int PointerId(const void* object, DWORD* id);
  // Reply side: 43 and null for id 0; 43 and the record for a known id; 0 and a new,
  // registered, uninitialised record for a new id; 15 on allocation failure. A known id
  // asked for with another size or type tag is a malformed reply: 33.
  int ObjectForId(DWORD id, std::size_t size, DWORD alignment, void** object, DWORD typeTag = 0);
  // Bucket choice of the table: from the first four bytes of a record (request side;
  // the record must have at least four bytes) and from an id (reply side).
  static DWORD RecordBucket(const void* object);
  static DWORD IdBucket(DWORD id) { return id % kPointerBuckets; }

  // --- state for the generated code and the client ----------------------------------
  bool IsAttached() const { return m_attached; }
  bool Swap() const { return m_swap; }
  bool BlobsAsHex() const { return m_blobsAsHex; }
  bool HeapCopies() const { return m_heapCopies; }
  bool PointerIdMode() const { return m_pointerIdMode; }
  bool PointerIdDecoding() const { return m_pointerIdDecoding; }
  bool RepeatSeen() const { return m_repeatSeen; }
  LONG OwnCharset() const { return m_ownCharset; }
  LONG PeerCharset() const { return m_peerCharset; }
  CMemPool* Pool() const { return m_pool; }
  // Writing: start of the main part; reading: start of the received message.
  BYTE* Message() const { return m_message; }
  // Writing: main part size; reading: bytes received.
  DWORD Size() const { return m_size; }
  DWORD WritePosition() const { return m_writePosition; }
  DWORD ReadPosition() const { return m_readPosition; }
  DWORD BlobPosition() const { return m_blobPosition; }
  // Bytes left to read from the read position to the end of the received message.
  DWORD Remaining() const { return m_readPosition < m_size ? m_size - m_readPosition : 0; }
  const RpcSegment* Chain() const { return m_chainHead; }
  // The text lengths of this message's size pass, for its write pass.
  CRpcTextLengths& TextLengths() { return m_textLengths; }

 private:
  struct PointerEntry;

  template <typename Char>
  int GetStringAs(Char** text) {
    void* raw = nullptr;
    const int status = GetString(&raw);
    *text = static_cast<Char*>(raw);
    return status;
  }

  // Room check for writers; a write that does not fit breaks the message.
  bool Reserve(DWORD n) {
    if (!m_message || std::uint64_t(m_writePosition) + n > m_size) return m_growing ? Grow(n) : Break();
    return true;
  }
  bool Break() {
    m_broken = true;
    return false;
  }
  bool Grow(DWORD n);
  int StartGrowing(IRpcGrowMemory* memory, DWORD reserve);
  // The size of a grown message and its header's body length, at the end of writing.
  bool SettleGrownSize();
  int LinkSegment(BYTE* bytes, DWORD length);
  int StartMessage(DWORD size, bool zeroed, BYTE* given = nullptr);
  void ClearPointerTable();
  int AddPointerEntry(DWORD bucket, DWORD id, void* object, std::size_t size, DWORD typeTag);
  void* AllocCopyMemory(std::size_t size, DWORD alignment);
  int ReadCount(std::uint32_t* count);
  int ReadReplyFields(UvoRpcReplyHeader& header);

  bool m_swap = false;
  bool m_attached = false;
  bool m_blobsAsHex = false;
  bool m_heapCopies = false;
  bool m_pointerIdOption = false;
  bool m_pointerIdMode = false;
  bool m_pointerIdDecoding = false;
  bool m_repeatSeen = false;
  bool m_toSeal = false;  // the main part behind the write position awaits zeroing
  bool m_growing = false;     // the main part grows as it is written (BeginMessageToGrow)
  DWORD m_growShare = 0;      // main-part bytes of the blob fields beyond their lengths
  DWORD m_growHint = 0;       // what the last grown message took
  IRpcGrowMemory* m_growMemory = nullptr;  // the caller's, for BeginMessageToGrowAt
  DWORD m_lengthField = 0;    // where the header's body length stands, 0 for no header
  CRpcScrambler m_scrambler;     // where ScrambleWritten stopped, for ScrambleMessage
  DWORD m_scrambled = 0;         // bytes of the main part scrambled so far
  bool m_broken = false;      // a write ran out of room: the message must not be sent
  bool m_tableUsed = false;   // the pointer table may hold entries
  DWORD m_tableEntries = 0;   // entries since the table was last emptied
  LONG m_ownCharset = RPC_CHARSET_UTF16;
  LONG m_peerCharset = RPC_CHARSET_UTF16;
  CMemPool* m_pool = nullptr;
  BYTE* m_message = nullptr;
  DWORD m_size = 0;
  DWORD m_writePosition = 0;
  DWORD m_readPosition = 0;
  DWORD m_blobPosition = 0;
  std::uint64_t m_chainLength = 0;
  RpcSegment* m_chainHead = nullptr;
  RpcSegment* m_chainTail = nullptr;
  DWORD m_nextPointerId = 1;
  std::unique_ptr<PointerEntry*[]> m_buckets;
  CRpcTextLengths m_textLengths;
};
