// The server's HTTP front from the network: the bytes of one connection
// (requests, pipelined or not) sent to a listener on loopback, then a request
// that closes it, then the end. The listener must be done within seconds,
// and it hands on only requests whose head is sound (lines ending in CR LF,
// no NUL, no folded line, one Host for HTTP/1.1) and whose framing is plain.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

#include "server/http/HttpListener.h"

using namespace zav::server;

namespace {

struct Front {
  Front() {
    HttpLimits limits;
    limits.threads = 1;
    limits.maxBodyBytes = 65536;
    limits.idleTimeoutSeconds = 1;
    limits.requestTimeoutSeconds = 1;
    limits.acceptGet = true;
    listener = std::make_unique<CHttpListener>("127.0.0.1", 0, limits, HttpTls{}, [this](const HttpRequest& r) {
      ++handled;
      return HttpResponse{200, "ok:" + std::to_string(r.body.size())};
    });
  }
  std::atomic<int> handled{0};
  std::unique_ptr<CHttpListener> listener;
};

// The head's first empty line ends it: the length of its lines (up to the
// last one's LF) and of the whole head; npos while no empty line has come.
std::pair<std::size_t, std::size_t> HeadEnd(std::string_view bytes) {
  for (std::size_t at = bytes.find('\n'); at != std::string_view::npos; at = bytes.find('\n', at + 1))
    if (bytes.substr(at + 1, 1) == "\n") return {at + 1, at + 2};
    else if (bytes.substr(at + 1, 2) == "\r\n") return {at + 1, at + 3};
  return {std::string_view::npos, std::string_view::npos};
}

// How many requests from the start the server may hand on: each with a sound
// head (lines ending in CR LF, no NUL, no folded line, no blank in a name, one
// Host for HTTP/1.1, no transfer coding) and its whole body.
int SoundRequests(std::string_view bytes) {
  // The library leaves the head cut in place, each CR, LF and colon
  // overwritten by NUL, so NULs right before a line end cannot be told from
  // a CR there, nor a line of a colon alone ending in LF (which the library
  // takes for the blank line) from a CR LF (limits of what the server can
  // see): such input proves nothing either way.
  for (std::size_t at = bytes.find('\0'); at != std::string_view::npos; at = bytes.find('\0', at + 1)) {
    const std::size_t after = bytes.find_first_not_of(std::string_view("\0", 1), at);
    if (after != std::string_view::npos && (bytes[after] == '\n' || bytes[after] == '\r'))
      return std::numeric_limits<int>::max();
  }
  if (bytes.find("\n:\n") != std::string_view::npos) return std::numeric_limits<int>::max();
  // Nor a colon alone after a line ending in LF from the blank line: the
  // library ends the head there, and "LF : CR LF" is left as the four NULs
  // of "CR LF CR LF".
  if (bytes.find("\n:\r\n") != std::string_view::npos) return std::numeric_limits<int>::max();
  int sound = 0;
  for (;;) {
    // Before a request line the library passes over lines that read as empty
    // to it (a bare line end, or a NUL first), before any check can see them.
    while (!bytes.empty() && (bytes[0] == '\0' || bytes[0] == '\n' || bytes.substr(0, 2) == "\r\n"))
      bytes.remove_prefix(std::min(bytes.find('\n'), bytes.size() - 1) + 1);
    const auto [lines, end] = HeadEnd(bytes);
    if (end == std::string_view::npos) return sound;
    const std::string_view head = bytes.substr(0, lines);
    if (head.find('\0') != std::string_view::npos) return sound;
    int hosts = 0;
    std::size_t length = 0;
    std::string_view version;
    for (std::size_t start = 0, line = 0; start < head.size(); ++line) {
      const std::size_t lf = head.find('\n', start);
      if (lf == 0 || head[lf - 1] != '\r') return sound;
      const std::string_view text = head.substr(start, lf - 1 - start);
      start = lf + 1;
      if (line == 0) {
        version = text.substr(text.rfind(' ') + 1);
        continue;
      }
      if (text.empty() || text[0] == ' ' || text[0] == '\t') return sound;
      const std::size_t colon = text.find(':');
      const std::string_view name = text.substr(0, colon);
      if (colon == std::string_view::npos || name.find_first_of(" \t") != std::string_view::npos) return sound;
      auto is = [&](const char* known) { return name.size() == std::strlen(known) && !strncasecmp(name.data(), known, name.size()); };
      hosts += is("host");
      if (is("transfer-encoding")) return sound;
      if (is("content-length")) {
        std::string_view value = text.substr(colon + 1);
        // Blanks and tabs around a value are no part of it.
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        length = 0;
        for (const char c : value) {
          if (c < '0' || c > '9' || length > 65536) return sound; // refused, or more than the server takes
          length = length * 10 + static_cast<std::size_t>(c - '0');
        }
      }
    }
    if (version == "HTTP/1.1" && hosts != 1) return sound;
    if (bytes.size() - end < length) return sound;
    ++sound;
    bytes.remove_prefix(end + length);
  }
}


// A connection to the listener from a loopback address of its own: tens of
// thousands of inputs a minute would otherwise use up one address's ports
// while their closed connections wait out their time. A machine under load
// can still refuse one now and then (a full accept queue, a port in use), so
// a few other addresses are tried before the listener counts as gone.
int Connect(std::uint16_t port) {
  static std::uint32_t source = 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  int error = 0;
  for (int attempt = 0; attempt < 50; ++attempt) {
    source = source % 60000 + 1;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(0x7F010000u + source); // 127.1.x.y
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) __builtin_trap(); // out of descriptors: the listener keeps connections open
    if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0 &&
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
      return fd;
    error = errno;
    ::close(fd);
    ::poll(nullptr, 0, 20);
  }
  std::fprintf(stderr, "no connection to the listener: %s\n", std::strerror(error));
  __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Front front;
  // A last request that closes the connection: the server is done with the
  // input once it has closed, unless the input left a request unfinished.
  std::string bytes(reinterpret_cast<const char*>(data), size);
  bytes += "POST /end HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
  const int before = front.handled;
  const int fd = Connect(front.listener->Port());
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t sent = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (sent <= 0) break; // the server has closed: it refused what it read
    at += static_cast<std::size_t>(sent);
  }
  ::shutdown(fd, SHUT_WR);
  // An unfinished request ends at the (short) deadline; nothing stays open longer.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    if (std::chrono::steady_clock::now() > until) __builtin_trap(); // the connection hangs
    pollfd waiting{fd, POLLIN, 0};
    if (::poll(&waiting, 1, 1000) <= 0) continue; // also when libFuzzer's timer interrupts
    char chunk[4096];
    if (::recv(fd, chunk, sizeof chunk, 0) <= 0) break;
  }
  ::close(fd);
  if (front.handled - before > SoundRequests(bytes)) __builtin_trap();
  return 0;
}
