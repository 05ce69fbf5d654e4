#pragma once
// The session check of every research call. The 32-bit session id is the only
// credential there, so unknown ids count per client address: after a few,
// that address's calls must wait (they are refused unread), after many it is
// cut off for a while (no answers at all, see ProtocolEndpoint). A session
// serves only the address it signed in from, unless the setting allows any.
#include <cstdint>
#include <memory>

#include "middleware/rpc/procedures/ProcedureDispatcher.h"
#include "server/protocol/ServerCore.h"

namespace zav::server {

// The live session the call names, or null with the call's status set.
std::shared_ptr<Session> OpenSession(zav::rpc::CProcedureCall& call, CServerCore& core, std::uint32_t id);

} // namespace zav::server
