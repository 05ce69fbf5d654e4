/*
 * Describes a stored attachment to the client and later produces the bytes or address for the form
 * it picks. AttachmentRecord builds the wire record with its list of formats, and ServeForm takes
 * one of those format words and answers with either an address or bytes plus content type. Both
 * branch on KindOf, so the format words one offers have to stay in step with the ones the other
 * accepts. Small pictures are not stored: ScaledBmp makes them from the whole picture at each
 * request.
 */
#include "server/protocol/AttachmentFormats.h"

#include "utility/DIBitmap.h"

#include <algorithm>

namespace zav::server {

namespace {

enum class Kind { Picture, Pdf, Html, Video, Url, Other };

// The match is exact and case-sensitive: "text/html; charset=utf-8" or "IMAGE/PNG" ends up as
// Other and is offered only as "VOLLB".
Kind KindOf(std::string_view mime) {
  if (mime == "image/png" || mime == "image/jpeg" || mime == "image/gif" || mime == "image/bmp") return Kind::Picture;
  if (mime == "application/pdf") return Kind::Pdf;
  if (mime == "text/html") return Kind::Html;
  if (mime == kVideoMime) return Kind::Video;
  if (mime == kUrlMime) return Kind::Url;
  return Kind::Other;
}

const char* TypeWord(std::string_view mime) {
  switch (KindOf(mime)) {
    case Kind::Picture: return mime == "image/gif" ? "GRAFIK" : "BILD";
    case Kind::Url: return "BILD";
    case Kind::Pdf: return "PDF";
    case Kind::Html: return "HTML";
    case Kind::Video: return "VIDEO";
    case Kind::Other: break;
  }
  // Only kind Other gets this far, so the address type "video/url" has already been answered
  // above.
  if (mime.starts_with("audio/")) return "AUDIO";
  if (mime.starts_with("video/")) return "VIDEO"; // a video file kept here (not an address)
  return "X";
}

// An empty result means the type has no known extension; the format is still listed, with an empty
// extension text.
const char* Extension(std::string_view mime) {
  if (mime == "image/png") return "png";
  if (mime == "image/jpeg") return "jpg";
  if (mime == "image/gif") return "gif";
  if (mime == "image/bmp") return "bmp";
  if (mime == "application/pdf") return "pdf";
  if (mime == "text/html") return "html";
  if (mime == "video/mp4") return "mp4";
  if (mime == "video/mpeg") return "mpg";
  return "";
}

constexpr long kMiniWidth = 134, kMiniHeight = 99;
constexpr long kSnapWidth = 400, kSnapHeight = 300;

// Rounds up, so a single byte counts as 1 and only an empty attachment as 0; 1025 bytes give 2.
std::int32_t KiloBytes(std::int64_t bytes) { return static_cast<std::int32_t>((bytes + 1023) / 1024); }

// The caller keeps one tail per record, null at first, and it moves along with each call, so
// formats reach the client in the order of the calls.
void AddFormat(CWireBuilder& b, wire::_CAnhangInfo* record, wire::_CAnhangFormatSize*& tail, std::string_view word,
               std::string_view extension, std::string_view value, std::int32_t size) {
  auto* f = b.New<wire::_CAnhangFormatSize>();
  f->Text1 = b.Text(word);
  f->Text3 = b.Text(extension);
  f->Text4 = b.Text(value);
  f->Size = static_cast<DWORD>(size);
  CWireBuilder::Append(record->Formats, tail, f);
}

// Bytes go out low one first, as BMP headers need, whatever the byte order of the host.
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

} // namespace

wire::_CAnhangInfo* AttachmentRecord(CWireBuilder& b, std::int64_t number, std::int64_t index,
                                     std::string_view mimeType, std::string_view caption, std::int64_t bytes,
                                     std::string_view address) {
  auto* node = b.New<wire::_CAnhangInfo>();
  node->Text1 = b.Text(TypeWord(mimeType));
  // Number and index joined with a colon, such as "4711:2".
  node->Text2 = b.Joined({CDecimal(number).View(), ":", CDecimal(index).View()});
  node->Text3 = b.Text(caption);
  wire::_CAnhangFormatSize* tail = nullptr;
  switch (KindOf(mimeType)) {
    case Kind::Picture:
      node->Flag = 1;
      // The sizes of the two scaled forms are estimates from the full box, since nothing is scaled
      // yet: 134 * 99 * 3 = 39798 bytes give 39, and 400 * 300 * 3 = 360000 give 352. A picture of
      // another shape comes out smaller than its box.
      AddFormat(b, node, tail, "RMINP", "bmp", "1", KiloBytes(kMiniWidth * kMiniHeight * 3));
      AddFormat(b, node, tail, "SNAPS", "bmp", "1", KiloBytes(kSnapWidth * kSnapHeight * 3));
      AddFormat(b, node, tail, "VOLLB", Extension(mimeType), "1", KiloBytes(bytes));
      break;
    case Kind::Url: {
      // Kept on another server: the client loads the mini picture from its
      // address, and the whole one from the address the answer names.
      node->Flag = 1;
      AddFormat(b, node, tail, "RMINP", "", address, 0);
      AddFormat(b, node, tail, "VOLLB", "", "1", 0);
      break;
    }
    case Kind::Pdf:
      AddFormat(b, node, tail, "PDF", "pdf", "1", KiloBytes(bytes));
      break;
    case Kind::Html:
      AddFormat(b, node, tail, "HTML", "html", "1", KiloBytes(bytes));
      break;
    case Kind::Video:
      // The address itself is not in the record; ServeForm gives it out when "VIDEOURL" is asked
      // for.
      AddFormat(b, node, tail, "VIDEOURL", "", "1", 0);
      break;
    case Kind::Other:
      AddFormat(b, node, tail, "VOLLB", Extension(mimeType), "1", KiloBytes(bytes));
      break;
  }
  return node;
}

std::vector<std::uint8_t> ScaledBmp(const std::vector<std::uint8_t>& picture, long width, long height) {
  CDIBitmap source;
  if (picture.empty() || !source.LoadFromMem(picture.data(), static_cast<UINT>(picture.size()))) return {};
  const BITMAPINFOHEADER* info = source.getInfo();
  // The averaging below reads three bytes per pixel, so a bitmap of another depth is turned away
  // here.
  if (!info || info->biBitCount != 24) return {};
  // A bitmap height may be negative, which marks the row order, so only its magnitude counts as
  // size.
  const long sw = source.getWidth(), sh = std::abs(source.getHeight());
  if (sw <= 0 || sh <= 0) return {};
  // The tighter side decides, and 1.0 keeps small pictures as they are. For 1000 x 500 into 400 x
  // 300 the ratios are 0.4 and 0.6, so 0.4 wins and the result is 400 x 200.
  const double scale = std::min({1.0, static_cast<double>(width) / sw, static_cast<double>(height) / sh});
  // Very flat or narrow pictures would truncate to zero: 2000 x 2 at scale 0.2 gives a height of
  // 0.4, which is raised to 1.
  const long dw = std::max(1L, static_cast<long>(sw * scale)), dh = std::max(1L, static_cast<long>(sh * scale));
  const BYTE* bits = CDIBitmap::getBits(info);
  // BMP rows are padded to a multiple of four bytes: 134 pixels take 402 bytes, stored as 404.
  const std::size_t sourceStride = (static_cast<std::size_t>(sw) * 3 + 3) & ~std::size_t{3};
  const std::size_t stride = (static_cast<std::size_t>(dw) * 3 + 3) & ~std::size_t{3};
  std::vector<std::uint8_t> out;
  out.reserve(54 + stride * dh);
  // The header is written field by field, so no struct padding can get in: 14 bytes of file
  // header, then 40 of info header, which puts the pixels at offset 54. The order of these calls
  // is the file layout.
  out.push_back('B');
  out.push_back('M');
  Put32(out, static_cast<std::uint32_t>(54 + stride * dh));
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(dw));
  // A positive height declares the rows bottom up, matching the order in which the loop writes
  // them.
  Put32(out, static_cast<std::uint32_t>(dh));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, static_cast<std::uint32_t>(stride * dh));
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  // Each target pixel is the average of the source pixels it covers; both
  // images keep their rows bottom up.
  for (long y = 0; y < dh; ++y) {
    // Neighbouring bands meet without gap or overlap: with 500 source rows and 200 target rows,
    // row 0 covers 0 to 1 and row 1 covers 2 to 4. Each band has at least one row, so the divisor
    // n cannot be zero.
    const long y0 = y * sh / dh, y1 = std::max(y0 + 1, (y + 1) * sh / dh);
    // Padding is counted from the start of the row, because the 54 header bytes leave the total
    // size off a multiple of four.
    const std::size_t rowStart = out.size();
    for (long x = 0; x < dw; ++x) {
      const long x0 = x * sw / dw, x1 = std::max(x0 + 1, (x + 1) * sw / dw);
      // The three channels are summed apart and written back in the order read, so their colour
      // order does not matter here.
      unsigned long sum[3] = {0, 0, 0};
      for (long sy = y0; sy < y1; ++sy) {
        const BYTE* row = bits + static_cast<std::size_t>(sy) * sourceStride;
        for (long sx = x0; sx < x1; ++sx)
          for (int c = 0; c < 3; ++c) sum[c] += row[sx * 3 + c];
      }
      const unsigned long n = static_cast<unsigned long>((y1 - y0) * (x1 - x0));
      for (int c = 0; c < 3; ++c) out.push_back(static_cast<std::uint8_t>(sum[c] / n));
    }
    while (out.size() - rowStart < stride) out.push_back(0);
  }
  return out;
}

// Fills either url or bytes with contentType, never both. nullopt means that the kind has no such
// format; a picture that cannot be scaled still gives a form, with empty bytes.
std::optional<ServedForm> ServeForm(const NewsPicture& attachment, std::string_view format) {
  ServedForm form;
  const Kind kind = KindOf(attachment.mimeType);
  const std::string address(attachment.bytes.begin(), attachment.bytes.end());
  // Both formats give the same address, as no smaller version is made of a picture kept elsewhere.
  if (kind == Kind::Url && (format == "RMINP" || format == "VOLLB")) {
    form.url = address;
    return form;
  }
  if (kind == Kind::Video && format == "VIDEOURL") {
    form.url = address;
    return form;
  }
  if (kind == Kind::Picture && (format == "RMINP" || format == "SNAPS")) {
    const bool mini = format == "RMINP";
    form.bytes = ScaledBmp(attachment.bytes, mini ? kMiniWidth : kSnapWidth, mini ? kMiniHeight : kSnapHeight);
    form.contentType = "image/bmp";
    return form;
  }
  // What is left are the formats that hand out the stored bytes unchanged under their own type. A
  // format of another kind, such as "PDF" for a picture, is refused.
  const bool whole = (kind == Kind::Picture && format == "VOLLB") || (kind == Kind::Pdf && format == "PDF") ||
                     (kind == Kind::Html && format == "HTML") || (kind == Kind::Other && format == "VOLLB");
  if (!whole) return std::nullopt;
  form.bytes = attachment.bytes;
  form.contentType = attachment.mimeType;
  return form;
}

} // namespace zav::server
