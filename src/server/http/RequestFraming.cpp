#include "server/http/RequestFraming.h"

#include <strings.h>

#include <charconv>

namespace zav::server {
namespace {

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

FramingRefusal CheckFraming(const std::vector<std::pair<std::string, std::string>>& headers, std::size_t maxBodyBytes) {
  const std::string* length = nullptr;
  for (const auto& [name, value] : headers) {
    // "Content-Length : 5" is not a length to the parser, so the body would be
    // read as the next request; a name with white space is no header at all.
    if (name.find_first_of(" \t") != std::string::npos) return {400, "white space in a header name\n"};
    if (strcasecmp(name.c_str(), "Transfer-Encoding") == 0) {
      if (strcasecmp(Trimmed(value).c_str(), "chunked") == 0)
        return {411, "the request body needs a Content-Length\n"};
      return {501, "unknown transfer coding\n"};
    }
    if (strcasecmp(name.c_str(), "Content-Length") != 0) continue;
    // Two lengths that differ leave open where the request ends.
    if (length && Trimmed(*length) != Trimmed(value)) return {400, "conflicting Content-Length\n"};
    length = &value;
  }
  if (length) {
    const std::string text = Trimmed(*length);
    unsigned long long bytes = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bytes);
    if (error == std::errc::result_out_of_range || (error == std::errc() && bytes > maxBodyBytes))
      return {413, "request body too large\n"};
    if (error != std::errc() || end != text.data() + text.size()) return {400, "bad Content-Length\n"};
  }
  return {};
}

} // namespace zav::server
