#pragma once
// TLS on a socket without SIGPIPE: OpenSSL's own socket BIO writes with
// write(), which raises SIGPIPE once the peer has hung up and would end the
// server (or a test process running it); this one sends with MSG_NOSIGNAL.
#include <openssl/ssl.h>

namespace zav::server {

// SSL_set_fd through that BIO; false when OpenSSL cannot make it.
bool SetNoSignalFd(SSL* ssl, int fd);

} // namespace zav::server
