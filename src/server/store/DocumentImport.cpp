/*
 * Reads messages from JSON or plain text, checks them and passes them to a sink in batches.
 * ImportFile picks the way by file extension: a JSON file goes through ReadJsonMessages, which
 * handles one message at a time while the parser is still running, and any other file becomes a
 * single message through ParsePlainMessage. MessageFromJson checks every member and loads the
 * picture files a message names. A refusal is an ImportError that gains the message number and
 * then the file path on its way out. Batches given to the sink before an error are not taken back.
 */
#include "server/store/DocumentImport.h"
#include "server/store/MessageBounds.h"
#include "server/store/RecordKinds.h"

#include <nlohmann/json.hpp>

#include "platform/Utf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zav::server {
namespace {

// The error text in ReadPictureFile spells this limit out as 16 MiB, so both change together.
constexpr std::size_t kMaxPicture = 16u * 1024u * 1024u;
// Times from 1970 to the end of 2999: what the client can show.
constexpr std::int64_t kLatestTime = 32503680000 - 1;

// 2000 is a leap year because 400 divides it, 2100 is not.
bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must lie in 1 to 12, since it indexes the table.
int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && LeapYear(y) ? 29 : days[m - 1];
}

// Both ends are allowed. ISO times pass through here after their offset is applied, so
// 1970-01-01T00:00:00+01:00 becomes -3600 and is refused although its year is valid.
std::int64_t CheckedTime(std::int64_t seconds) {
  if (seconds < 0 || seconds > kLatestTime)
    throw ImportError("time " + std::to_string(seconds) + " lies outside the years 1970 to 2999");
  return seconds;
}

// "YYYY-MM-DDTHH:MM:SS", optionally with a fraction of a second, then "Z", an
// offset "+HH:MM" / "-HH:MM" / "+HHMM", or nothing (UTC).
std::int64_t ParseIsoTime(const std::string& text) {
  // Always throws. The declared result type only lets the checks below write "return refuse(...)".
  const auto refuse = [&](const std::string& why) -> std::int64_t {
    throw ImportError("time \"" + text + "\" " + why + " (expected YYYY-MM-DDTHH:MM:SSZ or an offset like +01:00)");
  };
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
  // %n stores how many characters were read and does not count towards the six. The full form has
  // 19, so "2027-1-05T10:00:00" with 18 is refused.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &used) < 6 || used != 19)
    return refuse("is not a date and time");
  if (y < 1970 || y > 2999) return refuse("lies outside the years 1970 to 2999");
  // The month is tested before DaysInMonth is called with it. Second 60 is let through for leap
  // seconds; timegm turns 23:59:60 into the following midnight.
  if (mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || s > 60)
    return refuse("names no real day or time");
  std::size_t at = static_cast<std::size_t>(used);
  // A fraction must have digits but is then skipped, not rounded: 12.9 seconds count as 12.
  if (at < text.size() && text[at] == '.') {
    ++at;
    const std::size_t digits = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    if (at == digits) return refuse("has an empty fraction of a second");
  }
  std::int64_t offset = 0;
  const std::string zone = text.substr(at);
  if (!zone.empty() && zone != "Z") {
    int oh = 0, om = 0, zoneUsed = 0;
    // %*[+-] reads the sign without storing it, so two values are expected. The sign itself is
    // taken from zone[0] below.
    const bool colon = std::sscanf(zone.c_str(), "%*[+-]%2d:%2d%n", &oh, &om, &zoneUsed) == 2 && zoneUsed == 6;
    // The form without a colon: "+0130" has five characters, and its digits give 1 hour and 30
    // minutes.
    const bool plain = !colon && zone.size() == 5 && std::all_of(zone.begin() + 1, zone.end(), [](char c) {
      return std::isdigit(static_cast<unsigned char>(c));
    });
    if (plain) {
      oh = std::stoi(zone.substr(1, 2));
      om = std::stoi(zone.substr(3, 2));
    }
    if ((zone[0] != '+' && zone[0] != '-') || !(colon || plain) || oh > 18 || om > 59)
      return refuse("has an unreadable time zone");
    // An offset east of Greenwich is positive and is subtracted at the end: 12:00+01:00 gives 3600
    // and so 11:00 UTC.
    offset = (oh * 3600 + om * 60) * (zone[0] == '-' ? -1 : 1);
  }
  // tm counts years from 1900 and months from 0. timegm reads the fields as UTC, so the server's
  // own time zone has no influence.
  std::tm fields{};
  fields.tm_year = y - 1900;
  fields.tm_mon = mo - 1;
  fields.tm_mday = d;
  fields.tm_hour = h;
  fields.tm_min = mi;
  fields.tm_sec = s;
  return CheckedTime(static_cast<std::int64_t>(timegm(&fields)) - offset);
}

// A missing member and a null both give the fallback, while an empty text is kept as given. Any
// other type is an error and is not converted.
std::string TextMember(const nlohmann::json& object, const char* name, const std::string& fallback) {
  const auto it = object.find(name);
  if (it == object.end() || it->is_null()) return fallback;
  if (!it->is_string()) throw ImportError(std::string("member \"") + name + "\" must be a text");
  return it->get<std::string>();
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Opens folder/relative for reading without following a symbolic link on the
// way, so that a link planted in the folder cannot lead outside it. -1 with
// errno set when that is not possible.
int OpenInside(const std::string& folder, const std::filesystem::path& relative) {
  // Empty parts and "." are dropped, but ".." and absolute paths are not handled here: the caller
  // must have refused them, as PictureFromJson does.
  std::vector<std::string> parts;
  for (const auto& part : relative)
    if (!part.empty() && part != ".") parts.push_back(part.string());
  if (parts.empty()) {
    // Nothing is left to open, as for the path ".", which means the folder itself.
    errno = EISDIR;
    return -1;
  }
  // The import folder itself may be a symbolic link; only what lies below it must not be.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // O_NOFOLLOW protects just the last part of a path, so each folder is opened by itself, relative
  // to the one before. For "a/b/c.png" that is the import folder, then "a", then "b"; the file
  // follows after the loop.
  for (std::size_t i = 0; dir >= 0 && i + 1 < parts.size(); ++i) {
    const int next = ::openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // close may change errno, so the result of openat is saved around it for the caller's message.
    const int error = errno;
    ::close(dir);
    errno = error;
    dir = next;
  }
  if (dir < 0) return -1;
  // O_NONBLOCK keeps the open from hanging on a named pipe; ReadPictureFile refuses such a file
  // afterwards.
  const int fd = ::openat(dir, parts.back().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  const int error = errno;
  ::close(dir);
  errno = error;
  return fd;
}

std::vector<std::uint8_t> ReadPictureFile(const std::string& folder, const std::string& file) {
  const int fd = OpenInside(folder, file);
  if (fd < 0)
    throw ImportError("picture \"" + file + "\" cannot be opened inside the import folder: " +
                      (errno == ELOOP || errno == ENOTDIR ? "a symbolic link or no folder on the way"
                                                          : std::strerror(errno)));
  struct stat info {};
  std::vector<std::uint8_t> bytes;
  // Looks at the open descriptor and not at the path, so type and size belong to the very file
  // that is read.
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (regular && static_cast<std::uintmax_t>(info.st_size) <= kMaxPicture) {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    ssize_t n = 0;
    // read may deliver less than asked for, so it is repeated until the buffer is full or nothing
    // more comes.
    while (got < bytes.size() && (n = ::read(fd, bytes.data() + got, bytes.size() - got)) > 0)
      got += static_cast<std::size_t>(n);
    // Cuts the buffer to what was really read, in case the file has become shorter since its size
    // was taken.
    bytes.resize(got);
  }
  ::close(fd);
  // The refusals wait until the descriptor is closed, because throwing earlier would leak it. This
  // test comes first, since the size means something only when fstat succeeded.
  if (!regular) throw ImportError("picture \"" + file + "\" is no regular file");
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxPicture)
    throw ImportError("picture \"" + file + "\" is larger than 16 MiB");
  return bytes;
}

// The picture's type from its first bytes, which must agree with its name.
bool StartsAs(const std::vector<std::uint8_t>& bytes, const std::string& mime) {
  // The cast matters where char is signed: "\x89" would be negative there and never equal the byte
  // 137.
  auto starts = [&](std::string_view magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin(), [](char a, std::uint8_t b) {
             return static_cast<std::uint8_t>(a) == b;
           });
  };
  if (mime == "image/png") return starts("\x89PNG\r\n\x1a\n");
  if (mime == "image/jpeg") return starts("\xFF\xD8\xFF");
  if (mime == "application/pdf") return starts("%PDF-");
  // HTML has no fixed first bytes to compare with, so the name alone decides.
  if (mime == "text/html") return true;
  // Reached for image/gif, the remaining type PictureFromJson can pass.
  return starts("GIF87a") || starts("GIF89a");
}

// A picture file named by a message: relative, inside the import folder.
NewsPicture PictureFromJson(const nlohmann::json& item, const std::string& folder) {
  if (!item.is_object()) throw ImportError("a picture must be an object with \"file\"");
  // A video, and a picture kept on another server, are their web address.
  for (const auto& [member, mime] : {std::pair{"video", "video/url"}, std::pair{"url", "text/x-url"}}) {
    // Web addresses are handled before the folder is looked at, so they also work where no import
    // folder exists. If an item has both members, "video" wins and the other is ignored.
    if (!item.contains(member)) continue;
    const std::string address = TextMember(item, member, "");
    const std::string lower = Lower(address);
    if (!lower.starts_with("https://") && !lower.starts_with("http://") && !lower.starts_with("//"))
      throw ImportError(std::string("member \"") + member + "\" must be an http or https address");
    return NewsPicture{mime, TextMember(item, "caption", ""), std::vector<std::uint8_t>(address.begin(), address.end())};
  }
  const std::string file = TextMember(item, "file", "");
  const std::filesystem::path relative(file);
  // An empty folder means the JSON did not come from a file. ImportFile therefore passes "." when
  // a path has no folder part.
  if (folder.empty()) throw ImportError("pictures can only be imported from a file");
  // Any ".." is refused, even one that would stay inside, like "a/../b.png". OpenInside depends on
  // this.
  if (file.empty() || relative.is_absolute() ||
      std::any_of(relative.begin(), relative.end(), [](const auto& part) { return part == ".."; }))
    throw ImportError("picture \"" + file + "\" must be a path inside the import folder");
  // The extension chooses the type, with ".PNG" counting as ".png"; StartsAs then compares the
  // content with it.
  const std::string extension = Lower(relative.extension().string());
  std::string mime;
  if (extension == ".png") mime = "image/png";
  else if (extension == ".jpg" || extension == ".jpeg") mime = "image/jpeg";
  else if (extension == ".gif") mime = "image/gif";
  else if (extension == ".pdf") mime = "application/pdf";
  else if (extension == ".html" || extension == ".htm") mime = "text/html";
  else throw ImportError("attachment \"" + file + "\" is no PNG, JPEG, GIF, PDF or HTML file");
  std::vector<std::uint8_t> bytes = ReadPictureFile(folder, file);
  if (!StartsAs(bytes, mime)) throw ImportError("picture \"" + file + "\" does not hold what its name says (" + mime + ")");
  return NewsPicture{mime, TextMember(item, "caption", ""), std::move(bytes)};
}

// A text the store keeps must be whole UTF-8: a NUL would cut it short where
// it is read as a C string, and broken bytes would reach the clients as they are.
void CheckText(const std::string& text, const std::string& what) {
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos)
    throw ImportError(what + " holds a NUL character at byte " + std::to_string(nul));
  if (!zav::IsValidUtf8(text)) throw ImportError(what + " is not valid UTF-8");
}

// A new text member has to be added to this list to be checked. Attributes and captions are
// covered by the loops below it.
void CheckTexts(const NewsDocument& d) {
  const std::pair<const std::string*, const char*> members[] = {
      {&d.source, "source"}, {&d.section, "section"}, {&d.language, "language"}, {&d.title, "title"},
      {&d.text, "text"},     {&d.preview, "preview"}, {&d.preview2, "preview2"}, {&d.variant, "variant"}};
  for (const auto& [text, name] : members) CheckText(*text, std::string("member \"") + name + "\"");
  for (const std::string& attribute : d.attributes) CheckText(attribute, "member \"attributes\"");
  for (const NewsPicture& picture : d.pictures) CheckText(picture.caption, "a picture's caption");
}

// A text longer than a message's may be is refused, not cut: what is
// imported is what the file says, or nothing.
void CheckLength(const std::string& text, std::size_t limit, const std::string& what) {
  // A text of exactly the limit passes. The message shows the limit in whole units, so 65536
  // appears as "64 KiB" and 1048576 as "1 MiB".
  if (text.size() <= limit) return;
  const std::string bound = limit >= (1u << 20) ? std::to_string(limit >> 20) + " MiB" : std::to_string(limit >> 10) + " KiB";
  throw ImportError(what + " is " + std::to_string(text.size()) + " bytes long, longer than the " + bound +
                    " a message may have");
}

// The caller names title and text, because a plain file has no JSON members that a message could
// refer to.
void CheckLengths(const NewsDocument& d, const char* title, const char* text) {
  CheckLength(d.title, kMaxTitleBytes, title);
  CheckLength(d.text, kMaxTextBytes, text);
  CheckLength(d.preview, kMaxPreviewBytes, "member \"preview\"");
  CheckLength(d.preview2, kMaxPreviewBytes, "member \"preview2\"");
  CheckLength(d.variant, kMaxTitleBytes, "member \"variant\"");
  for (const std::string& attribute : d.attributes) CheckLength(attribute, kMaxPreviewBytes, "a field");
  for (const NewsPicture& picture : d.pictures) CheckLength(picture.caption, kMaxTitleBytes, "a picture's caption");
}

// The first line of the text, as long as a preview may be.
std::string DefaultPreview(const std::string& text) {
  return std::string(LeadingUtf8(std::string_view(text).substr(0, text.find('\n')), kMaxPreviewBytes));
}

// Builds one message or throws at the first member that does not fit. An error in a picture
// refuses the whole message, so the sink never gets a partly filled one.
NewsDocument MessageFromJson(const nlohmann::json& object, const ImportDefaults& defaults, const std::string& folder) {
  if (!object.is_object()) throw ImportError("a message must be a JSON object");
  NewsDocument d;
  if (const auto it = object.find("number"); it != object.end()) {
    // Numbers from 2^63 up turn negative in the conversion and are refused together with zero and
    // the negative ones.
    if (!it->is_number_integer() || it->get<std::int64_t>() <= 0)
      throw ImportError("member \"number\" must be a positive integer");
    d.number = it->get<std::int64_t>();
  }
  if (const auto it = object.find("time"); it != object.end()) {
    // Compared as unsigned before the conversion: 2^64 - 1 would become -1, and the error would
    // name a time that is not in the file.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(kLatestTime))
      throw ImportError("time lies outside the years 1970 to 2999");
    if (it->is_number_integer()) d.timestamp = CheckedTime(it->get<std::int64_t>());
    else if (it->is_string()) d.timestamp = ParseIsoTime(it->get<std::string>());
    else throw ImportError("member \"time\" must be seconds or an ISO time text");
  } else {
    // Only a missing member means the present time. A null is refused above, unlike in the text
    // members.
    d.timestamp = static_cast<std::int64_t>(std::time(nullptr));
  }
  d.source = TextMember(object, "source", defaults.source);
  d.section = TextMember(object, "section", defaults.section);
  d.language = TextMember(object, "language", defaults.language);
  d.title = TextMember(object, "title", "");
  d.text = TextMember(object, "text", "");
  if (d.title.empty() && d.text.empty()) throw ImportError("a message needs a title or a text");
  // The fallback applies only if the member is missing or null; an explicit empty preview stays
  // empty.
  d.preview = TextMember(object, "preview", DefaultPreview(d.text));
  d.preview2 = TextMember(object, "preview2", "");
  if (const auto it = object.find("attributes"); it != object.end()) {
    if (!it->is_array()) throw ImportError("member \"attributes\" must be an array of texts");
    for (const auto& item : *it) {
      if (!item.is_string()) throw ImportError("member \"attributes\" must be an array of texts");
      d.attributes.push_back(item.get<std::string>());
    }
  }
  // Each member becomes one more attribute after those of "attributes": {"NAME": "x"} is stored as
  // "NAME=x".
  if (const auto it = object.find("fields"); it != object.end()) {
    if (!it->is_object()) throw ImportError("member \"fields\" must be an object of texts");
    for (const auto& [name, value] : it->items()) {
      if (!value.is_string()) throw ImportError("field \"" + name + "\" must be a text");
      d.attributes.push_back(name + "=" + value.get<std::string>());
    }
  }
  if (const auto it = object.find("kind"); it != object.end()) {
    // The length is tested before the letter is read, so an empty text never reaches IsRecordKind.
    if (!it->is_string() || it->get<std::string>().size() != 1 || !IsRecordKind(it->get<std::string>()[0]))
      throw ImportError(std::string("member \"kind\" must be one of the letters ") + kRecordKinds);
    d.kind = it->get<std::string>()[0];
  }
  d.variant = TextMember(object, "variant", "");
  if (d.variant.find_first_of("\r\n") != std::string::npos) throw ImportError("member \"variant\" must be one line");
  // The files are read at this point, while the JSON is still being parsed.
  if (const auto it = object.find("pictures"); it != object.end()) {
    if (!it->is_array()) throw ImportError("member \"pictures\" must be an array");
    for (const auto& item : *it) d.pictures.push_back(PictureFromJson(item, folder));
  }
  // Runs after everything is filled in, so that attributes from "fields" and the captions of all
  // pictures are included.
  CheckTexts(d);
  CheckLengths(d, "member \"title\"", "member \"text\"");
  // A field is "NAME=value": the hit's field map keeps nothing else.
  for (const std::string& attribute : d.attributes) {
    // A line break is forbidden in the name but allowed in the value: "A=x" with a second line
    // passes. Without any break find_first_of gives npos, which is never smaller than the position
    // of "=".
    const std::size_t equals = attribute.find('=');
    if (equals == 0 || equals == std::string::npos || attribute.find_first_of("\r\n") < equals)
      throw ImportError("field \"" + attribute + "\" must be NAME=value with a name");
  }
  return d;
}

// Hands the parser the bytes of a stream and refuses to let one message grow
// beyond kMaxImportMessage: memory stays bounded whatever the file holds.
class CMessageBoundedBuffer : public std::streambuf {
 public:
  // A type of its own, so that ReadJsonMessages can tell this case from the parser's errors and
  // word it differently.
  struct TooLarge {};
  explicit CMessageBoundedBuffer(std::istream& in) : m_in(in) {}
  // A message begins at the byte the parser reads next.
  void Mark() { m_mark = Consumed(); }

 protected:
  int_type underflow() override {
    // Tested only when the buffer is used up, so the limit holds to within one buffer of 65536
    // bytes.
    if (Consumed() - m_mark > kMaxImportMessage) throw TooLarge{};
    m_in.read(m_buffer, sizeof m_buffer);
    // At the end of the file read delivers fewer bytes than asked for; gcount tells how many are
    // valid, and zero ends the input.
    const std::streamsize got = m_in.gcount();
    if (got <= 0) return traits_type::eof();
    setg(m_buffer, m_buffer, m_buffer + got);
    m_total += static_cast<std::uint64_t>(got);
    // The conversion keeps a byte 0xFF apart from the end-of-file value.
    return traits_type::to_int_type(m_buffer[0]);
  }

 private:
  // What was fetched minus what still lies unread in the buffer: with 65536 fetched and 65000
  // unread, the parser has consumed 536.
  std::uint64_t Consumed() const { return m_total - static_cast<std::uint64_t>(egptr() - gptr()); }

  std::istream& m_in;
  char m_buffer[65536];
  std::uint64_t m_total = 0;
  std::uint64_t m_mark = 0;
};

// Removes the library's own "[json.exception...] " in front of an error text; any other text stays
// as it is.
std::string WithoutJsonPrefix(const std::string& what) {
  const std::size_t end = what.find("] ");
  return what.rfind("[json.exception", 0) == 0 && end != std::string::npos ? what.substr(end + 2) : what;
}

// Checks the size before reading, so an oversized file is never loaded. The errors begin with the
// path, which ImportFile recognises and does not add again.
std::string ReadPlainFile(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) throw ImportError(path + ": " + error.message());
  if (size > kMaxImportMessage) throw ImportError(path + ": larger than 64 MiB for one message");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ImportError(path + ": cannot be read");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

// Accepts one object or an array of objects and returns the number of messages; an empty array
// gives 0.
std::int64_t ReadJsonMessages(std::istream& in, const ImportDefaults& defaults, const std::string& folder,
                              const ImportSink& sink, std::size_t batch) {
  using Json = nlohmann::json;
  CMessageBoundedBuffer buffer(in);
  std::istream bounded(&buffer);
  std::vector<NewsDocument> pending;
  std::int64_t started = 0;
  int messageDepth = 0; // 1 inside a top-level array, 0 for a single object
  // The sink may move the messages out of the list; clear then makes it usable for the next batch.
  // A batch of 0 or 1 hands over each message by itself.
  auto take = [&](const Json& value) {
    pending.push_back(MessageFromJson(value, defaults, folder));
    if (pending.size() >= batch) {
      sink(pending);
      pending.clear();
    }
  };
  const Json::parser_callback_t callback = [&](int depth, Json::parse_event_t event, Json& parsed) {
    // The depth is that of the surrounding level, so the outermost array reports 0 and its
    // elements 1. Once it has begun, messages are expected at depth 1, and its own end no longer
    // matches.
    if (depth == 0 && event == Json::parse_event_t::array_start) messageDepth = 1;
    // Anything nested inside a message is kept, so that it is complete when its end is reported.
    if (depth != messageDepth) return true;
    if (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start ||
        event == Json::parse_event_t::value) {
      // Counted at the start, so an error in the middle of a message names that message, with the
      // first being 1.
      ++started;
      buffer.Mark();
    }
    if (event == Json::parse_event_t::object_end || event == Json::parse_event_t::array_end ||
        event == Json::parse_event_t::value) {
      // A bare value such as 5 has no separate start and end, so it appears in both conditions. It
      // arrives here as well, and MessageFromJson refuses it.
      take(parsed);
      return false; // handled: the parser keeps nothing of it
    }
    return true;
  };
  try {
    const Json rest = Json::parse(bounded, callback); // every message was handled and dropped on the way
    (void)rest;
  } catch (const Json::exception& e) {
    // An empty or broken file can fail before any message has begun; max then names message 1
    // instead of 0.
    throw ImportError("message " + std::to_string(std::max<std::int64_t>(started, 1)) +
                      ": not valid JSON: " + WithoutJsonPrefix(e.what()));
  } catch (const CMessageBoundedBuffer::TooLarge&) {
    throw ImportError("message " + std::to_string(started) + " is larger than 64 MiB");
  } catch (const ImportError& e) {
    throw ImportError("message " + std::to_string(started) + ": " + e.what());
  }
  // Passes on the last, incomplete batch. It stands outside the try block, so an error thrown by
  // the sink here gets no message number. After a failed parse this line is not reached and the
  // pending messages are dropped.
  if (!pending.empty()) sink(pending);
  return started;
}

std::vector<NewsDocument> ParseJsonMessages(const std::string& json, const ImportDefaults& defaults,
                                            const std::string& folder) {
  std::istringstream in(json);
  std::vector<NewsDocument> documents;
  // The sink moves each batch into the result, so the pictures' bytes are not copied.
  ReadJsonMessages(in, defaults, folder, [&](std::vector<NewsDocument>& batch) {
    std::move(batch.begin(), batch.end(), std::back_inserter(documents));
  });
  return documents;
}

// The first line that is not empty becomes the title and the rest the text: "Titel", an empty
// line, "Erste", an empty line, "Zweite" gives the title "Titel" and a text of two paragraphs.
NewsDocument ParsePlainMessage(const std::string& text, std::int64_t timestamp, const ImportDefaults& defaults) {
  CheckText(text, "the text");
  NewsDocument d;
  d.timestamp = timestamp;
  d.source = defaults.source;
  d.section = defaults.section;
  d.language = defaults.language;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // getline removes only the "\n", so the "\r" of Windows line ends is taken off here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (d.title.empty()) {
      d.title = line;
      continue;
    }
    // Empty lines before the text begins are skipped; later ones are kept, because they separate
    // the paragraphs.
    if (!d.text.empty() || !line.empty()) d.text += (d.text.empty() ? "" : "\n") + line;
  }
  while (!d.text.empty() && d.text.back() == '\n') d.text.pop_back();
  // The title is still empty only if every line was.
  if (d.title.empty()) throw ImportError("the text is empty");
  // The preview is the whole first paragraph here, while DefaultPreview takes only the first line
  // for JSON messages.
  const size_t paragraphEnd = d.text.find("\n\n");
  d.preview = std::string(LeadingUtf8(std::string_view(d.text).substr(0, paragraphEnd), kMaxPreviewBytes));
  CheckLengths(d, "the title", "the text");
  return d;
}

// The file's extension decides, in any capitals; the content is not looked at. Returns the number
// of messages passed to the sink.
std::int64_t ImportFile(const std::string& path, const ImportDefaults& defaults, const ImportSink& sink,
                        std::size_t batch) {
  const std::filesystem::path file(path);
  try {
    if (Lower(file.extension().string()) == ".json") {
      std::ifstream in(path, std::ios::binary);
      if (!in) throw ImportError(std::string("cannot be read: ") + std::strerror(errno));
      // Pictures are looked up relative to the JSON file. For a bare "news.json" the parent is
      // empty and becomes ".", since an empty folder would forbid picture files.
      const std::string folder = file.parent_path().string();
      return ReadJsonMessages(in, defaults, folder.empty() ? "." : folder, sink, batch);
    }
    const std::string content = ReadPlainFile(path);
    // A plain file states no time, so its last modification serves as one. It is converted to the
    // system clock first, because the file clock may count from another starting point.
    const auto written = std::filesystem::last_write_time(path);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::file_clock::to_sys(written).time_since_epoch());
    std::vector<NewsDocument> one;
    try {
      one.push_back(ParsePlainMessage(content, seconds.count(), defaults));
    } catch (const ImportError& e) {
      throw ImportError(std::string("message 1: ") + e.what()); // a plain file is one message
    }
    sink(one);
    return 1;
  } catch (const ImportError& e) {
    const std::string what = e.what();
    // Adds the path once: errors from ReadPlainFile already begin with it.
    throw ImportError(what.rfind(path, 0) == 0 ? what : path + ", " + what);
  }
}

// Holds all messages in memory at once, unlike ImportFile with a sink that stores each batch.
std::vector<NewsDocument> ReadImportFile(const std::string& path, const ImportDefaults& defaults) {
  std::vector<NewsDocument> documents;
  ImportFile(path, defaults, [&](std::vector<NewsDocument>& batch) {
    std::move(batch.begin(), batch.end(), std::back_inserter(documents));
  });
  return documents;
}

} // namespace zav::server
