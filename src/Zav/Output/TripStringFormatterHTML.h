#pragma once
// A parsed message text as an HTML fragment: style bits become tags, line
// breaks break elements, web and mail addresses links. Every character of
// the message text is escaped, so nothing of a message becomes markup; a
// page template takes the fragment in place of its content marker once.
#include "Output/TripStringFormatter.h"

#include <string>
#include <utility>

class CTripStringFormatterHTML : public CTripStringFormatter {
 public:
  // searchSpans: highlighted runs in a "searchHighlight" span; highlightBold: and bold.
  void GetHtmlBody(std::u16string& out, const CTripString& text, bool searchSpans, bool highlightBold);
  // The "https://", "http://" and "www." passes, in this order.
  static void LinkifyUrls(std::u16string& text);
  static void LinkifyPrefix(std::u16string& text, std::u16string_view prefix);
  static void LinkifyMail(std::u16string& text);
  // Start and end of the next address of prefix outside tags and links, or -1, -1.
  static std::pair<int, int> FindUrl(std::u16string_view text, std::u16string_view prefix, int start, bool extendBack);
  // Text with & < > " ' as character references.
  static void AppendEscaped(std::u16string& out, std::u16string_view text);
};

// A page template with the fragment in place of the first content marker:
// one pass over the template, so a marker inside the fragment stays text.
std::u16string FillHtmlTemplate(std::u16string_view page, std::u16string_view marker, std::u16string_view fragment);
