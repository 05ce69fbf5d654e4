#pragma once
// Code-point level UTF-8 and UTF-16 helpers of the wire. Code points are signed
// 32-bit; -1 means invalid.
#include <cstddef>
#include <cstdint>
#include <vector>

// Bytes UTF-8 needs for the code point; -1 for surrogates, negatives and from 0x10FFFD.
int Utf8EncodedLength(std::int32_t codePoint);
// Writes the code point; bytes written, or -1 (invalid, null buffer, too little room).
int Utf8Encode(std::int32_t codePoint, unsigned char* buffer, int room);
// Decodes one character at bytes. *length is the sequence length (set before the
// continuation bytes are checked). Decoding stops at the first bad continuation byte,
// so a NUL terminator is never read past. Returns -1 for a null pointer, a lone
// continuation byte 0x81..0xBF, a bad continuation byte or a surrogate result.
std::int32_t Utf8Decode(const unsigned char* bytes, int* length);

// Units UTF-16 needs for the code point: 1 or 2, -1 for negatives and surrogates.
int Utf16EncodedLength(std::int32_t codePoint);
// Writes 1 or 2 units; -1 for an invalid code point, a null buffer or too little room.
int Utf16Encode(std::int32_t codePoint, char16_t* buffer, int room);
// Decodes one character; *length in units. -1 for a lone or reversed surrogate and null.
std::int32_t Utf16Decode(const char16_t* units, int* length);

// Code units before the terminator of a UTF-16 text. Eight or sixteen units per
// step where the processor allows and the text is 2-byte aligned (as char16_t is).
std::size_t Utf16Length(const char16_t* text);

// The versions Utf16Length chooses from that this build and processor can run, for
// the tests, which check each of them.
struct Utf16LengthVersion {
  const char* name;
  std::size_t (*length)(const char16_t* text);
};
std::vector<Utf16LengthVersion> Utf16LengthVersions();
