#pragma once
// The message text of r_GetMeldung in the format the client asks for, and
// the meta text beside it.
#include <string>

#include "server/store/NewsDocument.h"

namespace zav::server {

// The format name of the HTML text (every other name gets the plain text).
inline constexpr const char* kHtmlFormat = "ZAV_VOLLTEXT_HTML";

// Title (in the markup's bold emphasis) and text with line feeds; for the
// HTML format one page with the texts escaped (no markup of the message's own
// reaches the client). A demo
// story gives its own marked-up text, with the words of the search's term
// marked, and its own HTML page where it has one.
std::string MessageText(const NewsDocument& d, const std::string& format, const std::string& searchTerm = {});
// Source, section, date, kind and edition, one per line.
std::string MessageMetaText(const NewsDocument& d);

} // namespace zav::server
