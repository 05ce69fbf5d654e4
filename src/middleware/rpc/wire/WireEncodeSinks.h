#pragma once
// The state of the encoder's two passes over a value (internal to the codec).
//
// The size pass adds up what the write pass will write and notes each text's
// length for it (CRpcTextLengths). The write pass fills the measured main part
// and refuses (15) anything that does not fit. Both ask the stream's pointer
// table in the same order, so that ids and sizes cannot drift apart.
//
// The per-type code (WireEncoder.cpp) keeps the write position in a local
// variable while it writes one record's fields and hands it back to the sink
// (`p`) before anything that reaches the sink or the stream again: byte stores
// may alias any member, so a position held in a member would be reloaded after
// every byte.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "middleware/rpc/stream/RpcStream.h"
#include "middleware/rpc/stream/RpcUtf.h"
#include "middleware/rpc/wire/WireText.h"
#include "middleware/rpc/wire/WireTextCopy.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The sinks are compiled once for any x86-64 and, in WireEncoderAvx2.cpp, once
// more for AVX2 (ZAV_ENCODE_AVX2). Each copy lives in a namespace of its own, so
// an out-of-line copy of an inline member compiled for AVX2 can never be the
// one the linker keeps for the rest of the program.
#if defined(ZAV_ENCODE_AVX2)
#define ZAV_ENCODE_ISA isa_avx2
#else
#define ZAV_ENCODE_ISA isa_baseline
#endif

// The AVX2 copy is compiled without GCC's vzeroupper before every call and
// return (-mno-vzeroupper): it clears the upper halves itself on its way into
// baseline code, at the top of the sink's out-of-line members that call into
// the stream and when its pass returns.
#if defined(ZAV_ENCODE_AVX2)
#define ZAV_TO_BASELINE() _mm256_zeroupper()
#else
#define ZAV_TO_BASELINE() ((void)0)
#endif

namespace zav::wire::encode {
inline namespace ZAV_ENCODE_ISA {

// Between list nodes the writers hand each block of this many bytes to the
// stream's scrambling while it is still in the cache.
inline constexpr std::ptrdiff_t kScrambleBlock = 32 * 1024;

// The encoder is compiled twice: once for the usual message of a client (UTF-16
// texts, presence bytes, our own byte order), where those choices are constants,
// and once for every other kind.
struct AnyMode {
  static constexpr bool kUsual = false;
};
struct UsualMode {
  static constexpr bool kUsual = true;
};

inline bool Utf16Own(const CRpcStream& stream) { return stream.OwnCharset() == RPC_CHARSET_UTF16; }

inline std::size_t MeasureText(const void* text, bool utf16) {
  return utf16 ? Utf16Length(static_cast<const char16_t*>(text)) : std::strlen(static_cast<const char*>(text));
}

// What the size pass keeps, whatever the mode.
class SizeSinkState {
 public:
  SizeSinkState(CRpcStream& stream, const CRpcTextLengths::Key& key)
      : m_stream(stream), m_lengths(stream.TextLengths()), m_ids(stream.PointerIdMode()), m_utf16(Utf16Own(stream)) {
    m_lengths.StartRecord(key);
  }
  ~SizeSinkState() { m_lengths.EndRecord(); }
  SizeSinkState(const SizeSinkState&) = delete;
  SizeSinkState& operator=(const SizeSinkState&) = delete;

  void Add(std::uint64_t bytes) { m_total += bytes; }
  // With pointer ids: asks the table as the writer will (the id's bytes are counted
  // with the record's fixed bytes). Sets *follows when the pointee is new.
  int IdMarker(const void* pointee, bool* follows);
  // Wraps at 32 bits as a DWORD sum would.
  DWORD Total() const { return static_cast<DWORD>(m_total); }

  // As CRpcStream::StringSize counts a text: a size too large for 32 bits saturates.
  template <bool kUtf16>
  [[gnu::always_inline]] std::uint64_t TextSize(const void* text) {
    if (!text) return 1;
    const std::size_t units = MeasureText(text, kUtf16);
    m_lengths.Note(units);
    const std::uint64_t size = CRpcStream::EncodedStringSize(units, kUtf16);
    return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : size;
  }
  // Rarer messages: one copy of the text code, out of line.
  std::uint64_t AnyTextSize(const void* text);

 protected:
  CRpcStream& m_stream;
  CRpcTextLengths& m_lengths;
  bool m_ids;
  bool m_utf16;
  std::uint64_t m_total = 0;
};

template <typename Mode>
class SizeSink : public SizeSinkState {
 public:
  using SizeSinkState::SizeSinkState;

  bool Ids() const {
    if constexpr (Mode::kUsual) return false;
    else return m_ids;
  }
  // Presence byte or pointer id.
  std::uint32_t MarkerBytes() const { return Ids() ? 4 : 1; }
  // The marker of a pointer field, a child chain or a link, its bytes counted with
  // the record's: sets *follows when the pointee's value is to follow.
  int Marker(const void* pointee, bool* follows) {
    if (Ids()) return IdMarker(pointee, follows);
    *follows = pointee != nullptr;
    return RPC_OK;
  }
  // The size pass has nothing to do between list nodes.
  int NodeDone() { return RPC_OK; }

  [[gnu::always_inline]] std::uint64_t Text(const void* text) {
    if constexpr (Mode::kUsual) return TextSize<true>(text);
    else return AnyTextSize(text);
  }
};

// What the write pass keeps, whatever the mode.
class WriteSinkState {
 public:
  WriteSinkState(CRpcStream& stream, bool oppositeByteOrder, const CRpcTextLengths::Key& key)
      : p(stream.Message() + stream.WritePosition()),
        end(stream.Message() + stream.Size()),
        m_stream(stream),
        m_lengths(stream.TextLengths().Take(key)),
        m_message(stream.Message()),
        m_scrambleMark(p),
        m_ids(stream.PointerIdMode()),
        m_utf16(Utf16Own(stream)),
        m_opposite(oppositeByteOrder) {}
  WriteSinkState(const WriteSinkState&) = delete;
  WriteSinkState& operator=(const WriteSinkState&) = delete;

  BYTE* p;          // the write position between records
  BYTE* const end;  // of the measured main part

  // Writes the length at p; the stream links the bytes behind the main part.
  int Blob(const RpcBlob* blob);
  // Hands the bytes written to the stream.
  int Flush();

  // A text at q (null: one zero byte); null when it does not fit. Its length comes
  // from the size pass of the same value where there was one.
  template <bool kUsual>
  [[gnu::always_inline]] BYTE* PutText(BYTE* q, BYTE* limit, const void* text) {
    if (!text) {
      if (q == limit) return nullptr;
      *q = 0;
      return q + 1;
    }
    const bool utf16 = kUsual || m_utf16;
    std::size_t units = 0;
    if (!m_lengths.Next(&units)) units = MeasureText(text, utf16);
    const std::uint64_t size = CRpcStream::EncodedStringSize(units, utf16);
    if (static_cast<std::uint64_t>(limit - q) < size) return nullptr;
    if (!kUsual && m_opposite && utf16) return SwappedText(q, text, units);
    return CRpcStream::WriteText(q, text, units, utf16);
  }
  // Rarer messages: one copy of the text code, out of line.
  BYTE* AnyPutText(BYTE* q, BYTE* limit, const void* text);

 protected:
  BYTE* SwappedText(BYTE* q, const void* text, std::size_t units);
  int IdMarker(const void* pointee, bool* follows);
  int ScrambleBlock();

  CRpcStream& m_stream;
  CRpcTextLengths::Replay m_lengths;
  BYTE* m_message;
  BYTE* m_scrambleMark;  // the write position at the last ScrambleWritten
  bool m_ids;
  bool m_utf16;
  bool m_opposite;
};

template <typename Mode>
class WriteSink : public WriteSinkState {
 public:
  using WriteSinkState::WriteSinkState;

  bool Ids() const {
    if constexpr (Mode::kUsual) return false;
    else return m_ids;
  }
  // Numbers and characters in the peer's order, opposite to ours.
  bool Opposite() const {
    if constexpr (Mode::kUsual) return false;
    else return m_opposite;
  }

  // A fixed-width value at q, in the peer's order; null when it does not fit.
  template <typename T>
  static BYTE* Number(BYTE* q, BYTE* limit, T value, bool swap) {
    static_assert(std::is_arithmetic_v<T> && sizeof(T) <= 8);
    if (limit - q < static_cast<std::ptrdiff_t>(sizeof(T))) return nullptr;
    if constexpr (sizeof(T) == 1) {
      *q = static_cast<BYTE>(value);
    } else {
      using Bits = std::conditional_t<sizeof(T) == 2, std::uint16_t,
                                      std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>;
      Bits bits = std::bit_cast<Bits>(value);
      if (swap) bits = ByteSwap(bits);
      std::memcpy(q, &bits, sizeof bits);
    }
    return q + sizeof(T);
  }

  [[gnu::always_inline]] BYTE* Text(BYTE* q, BYTE* limit, const void* text) {
    if constexpr (Mode::kUsual) return PutText<true>(q, limit, text);
    else return AnyPutText(q, limit, text);
  }

  // Presence byte or pointer id of a pointer field, a child chain or a link at p.
  int Marker(const void* pointee, bool* follows) {
    if (!Ids()) {
      if (p == end) return RPC_ERR_NO_MEMORY;
      *p++ = pointee ? 1 : 0;
      *follows = pointee != nullptr;
      return RPC_OK;
    }
    return IdMarker(pointee, follows);
  }

  // Between list nodes: hands every full block written to the stream's scrambling
  // of a sealed message, while the block is still in the cache.
  int NodeDone() {
    if (p - m_scrambleMark < kScrambleBlock) return RPC_OK;
    return ScrambleBlock();
  }

 private:
  template <typename Bits>
  static Bits ByteSwap(Bits bits) {
    if constexpr (sizeof(Bits) == 2) return __builtin_bswap16(bits);
    else if constexpr (sizeof(Bits) == 4) return __builtin_bswap32(bits);
    else return __builtin_bswap64(bits);
  }
};

// The one pass of a growing message (CRpcStream::BeginMessageToGrow), for the
// usual message of a client: no size pass, every text measured while it is
// copied, and the main part moved to more memory when a write needs room it
// lacks. The per-type code passes the write position from routine to routine
// (each returns it moved, or null after Fail) and keeps end in a local
// variable, taken back after anything that may have moved the message; p here
// is where the position stands for Grow, Blob and Flush.
//
// Room is asked for per record, not per field: a record's code first makes sure
// of room for its fixed part (numbers, markers, a byte for each text that may be
// null; `keep`), and every step that may use up more (a text, a blob, a record
// or list it refers to) leaves that much behind it again. Numbers and markers in
// between are then written without a check of their own.
class GrowSink {
 public:
  explicit GrowSink(CRpcStream& stream)
      : p(stream.Message() + stream.WritePosition()),
        end(stream.Message() + stream.Size()),
        m_stream(stream),
        m_message(stream.Message()),
        m_scrambleMark(stream.WritePosition()) {
    MarkScrambleBlock();
  }
  GrowSink(const GrowSink&) = delete;
  GrowSink& operator=(const GrowSink&) = delete;

  BYTE* p;    // the write position where the walk handed it over
  BYTE* end;  // of the main part as it is now

  // Room enough for what a text's in-line copy may write from its start: count,
  // pad byte, the in-line chunks and the terminator's four-byte store.
  static constexpr std::size_t kTextReserve = 260;

  bool Ids() const { return false; }

  // Room for n bytes at q, which becomes the write position: q itself, or where
  // it stands once the message has moved. Null when the message cannot grow.
  [[gnu::always_inline]] BYTE* Room(BYTE* q, std::size_t n) {
    return static_cast<std::size_t>(end - q) >= n ? q : Grow(q, n);
  }
  BYTE* Grow(BYTE* q, std::size_t n);
  int Flush();
  // The blob's length at q, linked as the stream links it; the write position
  // behind it, or null (Fail).
  BYTE* Blob(const RpcBlob* blob, BYTE* q);

  // Null, for a routine to return, with the status the walk ends with.
  BYTE* Fail(int status) {
    m_status = status;
    return nullptr;
  }
  // The status of a walk that ended at q (null: failed), q kept for Flush.
  int Done(BYTE* q) {
    if (!q) return m_status;
    p = q;
    return RPC_OK;
  }

  // A fixed-width value at q, inside room asked for already.
  template <typename T>
  [[gnu::always_inline]] static BYTE* Put(BYTE* q, T value) {
    static_assert(std::is_arithmetic_v<T> && sizeof(T) <= 8);
    std::memcpy(q, &value, sizeof value);
    return q + sizeof value;
  }

  // Between list nodes, at q: hands every full block written to the stream's
  // scrambling while it is still in the cache. q, or null (Fail).
  [[gnu::always_inline]] BYTE* NodeDone(BYTE* q) { return q < m_scrambleAt ? q : ScrambleBlock(q); }

  // A UTF-16 text at q (null: one zero byte inside the record's room), `keep`
  // bytes of room left behind it; limit is end as the caller holds it. Its
  // characters are copied 32 bytes at a time until the terminator shows among
  // them; the copy runs ahead into the room behind, which later writes cover.
  // Where the text starts at least 160 bytes before its page's end and the room
  // holds kTextReserve and `keep`, the first five chunks run in line against a
  // constant bound (a hit's titles, previews and markers end in them; the
  // shorter the run, the fewer texts start too near their page's end for it). A longer text, one nearer the page's end (where reading ahead
  // could fault) or the room's goes on out of line; a long one (its count takes
  // five bytes) is measured first there. Null when the message cannot grow.
  //
  // A text whose builder gave its length is copied exactly instead: no search
  // for its terminator, no read past it, wherever it lies on its page. The
  // short ones gain nothing from that and take the loop.
  [[gnu::always_inline]] BYTE* Text(BYTE* q, BYTE* limit, const CWireText& text, std::size_t keep) {
    const std::size_t units = text.KnownUnits();
    if (units >= kExactUnits && units + 1 < CRpcStream::kLongCount &&
        static_cast<std::size_t>(limit - q) >= 2 * units + kExactSlack + keep) {
      BYTE* const chars = Chars(q);
      q[1] = 0;  // the pad byte, or the first character's, which the copy covers
      CopyExact(chars, reinterpret_cast<const BYTE*>(text.Get()), 2 * units);
      return EndText(q, chars, units);
    }
    return Text(q, limit, static_cast<const void*>(text.Get()), keep);
  }
  [[gnu::always_inline]] BYTE* Text(BYTE* q, BYTE* limit, const void* text, std::size_t keep) {
    if (!text) {
      *q = 0;
      return q + 1;
    }
#if defined(ZAV_TEXT_IN_ONE_PASS)
    const auto* from = static_cast<const BYTE*>(text);
    // The room first: where a record starts with this text, its own first check
    // has answered that already.
    if (static_cast<std::size_t>(limit - q) < kTextReserve + keep ||
        (reinterpret_cast<std::uintptr_t>(from) & 4095) > 4096 - kShortBytes)
      return TextNearAnEdge(q, from, 0, keep);
    BYTE* const chars = Chars(q);
    q[1] = 0;  // the pad byte, or the first character's, which the copy covers
    const std::ptrdiff_t units = CopyToTerminator(chars, from, 0, kShortBytes);
    if (units < 0) return TextNearAnEdge(q, from, kShortBytes, keep);
    return EndText(q, chars, static_cast<std::size_t>(units));
#else
    (void)limit;
    return MeasuredText(q, text, keep);
#endif
  }

 private:
  // Known lengths from this many units on are copied exactly (16 bytes, one
  // pair of overlapping 16-byte moves).
  static constexpr std::size_t kExactUnits = 8;
  // What an exact copy writes beyond its characters: count, pad and the
  // terminator's four-byte store, with a byte to spare.
  static constexpr std::size_t kExactSlack = 8;

  // Where the characters of a text counted at q start: UTF-16 characters stand
  // at odd offsets of the 8-aligned main part, so one pad byte goes before them
  // (at an odd q) or after them.
  [[gnu::always_inline]] static BYTE* Chars(BYTE* q) { return q + 1 + (reinterpret_cast<std::uintptr_t>(q) & 1); }
  // Count, terminator and pad byte of a text of `units` units copied to chars;
  // its end. Count, pad and terminator take four bytes whichever side the pad
  // is on, and one store of four zeros covers the terminator and a pad behind it.
  [[gnu::always_inline]] static BYTE* EndText(BYTE* q, BYTE* chars, std::size_t units) {
    *q = static_cast<BYTE>(units + 1);
    const std::uint32_t zeros = 0;
    std::memcpy(chars + 2 * units, &zeros, sizeof zeros);
    return q + 4 + 2 * units;
  }
  // Copies exactly `bytes` (at least 16) from `from` to `to`: 32-byte moves,
  // the last one ending at the last byte (overlapping the one before).
  [[gnu::always_inline]] static void CopyExact(BYTE* to, const BYTE* from, std::size_t bytes) {
#if defined(ZAV_ENCODE_AVX2)
    if (bytes > 32) {
#pragma GCC unroll 8
      for (std::size_t done = 0; done + 32 < bytes; done += 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + done),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + done)));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + bytes - 32),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + bytes - 32)));
      return;
    }
#elif defined(__SSE2__)
    if (bytes > 32) {
#pragma GCC unroll 8
      for (std::size_t done = 0; done + 32 < bytes; done += 32) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + done), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + done + 16), b);
      }
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + bytes - 32));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + bytes - 16));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + bytes - 32), a);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + bytes - 16), b);
      return;
    }
#endif
#if defined(__SSE2__)
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + bytes - 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + bytes - 16), b);
#else
    std::memcpy(to, from, bytes);
#endif
  }

#if defined(ZAV_TEXT_IN_ONE_PASS)
  static constexpr std::size_t kChunk = 32;
  static constexpr std::size_t kShortBytes = 5 * kChunk;
  // Behind the characters: the terminator's store of four bytes.
  static constexpr std::size_t kTail = 4;
  // The chunks a short text's terminator may be in (its count takes one byte).
  static constexpr std::size_t kLongBytes = 2 * (CRpcStream::kLongCount - 1) + kChunk;

  // Copies 32-byte chunks from `from` to `chars`, from byte `start` on, until one
  // holds the UTF-16 terminator, reading and writing no chunk that ends past
  // `bound` bytes: the characters before the terminator, or -1 when it was not
  // met in time.
  [[gnu::always_inline]] static std::ptrdiff_t CopyToTerminator(BYTE* chars, const BYTE* from, std::size_t start,
                                                                std::size_t bound) {
#if defined(ZAV_ENCODE_AVX2)
    const __m256i zero = _mm256_setzero_si256();
#pragma GCC unroll 8
    for (std::size_t done = start; done + kChunk <= bound; done += kChunk) {
      const __m256i units = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + done));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(chars + done), units);
      const auto zeros = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(units, zero)));
      if (zeros) return static_cast<std::ptrdiff_t>((done + static_cast<unsigned>(__builtin_ctz(zeros))) / 2);
    }
#else
    const __m128i zero = _mm_setzero_si128();
#pragma GCC unroll 8
    for (std::size_t done = start; done + kChunk <= bound; done += kChunk) {
      const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done));
      const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done + 16));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(chars + done), low);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(chars + done + 16), high);
      const auto zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(low, zero))) |
                         static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(high, zero))) << 16;
      if (zeros) return static_cast<std::ptrdiff_t>((done + static_cast<unsigned>(__builtin_ctz(zeros))) / 2);
    }
#endif
    return -1;
  }
  // The rarer rest of a text whose first `start` bytes the in-line copy took (or
  // none, for one near its page's end or the room's): the loop again, out of
  // line, bounded by the page, the room and the longest short text.
  BYTE* TextNearAnEdge(BYTE* q, const BYTE* from, std::size_t start, std::size_t keep);
#endif
  BYTE* MeasuredText(BYTE* q, const void* text, std::size_t keep);
  BYTE* ScrambleBlock(BYTE* q);
  // Where the next full block to scramble ends, from m_message and m_scrambleMark.
  void MarkScrambleBlock() { m_scrambleAt = m_message + m_scrambleMark + kScrambleBlock; }

  CRpcStream& m_stream;
  BYTE* m_message;
  DWORD m_scrambleMark;  // the write position at the last ScrambleWritten
  BYTE* m_scrambleAt = nullptr;
  int m_status = RPC_OK;  // of a walk that failed
};

}  // inline namespace ZAV_ENCODE_ISA
}  // namespace zav::wire::encode
