#include "LoopbackImapServer.h"

#include "support/NoSignalSocket.h"
#include "support/SelfSignedCertificate.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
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
  std::mutex mutex;
  std::map<std::string, std::vector<StoredMail>> boxes;
  std::vector<std::string> noSelect; // folders that only hold others, as LIST names them
  std::vector<std::string> commands;

  // Words of a command line: atoms and quoted strings (with \" and \\).
  static std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == ' ') {
        ++i;
        continue;
      }
      std::string word;
      if (line[i] == '"') {
        for (++i; i < line.size() && line[i] != '"'; ++i) word += line[i] == '\\' && i + 1 < line.size() ? line[++i] : line[i];
        ++i;
      } else {
        while (i < line.size() && line[i] != ' ') word += line[i++];
      }
      words.push_back(word);
    }
    return words;
  }
  static std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
  }

  void Serve(int fd) {
    timeval limit{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    SSL* ssl = SSL_new(tls);
    const bool bound = ssl && zavtest::SetNoSignalFd(ssl, fd);
    std::string buffer, selected;
    bool loggedIn = false;
    auto send = [&](const std::string& text) { SSL_write(ssl, text.data(), static_cast<int>(text.size())); };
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
    if (bound && SSL_accept(ssl) == 1) {
      send("* OK IMAP4rev1 ready\r\n");
      std::string line;
      while (readLine(line)) {
        const std::vector<std::string> w = Words(line);
        if (w.size() < 2) continue;
        const std::string tag = w[0], verb = Upper(w[1]);
        {
          std::lock_guard lock(mutex);
          commands.push_back(verb == "LOGIN" ? tag + " LOGIN" : line);
        }
        std::lock_guard lock(mutex);
        if (verb == "CAPABILITY") {
          send("* CAPABILITY IMAP4rev1\r\n" + tag + " OK done\r\n");
        } else if (verb == "LOGIN") {
          loggedIn = w.size() == 4 && w[2] == user && w[3] == password;
          send(tag + (loggedIn ? " OK logged in\r\n" : " NO [AUTHENTICATIONFAILED] bad credentials\r\n"));
        } else if (!loggedIn && verb != "LOGOUT") {
          send(tag + " BAD log in first\r\n");
        } else if (verb == "SELECT" || verb == "EXAMINE") {
          const std::string box = w.size() > 2 ? w[2] : std::string();
          if (!boxes.count(box)) {
            send(tag + " NO no such mailbox\r\n");
          } else {
            selected = box;
            send("* " + std::to_string(boxes[box].size()) + " EXISTS\r\n* OK [UIDVALIDITY 1] ok\r\n" + tag +
                 " OK [READ-WRITE] selected\r\n");
          }
        } else if (verb == "LIST") {
          std::string reply;
          for (const auto& [box, mails] : boxes) {
            std::string quoted;
            for (char c : box) quoted += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
            reply += "* LIST (\\HasNoChildren) \"/\" \"" + quoted + "\"\r\n";
          }
          for (const std::string& box : noSelect) reply += "* LIST (\\Noselect \\HasChildren) \"/\" " + box + "\r\n";
          send(reply + tag + " OK listed\r\n");
        } else if (verb == "UID" && w.size() > 3) {
          const std::string sub = Upper(w[2]);
          std::vector<StoredMail>& mails = boxes[selected];
          auto find = [&](long long uid) -> StoredMail* {
            for (StoredMail& m : mails)
              if (m.uid == uid) return &m;
            return nullptr;
          };
          if (sub == "SEARCH" && w.size() == 6 && Upper(w[3]) == "HEADER" && Upper(w[4]) == "MESSAGE-ID") {
            std::string found = "* SEARCH";
            for (const StoredMail& m : mails)
              if (m.messageId == w[5]) found += " " + std::to_string(m.uid);
            send(found + "\r\n" + tag + " OK search done\r\n");
          } else if (sub == "FETCH" && w[3] == "1:*") {
            // Every mail's Message-ID field as a literal, as header fetches come.
            std::string reply;
            int n = 0;
            for (const StoredMail& m : mails) {
              const std::size_t at = m.data.find("Message-ID:");
              const std::string field =
                  at == std::string::npos ? std::string() : m.data.substr(at, m.data.find("\r\n", at) - at + 2);
              const std::string literal = field + "\r\n";
              reply += "* " + std::to_string(++n) + " FETCH (UID " + std::to_string(m.uid) +
                       " BODY[HEADER.FIELDS (MESSAGE-ID)] {" + std::to_string(literal.size()) + "}\r\n" + literal + ")\r\n";
            }
            send(reply + tag + " OK fetched\r\n");
          } else if (sub == "FETCH") {
            StoredMail* m = find(std::stoll(w[3]));
            const std::string what = Upper(line.substr(line.find(w[3]) + w[3].size()));
            if (!m) {
              send(tag + " OK nothing\r\n");
            } else if (what.find("RFC822.SIZE") != std::string::npos) {
              send("* 1 FETCH (UID " + std::to_string(m->uid) + " RFC822.SIZE " + std::to_string(m->data.size()) +
                   ")\r\n" + tag + " OK fetched\r\n");
            } else if (what.find("FLAGS") != std::string::npos && what.find("BODY") == std::string::npos) {
              send("* 1 FETCH (UID " + std::to_string(m->uid) + " FLAGS (" + (m->seen ? "\\Seen" : "") + "))\r\n" + tag +
                   " OK fetched\r\n");
            } else {
              if (what.find("PEEK") == std::string::npos) m->seen = true;
              send("* 1 FETCH (UID " + std::to_string(m->uid) + " BODY[] {" + std::to_string(m->data.size()) + "}\r\n" +
                   m->data + ")\r\n" + tag + " OK fetched\r\n");
            }
          } else if (sub == "STORE" && w.size() > 5) {
            if (StoredMail* m = find(std::stoll(w[3]))) m->seen = w[4][0] == '+';
            send(tag + " OK stored\r\n");
          } else {
            send(tag + " BAD unknown\r\n");
          }
        } else if (verb == "LOGOUT") {
          send("* BYE\r\n" + tag + " OK bye\r\n");
          break;
        } else if (verb == "NOOP") {
          send(tag + " OK\r\n");
        } else {
          send(tag + " BAD unknown\r\n");
        }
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
