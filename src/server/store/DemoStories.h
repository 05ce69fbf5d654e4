#pragma once
// The demo messages that show what the message display offers: a story of
// three messages (its chain), a message on its own, a message whose text
// carries the markup's meta terms, keywords, entities and links, a message
// with a page of its own in HTML, and messages with PDF attachments, one of
// them protected by the password kDemoPdfPassword. Each names its demo text
// in the attribute "DEMOTEXT"; its marked-up text and HTML are looked up by
// that name when the message text is asked for.
#include "server/store/NewsDocument.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zav::server {

class CNewsStore;

inline constexpr const char* kDemoPdfPassword = "zav2027";

// The demo messages, the newest at now, the others an hour apart before it.
std::vector<NewsDocument> DemoStories(std::int64_t now);
// Adds them to the store.
void AddDemoStories(CNewsStore& store, std::int64_t now);

// The message text of a demo message in the markup, with the words of the
// search term marked as search hits; none for other messages.
std::optional<std::string> DemoMarkupText(const NewsDocument& d, const std::string& searchTerm);
// The HTML page of a demo message that has one; none for the others.
std::optional<std::string> DemoHtmlText(const NewsDocument& d);
// A message's title line as the message text begins with it: in the bold emphasis.
std::string BoldTitle(const std::string& title);
// The search term's plain words (no operators, fields or wildcards).
std::vector<std::string> SearchTermWords(const std::string& term);
// The text with every whole-word, case-insensitive occurrence of the words
// between the search-hit codes, outside the markup's codes and meta tags.
std::string MarkSearchHits(const std::string& text, const std::vector<std::string>& words);

} // namespace zav::server
