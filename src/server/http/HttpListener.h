#pragma once
// One listening HTTP(S) endpoint (an address and a port) served by
// libmicrohttpd with a thread pool and the limits a network-facing server
// needs: connection limits overall and per peer, a memory bound per connection
// (which caps the request head), a body size limit and an idle time-out.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace zav::server {

struct HttpLimits {
  unsigned threads = 4;
  unsigned maxConnections = 256;
  unsigned maxConnectionsPerPeer = 64;
  std::size_t maxHeadBytes = 32 * 1024;       // memory per connection for the request head
  std::size_t maxBodyBytes = 16 * 1024 * 1024;
  unsigned idleTimeoutSeconds = 60;
};

struct HttpTls {
  std::string certificatePem; // empty: plain HTTP
  std::string privateKeyPem;
};

struct HttpRequest {
  std::string method;
  std::string path;
  std::string body;
  bool tls = false;
  std::string peer; // the client's address
};

struct HttpResponse {
  unsigned status = 200;
  std::string body;
  bool closeConnection = false; // drop the connection without an answer
  unsigned delayMilliseconds = 0;
};

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

class HttpListenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CHttpListener {
 public:
  // Starts listening at once; port 0 takes a free port (see Port()). Throws
  // HttpListenError for a bad address, a port in use or a TLS identity refused.
  CHttpListener(const std::string& address, std::uint16_t port, const HttpLimits& limits, const HttpTls& tls,
                HttpHandler handler);
  ~CHttpListener(); // stops and waits for the pool's threads
  CHttpListener(const CHttpListener&) = delete;
  CHttpListener& operator=(const CHttpListener&) = delete;

  std::uint16_t Port() const { return m_port; }
  const std::string& Address() const { return m_address; }

 private:
  struct State;
  std::unique_ptr<State> m_state;
  std::string m_address;
  std::uint16_t m_port = 0;
};

} // namespace zav::server
