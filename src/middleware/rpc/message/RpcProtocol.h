#pragma once
// Fixed values of the wire protocol that client and server must share. Changing any
// of them breaks every server that has not been changed the same way, so they live
// here and nowhere else; the golden request vector in the tests pins them.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zav::rpc {

// Message framing.
inline constexpr std::uint8_t kMessageTypeCall = 1;
inline constexpr std::uint32_t kRequestHeaderSize = 52;
inline constexpr std::uint32_t kReplyHeaderSize = 18;
inline constexpr std::uint32_t kVersionFieldSize = 32;
// Bytes 0..4 (type and checksum of a request, status and reserved byte of a reply)
// travel in the clear.
inline constexpr std::uint32_t kScrambleOffset = 5;
// Interface version every client of this system announces.
inline constexpr char kInterfaceVersion[] = "6.8.2";

// Request/reply flag bits.
inline constexpr std::uint32_t kFlagPointerIds = 0x1;
inline constexpr std::uint32_t kFlagOppositeByteOrder = 0x2;

// Scrambling: each byte from offset 5 is shifted by key character + running addend.
inline constexpr std::string_view kScrambleKey =
    "qMafKCRr#]T{kx1x;YjTM,aEx[Q7tb3IN@Ei9it{;3|Ym~=}[|()A.doYveVHJVCWNlx{[vrAw06y/SQ2eZ63P["
    "Gh_PsFS'afuubA8$4U79*5wJ:pueG0d''Z_EU;SQtJKAMy=6xF&uy6Ry_`qs#csMEI%}5NA:*'wz;g!C!#PiR9]"
    "qN[D/(g.WQv>%BFE6y@,qy6S~eF3N";
static_assert(kScrambleKey.size() == 203, "the scramble key has 203 characters");
inline constexpr std::uint32_t kScrambleAddendStart = 17;
inline constexpr std::uint32_t kScrambleAddendStep = 7;
// The addend restarts at 0 whenever the next value would exceed this bound.
inline constexpr std::uint32_t kScrambleAddendBound = 233;

// Request checksum (also the hash step of the pointer table and the path-token check).
inline constexpr std::uint32_t kChecksumSeed = 0x5A17C3E9u;
inline constexpr unsigned kChecksumShiftLeft = 5;
inline constexpr unsigned kChecksumShiftRight = 2;

// Path token of firewall logins: the port is encoded as (swapped port + offset); the
// offset keeps that value below 100,000.
inline constexpr std::uint32_t kPathTokenSeed = 0x2B6F1D47u;
inline constexpr std::uint32_t kPathTokenPortOffset = 24681;
static_assert(0xFFFFu + kPathTokenPortOffset < 100000, "path-token port must stay five digits");

// Seed of the request-side pointer-table hash.
inline constexpr std::uint32_t kPointerHashSeed = 19970820u;

// The longest document text a similarity search sends as the text to find the
// like of, in UTF-8 bytes: the server refuses a longer one, so the client cuts
// its text at the last word within it.
inline constexpr std::size_t kMaxSimilarityTextBytes = std::size_t{1} << 20;

// One step of the checksum: the byte is taken as a signed 8-bit number widened to 32 bits.
constexpr std::uint32_t ChecksumStep(std::uint32_t value, std::uint8_t byte) {
  const auto widened = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(byte)));
  return value ^ ((value << kChecksumShiftLeft) + (value >> kChecksumShiftRight) + widened);
}

} // namespace zav::rpc
