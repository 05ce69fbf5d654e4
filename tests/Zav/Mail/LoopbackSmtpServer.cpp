/*
 * Plays an SMTP server for one account on loopback, answering one client after another on a
 * background thread. Serve reads command lines through Session, which goes from the plain socket
 * to TLS at STARTTLS, and stores a mail with its envelope, TLS and login state. Tests read copies
 * of the mails and commands under the mutex, and can make the server hang up amid a mail's data or
 * withhold its final reply. A withheld reply is let go by Release or by the destructor.
 */
#include "LoopbackSmtpServer.h"

#include "server/mail/NoSignalBio.h"
#include "support/SelfSignedCertificate.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>

namespace mailtest {

struct LoopbackSmtpServer::Impl {
  std::string user, password;
  bool offerStartTls = true;
  std::atomic<std::size_t> hangUpAfter{0}; // bytes of a mail's data; 0: the whole mail
  zavtest::SelfSignedCertificate identity;
  SSL_CTX* tls = nullptr;
  int listenFd = -1;
  std::atomic_bool stopping{false};
  std::thread thread;
  std::mutex mutex;
  std::vector<ReceivedMail> mails;
  std::vector<std::string> commands;
  std::condition_variable released;
  // hold is the test's wish, holding the thread's report that a mail has arrived and its reply is
  // being withheld; both are guarded by mutex.
  bool hold = false, holding = false;

  // One client: plain until STARTTLS, then over TLS.
  struct Session {
    int fd;
    SSL* ssl = nullptr;
    std::string buffer;
    // Uses TLS as soon as ssl is set. MSG_NOSIGNAL turns a write to a closed plain connection into
    // an error where SIGPIPE would by default end the process.
    bool Send(const std::string& text) {
      const int n = ssl ? SSL_write(ssl, text.data(), static_cast<int>(text.size()))
                        : static_cast<int>(::send(fd, text.data(), text.size(), MSG_NOSIGNAL));
      return n == static_cast<int>(text.size());
    }
    bool ReadLine(std::string& line) {
      for (;;) {
        const std::size_t end = buffer.find("\r\n");
        if (end != std::string::npos) {
          line = buffer.substr(0, end);
          buffer.erase(0, end + 2);
          return true;
        }
        if (!ReadMore()) return false;
      }
    }
    bool ReadMore() {
      char chunk[4096];
      const int n = ssl ? SSL_read(ssl, chunk, sizeof chunk) : static_cast<int>(::recv(fd, chunk, sizeof chunk, 0));
      if (n <= 0) return false;
      buffer.append(chunk, static_cast<std::size_t>(n));
      return true;
    }
  };

  void Record(const std::string& command) {
    std::lock_guard lock(mutex);
    commands.push_back(command);
  }

  // MAIL FROM:<a@b> SIZE=9 gives a@b. The empty sender <> and a line without brackets both give an
  // empty string.
  static std::string Between(const std::string& line, char open, char close) {
    const std::size_t a = line.find(open), b = line.find(close, a == std::string::npos ? 0 : a);
    return a == std::string::npos || b == std::string::npos ? std::string() : line.substr(a + 1, b - a - 1);
  }

  // PLAIN credentials are one base64 text of identity, NUL, user, NUL, password. The comparison
  // expects an empty identity, so a client that names one is refused.
  bool CheckPlain(const std::string& encoded) {
    const QByteArray decoded = QByteArray::fromBase64(QByteArray::fromStdString(encoded));
    return decoded == QByteArray(1, '\0') + QByteArray::fromStdString(user) + QByteArray(1, '\0') +
                          QByteArray::fromStdString(password);
  }

  void Serve(int fd) {
    timeval limit{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    Session s{fd, nullptr, {}};
    ReceivedMail mail;
    bool authenticated = false;
    std::string line;
    s.Send("220 localhost ESMTP\r\n");
    while (s.ReadLine(line)) {
      // Without a space the whole line is the verb, as in QUIT. The comparisons are
      // case-sensitive, so ehlo is answered with 502.
      const std::string verb = line.substr(0, line.find(' '));
      // AUTH is logged without its argument, and a response sent on a line of its own is not
      // logged at all, which keeps the credentials out of Commands().
      Record(verb == "AUTH" ? "AUTH" : line);
      if (verb == "EHLO") {
        if (!s.ssl && offerStartTls) s.Send("250-localhost\r\n250-STARTTLS\r\n250 8BITMIME\r\n");
        else s.Send("250-localhost\r\n250-AUTH PLAIN\r\n250 8BITMIME\r\n");
      } else if (verb == "HELO" || verb == "NOOP" || verb == "RSET") {
        s.Send("250 OK\r\n");
      } else if (verb == "STARTTLS" && !s.ssl && offerStartTls) {
        // The reply has to go out before ssl is set, since Send would then use TLS for it.
        // Clearing the buffer discards plain text sent ahead of the handshake, so it is not taken
        // for commands under TLS.
        s.Send("220 Go ahead\r\n");
        s.buffer.clear();
        s.ssl = SSL_new(tls);
        if (!s.ssl || !zav::server::SetNoSignalFd(s.ssl, fd) || SSL_accept(s.ssl) != 1) break;
      } else if (verb == "AUTH") {
        // The 11 skipped characters are AUTH PLAIN and its space. With AUTH PLAIN alone nothing is
        // left, so the response is asked for with 334 and read from the next line.
        std::string encoded = line.size() > 11 ? line.substr(11) : std::string();
        if (encoded.empty()) {
          s.Send("334 \r\n");
          if (!s.ReadLine(encoded)) break;
        }
        authenticated = CheckPlain(encoded);
        s.Send(authenticated ? "235 Authenticated\r\n" : "535 Bad credentials\r\n");
      } else if (verb == "MAIL") {
        mail = ReceivedMail{};
        mail.mailFrom = Between(line, '<', '>');
        s.Send("250 OK\r\n");
      } else if (verb == "RCPT") {
        mail.rcptTo.push_back(Between(line, '<', '>'));
        s.Send("250 OK\r\n");
      } else if (verb == "DATA") {
        s.Send("354 End with <CRLF>.<CRLF>\r\n");
        // Bytes already buffered behind the DATA line count towards the limit. Leaving the loop
        // closes the connection with no final reply and without storing the mail.
        if (const std::size_t limit = hangUpAfter) {
          while (s.buffer.size() < limit && s.ReadMore()) {
          }
          break;
        }
        // A line starting with two dots loses one, undoing the client's dot-stuffing: ..x becomes
        // .x, while a lone dot ends the mail.
        std::string data;
        while (s.ReadLine(line) && line != ".") data += (line.rfind("..", 0) == 0 ? line.substr(1) : line) + "\r\n";
        mail.data = data;
        mail.overTls = s.ssl != nullptr;
        mail.authenticated = authenticated;
        {
          std::lock_guard lock(mutex);
          mails.push_back(mail);
        }
        {
          // The mail is already in mails here, so a test can see it while the client still waits
          // for its reply. The wait gives up the mutex while it sleeps, which lets HoldsMail and
          // Release in; with hold false it returns at once.
          std::unique_lock lock(mutex);
          holding = hold;
          released.wait(lock, [&] { return !hold || stopping; });
          holding = false;
        }
        s.Send("250 OK queued\r\n");
      } else if (verb == "QUIT") {
        s.Send("221 Bye\r\n");
        break;
      } else {
        s.Send("502 Not implemented\r\n");
      }
    }
    if (s.ssl) {
      SSL_shutdown(s.ssl);
      SSL_free(s.ssl);
    }
    ::close(fd);
  }
};

LoopbackSmtpServer::LoopbackSmtpServer(std::string user, std::string password, bool offerStartTls)
    : m(std::make_unique<Impl>()) {
  m->user = std::move(user);
  m->password = std::move(password);
  m->offerStartTls = offerStartTls;
  m->tls = SSL_CTX_new(TLS_server_method());
  BIO* certBio = BIO_new_mem_buf(m->identity.CertificatePem().data(), static_cast<int>(m->identity.CertificatePem().size()));
  X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
  BIO* keyBio = BIO_new_mem_buf(m->identity.PrivateKeyPem().data(), static_cast<int>(m->identity.PrivateKeyPem().size()));
  EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
  const bool ok = m->tls && cert && key && SSL_CTX_use_certificate(m->tls, cert) == 1 && SSL_CTX_use_PrivateKey(m->tls, key) == 1;
  X509_free(cert);
  EVP_PKEY_free(key);
  BIO_free(certBio);
  BIO_free(keyBio);
  if (!ok) throw std::runtime_error("the test server's TLS identity failed");
  m->listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (m->listenFd < 0 || ::bind(m->listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(m->listenFd, 4) != 0 || ::getsockname(m->listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("the test server cannot listen");
  m_port = ntohs(address.sin_port);
  m->thread = std::thread([impl = m.get()] {
    while (!impl->stopping) {
      const int fd = ::accept4(impl->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) break;
      impl->Serve(fd);
    }
  });
}

LoopbackSmtpServer::~LoopbackSmtpServer() {
  {
    // stopping is set under the mutex so that the change cannot fall between the waiting thread's
    // check and its sleep; the notification would then be missed and the join would hang.
    std::lock_guard lock(m->mutex);
    m->stopping = true;
  }
  m->released.notify_all();
  ::shutdown(m->listenFd, SHUT_RDWR);
  if (m->thread.joinable()) m->thread.join();
  ::close(m->listenFd);
  SSL_CTX_free(m->tls);
}

void LoopbackSmtpServer::HangUpDuringData(std::size_t bytes) { m->hangUpAfter = bytes; }

// Takes effect for a mail whose data ends after this call, so it has to come before the client
// sends the mail to be held.
void LoopbackSmtpServer::HoldAnswers() {
  std::lock_guard lock(m->mutex);
  m->hold = true;
}

bool LoopbackSmtpServer::HoldsMail() {
  std::lock_guard lock(m->mutex);
  return m->holding;
}

void LoopbackSmtpServer::Release() {
  {
    std::lock_guard lock(m->mutex);
    m->hold = false;
  }
  m->released.notify_all();
}

std::string LoopbackSmtpServer::WriteCaFile(const std::string& folder) const { return m->identity.WriteCertificateFile(folder); }

std::vector<ReceivedMail> LoopbackSmtpServer::Mails() {
  std::lock_guard lock(m->mutex);
  return m->mails;
}

std::vector<std::string> LoopbackSmtpServer::Commands() {
  std::lock_guard lock(m->mutex);
  return m->commands;
}

} // namespace mailtest
