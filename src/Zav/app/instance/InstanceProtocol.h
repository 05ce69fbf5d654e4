#pragma once
// The messages two instances of one user trade over their local socket. A
// frame is a 12-byte head (magic "ZAVI", kind, payload length, little-endian)
// and the payload. Everything received is checked before it is used: the
// length against the kind's limit, texts for their terminating NUL and for
// NULs inside, the display request field by field.
#include "app/instance/DisplaySearchRequest.h"
#include "platform/CString.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace instance {

enum class Kind : std::uint32_t {
  GetUserName = 1, // → Reply: the logged-in user's name (empty when nobody)
  CopyData = 2,    // data word 1 + display request → Reply: 4-byte result
  Activate = 3,    // bring the main window to the front → Reply: empty
  DdeCommand = 4,  // a LOGIN or VOZOVOR command → Reply: 4-byte result
  PaneLayout = 5,  // where the main view's panes are → Reply: ASCII lines (see PaneLayoutReport.h)
  // an ASCII name of a shown control ("command <id>" a tool button of that
  // command, "button <text>" a button of that text, else an object name)
  // → Reply: "<x> <y> <width> <height>" on the screen, empty when none is shown
  WidgetGeometry = 6,
  Reply = 0x80,
};

constexpr std::size_t kHeadBytes = 12;
// The user name travels as at most 255 characters and its NUL (512 bytes).
constexpr std::size_t kMaxUserNameUnits = 256;
constexpr std::size_t kMaxDdeCommandUnits = 4096;
// A reply carries a user name or the pane layout, the longer of the two.
constexpr std::size_t kMaxReplyBytes = 32768;
constexpr std::uint32_t kCopyDataWord = 1;
constexpr std::size_t kMaxWidgetNameBytes = 256;

struct Frame {
  Kind kind;
  std::string payload;
};

std::string Encode(Kind kind, std::string_view payload);

enum class DecodeStatus { Complete, NeedMore, Bad };
struct Decoded {
  DecodeStatus status = DecodeStatus::NeedMore;
  Frame frame{};
  std::size_t consumed = 0;
};
// One frame from the front of the bytes received so far. Bad for a wrong
// magic, an unknown kind or a length above what the kind allows.
Decoded Decode(std::string_view received);

// UTF-16LE with one NUL at the end and none before it.
std::string EncodeText(const CString& text);
std::optional<CString> DecodeText(std::string_view payload, std::size_t maxUnits);

std::string EncodeNumber(std::uint32_t value);
std::optional<std::uint32_t> DecodeNumber(std::string_view payload);

std::string EncodeCopyData(const CDisplaySearchRequest& request);
std::optional<CDisplaySearchRequest> DecodeCopyData(std::string_view payload);

} // namespace instance
