/*
 * Runs one IMAP account over TLS on a background thread. The constructor loads the certificate,
 * binds a loopback port chosen by the system and starts a loop that accepts clients one after
 * another. Serve reads a client's lines, logs them and lets zavserver's protocol object answer
 * them from the mailboxes in Impl. The tests and that thread share the mailboxes and the command
 * log under a single mutex. The destructor has to end the loop and join the thread before it
 * releases the TLS context.
 */
#include "LoopbackImapServer.h"

#include "server/mail/ImapProtocol.h"
#include "server/mail/NoSignalBio.h"
#include "support/SelfSignedCertificate.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace mailtest {

struct LoopbackImapServer::Impl {
  std::string user, password;
  zavtest::SelfSignedCertificate identity;
  SSL_CTX* tls = nullptr;
  int listenFd = -1;
  int port = 0;
  std::atomic_bool stopping{false};
  std::thread thread;
  // Guards boxes, noSelect and commands. Serve holds it while the protocol answers from Mailboxes,
  // so the methods there must not lock it again: std::mutex is not recursive.
  std::mutex mutex;
  std::map<std::string, std::vector<StoredMail>> boxes;
  std::vector<std::string> noSelect; // folders that only hold others, as LIST names them
  std::vector<std::string> commands;

  // The mailboxes as the server's protocol sees them: writable, the seen flags kept here.
  struct Mailboxes final : zav::server::IImapMailboxes {
    explicit Mailboxes(Impl& impl) : impl(impl) {}
    std::vector<std::string> Names() override {
      std::vector<std::string> names;
      for (const auto& [box, mails] : impl.boxes) names.push_back(box);
      return names;
    }
    std::vector<std::string> FolderOnlyNames() override { return impl.noSelect; }
    std::optional<std::vector<zav::server::ImapMailEntry>> Mails(const std::string& box) override {
      const auto it = impl.boxes.find(box);
      if (it == impl.boxes.end()) return std::nullopt;
      std::vector<zav::server::ImapMailEntry> entries;
      for (const StoredMail& m : it->second) {
        // The field runs from the first Message-ID: in the data through its line end, whose two
        // bytes the + 2 keeps; a folded continuation is not included. Without that name the field
        // is empty, while messageId is passed on as stored and may differ from it.
        const std::size_t at = m.data.find("Message-ID:");
        const std::string field =
            at == std::string::npos ? std::string() : m.data.substr(at, m.data.find("\r\n", at) - at + 2);
        entries.push_back({m.uid, field, m.messageId, m.data.size(), m.seen});
      }
      return entries;
    }
    std::optional<std::string> Bytes(const std::string& box, long long uid) override {
      if (StoredMail* m = Find(box, uid)) return m->data;
      return std::nullopt;
    }
    bool ReadOnly() const override { return false; }
    void SetSeen(const std::string& box, long long uid, bool seen) override {
      if (StoredMail* m = Find(box, uid)) m->seen = seen;
    }
    // The pointer leads into the vector and may be used only while the mutex is held, since Store
    // can reallocate.
    StoredMail* Find(const std::string& box, long long uid) {
      for (StoredMail& m : impl.boxes[box])
        if (m.uid == uid) return &m;
      return nullptr;
    }
    Impl& impl;
  };

  void Serve(int fd) {
    timeval limit{10, 0};
    // A client that sends nothing for ten seconds makes SSL_read fail, which ends its session;
    // clients are served one at a time, so the next would otherwise wait on it.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    SSL* ssl = SSL_new(tls);
    const bool bound = ssl && zav::server::SetNoSignalFd(ssl, fd);
    std::string buffer;
    auto send = [&](const std::string& text) { SSL_write(ssl, text.data(), static_cast<int>(text.size())); };
    // Bytes after the first line end stay in buffer for the next call: A1 NOOP\r\nA2 LO gives A1
    // NOOP and leaves A2 LO to be completed.
    auto readLine = [&](std::string& line) {
      for (;;) {
        const std::size_t end = buffer.find("\r\n");
        if (end != std::string::npos) {
          line = buffer.substr(0, end);
          buffer.erase(0, end + 2);
          return true;
        }
        char chunk[4096];
        const int n = SSL_read(ssl, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(n));
      }
    };
    // A refused login returns no mailboxes and a text for the client. An accepted one gets a new
    // Mailboxes object, but the flags live in Impl, so they outlast the connection.
    zav::server::CImapProtocol protocol([this](const std::string& u, const std::string& p) {
      if (u != user || p != password) return zav::server::ImapLogin{nullptr, "[AUTHENTICATIONFAILED] bad credentials"};
      return zav::server::ImapLogin{std::make_shared<Mailboxes>(*this), {}};
    });
    if (bound && SSL_accept(ssl) == 1) {
      send(zav::server::CImapProtocol::Greeting());
      std::string line;
      while (!protocol.Closed() && readLine(line)) {
        const std::vector<std::string> w = zav::server::CImapProtocol::Words(line);
        if (w.size() < 2) continue;
        // Held for logging and answering, released before the next read. The command is logged
        // before its reply goes out, so a test that has the reply finds the command in Commands().
        std::lock_guard lock(mutex);
        const bool login = strcasecmp(w[1].c_str(), "LOGIN") == 0;
        commands.push_back(login ? w[0] + " LOGIN" : line);
        send(protocol.Answer(line));
      }
      SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    ::close(fd);
  }
};

LoopbackImapServer::LoopbackImapServer(std::string user, std::string password) : m(std::make_unique<Impl>()) {
  m->user = std::move(user);
  m->password = std::move(password);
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
  // Port 0 lets the system pick a free one, and getsockname reads it back. Listening starts before
  // the thread does, so a client may connect as soon as the constructor returns.
  if (m->listenFd < 0 || ::bind(m->listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(m->listenFd, 4) != 0 || ::getsockname(m->listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("the test server cannot listen");
  m->port = ntohs(address.sin_port);
  m->thread = std::thread([impl = m.get()] {
    while (!impl->stopping) {
      const int fd = ::accept4(impl->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) break;
      impl->Serve(fd);
    }
  });
}

LoopbackImapServer::~LoopbackImapServer() {
  // Shutting down the listening socket wakes a blocked accept4, which then fails and ends the
  // loop. The join comes before close and SSL_CTX_free because the thread uses both; with a client
  // still connected it waits until that session ends.
  m->stopping = true;
  ::shutdown(m->listenFd, SHUT_RDWR);
  if (m->thread.joinable()) m->thread.join();
  ::close(m->listenFd);
  SSL_CTX_free(m->tls);
}

int LoopbackImapServer::Port() const { return m->port; }
std::string LoopbackImapServer::WriteCaFile(const std::string& folder) const { return m->identity.WriteCertificateFile(folder); }

void LoopbackImapServer::Store(const std::string& mailbox, StoredMail mail) {
  std::lock_guard lock(m->mutex);
  m->boxes[mailbox].push_back(std::move(mail));
}

void LoopbackImapServer::AddFolderOnly(const std::string& listedName) {
  std::lock_guard lock(m->mutex);
  m->noSelect.push_back(listedName);
}

// False also means that no such mail is stored, so an EXPECT_FALSE says something only for a UID
// that was stored.
bool LoopbackImapServer::Seen(const std::string& mailbox, long long uid) {
  std::lock_guard lock(m->mutex);
  for (const StoredMail& mail : m->boxes[mailbox])
    if (mail.uid == uid) return mail.seen;
  return false;
}

std::vector<std::string> LoopbackImapServer::Commands() {
  std::lock_guard lock(m->mutex);
  return m->commands;
}

} // namespace mailtest
