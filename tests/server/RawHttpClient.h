#pragma once
// A raw TCP client for the listener's limits: it sends exactly the bytes it is
// given (slowly, if asked), from any loopback address, and reads the status
// line of the answer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace zavtest {

class CRawHttpClient {
 public:
  // Connects to 127.0.0.1:port from `from` (any 127.x.y.z address).
  explicit CRawHttpClient(std::uint16_t port, const char* from = "127.0.0.1") {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    // A server that takes no more connections leaves connect() waiting: bounded here.
    timeval bound{3, 0};
    setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    m_connected = connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~CRawHttpClient() { close(m_fd); }
  CRawHttpClient(const CRawHttpClient&) = delete;
  CRawHttpClient& operator=(const CRawHttpClient&) = delete;

  bool Connected() const { return m_connected; }
  int Fd() const { return m_fd; }
  // false once the server has closed or reset the connection.
  bool Send(const std::string& bytes) {
    return m_connected && send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }

  // The status line of the next answer; "" when the server closed the
  // connection without one, "no answer in time" after the wait.
  std::string StatusLine(std::chrono::milliseconds wait = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + wait;
    for (;;) {
      const std::size_t lineEnd = m_buffer.find("\r\n");
      if (lineEnd != std::string::npos) {
        const std::string line = m_buffer.substr(0, lineEnd);
        SkipAnswer();
        return line;
      }
      if (!Receive(end)) return m_timedOut ? "no answer in time" : "";
    }
  }

  // The body of the answer whose status line was read last, and its head.
  const std::string& Body() const { return m_body; }
  const std::string& Head() const { return m_head; }

  // Whether the server closes the connection (without sending more) within the wait.
  bool ClosedWithin(std::chrono::milliseconds wait) {
    const auto end = std::chrono::steady_clock::now() + wait;
    while (Receive(end)) m_buffer.clear();
    return !m_timedOut;
  }

 private:
  // Reads what arrives before the end; false on close, error or time-out.
  bool Receive(std::chrono::steady_clock::time_point end) {
    m_timedOut = false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd waiting{m_fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&waiting, 1, static_cast<int>(left.count())) <= 0) {
      m_timedOut = true;
      return false;
    }
    char chunk[4096];
    const ssize_t n = recv(m_fd, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    m_buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  // Drops the answer whose status line has been read (head and Content-Length body).
  void SkipAnswer() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::size_t headEnd;
    while ((headEnd = m_buffer.find("\r\n\r\n")) == std::string::npos)
      if (!Receive(end)) return;
    std::size_t length = 0;
    const std::size_t field = m_buffer.find("Content-Length: ");
    if (field != std::string::npos && field < headEnd) length = std::stoul(m_buffer.substr(field + 16));
    while (m_buffer.size() < headEnd + 4 + length)
      if (!Receive(end)) return;
    m_head = m_buffer.substr(0, headEnd + 2);
    m_body = m_buffer.substr(headEnd + 4, length);
    m_buffer.erase(0, headEnd + 4 + length);
  }

  int m_fd = -1;
  bool m_connected = false;
  bool m_timedOut = false;
  std::string m_buffer;
  std::string m_body;
  std::string m_head;
};

} // namespace zavtest
