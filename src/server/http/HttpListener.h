#pragma once
// One listening HTTP(S) endpoint (an address and a port) served by
// libmicrohttpd with a thread pool and the limits a network-facing server
// needs: connection limits overall and per peer (slow and idle connections
// make room for new ones, see ConnectionWatch.h), a deadline per request, a
// memory bound per connection (which caps the request head), a body size
// limit, strict message framing, an idle time-out between requests, and TLS
// 1.2 or later. Long work can go to a worker pool while its connection waits
// suspended, so that the shared connection threads keep serving small calls;
// with a thread per connection it runs on the connection's own thread.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zav::server {

struct HttpLimits {
  unsigned threads = 4; // the threads all connections share (not with threadPerConnection)
  // Each connection has a thread of its own, and work routed to a pool runs
  // on it whenever the pool lets its key start at once: no hand-off to a
  // pool thread and back, whose wake-ups cost about as much as a short
  // search. Otherwise it waits there for its turn. For a port whose calls are
  // mostly long work. The connection limits below (and the library's margin
  // for connections already closing) cap the threads; beyond them a
  // connection replaces an idle or slow one or is refused.
  bool threadPerConnection = false;
  unsigned maxConnections = 256;
  unsigned maxConnectionsPerPeer = 64;
  std::size_t maxHeadBytes = 32 * 1024;       // memory per connection for the request head
  std::size_t maxBodyBytes = 16 * 1024 * 1024;
  // A kept-alive connection without a request ends after this; above the
  // polling interval the server recommends, so polls find their connection.
  unsigned idleTimeoutSeconds = 90;
  // A request must arrive (and its answer leave) within this, time with the server aside.
  unsigned requestTimeoutSeconds = 30;
  // GET requests reach the handler too (else only POST; others are answered 405).
  bool acceptGet = false;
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
  std::string peer; // the client's address, with its local account for a client on this machine (PeerIdentity.h)
  // What follows the target's first '?', as it arrived (still percent-encoded);
  // `path` is the part before it, decoded.
  std::string query{};
  std::string cookie{};      // the Cookie header ("" without one)
  std::string contentType{}; // the Content-Type header
};

// A body in a block of the C heap, handed to the library as it is: a reply of
// hundreds of kilobytes leaves from the memory it was written into.
class CHttpBodyBlock {
 public:
  // Room for `size` bytes, keeping those held before (realloc); null when there is none.
  char* Resize(std::size_t size) {
    void* grown = std::realloc(m_bytes.get(), size ? size : 1);
    if (!grown) return nullptr;
    (void)m_bytes.release();
    m_bytes.reset(grown);
    m_size = size;
    return static_cast<char*>(grown);
  }
  // Sends only the first `size` bytes.
  void Shorten(std::size_t size) { m_size = std::min(m_size, size); }
  bool Empty() const { return !m_bytes; }
  const char* Data() const { return static_cast<const char*>(m_bytes.get()); }
  std::size_t Size() const { return m_size; }
  // The block, for std::free by its new owner.
  void* Release() { return m_bytes.release(); }

 private:
  struct Free {
    void operator()(void* bytes) const noexcept { std::free(bytes); }
  };
  std::unique_ptr<void, Free> m_bytes;
  std::size_t m_size = 0;
};

struct HttpResponse {
  unsigned status = 200;
  std::string body;
  bool closeConnection = false; // drop the connection without an answer
  // Waited before the answer goes out; ends early when the client hangs up
  // (then the connection is dropped) or the server stops.
  unsigned delayMilliseconds = 0;
  // The request ended its owner (a sign-out, HttpHooks::owner): the owner's
  // connections from the same peer close, this one after this answer.
  bool endsOwner = false;
  CHttpBodyBlock block{};       // sent instead of `body` when it holds a block
  std::string contentType{};    // a Content-Type header when set (pages a browser shows)
  std::string contentPolicy{};  // a Content-Security-Policy header when set
  std::string location{};       // a Location header when set (a redirect)
  std::vector<std::string> setCookies{}; // one Set-Cookie header each
  // Cache-Control: no-store, for answers that carry anything personal or secret.
  bool noStore = false;
};

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

class CWorkerPool;

// Where a request is served: on its connection's thread, or (with a pool)
// under the pool's rule for the key: on the pool, its connection suspended
// until the answer is there, or with a thread per connection on the
// connection's thread when the pool lets the key start at once.
struct HttpRoute {
  CWorkerPool* pool = nullptr;
  std::uint64_t key = 0;
};

struct HttpHooks {
  std::function<HttpRoute(const HttpRequest&)> route; // none: every request on its connection's thread
  std::function<void(const std::string&)> log;        // closed and refused connections
  // The largest body a path takes (none: the limits' maxBodyBytes, which it
  // never exceeds); refused from the head, before any of the body is read.
  std::function<std::size_t(const std::string& path)> bodyLimit;
  // Whom a request serves (a session; 0: no one), so that its end can close
  // the connections it kept open (HttpResponse::endsOwner).
  std::function<std::uint64_t(const HttpRequest&)> owner;
};

class HttpListenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CHttpListener {
 public:
  // Starts listening at once; port 0 takes a free port (see Port()). Throws
  // HttpListenError for a bad address, a port in use or a TLS identity refused.
  CHttpListener(const std::string& address, std::uint16_t port, const HttpLimits& limits, const HttpTls& tls,
                HttpHandler handler, HttpHooks hooks = {});
  ~CHttpListener(); // waits for the requests on a worker pool, then stops the threads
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
