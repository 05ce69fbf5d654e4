#pragma once
// IMAP over TLS from the first byte, on one address: a thread for each
// connection, each bounded (the line length, an idle time-out, a total of
// connections) and answered by its own CImapProtocol. Stops cleanly when
// destroyed: the connections are shut and their threads joined.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "server/mail/ImapProtocol.h"

namespace zav::server {

class ImapListenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ImapListenerLimits {
  std::size_t maxConnections = 64;    // at once, before and after login
  std::size_t maxLineBytes = 64 * 1024;
  int idleSeconds = 120;              // a read or write that waits longer ends the connection
};

class CImapListener {
 public:
  // Throws ImapListenError when the certificate or key is unusable or the
  // address cannot be listened on. port 0: one the system chooses.
  CImapListener(const std::string& address, std::uint16_t port, const std::string& certificatePem,
                const std::string& keyPem, CImapProtocol::Login login, ImapListenerLimits limits = {});
  ~CImapListener();
  CImapListener(const CImapListener&) = delete;
  CImapListener& operator=(const CImapListener&) = delete;

  std::uint16_t Port() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m;
};

} // namespace zav::server
