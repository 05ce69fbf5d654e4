#include "server/protocol/ProtocolEndpoint.h"

#include "server/protocol/ProcedureHandlers.h"

#include "middleware/rpc/message/RpcMessage.h"

#include <cstring>

namespace zav::server {

using zav::rpc::RpcInterface;

namespace {

// The procedure a request names, for the fault switches: the scrambling of a
// message depends only on the position, so a copy of the head can be opened alone.
const char* ProcedureName(RpcInterface iface, const std::string& body) {
  constexpr std::size_t kProcedureOffset = 14;
  if (body.size() < kProcedureOffset + 2) return "";
  BYTE head[kProcedureOffset + 2];
  std::memcpy(head, body.data(), sizeof head);
  RpcUnscrambleBytes(head, sizeof head);
  const WORD number = static_cast<WORD>(head[kProcedureOffset] | (head[kProcedureOffset + 1] << 8));
  const zav::rpc::ProcedureInfo* info = zav::rpc::FindProcedure(iface, number);
  return info ? info->name : "";
}

} // namespace

CProtocolEndpoint::CProtocolEndpoint(CServerCore& core)
    : m_core(core), m_globals(RpcInterface::Globals), m_reche(RpcInterface::Reche) {
  AddGlobalsHandlers(m_globals, core);
  AddRecheHandlers(m_reche, core);
}

const zav::rpc::CRpcDispatcher& CProtocolEndpoint::LoginDispatcher(const std::string& address) {
  std::lock_guard lock(m_mutex);
  auto& dispatcher = m_login[address];
  if (!dispatcher) {
    dispatcher = std::make_unique<zav::rpc::CRpcDispatcher>(RpcInterface::Login);
    AddLoginHandlers(*dispatcher, m_core, address);
  }
  return *dispatcher;
}

std::vector<BYTE> CProtocolEndpoint::Serve(RpcInterface iface, const std::string& address, const std::string& body,
                                           const std::string& peer) {
  const FaultPlan plan = m_core.Faults().PlanFor(ProcedureName(iface, body));
  const RequestOrigin origin{peer};
  zav::rpc::RpcReplyOptions options;
  options.oppositeByteOrder = plan.oppositeByteOrder;
  options.pointerIds = plan.pointerIds;
  options.context = &origin;
  const auto* bytes = reinterpret_cast<const BYTE*>(body.data());
  switch (iface) {
    case RpcInterface::Login: return LoginDispatcher(address).Serve(bytes, body.size(), options);
    case RpcInterface::Globals: return m_globals.Serve(bytes, body.size(), options);
    case RpcInterface::Reche: break;
  }
  return m_reche.Serve(bytes, body.size(), options);
}

HttpResponse CProtocolEndpoint::Handle(Port port, const std::string& address, const HttpRequest& request) {
  const RpcInterface iface = port == Port::Research ? RpcInterface::Reche
                             : request.path.find("zav_globals") != std::string::npos ? RpcInterface::Globals
                                                                                     : RpcInterface::Login;
  HttpResponse response;
  // An address cut off for guessing session ids gets no answer at all.
  if (iface == RpcInterface::Reche && m_core.SessionMisses().Locked(request.peer, m_core.Now())) {
    response.closeConnection = true;
    return response;
  }
  const FaultPlan plan = m_core.Faults().PlanFor(ProcedureName(iface, request.body));
  response.delayMilliseconds = plan.delayMilliseconds;
  if (plan.closeConnection) {
    response.closeConnection = true;
    return response;
  }
  if (plan.http500) {
    response.status = 500;
    response.body = "internal server error\n";
    return response;
  }
  const std::vector<BYTE> reply = Serve(iface, address, request.body, request.peer);
  // A short reply keeps the first half of the message: the client must find it incomplete.
  const std::size_t length = plan.shortReply ? reply.size() / 2 : reply.size();
  response.body.assign(reinterpret_cast<const char*>(reply.data()), length);
  return response;
}

} // namespace zav::server
