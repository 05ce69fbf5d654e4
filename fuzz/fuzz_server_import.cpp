// The server's import files (--import, --feed-from), from hostile bytes: byte
// 0 chooses. Even: a JSON file read as a stream (batches of byte 1's size)
// from a folder that holds one picture, "bild.png", and one text file; odd:
// a plain text file. Each ends in messages of UTF-8 texts without NUL whose
// times the client can show, or in an ImportError; nothing else leaves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Utf.h"
#include "server/store/DocumentImport.h"

using namespace zav::server;

namespace {

struct Folder {
  Folder() {
    char pattern[] = "/tmp/zavfuzz-import-XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    path = pattern;
    // The smallest PNG file: a signature and an end chunk are enough for the import.
    std::ofstream(path + "/bild.png", std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\0IEND\xae\x42\x60\x82", 20);
    std::ofstream(path + "/notiz.txt") << "Titel\n\nText\n";
  }
  ~Folder() { std::filesystem::remove_all(path); }
  std::string path;
};

void CheckText(const std::string& text) {
  if (text.find('\0') != std::string::npos || !zav::IsValidUtf8(text)) __builtin_trap();
}

void Check(const NewsDocument& d) {
  for (const std::string* text : {&d.title, &d.text, &d.preview, &d.preview2, &d.source, &d.section, &d.variant})
    CheckText(*text);
  for (const std::string& attribute : d.attributes) CheckText(attribute);
  if (d.timestamp < 0 || d.timestamp >= 32503680000) __builtin_trap();
  if (d.title.empty() && d.text.empty()) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Folder folder;
  if (size < 2) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  try {
    if (data[0] % 2 == 0) {
      std::istringstream in(bytes);
      ReadJsonMessages(in, ImportDefaults{}, folder.path, [](std::vector<NewsDocument>& batch) {
        for (const NewsDocument& d : batch) Check(d);
      }, 1 + data[1] % 8);
    } else {
      Check(ParsePlainMessage(bytes, 1700000000, ImportDefaults{}));
    }
  } catch (const ImportError&) {
  }
  return 0;
}
