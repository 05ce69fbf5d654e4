#include "middleware/rpc/httpget/ConnectSocket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Fails with code, closing the socket for the codes that come after its creation.
LONG Fail(LONG code, int fd, int error, int* systemError) {
  if (fd >= 0) ::close(fd);
  if (systemError) *systemError = error;
  return code;
}

bool ResolveIPv4(const char* host, in_addr* address, int* error) {
  if (::inet_pton(AF_INET, host, address) == 1) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  const int rc = ::getaddrinfo(host, nullptr, &hints, &result);
  if (rc != 0 || !result) {
    *error = rc == EAI_SYSTEM ? errno : rc;
    return false;
  }
  *address = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr;
  ::freeaddrinfo(result);
  return true;
}

} // namespace

LONG ConnectSocket(const char* host, unsigned short port, int* socketOut, int* systemError) {
  if (socketOut) *socketOut = -1;
  if (!host || !socketOut) return Fail(kConnectSocketCreateFailed, -1, EINVAL, systemError);
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Fail(kConnectSocketCreateFailed, -1, errno, systemError);

  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
    return Fail(kConnectSocketBindFailed, fd, errno, systemError);
  socklen_t length = sizeof local;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0)
    return Fail(kConnectSocketNameFailed, fd, errno, systemError);

  const int on = 1;
  const int off = 0;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &off, sizeof off);

  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(port);
  int error = 0;
  if (!ResolveIPv4(host, &remote.sin_addr, &error))
    return Fail(kConnectSocketConnectFailed, fd, error, systemError);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0)
    return Fail(kConnectSocketConnectFailed, fd, errno, systemError);
  *socketOut = fd;
  return 0;
}
