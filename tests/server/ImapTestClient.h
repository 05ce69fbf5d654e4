#pragma once
// A plain IMAP client over TLS for the mail service's tests: sends tagged
// command lines and collects the answer up to its tagged status line,
// literals included. The server's certificate is not checked (loopback).
#include "server/mail/NoSignalBio.h"

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

class ImapTestClient {
 public:
  explicit ImapTestClient(std::uint16_t port) {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval limit{20, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    m_ctx = SSL_CTX_new(TLS_client_method());
    m_ssl = SSL_new(m_ctx);
    if (zav::server::SetNoSignalFd(m_ssl, m_fd) && SSL_connect(m_ssl) == 1) m_greeting = ReadLine();
  }
  ~ImapTestClient() {
    if (m_ssl) SSL_free(m_ssl);
    if (m_ctx) SSL_CTX_free(m_ctx);
    if (m_fd >= 0) ::close(m_fd);
  }
  ImapTestClient(const ImapTestClient&) = delete;
  ImapTestClient& operator=(const ImapTestClient&) = delete;

  const std::string& Greeting() const { return m_greeting; }
  // The whole answer to the command, "" when the connection ended first.
  std::string Send(const std::string& command) {
    const std::string tag = "a" + std::to_string(++m_tag);
    const std::string line = tag + " " + command + "\r\n";
    if (SSL_write(m_ssl, line.data(), static_cast<int>(line.size())) <= 0) return {};
    return ReadUntil(tag + " ");
  }
  // Sends raw bytes and reads what comes back until the connection ends.
  std::string SendRaw(const std::string& bytes) {
    SSL_write(m_ssl, bytes.data(), static_cast<int>(bytes.size()));
    std::string all;
    for (std::string line = ReadLine(); !line.empty(); line = ReadLine()) all += line;
    return all;
  }

 private:
  std::string ReadLine() {
    for (;;) {
      const std::size_t end = m_buffer.find("\r\n");
      if (end != std::string::npos) {
        std::string line = m_buffer.substr(0, end + 2);
        m_buffer.erase(0, end + 2);
        return line;
      }
      char chunk[16384];
      const int n = SSL_read(m_ssl, chunk, sizeof chunk);
      if (n <= 0) {
        std::string rest;
        rest.swap(m_buffer);
        return rest;
      }
      m_buffer.append(chunk, static_cast<std::size_t>(n));
    }
  }
  // Lines up to the one starting with the tag; a literal's bytes are taken whole.
  std::string ReadUntil(const std::string& tag) {
    std::string answer;
    for (;;) {
      std::string line = ReadLine();
      if (line.empty()) return answer.empty() ? std::string() : answer;
      answer += line;
      if (line.starts_with(tag)) return answer;
      if (line.size() > 3 && line.ends_with("}\r\n")) {
        const std::size_t open = line.rfind('{');
        std::size_t size = std::stoul(line.substr(open + 1, line.size() - open - 4));
        while (m_buffer.size() < size) {
          char chunk[16384];
          const int n = SSL_read(m_ssl, chunk, sizeof chunk);
          if (n <= 0) return answer;
          m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
        answer += m_buffer.substr(0, size);
        m_buffer.erase(0, size);
      }
    }
  }

  int m_fd = -1;
  SSL_CTX* m_ctx = nullptr;
  SSL* m_ssl = nullptr;
  std::string m_buffer, m_greeting;
  int m_tag = 0;
};
