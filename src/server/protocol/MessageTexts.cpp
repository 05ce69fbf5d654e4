/*
 * Turns a stored message into the texts a client receives: the body in one of three formats, a
 * block of meta lines, and a parameter string with marked pairs. The format name alone picks the
 * path, and a demo story's own text, where there is one, replaces the generated one in the plain
 * and HTML formats. Everything is computed from the document passed in, with no state between
 * calls.
 */
#include "server/protocol/MessageTexts.h"

#include "server/protocol/WireBuilder.h"
#include "server/store/DemoStories.h"
#include "server/store/MailOwner.h"
#include "server/store/MessageBounds.h"

namespace zav::server {
namespace {

// An unknown kind letter is shown as an agency message, so a new kind needs its own case here.
const char* KindName(char kind) {
  switch (kind) {
  case 'Z': return "Zeitungsartikel";
  case 'T': return "Termin";
  case 'F': return "Firmeneintrag";
  case 'M': return "Redaktionsaufgabe";
  case 'R': return "Weitere Meldung";
  default: return "Agenturmeldung";
  }
}

} // namespace

std::string MessageText(const NewsDocument& d, const std::string& format, const std::string& searchTerm) {
  // No more than a message may hold goes out, whatever the store kept.
  const std::string title(LeadingUtf8(d.title, kMaxTitleBytes));
  const std::string_view text = LeadingUtf8(d.text, kMaxTextBytes);
  // This format is decided first, so demo texts and the search term have no effect on it.
  if (format == kTavexFormat) return TavexParams(d);
  if (format != kHtmlFormat) {
    if (std::optional<std::string> demo = DemoMarkupText(d, searchTerm)) return *demo;
    return BoldTitle(title) + "\n\n" + std::string(text);
  }
  if (std::optional<std::string> page = DemoHtmlText(d)) return *page;
  std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + MarkupEscaped(title) +
                     "</title></head>\n<body><h1>" + MarkupEscaped(title) + "</h1>\n";
  // Paragraphs at blank lines, line breaks within them.
  std::size_t start = 0;
  // An empty text makes one pass and adds no paragraph. For "a\n\nb" the passes start at 0 and 3,
  // and the next start, 6, ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find("\n\n", start);
    if (end == std::string::npos) end = text.size();
    std::string paragraph = MarkupEscaped(std::string(text.substr(start, end - start)));
    // The search goes on 5 bytes later, past the inserted "<br>\n"; otherwise it would find the
    // same line feed again and never end.
    for (std::size_t at = paragraph.find('\n'); at != std::string::npos; at = paragraph.find('\n', at + 5))
      paragraph.replace(at, 1, "<br>\n");
    if (!paragraph.empty()) html += "<p>" + paragraph + "</p>\n";
    start = end + 2;
  }
  return html + "</body></html>\n";
}

std::string MessageMetaText(const NewsDocument& d) {
  // The mail source outranks the kind letter: such a hit is shown as an e-mail whatever its kind.
  std::string meta = "Quelle: " + d.source + "\nRessort: " + std::string(ShownSection(d.source, d.section)) + "\nDatum: " +
                     UtcText(d.timestamp, "%d.%m.%Y %H:%M") + "\nArt: " +
                     (d.source == kMailHitSource ? "E-Mail" : KindName(d.kind));
  if (!d.variant.empty()) meta += "\nAusgabe: " + d.variant;
  return meta;
}

std::string PictureAddress(const NewsDocument& d, std::size_t picture) {
  return d.source + "-" + std::to_string(d.number) + ":" + std::to_string(picture);
}

std::string TavexParams(const NewsDocument& d) {
  // The inverted question mark begins every marker: a value without it
  // cannot end early.
  const auto value = [](std::string_view text) {
    std::string out(text);
    // The two bytes of the sign become one question mark, so a value "a^¿BRb" goes out as
    // "a^?BRb".
    for (std::size_t at = out.find("\xC2\xBF"); at != std::string::npos; at = out.find("\xC2\xBF", at)) out.replace(at, 2, "?");
    return out;
  };
  std::string out;
  const auto pair = [&](const char* name, std::string_view text) {
    // The marker goes before every name but the first, giving "Titel^¿BRtext^¿BRRessort^¿BR" and
    // so on.
    if (!out.empty()) out += kTavexMarker;
    out += name;
    out += kTavexMarker;
    out += value(text);
  };
  pair("Titel", LeadingUtf8(d.title, kMaxTitleBytes));
  pair("Ressort", ShownSection(d.source, d.section));
  pair("Key", d.source + "-" + std::to_string(d.number));
  pair("Datum", UtcText(d.timestamp, "%Y-%m-%dT%H:%M:%SZ"));
  if (!d.pictures.empty()) pair("PicPath", PictureAddress(d, 1));
  // A closing marker: what the client appends (the meta text after a line
  // break) is then no part of the last value.
  return out + kTavexMarker;
}

} // namespace zav::server
