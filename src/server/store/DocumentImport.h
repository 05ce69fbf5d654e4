#pragma once
// Reads real messages from files for the store:
//  - *.json: one message object or an array of them, with the members
//    number, time (seconds since 1970 or "YYYY-MM-DDTHH:MM:SSZ"), source,
//    section, language, title, preview, preview2, text, attributes (array of
//    texts), pictures (array of {"file", "caption"}: PNG, JPEG or GIF files
//    beside the JSON file or below its folder); title or text is required, the
//    rest falls back to the defaults;
//  - any other file: plain UTF-8 text, the first non-empty line the title, the
//    rest the text, its first paragraph the preview, the file's time the time.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/store/NewsDocument.h"

namespace zav::server {

class ImportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ImportDefaults {
  std::string source = "IMP";
  std::string section = "VM";
  std::string language = "de";
};

// Throws ImportError with the file name and the reason.
std::vector<NewsDocument> ReadImportFile(const std::string& path, const ImportDefaults& defaults);
// `folder` is where picture files are looked for ("" refuses pictures).
std::vector<NewsDocument> ParseJsonMessages(const std::string& json, const ImportDefaults& defaults,
                                            const std::string& folder = "");
NewsDocument ParsePlainMessage(const std::string& text, std::int64_t timestamp, const ImportDefaults& defaults);

} // namespace zav::server
