#pragma once
// The checks of a request head that decide, before any of its body is read,
// whether the body can be taken: header names without white space, one length
// only, and no transfer coding (the protocol's client always sends the length,
// and a chunked body would keep the connection waiting for chunks of any
// announced size).
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zav::server {

struct FramingRefusal {
  unsigned status = 0; // 0: the head is fine
  std::string text;
};

// `headers`: the request's header lines as name and value, in order.
FramingRefusal CheckFraming(const std::vector<std::pair<std::string, std::string>>& headers, std::size_t maxBodyBytes);

// An HTTP/1.1 request names exactly one Host (RFC 9112 3.2); HTTP/1.0 may leave it out.
FramingRefusal CheckHost(std::string_view version,
                         const std::vector<std::pair<std::string, std::string>>& headers);

// One header line as the HTTP library keeps it: where its name and value lie
// within the head (see CheckHeadLines); `inHead` false when the library keeps
// the name elsewhere, as it does for a line it joined with its continuation.
struct HeadField {
  bool inHead = false;
  std::size_t name = 0, nameSize = 0;
  std::size_t value = 0, valueSize = 0;
};

// Where the request line's parts lie within the head (offsets and lengths);
// the target as it arrived, before the library decoded it in place.
struct HeadRequestLine {
  std::size_t methodSize = 0;
  bool targetInHead = false;
  std::size_t target = 0, targetSize = 0;
  bool targetHasCr = false;
  bool targetHasBlank = false;
  std::size_t version = 0, versionSize = 0;
};

// The head's lines as the library left them in its buffer: the bytes from the
// request line to the blank line, cut in place (each CR and LF, each blank of
// the request line and each header's colon overwritten by NUL). The request
// line must be method, target and version one blank apart, every line must
// end in CR LF and follow the one before, and a header line is "name:",
// blanks or tabs, and its value: a NUL in the request line or in a value, a
// CR that ends no line, a line ending in LF alone and a folded (continued)
// header line are refused, since a proxy in front may read such a head otherwise.
FramingRefusal CheckHeadLines(std::string_view head, const HeadRequestLine& line, const std::vector<HeadField>& fields);

} // namespace zav::server
