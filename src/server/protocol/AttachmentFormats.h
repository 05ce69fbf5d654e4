#pragma once
// The attachments the server keeps with a message and the forms it hands
// them out in. A picture (PNG, JPEG, GIF) comes as mini picture "RMINP"
// (at most 134 x 99) and snapshot "SNAPS" (at most 400 x 300), both scaled
// here into BMP files, and whole as "VOLLB"; a PDF as "PDF", an HTML page as
// "HTML", a video as the address "VIDEOURL", and a picture kept on another
// server ("text/x-url", its bytes the address) as that address.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "middleware/rpc/wire/WireTypes.h"
#include "server/protocol/WireBuilder.h"
#include "server/store/NewsDocument.h"

namespace zav::server {

// The stored kinds beside pictures.
inline constexpr std::string_view kVideoMime = "video/url"; // the bytes are the video's address
inline constexpr std::string_view kUrlMime = "text/x-url";  // the bytes are the picture's address

// The attachment record of one stored attachment (bytes: its stored length;
// address: what an attachment kept on another server holds).
wire::_CAnhangInfo* AttachmentRecord(CWireBuilder& b, std::int64_t number, std::int64_t index,
                                     std::string_view mimeType, std::string_view caption, std::int64_t bytes,
                                     std::string_view address);
// Whether the stored bytes of the kind are an address.
inline bool IsAddressKind(std::string_view mime) { return mime == kVideoMime || mime == kUrlMime; }

// What r_GetImage answers for one attachment in a format.
struct ServedForm {
  std::vector<std::uint8_t> bytes;
  std::string url;
  std::string contentType;
};
// nullopt: the attachment has no such form.
std::optional<ServedForm> ServeForm(const NewsPicture& attachment, std::string_view format);

// The picture scaled to fit within width x height as a 24-bit BMP file
// (never enlarged); empty when the bytes make no picture.
std::vector<std::uint8_t> ScaledBmp(const std::vector<std::uint8_t>& picture, long width, long height);

} // namespace zav::server
