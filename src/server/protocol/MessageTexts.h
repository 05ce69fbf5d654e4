#pragma once
// The message text of r_GetMeldung in the format the client asks for, and
// the meta text beside it.
#include <string>

#include "server/store/NewsDocument.h"

namespace zav::server {

// The format name of the HTML text (every other name gets the plain text).
inline constexpr const char* kHtmlFormat = "ZAV_VOLLTEXT_HTML";

// The format name of the parameters prepared for a hit's web-service call.
inline constexpr const char* kTavexFormat = "TAVEX";
// The pair marker of that format: it stands between a name and its value
// and between a value and the next name.
inline constexpr const char* kTavexMarker = "^\xC2\xBF" "BR";

// Title (in the markup's bold emphasis) and text with line feeds; for the
// HTML format one page with the texts escaped (no markup of the message's own
// reaches the client). A demo
// story gives its own marked-up text, with the words of the search's term
// marked, and its own HTML page where it has one.
std::string MessageText(const NewsDocument& d, const std::string& format, const std::string& searchTerm = {});
// Source, section, date, kind and edition, one per line.
std::string MessageMetaText(const NewsDocument& d);
// The prepared parameters: title, section, key and date, and the address of
// the first picture where there is one. No value can hold the marker.
std::string TavexParams(const NewsDocument& d);
// The address of a message's picture in those parameters ("DPA-17:1").
std::string PictureAddress(const NewsDocument& d, std::size_t picture);

} // namespace zav::server
