#pragma once
// The session check of every research call. The 32-bit session id is the only
// credential there, so unknown ids count per client (its address, and its
// local account for a client on this machine): after a few, that client's
// calls with unknown ids must wait, after many they are cut off for a while
// (no answers at all, see ProtocolEndpoint). The calls of a live session bound
// to that client go on all the while. A session serves only the client it
// signed in from, unless the setting allows any.
#include <cstdint>
#include <memory>
#include <string>

#include "middleware/rpc/procedures/ProcedureDispatcher.h"
#include "server/protocol/ServerCore.h"

namespace zav::server {

// The live session the call names, or null with the call's status set.
std::shared_ptr<Session> OpenSession(zav::rpc::CProcedureCall& call, CServerCore& core, std::uint32_t id);
// The same check for calls that name their user instead of a session: the
// user's live session, from the very client that signed in (its address and,
// on this machine, its local account), whatever the setting: the name is no
// secret.
std::shared_ptr<Session> OpenUserSession(zav::rpc::CProcedureCall& call, CServerCore& core, const std::string& user);
// Whether the id names a live session bound to the peer (which is then served
// even while the peer's unknown ids are cut off).
bool ServesLiveSession(CServerCore& core, std::uint32_t id, const std::string& peer);

} // namespace zav::server
