#include "server/protocol/MessageTexts.h"

#include "server/protocol/WireBuilder.h"
#include "server/store/DemoStories.h"

namespace zav::server {
namespace {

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
  if (format != kHtmlFormat) return DemoMarkupText(d, searchTerm).value_or(BoldTitle(d.title) + "\n\n" + d.text);
  if (std::optional<std::string> page = DemoHtmlText(d)) return *page;
  std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + MarkupEscaped(d.title) +
                     "</title></head>\n<body><h1>" + MarkupEscaped(d.title) + "</h1>\n";
  // Paragraphs at blank lines, line breaks within them.
  std::size_t start = 0;
  while (start <= d.text.size()) {
    std::size_t end = d.text.find("\n\n", start);
    if (end == std::string::npos) end = d.text.size();
    std::string paragraph = MarkupEscaped(d.text.substr(start, end - start));
    for (std::size_t at = paragraph.find('\n'); at != std::string::npos; at = paragraph.find('\n', at + 5))
      paragraph.replace(at, 1, "<br>\n");
    if (!paragraph.empty()) html += "<p>" + paragraph + "</p>\n";
    start = end + 2;
  }
  return html + "</body></html>\n";
}

std::string MessageMetaText(const NewsDocument& d) {
  std::string meta = "Quelle: " + d.source + "\nRessort: " + d.section + "\nDatum: " +
                     UtcText(d.timestamp, "%d.%m.%Y %H:%M") + "\nArt: " + KindName(d.kind);
  if (!d.variant.empty()) meta += "\nAusgabe: " + d.variant;
  return meta;
}

} // namespace zav::server
