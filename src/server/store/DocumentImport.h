#pragma once
// Reads real messages from files for the store:
//  - *.json (any case): one message object or an array of them, with the
//    members number, time (seconds since 1970 or "YYYY-MM-DDTHH:MM:SS" with
//    "Z" or an offset such as "+01:00"; none means UTC; years 1970 to 2999),
//    source, section, language, title, preview, preview2, text, attributes
//    (array of field texts "NAME=value"), fields (an object of field names
//    and texts, added after the attributes), kind (the record kind, one of
//    the letters A, Z, T, F, M, R; A by default), variant (the name of the
//    edition: the messages of one title and source are the editions of one
//    story), pictures (array of {"file", "caption"}: PNG, JPEG or GIF
//    files inside the JSON file's folder, reached without symbolic links);
//    title or text is required, the rest falls back to the defaults. The file
//    is read as a stream, a message at a time;
//  - any other file: plain UTF-8 text, the first non-empty line the title, the
//    rest the text, its first paragraph the preview, the file's time the time.
#include <cstdint>
#include <functional>
#include <istream>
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

inline constexpr std::size_t kMaxImportMessage = 64u * 1024u * 1024u; // bytes of one message
inline constexpr std::size_t kImportBatch = 1000;

// Takes each batch of messages as it is read.
using ImportSink = std::function<void(std::vector<NewsDocument>&)>;

// Reads the file and hands its messages to `sink` in batches of at most
// `batch`; returns how many there were. Throws ImportError naming the file,
// the message (its place in the file) and the reason.
std::int64_t ImportFile(const std::string& path, const ImportDefaults& defaults, const ImportSink& sink,
                        std::size_t batch = kImportBatch);
// The same for JSON from a stream; `folder` is where picture files are looked
// for ("" refuses pictures).
std::int64_t ReadJsonMessages(std::istream& in, const ImportDefaults& defaults, const std::string& folder,
                              const ImportSink& sink, std::size_t batch = kImportBatch);

// Whole-file forms of the above.
std::vector<NewsDocument> ReadImportFile(const std::string& path, const ImportDefaults& defaults);
std::vector<NewsDocument> ParseJsonMessages(const std::string& json, const ImportDefaults& defaults,
                                            const std::string& folder = "");
NewsDocument ParsePlainMessage(const std::string& text, std::int64_t timestamp, const ImportDefaults& defaults);

} // namespace zav::server
