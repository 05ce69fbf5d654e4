/*
 * Accepts TLS connections on one socket and runs a line-by-line command dialogue on each. The
 * constructor prepares the certificate and socket, then starts one acceptor thread; that thread
 * puts each connection in a shared list and gives it its own thread, which shakes hands, cuts the
 * input into lines and sends back what the protocol object answers. Connection threads only mark
 * themselves done; the acceptor, or the destructor at the end, joins them and closes their
 * sockets. The stopping flag and a shutdown of the sockets together end threads that are blocked
 * in a call.
 */
#include "server/mail/ImapListener.h"

#include "server/mail/NoSignalBio.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <list>
#include <mutex>
#include <thread>

namespace zav::server {

namespace {

SSL_CTX* MakeTlsContext(const std::string& certificatePem, const std::string& keyPem) {
  SSL_CTX* tls = SSL_CTX_new(TLS_server_method());
  if (!tls) return nullptr;
  SSL_CTX_set_min_proto_version(tls, TLS1_2_VERSION);
  // The memory BIOs read the caller's strings in place, so both strings must outlive them; they
  // do, as the BIOs are freed before the return.
  BIO* certBio = BIO_new_mem_buf(certificatePem.data(), static_cast<int>(certificatePem.size()));
  BIO* keyBio = BIO_new_mem_buf(keyPem.data(), static_cast<int>(keyPem.size()));
  X509* cert = certBio ? PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr) : nullptr;
  EVP_PKEY* key = keyBio ? PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr) : nullptr;
  bool ok = cert && key && SSL_CTX_use_certificate(tls, cert) == 1 && SSL_CTX_use_PrivateKey(tls, key) == 1 &&
            SSL_CTX_check_private_key(tls) == 1;
  // The rest of the certificate file: the chain up to the issuer the clients know.
  while (ok) {
    X509* next = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
    if (!next) break;
    // On success the context owns the chain certificate, so it is freed here only on failure. The
    // leaf certificate and key are different: the context takes its own references, and ours are
    // dropped below in every case.
    if (SSL_CTX_add_extra_chain_cert(tls, next) != 1) {
      X509_free(next);
      ok = false;
    }
  }
  X509_free(cert);
  EVP_PKEY_free(key);
  BIO_free(certBio);
  BIO_free(keyBio);
  if (!ok) {
    SSL_CTX_free(tls);
    return nullptr;
  }
  return tls;
}

} // namespace

struct CImapListener::Impl {
  struct Connection {
    int fd = -1;
    std::thread thread;
    std::atomic_bool done{false};
  };

  SSL_CTX* tls = nullptr;
  int listenFd = -1;
  std::uint16_t port = 0;
  // The login, limits, context and port are set before the acceptor starts and only read
  // afterwards, so they need no lock. Connection threads may call the login at the same time, so
  // what it reaches must allow that.
  CImapProtocol::Login login;
  ImapListenerLimits limits;
  std::atomic_bool stopping{false};
  std::thread acceptor;
  std::mutex mutex; // guards connections
  std::list<std::unique_ptr<Connection>> connections;

  // Also runs when the listener's constructor throws, which is how a half-opened listener gives
  // back its socket and context.
  ~Impl() {
    if (listenFd >= 0) ::close(listenFd);
    SSL_CTX_free(tls);
  }

  // Joins the connections that have ended and closes their sockets.
  void Reap(bool all) {
    std::list<std::unique_ptr<Connection>> ended;
    {
      std::lock_guard lock(mutex);
      for (auto it = connections.begin(); it != connections.end();) {
        // Wakes a thread blocked in a read or write, which would otherwise hold up the join until
        // its time-out.
        if (all) ::shutdown((*it)->fd, SHUT_RDWR);
        if (all || (*it)->done) {
          ended.push_back(std::move(*it));
          it = connections.erase(it);
        } else {
          ++it;
        }
      }
    }
    // Joined outside the lock, and closed only after the join: until then the thread still uses
    // the descriptor, and its number must not pass to another socket.
    for (auto& c : ended) {
      if (c->thread.joinable()) c->thread.join();
      ::close(c->fd);
    }
  }

  void Accept() {
    while (!stopping) {
      const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (stopping || (errno != EMFILE && errno != ENFILE && errno != ENOMEM)) break;
        std::this_thread::yield();
        continue;
      }
      // Before the count, so that ended connections do not take up places: with a limit of 64, 64
      // entries of which one is done leave room for the new one.
      Reap(false);
      std::lock_guard lock(mutex);
      if (connections.size() >= limits.maxConnections) {
        ::close(fd); // the client sees a closed connection and may try later
        continue;
      }
      auto connection = std::make_unique<Connection>();
      connection->fd = fd;
      Connection& c = *connection;
      // The list holds pointers, so the reference given to the thread stays valid while other
      // entries come and go.
      connections.push_back(std::move(connection));
      c.thread = std::thread([this, &c] {
        try {
          Serve(c.fd);
        } catch (...) {
          // A connection that fails ends alone; the listener goes on.
        }
        c.done = true;
      });
    }
  }

  void Serve(int fd) {
    // The limit holds for one blocked socket call, not for the whole connection, and covers the
    // handshake too. Zero seconds would mean no limit.
    timeval limit{limits.idleSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    // Each answer goes in one write: held back for the client's delayed
    // acknowledgement (the greeting after the TLS session tickets), it would
    // wait 40 ms for nothing.
    const int noDelay = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    SSL* ssl = SSL_new(tls);
    if (!ssl) return;
    if (SetNoSignalFd(ssl, fd) && SSL_accept(ssl) == 1) Talk(ssl);
    SSL_free(ssl);
  }

  void Talk(SSL* ssl) {
    auto send = [&](const std::string& text) {
      return text.empty() || SSL_write(ssl, text.data(), static_cast<int>(text.size())) == static_cast<int>(text.size());
    };
    CImapProtocol protocol(login);
    std::string buffer;
    bool open = send(CImapProtocol::Greeting());
    // Closed is looked at only after the answer has been sent, so the client still gets its BYE.
    while (open && !stopping && !protocol.Closed()) {
      // One read may bring several commands or part of one: complete lines are answered from the
      // buffer first, and only a buffer without CRLF leads to another read.
      const std::size_t end = buffer.find("\r\n");
      if (end == std::string::npos) {
        if (buffer.size() > limits.maxLineBytes) {
          send("* BYE command line too long\r\n");
          break;
        }
        char chunk[4096];
        const int n = SSL_read(ssl, chunk, sizeof chunk);
        if (n <= 0) break;
        buffer.append(chunk, static_cast<std::size_t>(n));
        continue;
      }
      // A chunk can carry a line past the limit together with its CRLF: with a limit of 65536,
      // 65000 bytes waiting and a CRLF 900 bytes into the next chunk make a line of 65900, which
      // the check above never saw.
      if (end > limits.maxLineBytes) {
        send("* BYE command line too long\r\n");
        break;
      }
      const std::string line = buffer.substr(0, end);
      buffer.erase(0, end + 2);
      open = send(protocol.Answer(line));
    }
    SSL_shutdown(ssl);
  }
};

CImapListener::CImapListener(const std::string& address, std::uint16_t port, const std::string& certificatePem,
                             const std::string& keyPem, CImapProtocol::Login login, ImapListenerLimits limits)
    : m(std::make_unique<Impl>()) {
  m->login = std::move(login);
  m->limits = limits;
  m->tls = MakeTlsContext(certificatePem, keyPem);
  if (!m->tls) throw ImapListenError("the IMAP port's certificate or key cannot be used");
  sockaddr_in v4{};
  sockaddr_in6 v6{};
  sockaddr* where = nullptr;
  socklen_t length = 0;
  int family = AF_INET;
  if (inet_pton(AF_INET, address.c_str(), &v4.sin_addr) == 1) {
    v4.sin_family = AF_INET;
    v4.sin_port = htons(port);
    where = reinterpret_cast<sockaddr*>(&v4);
    length = sizeof v4;
  } else if (inet_pton(AF_INET6, address.c_str(), &v6.sin6_addr) == 1) {
    family = AF_INET6;
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(port);
    where = reinterpret_cast<sockaddr*>(&v6);
    length = sizeof v6;
  } else {
    throw ImapListenError("not an IP address for the IMAP port: " + address);
  }
  m->listenFd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int yes = 1;
  if (m->listenFd >= 0) ::setsockopt(m->listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (m->listenFd < 0 || ::bind(m->listenFd, where, length) != 0 || ::listen(m->listenFd, 16) != 0 ||
      ::getsockname(m->listenFd, where, &length) != 0)
    throw ImapListenError("cannot listen for IMAP on " + address + " port " + std::to_string(port) + ": " +
                          std::strerror(errno));
  // getsockname has overwritten the address with the bound one, so a requested port 0 has become
  // the port the system chose.
  m->port = ntohs(family == AF_INET ? v4.sin_port : v6.sin6_port);
  // Last, since the thread uses all that was set above.
  m->acceptor = std::thread([impl = m.get()] { impl->Accept(); });
}

CImapListener::~CImapListener() {
  // The order matters: the flag and the shutdown end the accept loop, and only once the acceptor
  // is joined can no connection be added behind the final Reap. The context is freed after that,
  // when no thread uses it.
  m->stopping = true;
  ::shutdown(m->listenFd, SHUT_RDWR);
  if (m->acceptor.joinable()) m->acceptor.join();
  m->Reap(true);
}

std::uint16_t CImapListener::Port() const { return m->port; }

} // namespace zav::server
