#pragma once
// The message text of r_GetMeldung in the format the client asks for, and
// the meta text beside it; and the fields of a hit by the kind of its record.
#include <string>

#include "server/store/NewsDocument.h"

namespace zav::server {

// The format name of the HTML text (every other name gets the plain text).
inline constexpr const char* kHtmlFormat = "ZAV_VOLLTEXT_HTML";

// Title and text with line feeds; for the HTML format one page with the
// texts escaped (no markup of the message's own reaches the client).
std::string MessageText(const NewsDocument& d, const std::string& format);
// Source, section, date, kind and edition, one per line.
std::string MessageMetaText(const NewsDocument& d);
// The hit list's column texts: date, source, section, separated by tabs.
std::string HitHeader(const NewsDocument& d);
// The name of a story's variant: its edition, else its place in the story.
std::string VariantName(const NewsDocument& d, int place);

} // namespace zav::server
