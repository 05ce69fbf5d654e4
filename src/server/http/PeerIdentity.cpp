#include "server/http/PeerIdentity.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace zav::server {
namespace {

// One end of a TCP connection as the socket diagnostics name it.
struct Endpoint {
  int family = 0;
  std::uint32_t address[4] = {}; // network order; IPv4 in the first word
  std::uint16_t port = 0;        // network order
};

// An IPv4 peer seen through an IPv6 socket is looked up as the IPv4 socket it is.
std::optional<Endpoint> EndpointOf(const sockaddr_storage& storage) {
  Endpoint e;
  if (storage.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(storage);
    e.family = AF_INET;
    std::memcpy(e.address, &v4.sin_addr, 4);
    e.port = v4.sin_port;
    return e;
  }
  if (storage.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(storage);
    e.port = v6.sin6_port;
    if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
      e.family = AF_INET;
      std::memcpy(e.address, v6.sin6_addr.s6_addr + 12, 4);
    } else {
      e.family = AF_INET6;
      std::memcpy(e.address, &v6.sin6_addr, 16);
    }
    return e;
  }
  return std::nullopt;
}

class CNetlinkSocket {
 public:
  CNetlinkSocket() : m_fd(socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG)) {}
  ~CNetlinkSocket() {
    if (m_fd >= 0) close(m_fd);
  }
  CNetlinkSocket(const CNetlinkSocket&) = delete;
  CNetlinkSocket& operator=(const CNetlinkSocket&) = delete;
  int Fd() const { return m_fd; }

 private:
  int m_fd;
};

// The owner of the socket whose local end is `client` and remote end `server`.
std::optional<uid_t> SocketOwner(const Endpoint& client, const Endpoint& server) {
  CNetlinkSocket netlink;
  if (netlink.Fd() < 0) return std::nullopt;
  timeval timeout{1, 0}; // the kernel answers at once; this only bounds a surprise
  setsockopt(netlink.Fd(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  struct {
    nlmsghdr header;
    inet_diag_req_v2 request;
  } query{};
  query.header.nlmsg_len = sizeof query;
  query.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  query.header.nlmsg_flags = NLM_F_REQUEST;
  query.header.nlmsg_seq = 1;
  query.request.sdiag_family = static_cast<std::uint8_t>(client.family);
  query.request.sdiag_protocol = IPPROTO_TCP;
  query.request.idiag_states = ~0u;
  query.request.id.idiag_sport = client.port;
  query.request.id.idiag_dport = server.port;
  std::memcpy(query.request.id.idiag_src, client.address, sizeof client.address);
  std::memcpy(query.request.id.idiag_dst, server.address, sizeof server.address);
  query.request.id.idiag_if = 0;
  query.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
  query.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (sendto(netlink.Fd(), &query, sizeof query, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) < 0)
    return std::nullopt;
  alignas(nlmsghdr) char answer[8192];
  const ssize_t got = recv(netlink.Fd(), answer, sizeof answer, 0);
  if (got < 0) return std::nullopt;
  // The walk of NLMSG_OK and NLMSG_NEXT, with one unsigned length (the
  // macros mix signed and unsigned ones, which clang refuses as warnings).
  const char* at = answer;
  std::size_t left = static_cast<std::size_t>(got);
  for (;;) {
    const auto* header = reinterpret_cast<const nlmsghdr*>(at);
    if (left < sizeof(nlmsghdr) || header->nlmsg_len < sizeof(nlmsghdr) || header->nlmsg_len > left) break;
    const std::size_t step = std::min<std::size_t>(NLMSG_ALIGN(header->nlmsg_len), left);
    at += step;
    left -= step;
    if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY) return std::nullopt; // an error or the end: no such socket
    if (header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) return std::nullopt;
    const auto* socket = reinterpret_cast<const inet_diag_msg*>(reinterpret_cast<const char*>(header) + NLMSG_HDRLEN);
    // A socket listening on the client's port would also answer the lookup:
    // only the connected one with both ends as asked counts.
    const bool same = socket->idiag_family == client.family && socket->id.idiag_sport == client.port &&
                      socket->id.idiag_dport == server.port &&
                      std::memcmp(socket->id.idiag_src, client.address, sizeof client.address) == 0 &&
                      std::memcmp(socket->id.idiag_dst, server.address, sizeof server.address) == 0;
    if (same) return socket->idiag_uid;
  }
  return std::nullopt;
}

} // namespace

std::optional<uid_t> LocalPeerAccount(int fd) {
  sockaddr_storage local{}, peer{};
  socklen_t localSize = sizeof local, peerSize = sizeof peer;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
      getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0)
    return std::nullopt;
  const auto server = EndpointOf(local);
  const auto client = EndpointOf(peer);
  if (!server || !client || server->family != client->family) return std::nullopt;
  return SocketOwner(*client, *server);
}

std::string PeerIdentity(const std::string& address, std::optional<uid_t> account) {
  return account ? address + " uid " + std::to_string(*account) : address;
}

} // namespace zav::server
