#include "server/store/DocumentImport.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zav::server {
namespace {

constexpr std::uintmax_t kMaxImportFile = 256u * 1024u * 1024u;

std::int64_t ParseIsoTime(const std::string& text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) < 6 ||
      mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60)
    throw ImportError("time \"" + text + "\" is not of the form YYYY-MM-DDTHH:MM:SSZ");
  std::tm fields{};
  fields.tm_year = y - 1900;
  fields.tm_mon = mo - 1;
  fields.tm_mday = d;
  fields.tm_hour = h;
  fields.tm_min = mi;
  fields.tm_sec = s;
  return static_cast<std::int64_t>(timegm(&fields));
}

std::string TextMember(const nlohmann::json& object, const char* name, const std::string& fallback) {
  const auto it = object.find(name);
  if (it == object.end() || it->is_null()) return fallback;
  if (!it->is_string()) throw ImportError(std::string("member \"") + name + "\" must be a text");
  return it->get<std::string>();
}

constexpr std::uintmax_t kMaxPicture = 16u * 1024u * 1024u;

std::string ReadWhole(const std::filesystem::path& path, std::uintmax_t limit) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) throw ImportError(path.string() + ": " + error.message());
  if (size > limit) throw ImportError(path.string() + ": file is too large");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ImportError(path.string() + ": cannot be read");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A picture file named by a message: relative, inside the import folder.
NewsPicture PictureFromJson(const nlohmann::json& item, const std::string& folder) {
  if (!item.is_object()) throw ImportError("a picture must be an object with \"file\"");
  const std::string file = TextMember(item, "file", "");
  const std::filesystem::path relative(file);
  if (folder.empty()) throw ImportError("pictures can only be imported from a file");
  if (file.empty() || relative.is_absolute() ||
      std::any_of(relative.begin(), relative.end(), [](const auto& part) { return part == ".."; }))
    throw ImportError("picture \"" + file + "\" must be a path inside the import folder");
  std::string extension = relative.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string mime;
  if (extension == ".png") mime = "image/png";
  else if (extension == ".jpg" || extension == ".jpeg") mime = "image/jpeg";
  else if (extension == ".gif") mime = "image/gif";
  else throw ImportError("picture \"" + file + "\" is no PNG, JPEG or GIF file");
  const std::string bytes = ReadWhole(std::filesystem::path(folder) / relative, kMaxPicture);
  return NewsPicture{mime, TextMember(item, "caption", ""), std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
}

NewsDocument MessageFromJson(const nlohmann::json& object, const ImportDefaults& defaults, const std::string& folder) {
  if (!object.is_object()) throw ImportError("a message must be a JSON object");
  NewsDocument d;
  if (const auto it = object.find("number"); it != object.end()) {
    if (!it->is_number_integer() || it->get<std::int64_t>() <= 0)
      throw ImportError("member \"number\" must be a positive integer");
    d.number = it->get<std::int64_t>();
  }
  if (const auto it = object.find("time"); it != object.end()) {
    if (it->is_number_integer()) d.timestamp = it->get<std::int64_t>();
    else if (it->is_string()) d.timestamp = ParseIsoTime(it->get<std::string>());
    else throw ImportError("member \"time\" must be seconds or an ISO time text");
  } else {
    d.timestamp = static_cast<std::int64_t>(std::time(nullptr));
  }
  d.source = TextMember(object, "source", defaults.source);
  d.section = TextMember(object, "section", defaults.section);
  d.language = TextMember(object, "language", defaults.language);
  d.title = TextMember(object, "title", "");
  d.text = TextMember(object, "text", "");
  if (d.title.empty() && d.text.empty()) throw ImportError("a message needs a title or a text");
  d.preview = TextMember(object, "preview", d.text.substr(0, d.text.find('\n')));
  d.preview2 = TextMember(object, "preview2", "");
  if (const auto it = object.find("attributes"); it != object.end()) {
    if (!it->is_array()) throw ImportError("member \"attributes\" must be an array of texts");
    for (const auto& item : *it) {
      if (!item.is_string()) throw ImportError("member \"attributes\" must be an array of texts");
      d.attributes.push_back(item.get<std::string>());
    }
  }
  if (const auto it = object.find("pictures"); it != object.end()) {
    if (!it->is_array()) throw ImportError("member \"pictures\" must be an array");
    for (const auto& item : *it) d.pictures.push_back(PictureFromJson(item, folder));
  }
  return d;
}

} // namespace

std::vector<NewsDocument> ParseJsonMessages(const std::string& json, const ImportDefaults& defaults,
                                            const std::string& folder) {
  nlohmann::json parsed;
  try {
    parsed = nlohmann::json::parse(json);
  } catch (const nlohmann::json::exception& e) {
    throw ImportError(std::string("not valid JSON: ") + e.what());
  }
  std::vector<NewsDocument> documents;
  if (parsed.is_array()) {
    for (const auto& item : parsed) documents.push_back(MessageFromJson(item, defaults, folder));
  } else {
    documents.push_back(MessageFromJson(parsed, defaults, folder));
  }
  return documents;
}

NewsDocument ParsePlainMessage(const std::string& text, std::int64_t timestamp, const ImportDefaults& defaults) {
  NewsDocument d;
  d.timestamp = timestamp;
  d.source = defaults.source;
  d.section = defaults.section;
  d.language = defaults.language;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (d.title.empty()) {
      d.title = line;
      continue;
    }
    if (!d.text.empty() || !line.empty()) d.text += (d.text.empty() ? "" : "\n") + line;
  }
  while (!d.text.empty() && d.text.back() == '\n') d.text.pop_back();
  if (d.title.empty()) throw ImportError("the text is empty");
  const size_t paragraphEnd = d.text.find("\n\n");
  d.preview = d.text.substr(0, paragraphEnd);
  return d;
}

std::vector<NewsDocument> ReadImportFile(const std::string& path, const ImportDefaults& defaults) {
  const std::string content = ReadWhole(path, kMaxImportFile);
  try {
    if (std::filesystem::path(path).extension() == ".json") {
      const std::string folder = std::filesystem::path(path).parent_path().string();
      return ParseJsonMessages(content, defaults, folder.empty() ? "." : folder);
    }
    const auto written = std::filesystem::last_write_time(path);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::file_clock::to_sys(written).time_since_epoch());
    return {ParsePlainMessage(content, seconds.count(), defaults)};
  } catch (const ImportError& e) {
    throw ImportError(path + ": " + e.what());
  }
}

} // namespace zav::server
