/*
 * Turns requests and replies into framed bytes and back, without doing any socket work itself. A
 * sender builds a payload with one of the typed encoders and wraps it with Encode. The receiver
 * calls Decode on its whole buffer again after each read until the status is no longer NeedMore,
 * then passes the payload to the matching typed decoder. Nothing is kept between calls, so the
 * caller owns the buffer.
 */
#include "app/instance/InstanceProtocol.h"

namespace instance {
namespace {

// PutU32 writes the low byte first, so 5A 41 56 49 goes out, which reads "ZAVI" in ASCII.
constexpr std::uint32_t kMagic = 0x4956415A; // "ZAVI"

void PutU32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}
// Does no bounds check: the caller must ensure that at + 4 bytes are there. The cast to unsigned
// char keeps bytes from 0x80 up from being sign-extended into the higher ones.
std::uint32_t GetU32(std::string_view in, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
  return value;
}

// The most a frame of each kind may carry.
std::optional<std::size_t> PayloadLimit(std::uint32_t kind) {
  // The number comes straight from the peer; one that matches no case falls out of the switch and
  // yields nullopt, which Decode turns into Bad.
  switch (static_cast<Kind>(kind)) {
    case Kind::GetUserName:
    case Kind::Activate:
    case Kind::PaneLayout: return 0;
    case Kind::CopyData: return 4 + CDisplaySearchRequest::kSize;
    case Kind::DdeCommand: return kMaxDdeCommandUnits * 2;
    case Kind::WidgetGeometry: return kMaxWidgetNameBytes;
    case Kind::Reply: return kMaxReplyBytes;
  }
  return std::nullopt;
}

} // namespace

std::string Encode(Kind kind, std::string_view payload) {
  std::string out;
  out.reserve(kHeadBytes + payload.size());
  PutU32(out, kMagic);
  PutU32(out, static_cast<std::uint32_t>(kind));
  PutU32(out, static_cast<std::uint32_t>(payload.size()));
  out.append(payload);
  return out;
}

Decoded Decode(std::string_view received) {
  Decoded result;
  if (received.size() < kHeadBytes) {
    // A wrong magic is known as soon as its bytes are in.
    std::string magic;
    PutU32(magic, kMagic);
    const std::size_t known = std::min(received.size(), magic.size());
    // With no bytes yet, two empty prefixes compare equal and the status stays NeedMore.
    if (received.substr(0, known) != std::string_view(magic).substr(0, known))
      result.status = DecodeStatus::Bad;
    return result;
  }
  const std::uint32_t kind = GetU32(received, 4);
  const std::uint32_t length = GetU32(received, 8);
  const std::optional<std::size_t> limit = PayloadLimit(kind);
  if (GetU32(received, 0) != kMagic || !limit || length > *limit) {
    result.status = DecodeStatus::Bad;
    return result;
  }
  // Cannot wrap below zero, since a buffer shorter than the head has already returned above.
  if (received.size() - kHeadBytes < length) return result;
  result.status = DecodeStatus::Complete;
  result.frame = {static_cast<Kind>(kind), std::string(received.substr(kHeadBytes, length))};
  result.consumed = kHeadBytes + length;
  return result;
}

std::string EncodeText(const CString& text) {
  std::string out;
  out.reserve((static_cast<std::size_t>(text.GetLength()) + 1) * 2);
  for (char16_t unit : text.str()) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
  }
  out.append(2, '\0');
  return out;
}

std::optional<CString> DecodeText(std::string_view payload, std::size_t maxUnits) {
  // maxUnits counts the NUL too: a limit of 4096 admits 4095 characters.
  if (payload.size() < 2 || payload.size() % 2 != 0 || payload.size() / 2 > maxUnits) return std::nullopt;
  std::u16string text;
  const std::size_t units = payload.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    const auto unit = static_cast<char16_t>(static_cast<unsigned char>(payload[2 * i]) |
                                            (static_cast<unsigned char>(payload[2 * i + 1]) << 8));
    if (unit == 0) {
      if (i + 1 != units) return std::nullopt; // a NUL inside the text
      return CString(std::move(text));
    }
    text += unit;
  }
  return std::nullopt; // no terminating NUL
}

std::string EncodeNumber(std::uint32_t value) {
  std::string out;
  PutU32(out, value);
  return out;
}

std::optional<std::uint32_t> DecodeNumber(std::string_view payload) {
  if (payload.size() != 4) return std::nullopt;
  return GetU32(payload, 0);
}

std::string EncodeCopyData(const CDisplaySearchRequest& request) {
  return EncodeNumber(kCopyDataWord) + request.ToBytes();
}

std::optional<CDisplaySearchRequest> DecodeCopyData(std::string_view payload) {
  // The size is tested first because GetU32 would otherwise read past a short payload.
  if (payload.size() != 4 + CDisplaySearchRequest::kSize || GetU32(payload, 0) != kCopyDataWord) return std::nullopt;
  return CDisplaySearchRequest::FromBytes(payload.substr(4));
}

} // namespace instance
