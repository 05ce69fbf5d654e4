#pragma once
// TLS of the test servers on a socket without SIGPIPE. OpenSSL's own socket
// BIO writes with write(), which raises SIGPIPE once the peer has hung up and
// so ends the whole test process; this one sends with MSG_NOSIGNAL, and a
// peer that has gone is a failed write like any other. The tests need not
// ignore SIGPIPE then, and a write of the code under test that would end the
// program still ends the test.
#include <openssl/ssl.h>

namespace zavtest {

// SSL_set_fd through the BIO above; false when OpenSSL cannot make it.
bool SetNoSignalFd(SSL* ssl, int fd);

} // namespace zavtest
