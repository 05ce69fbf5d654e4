#pragma once
// A loopback HTTP server that answers every request at once with a fixed,
// recorded answer: the limit a client is measured against, since such a
// server does no work of its own. Each port answers its requests with its
// answers in turn (the i-th request on a port gets the port's i-th answer,
// round and round), over kept connections. Requests must announce their
// length (Content-Length), as every POST of the client does.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "HttpMessageBytes.h"

namespace zavbench {

class CFixedReplyServer {
 public:
  CFixedReplyServer() = default;
  ~CFixedReplyServer() {
    m_stop = true;
    for (auto& port : m_ports) port->acceptor.join();
    for (std::thread& connection : m_connections) connection.join();
    for (auto& port : m_ports) ::close(port->listener);
  }
  CFixedReplyServer(const CFixedReplyServer&) = delete;
  CFixedReplyServer& operator=(const CFixedReplyServer&) = delete;

  // Listens on a new loopback port that gives these answers in turn; returns the port.
  std::uint16_t Serve(std::vector<std::string> answers) {
    auto port = std::make_unique<Port>();
    port->answers = std::move(answers);
    port->listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (port->listener < 0 || port->answers.empty() ||
        ::bind(port->listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(port->listener, 16) != 0 ||
        ::getsockname(port->listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("fixed-reply server: cannot listen on loopback");
    port->number = ntohs(address.sin_port);
    Port* raw = port.get();
    port->acceptor = std::thread([this, raw] { Accept(*raw); });
    m_ports.push_back(std::move(port));
    return raw->number;
  }

 private:
  struct Port {
    std::uint16_t number = 0;
    int listener = -1;
    std::vector<std::string> answers;
    std::atomic<std::size_t> next{0};
    std::thread acceptor;
  };

  void Accept(Port& port) {
    while (!m_stop) {
      pollfd wait{port.listener, POLLIN, 0};
      if (::poll(&wait, 1, 50) <= 0) continue;
      const int client = ::accept4(port.listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      const int on = 1;
      ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      // Only the acceptors add connections; they are joined before the connections are.
      std::lock_guard lock(m_connectionsMutex);
      m_connections.emplace_back([this, &port, client] { Answer(port, client); });
    }
  }

  // Answers each complete request on the connection until it closes.
  void Answer(Port& port, int client) {
    std::string pending;
    char buffer[65536];
    pollfd wait{client, POLLIN, 0};
    while (!m_stop) {
      if (::poll(&wait, 1, 50) <= 0) continue;
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      pending.append(buffer, static_cast<std::size_t>(n));
      for (std::size_t length; (length = CompleteHttpMessage(pending)) != 0;) {
        pending.erase(0, length);
        const std::string& answer = port.answers[port.next++ % port.answers.size()];
        if (!SendAll(client, answer.data(), answer.size())) break;
      }
    }
    ::close(client);
  }

  std::atomic<bool> m_stop{false};
  std::vector<std::unique_ptr<Port>> m_ports;
  std::mutex m_connectionsMutex;
  std::vector<std::thread> m_connections;
};

} // namespace zavbench
