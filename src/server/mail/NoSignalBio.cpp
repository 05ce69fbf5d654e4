/*
 * Defines an OpenSSL BIO that moves bytes with send and recv on a socket. SetNoSignalFd creates
 * one, stores the descriptor in its data pointer and hands it to the SSL object; from then on
 * OpenSSL calls Write, Read and Control, which fetch the descriptor back with FdOf. The method
 * table is built once and shared by the connections.
 */
#include "server/mail/NoSignalBio.h"

#include <openssl/bio.h>

#include <sys/socket.h>

#include <cerrno>
#include <cstdint>

namespace zav::server {
namespace {

int FdOf(BIO* bio) { return static_cast<int>(reinterpret_cast<std::intptr_t>(BIO_get_data(bio))); }

// A socket's time-out (SO_RCVTIMEO) or a non-blocking socket asks OpenSSL to try again.
int Finish(BIO* bio, ssize_t n, bool reading) {
  // Without the retry flag OpenSSL would report a fatal error instead of SSL_ERROR_WANT_READ or
  // SSL_ERROR_WANT_WRITE.
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
    if (reading) BIO_set_retry_read(bio);
    else BIO_set_retry_write(bio);
  }
  return static_cast<int>(n);
}

int Write(BIO* bio, const char* data, int length) {
  // A retry flag left from an earlier call would make a real error now look like a time-out.
  BIO_clear_retry_flags(bio);
  ssize_t n;
  do n = ::send(FdOf(bio), data, static_cast<size_t>(length), MSG_NOSIGNAL);
  while (n < 0 && errno == EINTR);
  return Finish(bio, n, false);
}

int Read(BIO* bio, char* data, int length) {
  BIO_clear_retry_flags(bio);
  ssize_t n;
  do n = ::recv(FdOf(bio), data, static_cast<size_t>(length), 0);
  while (n < 0 && errno == EINTR);
  return Finish(bio, n, true);
}

long Control(BIO* bio, int command, long, void* value) {
  switch (command) {
    // OpenSSL flushes during the handshake and takes 0 as failure; nothing is buffered here, so
    // there is only success to report.
    case BIO_CTRL_FLUSH: return 1;
    case BIO_C_GET_FD:
      if (value) *static_cast<int*>(value) = FdOf(bio);
      return FdOf(bio);
    default: return 0;
  }
}

int Create(BIO* bio) {
  // A new BIO counts as uninitialised, and OpenSSL refuses to read or write it until this is set.
  BIO_set_init(bio, 1);
  return 1;
}

const BIO_METHOD* Method() {
  static BIO_METHOD* const method = [] {
    // The descriptor type lets SSL_get_fd find this BIO and ask it for the socket through
    // BIO_C_GET_FD.
    BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK | BIO_TYPE_DESCRIPTOR,
                                    "socket without SIGPIPE");
    if (made && (!BIO_meth_set_write(made, &Write) || !BIO_meth_set_read(made, &Read) ||
                 !BIO_meth_set_ctrl(made, &Control) || !BIO_meth_set_create(made, &Create))) {
      BIO_meth_free(made);
      made = nullptr;
    }
    return made;
  }();
  return method;
}

} // namespace

bool SetNoSignalFd(SSL* ssl, int fd) {
  const BIO_METHOD* method = Method();
  BIO* bio = method ? BIO_new(method) : nullptr;
  if (!bio) return false;
  BIO_set_data(bio, reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)));
  // The SSL object now owns the BIO and frees it. No destroy callback is set, so the socket stays
  // open and closing it is left to the caller.
  SSL_set_bio(ssl, bio, bio); // one reference for both directions
  return true;
}

} // namespace zav::server
