#pragma once
// A loopback relay between an HTTP client and a server that keeps the
// requests the client sent (target, header lines, body) and the server's
// answer to each (as it came, head and body), so that another client can send
// the very same requests and a fixed-reply server can give the very same
// answers. Requests are kept in the order in which they were complete; a
// client that waits for each answer before its next request gets them in its
// own order. Answers must announce their length (Content-Length).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "HttpMessageBytes.h"

namespace zavbench {

struct RecordedRequest {
  std::uint16_t port = 0; // of the server it went to
  std::string target;
  std::string contentType;
  std::vector<std::string> headers; // as the client sent them
  std::string body;
  std::string answer; // the whole HTTP answer; empty when none came
};

class CRecordingRelay {
 public:
  explicit CRecordingRelay(std::uint16_t serverPort) : m_serverPort(serverPort) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("relay: cannot listen on loopback");
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { Accept(); });
  }
  ~CRecordingRelay() {
    m_stop = true;
    m_acceptor.join();
    for (std::thread& pump : m_pumps) pump.join();
    ::close(m_listener);
  }
  CRecordingRelay(const CRecordingRelay&) = delete;
  CRecordingRelay& operator=(const CRecordingRelay&) = delete;

  std::uint16_t Port() const { return m_port; }
  std::vector<RecordedRequest> Requests() {
    std::lock_guard lock(m_mutex);
    return m_requests;
  }

 private:
  static sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }

  void Accept() {
    while (!m_stop) {
      pollfd wait{m_listener, POLLIN, 0};
      if (::poll(&wait, 1, 50) <= 0) continue;
      const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const sockaddr_in address = Loopback(m_serverPort);
      if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(client);
        if (server >= 0) ::close(server);
        continue;
      }
      m_pumps.emplace_back([this, client, server] { Pump(client, server); });
    }
  }

  // Carries bytes both ways until either side closes; keeps the client's requests.
  void Pump(int client, int server) {
    std::string pending;
    std::string answers;
    std::vector<std::size_t> waiting; // indices of this connection's requests without an answer
    char buffer[65536];
    pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    while (!m_stop) {
      if (::poll(ends, 2, 50) <= 0) continue;
      bool closed = false;
      for (int side = 0; side < 2; ++side) {
        if (!(ends[side].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const ssize_t n = ::recv(ends[side].fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
          closed = true;
          break;
        }
        // Kept before it is passed on: a client that has its answer may read
        // the record at once (the sign-out's answer was at times not there yet).
        if (side == 0) {
          pending.append(buffer, static_cast<std::size_t>(n));
          TakeRequests(pending, waiting);
        } else {
          answers.append(buffer, static_cast<std::size_t>(n));
          TakeAnswers(answers, waiting);
        }
        if (!SendAll(ends[1 - side].fd, buffer, static_cast<std::size_t>(n))) {
          closed = true;
          break;
        }
      }
      if (closed) break;
    }
    ::close(client);
    ::close(server);
  }

  void TakeAnswers(std::string& answers, std::vector<std::size_t>& waiting) {
    while (!waiting.empty()) {
      const std::size_t length = CompleteHttpMessage(answers);
      if (length == 0) return;
      std::lock_guard lock(m_mutex);
      m_requests[waiting.front()].answer = answers.substr(0, length);
      waiting.erase(waiting.begin());
      answers.erase(0, length);
    }
  }

  void TakeRequests(std::string& pending, std::vector<std::size_t>& waiting) {
    for (;;) {
      const std::size_t length = CompleteHttpMessage(pending);
      if (length == 0) return;
      const std::size_t headEnd = pending.find("\r\n\r\n");
      const std::string head = pending.substr(0, headEnd);
      const std::size_t bodyLength = length - headEnd - 4;
      RecordedRequest request;
      request.port = m_serverPort;
      const std::size_t targetStart = head.find(' ') + 1;
      request.target = head.substr(targetStart, head.find(' ', targetStart) - targetStart);
      request.contentType = HttpHeaderValue(head, "Content-Type");
      request.headers = HttpHeaderLines(head);
      request.body = pending.substr(headEnd + 4, bodyLength);
      pending.erase(0, headEnd + 4 + bodyLength);
      std::lock_guard lock(m_mutex);
      waiting.push_back(m_requests.size());
      m_requests.push_back(std::move(request));
    }
  }

  std::uint16_t m_serverPort;
  std::uint16_t m_port = 0;
  int m_listener = -1;
  std::atomic<bool> m_stop{false};
  std::thread m_acceptor;
  std::vector<std::thread> m_pumps; // touched by the acceptor only, joined after it
  std::mutex m_mutex;
  std::vector<RecordedRequest> m_requests;
};

} // namespace zavbench
