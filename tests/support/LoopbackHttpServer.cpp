/*
 * Listens on a loopback port and serves each accepted connection on its own thread, which reads a
 * request, records it, asks the handler for an answer and writes that answer with its scripted
 * faults until the connection has to end. The accept thread starts in the constructor of Impl, and
 * the connection threads share the request list and the counters with the test under one mutex.
 * Stopping works through a pipe: a single byte makes it readable, and the waits for new
 * connections and for incoming data poll it next to their socket. The public class only forwards
 * to Impl.
 */
#include "support/LoopbackHttpServer.h"

#include "server/mail/NoSignalBio.h"
#include "support/SelfSignedCertificate.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace zavtest {
namespace {

bool EqualsNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: std::tolower is undefined for negative values, which a plain char
           // above 127 can be.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Strips blanks and tabs at both ends. For "  a b " the first kept index is 2 and the last 4, so 4
// - 2 + 1 = 3 characters remain; a string of blanks alone gives an empty one.
std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::string Base64(const std::string& in) {
  // EVP_EncodeBlock writes 4 characters for every 3 bytes begun, plus a terminating zero that its
  // return value leaves out. Seven bytes need 4 * 3 + 1 = 13 places, and the resize cuts the
  // string to 12.
  std::string out(4 * ((in.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

// One accepted connection, plain or TLS, whose waits end when the server stops.
class Connection {
 public:
  // Takes over fd and closes it in the destructor; the TLS context and stopFd stay with the
  // server. The handshake happens here, on the connection's own thread, so a slow client does not
  // hold up the accept loop. A failure only marks the object broken, as Serve checks.
  Connection(int fd, SSL_CTX* tls, int stopFd) : m_fd(fd), m_stopFd(stopFd) {
    if (tls) {
      m_ssl = SSL_new(tls);
      if (!m_ssl || !zav::server::SetNoSignalFd(m_ssl, fd) || SSL_accept(m_ssl) != 1) m_broken = true;
    }
  }
  ~Connection() {
    if (m_ssl) {
      // The closing alert is sent only after a completed handshake; SSL_shutdown is not allowed on
      // one that failed.
      if (!m_broken) SSL_shutdown(m_ssl);
      SSL_free(m_ssl);
    }
    ::close(m_fd);
  }
  bool Broken() const { return m_broken; }

  // Bytes read, 0 when the peer closed, -1 on error or server stop.
  long Read(char* buffer, size_t size) {
    if (m_broken) return -1;
    // TLS may already hold decrypted bytes that no longer show on the socket. If a record of 16 KB
    // is read with an 8 KB buffer, the other half sits in the SSL object, and polling first could
    // wait forever for data that has arrived.
    if (!(m_ssl && SSL_pending(m_ssl) > 0) && !WaitReadable()) return -1;
    if (m_ssl) {
      const int n = SSL_read(m_ssl, buffer, static_cast<int>(size));
      // Only the peer's proper TLS closing alert counts as a close; a connection that just breaks
      // off is an error.
      if (n <= 0) return SSL_get_error(m_ssl, n) == SSL_ERROR_ZERO_RETURN ? 0 : -1;
      return n;
    }
    return ::recv(m_fd, buffer, size, 0);
  }

  // Repeats until everything is out, since one call may take only part of the data. False means
  // the connection is no longer usable.
  bool Write(const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
      long n;
      if (m_ssl) {
        n = SSL_write(m_ssl, data.data() + done, static_cast<int>(data.size() - done));
      } else {
        // MSG_NOSIGNAL turns a write to a client that has hung up into an error return instead of
        // a SIGPIPE that would end the test program. For TLS, SetNoSignalFd in the constructor has
        // this role.
        n = ::send(m_fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
      }
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  // Says nothing more; returns when the peer closes or the server stops.
  void WaitForEnd() {
    // Whatever the client still sends is read and thrown away; without reading, its close would
    // not be noticed.
    char sink[4096];
    while (Read(sink, sizeof sink) > 0) {
    }
  }

 private:
  // Waits without a time limit for data or for the stop. The stop is looked at first, so it wins
  // if both are ready.
  bool WaitReadable() {
    pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
    for (;;) {
      const int rc = ::poll(fds, 2, -1);
      if (rc < 0 && errno == EINTR) continue;
      if (rc < 0 || (fds[1].revents & POLLIN)) return false;
      // Any event will do, not just POLLIN: after a hang-up or an error the following read returns
      // at once and reports it.
      if (fds[0].revents) return true;
    }
  }

  int m_fd;
  int m_stopFd;
  SSL* m_ssl = nullptr;
  bool m_broken = false;
};

std::string StatusHead(const HttpAnswer& answer) {
  return "HTTP/1.1 " + std::to_string(answer.status) + " " + answer.reason + "\r\n";
}

} // namespace

// An absent header and one with an empty value both give ""; HasHeader tells them apart.
std::string HttpRequestRecord::Header(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (EqualsNoCase(key, name)) return value;
  return {};
}

bool HttpRequestRecord::HasHeader(const std::string& name) const {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return EqualsNoCase(h.first, name); });
}

HttpAnswer HttpAnswer::Ok(std::string body) {
  HttpAnswer answer;
  answer.body = std::move(body);
  return answer;
}

HttpAnswer HttpAnswer::Status(int status, std::string reason) {
  HttpAnswer answer;
  answer.status = status;
  answer.reason = std::move(reason);
  // Copied from the member, because the parameter has been moved from by now.
  answer.body = answer.reason;
  return answer;
}

HttpAnswer HttpAnswer::ProxyAuthRequired(const std::string& scheme) {
  HttpAnswer answer = Status(407, "Proxy Authentication Required");
  // The scheme "Basic", for example, gives the challenge Basic realm="loopback".
  answer.headers.emplace_back("Proxy-Authenticate", scheme + " realm=\"loopback\"");
  return answer;
}

// Owns the sockets, the stop pipe, the TLS context and all threads. m_mutex guards m_requests,
// m_connections and m_connectionThreads; the handler is called without it.
class LoopbackHttpServer::Impl {
 public:
  Impl(HttpHandler handler, const SelfSignedCertificate* tls) : m_handler(std::move(handler)) {
    if (::pipe(m_stopPipe) != 0) throw std::runtime_error("pipe");
    if (tls) SetUpTls(*tls);
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0) throw std::runtime_error("socket");
    const int one = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The port stays 0, so the kernel picks a free one and tests can run side by side. getsockname
    // then reads back which it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listenFd, 64) != 0 ||
        ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("bind/listen");
    m_port = ntohs(address.sin_port);
    // Started last: the loop uses the listening socket, the pipe and the TLS context, and m_port
    // has to be set before anyone can connect.
    m_acceptThread = std::thread([this] { AcceptLoop(); });
  }

  ~Impl() {
    // Must come first, as the threads use the descriptors and the TLS context released below.
    Stop();
    ::close(m_listenFd);
    ::close(m_stopPipe[0]);
    ::close(m_stopPipe[1]);
    if (m_tls) SSL_CTX_free(m_tls);
  }

  // Wakes and joins all threads. A handler must not call it, because handlers run on the
  // connection threads that are joined here.
  void Stop() {
    // Makes a further call harmless, such as the destructor's after a test has stopped the server
    // itself.
    if (m_stopped.exchange(true)) return;
    const char byte = 1;
    // One byte is enough for any number of threads: they only poll the pipe and never read from
    // it, so it stays readable.
    [[maybe_unused]] const auto written = ::write(m_stopPipe[1], &byte, 1);
    // The accept thread goes first. Once it has ended no connection thread can be added, and the
    // list taken below is complete.
    if (m_acceptThread.joinable()) m_acceptThread.join();
    std::list<std::thread> threads;
    {
      // The list is moved out under the lock but joined without it: a connection thread may still
      // need the mutex to record its request, and joining while holding it would deadlock.
      std::lock_guard lock(m_mutex);
      threads.swap(m_connectionThreads);
    }
    for (auto& t : threads) t.join();
  }

  // Written before the accept thread starts and not changed afterwards, so Port() reads it without
  // the lock.
  std::uint16_t m_port = 0;
  mutable std::mutex m_mutex;
  std::vector<HttpRequestRecord> m_requests;
  int m_connections = 0;

 private:
  void SetUpTls(const SelfSignedCertificate& identity) {
    m_tls = SSL_CTX_new(TLS_server_method());
    BIO* certBio = BIO_new_mem_buf(identity.CertificatePem().data(), static_cast<int>(identity.CertificatePem().size()));
    X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
    BIO* keyBio = BIO_new_mem_buf(identity.PrivateKeyPem().data(), static_cast<int>(identity.PrivateKeyPem().size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    // The certificate is set before the key, so that OpenSSL can refuse a key that does not belong
    // to it.
    const bool ok = cert && key && SSL_CTX_use_certificate(m_tls, cert) == 1 && SSL_CTX_use_PrivateKey(m_tls, key) == 1;
    // The context holds its own references to both, so these can go; the free functions accept
    // null if reading the PEM failed.
    X509_free(cert);
    EVP_PKEY_free(key);
    BIO_free(certBio);
    BIO_free(keyBio);
    if (!ok) throw std::runtime_error("TLS identity");
  }

  // Runs on the accept thread until the stop pipe becomes readable. A failed accept is skipped and
  // the loop goes on.
  void AcceptLoop() {
    for (;;) {
      pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
      const int rc = ::poll(fds, 2, -1);
      if (rc < 0 && errno == EINTR) continue;
      if (rc < 0 || (fds[1].revents & POLLIN)) return;
      const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      const int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      // The connection is counted before its first byte is read, so one that fails its handshake
      // or sends no request counts too.
      std::lock_guard lock(m_mutex);
      ++m_connections;
      m_connectionThreads.emplace_back([this, fd] { Serve(fd); });
    }
  }

  // Reads one request; false when the peer closed or sent garbage.
  bool ReadRequest(Connection& connection, std::string& pending, HttpRequestRecord& request) {
    size_t headEnd;
    char buffer[8192];
    // Reads until the blank line that ends the head. pending may already hold a whole request from
    // the previous read, in which case the socket is not touched.
    while ((headEnd = pending.find("\r\n\r\n")) == std::string::npos) {
      const long n = connection.Read(buffer, sizeof buffer);
      if (n <= 0) return false;
      pending.append(buffer, static_cast<size_t>(n));
    }
    const std::string head = pending.substr(0, headEnd);
    // The 4 is the length of the separator. What follows it is the start of the body or of the
    // next request and must stay in pending.
    pending.erase(0, headEnd + 4);

    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t firstBlank = requestLine.find(' ');
    const size_t lastBlank = requestLine.rfind(' ');
    if (firstBlank == std::string::npos || lastBlank == firstBlank) return false;
    request.method = requestLine.substr(0, firstBlank);
    request.target = requestLine.substr(firstBlank + 1, lastBlank - firstBlank - 1);
    request.version = requestLine.substr(lastBlank + 1);
    while (lineEnd != std::string::npos) {
      const size_t start = lineEnd + 2;
      lineEnd = head.find("\r\n", start);
      const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
      // Only the first colon separates, so "Host: localhost:80" keeps its port in the value. Lines
      // without a colon are ignored.
      const size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      request.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }

    const std::string lengthText = request.Header("Content-Length");
    // Without a Content-Length the body is taken as empty, and any bytes after the head count as
    // the next request.
    const size_t bodyLength = lengthText.empty() ? 0 : std::stoul(lengthText);
    while (pending.size() < bodyLength) {
      const long n = connection.Read(buffer, sizeof buffer);
      if (n <= 0) return false;
      pending.append(buffer, static_cast<size_t>(n));
    }
    request.body = pending.substr(0, bodyLength);
    pending.erase(0, bodyLength);
    return true;
  }

  // Sends the answer; false when the connection must end afterwards.
  bool Answer(Connection& connection, const HttpAnswer& answer, const HttpRequestRecord& request) {
    using Fault = HttpAnswer::Fault;
    // The request has already been recorded by Serve, so a test can see it although no answer ever
    // comes.
    if (answer.fault == Fault::Silence) {
      connection.WaitForEnd();
      return false;
    }
    std::string head = StatusHead(answer);
    for (const auto& [name, value] : answer.headers) head += name + ": " + value + "\r\n";
    // The connection is kept only for HTTP/1.1 requests; the choice of length below can still
    // withdraw it.
    bool keepAlive = !answer.closeAfter && request.version == "HTTP/1.1";
    // Chunked goes before the length setting, as the chunks themselves mark the end of the body.
    if (answer.chunked) {
      head += "Transfer-Encoding: chunked\r\n";
    } else if (answer.length == HttpAnswer::Length::Exact) {
      head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
    } else if (answer.length == HttpAnswer::Length::Announced) {
      head += "Content-Length: " + std::to_string(answer.announcedLength) + "\r\n";
      // With a wrong length the client could not tell where the next answer begins, so the
      // connection ends after this one.
      keepAlive = keepAlive && answer.announcedLength == answer.body.size();
    } else {
      // Without a length only the close shows the client that the body is complete.
      keepAlive = false;
    }
    if (!keepAlive) head += "Connection: close\r\n";
    head += "\r\n";

    if (answer.fault == Fault::StallMidBody || answer.fault == Fault::CloseMidBody) {
      // With an exact length and a body of 10 bytes, the head promises 10 and 5 are sent.
      connection.Write(head + answer.body.substr(0, answer.body.size() / 2));
      if (answer.fault == Fault::StallMidBody) connection.WaitForEnd();
      return false;
    }
    std::string body = answer.body;
    if (answer.chunked) {
      std::string chunks;
      const size_t half = body.size() / 2;
      // Sends two chunks, so that the client has to join them: "hello" becomes 2 "he", 3 "llo" and
      // the closing 0. Sizes are hexadecimal, as the format demands.
      for (const std::string& piece : {body.substr(0, half), body.substr(half)}) {
        // A chunk of size zero would end the body early; this happens with a body of one
        // character, whose first half is empty.
        if (piece.empty()) continue;
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        chunks += size + piece + "\r\n";
      }
      body = chunks + "0\r\n\r\n";
    }
    if (!connection.Write(head + body)) return false;
    return keepAlive;
  }

  void Serve(int fd) {
    Connection connection(fd, m_tls, m_stopPipe[0]);
    if (connection.Broken()) return;
    std::string pending;
    for (;;) {
      HttpRequestRecord request;
      if (!ReadRequest(connection, pending, request)) return;
      {
        std::lock_guard lock(m_mutex);
        // Recorded before the answer goes out, so a client that has its answer can rely on finding
        // the request in Requests().
        m_requests.push_back(request);
      }
      // The handler runs outside the lock and on several threads at once if there are several
      // connections; state that it shares needs its own protection.
      if (!Answer(connection, m_handler(request), request)) return;
    }
  }

  HttpHandler m_handler;
  SSL_CTX* m_tls = nullptr;
  int m_listenFd = -1;
  // Index 0 is the end that is polled, index 1 the one Stop writes to.
  int m_stopPipe[2] = {-1, -1};
  std::atomic<bool> m_stopped{false};
  std::thread m_acceptThread;
  std::list<std::thread> m_connectionThreads;
};

LoopbackHttpServer::LoopbackHttpServer(HttpHandler handler, const SelfSignedCertificate* tls)
    : m_impl(std::make_unique<Impl>(std::move(handler), tls)) {}

LoopbackHttpServer::~LoopbackHttpServer() = default;

std::uint16_t LoopbackHttpServer::Port() const { return m_impl->m_port; }

// Returns a copy made under the lock, which stays valid while further requests come in.
std::vector<HttpRequestRecord> LoopbackHttpServer::Requests() const {
  std::lock_guard lock(m_impl->m_mutex);
  return m_impl->m_requests;
}

std::size_t LoopbackHttpServer::RequestCount() const {
  std::lock_guard lock(m_impl->m_mutex);
  return m_impl->m_requests.size();
}

int LoopbackHttpServer::ConnectionCount() const {
  std::lock_guard lock(m_impl->m_mutex);
  return m_impl->m_connections;
}

void LoopbackHttpServer::Stop() { m_impl->Stop(); }

std::string LoopbackHttpServer::BasicCredentials(const std::string& user, const std::string& password) {
  return "Basic " + Base64(user + ":" + password);
}

std::uint16_t LoopbackHttpServer::RefusingPort() {
  // Bind a port, then close it without listening: the kernel refuses connections to it.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port chosen by the kernel has to be read before the socket is closed. Nothing reserves it
  // afterwards.
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

} // namespace zavtest

namespace zavtest {
// Both spellings are removed since variable names are case-sensitive. This changes the whole
// process and is not undone, so call it before other threads read the environment.
void ClearProxyEnvironment() {
  for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                           "no_proxy", "NO_PROXY"})
    ::unsetenv(name);
}
} // namespace zavtest
