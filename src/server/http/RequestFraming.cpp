#include "server/http/RequestFraming.h"

#include <strings.h>

#include <algorithm>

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

FramingRefusal CheckHost(std::string_view version,
                         const std::vector<std::pair<std::string, std::string>>& headers) {
  int hosts = 0;
  for (const auto& [name, value] : headers) hosts += strcasecmp(name.c_str(), "Host") == 0;
  if (hosts > 1) return {400, "more than one Host header\n"};
  if (hosts == 0 && version == "HTTP/1.1") return {400, "an HTTP/1.1 request needs a Host header\n"};
  return {};
}

FramingRefusal CheckHeadLines(std::string_view head, const HeadRequestLine& line, const std::vector<HeadField>& fields) {
  const FramingRefusal bareLf{400, "a line of the request head ends in LF without CR\n"};
  const FramingRefusal stray{400, "a NUL in the request head\n"};
  const FramingRefusal bareCr{400, "a CR without LF in the request head\n"};
  auto holdsCr = [&](std::size_t at, std::size_t size) {
    return head.substr(std::min(at, head.size()), size).find('\r') != std::string_view::npos;
  };
  auto nul = [&](std::size_t at) { return at < head.size() && head[at] == '\0'; };
  // From the end of one line's text to the start of the next: its CR LF, two NULs now.
  auto lineBreak = [&](std::size_t end, std::size_t next) -> FramingRefusal {
    if (next == end + 2 && nul(end) && nul(end + 1)) return {};
    if (next == end + 1 && nul(end)) return bareLf;
    return stray;
  };
  // Method, blank, target, blank, version: each blank a NUL now, and a NUL the
  // target held would have ended it early.
  const std::size_t versionEnd = line.version + line.versionSize;
  if (versionEnd > head.size() || !nul(line.methodSize) || line.targetHasBlank ||
      (line.targetInHead && (line.target != line.methodSize + 1 || line.version != line.target + line.targetSize + 1 ||
                             !nul(line.target + line.targetSize))))
    return {400, "a NUL or stray blanks in the request line\n"};
  if (line.targetHasCr || holdsCr(0, line.methodSize) || holdsCr(line.version, line.versionSize)) return bareCr;
  std::size_t end = versionEnd;
  for (const HeadField& field : fields) {
    if (!field.inHead) return {400, "folded header lines are not taken\n"};
    if (field.name > head.size() || field.nameSize > head.size() - field.name) return stray;
    if (const FramingRefusal refusal = lineBreak(end, field.name); refusal.status) return refusal;
    // The colon, then blanks and tabs up to the value.
    std::size_t at = field.name + field.nameSize;
    if (!nul(at) || field.value <= at || field.value > head.size() || field.valueSize > head.size() - field.value)
      return stray;
    while (++at < field.value)
      if (head[at] != ' ' && head[at] != '\t') return stray;
    if (holdsCr(field.name, field.nameSize) || holdsCr(field.value, field.valueSize)) return bareCr;
    end = field.value + field.valueSize;
  }
  // The last line's CR LF and the blank line's.
  const std::size_t rest = head.size() - end;
  for (std::size_t at = end; at < head.size(); ++at)
    if (!nul(at)) return stray;
  if (rest == 4) return {};
  return rest == 2 || rest == 3 ? bareLf : stray;
}

} // namespace zav::server
