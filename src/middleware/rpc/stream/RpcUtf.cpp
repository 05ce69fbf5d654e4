#include "middleware/rpc/stream/RpcUtf.h"

#include <string>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

bool IsSurrogate(std::int32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

std::size_t PortableUtf16Length(const char16_t* text) { return std::char_traits<char16_t>::length(text); }

} // namespace

int Utf8EncodedLength(std::int32_t codePoint) {
  if (codePoint < 0) return -1;
  if (codePoint < 0x80) return 1;
  if (codePoint < 0x800) return 2;
  if (IsSurrogate(codePoint)) return -1;
  if (codePoint < 0x10000) return 3;
  if (codePoint < 0x10FFFD) return 4;
  return -1;
}

int Utf8Encode(std::int32_t codePoint, unsigned char* buffer, int room) {
  const int length = Utf8EncodedLength(codePoint);
  if (length < 0 || !buffer || room <= 0 || room < length) return -1;
  const auto cp = static_cast<std::uint32_t>(codePoint);
  switch (length) {
    case 1:
      buffer[0] = static_cast<unsigned char>(cp);
      break;
    case 2:
      buffer[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
      buffer[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
      break;
    case 3:
      buffer[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
      buffer[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
      buffer[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
      break;
    default:
      buffer[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
      buffer[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
      buffer[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
      buffer[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
      break;
  }
  return length;
}

std::int32_t Utf8Decode(const unsigned char* bytes, int* length) {
  int dummy = 0;
  if (!length) length = &dummy;
  *length = 0;
  if (!bytes) return -1;
  const unsigned char first = bytes[0];
  *length = 1;
  // Bytes up to 0x80 and from 0xF8 stand for themselves.
  if (first <= 0x80 || first >= 0xF8) return first;
  if (first < 0xC0) return -1; // a continuation byte cannot start a character
  int continuation;
  std::int32_t cp;
  if (first < 0xE0) {
    continuation = 1;
    cp = first & 0x1F;
  } else if (first < 0xF0) {
    continuation = 2;
    cp = first & 0x0F;
  } else {
    continuation = 3;
    cp = first & 0x07;
  }
  *length = continuation + 1;
  // Stop at the first bad byte: a terminator is never passed.
  for (int i = 1; i <= continuation; ++i) {
    const unsigned char b = bytes[i];
    if (b < 0x80 || b > 0xBF) return -1;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (IsSurrogate(cp)) return -1;
  return cp;
}

int Utf16EncodedLength(std::int32_t codePoint) {
  if (codePoint < 0 || IsSurrogate(codePoint)) return -1;
  return codePoint < 0x10000 ? 1 : 2;
}

int Utf16Encode(std::int32_t codePoint, char16_t* buffer, int room) {
  const int length = Utf16EncodedLength(codePoint);
  if (length < 0 || !buffer || room < length) return -1;
  if (length == 1) {
    buffer[0] = static_cast<char16_t>(codePoint);
    return 1;
  }
  // Code points beyond U+10FFFF have no UTF-16 form.
  if (codePoint > 0x10FFFF) return -1;
  const std::uint32_t v = static_cast<std::uint32_t>(codePoint) - 0x10000;
  buffer[0] = static_cast<char16_t>(0xD800 + (v >> 10));
  buffer[1] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
  return 2;
}

std::int32_t Utf16Decode(const char16_t* units, int* length) {
  int dummy = 0;
  if (!length) length = &dummy;
  *length = 0;
  if (!units) return -1;
  const char16_t first = units[0];
  *length = 1;
  if (first < 0xD800 || first > 0xDFFF) return first;
  if (first > 0xDBFF) return -1; // low surrogate first
  const char16_t second = units[1];
  if (second < 0xDC00 || second > 0xDFFF) return -1; // lone high surrogate (also before NUL)
  *length = 2;
  return 0x10000 + (std::int32_t(first) - 0xD800) * 1024 + (std::int32_t(second) - 0xDC00);
}

#if defined(__SSE2__)
// Reads whole aligned chunks (16 or 32 bytes), as the C library's string functions
// do: such a chunk never crosses a page, so the bytes before the text and behind
// its terminator that it may hold are always readable. The address sanitizer would
// take them for overruns, hence it is off here (and only here).
#define ZAV_WHOLE_CHUNK_READS __attribute__((no_sanitize("address")))

namespace {

// Bit pairs set for the zero units of the aligned chunk.
ZAV_WHOLE_CHUNK_READS inline unsigned ZeroUnits(std::uintptr_t chunk) {
  const __m128i units = _mm_load_si128(reinterpret_cast<const __m128i*>(chunk));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, _mm_setzero_si128())));
}

// Zero units in the aligned 32-byte pair of chunks (both on one page).
ZAV_WHOLE_CHUNK_READS inline bool PairHasZero(std::uintptr_t pair) {
  const auto* p = reinterpret_cast<const __m128i*>(pair);
  const __m128i zero = _mm_setzero_si128();
  const __m128i either = _mm_or_si128(_mm_cmpeq_epi16(_mm_load_si128(p), zero), _mm_cmpeq_epi16(_mm_load_si128(p + 1), zero));
  return _mm_movemask_epi8(either) != 0;
}

// Eight units a step.
ZAV_WHOLE_CHUNK_READS std::size_t Utf16LengthSse2(const char16_t* text) {
  const auto address = reinterpret_cast<std::uintptr_t>(text);
  if (address % 2) return PortableUtf16Length(text);
  std::uintptr_t chunk = address & ~std::uintptr_t(15);
  // Terminators in the chunk before the text do not count.
  unsigned mask = ZeroUnits(chunk) & (~0u << (address - chunk));
  if (mask == 0) {
    chunk += 16;
    // Up to a 32-byte boundary, then two chunks a step.
    if (chunk % 32 != 0) {
      mask = ZeroUnits(chunk);
      if (mask == 0) chunk += 16;
    }
    if (mask == 0) {
      while (!PairHasZero(chunk)) chunk += 32;
      mask = ZeroUnits(chunk);
      if (mask == 0) {
        chunk += 16;
        mask = ZeroUnits(chunk);
      }
    }
  }
  return (chunk + static_cast<unsigned>(__builtin_ctz(mask)) - address) / 2;
}

} // namespace

// Processors with AVX2 take sixteen units a step. The build targets any x86-64,
// so the version is chosen once, when the program is loaded (as the compiler's
// own function clones are).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__linux__)
#define ZAV_AVX2 __attribute__((target("avx2")))

namespace {

// Bit pairs set for the zero units of the aligned 32-byte chunk.
ZAV_AVX2 ZAV_WHOLE_CHUNK_READS inline unsigned ZeroUnitsAvx2(std::uintptr_t chunk) {
  const __m256i units = _mm256_load_si256(reinterpret_cast<const __m256i*>(chunk));
  return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(units, _mm256_setzero_si256())));
}

// One chunk a step: the usual texts end in the first two or three.
ZAV_AVX2 ZAV_WHOLE_CHUNK_READS std::size_t Utf16LengthAvx2(const char16_t* text) {
  const auto address = reinterpret_cast<std::uintptr_t>(text);
  if (address % 2) return PortableUtf16Length(text);
  std::uintptr_t chunk = address & ~std::uintptr_t(31);
  // Terminators in the chunk before the text do not count.
  unsigned mask = ZeroUnitsAvx2(chunk) >> (address - chunk);
  if (mask != 0) return static_cast<unsigned>(__builtin_ctz(mask)) / 2;
  do {
    chunk += 32;
    mask = ZeroUnitsAvx2(chunk);
  } while (mask == 0);
  return (chunk + static_cast<unsigned>(__builtin_ctz(mask)) - address) / 2;
}

} // namespace

using Utf16LengthFunction = std::size_t (*)(const char16_t*);

extern "C" {
// The loader's resolver of Utf16Length (C linkage gives it a name the attribute can
// use). It runs while the program is loaded, before the sanitizers are set up.
__attribute__((no_sanitize("address", "undefined"))) static Utf16LengthFunction ZavResolveUtf16Length() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? Utf16LengthAvx2 : Utf16LengthSse2;
}
}

std::size_t Utf16Length(const char16_t* text) __attribute__((ifunc("ZavResolveUtf16Length")));
#else
std::size_t Utf16Length(const char16_t* text) { return Utf16LengthSse2(text); }
#endif
#else
std::size_t Utf16Length(const char16_t* text) { return PortableUtf16Length(text); }
#endif

std::vector<Utf16LengthVersion> Utf16LengthVersions() {
  std::vector<Utf16LengthVersion> versions = {{"portable", PortableUtf16Length}};
#if defined(__SSE2__)
  versions.push_back({"sse2", Utf16LengthSse2});
#endif
#if defined(ZAV_AVX2)
  if (__builtin_cpu_supports("avx2")) versions.push_back({"avx2", Utf16LengthAvx2});
#endif
  return versions;
}
