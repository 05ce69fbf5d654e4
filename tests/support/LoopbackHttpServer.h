#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests. Every request is answered by
// a handler that returns a scripted answer, which can carry faults: silence,
// a stall or a close in the middle of the body, a wrong or missing
// Content-Length, a chunked body. With a certificate it speaks HTTPS. Requests
// in absolute form ("POST http://host/path") let it stand in for a proxy.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zavtest {

class SelfSignedCertificate;

struct HttpRequestRecord {
  std::string method;
  std::string target;
  std::string version;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // Value of the first header of that name (compared without case), or "".
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
};

struct HttpAnswer {
  enum class Fault {
    None,
    Silence,      // read the request, then say nothing until the client gives up
    StallMidBody, // send the head and half the body, then say nothing
    CloseMidBody, // send the head and half the body, then close
  };
  enum class Length {
    Exact,     // Content-Length of the body
    Missing,   // no Content-Length; the connection closes after the body
    Announced, // Content-Length: announcedLength, whatever the body holds
  };

  int status = 200;
  std::string reason = "OK";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  Length length = Length::Exact;
  std::size_t announcedLength = 0;
  bool chunked = false;
  Fault fault = Fault::None;
  bool closeAfter = false;

  static HttpAnswer Ok(std::string body);
  static HttpAnswer Status(int status, std::string reason);
  static HttpAnswer ProxyAuthRequired(const std::string& scheme); // 407 with the challenge
};

using HttpHandler = std::function<HttpAnswer(const HttpRequestRecord&)>;

class LoopbackHttpServer {
 public:
  // With a certificate the server speaks TLS on its port.
  explicit LoopbackHttpServer(HttpHandler handler, const SelfSignedCertificate* tls = nullptr);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  std::uint16_t Port() const;
  std::vector<HttpRequestRecord> Requests() const;
  std::size_t RequestCount() const;
  int ConnectionCount() const;
  // Ends every open connection and joins the server's threads.
  void Stop();

  // "Basic " + base64(user ":" password), as a client sends it.
  static std::string BasicCredentials(const std::string& user, const std::string& password);
  // A loopback port on which nobody listens (connections are refused).
  static std::uint16_t RefusingPort();

 private:
  class Impl;
  std::unique_ptr<Impl> m_impl;
};

} // namespace zavtest

namespace zavtest {
// Removes the proxy variables of the environment so that HTTP clients in tests
// talk to the loopback servers directly.
void ClearProxyEnvironment();
} // namespace zavtest
