#pragma once
// HTTP/1.1 messages as bytes on a loopback socket, for the benchmarks' relay
// and fixed-reply server.
#include <strings.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace zavbench {

// The value of a header of a message head (the name compared without regard
// to case), "" when the head has none.
inline std::string HttpHeaderValue(const std::string& head, const char* name) {
  const std::string key = std::string("\r\n") + name + ":";
  for (std::size_t at = 0; at + key.size() <= head.size(); ++at) {
    if (::strncasecmp(head.c_str() + at, key.c_str(), key.size()) != 0) continue;
    std::size_t begin = at + key.size();
    while (begin < head.size() && head[begin] == ' ') ++begin;
    return head.substr(begin, head.find("\r\n", begin) - begin);
  }
  return {};
}

// The header lines of a message head (its request or status line left out),
// each as it came, without its line end.
inline std::vector<std::string> HttpHeaderLines(const std::string& head) {
  std::vector<std::string> lines;
  std::size_t at = head.find("\r\n");
  while (at != std::string::npos) {
    const std::size_t begin = at + 2;
    at = head.find("\r\n", begin);
    const std::string line = head.substr(begin, at == std::string::npos ? std::string::npos : at - begin);
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// Whether a header line has the given name (compared without regard to case).
inline bool HttpHeaderIs(const std::string& line, const char* name) {
  const std::size_t length = std::strlen(name);
  return line.size() > length && line[length] == ':' && ::strncasecmp(line.c_str(), name, length) == 0;
}

// The length of the first complete message in `bytes` (head and a body of
// Content-Length bytes), 0 while it is incomplete or when its length is not
// announced.
inline std::size_t CompleteHttpMessage(const std::string& bytes) {
  const std::size_t headEnd = bytes.find("\r\n\r\n");
  if (headEnd == std::string::npos) return 0;
  const std::string head = bytes.substr(0, headEnd);
  if (!HttpHeaderValue(head, "Transfer-Encoding").empty()) return 0;
  const std::string announced = HttpHeaderValue(head, "Content-Length");
  const std::size_t bodyLength = announced.empty() ? 0 : std::stoul(announced);
  return bytes.size() < headEnd + 4 + bodyLength ? 0 : headEnd + 4 + bodyLength;
}

inline bool SendAll(int fd, const char* data, std::size_t count) {
  while (count > 0) {
    const ssize_t n = ::send(fd, data, count, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

} // namespace zavbench
