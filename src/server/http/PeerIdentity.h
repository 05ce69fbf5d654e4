#pragma once
// Who is at the other end of a connection. A peer elsewhere shows only its
// address. A peer on this machine also has a local account, which the kernel
// knows as the owner of the client's socket (asked through the socket
// diagnostics of netlink): every local user connects from 127.0.0.1, so the
// account is what tells them apart. The identity keys a peer's sessions,
// failed tries and log budget.
#include <sys/types.h>

#include <optional>
#include <string>

namespace zav::server {

// The account owning the client end of the connected TCP socket fd, when that
// end lives on this machine (in this network namespace); else none.
std::optional<uid_t> LocalPeerAccount(int fd);

// "address" for a peer elsewhere, "address uid N" for one on this machine.
std::string PeerIdentity(const std::string& address, std::optional<uid_t> account);

} // namespace zav::server
