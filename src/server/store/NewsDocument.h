#pragma once
// One message of the news store, as the server keeps it.
#include <cstdint>
#include <string>
#include <vector>

namespace zav::server {

struct NewsPicture {
  std::string mimeType; // "image/png", "image/jpeg", …
  std::string caption;
  std::vector<std::uint8_t> bytes;
};

struct NewsDocument {
  std::int64_t number = 0;   // unique message number; 0 lets the store choose one
  std::int64_t timestamp = 0; // seconds since 1970-01-01 UTC
  std::string source;         // agency code, e.g. "DPA"
  std::string section;        // department code, e.g. "POL"
  std::string language;       // "de" or "en"
  std::string title;
  std::string preview;        // first preview: lead sentence
  std::string preview2;       // second preview: keywords or dateline
  std::string text;           // full text
  std::vector<std::string> attributes; // further fields of the hit, "NAME=value"
  // The kind of record ('A' agency report, 'Z' newspaper article, 'T' event
  // date, 'F' company record, 'M' editorial task, 'R' a further kind).
  char kind = 'A';
  // The edition this message is of its story (empty: the story's own order names it).
  std::string variant;
  std::vector<NewsPicture> pictures;
};

} // namespace zav::server
